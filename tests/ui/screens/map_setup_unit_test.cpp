// The Map Data and Map Orientation screens on the whole unit: the chart
// list by family and from chart files written on the card (titled,
// untitled, hostile), records 28 to 32 as each change leaves them on the
// active page or both pages, the reloads the map database is asked for,
// the list rebuilt when the media change, and the orientation chosen by the
// arrows alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "chart_file_bytes.h"
#include "host/model_table.h"
#include "map/database_service.h"
#include "map/map_settings.h"
#include "setup_screen_steps.h"
#include "storage/flash_client.h"
#include "ui/screens/setup/map_data_screen.h"
#include "ui/screens/setup/map_orientation_screen.h"
#include "ui/screens/setup/map_setup_texts.h"

namespace map_setup_unit_test {
namespace {

using namespace setup_steps;
using chart_file_bytes::Put16;
using chart_file_bytes::PutText;
using chart_file_bytes::tBytes;

enum { kDetail = 0, kPopupInfo = 1, kBoundaries = 2, kFillLand = 3, kRangeRings = 4, kGridLines = 5,
       kMapChoice = 6 };
enum { kNorthUp = 0, kTrackUp = 1, kCourseUp = 2, kHeadingUp = 3 };

// First generation: titled with the block past 64 KiB, or untitled.
tBytes FirstGeneration(const std::string& title) {
  const size_t block = title.empty() ? 58 : 65536 + 58;
  tBytes b(block + 54, 0);
  Put16(b, 0, 58);
  Put16(b, 2, title.empty() ? 0 : 1);
  Put16(b, block, title.empty() ? 12 : 58);
  PutText(b, block + 34, title);
  return b;
}

// Second generation: the title record (tag 9) after one short record; no
// title record when title is empty, so the walk runs into the zeros.
tBytes SecondGeneration(const std::string& title, int16_t headerLength = 20) {
  tBytes b(700, 0);
  Put16(b, 2, headerLength);
  Put16(b, 17, 9);
  Put16(b, 24, 1);
  Put16(b, 26, 2);
  Put16(b, 36, 93);
  Put16(b, 100, 3);
  Put16(b, 102, 4);
  if (!title.empty()) {
    Put16(b, 108, 9);
    Put16(b, 110, static_cast<int16_t>(title.size()));
    PutText(b, 112, title);
  }
  return b;
}

void WriteChart(const tUnitRun& unit, const std::string& name, const tBytes& bytes) {
  const std::string folder = unit.Folder() + "/Maps0";
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/" + name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool OpenMapData(tUnitRun& unit) {
  return screens_kit::OpenById(unit, 1, ui::screens::setup::kMapDataWindow) &&
         Front(unit).id == ui::screens::setup::kMapDataWindow;
}

bool OpenOrientation(tUnitRun& unit) {
  return screens_kit::OpenById(unit, 1, ui::screens::setup::kMapOrientationWindow) &&
         Front(unit).id == ui::screens::setup::kMapOrientationWindow;
}

// The active map page as the map page publishes it.
bool UsePage(tUnitRun& unit, int16_t page) {
  return screens_kit::SetMapCursor(unit, false, kernel::tMercatorPos{}, page);
}

struct tPageRecords {
  map::tMapSettings settings;
  map::tMapOptions options;
  map::tMapPageSettings page;
  map::tMapPageOptions pageOptions;
};

tPageRecords ReadPage(tUnitRun& unit, int16_t pane) {
  tPageRecords r;
  screens_kit::RunOnUnitTask(unit, [&] {
    map::LoadMapSettings(pane, r.settings);
    map::LoadMapOptions(pane, r.options);
    map::LoadMapPageSettings(pane, r.page);
    map::LoadMapPageOptions(pane, r.pageOptions);
  });
  return r;
}

// The chart entries (after the own maps), sorted: the file table's order is
// the card's. An untitled chart is listed by the file's own name, never
// where it lies on the PC.
std::vector<std::string> Charts(const tWindowProbe& w) {
  std::vector<std::string> entries = Entries(w, kMapChoice);
  if (!entries.empty()) entries.erase(entries.begin());
  std::sort(entries.begin(), entries.end());
  return entries;
}

// The n-th entry of "Map Choice" whose text is text, or -1.
int EntryOf(const tWindowProbe& w, const std::string& text) {
  const std::vector<std::string> entries = Entries(w, kMapChoice);
  const auto at = std::find(entries.begin(), entries.end(), text);
  return at == entries.end() ? -1 : static_cast<int>(at - entries.begin());
}

// ---- Map Data: the chart list ----------------------------------------------------------

struct tFamilyCase {
  const char* name;
  int32_t family;
  const char* ownMaps;
};

class MapDataFamilyUnit : public ::testing::TestWithParam<tFamilyCase> {};

TEST_P(MapDataFamilyUnit, WithoutChartsTheOneEntryNamesTheUnitsOwnMapsAndIsSelected) {
  const tFamilyCase& c = GetParam();
  const std::string model = screens_kit::ModelWith(c.family);
  ASSERT_FALSE(model.empty());
  tUnitRun unit(model);
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(OpenMapData(unit));
  const tWindowProbe w = Front(unit);
  EXPECT_EQ(w.title, "Map Data");
  EXPECT_EQ(w.width, 180);
  EXPECT_EQ(w.height, 231);
  EXPECT_EQ(Entries(w, kMapChoice), (std::vector<std::string>{c.ownMaps}));
  EXPECT_EQ(w.Control(kMapChoice)->selected, 0);
  EXPECT_EQ(Entries(w, kDetail), (std::vector<std::string>{"Off", "Low", "Medium", "High"}));
  EXPECT_EQ(w.Control(kDetail)->selected, 2);
  EXPECT_EQ(w.Control(kBoundaries)->label, "Draw Boundaries");
  EXPECT_TRUE(w.Control(kBoundaries)->checked);
  // The help names the entry that draws the unit's own maps alone.
  std::string help;
  ASSERT_TRUE(screens_kit::WithTopWindow(unit, [&](ui::framework::tDialog& d) {
    const auto* choice = dynamic_cast<const ui::controls::tFocusControl*>(d.ControlAt(kMapChoice));
    if (choice) help = choice->HelpText().ToUtf8();
  }));
  EXPECT_EQ(help, "Choose the vector chart to be displayed, or select " + std::string(c.ownMaps) +
                      " to draw Ky5 maps only.");
  EXPECT_EQ(unit.Close(), 0);
}

// The brand replaces the word for "None" in the help of every language.
TEST(MapDataTexts, EveryLanguagesHelpNamesItsNoneEntry) {
  using namespace ui::screens::setup::map_setup_texts;
  for (int32_t language = 0; language < kernel::kLanguageCount; ++language) {
    const kernel::tString help = ui::framework::UiTextIn(kMapChoiceHelp, language);
    EXPECT_GE(help.FindText(ui::framework::UiTextIn(kOwnMapsNone, language)), 0) << language;
  }
}

INSTANTIATE_TEST_SUITE_P(Families, MapDataFamilyUnit,
                         ::testing::Values(tFamilyCase{"Family0", 0, "Brivane"},
                                           tFamilyCase{"Family1", 1, "Quellon"},
                                           tFamilyCase{"Family4", 4, "None"}),
                         [](const ::testing::TestParamInfo<tFamilyCase>& info) { return info.param.name; });

// A titled and an untitled first-generation file, a second-generation file
// with a negative header length and one with its title record.
TEST(MapDataUnit, ChartsShowTheirUsableTitlesElseTheirFileNames) {
  tUnitRun unit(screens_kit::ModelWith(4));
  WriteChart(unit, "titled.nav", FirstGeneration("PUGET SOUND         "));
  WriteChart(unit, "plain.nav", FirstGeneration(""));
  WriteChart(unit, "negative.nv2", SecondGeneration("NEVER READ", -6));
  WriteChart(unit, "harbor.nv2", SecondGeneration("HARBOR entrance"));
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(OpenMapData(unit));
  const tWindowProbe w = Front(unit);
  EXPECT_EQ(Entries(w, kMapChoice).front(), "None");
  EXPECT_EQ(Charts(w), (std::vector<std::string>{"Harbor Entrance", "Puget Sound", "negative.nv2",
                                                 "plain.nav"}));
  EXPECT_EQ(unit.Close(), 0);
}

// The walk of a file without its title record runs into what the file
// reads past its end; it must end there (CTest gives this test a short
// time-out of its own).
TEST(MapDataUnit, ChartWhoseWalkEndsInZerosIsListedUnderItsName) {
  tUnitRun unit(screens_kit::ModelWith(4));
  WriteChart(unit, "zeros.nv2", SecondGeneration(""));
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(OpenMapData(unit));
  EXPECT_EQ(Charts(Front(unit)), (std::vector<std::string>{"zeros.nv2"}));
  EXPECT_EQ(unit.Close(), 0);
}

// A file table of many charts without a card: the name table keeps 5119.
class tManyCharts : public ui::screens::setup::tChartFileSource {
 public:
  explicit tManyCharts(int16_t count) : count_(count) {}
  void SetCount(int16_t count) { count_ = count; }
  int16_t FileCount() override { return count_; }
  bool FileInfo(int16_t n, storage::tFileInfo& info) override {
    if (n < 0 || n >= count_) return false;
    info.fileId = n;
    info.type = n % 7 == 3 ? 3 : storage::kChartFileType;
    info.name = kernel::tString::FromUtf8("C" + std::to_string(n) + ".NAV");
    return true;
  }
  bool ChartTitle(const storage::tFileInfo&, kernel::tString& title) override {
    title.Clear();
    return true;
  }

