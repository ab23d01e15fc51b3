/*
 * Connects the EventGenerator's duties (start-up, per-tick work, unit monitoring, media watching
 * and plot tracking) to the services that carry them out. BindEventGeneratorDuties installs the
 * binding objects, and the EventGenerator then calls out through them. Many methods lead straight
 * back into another part of the EventGenerator, which Events() looks up afresh for each call;
 * others go through a client object or a later port. Where a service is not built or a port not
 * bound, the step is skipped or a neutral value returned. Key presses reach the tick duty through
 * one atomic flag.
 */
#include "app/startup_binding.h"

#include <new>

#include "app/navigation_binding.h"
#include "graphics/display.h"
#include "host/model_table.h"
#include "kernel/alarms.h"
#include "kernel/audio.h"
#include "kernel/audio_client.h"
#include "kernel/idle.h"
#include "kernel/param_list.h"
#include "kernel/random.h"
#include "kernel/service_ports.h"
#include "kernel/settings_store.h"
#include "kernel/system_lock.h"
#include "kernel/tests_service.h"
#include "map/map_settings.h"
#include "map/plotter.h"
#include "navigation/event_generator.h"
#include "navigation/navigation_client.h"
#include "platform/clock.h"
#include "positioning/comm_settings.h"
#include "positioning/gps_client.h"
#include "positioning/gps_simulator.h"
#include "storage/file_types.h"
#include "storage/flash_client.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/key_server.h"
#include "ui/framework/menu_commands.h"
#include "ui/framework/page_manager.h"
#include "userdata/data_storage_client.h"
#include "userdata/settings_groups.h"

