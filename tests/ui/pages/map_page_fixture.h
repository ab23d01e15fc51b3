#pragma once
// A map page on its own: what it reads of the unit set by the test (the
// fix, the navigation target, the find runner's result, the chart engine's
// answer, the clock) and what it asks of it recorded; its settings in the
// unit's user data store over a file of the test's own, with no kernel
// running. The page has no canvas and no window system around it, and its
// data strip no boxes unless the test stores some.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kernel/settings_store.h"
#include "kernel/stream.h"
#include "map/map_view.h"
#include "ui/pages/data_layout.h"
#include "ui/pages/map_page.h"
#include "ui/pages/map_page_neighbours.h"
#include "ui/pages/map_page_services.h"
#include "positioning/position_text.h"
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
  bool BlinkPhase() override { return blink; }
  void PublishCursor(bool cursorUp, const tMercatorPos& cursor, int16_t pageIndex) override {
    published.push_back({cursorUp, cursor, pageIndex});
  }
  bool OverZoomed(int16_t pane) override { return overZoomedPanes.count(pane) != 0; }
  bool ActiveLayoutWindow(int32_t, int32_t, tPoint& topLeft) override {
    if (!hasActiveWindow) return false;
    topLeft = activeWindow;
    return true;
  }
  bool TrailStyle(int16_t trail, uint16_t& pattern, uint8_t& colour) override {
    pattern = trailPattern;
    colour = trailColour;
    return trail >= 0;
  }
  bool BacklightOn() override { return backlight; }
  void DrawItemNow(int16_t pane, const tHandle&, tPoint offset, const map::tMapView&,
                   const tHandle& item) override {
    drawnItems.push_back({pane, offset, item});
  }

  struct tPublished {
    bool cursorUp;
    tMercatorPos cursor;
    int16_t pageIndex;
  };
  struct tDrawnItem {
    int16_t pane;
    tPoint offset;
    tHandle item;
  };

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
  bool blink = false;
  std::vector<tPublished> published;
  std::set<int16_t> overZoomedPanes;
  bool hasActiveWindow = false;
  tPoint activeWindow;
  uint16_t trailPattern = 0xFFFF;
  uint8_t trailColour = 0;
  bool backlight = false;
  std::vector<tDrawnItem> drawnItems;
};


// The tracker, the find runner, the calculation board and the rest as the
// page's drawing and cursor searches use them: what the page asks is
// recorded; what they answer is set by the test. Like the find runner, a
// dropped search is announced by nothing and a taken answer is gone.
class tFakeMapPageServices : public tMapPageServices {
 public:
  struct tSearch {
    tCursorSearch search;
    tCursorQuery query;
  };
  struct tSurfaceAsk {
    int16_t width, height;
  };

  int16_t SubmitPlot(const tPlotJob& job) override {
    submits.push_back(job);
    return ++lastNumber;
  }
  void RestartPlot(int16_t number, const tHandle&) override { restarts.push_back(number); }
  bool PlotCompleted(int16_t number) override { return completed.count(number) != 0; }
  bool TakePlotProgress(int16_t number) override { return staged.erase(number) != 0; }

  bool StartCursorSearch(tCursorSearch search, const tCursorQuery& query) override {
    searches.push_back({search, query});
    return searchesAnswer;
  }
  bool TakeCursorAnswer(tCursorSearch search, int16_t slot, tCursorAnswer& out) override {
    auto it = answers.find({search, slot});
    if (it == answers.end()) return false;
    out = it->second;
    answers.erase(it);
    return true;
  }
  void ClearCursorAnswers(int16_t slot) override {
    clears.push_back(slot);
    for (auto it = answers.begin(); it != answers.end();) {
      it = it->first.second == slot ? answers.erase(it) : std::next(it);
    }
  }
  void ReadExit(int16_t, tExitAnswer& out) override { out = exit; }

  void PostCalculation(int16_t slot, ui::framework::tDialog&) override { posts.push_back(slot); }
  void WithdrawCalculation(int16_t slot) override { withdrawals.push_back(slot); }

