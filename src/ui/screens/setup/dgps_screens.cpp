/*
 * Edits the beacon receiver's settings on one screen and shows its live state on another, opened
 * from the first or made from window arguments. The settings screen works on a copy read in Init:
 * each finished edit is saved in memory at once, and the commit waits for Close. The status screen
 * stores nothing. Its system event only asks for a redraw, and each Paint takes a new snapshot and
 * fills the fields from it before they are drawn. One table of formats ties the status fields to
 * their limits and to the dashes that stand for an unknown value.
 */
#include "ui/screens/setup/dgps_screens.h"

#include <cmath>
#include <iterator>
#include <new>

#include "kernel/system_events.h"
#include "ui/controls/combo_box.h"
#include "ui/controls/entry_fields.h"
#include "ui/framework/dialog_template.h"
#include "ui/screens/common/snapshots.h"
#include "ui/screens/setup/setup_common.h"
#include "ui/screens/setup/setup_texts.h"

namespace ui::screens::setup {

namespace {

using namespace setup_texts;

// ---- Configure DGPS ----

enum : int16_t {
  // Both the template's item indexes and the cases of OnControlChanged; items 4 to 6 are the title
  // and the unit texts.
  kFrequency = 0,
  kBitRate = 1,
  kAutoTuning = 2,
  kDgpsStatus = 3,
};

// The first and last controls link to themselves, so the chain of controls ends there instead of
// running round.
constexpr tDialogItem kConfigureDgpsTemplate[] = {
    ScreenItem(kKindNumberField, kFrequency, 0, 1, kNoLink, kNoLink, 8, 24, 131, 39,
               kFrequencyLabel),
    ScreenItem(kKindComboBox, kBitRate, 0, 2, kNoLink, kNoLink, 8, 72, 133, 39, kBitRateLabel),
    ScreenItem(kKindCheckBox, kAutoTuning, 1, 3, kNoLink, kNoLink, 8, 128, 166, 16,
               kAutoTuningLabel),
    ScreenItem(kKindButton, kDgpsStatus, 2, 3, kNoLink, kNoLink, 8, 156, 163, 25, kDgpsStatusTitle),
    TitleItem(4, kConfigureDgpsLabel),
    FixedItem(kKindText, 5, 144, 48, 30, 16, kKhzUnit),
    FixedItem(kKindText, 6, 144, 96, 34, 16, kBpsUnit),
};

// The frequency field's format (kHz, one decimal).
constexpr int32_t kFrequencyFieldMinimum = 200;
// These limits only set the entry field's format. RoundBeaconFrequency applies the beacon limits
// once an edit is finished.
constexpr int32_t kFrequencyFieldMaximum = 399;

// ---- DGPS Status ----

enum : int16_t {
  // The gaps are items that are never updated by index: 0 is the title, and 4, 6, 7 and 9 are unit
  // texts.
  kStatusFrequency = 1,
  kStatusSnr = 2,
  kStatusSignal = 3,
  kStatusBitRate = 5,
  kStatusAge = 8,
  kStatusId = 10,
};

constexpr tDialogItem kDgpsStatusTemplate[] = {
    TitleItem(0, kDgpsStatusTitle),
    FixedItem(kKindNumberField, kStatusFrequency, 6, 19, 134, 39, kFrequencyLabel),
    FixedItem(kKindNumberField, kStatusSnr, 6, 112, 46, 39, kSnrLabel),
    FixedItem(kKindNumberField, kStatusSignal, 6, 160, 138, 39, kSignalStrengthLabel),
    FixedItem(kKindText, 4, 141, 44, 30, 16, kKhzUnit),
    FixedItem(kKindNumberField, kStatusBitRate, 73, 64, 70, 39, kBitRateLabel),
    FixedItem(kKindText, 6, 145, 88, 30, 16, kBpsUnit),
    FixedItem(kKindText, 7, 53, 136, 26, 16, kDbUnit),
    FixedItem(kKindNumberField, kStatusAge, 81, 112, 61, 39, kAgeLabel),
    FixedItem(kKindText, 9, 145, 136, 30, 16, kSecondsUnit),
    FixedItem(kKindNumberField, kStatusId, 6, 64, 61, 39, kIdLabel),
};

// One value field of the status screen: Init uses the limit and the decimals, ShowStatus the
// dashes.
struct tStatusFormat {
  int16_t index;
  int32_t maximum;
  int16_t decimals;
  const char* dashes;
};
// Init and ShowStatus visit just the fields listed here, so a new value field needs a row as well
// as a template item.
constexpr tStatusFormat kStatusFormats[] = {
    {kStatusFrequency, 32767, 1, "---.-"}, {kStatusSnr, 32767, 0, "--"},
    {kStatusSignal, 32767, 0, "--"},       {kStatusBitRate, 200, 0, "---"},
    {kStatusAge, 999, 0, "--"},            {kStatusId, 1023, 0, "----"},
};

// The receiver's state number is the index, so the order matters: 0 is the first title and 3 the
// last.
constexpr tUiText kStateTitles[] = {kDgpsOnState, kNotRespondingState, kStationBadState,
                                    kNotEnoughDataState};

constexpr int32_t kDgpsStatusEvents[] = {kSystemEventGpsDgps};

// The last return covers an index without a row; ShowStatus passes only indexes taken from the
// table.
const char* Dashes(int16_t index) {
  for (const tStatusFormat& f : kStatusFormats) {
    if (f.index == index) return f.dashes;
  }
  return "--";
}

}  // namespace

float RoundBeaconFrequency(double kHz) {
  // Doubling, rounding and halving gives steps of 0.5 kHz: 300.3 becomes 600.6, then 601, then
  // 300.5. An exact quarter rounds up, 300.25 to 300.5. The limits come after the rounding, so the
  // result cannot end up outside them.
  double rounded = std::round(kHz * 2.0) / 2.0;
  if (rounded < kLowestBeaconFrequency) rounded = kLowestBeaconFrequency;
  if (rounded > kHighestBeaconFrequency) rounded = kHighestBeaconFrequency;
  return static_cast<float>(rounded);
}

// A state outside the table returns false and leaves title as it was, which lets the caller keep
// the title already on screen.
bool DgpsStateTitle(int32_t state, int32_t language, tString& title) {
  if (state < 0 || state >= static_cast<int32_t>(std::size(kStateTitles))) return false;
  title = UiTextIn(kStateTitles[state], language);
  return true;
}

// ---- Configure DGPS ----------------------------------------------------------------

tConfigureDgpsScreen::tConfigureDgpsScreen(const tDialogRef& parent)
    : tDialog(parent, tWindowId{kDialogWindowKind, kConfigureDgpsWindow}, 0, 0, kScreenWidth,
              kScreenHeight, false) {}

void tConfigureDgpsScreen::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kConfigureDgpsTemplate);
}

