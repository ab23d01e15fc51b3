/*
 * Holds the simulator's settings screen, its steering pop-up, the indoor question and the power
 * save slider. The settings screen works on a copy loaded in Init and writes it back in Close,
 * whereas the pop-up loads, changes and saves the service's settings at each step and reads them
 * again in Paint. Courses are kept in radians from true north, speeds in knots and altitudes in
 * feet; conversion to the user's units and to magnetic headings happens at the fields. Navigation
 * state is read under the event generator's lock.
 */
#include "ui/screens/tools/gps_screens.h"

#include <cmath>
#include <new>

#include "graphics/canvas.h"
#include "kernel/mutex.h"
#include "kernel/numeric.h"
#include "navigation/event_generator.h"
#include "navigation/magnetic_model.h"
#include "navigation/navigation_client.h"
#include "positioning/gps_client.h"
#include "ui/controls/buttons.h"
#include "ui/controls/entry_fields.h"
#include "ui/controls/slider.h"
#include "ui/framework/dialog_request.h"
#include "ui/framework/dialog_template.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/menu_server.h"
#include "ui/pages/data_field_units.h"
#include "ui/screens/common/screen_opener.h"
#include "ui/screens/common/settings_commit.h"
#include "ui/screens/common/snapshots.h"
#include "ui/screens/tools/generated/gps_screen_texts.h"

