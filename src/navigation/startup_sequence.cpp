/*
 * Brings the unit up as its components report ready, whatever order the notices come in.
 * OnComponentReady records each notice and does what can be done at once; steps that need stored
 * settings wait in RunDeferredStepsLocked, which is tried again after each watched notice and does
 * nothing until data storage is ready. Once GPS, navigation and data search are ready too,
 * navigation starts, and a stored demo flag replaces the user's data with a simulated route. The
 * flags are shared under one lock, which is dropped around the longer port calls, so a flag must
 * be updated before the lock is let go.
 */
#include "navigation/startup_sequence.h"

#include <string>

#include "kernel/component_ids.h"
#include "kernel/date_time.h"

namespace navigation {

namespace {

// A winding route across farmland in the central plains, about 5,100 units
// east to west and 2,400 south to north.
constexpr int32_t kDemoNorth = 4695000;
// Positions are written northing first, then easting, each as an offset from this corner.
constexpr int32_t kDemoEast = -10552000;

// clang-format off
constexpr const char* kDisclaimerTexts[kLanguageCount] = {
    "Do not rely on this product as your primary source of navigation. The operator is responsible for using official government charts and prudent methods for safe navigation.",
    "Ne vous fiez pas \xE0 ce produit comme source principale de navigation. L'utilisateur est responsable de l'emploi des cartes officielles et de m\xE9thodes prudentes pour une navigation s\xFBre.",
    "Verlassen Sie sich nicht auf dieses Ger\xE4t als Ihre prim\xE4re Navigationsquelle. Der Benutzer ist f\xFCr die Verwendung amtlicher Seekarten und umsichtiger Methoden zur sicheren Navigation verantwortlich.",
    "No conf\xED" "e en este producto como fuente principal de navegaci\xF3n. El usuario es responsable de utilizar cartas oficiales y m\xE9todos prudentes para una navegaci\xF3n segura.",
    "Non affidatevi a questo prodotto come fonte primaria di navigazione. L'utente \xE8 responsabile dell'uso di carte ufficiali e di metodi prudenti per una navigazione sicura.",
    "Brug ikke dette produkt som din prim\xE6re navigationskilde. Brugeren er ansvarlig for at bruge officielle s\xF8kort og forsvarlige metoder til sikker navigation.",
    "Lita inte p\xE5 denna produkt som din prim\xE4ra navigationsk\xE4lla. Anv\xE4ndaren ansvarar f\xF6r att anv\xE4nda officiella sj\xF6kort och f\xF6rnuftiga metoder f\xF6r s\xE4ker navigering.",
    "|1|\xCD\xE5 \xEF\xEE\xEB\xE0\xE3\xE0\xE9\xF2\xE5\xF1\xFC \xED\xE0 \xFD\xF2\xEE\xF2 \xEF\xF0\xE8\xE1\xEE\xF0 \xEA\xE0\xEA \xED\xE0 \xEE\xF1\xED\xEE\xE2\xED\xEE\xE5 \xF1\xF0\xE5\xE4\xF1\xF2\xE2\xEE \xED\xE0\xE2\xE8\xE3\xE0\xF6\xE8\xE8|0|. |1|\xCF\xEE\xEB\xFC\xE7\xEE\xE2\xE0\xF2\xE5\xEB\xFC \xEE\xF2\xE2\xE5\xF7\xE0\xE5\xF2 \xE7\xE0 \xEF\xF0\xE8\xEC\xE5\xED\xE5\xED\xE8\xE5 \xEE\xF4\xE8\xF6\xE8\xE0\xEB\xFC\xED\xFB\xF5 \xEA\xE0\xF0\xF2 \xE8 \xF0\xE0\xE7\xF3\xEC\xED\xFB\xF5 \xEC\xE5\xF2\xEE\xE4\xEE\xE2 \xE1\xE5\xE7\xEE\xEF\xE0\xF1\xED\xEE\xE9 \xED\xE0\xE2\xE8\xE3\xE0\xF6\xE8\xE8|0|.",
    "Nespol\xE9hejte na tento v\xFDrobek jako na hlavn\xED zdroj navigace. Uzivatel odpov\xED" "d\xE1 za pouzit\xED ofici\xE1ln\xED" "ch map a rozv\xE1zn\xFD" "ch metod bezpecn\xE9 navigace.",
    "Vertrouw niet op dit product als uw primaire navigatiebron. De gebruiker is verantwoordelijk voor het gebruik van offici\xEBle kaarten en verstandige methoden voor veilige navigatie.",
    "\xC4l\xE4 k\xE4yt\xE4 t\xE4t\xE4 tuotetta ensisijaisena navigointiapuna. K\xE4ytt\xE4j\xE4 vastaa virallisten karttojen ja huolellisten menetelmien k\xE4yt\xF6st\xE4 turvallisessa navigoinnissa.",
};
// Indexed by language in the same order as the table above, so a new language needs an entry at
// the same place in both; a missing one would be a null pointer. Some literals are split in two
// because a hex escape takes in every hex digit that follows it: \xED followed directly by the
// letter e would be read as one longer number.
constexpr const char* kAviationDisclaimerTexts[kLanguageCount] = {
    "Do not rely on this product as your primary source of navigation. The operator is responsible for using official government charts and prudent methods for safe navigation. Airport and runway guidance data is for reference purpose only. User assumes all liability for operation and associated risks.",
    "Ne vous fiez pas \xE0 ce produit comme source principale de navigation. L'utilisateur est responsable de l'emploi des cartes officielles et de m\xE9thodes prudentes pour une navigation s\xFBre. Les donn\xE9" "es d'a\xE9roport et de guidage de piste sont donn\xE9" "es \xE0 titre indicatif. L'utilisateur assume toute responsabilit\xE9 de l'utilisation et des risques associ\xE9s.",
    "Verlassen Sie sich nicht auf dieses Ger\xE4t als Ihre prim\xE4re Navigationsquelle. Der Benutzer ist f\xFCr die Verwendung amtlicher Seekarten und umsichtiger Methoden zur sicheren Navigation verantwortlich. Flughafen- und Landebahndaten dienen nur zur Orientierung. Der Benutzer tr\xE4gt die volle Haftung f\xFCr den Betrieb und die damit verbundenen Risiken.",
    "No conf\xED" "e en este producto como fuente principal de navegaci\xF3n. El usuario es responsable de utilizar cartas oficiales y m\xE9todos prudentes para una navegaci\xF3n segura. Los datos de aeropuertos y guiado de pista son solo de referencia. El usuario asume toda la responsabilidad del uso y sus riesgos.",
    "Non affidatevi a questo prodotto come fonte primaria di navigazione. L'utente \xE8 responsabile dell'uso di carte ufficiali e di metodi prudenti per una navigazione sicura. I dati di aeroporti e guida alla pista sono solo di riferimento. L'utente si assume ogni responsabilit\xE0 per l'uso e i rischi connessi.",
    "Brug ikke dette produkt som din prim\xE6re navigationskilde. Brugeren er ansvarlig for at bruge officielle s\xF8kort og forsvarlige metoder til sikker navigation. Lufthavns- og landingsbanedata er kun vejledende. Brugeren p\xE5tager sig alt ansvar for brugen og de dermed forbundne risici.",
    "Lita inte p\xE5 denna produkt som din prim\xE4ra navigationsk\xE4lla. Anv\xE4ndaren ansvarar f\xF6r att anv\xE4nda officiella sj\xF6kort och f\xF6rnuftiga metoder f\xF6r s\xE4ker navigering. Data f\xF6r flygplats- och banv\xE4gledning \xE4r endast v\xE4gledande. Anv\xE4ndaren tar allt ansvar f\xF6r anv\xE4ndningen och d\xE4rmed f\xF6rknippade risker.",
    "|1|\xCD\xE5 \xEF\xEE\xEB\xE0\xE3\xE0\xE9\xF2\xE5\xF1\xFC \xED\xE0 \xFD\xF2\xEE\xF2 \xEF\xF0\xE8\xE1\xEE\xF0 \xEA\xE0\xEA \xED\xE0 \xEE\xF1\xED\xEE\xE2\xED\xEE\xE5 \xF1\xF0\xE5\xE4\xF1\xF2\xE2\xEE \xED\xE0\xE2\xE8\xE3\xE0\xF6\xE8\xE8|0|. |1|\xCF\xEE\xEB\xFC\xE7\xEE\xE2\xE0\xF2\xE5\xEB\xFC \xEE\xF2\xE2\xE5\xF7\xE0\xE5\xF2 \xE7\xE0 \xEF\xF0\xE8\xEC\xE5\xED\xE5\xED\xE8\xE5 \xEE\xF4\xE8\xF6\xE8\xE0\xEB\xFC\xED\xFB\xF5 \xEA\xE0\xF0\xF2 \xE8 \xF0\xE0\xE7\xF3\xEC\xED\xFB\xF5 \xEC\xE5\xF2\xEE\xE4\xEE\xE2 \xE1\xE5\xE7\xEE\xEF\xE0\xF1\xED\xEE\xE9 \xED\xE0\xE2\xE8\xE3\xE0\xF6\xE8\xE8|0|. |1|\xC4\xE0\xED\xED\xFB\xE5 \xE0\xFD\xF0\xEE\xEF\xEE\xF0\xF2\xEE\xE2 \xE8 \xEF\xEE\xEB\xEE\xF1 \xF1\xEB\xF3\xE6\xE0\xF2 \xF2\xEE\xEB\xFC\xEA\xEE \xE4\xEB\xFF \xF1\xEF\xF0\xE0\xE2\xEA\xE8|0|. |1|\xCF\xEE\xEB\xFC\xE7\xEE\xE2\xE0\xF2\xE5\xEB\xFC \xED\xE5\xF1" "1\xF2 \xE2\xF1\xFE \xEE\xF2\xE2\xE5\xF2\xF1\xF2\xE2\xE5\xED\xED\xEE\xF1\xF2\xFC \xE7\xE0 \xFD\xEA\xF1\xEF\xEB\xF3\xE0\xF2\xE0\xF6\xE8\xFE \xE8 \xF1\xE2\xFF\xE7\xE0\xED\xED\xFB\xE5 \xF1 \xED\xE5\xE9 \xF0\xE8\xF1\xEA\xE8|0|.",
    "Nespol\xE9hejte na tento v\xFDrobek jako na hlavn\xED zdroj navigace. Uzivatel odpov\xED" "d\xE1 za pouzit\xED ofici\xE1ln\xED" "ch map a rozv\xE1zn\xFD" "ch metod bezpecn\xE9 navigace. \xDA" "daje o letist\xED" "ch a drah\xE1" "ch jsou pouze orientacn\xED. Uzivatel nese veskerou odpovednost za provoz a souvisej\xED" "c\xED rizika.",
    "Vertrouw niet op dit product als uw primaire navigatiebron. De gebruiker is verantwoordelijk voor het gebruik van offici\xEBle kaarten en verstandige methoden voor veilige navigatie. Luchthaven- en baangegevens zijn alleen ter referentie. De gebruiker aanvaardt alle aansprakelijkheid voor het gebruik en de bijbehorende risico's.",
    "\xC4l\xE4 k\xE4yt\xE4 t\xE4t\xE4 tuotetta ensisijaisena navigointiapuna. K\xE4ytt\xE4j\xE4 vastaa virallisten karttojen ja huolellisten menetelmien k\xE4yt\xF6st\xE4 turvallisessa navigoinnissa. Lentoasema- ja kiitotietiedot ovat vain viitteellisi\xE4. K\xE4ytt\xE4j\xE4 vastaa kaikesta k\xE4yt\xF6st\xE4 ja siihen liittyvist\xE4 riskeist\xE4.",
};
// clang-format on

}  // namespace

// The first two points are only 16 units apart, so the opening leg is very short. The simulator is
// placed on point 0, and the last point lies 100 north and 500 east of it, which brings the route
// back close to its start.
const tMercatorPos kDemoRoute[kDemoRoutePointCount] = {
    {kDemoNorth + 0, kDemoEast + 0},       {kDemoNorth + 0, kDemoEast + 16},
    {kDemoNorth + 400, kDemoEast + 900},   {kDemoNorth + 1200, kDemoEast + 1500},
    {kDemoNorth + 2400, kDemoEast + 1800}, {kDemoNorth + 2200, kDemoEast + 2600},
    {kDemoNorth + 1500, kDemoEast + 3100}, {kDemoNorth + 600, kDemoEast + 3300},
    {kDemoNorth + 100, kDemoEast + 4100},  {kDemoNorth + 900, kDemoEast + 4700},
    {kDemoNorth + 2000, kDemoEast + 5100}, {kDemoNorth + 1800, kDemoEast + 4000},
    {kDemoNorth + 300, kDemoEast + 2500},  {kDemoNorth + 100, kDemoEast + 500},
};

// A language outside the table falls back to entry 0, so the index is in range for both tables.
tString DisclaimerText(int32_t language, bool aviation) {
  if (language < 0 || language >= kLanguageCount) language = 0;
  return tString::FromText(aviation ? kAviationDisclaimerTexts[language]
                                    : kDisclaimerTexts[language]);
}

// The three queries copy their flag under the lock, because notices may change it from another
// task. The answer can be out of date as soon as it is returned.
bool tStartupSequence::DemoMode() {
  tMutexGuard guard(lock_);
  return demoMode_;
}

bool tStartupSequence::DataSearchReady() {
  tMutexGuard guard(lock_);
  return dataSearchReady_;
}

bool tStartupSequence::NavigationStarted() {
  tMutexGuard guard(lock_);
  return navigationStarted_;
}

// Runs the work of one component's notice, then tries the deferred steps. The port should be set
// before the first notice: a component is marked as seen even when there is no port, and its
// immediate work is not tried again later.
void tStartupSequence::OnComponentReady(int32_t componentId) {
  tMutexGuard guard(lock_);
  // Each watched component starts the unit once: a later notice of a new
  // server for it does not run the start-up again.
  if (componentId >= 0 && componentId < 32) {
    // One bit for each id: id 5 would use the value 32. The range check above keeps the shift
    // below the width of the word; an id outside it is not remembered.
    const uint32_t bit = 1u << componentId;
    if (seen_ & bit) return;
    seen_ |= bit;
  }
  switch (componentId) {
    case kAudioId:
      soundPending_ = true;
      break;
    case kDatabaseId:
      // Alarm 38 has no text of its own: the disclaimer is the whole message.
      if (ports_) {
        // Raised without waiting for data storage, in whatever language the port reports at this
        // moment. BuildDemoRoute clears the same alarm again.
        ports_->RaiseAlarmWithText(kDisclaimerAlarm,
                                   DisclaimerText(ports_->Language(), ports_->AviationModel()));
      }
      break;
    case kDataSearchId:
      if (ports_) ports_->ConnectFindRunner();
      // The runner is connected at once, but the step that relies on stored routes is only marked
      // here and waits for data storage.
      findRunnerStartPending_ = true;
      dataSearchReady_ = true;
      break;
    case kDataStorageId:
      if (ports_) {
        ports_->LoadNavigationSettings();
        ports_->LoadUsageRecords();
        // ReloadSettings takes the lock itself for its first part and makes its remaining port
        // calls without it, so this method's hold is given up for the duration.
        lock_.Unlock();
        ReloadSettings();
        lock_.Lock();
      }
      // Set only after the reload. A notice that arrives while the lock is dropped above therefore
      // just records its flag, and its deferred steps run once the settings are in place.
      dataStorageReady_ = true;
      break;
    case kFlashId:
      flashReady_ = true;
      // The watcher needs both flash and the window system. Each of the two cases sets its own
      // flag and tests the other's, so whichever notice comes second does the registering.
      if (windowsReady_ && ports_) ports_->RegisterMediaWatcher();
      break;
    case kGroupManagerId:
      windowsReady_ = true;
      if (flashReady_ && ports_) ports_->RegisterMediaWatcher();
      break;
    case kGpsId:
      gpsReady_ = true;
      break;
    case kNavigationId:
      navigationReady_ = true;
      break;
    case kSerialServerId:
      serialServerReady_ = true;
      break;
    case kEventGeneratorId:
      selfReady_ = true;
      break;
    case kGraphicsId:
      // Kept for BuildDemoRoute, which turns the backlight on only after this notice has come.
      graphicsReady_ = true;
      if (ports_) ports_->CreateUpdateCanvas();
      break;
    default:
      // A component that is not watched changes no start-up flag, so there is nothing new for the
      // deferred steps to act on.
      return;
  }
  RunDeferredStepsLocked();
}

// Called with the lock held and returns with it held, but drops it on the way, so callers must not
// rely on flags read before the call. Each pending flag is cleared as its step is taken. If GPS,
// navigation and data search report before data storage, nothing happens on those three notices
// and the storage notice runs everything in one pass.
void tStartupSequence::RunDeferredStepsLocked() {
  if (!dataStorageReady_ || !ports_) return;
  if (soundPending_) {
    soundPending_ = false;
    ports_->PlayStartupTone();
  }
  if (selfReady_) {
    selfReady_ = false;
    ports_->LoadNavigationSettings();
  }
  if (serialServerReady_) {
    serialServerReady_ = false;
    lock_.Unlock();
    ports_->ApplyCommSettings();
    lock_.Lock();
  }
  // dataSearchReady_ is not cleared with the other two because DataSearchReady still answers from
  // it. Clearing gpsReady_ and navigationReady_ before the lock is dropped keeps a notice handled
  // in that gap from starting navigation a second time.
  if (gpsReady_ && navigationReady_ && dataSearchReady_) {
    // The runway-guidance airport is never kept across a restart.
    ports_->ForgetRunwayGuidanceAirport();
    gpsReady_ = false;
    ports_->StartNavigation();
    navigationReady_ = false;
    navigationStarted_ = true;
    lock_.Unlock();
    const bool demo = ports_->LoadDemoModeFlag();
    lock_.Lock();
    // Stored before the demo is built, so DemoMode already answers true while BuildDemoRoute is at
    // work. Until this line, NavigationStarted can be true with the demo flag not yet known.
    demoMode_ = demo;
    if (demo) {
      // The inner scope ends the release right after the build, so the lock is held again when the
      // next flag is read.
      tLockFullRelease release(lock_);
      BuildDemoRoute();
    }
  }
  // Comes after the demo block, so a demo route built in this pass already exists when the route
  // airports are rebuilt.
  if (findRunnerStartPending_) {
    findRunnerStartPending_ = false;
    lock_.Unlock();
    ports_->RebuildRouteAirports();
    lock_.Lock();
  }
}

// Puts stored settings into effect, both at start-up and after a reset of all settings. Only the
// two loads in the first block run under this method's guard; the later calls reach into other
// components and run outside it.
void tStartupSequence::ReloadSettings() {
  if (!ports_) return;
  {
    tMutexGuard guard(lock_);
    ports_->LoadNavigationSettings();
    ports_->ReloadSoundSettings();
  }
  ports_->RestoreNavigationState();
  ports_->ResetMapPages();
  ports_->ApplyCommSettings();
  // A temporary waypoint goes only when no route is known to use it: while
  // the route count cannot be had, it stays.
  for (int16_t slot = static_cast<int16_t>(ports_->WaypointSlotCount() - 1); slot >= 0; --slot) {
    // Flags of 0 mark a waypoint that is not temporary, and it is left alone. The demo's waypoints
    // carry the temporary flag, so they stay while their route uses them and are swept here once
    // no route does.
    if (ports_->WaypointFlags(slot) == 0) continue;
    if (ports_->CountRoutesWithWaypoint(slot) != 0) continue;
    ports_->DeleteWaypoint(slot);
  }
  ports_->TrailHousekeeping();
  // Done last, after the sweep, so that the rebuild sees the waypoints that remain.
  ports_->RebuildRouteAirports();
}

// The wipe runs without the lock: resetting all settings comes back into
// ReloadSettings from the window system.
void tStartupSequence::SetDemoMode(bool on) {
  bool ending = false;
  {
    tMutexGuard guard(lock_);
    // The old value has to be read before it is overwritten. Only a change from on to off counts
    // as ending, so switching off a demo that was not running leaves the user's routes and
    // waypoints untouched.
    ending = demoMode_ && !on;
    demoMode_ = on;
  }
  if (!ports_) return;
  ports_->CommitDemoModeRecord();
  if (!ending) return;
  ports_->SaveSoundSettings(tSoundSettings{});
  ports_->ResetAllSettings();
  // Routes go before waypoints, here and in BuildDemoRoute, so no stored route is left referring
  // to a waypoint that has been deleted.
  ports_->DeleteAllRoutes();
  ports_->DeleteAllWaypoints();
  ports_->RefreshScreen();
}

// Wipes the user's data and sets up the demo in its place. Run it without the lock, since
// resetting all settings leads back into ReloadSettings. The order matters: clear the old state,
// build the route completely, follow it, then start the simulator on it.
void tStartupSequence::BuildDemoRoute() {
  if (!ports_) return;
  ports_->ClearAlarm(kDisclaimerAlarm);
  ports_->CloseAllWindows();
  ports_->ResetAllSettings();
  if (graphicsReady_) ports_->BacklightOn();
  tSoundSettings quiet;
  quiet.volume = 128;
  // Saved after the reset, so the demo's volume is the later of the two writes.
  ports_->SaveSoundSettings(quiet);
  // Navigation is cancelled before the routes and waypoints it may be heading for are deleted.
  ports_->CancelNavigation();
  ports_->DeleteAllRoutes();
  ports_->DeleteAllWaypoints();
  ports_->DeleteAllTrails();
  ports_->ChooseVectorChart();
  const int16_t route = ports_->CreateRoute(tString::FromText("Demo Route"));
  for (int16_t i = 0; i < kDemoRoutePointCount; ++i) {
    // The mask keeps the low four bits, 0 to 15, so altitudes run from 650 to 665.
    const float altitude = static_cast<float>(650 + (ports_->Random() & 15));
    const tString name = tString::FromText(("(" + std::to_string(i) + ")").c_str());
    const int16_t waypoint = ports_->CreateWaypoint(kDemoRoute[i], altitude, name,
                                                    kDemoWaypointSymbol, kTemporaryWaypointFlag);
    // A full store leaves the route shorter.
    if (waypoint >= 0 && route >= 0) ports_->AppendRoutePoint(route, waypoint);
  }
  // Followed only after the loop, when the points that could be stored have been added.
  if (route >= 0) ports_->FollowRoute(route);
  ports_->SimulatorAutoSteer();
  // The simulated position starts on the route's first point, with steering already switched to
  // automatic.
  ports_->StartSimulatorAt(kDemoRoute[0]);
  ports_->SetDemoAlarmAndPageOptions();
  ports_->SetDemoCountdown(kDemoCountdownTicks);
}

}  // namespace navigation
