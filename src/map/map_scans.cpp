// The library scan and the category scan of the map database.
#include "graphics/display.h"
#include "kernel/char_bank.h"
#include "kernel/date_time.h"
#include "kernel/system_lock.h"
#include "map/ky5_tables.h"
#include "map/map_database.h"
#include "map/map_strings.h"
#include "storage/file_handle.h"
#include "storage/flash_client.h"
#include "storage/storage_device.h"
#include "userdata/data_storage.h"
#include "userdata/data_storage_task.h"
#include "userdata/map_categories.h"

namespace map {

namespace {

constexpr int32_t kMapLibraryType = 10;
// Accepted only from ROM or internal flash, whereas type 10 may lie on other device kinds too.
constexpr int32_t kBackupLibraryType = 1;
// From this edition on, the older maps' search data and the built-in maps'
// duplicated definitions give way to the marked maps.
constexpr int32_t kStripEdition = 1002;
// Indexes into a library's definitionData. These slots are emptied in the libraries on device 0
// once the strip edition is reached.
constexpr int32_t kStrippedDefinitions[] = {16, 19, 20, 21, 24, 26, 33, 34, 40, 51, 52, 53};

bool IsControl(tUnit u) {
  return UnitBank(u) == 0 && UnitChar(u) < 0x20;
}

}  // namespace

// ---- pieces -----------------------------------------------------------------------------

bool AcceptLibraryFile(int32_t fileType, int32_t deviceKind, bool modelMapFlag,
                       uint8_t chartChoice) {
  // The type is checked before the chart choice, so a type 1 file on a card is already refused
  // here and the card rule below decides for type 10 alone.
  if (fileType == kBackupLibraryType) {
    if (deviceKind != storage::kRomKind && deviceKind != storage::kInternalFlashKind) return false;
  } else if (fileType != kMapLibraryType) {
    return false;
  }
  // With the model map flag set, maps on a card count only while the chart choice is the card
  // maps; without the flag the choice plays no part.
  if (deviceKind == storage::kCardKind && modelMapFlag) return chartChoice == kChartChoiceCardMaps;
  return true;
}

// The header states three parts that must add up to the file's length: 1000 + 200 + 5000 accepts a
// file of 6200 bytes. The sum is taken in 64 bits so that large 32-bit fields cannot wrap round to
// a matching value. On some device kinds a mismatch is let through.
bool LibrarySizeAccepted(const tKy5Header& header, int64_t fileSize, int32_t deviceKind) {
  const int64_t sum =
      int64_t{header.Size()} + int64_t{header.recordAreaOffset} + int64_t{header.recordAreaSize};
  return sum == fileSize || SizeMismatchTolerated(deviceKind);
}

// A device kind not named here, such as a card, needs an exact size. ScanLibraries also records
// the answer in the library, so one rule serves both the header check and the later reading.
bool SizeMismatchTolerated(int32_t deviceKind) {
  return deviceKind == storage::kRomKind || deviceKind == storage::kInternalFlashKind ||
         deviceKind == storage::kDriveKind;
}

// Derives the name of the header file that may lie beside a map file. For "maps.img" n is 8 and
// the dot is at 4; Mid takes its last index inclusively, so Mid(0, 4) is "maps." and the result
// "maps.hdr". On false the companion is left untouched.
bool CompanionName(const tString& name, tString& companion) {
  const int n = name.Length();
  // A stem of at least one unit, the dot, three units that are no dots.
  if (n < 5 || name.At(n - 4) != CharUnit('.')) return false;
  for (int i = 0; i < n; ++i) {
    const tUnit u = name.At(i);
    if (u == CharUnit('/') || u == CharUnit('\\') || IsControl(u)) return false;
    if (i >= n - 3 && u == CharUnit('.')) return false;
  }
  // Single dots within the stem pass, as in "a.b.img"; two in a row do not, wherever they stand.
  if (name.FindText(tString::FromText("..")) >= 0) return false;
  companion = name.Mid(0, n - 4);  // with the dot
  companion.Append(tString::FromText("hdr"));
  return true;
}

// Reads up to four numbers separated by '~', in the order of tEdition's fields. Once no separator
// is left the text is emptied, so the remaining fields are read from an empty text. Whatever
// follows a fourth number is ignored.
tEdition ParseEdition(const tString& third) {
  tString text = third;
  int32_t values[4] = {};
  for (int32_t& v : values) {
    v = text.ToInt();
    const int at = text.Find(CharUnit('~'));
    if (at < 0) {
      text.Clear();
    } else {
      text.Delete(0, at);
    }
  }
  return tEdition{values[0], values[1], values[2], values[3]};
}

// Each field out of range falls back on its own and the others are kept: month 13, day 5, year
// 2012 becomes 5 January 2012. The day is checked against 31 whatever the month.
int32_t tEdition::Seconds() const {
  tDateTime t;
  t.month = static_cast<int16_t>(month >= 1 && month <= 12 ? month : 1);
  t.day = static_cast<int16_t>(day >= 1 && day <= 31 ? day : 1);
  t.year = static_cast<int16_t>(year >= 2000 && year <= 2065 ? year : 2000);
  return t.ToSeconds();
}

// Sorts the caller's array in place, highest priority first, then joins the texts with line breaks
// up to kMostNoticeTextUnits.
tString JoinLibraryNotices(tLibraryNotice* notices, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    for (int32_t j = i + 1; j < count; ++j) {
      if (notices[i].priority < notices[j].priority) {
        const tLibraryNotice t = notices[i];
        notices[i] = notices[j];
        notices[j] = t;
      }
    }
  }
  tString joined;
  for (int32_t i = 0; i < count; ++i) {
    // Only neighbours after the sort are compared, so equal texts are dropped when they end up
    // side by side; the same text under two priorities can appear twice if another notice sorts
    // between.
    if (i > 0 && notices[i].text.IsEqual(notices[i - 1].text)) continue;
    tString clean;
    const tString& text = notices[i].text;
    for (int k = 0; k < text.Length() && clean.Length() < kMostNoticeUnits; ++k) {
      if (!IsControl(text.At(k))) clean.AppendUnit(text.At(k));
    }
    if (clean.IsEmpty()) continue;
    if (!joined.IsEmpty()) {
      // The break needs one unit and the text at least one more. Were the limit 10, a joined
      // length of 8 would take the break and one unit of text, while 9 would end the loop. So room
      // below is at least 1 and Mid(0, room - 1) is a valid range.
      if (joined.Length() + 1 >= kMostNoticeTextUnits) break;
      joined.AppendUnit(CharUnit('\n'));
    }
    const int room = kMostNoticeTextUnits - joined.Length();
    if (clean.Length() > room) clean = clean.Mid(0, room - 1);
    joined.Append(clean);
  }
  return joined;
}