namespace ui::screens::tools {

namespace {

using S = tSimulatorDialog;
using P = tSimulatorSteerDialog;
using U = tUseIndoorsDialog;
using W = tPowerSaveDialog;
using positioning::tSimulatorSettings;

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
constexpr int32_t kMaxShownSpeed = 999;
constexpr int32_t kMaxShownAltitude = 99999;
// Lets an entry pass a full turn; WholeDegrees folds such a course, 370 to 10, when it is shown.
constexpr int32_t kMaxTrackEntry = 399;
// The repeat count stops here: TakeStep uses its largest step from 10 on, so counting further
// would change nothing.
constexpr int16_t kMaxRepeats = 10;

const tDialogItem kSimulatorItems[S::kControlCount] = {
    ScreenItem(kKindCheckBox, S::kOn, S::kSelectStart, S::kSteer, S::kOn, S::kOn, 8, 21, 154, 20,
               kSimulatorOnLabel),
    ScreenItem(kKindButton, S::kSteer, S::kOn, S::kTrack, S::kSteer, S::kSteer, 8, 41, 163, 25,
               kSteerWithArrowsLabel),
    ScreenItem(kKindNumberField, S::kTrack, S::kSteer, S::kSpeed, S::kTrack, S::kTrack, 8, 73, 118,
               39, kSimulatorTrackLabel),
    ScreenItem(kKindNumberField, S::kSpeed, S::kTrack, S::kAltitude, S::kSpeed, S::kSpeed, 8, 117,
               118, 39, kSimulatorSpeedLabel),
    ScreenItem(kKindNumberField, S::kAltitude, S::kSpeed, S::kSelectStart, S::kAltitude,
               S::kAltitude, 8, 161, 118, 39, kSimulatorAltitudeLabel),
    ScreenItem(kKindButton, S::kSelectStart, S::kAltitude, S::kOn, S::kSelectStart, S::kSelectStart,
               8, 209, 164, 25, kSelectStartLabel),
    TitleItem(S::kTitle, kSimulatorTitle),
    FixedItem(kKindText, S::kHeadingUnit, 128, 97, 38, 16, nullptr),
    FixedItem(kKindText, S::kSpeedUnit, 128, 141, 38, 16, nullptr),
    FixedItem(kKindText, S::kAltitudeUnit, 128, 185, 38, 16, nullptr),
};

// The pop-up's fields take no focus; the per-kind flag puts their (empty)
// captions beside them.
const tDialogItem kSteerItems[P::kControlCount] = {
    TitleItem(P::kTitle, nullptr),
    WithParameter(FixedItem(kKindNumberField, P::kSpeed, 56, 3, 37, 24), 1),
    WithParameter(FixedItem(kKindNumberField, P::kTrack, 4, 4, 37, 23), 1),
};

// The arrows beside the fields: image of the display's list, x, y from the
// pop-up's corner.
struct tArrowImage {
  int image;
  int16_t x, y;
};
constexpr tArrowImage kSteerArrows[] = {{11, 42, 13}, {10, 47, 13}, {8, 94, 11}, {9, 94, 16}};

const tDialogItem kUseIndoorsItems[U::kControlCount] = {
    ScreenItem(kKindButton, U::kStopSearching, U::kContinueSearch, U::kContinueSearch,
               U::kStopSearching, U::kStopSearching, 6, 22, 168, 25, kStopSearchingLabel),
    ScreenItem(kKindButton, U::kContinueSearch, U::kStopSearching, U::kStopSearching,
               U::kContinueSearch, U::kContinueSearch, 6, 53, 168, 25, kContinueSearchLabel),
    TitleItem(U::kTitle, kUseIndoorsTitle),
    FixedItem(kKindText, U::kQuestion, 7, 89, 164, 146, kUseIndoorsQuestion),
};

const tDialogItem kPowerSaveItems[W::kControlCount] = {
    ScreenItem(kKindSlider, W::kSlider, W::kSlider, W::kSlider, W::kSlider, W::kSlider, 40, 12, 97,
               32, kPowerSaveLabel),
    TitleItem(W::kTitle, nullptr),
    FixedItem(kKindText, W::kDescription, 12, 52, 153, 177, nullptr),
    FixedItem(kKindText, W::kMin, 8, 28, 33, 16, kPowerMinLabel),
    FixedItem(kKindText, W::kMax, 144, 28, 33, 20, kPowerMaxLabel),
};

tNumberField* NumberAt(const tDialog& dialog, int16_t index) {
  // The cast is unchecked, so the index must be that of a number field; an absent control gives
  // null, which the callers test for.
  return static_cast<tNumberField*>(dialog.ControlAt(index));
}

void SetNumber(const tDialog& dialog, int16_t index, int32_t value) {
  if (tNumberField* field = NumberAt(dialog, index)) field->SetValue(value);
}

int32_t Number(const tDialog& dialog, int16_t index) {
  const tNumberField* field = NumberAt(dialog, index);
  // An absent field reads as 0, which Close would then store as the value.
  return field ? field->GetValue() : 0;
}

void SetControlText(const tDialog& dialog, int16_t index, const tString& text) {
  if (tControl* control = dialog.ControlAt(index)) control->SetText(text);
}

// Whole degrees 0..359 of an angle in radians, halves away from zero.
int32_t WholeDegrees(double radians) {
  // Rounding comes before the remainder, so 359.7 degrees gives 0 and not 360. A negative angle
  // keeps its sign through the remainder: -0.5 radians is -28.6 degrees, then -29, and ends as
  // 331.
  int32_t degrees = RoundToInt(radians * 180.0 / kPi) % 360;
  if (degrees < 0) degrees += 360;
  return degrees;
}

double Radians(int32_t degrees) {
  return degrees * kPi / 180.0;
}

int32_t ShownSpeed(const tSimulatorSettings& settings, const tUnitsSettings& units) {
  const int32_t v = RoundToInt(settings.speed * SimulatorSpeedFactor(units));
  // Limits the shown number alone; the stored speed stays as it is.
  return v > kMaxShownSpeed ? kMaxShownSpeed : v;
}

bool HeadingsMagnetic(const tUnitsSettings& units) {
  return units.heading == 1;
}

// The navigation state's track and position as the screen opens.
struct tSimulatorStart {
  bool takeTrack = false;
  double track = 0;
  tGeoPos position;
  tDateTime gpsDate;
};

tSimulatorStart SimulatorStart(bool simulatorOn) {
  tSimulatorStart start;
  start.gpsDate = ClockSnapshot().gps;
  // Without an event generator the default start is returned: the stored course is kept and the
  // position is a default one.
  if (!navigation::gEventGenerator.Built()) return start;
  navigation::tEventGenerator& events = *navigation::gEventGenerator;
  // Held over both reads, so track and position come from the same state.
  tMutexGuard guard(events.Lock());
  const navigation::tNavigationResult current = events.Results().CurrentData();
  // A real fix supplies the track only while the simulator is off; otherwise the course in the
  // settings stays.
  start.takeTrack = current.positionValid && !simulatorOn;
  start.track = current.track;
  start.position = events.Navigation().CurrentPosition();
  return start;
}

// Either of the navigation state's arrival flags (in the arrival circle,
// destination passed): the simulator then is left to the user.
bool ArrivalFlagSet() {
  if (!navigation::gEventGenerator.Built()) return false;
  navigation::tEventGenerator& events = *navigation::gEventGenerator;
  // The two Locked calls below expect the caller to hold this lock.
  tMutexGuard guard(events.Lock());
  navigation::tNavigationState& state = events.Navigation();
  return state.InArrivalCircleLocked() != 0 || state.DestinationPassedLocked() != 0;
}

double NavigationStateToMagnetic(double trueAngle) {
  // Before the event generator exists the angle comes back unconverted, as true.
  return navigation::gEventGenerator.Built()
             ? navigation::gEventGenerator->Results().ToMagnetic(trueAngle)
             : trueAngle;
}

}  // namespace

// Multiplies knots into the shown unit, and dividing by it goes back: 100 knots show as 100, as
// 185 km/h for setting 2, or as 115 mph by default.
double SimulatorSpeedFactor(const tUnitsSettings& units) {
  switch (units.distance) {
    case 1:
      return 1.0;
    case 2:
      return 1.8519999999942989;
    default:
      return 1.15077944802;
  }
}

double SimulatorAltitudeFactor(const tUnitsSettings& units) {
  // Stored feet to metres when the setting is 1: 1000 feet show as 305.
  return units.altitude == 1 ? 0.3048 : 1.0;
}

// ---- Simulator ------------------------------------------------------------------------

tSimulatorDialog::tSimulatorDialog(const tWindowArgs& args)
    : tTemplateDialog(args, kSimulatorItems) {}

void tSimulatorDialog::Init() {
  positioning::tGpsClient gps;
  positioning::LoadSimulatorSettings(gps, settings_);
  LoadUnitsSettings(units_);
  // Record 17 is loaded on its own when the start is shown; the screen shows
  // no position, so nothing of it is kept here.

  const tSimulatorStart start = SimulatorStart(settings_.on != 0);
  if (start.takeTrack) settings_.course = start.track;
  // The stored position gives way to the current one, so a start is the present place unless the
  // user picks another.
  settings_.position = start.position;

  navigation::tMagneticModel model;
  // Time and position are both set before the model is asked, since the declination depends on
  // both.
  model.SetTime(start.gpsDate.ToSeconds());
  model.SetPosition(settings_.position);
  declination_ = model.Declination();

  // Only the shown value is converted; settings_.course stays true, as Close and the service
  // expect it.
  const double shownTrack =
      HeadingsMagnetic(units_) ? model.ToMagnetic(settings_.course) : settings_.course;
  for (int16_t index : {kTrack, kSpeed, kAltitude}) {
    const int32_t maximum =
        index == kTrack ? kMaxTrackEntry : index == kSpeed ? kMaxShownSpeed : kMaxShownAltitude;
    // The limits match the caps applied to the speed and altitude below, so each value shown fits
    // its field.
    if (tNumberField* field = NumberAt(*this, index)) field->SetFormat(0, maximum, 0, false);
  }
  SetNumber(*this, kTrack, WholeDegrees(shownTrack));
  SetNumber(*this, kSpeed, ShownSpeed(settings_, units_));
  const int32_t altitude = RoundToInt(settings_.altitude * SimulatorAltitudeFactor(units_));
  SetNumber(*this, kAltitude, altitude > kMaxShownAltitude ? kMaxShownAltitude : altitude);

  if (auto* on = static_cast<tBoxControl*>(ControlAt(kOn))) on->SetChecked(settings_.on != 0);
  // Taken through Mercator and back, so that the position has the same form as a point picked on
  // the map, which StartChosen converts from Mercator. The model above has already used the
  // unconverted one.
  settings_.position = MercatorToGeo(GeoToMercator(settings_.position));
  startChosen_ = false;
  SetControlText(*this, kHeadingUnit, ui::pages::NorthReferenceText(units_, Language()));
  SetControlText(*this, kSpeedUnit, ui::pages::SpeedUnitText(units_, Language()));
  SetControlText(*this, kAltitudeUnit, ui::pages::AltitudeUnitText(units_, Language()));
}

void tSimulatorDialog::OnControlChanged(int16_t index) {
  // Close reads the track field back only if this is set; otherwise the whole degrees on screen
  // would replace the finer stored course and end the automatic steering.
  if (index == kTrack) trackTyped_ = true;
}

void tSimulatorDialog::OnButtonPressed(int16_t index) {
  if (index == kSteer) {
    // Set before Close, which reads it to switch the simulator on and to open the pop-up.
    steerRequested_ = true;
    Close();
    tMenuServerClient().CloseAllMenus();
  } else if (index == kSelectStart) {
    // The point comes back later through StartChosen, with this dialog as the target; this screen
    // stays open below the map.
    OpenSelectPoint(*this,
                    MakePointActionRequest(tPointAction::kSetAsStart, Language(), this, nullptr,
                                           &StartChosen),
                    1);
  }
}

void tSimulatorDialog::StartChosen(tHandleTargetPtr target, tMercatorPos position, tString) {
  auto* screen = dynamic_cast<tSimulatorDialog*>(target.Get());
  // The screen may be gone by the time the point arrives, and the cast then gives null. Its lock
  // is taken because Close reads the same two fields; the point is merely noted here and takes
  // effect there.
  if (!screen || !screen->Lock()) return;
  tMutexGuard guard(*screen->Lock());
  screen->settings_.position = MercatorToGeo(position);
  screen->startChosen_ = true;
}

void tSimulatorDialog::OnChildResult(int16_t result) {
  // Calls the base version on purpose: this class's Close would save the settings, and with this
  // result they are dropped.
  if (result == 2) tDialog::Close();
}

void tSimulatorDialog::Close() {
  // A second call must not save again or open the pop-up twice.
  if (IsClosed()) return;
  const auto* box = static_cast<const tBoxControl*>(ControlAt(kOn));
  const bool checked = box && box->IsChecked();
  const bool steer = steerRequested_;
  // Taken before settings_.on is cleared below, as the later tests need the state the screen
  // opened with.
  const bool wasOn = settings_.on != 0;
  positioning::tGpsClient gps;

  // A simulator that was off starts without the self-driven mark; a typed track sets it again
  // further down.
  if (!wasOn) settings_.selfDriven = 0;
  // The service takes a start only when the simulator is switched on: it is
  // switched off and saved first, and the save below switches it on there.
  if ((startChosen_ || checked || steer) && wasOn) {
    settings_.selfDriven = 1;
    settings_.on = 0;
    positioning::SaveSimulatorSettings(gps, settings_);
  }
  if (trackTyped_) {
    settings_.selfDriven = 1;
    navigation::tNavigationClient().SetSimulatorAutoSteer(0);
    double track = Radians(Number(*this, kTrack));
    if (HeadingsMagnetic(units_)) {
      // A magnetic entry becomes true with the model for the present time and the start position,
      // which may be the point just picked. The shown and the stored course can thus differ by the
      // declination.
      navigation::tMagneticModel model;
      model.SetTime(ClockSnapshot().gps.ToSeconds());
      model.SetPosition(settings_.position);
      track = model.ToTrue(track);
    }
    settings_.course = track;
  } else if (!wasOn && !ArrivalFlagSet()) {
    navigation::tNavigationClient().SetSimulatorAutoSteer(1);
  }
  // The fields are always read back, so speed and altitude become the rounded, capped numbers
  // shown: 100.4 knots shown as 100 is stored as 100.
  settings_.speed = Number(*this, kSpeed) / SimulatorSpeedFactor(units_);
  settings_.altitude = Number(*this, kAltitude) / SimulatorAltitudeFactor(units_);
  // Asking to steer switches the simulator on even with the box unticked.
  settings_.on = checked || steer ? 1 : 0;
  if (!checked && !steer) {
    // With the simulator going off, a pop-up left from earlier would have nothing to steer.
    tGroupManagerClient().CloseWindow({kSteeringWindowKind, kSimulatorSteerWindow});
  }
  // Saved before the pop-up opens, because its Paint loads the settings from the service.
  positioning::SaveSimulatorSettings(gps, settings_);
  tDialog::Close();
  if (steer) tGroupManagerClient().OpenWindow({kSteeringWindowKind, kSimulatorSteerWindow});
}

tDialog* MakeSimulator(const tWindowArgs& args) {
  return new (std::nothrow) tSimulatorDialog(args);
}

// ---- The steering pop-up ----------------------------------------------------------------

tSimulatorSteerDialog::tSimulatorSteerDialog(const tWindowArgs& a) : tDialog(a, kWidth, kHeight) {}

void tSimulatorSteerDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kSteerItems);
}

