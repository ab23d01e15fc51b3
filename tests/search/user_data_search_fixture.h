#pragma once
// The user-data searches over the unit's real user data store, started on a
// file of the test's own: waypoints, icons, routes and trails stored through
// the store's client, the settings records the searches read (26, 29, 31,
// 33) written through their owners' functions. Only the navigation target
// and the Plotter's shown waypoints are the test's own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/unit_store.h"
#include "kernel/settings_store.h"
#include "map/map_settings.h"
#include "map/map_view.h"
#include "search/search_cancel.h"
#include "search/user_data_search.h"
#include "ui/framework/page_manager.h"
#include "userdata/data_storage_client.h"
#include "userdata/settings_groups.h"
#include "userdata/temp_folder.h"

namespace search::user_data_search_test {

using userdata::tIcon;
using userdata::tPointList;
using userdata::tWaypoint;

class tTestSurroundings : public tUserDataSurroundings {
 public:
  void LoadNavigationTarget(navigation::tNavTarget& t) override { t = target; }
  void GetShownWaypoints(int16_t& count, tShared<int16_t>& slots) override {
    count = static_cast<int16_t>(shown.size());
    slots.Reset();
    if (shown.empty()) return;
    slots.Assign(HeapNewArray<int16_t>(count));
    for (int16_t i = 0; i < count; ++i) slots[i] = shown[static_cast<size_t>(i)];
  }

  navigation::tNavTarget target;
  std::vector<int16_t> shown;
};

// A trail point: its position and whether it is joined to the one before.
struct tTrailPoint {
  tMercatorPos at;
  bool joined = true;
};

class tUserDataSearchTest : public ::testing::Test {
 protected:
  tUserDataSearchTest() : open_(folder_.File("unit.dat")) {
    SearchCancel().Clear();
    // Advanced Mode unless a case asks for Easy Mode; trails shown (an
    // aviation model's default hides them).
    SetEasyMode(false);
    SetMapOption(0, map::kShowTrails, true);
  }
  ~tUserDataSearchTest() override { SearchCancel().Clear(); }

  // ---- Settings through their owners ----------------------------------------------------
  static void SetEasyMode(bool on) {
    ui::framework::tPageSettings settings = ui::framework::DefaultPageSettings();
    settings.easyMode = on ? 1 : 0;
    tMemoryStream stream;
    ui::framework::WritePageSettings(stream, settings);
    SaveSettingsRecord(ui::framework::kPageSettingsRecord, 0, stream);
  }
  static void SetMapOption(int16_t page, int32_t option, bool on) {
    map::tMapOptions options;
    map::LoadMapOptions(page, options);
    options.bytes[option] = on ? 1 : 0;
    map::SaveMapOptions(page, options);
  }
  static void SetPageMode(int16_t page, int32_t mode, int16_t route = 0) {
    map::tMapPageSettings settings;
    map::LoadMapPageSettings(page, settings);
    settings.mode = mode;
    settings.routeIndex = route;
    map::SaveMapPageSettings(page, settings, false);
  }

  // ---- User data through the store ------------------------------------------------------
  int16_t AddWaypoint(const tMercatorPos& at, int32_t flags = 0, const char* name = nullptr) {
    tWaypoint w;
    w.position = at;
    w.flags = flags;
    w.symbol = 18;
    if (name) {
      w.name = tString::FromText(name);
    } else {
      store_.MakeWaypointName(w.name);
    }
    int16_t slot = -1;
    EXPECT_EQ(store_.AddWaypoint(w, slot), 0);
    return slot;
  }
  int16_t AddRoute(const std::vector<int16_t>& waypoints) {
    int16_t slot = -1;
    EXPECT_EQ(store_.AddRoute(0, slot), 0);
    for (size_t i = 0; i < waypoints.size(); ++i) {
      EXPECT_EQ(store_.InsertRoutePoint(slot, static_cast<int16_t>(i), waypoints[i]), 0);
    }
    return slot;
  }
  int16_t AddTrail(const std::vector<tTrailPoint>& points, bool shown = true) {
    int16_t slot = -1;
    EXPECT_EQ(store_.AddTrail(slot), 0);
    EXPECT_EQ(store_.SetTrailMaxPoints(slot, 10000), 0);
    // In parts: one point list holds fewer points than a full trail.
    for (size_t first = 0; first < points.size(); first += 5000) {
      const size_t n = std::min<size_t>(5000, points.size() - first);
      tPointList list;
      EXPECT_TRUE(list.SetCount(static_cast<int32_t>(n)));
      for (size_t i = 0; i < n; ++i) {
        list.SetAt(static_cast<int32_t>(i), points[first + i].at);
        list.SetConnected(static_cast<int32_t>(i), first + i > 0 && points[first + i].joined);
      }
      EXPECT_EQ(store_.AppendTrailPoints(slot, list), 0);
    }
    EXPECT_EQ(store_.SetTrailVisible(slot, shown ? 1 : 0), 0);
    return slot;
  }
  int16_t AddTrail(const std::vector<tMercatorPos>& points) {
    std::vector<tTrailPoint> joined;
    for (const tMercatorPos& p : points) joined.push_back({p, true});
    return AddTrail(joined);
  }

  userdata_test::tTempFolder folder_;
  app::testing::tOpenStore open_;
  userdata::tDataStorageClient store_;
  tStoreReader reader_;
  tTestSurroundings around_;
};

// A map window of 180 x 240 pixels over 1800 x 2400 world units, north up.
class tScreenTest : public tUserDataSearchTest {
 protected:
  static constexpr int16_t kCursorX = 90;
  static constexpr int16_t kCursorY = 120;
  static constexpr tMercatorPos kOrigin{5000000, 3000000};

  tScreenTest() {
    view_.Setup(kOrigin, tMercatorPos{kOrigin.northing + 2400, kOrigin.easting + 1800}, tPoint{180, 240}, 0,
                tMercatorPos{kOrigin.northing + 1200, kOrigin.easting + 900});
  }

  // The world position at a pixel offset from the cursor, checked to come
  // back to that pixel.
  tMercatorPos Pixel(int dx, int dy) const {
    tMercatorPos at;
    const tPoint want{static_cast<int16_t>(kCursorX + dx), static_cast<int16_t>(kCursorY + dy)};
    view_.ScreenToWorld(want, at);
    tPoint back;
    view_.WorldToScreen(at, back);
    EXPECT_EQ(back.x, want.x);
    EXPECT_EQ(back.y, want.y);
    return at;
  }
  tPointQueryArgs Query(int16_t radius, int16_t sequence = 7) const {
    tPointQueryArgs a;
    a.sequence = sequence;
    a.mapOptionsEntry = 0;
    a.position = Pixel(0, 0);
    a.view = view_;
    a.radius = radius;
    return a;
  }

  map::tMapView view_;
};

}  // namespace search::user_data_search_test
