// The six scenarios on a card, loaded by the unit's map database on the
// real kernel and storage manager, read back with the name-index readers
// as the searches read them (a file of their own per read, and one file
// through a reading context): every street, named place and highway of
// every library comes back in the builder's order. The backup base map
// flag (device 0 and a reserved name, nothing else) and the full base map
// flag, which follows reloads that add and remove a library with highways.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/map_database.h"
#include "search/name_index.h"
#include "search_card.h"
#include "search_maps.h"
#include "storage/file_handle.h"

namespace search {
namespace search_card_test {
namespace {

using search_test::tBuiltCard;
using search_test::tBuiltLibrary;
using search_test::tSearchCard;

constexpr int kMostEntries = 64;

std::string Utf8Of(const std::string& eightBit) {
  return tString::FromText(eightBit.c_str(), static_cast<int32_t>(eightBit.size())).ToUtf8();
}

std::string Blanked(std::string name) {
  for (char& c : name) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return name;
}

// What one library's indexes gave, read on the runner task.
struct tRead {
  int32_t streets = 0;
  int32_t places = 0;
  int32_t highways = 0;
  bool background = false;
  int32_t version = 0;
  tFindEntry street[kMostEntries];
  tFindEntry streetThroughContext[kMostEntries];
  tNameQuad place[kMostEntries];
  tNameQuad placeThroughContext[kMostEntries];
  tFindEntry highway[kMostEntries];
  int32_t highwayStreet[kMostEntries] = {};
  tString highwayName[kMostEntries];
  // Reads past the ends give nothing.
  bool pastEnd = true;
};

void ReadLibrary(int16_t number, tRead& r) {
  const map::tKy5LibraryRef lib = map::gMapDatabase->Library(number);
  if (!lib) return;
  r.background = lib->isBackground;
  r.version = lib->header.version;
  storage::tFile file;
  if (!file.Open(lib->fileId, true)) return;
  tIndexReadContext streets, places, highways;
  if (OpenStreetIndex(*lib, file, streets)) r.streets = streets.count;
  if (OpenCityStreetIndex(*lib, file, places)) r.places = places.count;
  if (OpenHighwayIndex(*lib, file, highways)) r.highways = highways.count;
  for (int32_t i = 0; i < r.streets && i < kMostEntries; ++i) {
    ReadStreetEntry(number, i, r.street[i]);
    FetchStreetEntry(streets, i, r.streetThroughContext[i]);
  }
  for (int32_t i = 0; i < r.places && i < kMostEntries; ++i) {
    ReadCityStreetEntry(number, i, r.place[i]);
    FetchCityStreetEntry(places, i, r.placeThroughContext[i]);
  }
  for (int32_t i = 0; i < r.highways && i < kMostEntries; ++i) {
    ReadHighwayEntry(number, i, r.highway[i]);
    ReadHighwayName(number, i, r.highwayName[i]);
    r.highwayStreet[i] = FetchHighwayStreet(highways, i);
  }
  tFindEntry entry;
  tNameQuad quad;
  tString name;
  r.pastEnd = !ReadStreetEntry(number, r.streets, entry) &&
              !ReadCityStreetEntry(number, r.places, quad) &&
              !ReadHighwayName(number, r.highways, name) && entry == tFindEntry() &&
              quad == tNameQuad() && name.IsEmpty();
  file.Close();
}

void ExpectBuildersOrder(const tBuiltLibrary& built, const tRead& r) {
  SCOPED_TRACE(built.spec.file);
  EXPECT_EQ(r.version, built.spec.version);
  EXPECT_EQ(r.background, built.spec.onDevice0);
  EXPECT_TRUE(r.pastEnd);
  ASSERT_EQ(r.streets, static_cast<int32_t>(built.streetIndex.size()));
  ASSERT_LE(r.streets, kMostEntries);
  for (int32_t i = 0; i < r.streets; ++i) {
    const search_test::tStreetEntry& want = built.streetIndex[i];
    EXPECT_EQ(r.street[i].name.ToUtf8(), Utf8Of(Blanked(want.name))) << i;
    EXPECT_EQ(r.street[i].second.ToUtf8(), Utf8Of(want.second)) << i;
    EXPECT_EQ(r.street[i].a, want.a);
    EXPECT_EQ(r.street[i].b, want.b);
    EXPECT_EQ(r.street[i], r.streetThroughContext[i]);
  }
  // A library without street names offers no city streets.
  const auto named = static_cast<int32_t>(built.nameIndex.size()) - built.leadingPlaces;
  ASSERT_EQ(r.places, built.streetIndex.empty() ? 0 : named);
  for (int32_t i = 0; i < r.places; ++i) {
    const search_test::tPlace& want = built.spec.places[built.nameIndex[built.leadingPlaces + i]];
    EXPECT_EQ(r.place[i].text1.ToUtf8(), Utf8Of(want.name));
    EXPECT_EQ(r.place[i].text2.ToUtf8(), Utf8Of(want.county));
    EXPECT_EQ(r.place[i].text3.ToUtf8(), Utf8Of(want.region));
    EXPECT_EQ(r.place[i].text4.ToUtf8(), Utf8Of(want.country));
    EXPECT_EQ(r.place[i], r.placeThroughContext[i]);
  }
  ASSERT_EQ(r.highways, static_cast<int32_t>(built.highwayIndex.size()));
  for (int32_t i = 0; i < r.highways; ++i) {
    const int32_t k = built.highwayIndex[i].streetNumber;
    EXPECT_EQ(r.highwayStreet[i], k);
    EXPECT_EQ(r.highway[i], r.street[k - 1]);
    EXPECT_TRUE(r.highwayName[i].IsEqual(r.street[k - 1].name));
  }
}

// One card per scenario: the database takes all four libraries, the
// version-2 one (number 1000) first and the backup base map (50) last, and
// every reader gives back what the builder put in, in its order.
TEST(SearchCard, EveryScenarioLoadsAndEveryReaderGivesBackTheBuildersOrder) {
  for (const search_test::tCardSpec& spec : search_test::AllScenarios()) {
    SCOPED_TRACE(spec.title);
    const tBuiltCard card = search_test::Build(spec);
    ASSERT_TRUE(card.Ok()) << card.error;
    tSearchCard run(card);
    ASSERT_EQ(run.LibraryCount(), 4);
    const std::string t = spec.title;
    EXPECT_EQ(run.LibraryNumber(t + "_c.ky5"), 0);
    EXPECT_EQ(run.LibraryNumber(t + "_a.ky5"), 1);
    EXPECT_EQ(run.LibraryNumber(t + "_b.ky5"), 2);
    EXPECT_EQ(run.LibraryNumber(t + "_bak.ky5"), 3);
    std::vector<tRead> reads(card.libraries.size());
    std::vector<int16_t> numbers;
    for (const tBuiltLibrary& l : card.libraries) numbers.push_back(run.LibraryNumber(l.spec.file));
    bool fullBaseMap = false;
    tString outside = tString::FromText("x");
    run.OnTask([&] {
      for (size_t l = 0; l < reads.size(); ++l) ReadLibrary(numbers[l], reads[l]);
      fullBaseMap = map::gMapDatabase->FullBaseMapLoaded();
      // A library number outside the list.
      ReadStreetName(4, 0, outside);
    });
    for (size_t l = 0; l < card.libraries.size(); ++l) {
      ExpectBuildersOrder(card.libraries[l], reads[l]);
    }
    // Only the highways scenario has a regular library with highways.
    EXPECT_EQ(fullBaseMap, t == "highways");
    EXPECT_TRUE(outside.IsEmpty());
  }
}

search_test::tLibrarySpec Small(const std::string& file, const std::string& name, bool device0) {
  search_test::tLibrarySpec l;
  l.file = file;
  l.name = name;
  l.onDevice0 = device0;
  search_test::tSegment s;
  s.points = {search_test::kScenarioOrigin,
              {search_test::kScenarioOrigin.northing, search_test::kScenarioOrigin.easting + 100}};
  l.streets = {{"MAIN ST", "", 0, 0, {s}}};
  l.highways = {{0, {}}};
  return l;
}

TEST(SearchCard, ABackupBaseMapIsALibraryOnDeviceZeroUnderAReservedName) {
  struct tCase {
    const char* file;
    std::string name;
    bool device0;
    bool backup;
  };
  const std::vector<tCase> cases = {{"rom1.ky5", search_test::kReservedBaseMapName, true, true},
                                    {"rom2.ky5", search_test::kSecondReservedBaseMapName, true, true},
                                    {"other.ky5", "BakRom", true, false},
                                    {"card.ky5", search_test::kReservedBaseMapName, false, false},
                                    {"card2.ky5", search_test::kSecondReservedBaseMapName, false,
                                     false}};
  search_test::tCardSpec spec;
  for (const tCase& c : cases) spec.libraries.push_back(Small(c.file, c.name, c.device0));
  const tBuiltCard card = search_test::Build(spec);
  ASSERT_TRUE(card.Ok()) << card.error;
  tSearchCard run(card);
  ASSERT_EQ(run.LibraryCount(), 5);
  bool flags[5] = {};
  int16_t numbers[5] = {};
  for (size_t i = 0; i < cases.size(); ++i) numbers[i] = run.LibraryNumber(cases[i].file);
  bool fullBaseMap = false;
  run.OnTask([&] {
    for (size_t i = 0; i < cases.size(); ++i) {
      const map::tKy5LibraryRef lib = map::gMapDatabase->Library(numbers[i]);
      flags[i] = lib && lib->isBackground;
    }
    fullBaseMap = map::gMapDatabase->FullBaseMapLoaded();
  });
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(flags[i], cases[i].backup) << cases[i].file;
  // "other.ky5" on device 0 and the two card libraries are regular ones
  // with highways.
  EXPECT_TRUE(fullBaseMap);
}

TEST(SearchCard, TheFullBaseMapFlagFollowsReloadsThatAddAndRemoveALibraryWithHighways) {
  const tBuiltCard all = search_test::Build(search_test::HighwaysScenario());
  ASSERT_TRUE(all.Ok()) << all.error;
  // The backup base map (highways_a's copy) and highways_c (version 2, no
  // highways): no regular library offers highways.
  tBuiltCard without = all;
  without.libraries = {*all.Find("highways_c.ky5"), *all.Find("highways_bak.ky5")};
  tBuiltCard with = without;
  with.libraries.push_back(*all.Find("highways_b.ky5"));

  auto flag = [](tSearchCard& run) {
    bool full = true;
    run.OnTask([&] { full = map::gMapDatabase->FullBaseMapLoaded(); });
    return full;
  };
  tSearchCard run(without);
  ASSERT_EQ(run.LibraryCount(), 2);
  EXPECT_FALSE(flag(run));
  run.Replace(with);
  run.Reload();
  ASSERT_EQ(run.LibraryCount(), 3);
  EXPECT_TRUE(flag(run));
  run.Replace(without);
  run.Reload();
  ASSERT_EQ(run.LibraryCount(), 2);
  EXPECT_EQ(run.LibraryNumber("highways_b.ky5"), -1);
  EXPECT_FALSE(flag(run));
}

}  // namespace
}  // namespace search_card_test
}  // namespace search