void tSimulatorSteerDialog::Init() {
  // With no control focused, the arrow keys are left to the step handlers below.
  SetFocusIndex(-1);
  LoadUnitsSettings(units_);
  if (tNumberField* speed = NumberAt(*this, kSpeed)) speed->SetFormat(0, kMaxShownSpeed, 0, false);
  if (tNumberField* track = NumberAt(*this, kTrack)) track->SetFormat(0, 359, 0, false);
}

void tSimulatorSteerDialog::OnUpdate() {
  // Keeps the factor used by Paint and StepSpeed in line with a change of units while the pop-up
  // is open.
  LoadUnitsSettings(units_);
}

void tSimulatorSteerDialog::SetupKeyRepeat() {
  // No control takes the focus, but the arrows repeat while held.
  RepeatArrowKeys();
}

void tSimulatorSteerDialog::Paint() {
  // Loaded afresh at each paint, so a change made by the service itself, such as automatic
  // steering, shows as well. The fields are filled before the base class draws them.
  tSimulatorSettings settings;
  positioning::tGpsClient gps;
  positioning::LoadSimulatorSettings(gps, settings);
  SetNumber(*this, kSpeed, ShownSpeed(settings, units_));
  const double track =
      HeadingsMagnetic(units_) ? NavigationStateToMagnetic(settings.course) : settings.course;
  SetNumber(*this, kTrack, WholeDegrees(track));
  tDialog::Paint();
  tCanvas* canvas = Canvas();
  if (!canvas) return;
  // Restores the canvas state on leaving, so the clip set below does not reach later drawing. The
  // arrows go on after the base paint, or the background would cover them.
  tCanvasStateSaver saver(*canvas);
  canvas->IntersectClipRect(X(), Y(), X() + Width() - 1, Y() + Height() - 1);
  for (const tArrowImage& arrow : kSteerArrows) {
    canvas->DrawImage(X() + arrow.x, Y() + arrow.y, arrow.image, tImagePlace::kCorner,
                      tImageHalo::kNone);
  }
}