 private:
  std::atomic<int16_t> count_;
};

TEST(MapDataUnit, MoreChartsThanTheNameTableHoldsListTheFirst5119) {
  tManyCharts many(6100);  // 5229 of them charts
  ui::screens::setup::SetChartFileSource(&many);
  tUnitRun unit(screens_kit::ModelWith(4));
  ASSERT_TRUE(unit.Start());
  const bool opened = OpenMapData(unit);
  const tWindowProbe w = Front(unit);
  ui::screens::setup::SetChartFileSource(nullptr);
  ASSERT_TRUE(opened);
  const std::vector<std::string> entries = Entries(w, kMapChoice);
  ASSERT_EQ(entries.size(), 5120u);
  EXPECT_EQ(entries[1], "C0.NAV");
  EXPECT_EQ(entries[3], "C2.NAV");
  EXPECT_EQ(entries[4], "C4.NAV");  // C3 is no chart
  EXPECT_EQ(unit.Close(), 0);
}

// ---- Map Data: changes -------------------------------------------------------------------

// Chart chosen on page 0 without "Change Both Maps": page 1 gets the chart,
// the other options stay on page 0; the map database reloads once.
TEST(MapDataUnit, AChartGoesToBothPagesButOtherOptionsOnlyToTheActiveOne) {
  tUnitRun unit(screens_kit::ModelWith(4));
  WriteChart(unit, "harbor.nv2", SecondGeneration("HARBOR"));
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(UsePage(unit, 0));
  const tPageRecords page1Before = ReadPage(unit, 1);
  screens_kit::tDatabaseWatch watch;
  ASSERT_TRUE(OpenMapData(unit));
  const int harbor = EntryOf(Front(unit), "Harbor");
  ASSERT_GT(harbor, 0);
  ASSERT_TRUE(Choose(unit, kMapChoice, harbor));
  ASSERT_TRUE(Enter(unit, kGridLines));
  ASSERT_TRUE(Enter(unit, kRangeRings));
  ASSERT_TRUE(Choose(unit, kDetail, 3));
  EXPECT_EQ(watch.CountOf(map::kReloadMapsCode), 1);

  const tPageRecords page0 = ReadPage(unit, 0);
  const tPageRecords page1 = ReadPage(unit, 1);
  EXPECT_EQ(page0.settings.chartChoice, 4);
  EXPECT_EQ(page0.settings.chartName.ToUtf8(), "harbor.nv2");
  EXPECT_EQ(page0.settings.detailLevel, 3);
  EXPECT_TRUE(page0.options.On(map::kShowGrid));
  EXPECT_TRUE(page0.pageOptions.rangeRings);
  EXPECT_EQ(page1.settings.chartChoice, 4);
  EXPECT_EQ(page1.settings.chartName.ToUtf8(), page0.settings.chartName.ToUtf8());
  EXPECT_EQ(page1.settings.detailLevel, page1Before.settings.detailLevel);
  EXPECT_EQ(page1.options, page1Before.options);
  EXPECT_EQ(page1.pageOptions.rangeRings, page1Before.pageOptions.rangeRings);
  EXPECT_TRUE(Committed(unit, map::kMapSettingsRecord));
  EXPECT_EQ(unit.Close(), 0);
}

TEST(MapDataUnit, WithChangeBothMapsEveryOptionGoesToBothPages) {
  tUnitRun unit(screens_kit::ModelWith(4));
  ASSERT_TRUE(screens_kit::SeedSettingsRecord(unit, map::kMapFlagRecord, 0, {1}));
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(UsePage(unit, 1));
  ASSERT_TRUE(OpenMapData(unit));
  const tWindowProbe before = Front(unit);
  ASSERT_TRUE(Enter(unit, kGridLines));
  ASSERT_TRUE(Enter(unit, kRangeRings));
  ASSERT_TRUE(Enter(unit, kFillLand));
  ASSERT_TRUE(Enter(unit, kPopupInfo));
  ASSERT_TRUE(Choose(unit, kDetail, 0));
  for (int16_t pane = 0; pane < 2; ++pane) {
    const tPageRecords r = ReadPage(unit, pane);
    EXPECT_EQ(r.options.On(map::kShowGrid), !before.Control(kGridLines)->checked) << pane;
    EXPECT_EQ(r.pageOptions.rangeRings, !before.Control(kRangeRings)->checked) << pane;
    EXPECT_EQ(r.settings.landShading != 0, !before.Control(kFillLand)->checked) << pane;
    EXPECT_EQ(r.page.popupInfo, !before.Control(kPopupInfo)->checked) << pane;
    EXPECT_EQ(r.settings.detailLevel, 0) << pane;
  }
  EXPECT_EQ(unit.Close(), 0);
}

// The program file name of the first model whose map flag is as given.
std::string ModelWithMapFlag(bool mapFlag) {
  for (int i = 0; i < host::ModelCount(); ++i) {
    const host::tModelRecord& row = host::kModelTable[i];
    if ((row.MapFlag != 0) != mapFlag) continue;
    if (host::FindModelRow(host::kModelTable, host::ModelCount(), row.Name) != i) continue;
    return row.Name;
  }
  return "";
}

// The same chart chosen again reloads nothing; on a model with the map
// flag, a mode change alone (back to the own maps) reloads nothing either.
TEST(MapDataUnit, ReloadsOnlyForANewChartOrAModeChangeWithoutTheMapFlag) {
  for (bool mapFlag : {false, true}) {
    const std::string model = ModelWithMapFlag(mapFlag);
    ASSERT_FALSE(model.empty());
    tUnitRun unit(model);
    WriteChart(unit, "harbor.nv2", SecondGeneration("HARBOR"));
    ASSERT_TRUE(unit.Start());
    screens_kit::tDatabaseWatch watch;
    ASSERT_TRUE(OpenMapData(unit));
    const int harbor = EntryOf(Front(unit), "Harbor");
    ASSERT_GT(harbor, 0);
    ASSERT_TRUE(Choose(unit, kMapChoice, harbor));
    EXPECT_EQ(watch.CountOf(map::kReloadMapsCode), 1) << mapFlag;
    ASSERT_TRUE(Choose(unit, kMapChoice, harbor));
    EXPECT_EQ(watch.CountOf(map::kReloadMapsCode), 1) << mapFlag;
    ASSERT_TRUE(Choose(unit, kMapChoice, 0));
    EXPECT_EQ(watch.CountOf(map::kReloadMapsCode), mapFlag ? 1 : 2) << mapFlag;
    EXPECT_EQ(unit.Close(), 0);
  }
}

// The card's own device lists its files once; the file table here is a
// double whose charts appear between two fills, and the media-changed
// notice is the storage manager's own, after a rescan.
TEST(MapDataUnit, MediaChangeRebuildsBothLists) {
  tManyCharts charts(0);
  ui::screens::setup::SetChartFileSource(&charts);
  tUnitRun unit(screens_kit::ModelWith(0));
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(OpenMapData(unit));
  EXPECT_EQ(Entries(Front(unit), kMapChoice), (std::vector<std::string>{"Brivane"}));
  ASSERT_TRUE(Choose(unit, kDetail, 1));
  charts.SetCount(2);
  ASSERT_TRUE(screens_kit::RunOnUnitTask(unit, [] { storage::tFlashClient().RescanCards(); }));
  bool rebuilt = false;
  for (int i = 0; i < 50 && !rebuilt; ++i) {
    unit.AdvanceClock(200);
    ASSERT_TRUE(unit.Settle());
    rebuilt = Entries(Front(unit), kMapChoice).size() == 3;
  }
  const tWindowProbe w = Front(unit);
  ui::screens::setup::SetChartFileSource(nullptr);
  EXPECT_EQ(Entries(w, kMapChoice), (std::vector<std::string>{"Brivane", "C0.NAV", "C1.NAV"}));
  EXPECT_EQ(Entries(w, kDetail), (std::vector<std::string>{"Off", "Low", "Medium", "High"}));
  EXPECT_EQ(w.Control(kDetail)->selected, 1);
  EXPECT_EQ(unit.Close(), 0);
}

// ---- Map Orientation -------------------------------------------------------------------

TEST(MapOrientationUnit, AFreshUnitFacesTrackUpOnPage1AndNorthUpOnPage0) {
  const struct {
    int16_t page;
    int checked;
  } pages[] = {{1, kTrackUp}, {0, kNorthUp}};
  tUnitRun unit(screens_kit::ModelWith(4));
  ASSERT_TRUE(unit.Start());
  for (const auto& p : pages) {
    ASSERT_TRUE(UsePage(unit, p.page));
    ASSERT_TRUE(OpenOrientation(unit));
    const tWindowProbe w = Front(unit);
    EXPECT_EQ(w.title, "Map Orientation");
    EXPECT_EQ(w.width, 122);
    for (int choice : {kNorthUp, kTrackUp, kCourseUp}) {
      EXPECT_EQ(w.Control(choice)->checked, choice == p.checked) << p.page << " " << choice;
    }
    EXPECT_EQ(w.focusIndex, p.checked);
    Key(unit, tUnitRun::kExit);
  }
  EXPECT_EQ(unit.Close(), 0);
}

TEST(MapOrientationUnit, DownFromNorthUpStoresTrackUpAtOnce) {
  tUnitRun unit(screens_kit::ModelWith(4));
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(UsePage(unit, 0));
  ASSERT_TRUE(OpenOrientation(unit));
  Key(unit, tUnitRun::kDown);
  const tWindowProbe w = Front(unit);
  EXPECT_EQ(w.id, ui::screens::setup::kMapOrientationWindow);
  EXPECT_TRUE(w.Control(kTrackUp)->checked);
  EXPECT_FALSE(w.Control(kNorthUp)->checked);
  EXPECT_EQ(ReadPage(unit, 0).pageOptions.orientation, map::kTrackUp);
  EXPECT_TRUE(Committed(unit, map::kMapPageOptionsRecord));
  EXPECT_EQ(unit.Close(), 0);
}

TEST(MapOrientationUnit, CourseUpClearsTheCompassOverlayAndTrackUpKeepsIt) {
  tUnitRun unit(screens_kit::ModelWith(4));
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(UsePage(unit, 0));
  auto overlayOn = [&] {
    screens_kit::RunOnUnitTask(unit, [] {
      map::tMapPageOptions o;
      map::LoadMapPageOptions(0, o);
      o.compassOverlay = true;
      map::SaveMapPageOptions(0, o);
    });
  };
  overlayOn();
  ASSERT_TRUE(OpenOrientation(unit));
  Key(unit, tUnitRun::kDown);  // Track Up
  EXPECT_TRUE(ReadPage(unit, 0).pageOptions.compassOverlay);
  Key(unit, tUnitRun::kDown);  // Course Up
  const tPageRecords r = ReadPage(unit, 0);
  EXPECT_EQ(r.pageOptions.orientation, map::kCourseUp);
  EXPECT_FALSE(r.pageOptions.compassOverlay);
  EXPECT_EQ(unit.Close(), 0);
}

TEST(MapOrientationUnit, BothPagesChangeOnlyWithChangeBothMaps) {
  for (uint8_t both : {uint8_t{0}, uint8_t{1}}) {
    tUnitRun unit(screens_kit::ModelWith(4));
    ASSERT_TRUE(screens_kit::SeedSettingsRecord(unit, map::kMapFlagRecord, 0, {both}));
    ASSERT_TRUE(unit.Start());
    ASSERT_TRUE(UsePage(unit, 1));
    ASSERT_TRUE(OpenOrientation(unit));
    Key(unit, tUnitRun::kDown);  // Course Up from Track Up
    EXPECT_EQ(ReadPage(unit, 1).pageOptions.orientation, map::kCourseUp) << int(both);
    EXPECT_EQ(ReadPage(unit, 0).pageOptions.orientation,
              both ? map::kCourseUp : map::kNorthUp)
        << int(both);
    EXPECT_EQ(unit.Close(), 0);
  }
}

TEST(MapOrientationUnit, TheSensorPropertyDecidesHeadingUp) {
  for (int32_t sensor : {0, 1}) {
    const std::string model = screens_kit::ModelWith(0, sensor);
    ASSERT_FALSE(model.empty());
    tUnitRun unit(model);
    ASSERT_TRUE(unit.Start());
    ASSERT_TRUE(OpenOrientation(unit));
    tWindowProbe w = Front(unit);
    EXPECT_EQ(w.Control(kHeadingUp)->visible, sensor == 1);
    EXPECT_EQ(w.height, sensor ? 115 : 68 + 16 + 5);
    if (sensor) {
      // Heading Up keeps the stored orientation (Course Up, two steps
      // down) but is still checked.
      Key(unit, tUnitRun::kDown);
      Key(unit, tUnitRun::kDown);
      Key(unit, tUnitRun::kDown);
      w = Front(unit);
      EXPECT_TRUE(w.Control(kHeadingUp)->checked);
      EXPECT_EQ(ReadPage(unit, 0).pageOptions.orientation, map::kCourseUp);
    } else {
      Key(unit, tUnitRun::kDown);
      Key(unit, tUnitRun::kDown);
      Key(unit, tUnitRun::kDown);
      EXPECT_EQ(Front(unit).focusIndex, kCourseUp);
    }
    EXPECT_EQ(unit.Close(), 0);
  }
}

}  // namespace
}  // namespace map_setup_unit_test
