/*
 * Shows the unit's date, local time and position as an editable form, and on closing turns the
 * form back into a start position for the receiver and a setting of the clock. Init fills the
 * controls and keeps the coordinate context and the time format, which Close needs to parse the
 * texts by the same rules they were written with. Edits only set a flag until then. Close checks
 * the position first and the time second, and sends nothing before both are accepted; a refusal
 * raises a message box whose answer comes back through OnChildResult.
 */
#include "ui/screens/setup/init_gps_screen.h"

#include <new>

#include "kernel/numeric.h"
#include "kernel/time_settings.h"
#include "positioning/coord_settings.h"
#include "positioning/gps_client.h"
#include "positioning/position_text.h"
#include "ui/controls/combo_box.h"
#include "ui/controls/coordinate_field.h"
#include "ui/controls/entry_fields.h"
#include "ui/framework/dialog_template.h"
#include "ui/screens/common/message_boxes.h"
#include "ui/screens/common/snapshots.h"
#include "ui/screens/edit/edit_dialogs.h"
#include "ui/screens/edit/edit_texts.h"
#include "ui/screens/setup/coord_system_screen.h"
#include "ui/screens/setup/position_setup_texts.h"
#include "ui/screens/setup/setup_common.h"
#include "ui/screens/tools/generated/time_screen_texts.h"

namespace ui::screens::setup {

namespace {

// The texts the screen shares with the Edit Position dialog and the Time
// Settings screen.
using edit_texts::kEastingLabel;
using edit_texts::kHemisphereLabel;
using edit_texts::kInvalidError;
using edit_texts::kNorthingLabel;
using edit_texts::kZoneLabel;
using position_setup_texts::kInitializeGpsTitle;

constexpr uint8_t kFieldFont = 10;

enum : int16_t {
  kMonth = 0,
  kDay = 1,
  kYear = 2,
  kLocalTime = 3,
  kHemisphere = 4,
  kZone = 5,
  kEasting = 6,
  kNorthing = 7,
};

// The coordinate fields carry their part in the parameter byte.
constexpr tDialogItem kInitGpsTemplate[] = {
    WithFont(ScreenItem(kKindComboBox, kMonth, 0, 3, 0, 1, 6, 20, 71, 37, kMonthLabel), kFieldFont),
    WithFont(ScreenItem(kKindComboBox, kDay, 1, 4, 0, 2, 78, 20, 35, 37, kDayLabel), kFieldFont),
    WithFont(ScreenItem(kKindComboBox, kYear, 2, 4, 1, 2, 114, 20, 59, 37, kYearLabel), kFieldFont),
    WithFont(ScreenItem(kKindTimeField, kLocalTime, 0, 5, 3, 4, 6, 64, 75, 37, kLocalTimeLabel),
             kFieldFont),
    WithFont(ScreenItem(kKindComboBox, kHemisphere, 2, 5, 3, 4, 82, 64, 91, 37, kHemisphereLabel),
             kFieldFont),
    WithFont(ScreenItem(kKindCoordinateField, kZone, 3, 6, 5, 5, 6, 108, 167, 37, kZoneLabel),
             kFieldFont),
    WithParameter(WithFont(ScreenItem(kKindCoordinateField, kEasting, 5, 7, 6, 6, 6, 152, 167, 37,
                                      kEastingLabel),
                           kFieldFont),
                  1),
    WithParameter(WithFont(ScreenItem(kKindCoordinateField, kNorthing, 6, 7, 7, 7, 6, 196, 167, 37,
                                      kNorthingLabel),
                           kFieldFont),
                  2),
    TitleItem(8, kInitializeGpsTitle),
};

constexpr int32_t kFirstYear = 2000;
// With this last year the seconds counted from 2000 stay inside int32_t: 65 years are about
// 2,051,000,000 seconds, below the limit of 2,147,483,647. A much later year would overflow the
// sums in Close.
constexpr int32_t kLastYear = 2064;
constexpr int32_t kLastDay = 31;
constexpr int32_t kMonths = 12;
// Entry i of this list belongs to parts[i] in both Init and Close, so its order has to match the
// order in which FormatPosition and ParsePosition take the three texts.
constexpr int16_t kFields[] = {kZone, kEasting, kNorthing};

// A day per revolution of the longitude: 1 / (2 pi).
constexpr double kRevolutionsPerRadian = 0.15915494309189535;
constexpr double kSecondsPerDay = 86400.0;

}  // namespace

// Longitude counts as positive to the east. At 90 degrees east (pi / 2) the offset is 0.25 * 86400
// = 21600 seconds, so local noon becomes 06:00 UTC; a western longitude is negative and adds time
// instead. Time zone borders and summer time play no part.
int32_t EstimatedUtcSeconds(int32_t localSeconds, double longitude) {
  return localSeconds - RoundToInt(longitude * kRevolutionsPerRadian * kSecondsPerDay);
}

tInitGpsDialog::tInitGpsDialog(const tWindowArgs& a) : tDialog(a, kScreenWidth, kScreenHeight) {}

void tInitGpsDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kInitGpsTemplate);
}

