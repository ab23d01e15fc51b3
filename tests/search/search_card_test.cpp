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

#include "graphics/canvas.h"
#include "kernel/position.h"
#include "map/map_database.h"
#include "map/map_drawing.h"
#include "map/map_renderer.h"
#include "map/map_search.h"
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
  // The database's enable flags of the kind-0 categories' definitions.
  int32_t categories = 0;
  uint8_t categoryFlags[8] = {};
};

void ReadLibrary(int16_t number, tRead& r) {
  const map::tKy5LibraryRef lib = map::gMapDatabase->Library(number);
  if (!lib) return;
  r.background = lib->isBackground;
  r.version = lib->header.version;
  const map::tKy5Array<uint8_t>& flags = map::gMapDatabase->enableFlags[number];
  for (int32_t c = 0; c < lib->categoryCount && c < 8 && !lib->categories[c].airport; ++c) {
    const int16_t d = lib->categories[c].definition;
    r.categoryFlags[r.categories++] = d >= 0 && d < flags.Count() ? flags[d] : 0;
  }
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
  // The kind-0 categories take part in the category searches.
  ASSERT_EQ(r.categories,
            built.spec.airports.empty() ? static_cast<int32_t>(built.spec.categories.size()) : 0);
  for (int32_t c = 0; c < r.categories; ++c) {
    EXPECT_TRUE(r.categoryFlags[c] & map::kEnableSearchable) << c;
  }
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
  const std::vector<tCase> cases = {
      {"rom1.ky5", search_test::kReservedBaseMapName, true, true},
      {"rom2.ky5", search_test::kSecondReservedBaseMapName, true, true},
      {"other.ky5", "BakRom", true, false},
      {"card.ky5", search_test::kReservedBaseMapName, false, false},
      {"card2.ky5", search_test::kSecondReservedBaseMapName, false, false}};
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

// The map queries of the map database find the scenario's features on the
// map: the nearest road carries its street number, and a category search
// round the reference meets the stations there, in their blocks. The
// queries draw nothing: their canvas has no surface.

struct tStations {
  static constexpr int kMost = 64;
  int count = 0;
  tString names[kMost];
  static double Collect(void* context, const tHandle& item) {
    auto* self = static_cast<tStations*>(context);
    if (self->count < kMost) self->names[self->count++] = map::MapItemOf(item)->name;
    return 1.0;  // nautical miles: enough for the stations round the reference
  }
};

TEST(SearchCard, TheMapQueriesFindTheScenarioFeaturesOnTheMap) {
  const tBuiltCard highways = search_test::Build(search_test::HighwaysScenario());
  ASSERT_TRUE(highways.Ok()) << highways.error;
  {
    tSearchCard run(highways);
    bool found = false;
    int16_t library = -1;
    int32_t ids[4] = {};
    int32_t idCount = 0;
    run.OnTask([&] {
      tCanvas canvas;
      map::tCanvasDrawTarget target(canvas);
      map::tMapRenderer r(*map::gMapDatabase, 0, map::tMapView(), target);
      tKy5Array<int32_t> list;
      // 10 units east of I-95's line.
      const tMercatorPos at{search_test::kScenarioOrigin.northing + 5000,
                            search_test::kScenarioOrigin.easting + 10};
      found = map::FindNearestLine(r, at, 200, library, list);
      idCount = list.Count();
      for (int32_t i = 0; i < idCount && i < 4; ++i) ids[i] = list[i];
    });
    ASSERT_TRUE(found);
    ASSERT_EQ(idCount, 1);
    const std::string files[] = {"highways_a.ky5", "highways_b.ky5", "highways_bak.ky5"};
    bool named = false;
    for (const std::string& f : files) {
      if (run.LibraryNumber(f) != library) continue;
      const tBuiltLibrary& built = *highways.Find(f);
      EXPECT_EQ(ids[0], built.StreetNumber(0));  // I-95, the first street of each
      named = true;
    }
    EXPECT_TRUE(named) << library;
  }

  const tBuiltCard nearest = search_test::Build(search_test::NearestScenario());
  ASSERT_TRUE(nearest.Ok()) << nearest.error;
  tSearchCard run(nearest);
  tStations stations;
  run.OnTask([&] {
    tCanvas canvas;
    map::tCanvasDrawTarget target(canvas);
    map::tMapRenderer r(*map::gMapDatabase, 0, map::tMapView(), target);
    const tMercatorPos at{search_test::kNearReference.northing,
                          search_test::kNearReference.easting};
    map::SearchAround(r, MercatorToGeo(at), at, tString::FromText("Fuel"),
                      tString::FromText("Gas Stations"), tString(), 0, &tStations::Collect,
                      &stations, 1.0);
  });
  std::vector<std::string> names;
  for (int i = 0; i < stations.count; ++i) names.push_back(stations.names[i].ToUtf8());
  // SHELL 500 units east of the reference, SHELL WEST 500 west: in near_a
  // (and its backup copy) and, for SHELL, in near_c.
  EXPECT_GE(std::count(names.begin(), names.end(), "SHELL"), 2);
  EXPECT_GE(std::count(names.begin(), names.end(), "SHELL WEST"), 1);
}

}  // namespace
}  // namespace search_card_test
}  // namespace search
