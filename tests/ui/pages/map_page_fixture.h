#pragma once
// A map page on its own: what it reads of the unit set by the test (the
// fix, the navigation target, the find runner's result, the chart engine's
// answer, the clock) and what it asks of it recorded; its settings in the
// unit's user data store over a file of the test's own, with no kernel
// running. The page has no canvas and no window system around it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kernel/settings_store.h"
#include "kernel/stream.h"
#include "map/map_view.h"
#include "ui/pages/map_page.h"
#include "ui/pages/map_page_neighbours.h"
#include "userdata/data_storage_task.h"
#include "userdata/temp_folder.h"

namespace ui::pages {

class tFakeMapPageNeighbours final : public tMapPageNeighbours {
 public:
  uint32_t Now() override { return now; }
  tMapPageFix ReadFix() override { return fix; }
  bool TrailVisible(int16_t trail) override { return trail == visibleTrail; }
  bool NavigationTarget(tMercatorPos& destination) override {
    if (!hasTarget) return false;
    destination = target;
    return true;
  }
  tMapFindResult FindResult() override { return found; }
  void RefreshFindResult() override { ++findRefreshes; }
  bool ChartScale(const tMercatorPos& centre, double metresPerPixel, double lowerLimit,
                  int32_t step, double& scale) override {
    chartAsks.push_back({metresPerPixel, lowerLimit, step});
    if (chartScale <= 0) return false;
    scale = chartScale;
    return true;
  }
  void AddPlotUser() override { ++plotUsers; }
  void RemovePlotUser() override { --plotUsers; }
  bool PlotTrackerIdle() override { return trackerIdle; }
  ui::framework::tPageSettings PageSettings() override { return pageSettings; }
  void ReadLayout(int32_t& group, int32_t& layout) override {
    group = layoutGroup;
    layout = layoutIndex;
  }
  int16_t ShownWindowCount() override { return shownWindows; }
  void ShowPage(int32_t group, int32_t layout) override { shownPages.push_back({group, layout}); }
  void SetMenuHint(bool mainMenuAllowed, const tString& note) override {
    menuAllowed = mainMenuAllowed;
    menuNote = note.ToUtf8();
    ++menuHints;
  }
  bool SecondPageRing() override { return secondRing; }

  struct tChartAsk {
    double metresPerPixel;
    double lowerLimit;
    int32_t step;
  };

  uint32_t now = 100000;
  tMapPageFix fix;
  int16_t visibleTrail = -1;
  bool hasTarget = false;
  tMercatorPos target;
  tMapFindResult found;
  int findRefreshes = 0;
  double chartScale = 0;
  std::vector<tChartAsk> chartAsks;
  int plotUsers = 0;
  bool trackerIdle = false;
  ui::framework::tPageSettings pageSettings{0, 0, 0, 0, ui::framework::kLandMode};
  int32_t layoutGroup = 1;
  int32_t layoutIndex = 0;
  int16_t shownWindows = 1;
  std::vector<std::pair<int32_t, int32_t>> shownPages;
  bool menuAllowed = true;
  std::string menuNote;
  int menuHints = 0;
  bool secondRing = false;
};

inline std::string gMapPageStoreFile;
inline const char* MapPageStoreFile() { return gMapPageStoreFile.c_str(); }

// Binds the fake neighbours and the store for the test's length.
class MapPageTest : public ::testing::Test {
 protected:
  using tBytes = std::vector<uint8_t>;

  MapPageTest() {
    SetMapPageNeighbours(&unit_);
    gMapPageStoreFile = folder_.File("unit.dat");
    userdata::SetUserDataFileQuery(&MapPageStoreFile);
    userdata::gUserData.Build();
    EXPECT_EQ(userdata::StartDataStorage(), 0);
    kernel::SetSettingsStore(&userdata::gUserData->settingsSeam);
  }
  ~MapPageTest() override {
    kernel::SetSettingsStore(nullptr);
    userdata::ReleaseDataStorageMailbox();
    userdata::gUserData.Destroy();
    userdata::SetUserDataFileQuery(nullptr);
    SetMapPageNeighbours(nullptr);
  }

  static void Put(int32_t record, int16_t entry, const tBytes& payload) {
    kernel::tMemoryStream stream;
    if (!payload.empty()) stream.Write(payload.data(), static_cast<int32_t>(payload.size()));
    ASSERT_EQ(kernel::SaveSettingsRecord(record, entry, stream), 0);
  }
  static tBytes Get(int32_t record, int16_t entry) {
    kernel::tMemoryStream stream;
    if (kernel::LoadSettingsRecord(record, entry, stream) != 0) return {};
    return tBytes(stream.Buffer(), stream.Buffer() + stream.Size());
  }

  // A map window of the given id and size at the screen's origin.
  std::unique_ptr<tMapPage> MakePage(int32_t id = kMapPageWindow, int16_t width = 180,
                                     int16_t height = 240) {
    ui::framework::tWindowArgs args;
    args.id = ui::framework::tWindowId{ui::framework::kPageWindowKind, id};
    args.width = width;
    args.height = height;
    args.params = &params_;
    return std::unique_ptr<tMapPage>(new tMapPage(args));
  }

  // A view of the page's map area in which one world unit is one pixel:
  // the screen point (x, y) shows the world point (height - 1 - y, x).
  static map::tMapViewPtr PixelView(int16_t width, int16_t height) {
    map::tMapView view;
    view.Setup(tMercatorPos{0, 0}, tMercatorPos{height - 1, width - 1}, tPoint{width, height}, 0,
               tMercatorPos{(height - 1) / 2, (width - 1) / 2});
    return map::NewSharedMapView(view);
  }

  userdata_test::tTempFolder folder_;
  tFakeMapPageNeighbours unit_;
  ui::framework::tWindowParams params_{};
};

}  // namespace ui::pages
