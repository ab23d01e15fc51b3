/*
 * Reads a Ky5 map library from a stream into the fields of tKY5Library and answers lookups on it
 * afterwards. OpenStream drives the load in a fixed order: header, description, screen variant,
 * icons, definitions, map index, categories, search tables. Each stage uses what earlier ones
 * stored, above all dataBase, variant, iconMap and definitionCount. A stage that makes the library
 * unusable leaves definitionCount at 0, which is the only failure signal a caller gets. Symbol
 * hashes and the last decoded definition are shared by the libraries, so code touching them holds
 * the system lock.
 */
#include "map/ky5_library.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "graphics/display.h"
#include "graphics/pixel_buffer.h"
#include "host/model_table.h"
#include "kernel/checksum.h"
#include "kernel/static_object.h"
#include "kernel/system_lock.h"
#include "storage/file_handle.h"

namespace map {

namespace {

constexpr int32_t kAviationFamily = 4;
// When the icon list runs full it grows by this many entries.
constexpr int16_t kIconListStep = 10;
// The count and the icon map entries are int16_t, so this is the largest count they can hold.
constexpr int16_t kMostSymbols = 32767;
// A symbol or definition number with this bit comes from an instance record.
constexpr int32_t kInstanceBit = 0x8000;

// Position j in hashes is also the image index in the display's list, so entries are only
// appended, never moved or removed singly. The cached definition counts only when cached is set
// and both the serial and the number match.
struct tSharedSymbols {
  int16_t count = 0;
  tKy5Array<int32_t> hashes;  // room for at least count
  uint32_t cachedSerial = 0;
  int32_t cachedNumber = -1;
  tKy5DefinitionRef cached;
};

// Built on first use; whatever stands at the end of the process is left.
kernel::tStaticObject<tSharedSymbols> gShared;
// Starts at 1 because a cachedSerial of 0 means that no library owns the cache.
uint32_t gNextSerial = 1;

// Callers hold the system lock: the test and the build are separate steps, and two tasks could
// otherwise both build.
tSharedSymbols& Shared() {
  if (!gShared.Built()) gShared.Build();
  return *gShared.Get();
}

int32_t FindSymbol(const tSharedSymbols& shared, int32_t hash) {
  for (int32_t j = 0; j < shared.count; ++j) {
    if (shared.hashes[j] == hash) return j;
  }
  return -1;
}

// Room for n hashes, keeping those there are.
bool ReserveSymbols(tSharedSymbols& shared, int32_t n) {
  if (shared.hashes.Count() >= n) return true;
  tKy5Array<int32_t> grown;
  // Failure returns before shared is changed, so the existing hashes and their count stay usable.
  if (!grown.Allocate(n)) return false;
  for (int32_t j = 0; j < shared.count; ++j) grown[j] = shared.hashes[j];
  shared.hashes = grown;
  return true;
}

bool SameText(const tString& text, const char* eightBit) {
  return text.IsEqual(tString::FromText(eightBit));
}

// A plain narrowing that does not saturate: 0x100000010 becomes 0x10.
int32_t Clip32(int64_t position) {
  return static_cast<int32_t>(position);
}

// The name hash of a definition: bit 7 of the first character set on device
// 0, so that the unit's own maps never share with card maps, and bit 7 of
// the last character cleared.
int32_t DefinitionHash(const tString& name, bool device0) {
  tSharedPtr text = name.ToText();
  const char* chars = text ? text.AtChar(0) : "";
  const int32_t n = static_cast<int32_t>(std::strlen(chars));
  // An empty name has no first or last character to change, so it is hashed as it is.
  if (n == 0) return Ky5NameHash(chars, 0);
  tKy5Array<char> copy;
  // 0 is also the value LoadFeatureDefs never looks up in other libraries, so without memory for
  // the copy the definition simply keeps its own bytes.
  if (!copy.Allocate(n)) return 0;
  std::memcpy(copy.At(0), chars, static_cast<size_t>(n));
  // On device 0 the name "AB" (0x41 0x42) is hashed as 0xC1 0x42, elsewhere as 0x41 0x42.
  if (device0) copy[0] = static_cast<char>(copy[0] | 0x80);
  copy[n - 1] = static_cast<char>(copy[n - 1] & 0x7F);
  return Ky5NameHash(copy.At(0), n);
}

bool ReadVarCount(tStream& s, int32_t& n) {
  n = 0;
  s.ReadVarUInt(n);
  return !Ky5Failed(s);
}

}  // namespace

int32_t Ky5NameHash(const char* text, int32_t length) {
  const uint32_t crc = Crc16(text, length);
  // The mask below keeps a large byte sum out of the CRC half: a sum of 0x12345 contributes
  // 0x2345.
  const uint32_t sum = ByteSum(text, length);
  return static_cast<int32_t>((crc << 16) | (sum & 0xFFFF));
}

int32_t Ky5NameHash(const tString& name) {
  tSharedPtr text = name.ToText();
  // A string that yields no text hashes like an empty name.
  if (!text) return Ky5NameHash("", 0);
  return Ky5NameHash(text.AtChar(0), static_cast<int32_t>(std::strlen(text.AtChar(0))));
}

tBufferStream::tBufferStream(const void* bytes, int32_t size) {
  SetBuffer(const_cast<void*>(bytes), size);
  SetVersion(-1);
}

void ReleaseKy5Library(void* library) {
  DeleteObject<tKY5Library>(library);
}

// The next use builds an empty table, so image indices start again at 0. Icon maps filled before
// the reset still hold the old indices and must not be used with the newly filled list.
void ResetKy5SharedSymbols() {
  tSystemLockGuard guard;
  gShared.Destroy();
}

int16_t Ky5SymbolCount() {
  tSystemLockGuard guard;
  return Shared().count;
}

// ---- the library --------------------------------------------------------------

tKY5Library::tKY5Library() {
  tSystemLockGuard guard;
  serial_ = gNextSerial++;
}

tKY5Library::~tKY5Library() {
  tSystemLockGuard guard;
  tSharedSymbols& shared = Shared();
  // Serials are not shared between libraries, so nobody else could match this entry; dropping it
  // releases the reference to the decoded definition. cachedNumber may stay, since it is not
  // looked at while cached is empty.
  if (shared.cachedSerial == serial_) {
    shared.cached.Reset();
    shared.cachedSerial = 0;
  }
}

// fileId and fileName are set even when the file cannot be opened; only definitionCount tells that
// the library is unusable.
void tKY5Library::Open(int32_t fileRef, const tString& name, bool reuse, int32_t relative,
                       tKy5Libraries before) {
  storage::tFile file;
  fileId = fileRef;
  fileName = name;
  if (!file.Open(fileRef, true)) {
    definitionCount = 0;
    return;
  }
  OpenStream(file, file.DeviceIndex() == 0, reuse, relative, before);
  file.Close();
}

void tKY5Library::OpenStream(tStream& s, bool device0, bool reuse, int32_t relative,
                             tKy5Libraries before) {
  // Taken before ReadKy5Description overwrites the texts, because the reuse test further down
  // compares old with new. definitionCount is saved for the same reason: it is zeroed at once so
  // that each early return leaves the library unusable.
  const tString previous[3] = {description.name, description.second, description.third};
  const int16_t previousCount = definitionCount;
  definitionCount = 0;
  onDevice0 = device0;

  // Header and description.
  if (!Ky5Seek(s, 0)) return;
  ReadKy5Header(s, header);
  tKy5Layout layout;
  if (Ky5Failed(s) || CheckKy5Header(header, Ky5FileSize(s), layout, sizeMismatchTolerated) !=
                              tKy5Fault::kNone) {
    return;
  }
  recordArea = layout.recordArea;
  if (!Ky5Seek(s, layout.headerSize)) return;
  ReadKy5Description(s, description);
  if (Ky5Failed(s)) return;
  dataBase = layout.dataBase;
  if (header.version < 6) description.libraryNumber = Ky5DefaultLibraryNumber(onDevice0);

  // Each optional section is absolute when it is there at all.
  description.extraSectionOffset = Clip32(layout.OptionalSection(description.extraSectionOffset));
  description.noticesOffset = Clip32(layout.OptionalSection(description.noticesOffset));
  description.tideSectionOffset = Clip32(layout.OptionalSection(description.tideSectionOffset));
  // A refused section ends the load with no definitions. With kNone the offset is zeroed, which
  // also keeps ReadCategories from trying that section as a substitute for an empty category
  // table.
  switch (Ky5ExtraSectionUse(description, host::SelectModel() == kAviationFamily)) {
    case tKy5ExtraSection::kRefused:
      return;
    case tKy5ExtraSection::kNone:
      description.extraSectionOffset = 0;
      description.extraSectionNumber = 0;
      break;
    case tKy5ExtraSection::kPresent:
      break;
  }
  searchValue = static_cast<int16_t>(Ky5NameRecordWidth(header.version));
  isBackground = false;
  if (onDevice0) {
    for (const char* name : kBackupBaseMapNames) {
      if (SameText(description.name, name)) isBackground = true;
    }
  }

  if (reuse) {
    // Agreement restores the count zeroed above and keeps the loaded tables. Otherwise everything
    // is loaded afresh, and the map index is cleared here because the load may end before
    // LoadMapIndex gets to replace it.
    if (previous[0].IsEqual(description.name) && previous[1].IsEqual(description.second) &&
        previous[2].IsEqual(description.third)) {
      definitionCount = previousCount;
    } else {
      reuse = false;
      mapIndex.Reset();
      mapIndexCount = 0;
    }
  }
  if (!reuse) {
    // The variant comes first because it picks the data pair in both tables, and the icons come
    // before the definitions because each definition is given the finished iconMap. Icons that
    // cannot be reached do not stop the definitions from loading.
    if (Ky5Seek(s, layout.Section(description.screenVariantOffset)) && SelectScreenVariant(s)) {
      if (Ky5Seek(s, layout.Section(description.imageTableOffset))) LoadIcons(s);
      if (Ky5Seek(s, layout.Section(description.definitionTableOffset))) {
        LoadFeatureDefs(s, before);
      }
    }
  }
  if (definitionCount == 0) return;

  if (!reuse && Ky5Seek(s, layout.Section(description.mapIndexOffset))) {
    LoadMapIndex(s, relative);
  }
  // Unlike the map index or the search tables, a bad category table makes the whole library
  // unusable.
  if (!ReadCategories(s)) {
    definitionCount = 0;
    return;
  }
  ReadSearchTables(s);
}

// Needs the definitions loaded, since each category takes its major and minor from its definition.
// A category number out of range falls back to definition 0 in GetFeatureDefinition and is not
// refused here.
bool tKY5Library::ReadCategories(tStream& s) {
  tCategoryTable table;
  if (!Ky5Seek(s, int64_t{dataBase} + description.categoryTableOffset)) return false;
  ReadCategoryTable(s, table);
  if (Ky5Failed(s)) return false;
  categoryBase = Clip32(table.base);
  categories = table.categories;
  categoryCount = table.categories.Count();
  for (int32_t i = 0; i < categoryCount; ++i) {
    tFeatureCategory& c = categories[i];
    if (!c.IsValid()) return false;
    tKy5DefinitionRef definition = GetFeatureDefinition(c.definition);
    if (!definition) return false;
    c.major = definition->major;
    c.minor = definition->minor;
    int32_t items = 0;
    // An item list outside the file is as invalid as a bad record.
    if (!Ky5Seek(s, int64_t{categoryBase} + c.itemListOffset) || !ReadVarCount(s, items) ||
        items < 0) {
      return false;
    }
    c.itemCount = items;
    // The position just after the count, where the items begin. With categoryBase 1000,
    // itemListOffset 50 and a count stored in one byte, this is 1051.
    c.subLists[0].position = Clip32(Ky5Position(s));
    c.subLists[0].flags = 0;
    c.airport = 0;
    c.subListCount = 1;
  }
  // Used only when the library has no categories of its own. The offset was made absolute in
  // OpenStream, so dataBase is not added, and these categories skip the loop above and stay as the
  // reader filled them.
  if (categoryCount == 0 && description.extraSectionOffset != 0) {
    if (!Ky5Seek(s, description.extraSectionOffset)) return false;
    ReadKy5ExtraSection(s, table);
    if (Ky5Failed(s)) return false;
    categories = table.categories;
    categoryCount = table.categories.Count();
  }
  return true;
}

// What the searches read later. A table here that does not fit the file
// leaves its values 0: the maps can still be drawn.
void tKY5Library::ReadSearchTables(tStream& s) {
  tKy5RecordRun sorted;
  if (Ky5Seek(s, int64_t{dataBase} + description.sortedListOffset)) ReadKy5SortedList(s, sorted);
  const bool sortedRead = !Ky5Failed(s);
  // Must be set before FindNameRange, which does nothing when the count is 0.
  description.sortedListCount = sortedRead ? sorted.count : 0;
  description.sortedListOffset = sortedRead ? Clip32(sorted.first) : 0;

  FindNameRange(s);

  textTableAData = textTableBData = 0;
  if (header.version < 3) {
    description.textTableAOffset = description.textTableAMarker = 0;
    description.textTableBOffset = description.textTableBMarker = 0;
    return;
  }
  const int64_t tableB = int64_t{dataBase} + description.textTableBOffset;
  // Table B comes in two layouts: an offset table that tells where its data starts, or data that
  // begins directly at the stated position.
  if (description.HasTextTableBOffsets()) {
    tKy5OffsetTable table;
    if (Ky5Seek(s, tableB)) ReadKy5OffsetTable(s, table);
    if (!Ky5Failed(s)) textTableBData = Clip32(table.data);
  } else {
    textTableBData = Clip32(tableB);
  }
  if (description.HasTextTableA()) {
    tKy5OffsetTable table;
    if (Ky5Seek(s, int64_t{dataBase} + description.textTableAOffset)) ReadKy5OffsetTable(s, table);
    const bool read = !Ky5Failed(s);
    description.textTableAOffset = read ? Clip32(table.offsets) : 0;
    textTableAData = read ? Clip32(table.data) : 0;
  } else {
    description.textTableAOffset = 0;
  }
}

// Picks the variant whose larger deviation in width or height is smallest. Best starts at 62, so
// deviations up to 61 qualify. A 176 x 220 variant gives 4 and 20, so best becomes 20; a later 160
// x 240 one gives 20 and 0 and is passed over, because both must be strictly below best. When none
// qualifies, variant stays -1, which the loaders test.
bool tKY5Library::SelectScreenVariant(tStream& s) {
  tKy5Array<tScreenVariant> variants;
  ReadScreenVariants(s, variants);
  variant = -1;
  int32_t best = kVariantMostDifference + 1;
  if (Ky5Failed(s)) return false;
  for (int32_t i = 0; i < variants.Count(); ++i) {
    const tScreenVariant& v = variants[i];
    if (v.flag != 0 || v.kind != kVariantKind) continue;
    const int32_t dw = std::abs(v.width - kVariantWidth);
    const int32_t dh = std::abs(v.height - kVariantHeight);
    if (dw < best && dh < best) {
      variant = static_cast<int16_t>(i);
      best = std::max(dw, dh);
    }
  }
  return best <= kVariantMostDifference;
}

// Fills iconMap by name: a hash already in the shared table reuses that image, otherwise the image
// is read and appended. The lock covers only the table accesses; file reads and display calls run
// outside it.
void tKY5Library::LoadIcons(tStream& s) {
  iconLibraryNumber = libraryNumber;
  if (variant == -1) return;
  tNamedVariantTable table;
  ReadNamedVariantTable(s, table);
  if (Ky5Failed(s)) return;
  const int32_t n = table.entries.Count();
  graphics::tDisplay& display = graphics::TheDisplay();
  int32_t capacity;
  {
    tSystemLockGuard guard;
    tSharedSymbols& shared = Shared();
    // A first guess at the list size: with symbols present, about a quarter of the new ones are
    // expected to be new names, so 200 present and 100 in the file give 225. The loop enlarges the
    // list when the guess is too small.
    capacity = shared.count > 0 ? shared.count + n / 4 : n;
    if (!ReserveSymbols(shared, shared.count + n)) return;
  }
  capacity = std::min<int32_t>(capacity, kMostSymbols);
  display.SetImageListSize(kMapIconList, static_cast<int16_t>(capacity), 0);
  iconMap.Reset();
  if (n > 0 && !iconMap.Allocate(n)) return;
  // Images that are not loaded draw nothing.
  for (int32_t i = 0; i < n; ++i) iconMap[i] = kNoMapSymbol;

  for (int32_t i = 0; i < n; ++i) {
    const tNamedVariantEntry& entry = table.entries[i];
    if (SameText(entry.name, kKy5FillTestsName)) continue;
    const int32_t hash = Ky5NameHash(entry.name);
    {
      tSystemLockGuard guard;
      // Only the name hash is compared, not the pixels, so the first image loaded under a name
      // serves later libraries too.
      const int32_t j = FindSymbol(Shared(), hash);
      if (j >= 0) {
        iconMap[i] = static_cast<int16_t>(j);
        continue;
      }
    }
    tVariantPair pair;
    if (!entry.PairFor(variant, pair)) continue;
    tIconImage image;
    if (!Ky5Seek(s, table.base + pair.offset)) return;
    ReadIconImage(s, image);
    if (Ky5Failed(s)) return;
    if (image.kind != 0) continue;
    int32_t index;
    {
      // The hash is added only after the image was read successfully. A failed read therefore
      // leaves no entry that later libraries would match without an image behind it.
      tSystemLockGuard guard;
      tSharedSymbols& shared = Shared();
      if (shared.count >= kMostSymbols || !ReserveSymbols(shared, shared.count + 1)) continue;
      index = shared.count;
      shared.hashes[index] = hash;
      ++shared.count;
    }
    iconMap[i] = static_cast<int16_t>(index);
    graphics::tPixelBuffer buffer(graphics::PackSize(image.width, image.height));
    if (image.HasPixels() && buffer.Pixels()) {
      std::memcpy(buffer.Pixels(), image.pixels.At(0), static_cast<size_t>(image.pixels.Count()));
    }
    // With capacity 225, index 225 is the first that does not fit, and the list grows to 235.
    if (index >= capacity) {
      capacity = std::min<int32_t>(index + kIconListStep, kMostSymbols);
      display.SetImageListSize(kMapIconList, static_cast<int16_t>(capacity), 0);
    }
    // hotX goes in the low half and hotY in the high half: 8 and 16 give 0x00100008. The casts to
    // uint16_t stop a negative hotX from spilling its sign bits into hotY: -1 and 2 give
    // 0x0002FFFF.
    const uint32_t anchor =
        static_cast<uint16_t>(image.hotX) | uint32_t{static_cast<uint16_t>(image.hotY)} << 16;
    display.SetImage(kMapIconList, index, buffer, anchor);
  }
}

// The five arrays are parallel, indexed by definition number, so they are dropped together.
void tKY5Library::DropDefinitions() {
  definitionData.Reset();
  definitionIconMaps.Reset();
  definitionVersions.Reset();
  definitionHashes.Reset();
  definitionOwners.Reset();
  definitionCount = 0;
}

// All or nothing: one entry that is missing, out of reach or undecodable drops the whole set.
// definitionCount is written last, so it never covers a partly filled set.
void tKY5Library::LoadFeatureDefs(tStream& s, tKy5Libraries before) {
  s.SetVersion(header.version);
  segmentControlLines = false;
  definitionCount = 0;
  if (Ky5Failed(s) || variant == -1) return;
  tNamedVariantTable table;
  ReadNamedVariantTable(s, table);
  if (Ky5Failed(s)) return;
  const int32_t n = table.entries.Count();
  if (n == 0) return;
  if (!definitionData.Allocate(n) || !definitionIconMaps.Allocate(n) ||
      !definitionVersions.Allocate(n) || !definitionHashes.Allocate(n) ||
      !definitionOwners.Allocate(n)) {
    DropDefinitions();
    return;
  }
  const bool oldFormat = header.version < 3;
  // Looks only at list positions below this library's own: number 2 with five libraries in before
  // searches positions 0 and 1.
  const size_t earlier = std::min<size_t>(before.size(), libraryNumber > 0 ? libraryNumber : 0);

  for (int32_t c = 0; c < n; ++c) {
    const tNamedVariantEntry& entry = table.entries[c];
    const int32_t hash = DefinitionHash(entry.name, onDevice0);
    bool taken = false;
    // Hash 0 marks an entry that took its bytes from elsewhere.
    for (size_t k = 0; !onDevice0 && hash != 0 && !taken && k < earlier; ++k) {
      const tKY5Library* other = before[k].Get();
      if (!other || other == this || other->onDevice0) continue;
      // Both libraries must be below version 3 or both at 3 and above: versions 3 and 6 may share,
      // 2 and 3 may not.
      if ((other->header.version < 3) != oldFormat) continue;
      const int32_t count =
          std::min(other->definitionHashes.Count(), static_cast<int32_t>(other->definitionCount));
      for (int32_t j = 0; j < count; ++j) {
        if (other->definitionHashes[j] != hash) continue;
        definitionVersions[c] = other->definitionVersions[j];
        definitionData[c] = other->definitionData[j];
        definitionOwners[c] = other->definitionOwners[j];
        // Symbol numbers inside the bytes count images of the owner's file, so the owner's icon
        // map has to come along with them.
        definitionIconMaps[c] = other->iconMap;
        // With 0 here a later library cannot match this borrowed entry and finds the true owner
        // instead.
        definitionHashes[c] = 0;
        taken = true;
        break;
      }
    }
    tVariantPair pair;
    const bool hasPair = entry.PairFor(variant, pair);
    if (!taken) {
      definitionIconMaps[c] = iconMap;
      definitionHashes[c] = hash;
      if (hasPair) {
        definitionVersions[c] = static_cast<int16_t>(header.version);
        definitionOwners[c] = libraryNumber;
        // Only the first 2048 bytes of a definition are ever decoded.
        const int32_t size = std::min(pair.size, kKy5MostDefinitionBytes);
        tKy5Array<uint8_t>& bytes = definitionData[c];
        if (size > 0) {
          if (!Ky5Seek(s, table.base + pair.offset) || !bytes.Allocate(size)) {
            DropDefinitions();
            return;
          }
          s.Read(bytes.At(0), size);
        }
      }
    }
    if (!hasPair || !Ky5Seek(s, table.base + pair.offset)) {
      DropDefinitions();
      return;
    }
    tFeatureDefinition definition;
    // Decoded from this file even when the bytes were borrowed, as a check of the entry. The
    // result is discarded, apart from what a line definition tells about control vertices and name
    // definitions.
    if (!ReadFeatureDefinitionItem(s, definition, table.base + pair.offset + pair.size)) {
      DropDefinitions();
      return;
    }
    if (const tLineFeature* line = definition.Line()) {
      if (line->shape.vertexMask & kVertexControl) segmentControlLines = true;
      // Name definitions came with version 6.
      if ((line->readMask & 0x800) && header.version < 6) {
        DropDefinitions();
        return;
      }
    }
  }
  definitionCount = static_cast<int16_t>(n);
}

void tKY5Library::LoadMapIndex(tStream& s, int32_t relative) {
  mapIndexCount = 0;
  if (variant == -1) return;
  mapIndex.Reset();
  tMapIndexTable table;
  ReadMapIndexTable(s, table);
  if (Ky5Failed(s)) return;
  const int32_t n = table.pairs.Count();
  // Entries are built aside and put in place only when all were read; any failure leaves
  // mapIndexCount at 0.
  tKy5Array<tMapIndexEntry> fresh;
  if (n > 0 && !fresh.Allocate(n)) return;
  bool marked = false;
  for (int32_t i = 0; i < n; ++i) {
    tMapIndexEntry& e = fresh[i];
    if (!Ky5Seek(s, table.base + table.pairs[i].offset)) return;
    ReadMapIndexEntry(s, e);
    if (Ky5Failed(s)) return;
    // An offset of 40 with the outline ending at 5000 becomes 5040.
    if (!relative) e.blockGridOffset = Clip32(e.blockGridOffset + e.afterOutline);
    int64_t scale = 0;
    if (!Ky5ScaleRecordPosition(e, variant, scale) || !Ky5Seek(s, scale)) return;
    ReadScaleRecord(s, e);
    if (Ky5Failed(s)) return;
    if (e.flags & kMapMarked) marked = true;
  }
  mapIndex = fresh;
  mapIndexCount = n;
  markedMaps = marked;
}

// ---- definitions and symbols -----------------------------------------------------

bool tKY5Library::DecodeDefinition(int32_t n, tFeatureDefinition& definition) const {
  const tKy5Array<uint8_t>& bytes = definitionData[n];
  if (bytes.Count() == 0) return false;
  tBufferStream stream(bytes.At(0), bytes.Count());
  // Read as the file was when the definition was loaded: a variable-length
  // number in the last three bytes is read from the bytes it has (the
  // stream's readers ask for four), not refused as a zero.
  stream.SetLenient(true);
  // The version of the library the bytes came from, which can differ from this library's
  // header.version.
  stream.SetVersion(definitionVersions[n]);
  return ReadFeatureDefinitionItem(stream, definition, bytes.Count());
}

// Each mask is -1 when the named definition is out of range or cannot be decoded, 0 when it has no
// prototype, and otherwise its instance fields. It calls DecodeDefinition directly, so names are
// followed one level only and definitions that name each other cannot recurse.
void tKY5Library::ResolveNameMasks(tFeatureDefinition& definition) const {
  tLineFeature* line = definition.MutableLine();
  if (!line) return;
  const int32_t n = line->nameDefinitions.Count();
  if (n == 0) {
    line->nameMasks.SetEmpty();
    return;
  }
  if (!line->nameMasks.Allocate(n)) {
    line->nameMasks.Reset();
    return;
  }
  for (int32_t i = 0; i < n; ++i) {
    const int32_t d = line->nameDefinitions[i];
    int16_t mask = -1;
    tFeatureDefinition named;
    if (d >= 0 && d < definitionCount && d < definitionData.Count() && DecodeDefinition(d, named)) {
      const tKy5Record* prototype = named.prototype.Get();
      mask = prototype ? static_cast<int16_t>(prototype->InstanceFields()) : 0;
    }
    line->nameMasks[i] = mask;
  }
}

tKy5DefinitionRef tKY5Library::GetFeatureDefinition(int32_t n) {
  tSystemLockGuard guard;
  // Folded before the cache test, so 0x8005 and 0 share one cache entry.
  if (n < 0 || (n & kInstanceBit) || n >= definitionCount) n = 0;
  tSharedSymbols& shared = Shared();
  if (shared.cached && shared.cachedSerial == serial_ && shared.cachedNumber == n) {
    return shared.cached;
  }
  if (n >= definitionData.Count() || definitionData[n].Count() == 0) return {};
  tKy5DefinitionRef definition(HeapNew<tFeatureDefinition>());
  if (!definition || !DecodeDefinition(n, *definition)) return {};
  // Done before the definition enters the cache, so a cached one already has its masks. A failed
  // decode returns earlier and leaves the previous entry in place.
  ResolveNameMasks(*definition);
  shared.cached = definition;
  shared.cachedSerial = serial_;
  shared.cachedNumber = n;
  return definition;
}

int32_t tKY5Library::MapSymbol(int16_t s, int32_t n) const {
  // Has to come before the bit test: -1 also has bit 15 set and would be taken for image 0x7FFF. A
  // symbol of 0x8003 passes on and looks up iconMap[3].
  if (s == -1) return kNoMapSymbol;
  if (s & kInstanceBit) {
    const int32_t i = s & 0x7FFF;
    return i < iconMap.Count() ? iconMap[i] : kNoMapSymbol;
  }
  if (n >= 0 && n < definitionIconMaps.Count() && n < definitionCount) {
    const tKy5Array<int16_t>& map = definitionIconMaps[n];
    return s < map.Count() ? map[s] : kNoMapSymbol;
  }
  return s;
}

int16_t tKY5Library::GetDefinitionOwnerNumber(int32_t n) const {
  if (n < 0 || (n & kInstanceBit) || n >= definitionCount) n = 0;
  if (n >= definitionOwners.Count()) return -1;
  return definitionOwners[n];
}

// ---- name index ---------------------------------------------------------------------

bool tKY5Library::ReadNamedEntry(tStream& s, int32_t k, tNameIndexEntry& entry) const {
  int32_t offset = 0;
  // Offsets are four bytes each: with namedEntryOffsets 2000, entry 3 has its offset at 2012, and
  // an offset of 60 with nameIndexData 5000 leads to 5060. The sums are 64-bit so that they cannot
  // wrap before the seek.
  if (!Ky5Seek(s, int64_t{namedEntryOffsets} + int64_t{4} * k)) return false;
  s.ReadInt(offset);
  if (!Ky5Seek(s, int64_t{nameIndexData} + offset)) return false;
  ReadNameIndexEntry(s, entry);
  return !Ky5Failed(s);
}

// A binary search that relies on entries with an empty first text standing before all others. With
// 8 entries of which 0 to 4 are empty, it probes 3, 5 and 4 and ends at lo = 5, giving a count of
// 3.
void tKY5Library::FindNameRange(tStream& s) {
  namedEntryCount = 0;
  namedEntryOffsets = 0;
  nameIndexData = 0;
  if (description.sortedListCount == 0) return;
  tKy5OffsetTable table;
  if (!Ky5Seek(s, int64_t{dataBase} + description.nameIndexOffset)) return;
  ReadKy5OffsetTable(s, table);
  if (Ky5Failed(s)) return;
  const int32_t m = table.count;
  // An empty index has no last entry to look at.
  if (m == 0) return;
  namedEntryOffsets = Clip32(table.offsets);
  nameIndexData = Clip32(table.data);
  tNameIndexEntry last;
  // When even the last entry is empty there is no range to find. Passing this test guarantees that
  // the search ends on a non-empty entry.
  if (!ReadNamedEntry(s, m - 1, last) || last.texts[0].IsEmpty()) {
    namedEntryOffsets = 0;
    return;
  }
  int32_t lo = 0;
  int32_t hi = m - 1;
  while (lo != hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    tNameIndexEntry entry;
    if (!ReadNamedEntry(s, mid, entry)) {
      namedEntryOffsets = 0;
      return;
    }
    if (!entry.texts[0].IsEmpty()) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  namedEntryCount = m - lo;
  // Moved only now, because the search numbers entries from the start of the table. From here on,
  // k = 0 in ReadNamedEntry is the first named entry; in the example the start moves by 20 bytes.
  namedEntryOffsets += 4 * lo;
}

}  // namespace map