// ---- library scan -----------------------------------------------------------------------

namespace {

// Gives every listed library its list position as its number, and moves the
// definition owners' numbers with them (a number no longer listed becomes
// the library's own).
void Renumber(tKy5Array<tKy5LibraryRef>& list, int16_t count) {
  // The work runs in three passes because owners are looked up by old numbers: the whole
  // old-to-new table must exist before a number changes. If library 0 of 0, 1, 2 was dropped, 1
  // and 2 become 0 and 1; an owner 2 becomes 1, and an owner 0 becomes the library's own new
  // number.
  int16_t most = 0;
  for (int16_t i = 0; i < count; ++i) {
    if (list[i]->libraryNumber > most) most = list[i]->libraryNumber;
  }
  tKy5Array<int16_t> newOf;
  if (!newOf.Allocate(most + 1)) return;
  for (int32_t i = 0; i <= most; ++i) newOf[i] = -1;
  for (int16_t i = 0; i < count; ++i) {
    if (list[i]->libraryNumber >= 0) newOf[list[i]->libraryNumber] = i;
  }
  for (int16_t i = 0; i < count; ++i) {
    tKY5Library& lib = *list[i];
    for (int32_t d = 0; d < lib.definitionOwners.Count(); ++d) {
      const int16_t old = lib.definitionOwners[d];
      lib.definitionOwners[d] = old >= 0 && old <= most && newOf[old] >= 0 ? newOf[old] : i;
    }
    const int16_t icons = lib.iconLibraryNumber;
    lib.iconLibraryNumber = icons >= 0 && icons <= most && newOf[icons] >= 0 ? newOf[icons] : i;
    lib.libraryNumber = i;
  }
}

// The category the aviation finds search, in the extra section or among
// the ordinary categories.
bool HoldsAviationCategory(const tKY5Library& lib) {
  const tString aviation = tString::FromText("Aviation");
  // Bounded by the array as well as by categoryCount, since the two are separate values.
  for (int32_t c = 0; c < lib.categoryCount && c < lib.categories.Count(); ++c) {
    if (lib.categories[c].major.IsEqual(aviation)) return true;
  }
  return false;
}

}  // namespace

