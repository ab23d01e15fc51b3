/*
 * Runs the vertical navigation dialog on a local copy of the profile, settings_, kept in the
 * Navigation service's units and scaled to the user's units only in the fields. LoadAndShow fills
 * the copy and the fields, ReadFields converts the fields back when one of them changes, and Close
 * saves and commits the copy. The status lines take another path: each refresh takes a fresh
 * snapshot of the navigation state under its lock and formats it after the lock is released.
 * loaded_ gates all of this; until LoadAndShow has set it, change events, updates, status
 * refreshes and the save on closing do nothing.
 */
#include "ui/screens/aviation/vnav_screen.h"

#include <cmath>
#include <iterator>
#include <new>

#include "kernel/date_time.h"
#include "kernel/mutex.h"
#include "kernel/numeric.h"
#include "kernel/system_events.h"
#include "navigation/event_generator.h"
#include "ui/controls/buttons.h"
#include "ui/controls/choice_field.h"
#include "ui/controls/entry_fields.h"
#include "ui/screens/aviation/aviation_common.h"
#include "ui/screens/aviation/aviation_texts.h"
#include "ui/screens/common/message_boxes.h"
#include "ui/screens/common/settings_commit.h"

namespace ui::screens::aviation {

namespace {

using namespace aviation_texts;
using V = tVnavDialog;

constexpr uint8_t kSwitchFont = 10;
// The number fields are one line high: each label stands beside its box, in
// this share of the field's width, not above it.
constexpr uint8_t kFieldLabelShare = 40;

// clang-format off
constexpr tDialogItem kVnavTemplate[] = {
    WithFont(ScreenItem(kKindRadioButton, V::kOn, V::kBeforeAfter, V::kRate, V::kOn, V::kOff, 92, 72, 33, 17, kVnavOnLabel), kSwitchFont),
    WithFont(ScreenItem(kKindRadioButton, V::kOff, V::kBeforeAfter, V::kRate, V::kOn, V::kOff, 136, 72, 41, 17, kVnavOffLabel), kSwitchFont),
    WithLabelShare(ScreenItem(kKindNumberField, V::kRate, V::kOn, V::kFrom, V::kRate, V::kRate, 12, 92, 125, 21, kVnavRateLabel), kFieldLabelShare),
    WithLabelShare(ScreenItem(kKindNumberField, V::kFrom, V::kRate, V::kTo, V::kFrom, V::kFrom, 12, 116, 125, 21, kVnavFromLabel), kFieldLabelShare),
    WithLabelShare(ScreenItem(kKindNumberField, V::kTo, V::kFrom, V::kBy, V::kTo, V::kTo, 12, 140, 125, 21, kVnavToLabel), kFieldLabelShare),
    WithLabelShare(ScreenItem(kKindNumberField, V::kBy, V::kTo, V::kBeforeAfter, V::kBy, V::kBy, 12, 164, 125, 21, kVnavByLabel), kFieldLabelShare),
    WithoutCaption(ScreenItem(kKindChoiceField, V::kBeforeAfter, V::kBy, V::kOn, V::kBeforeAfter, V::kBeforeAfter, 12, 192, 129, 21, kVnavAfterText)),
    WithFont(FixedItem(kKindText, V::kSwitchCaption, 4, 72, 81, 17, kVnavSwitchLabel), kSwitchFont),
    FixedItem(kKindText, V::kStatusLine1, 12, 44, 161, 17, nullptr),
    FixedItem(kKindText, V::kStatusLine2, 12, 24, 161, 17, nullptr),
    TitleItem(V::kTitle, kVnavTitle),
    FixedItem(kKindPicture, 11, 4, 16, 173, 49, nullptr),
    FixedItem(kKindText, V::kDestination, 12, 220, 153, 17, kVnavDestinationText),
    FixedItem(kKindText, V::kRateUnit, 140, 100, 33, 17, nullptr),
    FixedItem(kKindText, V::kFromUnit, 140, 124, 33, 17, kFeetUnit),
    FixedItem(kKindText, V::kToUnit, 140, 148, 33, 17, kFeetUnit),
    FixedItem(kKindText, V::kByUnit, 140, 172, 29, 17, kNauticalMilesUnit),
};
// clang-format on

constexpr int32_t kVnavEvents[] = {kSystemEventBlink, kSystemEventPositionFix};
// These limits go to SetFormat unconverted, so they bound the number shown, not the one stored.
// With a factor of 0.3048 a shown rate of 9999 is stored as 32805.
constexpr int32_t kMostRate = 9999;
constexpr int32_t kMostAltitude = 99999;
constexpr int32_t kMostOffset = 999;
constexpr int16_t kOffsetDecimals = 1;
// The longest wait shown; the Navigation service also gives it when the
// time is unknown.
constexpr int32_t kLongestBeginSeconds = 360000;

// What the screen needs of the navigation state, read under its lock.
struct tVnavView {
  // Stays false also when the event generator is not built, so Init then refuses to open the
  // screen just as it does without a destination.
  bool navigating = false;
  tString destination;
  navigation::tVnavReport status;
};

// Gathers all the screen needs under one hold of the lock, so that the flag, the name and the
// report belong to the same moment. The view is returned by value and the guard ends with the
// function: callers format and draw without holding the EventGenerator's lock.
tVnavView ReadNavigationState() {
  tVnavView view;
  if (!navigation::gEventGenerator.Built()) return view;
  navigation::tEventGenerator& events = *navigation::gEventGenerator;
  tMutexGuard guard(events.Lock());
  view.navigating = events.Navigation().Route().Navigating();
  // The name stays empty when nothing is navigated. An empty name alone therefore does not tell
  // the two cases apart, and LoadAndShow tests navigating first.
  if (view.navigating) view.destination = events.Navigation().GetDestinationName();
  view.status = events.Results().VnavReport();
  return view;
}

void SetWholeValue(tDialog& dialog, int16_t index, int32_t value) {
  if (auto* field = dialog.ControlAs<tNumberField>(index)) field->SetValue(value);
}

}  // namespace

tVnavDialog::tVnavDialog(const tWindowArgs& a) : tDialog(a, kScreenWidth, kScreenHeight) {
  SetEventTypes(kVnavEvents, static_cast<int16_t>(std::size(kVnavEvents)));
}

// The template fills indexes 0 to 16; 11 is the picture, which has no name in the enum. A control
// added to the template needs a free index and a kCount above it.
void tVnavDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kVnavTemplate);
}

