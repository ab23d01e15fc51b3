/*
 * Shows each unit setting as a drop-down list and writes the choices back in one go. Create lays
 * the lists out, Init loads two settings records into units_ and format_ and fills the lists from
 * them, and Close reads the lists back into the same members before storing them. List entries are
 * numbered like the stored values, so a setting passes through Fill and Choice unchanged, except
 * for the obstruction flag and the depth unit, which are converted.
 */
#include "ui/screens/setup/units_screen.h"

#include <new>

#include "host/model_table.h"
#include "ui/controls/combo_box.h"
#include "ui/framework/dialog_template.h"
#include "ui/framework/group_manager_client.h"
#include "ui/screens/setup/setup_common.h"
#include "ui/screens/setup/setup_texts.h"

namespace ui::screens::setup {

namespace {

using namespace setup_texts;

// One number serves as template index, focus link and argument of Fill, Hide and Choice, so
// renumbering an entry means changing the template's links too. The title takes 8.
enum : int16_t {
  kSpeedDistance = 0,
  kTime = 1,
  kDate = 2,
  kHeading = 3,
  kTemperature = 4,
  kAltitude = 5,
  kObstruction = 6,
  kPressure = 7,
};

// The four numbers after the index are the focus neighbours up, down, left and right. The time
// list (1), for example, leads up to 0, down to the heading list (3) and right to the date list
// (2) beside it.
constexpr tDialogItem kUnitsTemplate[] = {
    ScreenItem(kKindComboBox, kSpeedDistance, 8, 1, 0, 0, 7, 20, 169, 39, kSpeedDistanceLabel),
    ScreenItem(kKindComboBox, kTime, 0, 3, 1, 2, 7, 64, 77, 39, kTimeLabel),
    ScreenItem(kKindComboBox, kDate, 0, 4, 1, 2, 87, 64, 89, 39, kDateLabel),
    ScreenItem(kKindComboBox, kHeading, 1, 5, 3, 4, 7, 108, 85, 39, kHeadingLabel),
    ScreenItem(kKindComboBox, kTemperature, 2, 5, 3, 4, 95, 108, 81, 39, kTempLabel),
    ScreenItem(kKindComboBox, kAltitude, 3, 6, 5, 5, 7, 152, 169, 39, kAltitudeDepthLabel),
    ScreenItem(kKindComboBox, kObstruction, 5, 8, 7, 7, 7, 196, 169, 39, kObstructionModeLabel),
    ScreenItem(kKindComboBox, kPressure, 7, 0, 8, 8, 7, 196, 169, 39, kPressureLabel),
    TitleItem(8, kUnitsTitle),
};

// The choices of each list, in the order of their stored values.
constexpr tUiText kDistanceChoices[] = {kStatuteText, kNauticalText, kMetricText};
constexpr tUiText kTimeChoices[] = {k24HourText, k12HourText};
constexpr tUiText kDateChoices[] = {kMonthDayYearText, kDayMonthYearText, kYearMonthDayText};
constexpr tUiText kHeadingChoices[] = {kTrueText, kMagneticText};
constexpr tUiText kTemperatureChoices[] = {kFahrenheitText, kCelsiusText};
constexpr tUiText kAltitudeChoices[] = {kFeetText, kMetersText};
constexpr tUiText kObstructionChoices[] = {kMslText, kAglText};
constexpr tUiText kPressureChoices[] = {kInchesText, kMillibarsText};

// Obstruction mode entries and the stored flag byte.
constexpr int32_t kMslChoice = 0;
constexpr int32_t kAglChoice = 1;
// Altitude entries and the depth unit written with them.
constexpr int32_t kMetersChoice = 1;
constexpr int32_t kDepthFeet = 0;
constexpr int32_t kDepthMetres = 2;
// The model feature word of the pressure sensor.
constexpr int kSensorFeatureWord = 2;

// Selecting comes last because the row must exist first. The stored value is used directly as the
// row: date format 1 selects the second entry, day-month-year.
template <int N>
void Fill(tDialog& dialog, int16_t index, const tUiText (&choices)[N], int32_t selected) {
  tComboBox* list = dialog.ControlAs<tComboBox>(index);
  if (!list) return;
  list->Clear();
  for (tUiText choice : choices) list->AddItem(UiTextIn(choice, dialog.Language()));
  list->Select(selected);
}

void Hide(tDialog& dialog, int16_t index) {
  if (tControl* control = dialog.ControlAt(index)) control->SetVisible(false);
}

}  // namespace

tUnitsScreen::tUnitsScreen(const tWindowArgs& a) : tDialog(a, kScreenWidth, kScreenHeight) {}

void tUnitsScreen::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kUnitsTemplate);
}