// Rebuilds the library list from the files in flash. Candidates pass a type and device check, then
// a header check, and are opened one by one against those already accepted; marked maps then
// compete by edition. The result is stripped, sorted and renumbered in a local list. During the
// scan libraryCount counts that local list, so it matches libraries again only after the
// assignment near the end.
void tMapDatabase::ScanLibraries() {
  graphics::tDisplay& display = graphics::TheDisplay();
  display.ClearImageList(kMapIconList);
  ResetKy5SharedSymbols();
  highestEdition = 0;
  textTableBFlag = false;
  device0Flag = false;
  extraSectionPresent_ = false;
  newestEditionTime = -1;
  libraryCount = 0;
  const uint8_t chartChoice = Ports().ChartChoice();
  const bool mapFlag = Ports().ModelMapFlag();

  storage::tFlashClient flash;
  int16_t fileCount = 0;
  flash.GetFileCount(fileCount);
  tKy5Array<tKy5LibraryRef> list;
  // One slot per file is the most that can be needed. If the allocation fails the scan goes on
  // with no files and ends with an empty list.
  if (fileCount > 0 && !list.Allocate(fileCount)) fileCount = 0;

  for (int16_t f = 0; f < fileCount; ++f) {
    storage::tFileInfo info;
    if (flash.GetFileInfo(f, info) != 0 || info.openForWriting) continue;
    storage::tDeviceInfo device;
    flash.GetDeviceInfo(info.device, device);
    if (!AcceptLibraryFile(info.type, device.kind, mapFlag, chartChoice)) continue;
    {
      // Reads just the header, in its own scope, and closes the file before the library opens the
      // same id. The read error is tested first, so the header's fields are not judged after a
      // failed read.
      storage::tFile file;
      if (!file.Open(info.fileId, true)) continue;
      tKy5Header header;
      ReadKy5Header(file, header);
      const bool taken = !Ky5Failed(file) && header.IsLibrary() &&
                         LibrarySizeAccepted(header, file.FileSize(), device.kind);
      file.Close();
      if (!taken) continue;
    }

    tKy5LibraryRef lib(HeapNew<tKY5Library>());
    if (!lib) continue;
    // The position the library will take if it is accepted. If it is turned away, the next
    // candidate gets the same number.
    lib->libraryNumber = libraryCount;
    lib->sizeMismatchTolerated = SizeMismatchTolerated(device.kind);
    const tKy5Libraries before(list.At(0), static_cast<size_t>(libraryCount));
    tString companion;
    int32_t companionId = -1;
    // The companion must lie on the same device as the map file. It is opened first; the third
    // argument is true only for the map file opened after its companion.
    if (CompanionName(info.name, companion) &&
        storage::tFile::FindFileId(info.device, companion, companionId)) {
      lib->Open(companionId, companion, false, 1, before);
      lib->Open(info.fileId, info.name, true, 0, before);
    } else {
      lib->Open(info.fileId, info.name, false, 0, before);
    }

    // Marked maps of the highest edition win, in whatever order the files come. With 1001, 1003,
    // 1002, 1003 the first is taken, then dropped for the second; the third is turned away and the
    // fourth joins the second. The edition is parsed here because the text holding it is cleared
    // just below.
    if (lib->markedMaps) {
      const tEdition edition = ParseEdition(lib->description.third);
      if (edition.edition > highestEdition) {
        highestEdition = edition.edition;
        newestEditionTime = edition.Seconds();
        // Closes the gaps left by the older marked maps, keeping the order of the rest: unmarked
        // A, marked B, unmarked C becomes A, C. The leftover slots are reset so that they hold no
        // library.
        int16_t kept = 0;
        for (int16_t i = 0; i < libraryCount; ++i) {
          if (!list[i]->markedMaps) list[kept++] = list[i];
        }
        for (int16_t i = kept; i < libraryCount; ++i) list[i].Reset();
        libraryCount = kept;
        Renumber(list, libraryCount);
        lib->libraryNumber = libraryCount;
      } else if (edition.edition < highestEdition) {
        // A count of zero is what keeps the library out of the list at the test below.
        lib->definitionCount = 0;
      }
    }
    lib->description.third.Clear();

    if (lib->definitionCount > 0) {
      list[libraryCount++] = lib;
      if (lib->description.extraSectionOffset != 0) extraSectionPresent_ = true;
      if (!lib->isBackground && lib->description.HasTextTableBOffsets()) textTableBFlag = true;
      if (lib->onDevice0 && !lib->isBackground) device0Flag = true;
    }
  }
  ResetKy5SharedSymbols();

  // highestEdition is raised by marked maps alone, so without them nothing is stripped. Edition
  // 1002 strips, 1001 does not. The two steps are independent: an unmarked library on device 0
  // goes through both.
  if (highestEdition >= kStripEdition) {
    for (int16_t i = 0; i < libraryCount; ++i) {
      tKY5Library& lib = *list[i];
      if (!lib.markedMaps) {
        lib.description.sortedListCount = 0;
        lib.namedEntryCount = 0;
      }
      if (lib.onDevice0) {
        for (int32_t d : kStrippedDefinitions) {
          if (d < lib.definitionData.Count()) lib.definitionData[d].Reset();
        }
      }
    }
  }

  bool aviation = false;
  // Worked out in a local and stored once, so a reader of aviationData_ does not see a passing
  // false while the list is searched.
  for (int16_t i = 0; i < libraryCount && !aviation; ++i) aviation = HoldsAviationCategory(*list[i]);
  aviationData_.store(aviation);

  if (libraryCount == 0) {
    list.Reset();
    display.ClearImageList(kMapIconList);
    ResetKy5SharedSymbols();
  } else {
    for (int16_t i = 0; i < libraryCount; ++i) {
      list[i]->definitionHashes.Reset();
      list[i]->description.name.Clear();
      list[i]->description.second.Clear();
    }
    // The list was sized for the number of files. Only references are copied, not libraries. If
    // the smaller array cannot be allocated the larger one stays, with empty references at its
    // end, so loops must run to libraryCount and not to Count().
    if (libraryCount < list.Count()) {
      tKy5Array<tKy5LibraryRef> shrunk;
      if (shrunk.Allocate(libraryCount)) {
        for (int16_t i = 0; i < libraryCount; ++i) shrunk[i] = list[i];
        list = shrunk;
      }
    }
    // Largest library number first (compared unsigned).
    for (int16_t i = 0; i < libraryCount; ++i) {
      // The key is description.libraryNumber, which is not the libraryNumber that Renumber sets to
      // the list position. Compared unsigned, a -1 counts as 4294967295 and sorts to the front.
      for (int16_t j = i + 1; j < libraryCount; ++j) {
        if (static_cast<uint32_t>(list[i]->description.libraryNumber) <
            static_cast<uint32_t>(list[j]->description.libraryNumber)) {
          const tKy5LibraryRef t = list[i];
          list[i] = list[j];
          list[j] = t;
        }
      }
    }
    // The sort has moved the libraries, so definition owners and icon libraries would point at the
    // wrong entries until the numbers follow the new positions.
    Renumber(list, libraryCount);
  }
  // The last holder of an old library may be this assignment: it must not
  // run under the system lock (the library's release takes mutexes).
  libraries = list;
  ShowLibraryNotices();
}