void tConfigureDgpsScreen::Init() {
  LoadNmeaDgpsSettings(settings_);
  tComboBox* bitRate = ControlAs<tComboBox>(kBitRate);
  if (bitRate) {
    bitRate->Clear();
    // The rates are added in table order, so a row number is the bitRateIndex that the settings
    // store.
    for (int32_t rate : kBeaconBitRates) bitRate->AddItem(tString::FromInt(rate));
  }
  tNumberField* frequency = ControlAs<tNumberField>(kFrequency);
  // The format and the list's entries are set before the values are put in below.
  if (frequency) frequency->SetFormat(kFrequencyFieldMinimum, kFrequencyFieldMaximum, 1, false);
  CheckBox(*this, kAutoTuning, settings_.automaticTuning != 0);
  if (bitRate) bitRate->Select(settings_.bitRateIndex);
  if (frequency) frequency->SetFloatValue(settings_.frequency);
}

void tConfigureDgpsScreen::OnControlChanged(int16_t index) {
  switch (index) {
    case kFrequency: {
      tNumberField* field = ControlAs<tNumberField>(kFrequency);
      // A change reported during editing is ignored, so half-typed digits are neither rounded nor
      // saved.
      if (!field || field->IsEditing()) return;
      settings_.frequency = RoundBeaconFrequency(field->GetFloatValue());
      // Puts the rounded value back, so the field shows what is stored: 300.3 typed in turns into
      // 300.5 if the limits allow it.
      field->SetFloatValue(settings_.frequency);
      break;
    }
    case kBitRate: {
      const tComboBox* list = ControlAs<tComboBox>(kBitRate);
      // While the box is still being edited the choice is not final, and the stored rate stays.
      if (!list || list->IsEditing()) return;
      settings_.bitRateIndex = list->GetSelection();
      break;
    }
    case kAutoTuning:
      settings_.automaticTuning = IsBoxChecked(*this, kAutoTuning) ? 1 : 0;
      break;
    default:
      // Leaves before the save, so other controls do not write the record.
      return;
  }
  // Reached only with a finished change of one of the three settings; the whole record is saved,
  // the other two as they were.
  SaveNmeaDgpsSettings(settings_);
  UpdateWindow();
}

void tConfigureDgpsScreen::OnButtonPressed(int16_t index) {
  if (index != kDgpsStatus) return;
  // It opens itself over this screen; the compositor holds it from then on.
  if (!new (std::nothrow) tDgpsStatusScreen(tDialogRef(this))) PlayKeyClick();
}