void tVnavDialog::Init() {
  if (!ReadNavigationState().navigating) {
    ShowErrorBox(*this, UiTextIn(kVnavNotNavigatingError, Language()));
    // Nothing was loaded: the base close, so that record 93 is not
    // overwritten with what the screen never showed.
    tDialog::Close();
    return;
  }
  if (auto* field = ControlAs<tNumberField>(kRate)) {
    field->SetFormat(0, kMostRate, 0, false);
  }
  for (int16_t index : {kFrom, kTo}) {
    if (auto* field = ControlAs<tNumberField>(index)) {
      field->SetFormat(0, kMostAltitude, 0, false);
    }
  }
  if (auto* field = ControlAs<tNumberField>(kBy)) {
    field->SetFormat(0, kMostOffset, kOffsetDecimals, false);
  }
  LoadUnits();
  // The order of the two entries is the meaning of the selection: they must match kBefore (0) and
  // kAfter (1), which LoadAndShow selects by and ReadFields compares with.
  if (auto* choice = ControlAs<tChoiceField>(kBeforeAfter)) {
    choice->Clear();
    choice->AddItem(UiTextIn(kVnavBeforeText, Language()), 1);
    choice->AddItem(UiTextIn(kVnavAfterText, Language()), 1);
  }
  LoadAndShow();
}

void tVnavDialog::LoadUnits() {
  LoadUnitsSettings(units_);
  const int32_t language = Language();
  SetControlText(*this, kByUnit, DistanceUnitText(units_.distance, language));
  const tString altitude = AltitudeUnitText(units_.altitude, language);
  SetControlText(*this, kFromUnit, altitude);
  SetControlText(*this, kToUnit, altitude);
  // "fpm", "mpm": the altitude unit's first letter per minute.
  tString rate = altitude.IsEmpty() ? tString() : altitude.Mid(0, 0);
  rate.Append(tString::FromText("pm"));
  SetControlText(*this, kRateUnit, rate);
}