// Collects the notices of the listed libraries, in list order until the array is full, and raises
// them as one alarm. It reads libraries, so it must run after the new list is assigned.
void tMapDatabase::ShowLibraryNotices() {
  tLibraryNotice notices[kMostLibraryNotices];
  int32_t count = 0;
  for (int16_t i = 0; i < libraryCount && count < kMostLibraryNotices; ++i) {
    const tKY5Library& lib = *libraries[i];
    if (lib.description.noticesOffset == 0) continue;
    storage::tFile file;
    if (!file.Open(lib.fileId, true)) continue;
    tKy5Array<tKy5Notice> read;
    // After a failed seek the array stays empty and the library adds nothing.
    if (Ky5Seek(file, lib.description.noticesOffset)) ReadKy5Notices(file, read);
    file.Close();
    for (int32_t k = 0; k < read.Count() && count < kMostLibraryNotices; ++k) {
      notices[count].priority = read[k].priority;
      notices[count].text = read[k].text;
      ++count;
    }
  }
  const tString text = JoinLibraryNotices(notices, count);
  if (text.IsEmpty() || noticesShown_) return;
  // Set only when a text really goes out: a scan without notices leaves a later one free to show
  // its own, and after the first alarm no further one is raised while the flag stands.
  noticesShown_ = true;
  Ports().RaiseAlarmWithText(kLibraryNoticeAlarm, text);
}

