#include "app/static_setup.h"

#include <new>

#include "app/compositor_binding.h"
#include "app/layout_store_binding.h"
#include "app/map_database_binding.h"
#include "app/map_page_binding.h"
#include "app/menu_services_binding.h"
#include "app/map_page_request_binding.h"
#include "app/navigation_binding.h"
#include "app/page_factory.h"
#include "app/page_keys_binding.h"
#include "app/screen_opener_binding.h"
#include "app/startup_binding.h"
#include "app/task_table.h"
#include "app/test_switches.h"
#include "app/tide_binding.h"
#include "charts/glue/chart_glue.h"
#include "charts/glue/chart_port_queries.h"
#include "charts/glue/chart_workspace.h"
#include "graphics/graphics_service.h"
#include "host/model_table.h"
#include "host/screen_image.h"
#include "host/serial_ports.h"
#include "host/serial_trace_sink.h"
#include "host/unit_files.h"
#include "host/unit_link.h"
#include "kernel/alarms.h"
#include "kernel/audio.h"
#include "kernel/audio_settings.h"
#include "kernel/audio_sound_port.h"
#include "kernel/audio_task.h"
#include "kernel/component_registry.h"
#include "kernel/debug_trace.h"
#include "kernel/idle.h"
#include "kernel/mailbox.h"
#include "kernel/settings_store.h"
#include "kernel/static_object.h"
#include "kernel/system_events.h"
#include "kernel/task.h"
#include "kernel/tests_service.h"
#include "kernel/tick.h"
#include "kernel/time_settings.h"
#include "map/database_drawing.h"
#include "map/database_service.h"
#include "map/map_database.h"
#include "map/map_features.h"
#include "map/plotter.h"
#include "map/plotter_ports.h"
#include "map/station_symbols.h"
#include "navigation/e6b.h"
#include "navigation/data_link_host.h"
#include "navigation/event_generator.h"
#include "navigation/event_generator_client.h"
#include "navigation/event_ports.h"
#include "navigation/later_ports.h"
#include "navigation/navigation_service.h"
#include "navigation/navigation_service_link.h"
#include "navigation/sun_moon_service.h"
#include "platform/clock.h"
#include "platform/thread.h"
#include "positioning/gps_service.h"
#include "positioning/grids.h"
#include "positioning/serial_server.h"
#include "search/airspace_alerts.h"
#include "search/category_item_hooks.h"
#include "search/data_search_port.h"
#include "ui/pages/page_search_port.h"
#include "search/data_search_task.h"
#include "search/search_cancel.h"
#include "ui/controls/coordinate_field.h"
#include "storage/flash_manager.h"
#include "tides/chart/port_queries.h"
#include "ui/controls/entry_charsets.h"
#include "ui/framework/group_manager.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/key_server.h"
#include "ui/framework/menu_items.h"
#include "ui/framework/menu_services.h"
#include "ui/framework/menu_server.h"
#include "ui/framework/mode_server.h"
#include "ui/framework/page_keys.h"
#include "ui/framework/page_manager.h"
#include "ui/framework/pages_dialog.h"
#include "ui/framework/window_calculation.h"
#include "ui/pages/data_field_catalogue.h"
#include "ui/pages/item_screen_opener.h"
#include "ui/screens/tools/station_screens.h"
#include "userdata/data_storage_task.h"
#include "userdata/transfer_image.h"
#include "userdata/settings_groups.h"
#include "userdata/transfer_link.h"

