/*
 * Runs navigation code on a real event generator and store, rebuilt for each test, and captures
 * what it sends out. Waypoint() and Route() fill the store, Nav() and Follower() act on the state,
 * and the service log, Points() and Destination() show the outcome. The list names_ ties these
 * together: Waypoint() adds to it and the service looks positions up in it. Start() and Stop()
 * have to alternate, and references taken from Nav() or Follower() must be fetched again after
 * Restart().
 */
#pragma once
// The navigation state over the unit's real user data store (a file of the
// test's own) and a recording stand-in for the Navigation service, with no
// kernel running: the EventGenerator's lock only counts. Positions are named
// by the waypoints the test made ("here" is the present position), so the
// service's log reads "leg here>B".

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "event_support.h"
#include "kernel/mailbox.h"
#include "navigation/event_generator.h"
#include "userdata/data_storage_client.h"
#include "userdata/temp_folder.h"

namespace navigation {

// Inline, so that test files including this header share one path. It is global because the file
// query is a plain function pointer without access to the fixture.
inline std::string gNavStoreFile;
inline const char* NavStoreFile() { return gNavStoreFile.c_str(); }

class tRecordingService : public tNavigationServicePort {
 public:
  // Keeps a pointer to the caller's list and reads it at each lookup, so waypoints added later are
  // found too. The list must outlive the service.
  explicit tRecordingService(const std::vector<std::pair<std::string, tGeoPos>>* names)
      : names_(names) {}
  void NavigateLeg(const tGeoPos& origin, const tGeoPos& destination, uint8_t immediate) override {
    log.push_back("leg " + Name(origin) + ">" + Name(destination) + (immediate ? "" : " later"));
  }
  void StopNavigation() override { log.push_back("stop"); }
  void SetSimulatorAutoSteer(uint8_t on) override { log.push_back("steer " + std::to_string(on)); }
  void Subscribe(uint16_t tag, tMailAddress) override { log.push_back("sub " + std::to_string(tag)); }
  void Unsubscribe(uint16_t tag, tMailAddress) override {
    log.push_back("unsub " + std::to_string(tag));
  }
  // The settings live in the service, which Restart() does not rebuild, so saved values are still
  // there afterwards.
  void LoadVnavSettings(tVnavSettings& settings) override { settings = vnav; }
  void SaveVnavSettings(const tVnavSettings& settings) override { vnav = settings; }

  // Needs an exact match and takes the first one, so two waypoints at one position both read as
  // the earlier name. An unlisted position gives "?".
  std::string Name(const tGeoPos& p) const {
    for (const auto& [name, at] : *names_) {
      if (at == p) return name;
    }
    return "?";
  }
  // The log without the stops and steering, which most cases do not check.
  std::vector<std::string> Legs() const {
    std::vector<std::string> legs;
    for (const std::string& l : log) {
      if (l.rfind("leg ", 0) == 0) legs.push_back(l);
    }
    return legs;
  }

  std::vector<std::string> log;
  tVnavSettings vnav;

 private:
  const std::vector<std::pair<std::string, tGeoPos>>* names_;
};

// The navigation results' neighbours doing nothing: no alarms, no windows,
// the GPS source's key kept here.
class tQuietResultsPorts : public tNavigationResultsPorts {
 public:
  void RaiseAlarm(int32_t) override {}
  void ClearAlarm(int32_t) override {}
  bool AlarmsOn() override { return false; }
  void OpenWindow(int32_t) override {}
  void CloseWindow(int32_t) override {}
  bool GpsTimeSet() override { return true; }
  bool GpsUseIndoors() override { return false; }
  tDataSourceKey GpsFixState() override { return fixState; }
  void SetGpsFixState(tDataSourceKey key) override { fixState = key; }
  void ConnectGps(tMailAddress, bool, const tGeoPos&, double) override {}
  void InvalidateFix() override {}
  void SetFinalDistance(double) override {}
  int32_t PageMode() override { return 0; }
  int32_t TestMode() override { return 0; }
  // A constant tick means that no time passes for code that measures intervals with it.
  uint32_t TickCount() override { return 0; }