namespace app {

namespace {

// Gives null until the EventGenerator is built, so callers test the pointer before using it and do
// not keep it between calls.
navigation::tEventGenerator* Events() {
  return navigation::gEventGenerator.Built() ? navigation::gEventGenerator.Get() : nullptr;
}

// The page the serial link's update screen is shown on.
constexpr int32_t kUpdatePageGroup = 5;
// The card-format prompt of the window system.
constexpr ui::framework::tWindowId kFormatPrompt{1, 20};
// The update canvas: the host's screen image, with an edge mask.
constexpr int16_t kUpdateCanvasWidth = 180;
constexpr int16_t kUpdateCanvasHeight = 240;
constexpr int32_t kScreenImageSurfaceKind = 4;
// The demo's map page: page 0 at this range, page 1's sixth option byte on.
constexpr double kDemoPageRangeMetres = 12874.752;
constexpr int16_t kDemoOptionsPage = 1;
constexpr int16_t kDemoOptionByte = 5;
// The demo simulator's start.
constexpr double kDemoSpeedKnots = 40.0;
constexpr double kDemoAltitudeFeet = 654.0;
constexpr double kDemoArrivalDistanceNm = 0.1;
// Set by the key server, read and cleared by the demo's mode alarm.
std::atomic<bool> gKeyActivity{false};

// Drawing the newest trail points over nothing: the recorder only stops
// pausing.
class tNoTrailPen final : public navigation::tTrailPen {
 public:
  void SetColor(int, int) override {}
  void SetColorValue(int, int) override {}
  void SetLinePattern(uint32_t, int) override {}
  void DrawLine(int, int, int, int, int) override {}
  void DrawCircle(int, int, int, int) override {}
};

// Without the alarm service an alarm is dropped, not stored for later. The same holds for the two
// helpers that follow.
void RaiseKind(int32_t kind) {
  if (gAlarms.Built()) kernel::RaiseAlarm(kind);
}
void RaiseKindWithText(int32_t kind, const tString& text) {
  if (gAlarms.Built()) kernel::RaiseAlarmWithText(kind, text);
}
void ClearKind(int32_t kind) {
  if (gAlarms.Built()) tAlarmsClient().ClearAlarm(kind);
}
void Broadcast(int32_t type) {
  if (navigation::tEventGenerator* events = Events()) events->BroadcastEvent(type);
}
void RebuildAirports() {
  if (navigation::tEventGenerator* events = Events()) events->Finds().RebuildRouteAirportsAndNotify();
}

}  // namespace

// ---- Start-up sequence and demo mode -------------------------------------------------

void tStartupBinding::RaiseAlarmWithText(int32_t kind, const tString& text) {
  RaiseKindWithText(kind, text);
}
void tStartupBinding::ClearAlarm(int32_t kind) { ClearKind(kind); }

int32_t tStartupBinding::Language() {
  // Index 0 is the language used while no window manager port is bound.
  tWindowManagerPort* windows = GetWindowManagerPort();
  return windows ? windows->LanguageIndex() : 0;
}

bool tStartupBinding::AviationModel() { return GetAviationFlag() != 0; }

// One envelope item: full attack and sustain, no decay or release.
void tStartupBinding::PlayStartupTone() {
  // A failed allocation or a refused envelope ends the method without a sound, and start-up goes
  // on. The handle that PlaySound fills in is not needed afterwards.
  tParamListRef sound(new (std::nothrow) tParamList());
  if (!sound || !sound->AddEnvelope(0, 1024, 0, 1024, 0)) return;
  int32_t handle = -1;
  tAudioClient().PlaySound(sound, kPlayInterrupt, handle);
}

void tStartupBinding::CreateUpdateCanvas() {
  // A repeated call keeps the canvas that is already there. If no surface can be made the canvas
  // stays detached, and BacklightOn then does nothing.
  if (updateCanvas_.IsAttached()) return;
  tHandle surface;
  if (TheDisplay().CreateSurface(kUpdateCanvasWidth, kUpdateCanvasHeight, true,
                                 kScreenImageSurfaceKind, surface) != 0) {
    return;
  }
  updateCanvas_.Attach(surface);
  updateCanvas_.SelectImageList(0);
}

void tStartupBinding::BacklightOn() {
  if (updateCanvas_.IsAttached()) TheDisplay().SetBacklight(1);
}

void tStartupBinding::CloseAllWindows() { ui::framework::tGroupManagerClient().CloseAllWindows(); }

// The menu's reset of all options; it comes back into ReloadSettings.
void tStartupBinding::ResetAllSettings() {
  ui::framework::ResetOptions(ui::framework::gPageManager.Built() ? ui::framework::gPageManager.Get()
                                                                : nullptr);
}

void tStartupBinding::RefreshScreen() { ui::framework::tGroupManagerClient().Refresh(); }

void tStartupBinding::ReloadSoundSettings() {
  tSoundSettings settings;
  LoadSoundSettings(settings);
  // The qualification matters: inside this class the plain name would find the member function
  // SaveSoundSettings. The values go back exactly as they were loaded, through the same kernel
  // call that the member uses.
  kernel::SaveSoundSettings(settings);
  // The unit's sound hardware took two more calls here; this output answers
  // them with nothing to do.
  tAudioClient audio;
  audio.IdleOperation();
  audio.IdleOperation(0);
}

void tStartupBinding::SaveSoundSettings(const tSoundSettings& settings) {
  kernel::SaveSoundSettings(settings);
}

// Loads each of the two records and passes it unchanged through its save function, so no setting
// gets a new value here.
void tStartupBinding::ApplyCommSettings() {
  positioning::tCommSettings comm;
  positioning::LoadCommSettings(comm);
  positioning::SaveCommSettings(comm);
  positioning::tNmeaDgpsSettings nmea;
  positioning::LoadNmeaDgpsSettings(nmea);
  positioning::SaveNmeaDgpsSettings(nmea);
}

void tStartupBinding::ForgetRunwayGuidanceAirport() {
  navigation::tMapSettingsPort* maps = navigation::LaterPorts().mapSettings;
  if (!maps) return;
  // Works on pane 0. The whole pane record is loaded, one field emptied and the record saved; when
  // no airport is set the method returns before the save, so nothing is written needlessly.
  navigation::tPaneChartSettings settings;
  maps->LoadMapSettings(0, settings);
  if (settings.guidanceAirport.Length() == 0) return;
  settings.guidanceAirport = tString();
  maps->SaveMapSettings(0, settings);
}

// Record 26's second flag asks for the pages' flag to be cleared too.
void tStartupBinding::ResetMapPages() {
  navigation::tEventGenerator* events = Events();
  if (!events) return;
  // Stays false without a page manager; the pages are reset all the same.
  bool clearFlag = false;
  if (ui::framework::gPageManager.Built()) {
    ui::framework::tPageSettings pages;
    ui::framework::gPageManager->LoadSettings(pages);
    clearFlag = pages.flag2 != 0;
  }
  events->Finds().ResetMapPages(clearFlag);
}

bool tStartupBinding::LoadDemoModeFlag() {
  bool on = false;
  userdata::LoadDemoMode(on);
  return on;
}

void tStartupBinding::CommitDemoModeRecord() {
  CommitSettingsRecord(userdata::kDemoModeId, 0);
}

void tStartupBinding::LoadUsageRecords() {
  navigation::tEventGenerator* events = Events();
  if (!events) return;
  // The odometer record has two owners while the program runs: the EventGenerator keeps the
  // distance and its monitor keeps the operating counter. SaveUsage puts the two together again.
  userdata::tDistanceTotals usage;
  userdata::LoadOdometer(usage);
  events->SetOdometer(usage.distance);
  events->Monitor().SetSecondsCounter(usage.operatingCounter);
  // Preset to the default symbol, so the EventGenerator gets a usable value even if the load
  // leaves the variable alone.
  int32_t symbol = userdata::kDefaultWaypointSymbol;
  userdata::LoadWaypointSymbol(symbol);
  events->SetWaypointSymbol(symbol);
}

void tStartupBinding::LoadNavigationSettings() {
  if (navigation::tEventGenerator* events = Events()) events->Results().LoadAllSettings();
}

void tStartupBinding::RestoreNavigationState() {
  if (navigation::tEventGenerator* events = Events()) events->Results().RestoreLastPosition();
}

void tStartupBinding::StartNavigation() {
  navigation::tEventGenerator* events = Events();
  if (!events) return;
  // The GPS side gets the EventGenerator's own address here; ConnectFindRunner and
  // RegisterMediaWatcher give the same address to the find runner and the media watcher. The GPS
  // is connected before its start settings are applied.
  events->Results().ConnectGps(events->OwnAddress());
  events->Results().ApplyGpsStartSettings();
  events->Navigation().ConnectNavigationService();
}

void tStartupBinding::ConnectFindRunner() {
  if (navigation::tEventGenerator* events = Events()) events->Finds().SetReplyAddress(events->OwnAddress());
}

void tStartupBinding::RebuildRouteAirports() { RebuildAirports(); }

void tStartupBinding::TrailHousekeeping() {
  if (navigation::tEventGenerator* events = Events()) events->Trails().StartupHousekeeping();
}

void tStartupBinding::RegisterMediaWatcher() {
  if (navigation::tEventGenerator* events = Events()) events->Media().Register(events->OwnAddress());
}

void tStartupBinding::CancelNavigation() {
  if (navigation::tEventGenerator* events = Events()) events->Navigation().CancelNavigation();
}

void tStartupBinding::FollowRoute(int16_t route) {
  if (navigation::tEventGenerator* events = Events()) events->Navigation().FollowRoute(route, 0, 0, 1, 0);
}

void tStartupBinding::SetDemoCountdown(int32_t ticks) {
  if (navigation::tEventGenerator* events = Events()) events->Duty().SetModeAlarmCountdown(ticks);
}

void tStartupBinding::SimulatorAutoSteer() { navigation::tNavigationClient().SetSimulatorAutoSteer(1); }

// Puts the demo's start values over the loaded simulator settings, so fields not named here keep
// their stored values. The simulator works with geographic positions, hence the conversion from
// Mercator.
void tStartupBinding::StartSimulatorAt(const tMercatorPos& start) {
  positioning::tGpsClient gps;
  positioning::tSimulatorSettings simulator;
  positioning::LoadSimulatorSettings(gps, simulator);
  simulator.position = MercatorToGeo(start);
  simulator.course = 0.0;
  simulator.speed = kDemoSpeedKnots;
  simulator.altitude = kDemoAltitudeFeet;
  // The settings are saved twice, first switched off and then on, with nothing else changed in
  // between. A simulator that was already running thus also goes from off to on with the new start
  // position.
  simulator.on = 0;
  simulator.selfDriven = 1;
  positioning::SaveSimulatorSettings(gps, simulator);
  simulator.on = 1;
  positioning::SaveSimulatorSettings(gps, simulator);
}

void tStartupBinding::SetDemoAlarmAndPageOptions() {
  userdata::tNavAlarmSettings alarms;
  // Loaded first so that saving changes the arrival distance and leaves the other alarm settings
  // as they were.
  userdata::LoadNavAlarmSettings(alarms);
  alarms.arrivalDistance = kDemoArrivalDistanceNm;
  userdata::SaveNavAlarmSettings(alarms);
  if (navigation::tMapPagePort* pages = navigation::LaterPorts().mapPages) {
    pages->SaveMapPageOption(kDemoOptionsPage, kDemoOptionByte, 1);
  }
}

void tStartupBinding::DeleteAllRoutes() {
  userdata::tDataStorageClient().DeleteAllRoutes();
  // Navigation is told after the store's delete call, and DeleteAllWaypoints keeps the same order.
  // DeleteWaypoint does it the other way round.
  if (navigation::tEventGenerator* events = Events()) events->Navigation().OnAllRoutesDeleted();
}

void tStartupBinding::DeleteAllWaypoints() {
  userdata::tDataStorageClient().DeleteAllWaypoints();
  if (navigation::tEventGenerator* events = Events()) events->Navigation().OnAllWaypointsDeleted();
}

void tStartupBinding::DeleteAllTrails() {
  userdata::tDataStorageClient().DeleteAllTrails();
  if (navigation::tEventGenerator* events = Events()) {
    // Without this the recorder would still hold the number of a trail that has just been deleted.
    events->Trails().SetActiveTrail(userdata::kNoActiveTrail);
  }
}

int16_t tStartupBinding::WaypointSlotCount() {
  int16_t limit = 0;
  userdata::tDataStorageClient::GetMaxWaypoints(limit);
  return limit;
}

uint8_t tStartupBinding::WaypointFlags(int16_t slot) {
  userdata::tWaypoint waypoint;
  // A slot that cannot be read counts as a waypoint with no flags set.
  if (userdata::tDataStorageClient().GetWaypoint(slot, waypoint) != 0) return 0;
  return waypoint.flags;
}

int32_t tStartupBinding::CountRoutesWithWaypoint(int16_t slot) {
  navigation::tDataSearchPort* search = navigation::LaterPorts().dataSearch;
  // -1 means that no search port is bound, which differs from 0, a waypoint that no route uses.
  return search ? search->CountRoutesWithWaypoint(slot) : -1;
}

void tStartupBinding::DeleteWaypoint(int16_t slot) {
  // Navigation is told first, so OnWaypointDeleted runs while the store can still read the
  // waypoint in this slot.
  if (navigation::tEventGenerator* events = Events()) events->Navigation().OnWaypointDeleted(slot);
  userdata::tDataStorageClient().DeleteWaypoint(slot);
}

// Looks through the flash files for the first chart file and sets both map panes to the vector
// chart. With three files of which the second is a chart, n = 0 is skipped, n = 1 sets panes 0 and
// 1, and the third file is not looked at. False means that the files could not be counted or that
// none is a chart.
bool tStartupBinding::ChooseVectorChart() {
  navigation::tMapSettingsPort* maps = navigation::LaterPorts().mapSettings;
  storage::tFlashClient flash;
  int16_t count = 0;
  if (flash.GetFileCount(count) != 0) return false;
  for (int16_t n = 0; n < count; ++n) {
    storage::tFileInfo info;
    // A file whose information cannot be read is passed over; it does not end the search.
    if (flash.GetFileInfo(n, info) != 0 || info.type != storage::kChartFileType) continue;
    // The answer tells whether a chart exists, so it is true even when there is no settings port
    // to store the choice.
    if (!maps) return true;
    for (int16_t pane = 0; pane < 2; ++pane) {
      navigation::tPaneChartSettings settings;
      // Loading the pane before changing it keeps its guidance airport through the save.
      maps->LoadMapSettings(pane, settings);
      settings.chartChoice = navigation::kVectorChartChoice;
      settings.chartName = tString();
      maps->SaveMapSettings(pane, settings);
    }
    return true;
  }
  return false;
}

int16_t tStartupBinding::CreateRoute(const tString& name) {
  userdata::tDataStorageClient store;
  int16_t slot = -1;
  // The store picks the slot, so the name has to follow in a second call. A result of -1 tells the
  // caller that no route was made.
  if (store.AddRoute(0, slot) != 0) return -1;
  store.SetRouteName(slot, name);
  return slot;
}

int16_t tStartupBinding::CreateWaypoint(const tMercatorPos& position, float altitude,
                                        const tString& name, int32_t symbol, uint8_t flags) {
  userdata::tWaypoint waypoint;
  waypoint.position = position;
  // The cast cuts the fraction off towards zero: 654.9 becomes 654 and -3.7 becomes -3.
  waypoint.altitude = static_cast<int32_t>(altitude);
  waypoint.name = name;
  waypoint.creationTime = 0;
  waypoint.symbol = symbol;
  waypoint.flags = flags;
  int16_t slot = -1;
  if (userdata::tDataStorageClient().AddWaypoint(waypoint, slot) != 0) return -1;
  return slot;
}

void tStartupBinding::AppendRoutePoint(int16_t route, int16_t waypoint) {
  userdata::tDataStorageClient store;
  int16_t count = 0;
  // The present count is the index behind the last point: a route with three points, 0 to 2, gets
  // the new one at 3. If the count cannot be read nothing is inserted, since the 0 left in the
  // variable would point at the front.
  if (store.GetRoutePointCount(route, count) != 0) return;
  store.InsertRoutePoint(route, count, waypoint);
}

int32_t tStartupBinding::Random() { return gRandom.Next(); }

// ---- Per-tick duty --------------------------------------------------------------------

bool tTickDutyBinding::FirmwareUpdateActive() {
  navigation::tEventGenerator* events = Events();
  // An open data link is what counts as an update in progress.
  return events && events->DataLink().IsOpen();
}

int16_t tTickDutyBinding::CurrentRouteAirport() {
  navigation::tEventGenerator* events = Events();
  // -1 stands for no current airport, so callers must test for it before using the value as an
  // index.
  return events ? events->Finds().CurrentAirport() : -1;
}

double tTickDutyBinding::FinalDistance() {
  navigation::tEventGenerator* events = Events();
  return events ? events->Results().CurrentData().finalDistance : 0.0;
}

void tTickDutyBinding::SelectAirportByDistance(float distance) {
  if (navigation::tEventGenerator* events = Events()) events->Finds().SelectAirportByDistance(distance);
}

int32_t tTickDutyBinding::GetTrailPointCount(int16_t slot, int16_t& count) {
  return userdata::tDataStorageClient().GetTrailPointCount(slot, count);
}

int32_t tTickDutyBinding::GetTrailPoints(int16_t slot, int16_t start, int16_t count,
                                         userdata::tPointList& points) {
  return userdata::tDataStorageClient().GetTrailPoints(slot, start, count, points);
}

void tTickDutyBinding::SteerSimulator(const tGeoPos& position, float course, float speed) {
  positioning::tGpsClient().SteerSimulator(position, 1, course, speed, 0.0f, 0);
}

bool tTickDutyBinding::DemoMode() {
  navigation::tEventGenerator* events = Events();
  return events && events->DemoMode();
}

// The key server calls this through the hook set in BindEventGeneratorDuties. Relaxed order is
// enough because the flag announces no other data that a reader would have to see with it.
void NoteKeyActivity() { gKeyActivity.store(true, std::memory_order_relaxed); }

bool tTickDutyBinding::TakeKeyActivity() {
  // Reading and clearing are one atomic step, so a key pressed at that moment is not lost between
  // a read and a separate write. Several presses since the last call still give a single true.
  return gKeyActivity.exchange(false, std::memory_order_relaxed);
}

bool tTickDutyBinding::CurrentDataSimulated() {
  navigation::tEventGenerator* events = Events();
  return events && events->Results().CurrentData().simulated != 0;
}

void tTickDutyBinding::RaiseAlarmWithText(int32_t kind) { RaiseKindWithText(kind, tString()); }
void tTickDutyBinding::RaiseAlarm(int32_t kind) { RaiseKind(kind); }

void tTickDutyBinding::BuildDemoRoute() {
  if (navigation::tEventGenerator* events = Events()) events->Startup().BuildDemoRoute();
}

void tTickDutyBinding::ShowPage(int16_t second) { ui::framework::tGroupManagerClient().ShowPage(1, second); }

void tTickDutyBinding::SetDemoMapPage(const tMercatorPos& centre) {
  // Without a map page port the demo leaves the page's view as it is.
  if (navigation::tMapPagePort* pages = navigation::LaterPorts().mapPages) {
    pages->SaveMapPageView(0, kDemoPageRangeMetres, centre);
  }
}

// ---- Unit monitor ---------------------------------------------------------------------

navigation::tPowerState tUnitMonitorBinding::ReadPower() {
  navigation::tPowerState power;
  // Before the tests service exists the caller gets a default tPowerState, not a reading.
  if (!gTests.Built()) return power;
  int32_t level = 0;
  bool external = false;
  gTests->GetBatteryLevel(level, external);
  power.batteryLevel = level;
  power.externalPower = external;
  power.batteryLow = gTests->LowBattery();
  power.noBatteries = gTests->NoBatteries();
  power.shutdownRequired = gTests->ShutdownImminent();
  return power;
}

void tUnitMonitorBinding::PublishBatteryLevel(int32_t level) {
  navigation::tEventGenerator* events = Events();
  if (!events) return;
  // The guard lives to the end of the method, so the sensor value is updated under the
  // EventGenerator's lock, the one under which the page keys read their position.
  tMutexGuard guard(events->Lock());
  events->InternalSensors().Source().values.Update(
      navigation::tDataValue(navigation::kBatteryLevelSourceType, 1, static_cast<double>(level)));
}

bool tUnitMonitorBinding::DataSearchReady() {
  navigation::tEventGenerator* events = Events();
  return events && events->Startup().DataSearchReady();
}

void tUnitMonitorBinding::SaveUsage(int32_t secondsCounter) {
  navigation::tEventGenerator* events = Events();
  userdata::tDistanceTotals usage;
  usage.distance = events ? events->Odometer() : 0.0;
  usage.operatingCounter = secondsCounter;
  userdata::SaveOdometer(usage);
}

void tUnitMonitorBinding::CommitAll() {
  userdata::tDataStorageClient().CommitAll();
}

void tUnitMonitorBinding::RaiseAlarm(int32_t kind) { RaiseKind(kind); }
void tUnitMonitorBinding::RaiseAlarmWithText(int32_t kind, const tString& text) {
  RaiseKindWithText(kind, text);
}
void tUnitMonitorBinding::ClearAlarm(int32_t kind) { ClearKind(kind); }

bool tUnitMonitorBinding::StorageLow() {
  uint8_t nearlyFull = 0;
  // The flag is looked at after the query has succeeded; a failed query counts as storage not low.
  return userdata::tDataStorageClient().IsStoreNearlyFull(nearlyFull) == 0 && nearlyFull != 0;
}

void tUnitMonitorBinding::SendShutdown() { ui::framework::tGroupManagerClient().PowerOff(); }

uint32_t tUnitMonitorBinding::NowMs() { return platform::TickCount(); }

// The Idle task sets the flag in kernel context.
bool tUnitMonitorBinding::TakeIdleRan() {
  // Holding the system lock over both the read and the clear keeps the Idle task from setting the
  // flag between them, where the clear would wipe out the new mark.
  tSystemLockGuard system;
  const bool ran = gIdleFlag != 0;
  gIdleFlag = 0;
  return ran;
}

void tUnitMonitorBinding::BroadcastPeriodicUpdate() { Broadcast(kSystemEventPeriodicData); }

// ---- Media watcher ---------------------------------------------------------------------

void tMediaWatcherBinding::RegisterWithStorage(tMailAddress address) {
  storage::tFlashClient flash;
  flash.AddMediaListener(0, address);
  flash.AddMountListener(0, address);
  flash.AddRemovalListener(0, address);
  // The rescan comes last so that the three listeners are already in place for whatever it
  // reports.
  flash.RescanCards();
}

void tMediaWatcherBinding::RefreshScreen() { ui::framework::tGroupManagerClient().Refresh(); }

void tMediaWatcherBinding::RebuildRouteAirports() { RebuildAirports(); }

// A card that is present but not mounted holds no file system the unit reads.
bool tMediaWatcherBinding::ReadDevice(int16_t device, int32_t& kind, bool& present,
                                      bool& formatted) {
  storage::tDeviceInfo info;
  // On failure the three outputs are left untouched, so callers must check the result before
  // reading them.
  if (storage::tFlashClient().GetDeviceInfo(device, info) != 0) return false;
  kind = info.kind;
  present = info.present;
  formatted = info.mounted;
  return true;
}

void tMediaWatcherBinding::RaiseAlarm(int32_t kind) { RaiseKind(kind); }

void tMediaWatcherBinding::OpenFormatPrompt() {
  ui::framework::tGroupManagerClient().OpenWindow(kFormatPrompt);
}

void tMediaWatcherBinding::CloseFormatPrompt() {
  ui::framework::tGroupManagerClient().CloseWindow(kFormatPrompt);
}

void tMediaWatcherBinding::BroadcastEvent(int32_t type) { Broadcast(type); }

// ---- Plot-request tracker ------------------------------------------------------------

void tPlotTrackerBinding::Plot(const navigation::tPlotRequest& request) {
  // The port is fetched for each request, so a change of binding takes effect at once; with no
  // port bound the request is dropped.
  if (navigation::tPlotterPort* plotter = navigation::LaterPorts().plotter) plotter->Plot(request);
}

void tPlotTrackerBinding::Cancel(int16_t number, const tHandle& destinationA) {
  if (navigation::tPlotterPort* plotter = navigation::LaterPorts().plotter) {
    plotter->Cancel(number, destinationA);
  }
}

void tPlotTrackerBinding::LoadMapOptions(int16_t pane, bool& showTrails, bool& onDestinationB) {
  // Both outputs are cleared first, so without a settings port the caller reads trails as off and
  // not values of its own.
  showTrails = false;
  onDestinationB = false;
  if (navigation::tMapSettingsPort* maps = navigation::LaterPorts().mapSettings) {
    maps->LoadMapOptions(pane, showTrails, onDestinationB);
  }
}

void tPlotTrackerBinding::PauseTrailDrawing() {
  if (navigation::tEventGenerator* events = Events()) events->Trails().PauseDrawing();
}

void tPlotTrackerBinding::DrawTrailsOnto(const tSharedObjectRef& view, const tHandle& surface) {
  navigation::tEventGenerator* events = Events();
  if (!events) return;
  const auto* shared = dynamic_cast<const tSharedMapView*>(view.Get());
  if (!shared || !surface) {
    // DrawPendingOnto must run even when there is nothing to draw on: a plain return here would
    // leave the recorder paused after PauseTrailDrawing. The empty view and the idle pen let it
    // finish without touching a surface.
    tSharedMapView none;
    tNoTrailPen pen;
    events->Trails().DrawPendingOnto(none, pen);
    return;
  }
  events->Trails().DrawPendingOnto(*shared, surface);
}

void tPlotTrackerBinding::BroadcastEvent(int32_t type) { Broadcast(type); }

bool tPlotTrackerBinding::ReadNotice(const tMessage& message, int16_t& number, int16_t& pane,
                                     uint8_t& drawn, int16_t& layersDone) {
  // The message may be of any type. One that is not a plot notice gives false and leaves the
  // outputs as they were.
  const auto* notice = dynamic_cast<const map::tPlotNotice*>(&message);
  if (!notice) return false;
  number = notice->requestNumber;
  pane = notice->pane;
  drawn = notice->drawn;
  layersDone = notice->layersDone;
  return true;
}

// ---- Map pane settings ----------------------------------------------------------------

void tMapSettingsLinks::LoadMapOptions(int16_t pane, bool& showTrails, bool& onDestinationB) {
  map::tMapOptions options;
  map::LoadMapOptions(pane, options);
  // The pane's option set is reduced to the two flags that the plot tracker asks for.
  showTrails = options.On(map::kShowTrails);
  onDestinationB = options.On(map::kTrailsOnSecondWork);
}

void tMapSettingsLinks::LoadMapSettings(int16_t pane, navigation::tPaneChartSettings& out) {
  map::tMapSettings settings;
  map::LoadMapSettings(pane, settings);
  out.chartChoice = settings.chartChoice;
  out.chartName = settings.chartName;
  out.guidanceAirport = settings.guidanceAirport;
}

void tMapSettingsLinks::SaveMapSettings(int16_t pane, const navigation::tPaneChartSettings& in) {
  map::tMapSettings settings;
  // The navigation side knows three fields of the pane's record. The full record is loaded first
  // because saving a fresh one would reset all the others to their defaults.
  map::LoadMapSettings(pane, settings);
  settings.chartChoice = in.chartChoice;
  settings.chartName = in.chartName;
  settings.guidanceAirport = in.guidanceAirport;
  map::SaveMapSettings(pane, settings);
}

// ---- Update screen --------------------------------------------------------------------

void tUpdateScreen::SetColour(int16_t slot, int16_t value) {
  // While there is no canvas, because none was created or its surface could not be made, this and
  // the other drawing calls do nothing.
  if (tCanvas* canvas = startup_.UpdateCanvas()) canvas->SetColorValue(slot, value);
}

void tUpdateScreen::SetFont(int16_t font) {
  if (tCanvas* canvas = startup_.UpdateCanvas()) canvas->SelectFont(font);
}

void tUpdateScreen::Rectangle(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t style) {
  if (tCanvas* canvas = startup_.UpdateCanvas()) canvas->DrawRect(x0, y0, x1, y1, style);
}

void tUpdateScreen::Text(int16_t x, int16_t y, const char* text) {
  if (tCanvas* canvas = startup_.UpdateCanvas()) canvas->DrawText(x, y, tString::FromText(text), 0, 0);
}

void ShowUpdatePage() { ui::framework::tGroupManagerClient().ShowPage(kUpdatePageGroup, 0); }

// ---- Binding ---------------------------------------------------------------------------

void BindEventGeneratorDuties(tEventGeneratorDuties* duties) {
  // Keys pressed before this start (an earlier run in the same process) are
  // no activity of this one.
  gKeyActivity.store(false);
  // Null duties remove the hook, after which key presses no longer set the flag.
  ui::framework::SetKeyActivityHook(duties ? &NoteKeyActivity : nullptr);
  // The set of later ports is copied, one entry changed and the set bound again, so ports bound
  // elsewhere stay in force. This happens even if the EventGenerator is not built.
  navigation::tLaterPorts later = navigation::LaterPorts();
  later.mapSettings = duties ? &duties->mapSettings : nullptr;
  navigation::BindLaterPorts(later);
  navigation::tEventGenerator* events = Events();
  if (!events) return;
  // The EventGenerator receives addresses of members inside duties, not copies. The object must
  // therefore outlive the binding: call this function with null before destroying it.
  events->SetStartupPorts(duties ? &duties->startup : nullptr);
  events->SetTickDutyPorts(duties ? &duties->tickDuty : nullptr);
  events->SetUnitMonitorPorts(duties ? &duties->monitor : nullptr);
  events->SetMediaWatcherPorts(duties ? &duties->media : nullptr);
  events->SetPlotTrackerPorts(duties ? &duties->plots : nullptr);
}

}  // namespace app