// ---- category scan ----------------------------------------------------------------------

namespace {

// Categories and subcategories that start switched off when no setting is stored. This pair serves
// the other page modes, the two lists after it the aviation mode. Categories match by prefix,
// subcategories by their whole text.
constexpr const char* kOffCategories[] = {"Aviation", "Hunting", "Topo Boundaries"};
constexpr const char* kOffSubcategories[] = {"Chart Borders"};
constexpr const char* kOffCategoriesAviation[] = {
    "Airports", "Landmarks", "Highway Exits", "County/Parish", "Cities", "Hunting",
    "Topo Boundaries"};
constexpr const char* kOffSubcategoriesAviation[] = {
    "Intersections", "Obs. Below 300ft AGL", "Alert Airspaces", "Warning Airspaces",
    "Park Symbols", "Towers", "Urban Areas", "Community Nms", "Markers", "POI-Trans*,Airports",
    "Chart Borders"};
// In aviation mode these get their default again at each category scan, even over a stored switch.
constexpr const char* kRedefaultedAviationSubcategories[] = {"Prohibited Airspaces"};
constexpr const char* kChartCategory = "Vector Charts";
constexpr const char* kChartSubcategories[] = {"Coastline", "Nav Aids", "Text", "Depth Contours",
                                               "Ports", "Tides & Currents", "Spot Soundings"};
constexpr int32_t kAviationPageMode = 2;
constexpr int32_t kLinkedCategoryKind = 4;
constexpr int32_t kLinkField = 0x800;

// An empty prefix matches every text, so a list entry must have something before its "*".
bool StartsWith(const tString& text, const tString& prefix) {
  if (text.Length() < prefix.Length()) return false;
  for (int i = 0; i < prefix.Length(); ++i) {
    if (text.At(i) != prefix.At(i)) return false;
  }
  return true;
}

// An entry cut before its "*".
tString Stem(const tString& entry) {
  const int star = entry.Find(CharUnit('*'));
  return star < 0 ? entry : entry.Mid(0, star - 1);
}

// Entries match as prefixes even without a "*": "Cities" also matches a major that merely begins
// with it.
template <size_t N>
bool MatchesCategory(const tString& major, const char* const (&list)[N]) {
  for (const char* entry : list) {
    if (StartsWith(major, Stem(tString::FromText(entry)))) return true;
  }
  return false;
}

// An entry without a comma is compared with the minor alone, under whatever major. With a comma,
// the part before it is a prefix of the major and the part after it the whole minor:
// "POI-Trans*,Airports" splits at 10 into the stem "POI-Trans" and "Airports", so major
// "POI-Transport" with minor "Airports" matches.
template <size_t N>
bool MatchesSubcategory(const tString& major, const tString& minor, const char* const (&list)[N]) {
  for (const char* text : list) {
    const tString entry = tString::FromText(text);
    const int comma = entry.Find(CharUnit(','));
    if (comma < 0) {
      if (minor.IsEqual(entry)) return true;
      continue;
    }
    const tString majorPart = Stem(entry.Mid(0, comma - 1));
    const tString minorPart = entry.Mid(comma + 1, entry.Length() - 1);
    if (StartsWith(major, majorPart) && minor.IsEqual(minorPart)) return true;
  }
  return false;
}

bool SameText(const tString& text, const char* eightBit) {
  return text.IsEqual(tString::FromText(eightBit));
}

}  // namespace