namespace {

// A key press takes its step from the repeats so far, then counts itself;
// the release starts the count again.
int16_t TakeStep(int16_t& repeats, bool press, const int32_t (&steps)[3]) {
  if (!press) {
    repeats = 0;
    return 0;
  }
  // The first five presses take the first step, the next five the second, and from the eleventh on
  // the third: speed goes by 1, then 10, then 50.
  const int16_t step = static_cast<int16_t>(repeats < 5 ? steps[0] : repeats < 10 ? steps[1] : steps[2]);
  if (repeats < kMaxRepeats) ++repeats;
  return step;
}

constexpr int32_t kSpeedSteps[3] = {1, 10, 50};
constexpr int32_t kTrackSteps[3] = {1, 2, 5};

}  // namespace

void tSimulatorSteerDialog::OnUp(bool press) {
  StepSpeed(press, true);
}

void tSimulatorSteerDialog::OnDown(bool press) {
  StepSpeed(press, false);
}

void tSimulatorSteerDialog::StepSpeed(bool press, bool up) {
  const int16_t step = TakeStep(speedRepeats_, press, kSpeedSteps);
  // A release gives step 0: it has reset the count and must not load or save anything.
  if (!step) return;
  tSimulatorSettings settings;
  positioning::tGpsClient gps;
  positioning::LoadSimulatorSettings(gps, settings);
  const double factor = SimulatorSpeedFactor(units_);
  int32_t v = RoundToInt(settings.speed * factor);
  // To the next multiple of the step above, or the one below.
  if (up) {
    // With step 10, 47 goes to 50 and 50 to 60, so a value off the grid lands on it first.
    v = v + step - v % step;
  } else {
    // With step 10, 47 goes to 40 and 40 to 30. From 0 this gives -10, which the lower bound below
    // brings back to 0.
    v -= v % step != 0 ? v % step : step;
  }
  if (v < 0) v = 0;
  if (v > kMaxShownSpeed) v = kMaxShownSpeed;
  // Back to knots, from the whole number in the user's unit, so repeated steps do not gather
  // fractions.
  settings.speed = v / factor;
  Finish(settings);
}

