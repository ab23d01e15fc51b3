// The map database's pieces on libraries made by our own writer, opened from
// memory: which files the scan takes, companions, editions, notices, the
// layer merge with what the Plotter is told, the category scan's enable
// flags and switch defaults, the subscriber list, the small queries and the
// map string cache.
#include "map/map_database.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/display.h"
#include "graphics/image_list.h"
#include "graphics/static_images.h"
#include "kernel/component_ids.h"
#include "kernel/date_time.h"
#include "kernel/event_flags.h"
#include "ky5/ky5_features.h"
#include "ky5/ky5_writer.h"
#include "ky5_fixture.h"
#include "map/map_strings.h"
#include "storage/storage_device.h"
#include "userdata/data_storage.h"
#include "userdata/map_categories.h"
#include "userdata/record_store.h"

namespace map {
namespace map_database_test {
namespace {

namespace kf = ky5::features;
using map_test::Text;
using map_test::tFileBytes;
using map_test::Utf8;

// The recipe for one category definition in a test library. Only type 1 gets a point prototype, so
// linkKind has no effect on other types, and -1 stands for a point without a link.
struct tKind {
  std::string major;
  std::string minor;
  uint8_t flagsC = 0;
  int linkKind = -1;  // a point prototype with a link of this kind
  uint16_t type = 1;
};

// Encodes one recipe into definition bytes. A failed encoding is recorded with its error text and
// the bytes are still returned, so when a later open also fails, the first message in the log
// names the cause.
ky5::tBytes Kind(const tKind& k) {
  kf::tDefinition d;
  d.type = k.type;
  d.major = k.major;
  d.minor = k.minor;
  d.layer = 10;
  d.flagsC = k.flagsC;
  if (k.type == 1) {
    kf::tPoint p;
    p.masks = {0, 0x2};
    p.symbol = 2;
    // A link shows in both masks of the point: 0x800 stands alone in the first and joins 0x2 in
    // the second. The test also keeps the -1 default away from the cast below, which would turn it
    // into 255.
    if (k.linkKind >= 0) {
      p.masks = {0x800, 0x2 | 0x800};
      p.link.masks = {0x1, 0x1};
      p.link.kind = static_cast<uint8_t>(k.linkKind);
    }
    d.prototype = p;
  }
  const kf::tEncoded e = kf::EncodeDefinition(d, 8);
  EXPECT_TRUE(e.Ok()) << e.error;
  return e.bytes;
}

// A library with one map per layer list and the given kinds.
ky5::tLibrary Library(const std::vector<std::vector<ky5::tLayer>>& maps,
                      const std::vector<tKind>& kinds = {{"Places", "Towns"}}) {
  ky5::tLibrary lib;
  lib.name = "LIB";
  for (size_t i = 0; i < kinds.size(); ++i) {
    // A definition's index equals its kind's position in the list. The category tests rely on this
    // when they read enableFlags[0][j] as the result for kind j.
    lib.definitions.push_back({"K" + std::to_string(i), {Kind(kinds[i])}});
  }
  for (const auto& layers : maps) {
    ky5::tMap m;
    // Northing comes before easting here. The map query test reads these values back, as 10 for
    // the first corner's northing and 40 for the second corner's easting.
    m.corner1 = {10, 20};
    m.corner2 = {30, 40};
    m.outline = {{1, 2}, {3, 4}, {5, 6}};
    // Layers go into the first scale only, so the passes a test lists for a map are all that the
    // layer scan can find there.
    m.scales[0].layers = layers;
    m.grid.blocks = {ky5::tBlock{}};
    lib.maps.push_back(m);
  }
  return lib;
}

// EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
// function that returns bytes.
ky5::tBytes Write(const ky5::tLibrary& lib) {
  const ky5::tWritten w = ky5::WriteLibrary(lib);
  EXPECT_TRUE(w.Ok()) << w.error;
  return w.bytes;
}

// Records what the Plotter is told.
struct tRecordingPlotter : tPlotterLayerPort {
  // Layer numbers are kept in call order, so a test can check the sequence as well as the set.
  // Nothing empties the lists between scans; a test that scans twice has to clear them itself.
  std::vector<int> registered;
  std::vector<int> unregistered;
  void RegisterLayer(uint16_t layer, tMailAddress) override { registered.push_back(layer); }
  void UnregisterLayer(uint16_t layer, tMailAddress) override { unregistered.push_back(layer); }
};

struct tRecordingPorts : tMapDatabasePorts {
  int32_t searchCachesCleared = 0;
  void ClearSearchCaches() override { ++searchCachesCleared; }
};

// Each test gets a new database, but the shared symbols and the display's map icon list live
// outside it. They are reset before and after every test so that neither an earlier suite nor this
// one leaves anything behind.
class MapDatabase : public ::testing::Test {
 protected:
  void SetUp() override { Forget(); }
  void TearDown() override { Forget(); }
  static void Forget() {
    ResetKy5SharedSymbols();
    graphics::TheDisplay().ClearImageList(kMapIconList);
  }