  void ClearCursorFlag() override { ++flagClears; }
  void LastTrailPoint(tMercatorPos& point, bool& continuing, bool& have) override {
    point = trailPoint;
    continuing = trailContinuing;
    have = trailHave;
  }
  int32_t ItemKind(const tHandle& item) override { return item ? itemKind : -1; }
  bool ItemInfo(const tHandle& item, map::tMapItemInfo& out) override {
    if (!item) return false;
    out = itemInfo;
    return true;
  }
  int CreateSurface(int16_t width, int16_t height, tHandle& out) override {
    surfaceAsks.push_back({width, height});
    out = tHandle();
    if (failingSurfaces.count({width, height})) return 1;
    return out.Reset(new tHandleTarget());
  }
  void RequestFullRefresh() override { ++fullRefreshes; }
  int32_t UtcSeconds() override { return utc; }
  void FormatPosition(const positioning::tCoordContext& context, const tGeoPos& position,
                      tString& line1, tString& line2) override {
    if (!lines.first.empty()) {
      line1 = tString::FromUtf8(lines.first);
      line2 = tString::FromUtf8(lines.second);
      return;
    }
    positioning::FormatPositionText(context, position, line1, line2);
  }

  // Asked.
  std::vector<tPlotJob> submits;
  std::vector<int16_t> restarts;
  std::vector<tSearch> searches;
  std::vector<int16_t> clears;
  std::vector<int16_t> posts;
  std::vector<int16_t> withdrawals;
  std::vector<tSurfaceAsk> surfaceAsks;
  int flagClears = 0;
  int fullRefreshes = 0;
  // Answered.
  int16_t lastNumber = 0;
  std::set<int16_t> completed;
  std::set<int16_t> staged;
  bool searchesAnswer = true;
  std::map<std::pair<tCursorSearch, int16_t>, tCursorAnswer> answers;
  tExitAnswer exit;
  tMercatorPos trailPoint;
  bool trailContinuing = false;
  bool trailHave = false;
  int32_t itemKind = 0;
  map::tMapItemInfo itemInfo;
  std::set<std::pair<int16_t, int16_t>> failingSurfaces;
  int32_t utc = 0;
  std::pair<std::string, std::string> lines;
};

inline std::string gMapPageStoreFile;
inline const char* MapPageStoreFile() { return gMapPageStoreFile.c_str(); }

// The fake neighbours and services and the user data store over a file of
// its own, bound for the object's life (a test's, or a benchmark's).
class tMapPageSurroundings {
 public:
  tMapPageSurroundings() {
    SetMapPageNeighbours(&unit);
    SetMapPageServices(&services);
    gMapPageStoreFile = folder_.File("unit.dat");
    userdata::SetUserDataFileQuery(&MapPageStoreFile);
    userdata::gUserData.Build();
    started = userdata::StartDataStorage() == 0;
    kernel::SetSettingsStore(&userdata::gUserData->settingsSeam);
    // The data layouts hold no boxes: the page's area is its own unless a
    // test stores boxes for the strip.
    for (int32_t entry = 0; entry <= kOtherLayoutEntry; ++entry) {
      SaveDataLayout(entry, tDataLayout());
    }
  }
  ~tMapPageSurroundings() {
    kernel::SetSettingsStore(nullptr);
    userdata::ReleaseDataStorageMailbox();
    userdata::gUserData.Destroy();
    userdata::SetUserDataFileQuery(nullptr);
    SetMapPageServices(nullptr);
    SetMapPageNeighbours(nullptr);
  }
  tMapPageSurroundings(const tMapPageSurroundings&) = delete;
  tMapPageSurroundings& operator=(const tMapPageSurroundings&) = delete;

  bool started = false;
  tFakeMapPageNeighbours unit;
  tFakeMapPageServices services;

 private:
  userdata_test::tTempFolder folder_;
};

// Binds the fake neighbours and the store for the test's length.
class MapPageTest : public ::testing::Test {
 protected:
  using tBytes = std::vector<uint8_t>;

  MapPageTest() { EXPECT_TRUE(bench_.started); }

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

  tMapPageSurroundings bench_;
  tFakeMapPageNeighbours& unit_ = bench_.unit;
  tFakeMapPageServices& services_ = bench_.services;
  ui::framework::tWindowParams params_{};
};

}  // namespace ui::pages