// Replaces settings_ with what the service holds, so an edit not yet saved is lost here;
// OnControlChanged saves first for that reason. The units are loaded again before the factors are
// taken, so that numbers and unit labels agree.
void tVnavDialog::LoadAndShow() {
  navigation::tNavigationClient().LoadVnavSettings(settings_);
  loaded_ = true;
  const tVnavView view = ReadNavigationState();
  tString destination = view.destination;
  // Reached when the navigation ended after the screen opened: the screen stays and says so in
  // place of the name.
  if (!view.navigating) {
    destination = UiTextIn(kVnavNotNavigatingText, Language());
  } else if (destination.IsEmpty()) {
    destination = UiTextIn(kVnavDestinationText, Language());
  }
  SetControlText(*this, kDestination, destination);
  LoadUnits();
  const double altitudeFactor = AltitudeFactor(units_.altitude);
  SetWholeValue(*this, kRate, RoundToInt(settings_.rate * altitudeFactor));
  SetWholeValue(*this, kFrom, RoundToInt(settings_.startAltitude * altitudeFactor));
  SetWholeValue(*this, kTo, RoundToInt(settings_.targetAltitude * altitudeFactor));
  if (auto* field = ControlAs<tNumberField>(kBy)) {
    field->SetFloatValue(
        static_cast<float>(std::fabs(settings_.offset) * DistanceFactor(units_.distance)));
  }
  if (auto* choice = ControlAs<tChoiceField>(kBeforeAfter)) {
    // The sign of the offset carries the side: -3 shows as 3 with "After", 3 as 3 with "Before".
    // Zero has no side and shows as "Before", even if "After" was chosen when it was saved.
    choice->Select(settings_.offset < 0 ? kAfter : kBefore);
    choice->FitSelected();
  }
  if (auto* on = ControlAs<tRadioButton>(kOn)) on->SetChecked(settings_.enabled != 0);
  if (auto* off = ControlAs<tRadioButton>(kOff)) off->SetChecked(settings_.enabled == 0);
  // Reads the Off button back, so it must follow the two SetChecked calls above. If the Off
  // control were absent, OffChecked would give false and the fields would stay locked.
  SetFieldsEditable(OffChecked());
}

bool tVnavDialog::OffChecked() const {
  const auto* off = ControlAs<tRadioButton>(kOff);
  return off && off->IsChecked();
}

// Walks the indexes from kRate to kBeforeAfter (2 to 6), so the five profile fields must stay
// consecutive in the enum, with no other control between them.
void tVnavDialog::SetFieldsEditable(bool on) {
  for (int16_t index = kRate; index <= kBeforeAfter; ++index) {
    if (tControl* control = ControlAt(index)) control->SetEnabled(on);
  }
}

// Converts all the fields, not just the one changed. Whole numbers are rounded both ways: with a
// factor of 0.3048 a stored 1000 shows as 305, and 305 reads back as 1001.
void tVnavDialog::ReadFields() {
  const double altitudeFactor = AltitudeFactor(units_.altitude);
  settings_.rate = RoundToInt(FieldNumber(*this, kRate) / altitudeFactor);
  settings_.startAltitude = RoundToInt(FieldNumber(*this, kFrom) / altitudeFactor);
  settings_.targetAltitude = RoundToInt(FieldNumber(*this, kTo) / altitudeFactor);
  settings_.offset = FieldNumber(*this, kBy) / DistanceFactor(units_.distance);
  const auto* choice = ControlAs<tChoiceField>(kBeforeAfter);
  if (choice && choice->GetSelection() == kAfter) settings_.offset = -settings_.offset;
}

// The switch is handled under kOff alone, whichever of the two buttons was pressed, and the state
// is taken from the button, not from the event. Field changes stay in settings_ until the switch
// is used or the screen closes.
void tVnavDialog::OnControlChanged(int16_t index) {
  if (!loaded_) return;
  if (index == kOff) {
    const bool off = OffChecked();
    SetFieldsEditable(off);
    settings_.enabled = off ? 0 : 1;
    navigation::tNavigationClient().SaveVnavSettings(settings_);
    // The status of a profile that ended would switch the screen off again
    // at once.
    if (settings_.enabled && navigation::gEventGenerator.Built()) {
      navigation::gEventGenerator->Results().RestartVnav(settings_.startAltitude);
    }
    LoadAndShow();
    ShowStatus();
  } else if (index >= kRate && index <= kBeforeAfter) {
    ReadFields();
  }
}