void tUnitsScreen::Init() {
  LoadUnitsSettings(units_);
  LoadDateTimeFormat(format_);
  tPageSettings page;
  tPageManagerClient().LoadSettings(page);
  const bool obstructionShown = page.operatingMode == kAviationMode;
  if (!obstructionShown) Hide(*this, kObstruction);
  // Filled even when hidden, since Close reads this list in every mode. Left empty, it would make
  // Choice fall back to MSL and overwrite a stored AGL. The flag runs opposite to the rows: flag 1
  // is row 0, flag 0 is row 1.
  Fill(*this, kObstruction, kObstructionChoices, units_.altitudeMsl ? kMslChoice : kAglChoice);
  const bool pressureShown = host::GetModelFeature(kSensorFeatureWord) != 0;
  if (pressureShown) {
    Fill(*this, kPressure, kPressureChoices, units_.pressure);
  } else {
    // Hidden and also left empty: the empty list is what makes Choice return the stored pressure
    // unit in Close.
    Hide(*this, kPressure);
  }
  Fill(*this, kDate, kDateChoices, format_.dateFormat);
  Fill(*this, kTime, kTimeChoices, format_.timeFormat);
  Fill(*this, kHeading, kHeadingChoices, units_.heading);
  Fill(*this, kSpeedDistance, kDistanceChoices, units_.distance);
  Fill(*this, kAltitude, kAltitudeChoices, units_.altitude);
  Fill(*this, kTemperature, kTemperatureChoices, units_.temperature);
  // The walk down from the altitude passes the hidden obstruction mode,
  // whose own link leads nowhere: the pressure list takes its place in the
  // chain, or no key would ever reach it.
  if (pressureShown && !obstructionShown) {
    SetFocusNeighbours(kAltitude, kHeading, kPressure, kAltitude, kAltitude);
    // Down from the pressure list wraps round to the first list, which closes the chain.
    SetFocusNeighbours(kPressure, kAltitude, kSpeedDistance, kNoNeighbour, kNoNeighbour);
  }
}

// A missing control, an empty list and a list with no selection all give keep, so a negative row
// is never stored as a setting.
int32_t tUnitsScreen::Choice(int16_t index, int32_t keep) const {
  const tComboBox* list = ControlAs<tComboBox>(index);
  if (!list || list->List().GetCount() == 0 || list->GetSelection() < 0) return keep;
  return list->GetSelection();
}

void tUnitsScreen::Close() {
  tDialog::Close();
  units_.altitudeMsl = Choice(kObstruction, kMslChoice) == kMslChoice ? 1 : 0;
  // A model without the sensor has no pressure list: its stored choice
  // stays as it was.
  units_.pressure = Choice(kPressure, units_.pressure);
  units_.distance = Choice(kSpeedDistance, units_.distance);
  // The second distance field has no list of its own and follows the first.
  units_.distance2 = units_.distance;
  units_.altitude = Choice(kAltitude, units_.altitude);
  // Depth is numbered differently from altitude: metres are altitude choice 1 but depth unit 2, so
  // the choice cannot be copied across.
  units_.depth = units_.altitude == kMetersChoice ? kDepthMetres : kDepthFeet;
  units_.temperature = Choice(kTemperature, units_.temperature);
  units_.heading = Choice(kHeading, units_.heading);
  format_.timeFormat = Choice(kTime, format_.timeFormat);
  format_.dateFormat = Choice(kDate, format_.dateFormat);
  // Each record is saved before it is committed, and both are written even if nothing was changed.
  // The refresh comes last so that windows redraw with the new units.
  SaveUnitsSettings(units_);
  CommitSettings(kUnitsSettingsRecord);
  SaveDateTimeFormat(format_);
  CommitSettings(kDateTimeFormatRecord);
  tGroupManagerClient().Refresh();
}

tDialog* MakeUnitsScreen(const tWindowArgs& args) {
  return new (std::nothrow) tUnitsScreen(args);
}

}  // namespace ui::screens::setup
