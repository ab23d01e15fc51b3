/*
 * Runs an alarm clock dialog and one timer dialog that serves both a down timer and an up timer.
 * Init loads the stored record into settings_ and fills the controls, Paint refreshes the running
 * values just before the base class draws, and OnControlChanged parses what the user entered and
 * saves it. The timers reach their record and their count through the function pointers of a
 * tTimerKind, so the dialog code needs no cases of its own. The counts live in gEventGenerator,
 * not in the dialog, and read as 0 while it is not built.
 */
#include "ui/screens/tools/timer_screens.h"

#include <new>

#include "navigation/event_generator.h"
#include "ui/controls/buttons.h"
#include "ui/controls/entry_fields.h"
#include "ui/framework/dialog_template.h"
#include "ui/screens/common/message_boxes.h"
#include "ui/screens/common/screen_base.h"
#include "ui/screens/common/settings_commit.h"
#include "ui/screens/common/snapshots.h"
#include "ui/screens/tools/generated/time_screen_texts.h"
#include "ui/screens/tools/time_rules.h"

namespace ui::screens::tools {

namespace {

using A = tAlarmClockDialog;
using W = tTimerDialog;

// A control that names its own slot as a neighbour has nowhere else to go in that direction. No
// other item names kLocalTime, so these links lead away from that field but not to it.
const tDialogItem kAlarmClockItems[A::kControlCount] = {
    ScreenItem(kKindCheckBox, A::kAlarmOn, A::kAlarmTime, A::kAlarmTime, A::kAlarmOn, A::kAlarmOn,
               9, 21, 166, 20, kAlarmClockOnLabel),
    ScreenItem(kKindTimeField, A::kAlarmTime, A::kAlarmOn, A::kAlarmTime, A::kAlarmTime,
               A::kAlarmTime, 7, 45, 166, 39, kAlarmTimeLabel),
    ScreenItem(kKindTimeField, A::kLocalTime, A::kAlarmTime, A::kAlarmOn, A::kLocalTime,
               A::kLocalTime, 7, 93, 166, 39, kLocalTimeLabel),
    TitleItem(A::kTitle, kAlarmClockTitle),
};

// The two timers' templates differ in their texts and a few pixels.
struct tTimerLayout {
  tUiText title, timerOn, reset, running, setValue;
  // Coordinates not listed here are the same for both timers. The running field covers rows 105 to
  // 143, so a setValueY of 149 leaves 5 free rows below it and 153 leaves 9.
  int16_t switchWidth, resetX, resetWidth, fieldX, runningWidth, setValueY, setValueWidth;
};

constexpr tTimerLayout kDownLayout{kDownTimerTitle, kDownTimerTitle, kResetDownTimerLabel,
                                   kDownTimerTitle, kInitialValueLabel,
                                   114, 7, 165, 3, 170, 149, 170};
constexpr tTimerLayout kUpLayout{kUpTimerTitle, kUpTimerTitle, kResetUpTimerLabel, kUpTimerTitle,
                                 kUpTimerAlarmLabel,
                                 170, 9, 163, 5, 167, 153, 168};

// A function cannot return a bare array by value, but it can return one inside a struct.
struct tTimerItems {
  tDialogItem items[W::kControlCount];
};

// Fills the table in slot order, so entry n describes control n of the dialog's enum. The vertical
// links form a ring in which kSetValue leads back to kTimerOn.
constexpr tTimerItems TimerItems(const tTimerLayout& l) {
  return {{
      ScreenItem(kKindCheckBox, W::kTimerOn, W::kSetValue, W::kAlarmOn, W::kTimerOn, W::kTimerOn, 5,
                 21, l.switchWidth, 16, l.timerOn),
      ScreenItem(kKindCheckBox, W::kAlarmOn, W::kTimerOn, W::kReset, W::kAlarmOn, W::kAlarmOn, 5,
                 41, l.switchWidth, 16, kAlarmOnLabel),
      ScreenItem(kKindButton, W::kReset, W::kAlarmOn, W::kRunning, W::kReset, W::kReset, l.resetX,
                 69, l.resetWidth, 25, l.reset),
      ScreenItem(kKindTimeField, W::kRunning, W::kReset, W::kSetValue, W::kRunning, W::kRunning,
                 l.fieldX, 105, l.runningWidth, 39, l.running),
      ScreenItem(kKindTimeField, W::kSetValue, W::kRunning, W::kTimerOn, W::kSetValue, W::kSetValue,
                 l.fieldX, l.setValueY, l.setValueWidth, 39, l.setValue),
      TitleItem(W::kTitle, l.title),
  }};
}

const tTimerItems kDownTimerItems = TimerItems(kDownLayout);
const tTimerItems kUpTimerItems = TimerItems(kUpLayout);

const int32_t kTimeEvents[] = {kSystemEventGpsTime};
constexpr int16_t kTimeEventCount = 1;

// The cast is unchecked, so the index must be that of a check box. A control that is not there
// counts as unchecked.
bool Checked(const tDialog& dialog, int16_t index) {
  const auto* box = static_cast<const tBoxControl*>(dialog.ControlAt(index));
  return box && box->IsChecked();
}

void SetChecked(tDialog& dialog, int16_t index, bool on) {
  if (auto* box = static_cast<tBoxControl*>(dialog.ControlAt(index))) box->SetChecked(on);
}

tTimeField* TimeFieldAt(const tDialog& dialog, int16_t index) {
  return static_cast<tTimeField*>(dialog.ControlAt(index));
}

tString TimeOfDayText(const tDateTime& time, int32_t format) {
  tString text;
  FormatTime(time, text, format, ' ', true);
  return text;
}

// The navigation state's running timers, each access under its lock.
int32_t DownTimerRemaining() {
  return gEventGenerator.Built() ? gEventGenerator->Results().DownTimer().seconds : 0;
}
void SetDownTimerRemaining(int32_t seconds) {
  if (gEventGenerator.Built()) gEventGenerator->Results().SetDownTimerRemaining(seconds);
}
int32_t UpTimerElapsed() {
  return gEventGenerator.Built() ? gEventGenerator->Results().UpTimer().seconds : 0;
}
void SetUpTimerElapsed(int32_t seconds) {
  if (gEventGenerator.Built()) gEventGenerator->Results().SetUpTimerElapsed(seconds);
}

}  // namespace

// ---- Alarm Clock ---------------------------------------------------------------------

tAlarmClockDialog::tAlarmClockDialog(const tWindowArgs& args)
    : tTemplateDialog(args, kAlarmClockItems, kTimeEvents, kTimeEventCount) {}

// The format comes before the fields because OnControlChanged later parses with the same format_
// the alarm field was given here, and the two have to agree. The local time gets only its format,
// as Paint supplies its text.
void tAlarmClockDialog::Init() {
  userdata::LoadAlarmClockSettings(settings_);
  LoadDateTimeFormat(format_);
  SetChecked(*this, kAlarmOn, settings_.alarmOn);
  if (tTimeField* alarm = TimeFieldAt(*this, kAlarmTime)) {
    alarm->SetFormat(format_.timeFormat);
    tDateTime time;
    time.hours = settings_.hours;
    time.minutes = settings_.minutes;
    time.seconds = settings_.seconds;
    alarm->SetText(TimeOfDayText(time, format_.timeFormat));
  }
  if (tTimeField* local = TimeFieldAt(*this, kLocalTime)) local->SetFormat(format_.timeFormat);
}

void tAlarmClockDialog::Paint() {
  if (tTimeField* local = TimeFieldAt(*this, kLocalTime)) {
    local->SetText(TimeOfDayText(ClockSnapshot().local, format_.timeFormat));
  }
  tDialog::Paint();
}

void tAlarmClockDialog::OnControlChanged(int16_t index) {
  // The local time may be edited, but it is the clock's to show.
  if (index != kAlarmOn && index != kAlarmTime) return;
  // The switch is read on a change of either control, so one save stores switch and time together.
  // A time that does not parse returns before the hours, minutes and seconds are touched, which
  // keeps the last accepted ones in settings_.
  settings_.alarmOn = Checked(*this, kAlarmOn);
  tTimeField* alarm = TimeFieldAt(*this, kAlarmTime);
  if (!alarm) return;
  tString text = alarm->GetText();
  // A leading zero gives way to kBlankUnit, so "07:30" shows a blank before the 7. This comes
  // before the parse, so a refused text is shown in this form too.
  if (text.Length() > 0 && text.At(0) == CharUnit('0')) {
    text.Delete(0, 0);
    text.InsertUnit(0, kBlankUnit);
    alarm->SetText(text);
  }
  tDateTime parsed;
  if (!ParseTimeText(parsed, text, format_.timeFormat)) {
    ShowChangeBox(*this, UiTextIn(kInvalidAlarmTimeError, Language()));
    return;
  }
  settings_.hours = parsed.hours;
  settings_.minutes = parsed.minutes;
  settings_.seconds = parsed.seconds;
  userdata::SaveAlarmClockSettings(settings_);
}

// The qualified call goes past this class's Close and so past its CommitSettings. Any other answer
// leaves the dialog open with the entry as it stands.
void tAlarmClockDialog::OnChildResult(int16_t result) {
  // "Cancel" leaves with the values saved last, without committing.
  if (result == kAnswerCancel) tDialog::Close();
}

// CommitSettings gets only the record's id, so it relies on the saves made at each change. The
// IsClosed test keeps a second call from committing again.
void tAlarmClockDialog::Close() {
  if (IsClosed()) return;
  CommitSettings(userdata::kAlarmClockSettingsId);
  tDialog::Close();
}

tDialog* MakeAlarmClock(const tWindowArgs& args) {
  return new (std::nothrow) tAlarmClockDialog(args);
}

// ---- Down Timer and Up Timer -------------------------------------------------------------

struct tTimerKind {
  // The header declares this type, so its definition cannot sit in the unnamed namespace. A dialog
  // keeps a reference to its kind, which therefore has to outlive it; the two kinds below are
  // static.
  const tDialogItem* items;
  int32_t record;
  void (*load)(userdata::tTimerSettings&);
  void (*save)(const userdata::tTimerSettings&);
  int32_t (*running)();
  void (*setRunning)(int32_t);
  // The running value a reset gives: the initial value, or 0.
  bool resetToSetValue;
};

namespace {

const tTimerKind kDownTimer{kDownTimerItems.items,
                            userdata::kDownTimerSettingsId,
                            &userdata::LoadDownTimerSettings,
                            &userdata::SaveDownTimerSettings,
                            &DownTimerRemaining,
                            &SetDownTimerRemaining,
                            true};
const tTimerKind kUpTimer{kUpTimerItems.items,
                          userdata::kUpTimerSettingsId,
                          &userdata::LoadUpTimerSettings,
                          &userdata::SaveUpTimerSettings,
                          &UpTimerElapsed,
                          &SetUpTimerElapsed,
                          false};

}  // namespace

tTimerDialog::tTimerDialog(const tWindowArgs& args, const tTimerKind& kind)
    : tTemplateDialog(args, kind.items, kTimeEvents, kTimeEventCount), kind_(kind) {}

void tTimerDialog::Init() {
  kind_.load(settings_);
  SetChecked(*this, kTimerOn, settings_.running);
  SetChecked(*this, kAlarmOn, settings_.alarmOn);
  if (tTimeField* set = TimeFieldAt(*this, kSetValue)) {
    set->SetFormat(kTimeFieldHours);
    set->SetText(ElapsedText(settings_.seconds));
  }
}

void tTimerDialog::Paint() {
  tTimeField* running = TimeFieldAt(*this, kRunning);
  // What the user is typing is not overwritten by the count.
  if (running && !running->IsEditing()) running->SetText(ElapsedText(kind_.running()));
  tDialog::Paint();
}

// With a set value of 300 the down timer goes back to 300 and the up timer to 0. The value comes
// from settings_, the last one accepted, not from text still being typed.
void tTimerDialog::OnButtonPressed(int16_t index) {
  if (index != kReset) return;
  kind_.setRunning(kind_.resetToSetValue ? settings_.seconds : 0);
  UpdateWindow();
}

// The text is turned into seconds and back, so the field ends up showing the value that was
// understood. A running value goes to the generator and returns before the save, while the set
// value and the switches change settings_ and go on to it.
void tTimerDialog::OnControlChanged(int16_t index) {
  if (index == kRunning || index == kSetValue) {
    tTimeField* field = TimeFieldAt(*this, index);
    if (!field) return;
    const int32_t seconds = ElapsedSeconds(field->GetText());
    field->SetText(ElapsedText(seconds));
    if (index == kRunning) {
      kind_.setRunning(seconds);
      return;
    }
    settings_.seconds = seconds;
  } else if (index == kTimerOn || index == kAlarmOn) {
    settings_.running = Checked(*this, kTimerOn);
    settings_.alarmOn = Checked(*this, kAlarmOn);
  } else {
    return;
  }
  kind_.save(settings_);
}

void tTimerDialog::Close() {
  if (IsClosed()) return;
  tDialog::Close();
  CommitSettings(kind_.record);
}

tDialog* MakeDownTimer(const tWindowArgs& args) {
  return new (std::nothrow) tTimerDialog(args, kDownTimer);
}

tDialog* MakeUpTimer(const tWindowArgs& args) {
  return new (std::nothrow) tTimerDialog(args, kUpTimer);
}

}  // namespace ui::screens::tools