  // The libraries in list order, as a scan leaves them.
  void Install(const std::vector<ky5::tBytes>& files) {
    // Replaces whatever was installed before. The count grows only after a library has opened and
    // proved usable, so it covers filled slots only. A failed ASSERT leaves this method, not the
    // test that called it.
    db.libraries.Reset();
    db.libraryCount = 0;
    ASSERT_TRUE(db.libraries.Allocate(static_cast<int32_t>(files.size())));
    for (const ky5::tBytes& bytes : files) {
      tKy5LibraryRef lib(HeapNew<tKY5Library>());
      // The library's number is its index in the list, which is also the number the map queries
      // take.
      lib->libraryNumber = db.libraryCount;
      // The stream lasts for one pass of the loop. A test that needs file contents later brings
      // its own bytes, as tCountingFile does.
      tFileBytes f(bytes);
      lib->OpenStream(*f, false, false, 0, {});
      ASSERT_TRUE(lib->IsUsable());
      db.libraries[db.libraryCount++] = lib;
    }
  }

  tMapDatabase db;
};

// ---- the library scan's tests ---------------------------------------------------------

TEST(MapLibraryScan, FilesAreTakenByTypeDeviceKindMapFlagAndChartChoice) {
  using namespace storage;
  // The rows show that type 10 is taken on drives and ROM, and type 1 only on ROM and internal
  // flash. On a card, type 10 with the map flag set also needs choice 3, while the same flag on
  // ROM passes with choice 0. Types 12 and 3 are refused.
  struct {
    int32_t type, kind;
    bool mapFlag;
    uint8_t choice;
    bool taken;
  } rows[] = {
      {10, kDriveKind, false, 0, true},        {10, kRomKind, true, 0, true},
      {1, kRomKind, false, 0, true},           {1, kInternalFlashKind, false, 0, true},
      {1, kDriveKind, false, 0, false},        {1, kCardKind, false, 3, false},
      {1, kCardKind, true, 3, false},          {10, kCardKind, false, 0, true},
      {10, kCardKind, true, 0, false},         {10, kCardKind, true, 4, false},
      {10, kCardKind, true, 3, true},          {12, kDriveKind, false, 0, false},
      {3, kRomKind, false, 0, false},
  };
  // The choice is widened to int in the message because a uint8_t would be printed as a character.
  for (const auto& r : rows) {
    EXPECT_EQ(AcceptLibraryFile(r.type, r.kind, r.mapFlag, r.choice), r.taken)
        << "type " << r.type << " kind " << r.kind << " flag " << r.mapFlag << " choice "
        << int{r.choice};
  }
}

// The expected size is the header length plus the record area's offset and size. For version 6
// that is 44 + 100 + 56 = 200, so 200 passes on every device kind, and 201 only on kinds 0, 1 and
// 4.
TEST(MapLibraryScan, ASizeMismatchPassesOnRomFlashAndDrivesOnly) {
  tKy5Header h;
  h.version = 6;  // 44 bytes
  h.recordAreaOffset = 100;
  h.recordAreaSize = 56;
  for (int32_t kind = 0; kind < storage::kDeviceKindCount; ++kind) {
    EXPECT_TRUE(LibrarySizeAccepted(h, 200, kind)) << kind;
    const bool tolerated = kind == 0 || kind == 1 || kind == 4;
    EXPECT_EQ(LibrarySizeAccepted(h, 201, kind), tolerated) << kind;
  }
  h.version = 5;  // 26 bytes
  // The shorter header moves the sum to 26 + 100 + 56 = 182. The 200 that was right for version 6
  // is now a mismatch, which a card does not tolerate.
  EXPECT_TRUE(LibrarySizeAccepted(h, 182, storage::kCardKind));
  EXPECT_FALSE(LibrarySizeAccepted(h, 200, storage::kCardKind));
}

// The extension is what follows the last dot and must have exactly three characters with a name
// before it. "a.b.vcm" therefore keeps "a.b", while "MAP.k.5" fails on its one-character ending.
// Path separators and double dots rule a name out wherever they stand.
TEST(MapLibraryScan, OnlyANameWithAThreeLetterExtensionHasACompanion) {
  struct {
    const char* name;
    const char* companion;  // null: none
  } rows[] = {
      {"MAP.ky5", "MAP.hdr"},   {"a.b.vcm", "a.b.hdr"}, {"MAP", nullptr},
      {"MAP.k5", nullptr},      {".ky5", nullptr},      {"../MAP.ky5", nullptr},
      {"x/../y.ky5", nullptr},  {"..\\y.ky5", nullptr}, {"dir/MAP.ky5", nullptr},
      {"MAP..ky5", nullptr},    {"MAPky5", nullptr},    {"MAP.k.5", nullptr},
  };
  for (const auto& r : rows) {
    tString companion;
    const bool has = CompanionName(Text(r.name), companion);
    EXPECT_EQ(has, r.companion != nullptr) << r.name;
    // Both sides are tested because a null expected name cannot be compared as text. A wrong
    // answer has already been reported by the check above.
    if (has && r.companion) {
      EXPECT_EQ(Utf8(companion), r.companion) << r.name;
    }
  }
}

TEST(MapLibraryScan, EditionsReadEditionMonthDayYearWithDatesBroughtIntoRange) {
  const tEdition e = ParseEdition(Text("1005~6~7~2008"));
  EXPECT_EQ(e.edition, 1005);
  EXPECT_EQ(e.month, 6);
  EXPECT_EQ(e.day, 7);
  EXPECT_EQ(e.year, 2008);
  // The expected value comes from the program's own date conversion, so the test ties Seconds() to
  // tDateTime and not to a literal number.
  tDateTime t;
  t.month = 6, t.day = 7, t.year = 2008;
  EXPECT_EQ(e.Seconds(), t.ToSeconds());

  const tEdition shortText = ParseEdition(Text("1003"));
  EXPECT_EQ(shortText.edition, 1003);
  EXPECT_EQ(shortText.month, 0);
  EXPECT_EQ(shortText.Seconds(), 0);  // 2000-01-01
  // Month 13, day 32 and year 2066 do not move to the nearest valid date. The result is
  // 2000-01-01, the same as for an edition with no date.
  EXPECT_EQ(ParseEdition(Text("7~13~32~2066")).Seconds(), 0);
}

TEST(MapLibraryScan, NoticesSortByPriorityAndRepeatsAreDropped) {
  // The higher priority comes first, so the two equal "A" notices lead and collapse into one,
  // giving "A", a line break and "B".
  tLibraryNotice n[] = {{1, Text("B")}, {5, Text("A")}, {5, Text("A")}};
  EXPECT_EQ(Utf8(JoinLibraryNotices(n, 3)), "A\nB");
  // The array has one element because C++ has no zero-length arrays; the count of 0 is what is
  // being tested.
  tLibraryNotice none[1];
  EXPECT_TRUE(JoinLibraryNotices(none, 0).IsEmpty());
}

TEST(MapLibraryScan, NoticesFromCardsAreCutAndLoseTheirControlCharacters) {
  tLibraryNotice n[] = {{9, Text(std::string(19999, 'x'))}, {3, Text("a\rb\x1b[2Jc\td")}};
  const tString one = JoinLibraryNotices(n, 2);
  // The long notice is cut to the limit, one unit is the line break, and the second notice keeps 7
  // units. Only the control characters themselves go, so the escape is dropped but the "[2J" after
  // it stays as plain text.
  ASSERT_EQ(one.Length(), kMostNoticeUnits + 1 + 7);
  EXPECT_EQ(Utf8(one.Mid(kMostNoticeUnits, one.Length() - 1)), "\nab[2Jcd");

  std::vector<tLibraryNotice> many(10);
  // Priority rises with the letter, so "j" with priority 9 must lead. Uncut, ten notices of 300
  // units and nine line breaks would make 3009 units, and the total limit has to hold for the
  // joined text.
  for (int i = 0; i < 10; ++i) many[i] = {static_cast<uint16_t>(i), Text(std::string(300, 'a' + i))};
  const tString joined = JoinLibraryNotices(many.data(), 10);
  EXPECT_LE(joined.Length(), kMostNoticeTextUnits);
  EXPECT_EQ(joined.At(0), CharUnit('j'));
}

// ---- layer merge ----------------------------------------------------------------------

TEST_F(MapDatabase, LayersMergeByNumberKeepingTheMostPassesAndThePlotterGetsTheFixedOnesFirst) {
  // Layer 5 is in both libraries, with 1 pass and with 3. The merged entry has to take the 3
  // although the lower value was found first, and the table comes out sorted by number although 10
  // was listed before 5.
  Install({Write(Library({{{10, 2}, {5, 1}}})), Write(Library({{{5, 3}, {12, 1}}}))});
  tRecordingPlotter plotter;
  db.SetPlotterPort(&plotter);
  db.ScanLayers();
  ASSERT_EQ(db.layerCount, 3);
  const int expected[][2] = {{5, 3}, {10, 2}, {12, 1}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(db.layers[i].layer, expected[i][0]);
    EXPECT_EQ(db.layers[i].passes, expected[i][1]);
  }
  // Ten fixed layers come first in their own order, then the three merged ones in ascending order.
  EXPECT_EQ(plotter.registered,
            (std::vector<int>{0, 279, 399, 1400, 400, 278, 398, 900, 901, 902, 5, 10, 12}));
  EXPECT_TRUE(plotter.unregistered.empty());

  // A scan again gives back the layers the table held.
  plotter.registered.clear();
  db.ScanLayers();
  // Only the layers from the table are given back. The ten fixed ones are not, yet they are
  // registered again, so the second scan makes 10 + 3 = 13 registrations.
  EXPECT_EQ(plotter.unregistered, (std::vector<int>{5, 10, 12}));
  EXPECT_EQ(plotter.registered.size(), 13u);
}

TEST_F(MapDatabase, TheLayerTableKeepsTheFirstSixtyFound) {
  std::vector<ky5::tLayer> first, second;
  // The first map gives the even numbers 1000 to 1078 and the second the odd numbers 1 to 41, 61
  // layers in all. The last one found is lower than many already held, which tells "first found"
  // from "lowest numbers".
  for (int i = 0; i < 40; ++i) first.push_back({static_cast<uint16_t>(1000 + 2 * i), 1});
  for (int i = 0; i < 21; ++i) second.push_back({static_cast<uint16_t>(2 * i + 1), 1});
  Install({Write(Library({first, second}))});
  tRecordingPlotter plotter;
  db.SetPlotterPort(&plotter);
  db.ScanLayers();
  ASSERT_EQ(db.layerCount, 60);
  EXPECT_EQ(db.layers[0].layer, 1);
  // Twenty of the second map's layers fit after the first forty, so they end with 39 at index 19.
  // The high numbers stay, and the Plotter gets 10 fixed + 60 found = 70 registrations.
  EXPECT_EQ(db.layers[19].layer, 39);        // 41 never taken
  EXPECT_EQ(db.layers[59].layer, 1000 + 78);
  EXPECT_EQ(plotter.registered.size(), 70u);
}

// ---- category scan ----------------------------------------------------------------------

struct tSwitches {
  // Members are built in the order they are declared, whatever the order here. The records and the
  // compaction flags must stay above the store, and the store above the switches, because each is
  // built from the ones before it.
  tSwitches() : store(records, compaction), switches(store) {}
  userdata::tRecordStore records;
  tEventFlags compaction{1};
  userdata::tDataStorage store;
  userdata::tMapCategorySwitches switches;