// Gathers the page mode and whether a finished chart file exists, then hands over to
// ScanCategoriesWith. Until the user data are built it returns with the enable flags unchanged.
void tMapDatabase::ScanCategories() {
  int32_t pageMode = Ports().PageMode();
  bool chartFiles = false;
  storage::tFlashClient flash;
  int16_t files = 0;
  flash.GetFileCount(files);
  for (int16_t f = 0; f < files && !chartFiles; ++f) {
    storage::tFileInfo info;
    if (flash.GetFileInfo(f, info) == 0 && info.type == kChartFileType && !info.openForWriting) {
      chartFiles = true;
    }
  }
  if (!userdata::gUserData.Built()) return;
  ScanCategoriesWith(userdata::gUserData->store, userdata::gUserData->categories, pageMode,
                     chartFiles);
}

// Works out one enable byte per definition, indexed by list position and definition number, and on
// the way fills in missing category switches and marks the categories present. The index is the
// position in libraries, so a new library list needs a new category scan.
void tMapDatabase::ScanCategoriesWith(userdata::tDataStorage& store,
                                      userdata::tMapCategorySwitches& switches, int32_t pageMode,
                                      bool chartFiles) {
  ClearMapStringCache();
  Ports().ClearSearchCaches();
  categoriesChanged_ = true;
  const bool aviation = pageMode == kAviationPageMode;
  // Each mode has its own three bits in a definition's flagsC. A value of 0x12 defaults both
  // category and subcategory to off in the ordinary modes and says nothing in aviation mode, whose
  // bits are 0x8, 0x20 and 0x4.
  const uint8_t categoryOffBit = aviation ? 0x8 : 0x2;
  const uint8_t subcategoryOffBit = aviation ? 0x20 : 0x10;
  const uint8_t hiddenBit = aviation ? 0x4 : 0x1;
  const tString aviationName = tString::FromText("Aviation");

  // The store's mutex for the whole scan: the switches are read, defaulted
  // and marked as one pass. Nothing else is called while it is held.
  tMutexGuard storeLock(store.Mutex());
  switches.ClearMapCategoryFlags();

  tKy5Array<tKy5Array<uint8_t>> flags;
  const int16_t count = libraryCount > 0 && flags.Allocate(libraryCount) ? libraryCount : 0;
  for (int16_t l = 0; l < count; ++l) {
    tKY5Library& lib = *libraries[l];
    tKy5Array<uint8_t>& bytes = flags[l];
    // A library passed over here keeps an empty byte array, so the libraries after it stay at
    // their own index.
    if (lib.definitionCount <= 0 || !bytes.Allocate(lib.definitionCount)) continue;
    for (int32_t j = 0; j < lib.definitionCount; ++j) {
      // Set first, so a definition that cannot be fetched is neither drawn nor searchable.
      bytes[j] = 0;
      const tKy5DefinitionRef def = lib.GetFeatureDefinition(j);
      if (!def) continue;
      for (int32_t c = 0; c < lib.categoryCount; ++c) {
        tFeatureCategory& category = lib.categories[c];
        // -1 marks a category not yet tied to a definition. The first definition with the same
        // major and minor is taken and later ones do not replace it.
        if (category.definition == -1 && category.major.IsEqual(def->major) &&
            category.minor.IsEqual(def->minor)) {
          category.definition = static_cast<int16_t>(j);
        }
      }
      uint8_t enable = 0;
      // These have no switch to obey, so they are on from the start; the hidden bit below can
      // still turn them off.
      if (def->type == 4 || def->major.IsEmpty()) {
        enable = kEnableDrawn | kEnableSearchable;
      } else {
        const tString& major = def->major;
        const tString& minor = def->minor;
        const bool hasMinor = !minor.IsEmpty();
        uint8_t on = 0, flagA = 0, flagB = 0, missing = 0;
        switches.GetMapCategorySwitch(major, on, flagA, flagB, missing);
        // Outside aviation mode the stored switch is overruled: "Aviation" is treated as missing,
        // matches kOffCategories, and is set to off again.
        if (major.IsEqual(aviationName) && !aviation) missing = 1;
        uint8_t subOn = 1, subMissing = missing;
        if (hasMinor) switches.GetMapSubcategorySwitch(major, minor, subOn, flagA, flagB, subMissing);
        const bool presence2 = (def->flagsB & 0x1) != 0;
        switches.SetMapCategoryFlags(major, true, presence2);
        if (hasMinor) switches.SetMapSubcategoryFlags(major, minor, true, presence2);

        if (missing) {
          on = (def->flagsC & categoryOffBit) ||
                       (aviation ? MatchesCategory(major, kOffCategoriesAviation)
                                 : MatchesCategory(major, kOffCategories))
                   ? 0
                   : 1;
          switches.SetMapCategorySwitch(major, on);
        }
        if (aviation && major.IsEqual(aviationName) && hasMinor) {
          // "Prohibited Airspaces" is not in the aviation off list, so the new default is on
          // unless the definition's flagsC has bit 0x20.
          for (const char* entry : kRedefaultedAviationSubcategories) {
            if (SameText(minor, entry)) subMissing = 1;
          }
        }
        if (subMissing) {
          subOn = (def->flagsC & subcategoryOffBit) ||
                          (aviation ? MatchesSubcategory(major, minor, kOffSubcategoriesAviation)
                                    : MatchesSubcategory(major, minor, kOffSubcategories))
                      ? 0
                      : 1;
          if (hasMinor) switches.SetMapSubcategorySwitch(major, minor, subOn);
        }

        // Searching does not depend on the switches: a category switched off is still found, it is
        // just not drawn.
        enable = kEnableSearchable;
        const tPointFeature* point = def->Point();
        if (point && ((point->InstanceFields() & kLinkField) || point->link.readMask != 0)) {
          const int32_t kind = point->link.kind;
          if (kind == kLinkedCategoryKind) {
            // For this kind of link either switch being off is recorded in a bit of its own,
            // beside the searchable bit. Adding works as setting here, because the bit cannot be
            // set yet.
            if (!on || !subOn) enable += kEnableLinkedHidden;
          } else if ((kind < 1 || kind > 3) && kind != kCategoryLinkKind) {
            // Points that stand for an extra category's records (the aviation
            // maps' airports, navaids and obstacles), which the drawing and
            // the query show as those records, stay searchable by their
            // category; other kinds are neither searched nor drawn.
            enable = 0;
          }
        }
        if (on && subOn) enable += kEnableDrawn;
      }
      // Comes last so that it overrides all choices above, including those for definitions without
      // a category. The switches have been defaulted and marked by then all the same.
      if (def->flagsC & hiddenBit) enable = 0;
      bytes[j] = enable;
    }
  }

  // These names are marked from a fixed list because they depend on a chart file being there, not
  // on the definitions walked above. Their switches are not given defaults here.
  if (chartFiles) {
    const tString chart = tString::FromText(kChartCategory);
    switches.SetMapCategoryFlags(chart, true, false);
    for (const char* sub : kChartSubcategories) {
      switches.SetMapSubcategoryFlags(chart, tString::FromText(sub), true, false);
    }
  }
  // The table is built aside and assigned once complete, still under the store's mutex. If its
  // allocation failed, an empty table replaces the old one.
  enableFlags = flags;
}

}  // namespace map