void tConfigureDgpsScreen::Close() {
  tDialog::Close();
  // Makes the edits saved so far permanent in one step, also when nothing was changed.
  CommitSettings(kNmeaDgpsSettingsRecord);
}

// ---- DGPS Status -------------------------------------------------------------------

tDgpsStatusScreen::tDgpsStatusScreen(const tWindowArgs& a)
    : tDialog(a, kScreenWidth, kScreenHeight) {
  ListenToStatus();
}

tDgpsStatusScreen::tDgpsStatusScreen(const tDialogRef& parent)
    : tDialog(parent, tWindowId{kDialogWindowKind, kDgpsStatusWindow}, 0, 0, kScreenWidth,
              kScreenHeight, false) {
  ListenToStatus();
}

// Both constructors call this, so the screen follows the receiver whichever way it was opened.
void tDgpsStatusScreen::ListenToStatus() {
  SetEventTypes(kDgpsStatusEvents, static_cast<int16_t>(std::size(kDgpsStatusEvents)));
}

void tDgpsStatusScreen::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kDgpsStatusTemplate);
}

void tDgpsStatusScreen::Init() {
  for (const tStatusFormat& f : kStatusFormats) {
    if (tNumberField* field = ControlAs<tNumberField>(f.index)) {
      // ShowStatus sets only values and dashes, so it relies on the decimals given here, one for
      // the frequency and none for the rest.
      field->SetFormat(0, f.maximum, f.decimals, false);
    }
  }
  // The fields only display values, so none of them takes the focus.
  SetFocusIndex(-1);
}

void tDgpsStatusScreen::ShowStatus() {
  // One snapshot serves the title and all the fields, so they describe the same moment even if the
  // receiver's state changes meanwhile.
  const tDgpsStatus status = DgpsStatusSnapshot();
  tString title;
  if (DgpsStateTitle(status.state, Language(), title)) SetTitle(title);
  // Worked out before the loop because it guards both the table lookup and the choice between a
  // number and dashes.
  const bool bitRateKnown =
      status.beaconBitRateCode >= 0 && status.beaconBitRateCode < kBeaconBitRateCount;
  for (const tStatusFormat& f : kStatusFormats) {
    tNumberField* field = ControlAs<tNumberField>(f.index);
    if (!field) continue;
    // Without a beacon every field shows dashes, whatever numbers the snapshot still carries.
    bool shown = status.beaconSeen != 0;
    int32_t value = 0;
    switch (f.index) {
      case kStatusId:
        value = status.stationId;
        break;
      case kStatusSnr:
        value = status.beaconQuality;
        break;
      case kStatusAge:
        value = status.dgpsAge;
        // An age equal to the limit is still shown; one second more gives dashes. The other fields
        // are not affected by it.
        shown = shown && status.dgpsAge <= kOldestShownDgpsAge;
        break;
      case kStatusSignal:
        value = status.beaconSignal;
        break;
      case kStatusBitRate:
        // The index comes off the beacon's line: one outside the table shows
        // as unknown rather than read past it.
        shown = shown && bitRateKnown;
        if (bitRateKnown) value = kBeaconBitRates[status.beaconBitRateCode];
        break;
      default:
        // The frequency gets here with value still 0; it is a fraction and is taken straight from
        // the snapshot below.
        break;
    }
    if (!shown) {
      // The dashes go in as raw text because they are not a number the field could format.
      field->SetTextRaw(tString::FromText(Dashes(f.index)));
    } else if (f.index == kStatusFrequency) {
      field->SetFloatValue(status.beaconFrequency);
    } else {
      field->SetValue(value);
    }
  }
}

void tDgpsStatusScreen::Paint() {
  // Must come before the base class paints, or the fields would be drawn with the previous
  // snapshot's values.
  ShowStatus();
  tDialog::Paint();
}

void tDgpsStatusScreen::OnSystemEvent(int32_t type) {
  // Values are not touched here; the redraw leads to Paint, which reads them.
  if (type == kSystemEventGpsDgps) UpdateWindow();
}

void tDgpsStatusScreen::ClickOnPress(bool press) {
  // The click comes with the press here, and OnEnter gives it on the release, so each key sounds
  // once per stroke.
  if (press) PlayKeyClick();
}

void tDgpsStatusScreen::OnEnter(bool press) {
  // Nothing is passed on to the base class: with no control in focus, the key has only its sound.
  if (!press) PlayKeyClick();
}

tDialog* MakeDgpsStatusScreen(const tWindowArgs& args) {
  // Gives null when there is no memory, so the caller has to check the result.
  return new (std::nothrow) tDgpsStatusScreen(args);
}

}  // namespace ui::screens::setup
