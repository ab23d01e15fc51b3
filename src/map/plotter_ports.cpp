/*
 * Answers the map layers' reads of icons, waypoints, routes and trails from the user data store.
 * StorePlotterData hands out one shared object, whose counted and indexed reads go through With to
 * a single storage client and return that client's result code unchanged. Waypoints and trails
 * take two steps: a list number gives a slot, and the slot then gives the data. The active trail
 * and the last position are loaded without the client and report no result.
 */
#include "map/plotter_ports.h"

#include <new>

#include "userdata/data_storage_client.h"
#include "userdata/settings_groups.h"
#include "platform/thread.h"

namespace map {

namespace {

// The user data store through one client, made when first used (by the
// PlotterDrawing task, the only caller) and kept: a client registers a reply
// mailbox, which is not worth doing for every point drawn.
class tStorePlotterData : public tPlotterData {
 public:
  int32_t GetIconCount(int16_t& count) override {
    return With([&](userdata::tDataStorageClient& c) { return c.GetIconCount(count); });
  }
  int32_t GetIcon(int16_t n, tIcon& icon) override {
    return With([&](userdata::tDataStorageClient& c) { return c.GetIcon(n, icon); });
  }
  int32_t GetWaypointCount(int16_t& count) override {
    return With([&](userdata::tDataStorageClient& c) { return c.GetWaypointCount(count); });
  }
  int32_t GetWaypointSlot(int16_t n, int16_t& slot) override {
    return With([&](userdata::tDataStorageClient& c) { return c.GetWaypointSlot(n, slot); });
  }
  int32_t GetWaypoint(int16_t slot, tWaypoint& waypoint) override {
    return With([&](userdata::tDataStorageClient& c) { return c.GetWaypoint(slot, waypoint); });
  }
  // The client also reports the slot it found; the interface has no use for it, so it ends in a
  // local.
  int32_t FindHomeWaypoint(int32_t language, tWaypoint& waypoint) override {
    int16_t slot = -1;
    return With([&](userdata::tDataStorageClient& c) {
      return c.FindHomeWaypoint(language, waypoint, slot);
    });
  }
  int32_t GetRoutePointCount(int16_t route, int16_t& count) override {
    return With(
        [&](userdata::tDataStorageClient& c) { return c.GetRoutePointCount(route, count); });
  }
  int32_t IsRouteTemporary(int16_t route, uint8_t& temporary) override {
    return With(
        [&](userdata::tDataStorageClient& c) { return c.IsRouteTemporary(route, temporary); });
  }
  // Yields a waypoint slot, not the waypoint; GetWaypoint reads the point itself.
  int32_t GetRoutePoint(int16_t route, int16_t n, int16_t& waypointSlot) override {
    return With(
        [&](userdata::tDataStorageClient& c) { return c.GetRoutePoint(route, n, waypointSlot); });
  }
  int32_t GetTrailCount(int16_t& count) override {
    return With([&](userdata::tDataStorageClient& c) { return c.GetTrailCount(count); });
  }
  int32_t GetTrailSlot(int16_t n, int16_t& slot) override {
    return With([&](userdata::tDataStorageClient& c) { return c.GetTrailSlot(n, slot); });
  }
  int32_t GetTrailVisible(int16_t slot, uint8_t& shown) override {
    return With([&](userdata::tDataStorageClient& c) { return c.GetTrailVisible(slot, shown); });
  }
  int32_t GetTrailPointCount(int16_t slot, int16_t& count) override {
    return With([&](userdata::tDataStorageClient& c) { return c.GetTrailPointCount(slot, count); });
  }
  int32_t GetTrailPoints(int16_t slot, int16_t start, int16_t count, tPointList& points) override {
    return With([&](userdata::tDataStorageClient& c) {
      return c.GetTrailPoints(slot, start, count, points);
    });
  }
  int32_t GetTrailStyle(int16_t slot, uint16_t& pattern, uint8_t& colour) override {
    return With(
        [&](userdata::tDataStorageClient& c) { return c.GetTrailStyle(slot, pattern, colour); });
  }
  void LoadActiveTrail(int16_t& slot) override { userdata::LoadActiveTrail(slot); }
  // Goes through a local record because the store's type is not tGeoPos; only latitude and
  // longitude are passed on.
  void LoadLastPosition(tGeoPos& position) override {
    userdata::tLastPosition last;
    userdata::LoadLastPosition(last);
    position = {last.latitude, last.longitude};
  }

 private:
  // 1 when no client can be had.
  template <class Call>
  int32_t With(Call call) {
    // With nothrow, a lack of memory becomes result 1 instead of an exception. The pointer then
    // stays null, so the next read tries again. There is no lock around this test, so it relies on
    // a single calling task.
    if (!client_) client_ = new (std::nothrow) userdata::tDataStorageClient();
    return client_ ? call(*client_) : 1;
  }
  // Owned by this object but not deleted, so the client lasts until the process ends.
  userdata::tDataStorageClient* client_ = nullptr;
};

}  // namespace

tPlotterData& StorePlotterData() {
  // The first use registers the object's destructor under the C library's
  // exit lock: a task ended in there would leave the process unable to exit.
  platform::NoParkRegion region;
  // The region must be declared before the static, so that it already holds while the object is
  // constructed and its destructor registered. Later calls enter the region again but only return
  // the same object; the client is not made here but at the first read.
  static tStorePlotterData data;
  return data;
}

}  // namespace map