void tSimulatorSteerDialog::OnLeft(bool press) {
  // A release passes 0, which TakeStep needs to start its count again; the right arrow does the
  // same.
  StepTrack(press ? -1 : 0);
}

void tSimulatorSteerDialog::OnRight(bool press) {
  StepTrack(press ? 1 : 0);
}

void tSimulatorSteerDialog::StepTrack(int32_t sign) {
  const int16_t step = TakeStep(trackRepeats_, sign != 0, kTrackSteps);
  if (!step) return;
  // Comes after the release test and before the course is saved, so that automatic steering does
  // not take the hand-set course back.
  navigation::tNavigationClient().SetSimulatorAutoSteer(0);
  tSimulatorSettings settings;
  positioning::tGpsClient gps;
  positioning::LoadSimulatorSettings(gps, settings);
  // Steps the true course in whole degrees, even when the field shows magnetic. The step is at
  // most 5, so one correction is enough: 358 + 5 is 363 and becomes 3, and 2 - 5 is -3 and becomes
  // 357.
  int32_t degrees = WholeDegrees(settings.course) + sign * step;
  if (degrees >= 360) degrees -= 360;
  if (degrees < 0) degrees += 360;
  settings.course = Radians(degrees);
  Finish(settings);
}

void tSimulatorSteerDialog::Finish(tSimulatorSettings& settings) {
  // Marks the course and speed as set by hand, as Close does for a typed track. Saving comes
  // before the repaint, since Paint shows what the service returns.
  settings.selfDriven = 1;
  positioning::tGpsClient gps;
  positioning::SaveSimulatorSettings(gps, settings);
  UpdateWindow();
}