// Returns true when the key has been used up here. With the field focused but not being edited, an
// arrow works as a full ENTER press and release. The calls name tDialog explicitly: this class's
// own OnUp or OnDown would come back here, find the edit ended and press ENTER again instead of
// moving the focus.
bool tVnavDialog::ArrowOnBeforeAfter(bool press, bool up) {
  // The arrows act on the press, as the base moves the focus; the release
  // is the base's, whichever control has the focus by then.
  if (!press || FocusIndex() != kBeforeAfter) return false;
  if (IsEditing()) {
    // The arrows do not step this field: they end the edit and move on.
    tDialog::OnExit(true);
    tDialog::OnExit(false);
    if (up) {
      tDialog::OnUp(true);
      tDialog::OnUp(false);
    } else {
      tDialog::OnDown(true);
      tDialog::OnDown(false);
    }
    return true;
  }
  const tControl* field = ControlAt(kBeforeAfter);
  // While VNAV is on the field is disabled, and the arrow is left to the base.
  if (!field || !field->IsEnabled()) return false;
  tDialog::OnEnter(true);
  tDialog::OnEnter(false);
  return true;
}

void tVnavDialog::OnUp(bool press) {
  if (!ArrowOnBeforeAfter(press, true)) tDialog::OnUp(press);
}

void tVnavDialog::OnDown(bool press) {
  if (!ArrowOnBeforeAfter(press, false)) tDialog::OnDown(press);
}

void tVnavDialog::OnEnter(bool press) {
  const tControl* field = ControlAt(kBeforeAfter);
  if (FocusIndex() == kBeforeAfter && field && field->IsEnabled()) tDialog::OnEnter(press);
  tDialog::OnEnter(press);
}

void tVnavDialog::OnUpdate() {
  if (!loaded_) return;
  LoadUnits();
  OnSystemEvent(kSystemEventPositionFix);
}

// The event type is ignored: the blink and the position fix both just redraw the status, and
// OnUpdate borrows this path.
void tVnavDialog::OnSystemEvent(int32_t) {
  if (loaded_) ShowStatus();
}

// Both lines start empty and are always written at the end, so a state that sets only one of them,
// or neither, clears the old text. On or off comes from settings_, not from the report.
void tVnavDialog::ShowStatus() {
  const tVnavView view = ReadNavigationState();
  const int32_t language = Language();
  tString line1;
  tString line2;
  if (!settings_.enabled) {
    line1 = UiTextIn(kVnavInactiveText, language);
  } else {
    const navigation::tVnavReport& status = view.status;
    tString elevation = UiTextIn(kVnavElevationText, language);
    elevation.Append(
        tString::FromInt(RoundToInt(status.altitude * AltitudeFactor(units_.altitude))));
    switch (status.state) {
      case navigation::kVnavWaiting: {
        line1 = elevation;
        const int32_t seconds = status.time.ToSeconds();
        // With no time left to count, only the elevation is shown.
        if (seconds > 0) {
          line2 = UiTextIn(kVnavBeginInText, language);
          tString time;
          // 360000 s is 100 hours. 359999 s, or 99:59:59, is the last value that fits two hour
          // digits; from there on the fixed text stands in.
          if (seconds >= kLongestBeginSeconds) {
            time = tString::FromText("99:99:99");
          } else {
            FormatTime(status.time, time, kTimeElapsed, 0, true);
          }
          line2.Append(time);
        }
        break;
      }
      case navigation::kVnavChanging:
        line1 = elevation;
        line2 = UiTextIn(kVnavDescendingText, language);
        break;
      case navigation::kVnavNearTarget:
        line1 = elevation;
        line2 = UiTextIn(kVnavFinalAlertText, language);
        break;
      case navigation::kVnavFinished:
        line1 = UiTextIn(kVnavInactiveText, language);
        // The profile has ended: the screen is off again, stored on EXIT.
        settings_.enabled = 0;
        // Sets the buttons and unlocks the fields to match the switch just cleared, without
        // reloading, so that the numbers on the screen stay. The next refresh takes the inactive
        // branch above.
        if (auto* on = ControlAs<tRadioButton>(kOn)) on->SetChecked(false);
        if (auto* off = ControlAs<tRadioButton>(kOff)) off->SetChecked(true);
        SetFieldsEditable(true);
        break;
      default:
        break;
    }
  }
  SetControlText(*this, kStatusLine1, line1);
  SetControlText(*this, kStatusLine2, line2);
}

// The save comes before the commit, so that the commit covers the latest settings. A screen that
// never loaded goes straight to the base close.
void tVnavDialog::Close() {
  if (loaded_) {
    navigation::tNavigationClient().SaveVnavSettings(settings_);
    CommitSettings(navigation::kVnavSettingsRecord);
  }
  tDialog::Close();
}

// Gives null when memory runs out, so the caller has to test the result.
tDialog* MakeVnavDialog(const tWindowArgs& args) {
  return new (std::nothrow) tVnavDialog(args);
}

}  // namespace ui::screens::aviation