  // Returns the stored switch, or -1 when there is none. The start value 9 is neither on nor off,
  // so a query that reports success without writing the switch fails the comparison.
  int On(const char* category, const char* sub = nullptr) {
    uint8_t on = 9, a = 0, b = 0, missing = 0;
    if (sub) {
      switches.GetMapSubcategorySwitch(Text(category), Text(sub), on, a, b, missing);
    } else {
      switches.GetMapCategorySwitch(Text(category), on, a, b, missing);
    }
    return missing ? -1 : on;
  }
  // Makes the same query as On but returns the byte that follows the switch. It starts at 0, so a
  // byte left unwritten cannot pass for present.
  int Present(const char* category, const char* sub = nullptr) {
    uint8_t on = 0, a = 0, b = 0, missing = 0;
    if (sub) {
      switches.GetMapSubcategorySwitch(Text(category), Text(sub), on, a, b, missing);
    } else {
      switches.GetMapCategorySwitch(Text(category), on, a, b, missing);
    }
    return missing ? -1 : a;
  }
};

TEST_F(MapDatabase, EnableFlagsFollowSwitchesLinksAndTheModeTest) {
  const std::vector<tKind> kinds = {
      {"Places", "Towns"},                    // 0: default on
      {"Hunting", ""},                        // 1: default off
      {"Roads", "Chart Borders"},             // 2: subcategory default off
      {"Farms", "Villages", 0x2},             // 3: category default off by flags C
      {"Places", "Hamlets", 0x1},             // 4: hidden in this mode
      {"Lakes", "", 0, 4},                    // 5: linked kind 4, on
      {"Hunting", "Blinds", 0, 4},            // 6: linked kind 4, off
      {"Lakes", "Ponds", 0, 9},               // 7: other link kind
      {"", ""},                               // 8: no category
      {"Aviation", "Airports"},               // 9: re-defaulted off
  };
  Install({Write(Library({{{10, 1}}}, kinds))});
  tSwitches s;
  // Both switches are stored as on before the scan, to show the two treatments: "Aviation" is put
  // back to its default, so kind 9 gets 2, while "Chart Borders" keeps the stored value, so kind 2
  // gets 3 in spite of its default.
  s.switches.SetMapCategorySwitch(Text("Aviation"), 1);
  s.switches.SetMapSubcategorySwitch(Text("Roads"), Text("Chart Borders"), 1);
  tRecordingPorts ports;
  db.SetPorts(&ports);
  db.ScanCategoriesWith(s.store, s.switches, 0, false);

  ASSERT_EQ(db.enableFlags.Count(), 1);
  // As bits, 1 means switched on, 2 is the search bit, and 4 is added for a kind 4 link that is
  // switched off. Kind 0 gives 1 + 2 = 3 and kind 6 gives 2 + 4 = 6. Another link kind costs the
  // search bit, leaving kind 7 with 1, and the mode test clears everything for kind 4.
  const uint8_t expected[] = {3, 2, 3, 2, 0, 3, 6, 1, 3, 2};
  for (int j = 0; j < 10; ++j) EXPECT_EQ(db.enableFlags[0][j], expected[j]) << "kind " << j;
  EXPECT_EQ(s.On("Hunting"), 0);
  EXPECT_EQ(s.On("Aviation"), 0);       // stored on, treated as missing
  EXPECT_EQ(s.On("Roads", "Chart Borders"), 1);  // stored, kept
  EXPECT_EQ(s.On("Places", "Towns"), 1);
  EXPECT_EQ(s.Present("Places", "Towns"), 1);
  EXPECT_EQ(s.On("Vector Charts"), -1);
  EXPECT_EQ(ports.searchCachesCleared, 1);
  // Asking for the change also clears it, so one scan is reported once.
  EXPECT_TRUE(db.TakeCategoryChange());
  EXPECT_FALSE(db.TakeCategoryChange());

  // The user's switch stays where it is not re-defaulted; "Aviation" goes
  // back to off on every scan.
  s.switches.SetMapCategorySwitch(Text("Hunting"), 1);
  s.switches.SetMapCategorySwitch(Text("Aviation"), 1);
  db.ScanCategoriesWith(s.store, s.switches, 0, true);
  EXPECT_EQ(db.enableFlags[0][1], 3);
  EXPECT_EQ(db.enableFlags[0][9], 2);
  EXPECT_EQ(s.On("Aviation"), 0);
  // This scan had true as its last argument and the one before had false, after which "Vector
  // Charts" was still missing. Now the category and its subcategory are both there.
  EXPECT_EQ(s.Present("Vector Charts"), 1);
  EXPECT_EQ(s.Present("Vector Charts", "Spot Soundings"), 1);
}

// Mode 2 reads other bits of flags C than mode 0 does: 0x4 hides a kind where 0x1 did, and 0x8
// turns its category off by default where 0x2 did. Kinds 7 and 8 carry the mode 0 bits to show
// that these have no effect here.
TEST_F(MapDatabase, TheAviationPageSetDefaultsItsOwnListsOff) {
  const std::vector<tKind> kinds = {
      {"Aviation", "Airports"},              // 0: kept, default on in mode 2
      {"Airports", "Public"},                // 1: category off
      {"POI-Transport", "Airports"},         // 2: subcategory off by the comma entry
      {"POI", "Airports"},                   // 3: major shorter than the entry's part
      {"Aviation", "Prohibited Airspaces"},  // 4: re-defaulted, on
      {"Places", "Towns", 0x8},              // 5: off by flags C in mode 2
      {"Places", "Hamlets", 0x4},            // 6: hidden in mode 2
      {"Places", "Villages", 0x1},           // 7: hidden in other modes only
      {"Farms", "Barns", 0x2},               // 8: flags C 0x2 serves other modes only
  };
  Install({Write(Library({{{10, 1}}}, kinds))});
  tSwitches s;
  // Stored as off, yet kind 4 ends with 3: re-defaulting ignores the stored value in either
  // direction, not just to turn something off.
  s.switches.SetMapSubcategorySwitch(Text("Aviation"), Text("Prohibited Airspaces"), 0);
  db.ScanCategoriesWith(s.store, s.switches, 2, false);
  // "Places" went off with kind 5: kind 7 keeps only its search bit.
  const uint8_t expected[] = {3, 2, 2, 3, 3, 2, 0, 2, 3};
  for (int j = 0; j < 9; ++j) EXPECT_EQ(db.enableFlags[0][j], expected[j]) << "kind " << j;
  EXPECT_EQ(s.On("Aviation", "Prohibited Airspaces"), 1);
  EXPECT_EQ(s.On("POI-Transport", "Airports"), 0);
}

TEST_F(MapDatabase, CategoriesOfTheLibraryAreLinkedToTheirDefinition) {
  ky5::tLibrary lib = Library({{{10, 1}}}, {{"Places", "Towns"}, {"Lakes", ""}});
  // The writer is given one blank category so that the opened library has a slot for the test to
  // fill in below.
  lib.categories = {ky5::tCategory{}};
  Install({Write(lib)});
  // As an extra-section category stands before the scan.
  tFeatureCategory& category = db.libraries[0]->categories[0];
  category.major = Text("Lakes");
  category.minor = tString();
  category.definition = -1;
  tSwitches s;
  db.ScanCategoriesWith(s.store, s.switches, 0, false);
  // The match is by both names: "Places" at index 0 is passed over and "Lakes" with its empty
  // minor name is found at index 1. The -1 set before the scan shows that the scan made the link.
  EXPECT_EQ(db.libraries[0]->categories[0].definition, 1);
}

// ---- subscribers and queries ---------------------------------------------------------------

TEST_F(MapDatabase, ASixthSubscriberIsRefused) {
  // All entries share one address and differ only in their tag, so the refusal comes from the
  // limit of five. A refused subscriber leaves the list as it was.
  for (uint16_t tag = 0; tag < 5; ++tag) EXPECT_TRUE(db.AddSubscriber(tag, tMailAddress{1, 1}));
  EXPECT_FALSE(db.AddSubscriber(5, tMailAddress{1, 1}));
  EXPECT_EQ(db.subscribers.Count(), 5);
}

TEST_F(MapDatabase, MapQueriesReportBadLibrariesAndMaps) {
  Install({Write(Library({{{10, 1}}, {{11, 1}}}))});
  // The queries return 0 for success, 1 for a bad library and 2 for a bad map. The count starts at
  // -1 so that the 0 expected for a bad library must have been written by the call.
  int32_t count = -1;
  EXPECT_EQ(db.GetMapCount(0, count), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(db.GetMapCount(1, count), 1);
  EXPECT_EQ(count, 0);
  // As a signed 16-bit number 0x8000 is -32768, so this covers a negative library number as well
  // as one past the end.
  EXPECT_EQ(db.GetMapCount(static_cast<int16_t>(0x8000), count), 1);
  uint8_t flags = 0, overlay = 0;
  bool source = true;
  tMercatorPos c1, c2;
  uint16_t unit = 0;
  EXPECT_EQ(db.GetMapInfo(0, 1, flags, overlay, source, c1, c2, unit), 0);
  EXPECT_EQ(flags, 1);
  EXPECT_FALSE(source);
  EXPECT_EQ(c1.northing, 10);
  EXPECT_EQ(c2.easting, 40);
  EXPECT_EQ(unit, 1);
  EXPECT_EQ(db.GetMapInfo(0, 2, flags, overlay, source, c1, c2, unit), 2);
  EXPECT_EQ(db.GetMapInfo(0, -1, flags, overlay, source, c1, c2, unit), 2);
  EXPECT_EQ(db.GetMapInfo(3, 0, flags, overlay, source, c1, c2, unit), 1);
  EXPECT_EQ(db.GetLibraryCount(), 1);
  EXPECT_FALSE(db.HasSegmentControlLines());
  // Several of the queries above ended in an error, and still none may leave a user counted on the
  // busy object.
  EXPECT_EQ(db.Busy().Users(), 0);
}

TEST_F(MapDatabase, ItemQueriesTellKindsNamesAndInformation) {
  tHandle empty, line, airport;
  // The items are made with new, filled in and then handed to their handles; the test does not
  // delete them.
  tLineItem* l = new tLineItem;
  l->name = Text("US 1");
  line.Reset(l);
  tAirportItem* a = new tAirportItem;
  a->name = Text("KPDX");
  a->north = 5;
  a->names[2] = Text("OR");
  a->value = 31.0f;
  a->runwayText = Text("10R/28L");
  a->details.name = Text("Portland");
  a->subtype = 7;
  airport.Reset(a);

  int32_t kind = -1;
  // An empty handle answers 1 and sets the kind to 0. The name queries below add 2, for a handle
  // that holds an item of another kind.
  EXPECT_EQ(db.GetItemKind(empty, kind), 1);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(db.GetItemKind(airport, kind), 0);
  EXPECT_EQ(kind, kMapItemAirport);
  tString name;
  EXPECT_EQ(db.GetLineItemName(empty, name), 1);
  EXPECT_EQ(db.GetLineItemName(airport, name), 2);
  EXPECT_EQ(db.GetAreaItemName(line, name), 2);
  EXPECT_EQ(db.GetLineItemName(line, name), 0);
  EXPECT_EQ(Utf8(name), "US 1");

  tMapItemInfo info;
  EXPECT_EQ(db.GetItemInfo(empty, info), 1);
  EXPECT_EQ(db.GetItemInfo(airport, info), 0);
  EXPECT_EQ(Utf8(info.name), "KPDX");
  EXPECT_EQ(info.north, 5);
  EXPECT_EQ(Utf8(info.names[2]), "OR");
  EXPECT_EQ(info.value, 31.0f);
  EXPECT_EQ(info.subtype, 7);
  EXPECT_EQ(Utf8(info.runwayText), "10R/28L");
  EXPECT_EQ(Utf8(info.airport.name), "Portland");
  // A new structure is used so that values from the airport cannot pass for the line's. An item
  // without a value reports kMapItemNoValue.
  tMapItemInfo lineInfo;
  EXPECT_EQ(db.GetItemInfo(line, lineInfo), 0);
  EXPECT_EQ(Utf8(lineInfo.name), "US 1");
  EXPECT_EQ(lineInfo.value, kMapItemNoValue);

  // The chart engine is not there: its queries answer 1.
  tChartDetailsList d;
  EXPECT_EQ(db.ChartItemDetails(line, d), 1);
  EXPECT_EQ(db.ChartItemList(line, d), 1);
  uint8_t b = 0;
  double v = 0;
  EXPECT_EQ(db.ChartQueryAt(tMercatorPos{}, 0, 0, 0, b, v), 1);
}

TEST_F(MapDatabase, TheBuiltInMapIconsGoToListTwoWithTheirHotSpots) {
  db.OnComponentRegistered(kernel::kGraphicsId);
  graphics::tDisplay& display = graphics::TheDisplay();
  const graphics::tImageList& list = *display.ImageList(graphics::kMapIconList);
  ASSERT_EQ(list.imageCount, 27);
  // Each row is an image index with its hot spot's x and y.
  const int spots[][3] = {{3, 8, 19}, {9, 8, 19}, {10, 5, 11}, {14, 5, 11}, {15, 3, 9},
                          {16, 7, 11}, {17, 3, 3},  {18, 7, 7},  {19, 5, 9},  {20, 2, 12},
                          {24, 2, 12}};
  for (const auto& s : spots) {
    EXPECT_EQ(list.At(s[0])->anchorX, s[1]) << "image " << s[0];
    EXPECT_EQ(list.At(s[0])->anchorY, s[2]) << "image " << s[0];
  }
  // These images have no hot spot of their own and get the middle of the picture, with halves
  // rounded down by the integer division.
  for (int i : {0, 1, 2, 25, 26}) {
    const graphics::tStaticImage* picture = graphics::FindStaticImage(graphics::kMapIconList, i);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(list.At(i)->anchorX, picture->buffer.Width() / 2) << "image " << i;
    EXPECT_EQ(list.At(i)->anchorY, picture->buffer.Height() / 2) << "image " << i;
  }
  display.ClearImageList(graphics::kMapIconList);
}

// ---- map strings ------------------------------------------------------------------------

// Reads the library's strings from its bytes and counts the reads.
struct tCountingFile : tMapStringSource {
  // Inside the parentheses, bytes is the parameter, which hides the member of the same name.
  explicit tCountingFile(ky5::tBytes bytes) : bytes(std::move(bytes)) {}
  // The read is counted before anything else, so a source without a library still counts while it
  // returns an empty string. The library number is ignored because the source serves one library.
  tString ReadMapString(int16_t library, int32_t id) override {
    ++reads;
    tFileBytes f(bytes);
    return lib ? ReadLibraryString(*f, *lib, id) : tString();
  }
  ky5::tBytes bytes;
  tKy5LibraryRef lib;
  int reads = 0;
};

TEST_F(MapDatabase, MapStringsComeThroughTheCacheOfOneHundredTwentyEightSlots) {
  ky5::tLibrary spec = Library({{{10, 1}}});
  // There must be more than 133 strings, because the test needs two ids that are 128 apart.
  for (int i = 0; i < 134; ++i) spec.textA.push_back("S" + std::to_string(i));
  spec.textA[1] = "I- 95";
  spec.textA[2] = "I-  5";
  Install({Write(spec)});
  tCountingFile file(Write(spec));
  file.lib = db.libraries[0];
  tMapStringCache cache;

  EXPECT_EQ(Utf8(cache.Get(0, 5, file)), "S5");
  EXPECT_EQ(Utf8(cache.Get(0, 5, file)), "S5");
  EXPECT_EQ(file.reads, 1);
  // With 128 slots, 133 - 128 = 5, so ids 133 and 5 share a slot. Each pushes the other out, which
  // brings the reads to 2 and then 3.
  EXPECT_EQ(Utf8(cache.Get(0, 133, file)), "S133");
  EXPECT_EQ(Utf8(cache.Get(0, 5, file)), "S5");
  EXPECT_EQ(file.reads, 3);
  // A negative library number gives an empty string without a read and without disturbing the
  // slot, so the next request for id 5 is still a hit.
  EXPECT_TRUE(cache.Get(-1, 5, file).IsEmpty());
  EXPECT_EQ(Utf8(cache.Get(0, 5, file)), "S5");
  EXPECT_EQ(file.reads, 3);
  // One space after the hyphen is removed and no more: "I- 95" becomes "I-95", but "I-  5" keeps
  // its second space.
  EXPECT_EQ(Utf8(cache.Get(0, 1, file)), "I-95");
  EXPECT_EQ(Utf8(cache.Get(0, 2, file)), "I- 5");
  EXPECT_TRUE(cache.Get(0, 500, file).IsEmpty());
  cache.Clear();
  EXPECT_EQ(Utf8(cache.Get(0, 5, file)), "S5");
  // Three reads came before; ids 1, 2 and 500 add one each, and id 5 has to be read again after
  // the clear.
  EXPECT_EQ(file.reads, 7);

  // The library's own file: the map strings the features are labelled with.
  EXPECT_EQ(Utf8(ReadLibraryString(*tFileBytes(file.bytes), *file.lib, 133)), "S133");
}

TEST_F(MapDatabase, ACategoryScanEmptiesTheProgramsMapStringCache) {
  Install({Write(Library({{{10, 1}}}))});
  tCountingFile file({});
  EXPECT_TRUE(GetMapString(-1, 3).IsEmpty());
  tSwitches s;
  // The cache belongs to the program and the fixture does not reset it, so this first scan also
  // removes entries left by other tests.
  db.ScanCategoriesWith(s.store, s.switches, 0, false);
  EXPECT_TRUE(ProgramMapStringCache().Get(0, 3, file).IsEmpty());
  // An empty string is cached like any other, so the second request adds no read. The scan that
  // follows empties the cache, and the count rises to 2.
  EXPECT_TRUE(ProgramMapStringCache().Get(0, 3, file).IsEmpty());
  EXPECT_EQ(file.reads, 1);
  db.ScanCategoriesWith(s.store, s.switches, 0, false);
  ProgramMapStringCache().Get(0, 3, file);
  EXPECT_EQ(file.reads, 2);
}

}  // namespace
}  // namespace map_database_test
}  // namespace map