tDialog* MakeSimulatorSteer(const tWindowArgs& args) {
  return new (std::nothrow) tSimulatorSteerDialog(args);
}

// ---- Use Indoors? ------------------------------------------------------------------------

tUseIndoorsDialog::tUseIndoorsDialog(const tWindowArgs& args)
    : tTemplateDialog(args, kUseIndoorsItems) {}

// Both buttons close the window, but stopping the search stores the indoor setting first and then
// refreshes the windows; an unknown index does neither.
void tUseIndoorsDialog::OnButtonPressed(int16_t index) {
  if (index == kStopSearching) {
    positioning::tGpsClient().SetUseIndoors(1);
    tGroupManagerClient().Refresh();
  } else if (index != kContinueSearch) {
    return;
  }
  Close();
}

tDialog* MakeUseIndoors(const tWindowArgs& args) {
  return new (std::nothrow) tUseIndoorsDialog(args);
}

// ---- Power Save ---------------------------------------------------------------------------

// The descriptions are kept as the unit has always shown them: steps 6 and 7
// name 500 ms but run 600 and 700 ms.
const tPowerStep kPowerSteps[kPowerStepCount] = {
    {{0, 1000, 400, 1000, 2000000000, 10}, "Full power\nWAAS enabled\n1 second update"},
    {{2, 1000, 1000, 1000, 2000000000, 10}, "Full power\nWAAS Disabled\n1 second update"},
    {{2, 1000, 300, 1000, 2000000000, 10}, "Trickle power\n1 second update\n300ms 30% duty"},
    {{2, 1000, 200, 1000, 2000000000, 10}, "Trickle power\n1 second update\n200ms 20% duty"},
    {{2, 2000, 300, 1000, 2000000000, 10}, "Trickle power\n2 second update\n300ms 15% duty\n"},
    {{2, 3000, 400, 1000, 2000000000, 10}, "Trickle power\n3 second update\n400ms 13% duty\n"},
    {{2, 6000, 600, 1000, 2000000000, 10}, "Trickle power\n6 second update\n500ms 8% duty\n"},
    {{2, 10000, 700, 1000, 2000000000, 10}, "Trickle power\n10 second update\n500ms 5% duty\n"},
};