namespace app {

namespace {

// The window framework reads and writes the layouts through the store's client.
tStaticObject<tStoreLayouts> gStoreLayouts;

// The menu's routines reach the later subsystems through this.
tStaticObject<tMenuServicesBinding> gMenuServicesBinding;

// The debug trace goes out on serial port 1.
tStaticObject<tSerialTraceSink> gTraceSink;

// The Alarms and Tests services sound through the Audio service.
tStaticObject<tAudioSoundPort> gAudioSoundPort;

// The services below the event generator reach it through these.
tStaticObject<navigation::tEventGeneratorPorts> gEventGeneratorPorts;

// The navigation state reaches the Navigation service through its client.
tStaticObject<navigation::tNavigationServiceLink> gNavigationServiceLink;

// Where a saved sound settings record goes besides the store and the audio
// output.
class tSoundSettingsCopies : public tSoundSettingsListeners {
 public:
  void PostToWindowManager(const tSoundSettings& s) override {
    const int32_t words[3] = {(s.keyPressSounds ? 1 : 0) | (s.alarmSounds ? 0x100 : 0),
                              s.alarmStyle, s.volume};
    ui::framework::tGroupManagerClient().SetSoundSettings(words);
  }
  void SetEventGeneratorCopy(const tSoundSettings& s) override {
    navigation::tEventGeneratorClient().SetSoundSettings(s);
  }
};
tStaticObject<tSoundSettingsCopies> gSoundSettingsCopies;

// The pages' key actions and what they reach of later subsystems.
tStaticObject<tPageKeysBinding> gPageKeysBinding;
tStaticObject<ui::framework::tPageKeys> gPageKeys;

// The compositor's seams to later subsystems and the host's way to the unit.
tStaticObject<tCompositorBinding> gCompositorBinding;

// The map database's view of the window system, the pages and the events.
tStaticObject<tMapDatabaseLinks> gMapDatabaseLinks;
// The map features every draw job and item drawing goes through, and the
// search service's category items, addresses and airport details they and
// every query and search renderer ask for.
tStaticObject<search::tCategoryItemHooks> gCategoryItemHooks;
tStaticObject<map::tMapFeatures> gMapFeatures;

// The EventGenerator's start-up, tick, monitor, media and plot duties.
tStaticObject<tEventGeneratorDuties> gEventGeneratorDuties;

// The navigation side and the map side, each through the other's ports.
tStaticObject<tMapDatabaseItems> gMapDatabaseItems;
tStaticObject<tPlotterLinks> gPlotterLinks;
tStaticObject<tNavigationTargets> gNavigationTargets;
// The windows' go-tos, to the navigation state.
tStaticObject<tWindowGoTos> gWindowGoTos;
// The map pages' settings records, for the navigation side and the Plotter.
tStaticObject<tMapPageSettingsLinks> gMapPageSettingsLinks;

// What the EventGenerator keeps of the settings groups it owns.
class tEventGeneratorSettings : public userdata::tEventGeneratorSettingsOwner {
 public:
  // A saved odometer asks nothing of the EventGenerator.
  void OnOdometerSaved(const userdata::tDistanceTotals&) override {}
  void SetWaypointSymbol(int32_t symbol) override {
    if (navigation::gEventGenerator.Built()) navigation::gEventGenerator->SetWaypointSymbol(symbol);
  }
  // Message 48 to the EventGenerator task, which switches demo mode.
  void OnDemoModeSaved(bool on) override {
    if (!navigation::gEventGenerator.Built()) return;
    tMessageRef message(new (std::nothrow)
                            tEventMessage(navigation::kSetDemoModeCode, on ? 1 : 0));
    if (message) {
      PostMail(navigation::gEventGenerator->OwnAddress(), message, navigation::kEventPostTimeoutMs);
    }
  }
};
tStaticObject<tEventGeneratorSettings> gEventGeneratorSettings;

// The navigation results take the navigation groups once the EventGenerator
// is built (the store is bound before it).
class tNavigationSettings : public userdata::tNavigationSettingsOwner {
 public:
  void SetAlarmSettings(const userdata::tNavAlarmSettings& b) override { Tell([&](auto& r) { r.SetAlarmSettings(b); }); }
  void SetUpTimer(const userdata::tTimerSettings& b) override { Tell([&](auto& r) { r.SetUpTimer(b); }); }
  void SetDownTimer(const userdata::tTimerSettings& b) override { Tell([&](auto& r) { r.SetDownTimer(b); }); }
  void SetAlarmClock(const userdata::tAlarmClockSettings& b) override { Tell([&](auto& r) { r.SetAlarmClock(b); }); }
  void SetTripCalculator(const userdata::tTripCalculatorSettings& b) override {
    Tell([&](auto& r) { r.SetTripCalculator(b); });
  }
  void SetTripData(const userdata::tTripData& b) override { Tell([&](auto& r) { r.SetTripData(b); }); }
  void SetRequireDgps(bool on) override { Tell([&](auto& r) { r.SetRequireDgps(on); }); }
  void SetAlarmStates(const userdata::tNavigationAlarmStates& b) override { Tell([&](auto& r) { r.SetAlarmStates(b); }); }
  void SetShowWaasAlarm(bool on) override { Tell([&](auto& r) { r.SetShowWaasAlarm(on); }); }
  void SetAviationAlarms(const userdata::tAviationAlarmSettings& b) override {
    Tell([&](auto& r) { r.SetAviationAlarms(b); });
  }