  tDataSourceKey fixState{0, 0};
};

class NavigationFixture : public ::testing::Test {
 public:
  NavigationFixture() {
    gNavStoreFile = folder_.File("unit.dat");
    userdata::SetUserDataFileQuery(&NavStoreFile);
    gMailboxRegistry.Clear();
    Start();
    // Entered before any waypoint, so a waypoint placed exactly here is still logged as "here".
    names_.push_back({"here", Here()});
  }
  ~NavigationFixture() override {
    Stop();
    userdata::SetUserDataFileQuery(nullptr);
    gMailboxRegistry.Clear();
  }

  // The generator is new each time, so its ports, window and present position have to be set
  // again. The store is started before it.
  void Start() {
    userdata::gUserData.Build();
    EXPECT_EQ(userdata::StartDataStorage(), 0);
    gEventGenerator.Build();
    gEventGenerator->SetWindowUpdatePort(&updates_);
    window_ = NewWindow("w", {kSystemEventTarget}, 1, &notices_);
    gEventGenerator->AddEventWindow(window_.Get());
    Nav().SetServicePort(&service_);
    Nav().SetCurrentPosition(Here());
  }
  // The generator goes first because it was given the window by raw pointer; the store goes last.
  void Stop() {
    gEventGenerator.Destroy();
    window_.Reset();
    userdata::gUserData.Destroy();
  }
  // The unit restarted over the same store file.
  void Restart() {
    // The service log is cleared, but names_ and the notices are kept: old positions still
    // resolve, and Notices() goes on counting.
    Stop();
    Start();
    service_.log.clear();
  }

  static tNavigationState& Nav() { return gEventGenerator->Navigation(); }
  static tRouteNavigation& Follower() { return Nav().Route(); }
  // In radians, about 11.5 degrees north and 17.2 degrees east.
  static tGeoPos Here() { return tGeoPos{0.2, 0.3}; }

  // A waypoint at the position given in degrees; its slot.
  int16_t Waypoint(const std::string& name, double latDeg, double lonDeg, int32_t symbol = 7) {
    userdata::tWaypoint w;
    w.position = GeoToMercator(tGeoPos{latDeg * kDegree, lonDeg * kDegree});
    w.name = tString::FromText(name.c_str());
    w.symbol = symbol;
    int16_t slot = -1;
    EXPECT_EQ(userdata::tDataStorageClient().AddWaypoint(w, slot), 0);
    // Records the position after the trip through Mercator and back, since that is what a reader
    // of the store gets. The raw degrees could differ slightly and fail the exact comparison in
    // Name().
    names_.push_back({name, MercatorToGeo(w.position)});
    return slot;
  }
  tGeoPos At(const std::string& name) const {
    for (const auto& [n, at] : names_) {
      if (n == name) return at;
    }
    // An unknown name gives a default position without failing the test, so a misspelt name can go
    // unnoticed.
    return {};
  }
  int16_t Route(const std::string& name, const std::vector<int16_t>& points, uint8_t temporary = 0) {
    int16_t slot = -1;
    EXPECT_EQ(userdata::tDataStorageClient().AddRoute(temporary, slot), 0);
    userdata::tDataStorageClient().SetRouteName(slot, tString::FromText(name.c_str()));
    for (size_t i = 0; i < points.size(); ++i) {
      userdata::tDataStorageClient().InsertRoutePoint(slot, static_cast<int16_t>(i), points[i]);
    }
    // Committed last, once the name and all points are in.
    userdata::tDataStorageClient().CommitRoute(slot);
    return slot;
  }
  // The route's points by waypoint name.
  std::vector<std::string> Points(int16_t route) {
    std::vector<std::string> out;
    int16_t n = 0;
    userdata::tDataStorageClient().GetRoutePointCount(route, n);
    for (int16_t i = 0; i < n; ++i) {
      int16_t slot = -1;
      userdata::tWaypoint w;
      userdata::tDataStorageClient().GetRoutePoint(route, i, slot);
      userdata::tDataStorageClient().GetWaypoint(slot, w);
      out.push_back(w.name.ToUtf8());
    }
    return out;
  }
  std::string DestinationName() { return Nav().GetDestinationName().ToUtf8(); }
  std::string Destination() { return service_.Name(Nav().GetDestination()); }
  // Counts from the start of the test; compare two readings to see what one step caused.
  int32_t Notices() const { return static_cast<int32_t>(notices_.size()); }

  userdata_test::tTempFolder folder_;
  std::vector<std::pair<std::string, tGeoPos>> names_;
  tRecordingService service_{&names_};
  tRecordingUpdates updates_;
  std::vector<std::string> notices_;
  tWindowRef window_;
};

}  // namespace navigation