int16_t PowerStepOf(const positioning::tGpsPowerSettings& settings) {
  for (int16_t i = 0; i < kPowerStepCount; ++i) {
    const positioning::tGpsPowerSettings& row = kPowerSteps[i].settings;
    // Four fields identify a row, and no two rows agree in all of them: mode 2, 1000, 200 and 10
    // give step 3. The other fields are not compared.
    if (row.mode == settings.mode && row.updatePeriodMs == settings.updatePeriodMs &&
        row.onTimeMs == settings.onTimeMs && row.sixth == settings.sixth) {
      return i;
    }
  }
  // Settings that match no row show as step 0, and Close then stores that row.
  return 0;
}

tPowerSaveDialog::tPowerSaveDialog(const tWindowArgs& args)
    : tTemplateDialog(args, kPowerSaveItems) {}

void tPowerSaveDialog::Init() {
  auto* slider = static_cast<tSlider*>(ControlAt(kSlider));
  positioning::tGpsPowerSettings settings;
  positioning::tGpsClient gps;
  positioning::LoadGpsPowerSettings(gps, settings);
  if (slider) {
    slider->SetStep(1);
    // The range goes in before the value, so the step is placed on the final scale; the layout
    // follows once all three are set.
    slider->SetRange(0, kPowerStepCount - 1);
    slider->SetValue(PowerStepOf(settings));
    slider->Layout();
  }
  ShowDescription();
}

int16_t tPowerSaveDialog::Step() const {
  const auto* slider = static_cast<const tSlider*>(ControlAt(kSlider));
  const int16_t step = slider ? slider->GetValue() : 0;
  // The result indexes kPowerSteps in ShowDescription and Close, so a value outside the table
  // falls back to step 0.
  return step >= 0 && step < kPowerStepCount ? step : 0;
}

void tPowerSaveDialog::ShowDescription() {
  SetControlText(*this, kDescription, tString::FromText(kPowerSteps[Step()].description));
}

void tPowerSaveDialog::OnControlChanged(int16_t index) {
  if (index == kSlider) {
    ShowDescription();
    UpdateWindow();
  }
}

void tPowerSaveDialog::OnExit(bool press) {
  // Acts on the release, so the key's release does not reach the window underneath.
  if (!press) Close();
}

void tPowerSaveDialog::Close() {
  if (IsClosed()) return;
  positioning::tGpsClient gps;
  // Each way of closing saves, whether or not the slider moved; moving it alone changes just the
  // description. The record is committed after the save, so that it holds the new step.
  positioning::SaveGpsPowerSettings(gps, kPowerSteps[Step()].settings);
  CommitSettings(positioning::kGpsPowerRecord);
  tDialog::Close();
}

tDialog* MakePowerSave(const tWindowArgs& args) {
  return new (std::nothrow) tPowerSaveDialog(args);
}

}  // namespace ui::screens::tools