 private:
  template <class F>
  static void Tell(F f) {
    if (navigation::gEventGenerator.Built()) f(navigation::gEventGenerator->Results());
  }
};
tStaticObject<tNavigationSettings> gNavigationSettings;

void ForwardGpsPower(const positioning::tGpsPowerSettings& settings) {
  navigation::tEventGeneratorClient().SetGpsPowerSettings(settings);
}

// The model table's lock is a host lock: a task must not be parked holding it.
int32_t ModelFamily() {
  platform::NoParkRegion region;
  return SelectModel();
}

// The SerialServer's one-second timer runs on the EventGenerator, through a
// client made for each call as every caller of a service does.
class tSerialTimerLink : public positioning::tPeriodicTimerPort {
 public:
  void StartPeriodicTimer(int32_t periodMs, tMailAddress owner) override {
    navigation::tEventGeneratorClient().StartPeriodicTimer(periodMs, owner);
  }
  void StopPeriodicTimer(int32_t periodMs, tMailAddress owner) override {
    navigation::tEventGeneratorClient().StopPeriodicTimer(periodMs, owner);
  }
};
tStaticObject<tSerialTimerLink> gSerialTimerLink;

// The window compositor's test mode is the command line's until the
// compositor keeps it.
int32_t CommandLineTestMode() {
  return gTestSwitches.TestMode();
}

// The serial data link's side on the real ports.
tStaticObject<navigation::tSerialLinkHost> gDataLinkHost;

// The GPS service's news of received waypoints goes to the EventGenerator's
// task as a posted event: the service never waits on the EventGenerator's
// lock, which window tasks hold while they call the service.
class tGpsNeighbourLinks : public positioning::tGpsNeighbours {
 public:
  void PostSystemEvent(int32_t type) override {
    navigation::tEventGeneratorClient().PostSystemEvent(type);
  }
  void RefreshScreen() override { ui::framework::tGroupManagerClient().Refresh(); }
  int32_t WindowTestMode() override { return CommandLineTestMode(); }
};
tStaticObject<tGpsNeighbourLinks> gGpsNeighbourLinks;

// Services below the registry in the build register through this.
void RegisterWithRegistry(int16_t component, uint8_t order, tMailAddress address, tStream& info) {
  tComponentInfo values;
  info.SetReadPosition(0);
  for (int16_t& v : values.value) info.ReadShort(v);
  gComponentRegistry.Get()->Register(component, order, address, values);
}

// The search service: the find runner's port to it, and what its transfer
// commands work on (the store's kinds, serial port 1 for a sent image).
tStaticObject<search::tDataSearchPortBinding> gDataSearchPort;
tStaticObject<search::tPageSearchPortBinding> gPageSearchPort;
// The map pages' searches and picture views.
tStaticObject<tMapPageRequests> gMapPageRequests;
// The map's live tide and current symbols ask the tide service's predictors.
tStaticObject<tStationPredictors> gStationPredictors;
// The search service's tide and current station commands; chart ports go to
// the chart glue's station replies.
tStaticObject<tChartStationReplyBinding> gChartStationReplies;
tStaticObject<tides::tStationCommands> gStationCommands;
tStaticObject<userdata::tPointDataKeepers> gTransferKeepers;
tStaticObject<userdata::tSerialBlockSender> gTransferSender;

// The coordinate field's grid digits are limited to each grid's valid area.
class tGridTableLimits : public tCoordinateGridPort {
 public:
  tCoordinateGridLimits GridLimits(int32_t row) const override {
    const positioning::tGridDefinition& g = positioning::GridAt(row);
    return tCoordinateGridLimits{g.minimumEasting, g.maximumEasting, g.minimumNorthing,
                                 g.maximumNorthing};
  }
};

}  // namespace

void StaticSetUp() {
  // Component registry: empty lists, a free mutex, no watchers.
  gComponentRegistry.Build();
  SetComponentRegistration(&RegisterWithRegistry);

  // Entry character sets of every language (strings from the heap).
  gEntryCharSets.Build();
  // Grid coordinate limits, before any screen builds a coordinate field.
  LoadCoordinateGridLimits(tGridTableLimits());

  // Audio: the player (its output event belongs to the output the host
  // binds; its thread starts with the Audio task), and the sound seam of
  // the services that play through it.
  TheAudio();
  SetSoundPort(&gAudioSoundPort.Build());

  // The user data store: the record store over the unit's ".dat" file (named
  // once the host has derived it), the compaction event, the store with every
  // kind's keeper; the settings seam of the services below it; whom a saved
  // settings group tells, of the owners built so far. Nobody reads the store
  // before the DataStorage task has started it.
  userdata::gUserData.Build();
  userdata::SetUserDataFileQuery(&UnitMemoryFileName);
  userdata::SetModelFamilyQuery(&ModelFamily);
  SetSettingsStore(&userdata::gUserData->settingsSeam);
  userdata::tSettingsGroupOwners owners;
  owners.events = &gEventGeneratorSettings.Build();
  owners.navigation = &gNavigationSettings.Build();
  userdata::SetSettingsGroupOwners(owners);

  // Storage: the manager with its device table; its block cache gives
  // memory back when an allocation fails.
  storage::gFlash.Build();
  SetFreeSomeMemoryHook(&storage::FlashCacheFreeSomeMemory);

  // Window framework: the KeyServer, which the window's keys reach, the
  // MenuServer's empty stack, the ModeServer's empty list and the page
  // manager (no canvas yet, settings zeroed, serial 0) with the factory of
  // the pages built so far and its own windows.
  ui::framework::gKeyServer.Build();
  ui::framework::gMenuServer.Build();
  ui::framework::gModeServer.Build();
  ui::framework::gPageManager.Build(UnitWindowFactory());
  ui::framework::SetLayoutStore(&gStoreLayouts.Build());
  // The menu item records' routines, the first table then the second.
  ui::framework::BindFirstMenuItems();
  ui::framework::BindSecondMenuItems();
  ui::framework::SetMenuServices(&gMenuServicesBinding.Build());
  // The compositor: empty window sets, no screen until it starts.
  ui::framework::gGroupManager.Build(*ui::framework::gPageManager);
  ui::framework::SetCompositorPort(&gCompositorBinding.Build());
  SetWindowManagerPort(gCompositorBinding.Get());
  ui::framework::SetPagesWindowPort(gCompositorBinding.Get());
  userdata::SetTransferModePort(gCompositorBinding.Get());
  storage::gFlash->SetCardIconDrawer(&tCompositorBinding::DrawCardIcon);
  // The pages' ENT, zoom chord and resize actions bind themselves.
  gPageKeys.Build(gPageKeysBinding.Build(), *ui::framework::gPageManager);
  // The WindowCalculation task's board: no job, empty slots, no signal.
  ui::framework::gCalculationBoard.Build();

  // Kernel and host. (The system lock's section, the context-switch events and
  // the task lists are constant-initialised; the heap reserves its region on
  // first use.)
  gSerialPorts.Build();
  gMailboxRegistry.Clear();
  ClearServiceHandlers();

  // The SerialServer over the ports; its timer and the test mode come from
  // later subsystems.
  positioning::gSerialServer.Build(*gSerialPorts.Get());
  positioning::gSerialServer->SetPeriodicTimerPort(&gSerialTimerLink.Build());
  positioning::gSerialServer->SetTestModeSource(&CommandLineTestMode);

  // The GPS service: its clock from the host's time, advanced by the tick;
  // record 88's changes reach it.
  positioning::gGps.Build();
  positioning::gGps->SetNeighbours(&gGpsNeighbourLinks.Build());
  SetTimeZoneReload(&positioning::ReloadGpsTimeZone);

  // The Navigation service: the active leg, the simulator's steering, VNAV.
  navigation::gNavigation.Build();

  // The event generator: timers, system events and the 100 ms tick (whose
  // duty also flushes the debug trace), and the seams below it that lead to it.
  navigation::gEventGenerator.Build();
  SetEventGeneratorPort(&gEventGeneratorPorts.Build());
  SetSystemEventsPort(gEventGeneratorPorts.Get());
  SetSoundSettingsListeners(&gSoundSettingsCopies.Build());
  navigation::gEventGenerator->SetWindowUpdatePort(gCompositorBinding.Get());
  // Saved trail options (record 43) and active trail (33) reach the recorder.
  owners.trails = &navigation::gEventGenerator->Trails();
  userdata::SetSettingsGroupOwners(owners);
  navigation::gEventGenerator->Navigation().SetServicePort(&gNavigationServiceLink.Build());
  navigation::gEventGenerator->SetDataLinkHost(
      &gDataLinkHost.Build(*gSerialPorts.Get(), positioning::gSerialServer.Get(),
                           &navigation::gEventGenerator->Finds(), &platform::TickCount, &CommandLineTestMode));
  positioning::SetGpsPowerListener(&ForwardGpsPower);

  // The map database, before its Database and DatabaseDrawing tasks start.
  map::gMapDatabase.Build();
  // The chart engine's globals: its chart file table, stream slots and lock.
  charts::glue::gChartGlue.Build();
  // The glue reaches the chart port and tide queries above it through its port.
  charts::glue::BindChartPortQueries(tides::chart::ChartPortQueryTable());
  map::gMapDatabase->SetPorts(&gMapDatabaseLinks.Build());
  search::tCategoryItemHooks& categoryItems = gCategoryItemHooks.Build();
  map::SetRendererSearchHooks(&categoryItems);
  map::SetMapFeatureDrawing(&gMapFeatures.Build(&categoryItems));
  map::BindStationServices(&gStationPredictors.Build());

  // The Plotter: its object stands before its two tasks start.
  map::gPlotter.Build();

  // Navigation and the map reach each other through their ports.
  map::gMapDatabase->SetPlotterPort(&gPlotterLinks.Build());
  ui::framework::SetNavigationTargetPort(&gWindowGoTos.Build());
  navigation::tLaterPorts laterPorts = navigation::LaterPorts();
  laterPorts.mapPages = &gMapPageSettingsLinks.Build();
  laterPorts.database = &gMapDatabaseItems.Build();
  laterPorts.plotter = gPlotterLinks.Get();
  laterPorts.dataSearch = &gDataSearchPort.Build();
  ui::pages::SetMapPageRequestPort(&gMapPageRequests.Build());
  navigation::BindLaterPorts(laterPorts);
  ui::pages::BindPageSearchPort(&gPageSearchPort.Build());
  ui::screens::common::BindScreenOpener(UnitScreenOpener());
  ui::pages::BindPointInfoOpeners(UnitPointInfoOpeners());
  ui::pages::SetRouteRenumberingPort(&UnitRouteRenumbering());
  ui::pages::BindItemScreenOpener(&ui::screens::tools::OpenStationOrChartScreen);
  // The debug data fields follow the kernel's per-task statistics switch,
  // which the Internal System Info. screen sets.
  ui::pages::SetInternalSensorsQuery(&TaskStatisticsEnabled);

  // The search service: no cancel raised, its task's transfer commands over
  // the store and serial port 1.
  search::SearchCancel().Clear();
  search::gAirspaceSearch.Build();
  userdata::tUserData& data = *userdata::gUserData;
  search::tDataSearchLinks searchLinks;
  searchLinks.keepers =
      &gTransferKeepers.Build(data.store, data.waypoints, data.icons, data.routes, data.trails);
  searchLinks.sender = &gTransferSender.Build(*gSerialPorts.Get());
  // A user data image received in transfer mode ends that mode.
  searchLinks.transferMode = userdata::TransferModePort();
  searchLinks.tides = &gStationCommands.Build(&gChartStationReplies.Build());
  search::BindDataSearchLinks(searchLinks);
  navigation::gEventGenerator->Finds().SetTargetSource(&gNavigationTargets.Build());
  BindEventGeneratorDuties(&gEventGeneratorDuties.Build());
  // The software update page draws the update screen: the link gets no
  // canvas of its own to draw over it.
  gDataLinkHost->BindUpdatePage(&ShowUpdatePage, nullptr);

  // The tick thread's duties that exist so far.
  gTickHooks.mailTimeoutScan = &ScanMailTimeouts;
  gTickHooks.pollSerialPorts = &PollSerialPorts;
  gTickHooks.serialPollWanted = &SerialPollWanted;
  gTickHooks.advanceGpsClock = &positioning::AdvanceGpsClock;
  gTickHooks.gpsMsToSecond = &positioning::GpsClockMsToSecond;
  gTickHooks.eventGeneratorTick = &navigation::EventGeneratorTick;
  gTickHooks.flashSecondTick = &storage::FlashSecondTick;

  SetDebugTraceSink(&gTraceSink.Build(*gSerialPorts.Get(), 1));
  // Date and units defaults depend on whether the model is an aviation unit.
  SetAviationFlagQuery(&GetAviationFlag);

  // Alarms and Tests services; the Tests service samples the power on every
  // tick and hears from the Idle task while it waits for an idle processor.
  gAlarms.Build();
  gTests.Build();
  gTestsHostHooks.programFileName = &GetProgramFileName;
  gTestsHostHooks.setLcdBacklight = &SetLcdBacklight;
  gTestsHostHooks.requestHostExit = &RequestHostExit;
  gTestsHostHooks.hostTickMs = &platform::TickCount;
  gTickHooks.powerSample = &TestsPowerSample;
  gIdlePassHook = &SignalIdle;
}

void StaticTearDown() {
  gTickHooks = tTickHooks();
  SetComponentRegistration(nullptr);
  SetDebugTraceSink(nullptr);
  gTraceSink.Destroy();
  SetAviationFlagQuery(nullptr);
  gIdlePassHook = nullptr;
  gTestsHostHooks = tTestsHostHooks();
  gTests.Destroy();
  gAlarms.Destroy();
  SetSoundPort(nullptr);
  gAudioSoundPort.Destroy();
  gTestsMailbox.Reset();
  gAlarmsMailbox.Reset();
  BindEventGeneratorDuties(nullptr);
  if (gDataLinkHost.Built()) gDataLinkHost->BindUpdatePage(nullptr, nullptr);
  gEventGeneratorDuties.Destroy();
  navigation::BindLaterPorts({});
  charts::glue::BindChartPortQueries({});
  ui::pages::BindPageSearchPort(nullptr);
  ui::screens::common::BindScreenOpener({});
  ui::pages::BindPointInfoOpeners({});
  ui::pages::SetRouteRenumberingPort(nullptr);
  ui::pages::SetInternalSensorsQuery(nullptr);
  ui::pages::BindItemScreenOpener(nullptr);
  gPageSearchPort.Destroy();
  ui::pages::SetMapPageRequestPort(nullptr);
  gMapPageRequests.Destroy();
  gDataSearchPort.Destroy();
  search::BindDataSearchLinks({});
  gStationCommands.Destroy();
  gChartStationReplies.Destroy();
  gTransferSender.Destroy();
  gTransferKeepers.Destroy();
  search::ReleaseDataSearchMailbox();
  search::gAirspaceSearch.Destroy();
  // A task stopped inside an EventGenerator duty holds its lock for good; the
  // find runner goes with the EventGenerator below anyway.
  if (navigation::gEventGenerator.Built() && !navigation::gEventGenerator->Lock().Owner()) {
    navigation::gEventGenerator->Finds().SetTargetSource(nullptr);
  }
  map::gDatabaseMailbox.Reset();
  // The chart slots and the workspace go before the glue that holds them.
  if (charts::glue::gChartGlue.Built()) charts::glue::ChartStreamResetAll();
  charts::glue::ReleaseChartMemory();
  charts::glue::gChartGlue.Destroy();
  map::gMapDatabase.Destroy();
  gMapDatabaseLinks.Destroy();
  map::SetMapFeatureDrawing(nullptr);
  gMapFeatures.Destroy();
  map::SetRendererSearchHooks(nullptr);
  gCategoryItemHooks.Destroy();
  map::BindStationServices(nullptr);
  gStationPredictors.Destroy();
  SetWindowManagerPort(nullptr);
  ui::framework::SetPagesWindowPort(nullptr);
  userdata::SetTransferModePort(nullptr);
  ui::framework::SetCompositorPort(nullptr);
  // A compositor stopped inside a window's event holds the page manager's
  // locks for good, and a task stopped inside an EventGenerator duty holds
  // its lock, which hiding a page takes (the map page reads the stored
  // cursor): either way the windows are left as they stand.
  const bool eventGeneratorHeld =
      navigation::gEventGenerator.Built() && navigation::gEventGenerator->Lock().Owner();
  if (ui::framework::gGroupManager.Built() && ui::framework::gPageManager.Built() &&
      (ui::framework::gPageManager->UiLock().Owner() ||
       ui::framework::gPageManager->DrawingLock().Owner() || eventGeneratorHeld)) {
    ui::framework::gGroupManager->AbandonWindows();
  }
  // The windows going below would leave the EventGenerator's event registry
  // unannounced (it goes further down anyway).
  if (eventGeneratorHeld) SetSystemEventsPort(nullptr);
  ui::framework::gGroupManager.Destroy();
  ui::framework::gCalculationBoard.Destroy();
  ui::framework::gGroupManagerMailbox.Reset();
  ui::framework::SetLayoutStore(nullptr);
  gStoreLayouts.Destroy();
  ui::framework::SetMenuServices(nullptr);
  gMenuServicesBinding.Destroy();
  gPageKeys.Destroy();
  gPageKeysBinding.Destroy();
  ui::framework::gPageManager.Destroy();
  ui::framework::gModeServer.Destroy();
  ui::framework::gModeServerMailbox.Reset();
  ui::framework::gMenuServer.Destroy();
  ui::framework::gMenuServerMailbox.Reset();
  ui::framework::gKeyServer.Destroy();
  ui::framework::gKeyServerMailbox.Reset();
  SetSoundSettingsListeners(nullptr);
  gSoundSettingsCopies.Destroy();
  SetSystemEventsPort(nullptr);
  SetEventGeneratorPort(nullptr);
  gEventGeneratorPorts.Destroy();
  gCompositorBinding.Destroy();
  // The E6B and SunMoon services keep nothing but their mailboxes.
  navigation::ReleaseSunMoonMailbox();
  navigation::ReleaseE6BMailbox();
  map::SetPlotterPorts({});
  map::gPlotterMailbox.Reset();
  map::gPlotter.Destroy();
  gMapDatabaseItems.Destroy();
  gPlotterLinks.Destroy();
  ui::framework::SetNavigationTargetPort(nullptr);
  gWindowGoTos.Destroy();
  gNavigationTargets.Destroy();
  gMapPageSettingsLinks.Destroy();
  navigation::ReleaseEventGeneratorMailbox();
  userdata::tSettingsGroupOwners withoutTrails;
  withoutTrails.events = gEventGeneratorSettings.Get();
  userdata::SetSettingsGroupOwners(withoutTrails);
  // Before the GPS service: the Navigation service holds a client of it.
  navigation::ReleaseNavigationMailbox();
  navigation::gNavigation.Destroy();
  navigation::gEventGenerator.Destroy();
  gDataLinkHost.Destroy();
  gNavigationServiceLink.Destroy();
  SetTimeZoneReload(nullptr);
  positioning::SetGpsPowerListener(nullptr);
  positioning::gGpsMailbox.Reset();
  positioning::gGps.Destroy();
  gGpsNeighbourLinks.Destroy();
  // The ports' callbacks point at the SerialServer: the ports close first.
  gSerialPorts.Destroy();
  positioning::gSerialServerMailbox.Reset();
  positioning::gSerialServer.Destroy();
  gSerialTimerLink.Destroy();
  gEntryCharSets.Destroy();
  ReleaseAudioMailbox();
  SetFreeSomeMemoryHook(nullptr);
  storage::gFlash.Destroy();
  userdata::SetSettingsGroupOwners(userdata::tSettingsGroupOwners());
  gEventGeneratorSettings.Destroy();
  gNavigationSettings.Destroy();
  SetSettingsStore(nullptr);
  userdata::SetModelFamilyQuery(nullptr);
  userdata::SetUserDataFileQuery(nullptr);
  userdata::ReleaseDataStorageMailbox();
  userdata::gUserData.Destroy();
  gComponentRegistry.Destroy();
}

host::tUnitControl* UnitControl() {
  return gCompositorBinding.Get();
}

void ApplyTestSwitchState(const tTestSwitchState& state) {
  if (ui::framework::gGroupManager.Built()) ui::framework::gGroupManager->SetTestMode(state.TestMode());
  if (state.AlarmsOff() && gAlarms.Built()) gAlarms->SetEnabled(false);
}

}  // namespace app