void tInitGpsDialog::Init() {
  const tFixSnapshot fix = FixSnapshot();
  const tDateTime now = ClockSnapshot().display;
  tCoordSettings settings;
  LoadCoordSettings(settings);
  // Kept as a member because Close parses the edited texts with this same context, and also takes
  // the coordinate system from it.
  working_ = WorkingCoordContext(settings, kContextSystem, Language());

  tGeoPos position;
  position.latitude = fix.latitude;
  position.longitude = fix.longitude;
  tString parts[3];
  bool north = true;
  FormatPosition(working_, position, parts[0], parts[1], parts[2], north, '0');
  // Works on the parts that FormatPosition has just written, so it has to come after that call and
  // before the fields receive their texts.
  UseMercatorEntryLayout(working_.system, GeoToMercator(position), parts);
  for (int i = 0; i < 3; ++i) {
    tCoordinateField* field = ControlAs<tCoordinateField>(kFields[i]);
    if (!field) continue;
    field->SetLanguage(Language());
    field->SetFormat(working_.system);
    field->SetText(parts[i]);
  }
  if (tComboBox* hemisphere = ControlAs<tComboBox>(kHemisphere)) {
    ShowHemisphereList(*hemisphere, working_.system, north, Language());
  }

  tDateTimeFormat format;
  LoadDateTimeFormat(format);
  timeFormat_ = format.timeFormat;
  if (tComboBox* month = ControlAs<tComboBox>(kMonth)) {
    month->Clear();
    for (int32_t m = 1; m <= kMonths; ++m) month->AddItem(MonthName(Language(), m));
    // List entries count from 0 while months and days count from 1: March is entry 2. Close adds
    // the 1 back.
    month->Select(now.month - 1);
  }
  if (tComboBox* year = ControlAs<tComboBox>(kYear)) {
    year->Clear();
    for (int32_t y = kFirstYear; y <= kLastYear; ++y) year->AddItem(tString::FromInt(y));
    // The entry is the distance from 2000, so 2024 selects entry 24. A year after 2064 has no
    // entry and falls back to the first one.
    year->Select(now.year > kLastYear ? 0 : now.year - kFirstYear);
  }
  if (tComboBox* day = ControlAs<tComboBox>(kDay)) {
    day->Clear();
    for (int32_t d = 1; d <= kLastDay; ++d) day->AddItem(tString::FromInt(d));
    day->Select(now.day - 1);
  }
  if (tTimeField* time = ControlAs<tTimeField>(kLocalTime)) {
    // The field gets the format before the text, and the text is written in that same format;
    // timeFormat_ stays behind for ParseTimeText in Close.
    time->SetFormat(timeFormat_);
    tString text;
    FormatTime(now, text, timeFormat_, '0', true);
    time->SetText(text);
  }
}

// A missing list and a list without a selection both read as entry 0, so Close always gets a
// usable index: January, day 1 or the year 2000 in the worst case.
int32_t tInitGpsDialog::Selection(int16_t index) const {
  const tComboBox* list = ControlAs<tComboBox>(index);
  return list && list->GetSelection() > 0 ? list->GetSelection() : 0;
}

void tInitGpsDialog::Close() {
  // A repeated call on a closed window ends here, so the receiver and the clock are not set a
  // second time.
  if (IsClosed()) return;
  if (!changed_) {
    tDialog::Close();
    return;
  }
  tString parts[3];
  for (int i = 0; i < 3; ++i) {
    // A field that does not exist leaves its part empty, and ParsePosition then decides whether
    // the position can be read.
    if (const tCoordinateField* field = ControlAs<tCoordinateField>(kFields[i])) {
      parts[i] = field->GetText();
    }
  }
  // The hemisphere list counts only in the UTM system, where entry 0 is north. For the other
  // systems north is passed as true whatever the list shows.
  const bool north = working_.system != kUtmSystem || Selection(kHemisphere) == 0;
  tGeoPos position;
  if (ParsePosition(working_, position, parts[0], parts[1], parts[2], north) ==
      tPositionEntry::kRejected) {
    // The box stacks itself over this screen and answers OnChildResult.
    ShowChangeBox(*this, UiTextIn(kInvalidError, Language()));
    return;
  }
  tDateTime local;
  const tTimeField* time = ControlAs<tTimeField>(kLocalTime);
  // The time is parsed before the date is filled in: the field holds only a time of day, and the
  // three lists supply the rest of the value afterwards.
  if (!time || !ParseTimeText(local, time->GetText(), timeFormat_)) {
    ShowChangeBox(*this, UiTextIn(kInvalidTimeError, Language()));
    return;
  }
  local.year = static_cast<int16_t>(Selection(kYear) + kFirstYear);
  local.month = static_cast<int16_t>(Selection(kMonth) + 1);
  local.day = static_cast<int16_t>(Selection(kDay) + 1);
  // Counted in seconds, a day past the month's end is a day of the next.
  const int32_t localSeconds = local.ToSeconds();
  positioning::tGpsClient gps;
  // The receiver is given estimated UTC and the clock local time, so the two calls differ by the
  // longitude's offset. With 12:00 entered at 90 degrees east, the receiver gets 06:00 and the
  // clock 12:00. The longitude is the one just parsed, not that of the last fix.
  gps.InitReceiver(position, 0.0, true,
                   tDateTime(EstimatedUtcSeconds(localSeconds, position.longitude)));
  gps.SetDateTime(tDateTime(localSeconds));
  tDialog::Close();
}

void tInitGpsDialog::OnChildResult(int16_t answer) {
  // Calls the base class directly, since this class's own Close would parse the same refused entry
  // again and raise the box once more. After another answer the form stays open with what the user
  // typed.
  if (answer == kAnswerCancel) tDialog::Close();
}

tDialog* MakeInitGpsDialog(const tWindowArgs& args) {
  return new (std::nothrow) tInitGpsDialog(args);
}

}  // namespace ui::screens::setup
