/*
 * Runs two flight calculators: one turns altitude, pressure, temperature and airspeed readings
 * into pressure altitude, density altitude and true airspeed, the other solves the wind triangle
 * from heading, true airspeed and the current ground speed and track. Members hold stored units
 * (feet, inHg, Celsius, knots, true angles in radians) and are converted only at the fields. An
 * edit reads the fields, computes through tE6BClient and shows the outcome. Both dialogs share one
 * settings record: the first stores its true airspeed in field6, which the second loads as input.
 */
#include "ui/screens/aviation/e6b_screens.h"

#include <cmath>
#include <iterator>
#include <new>
#include <numbers>

#include "kernel/mutex.h"
#include "kernel/numeric.h"
#include "kernel/system_events.h"
#include "navigation/e6b.h"
#include "navigation/event_generator.h"
#include "navigation/magnetic_model.h"
#include "ui/controls/entry_fields.h"
#include "ui/screens/aviation/aviation_common.h"
#include "ui/screens/aviation/aviation_texts.h"
#include "ui/screens/common/snapshots.h"

namespace ui::screens::aviation {

namespace {

using namespace aviation_texts;

// Radians per degree: 90 degrees in a field is about 1.571 in a member.
constexpr double kDegree = std::numbers::pi / 180.0;

// Display units per stored unit (feet, knots, inHg), by the index of
// record 4; an index outside a table counts as its first entry.
constexpr double kSpeedFactors[] = {1.15077944802, 1.0, 1.852};
// Speeds follow the distance unit. This table has three rows, so distance unit 3 (feet) falls back
// to the first, miles per hour.
constexpr tUiText kSpeedTexts[] = {kMphUnit, kKnotsUnit, kKphUnit};
// 29.92 inHg times the second factor is about 1013.2 millibars.
constexpr double kPressureFactors[] = {1.0, 33.8638815789};
constexpr tUiText kPressureTexts[] = {kInchesHgUnit, kMillibarUnit};
constexpr tUiText kTemperatureTexts[] = {kFahrenheitUnit, kCelsiusUnit};
constexpr tUiText kReferenceTexts[] = {kTrueReference, kMagneticReference};

// The bound is taken from the table passed in, so the same stored index may be valid for one table
// and fall back to entry 0 in another. Tables used side by side for one setting therefore need the
// same length and order.
template <class tTable>
int32_t Known(const tTable& table, int32_t index) {
  return index >= 0 && index < static_cast<int32_t>(std::size(table)) ? index : 0;
}

// "---" for the altitude and airspeed results, "-----" for the wind's: a
// result of exactly 0 stands for none.
constexpr char kNoResult[] = "---";
constexpr char kNoWindValue[] = "-----";

// A stored value as its field would read it back: shown units rounded to
// the field's decimals, then stored units again.
double AsShown(double stored, double factor, int decimals) {
  // For an altitude in metres, 1000 ft gives 304.8, is rounded to 305 and returns as about 1000.66
  // ft. For a pressure with two decimals, 29.921 is scaled to 2992.1, rounded to 2992 and returns
  // as 29.92.
  const double scale = std::pow(10.0, decimals);
  return RoundToInt(stored * factor * scale) / scale / factor;
}

// ---- Altitude/Airspeed template --------------------------------------------------------

using AA = tAltitudeAirspeedDialog;

// clang-format off
constexpr tDialogItem kAltitudeAirspeedTemplate[] = {
    ScreenItem(kKindNumberField, AA::kAltitude, AA::kTemperature, AA::kTemperature, AA::kBaro, AA::kBaro, 4, 20, 68, 39, kAltitudeLabel),
    ScreenItem(kKindNumberField, AA::kBaro, AA::kCas, AA::kCas, AA::kAltitude, AA::kAltitude, 96, 20, 51, 39, kBaroLabel),
    ScreenItem(kKindNumberField, AA::kTemperature, AA::kAltitude, AA::kAltitude, AA::kCas, AA::kCas, 4, 64, 68, 39, kTatLabel),
    ScreenItem(kKindNumberField, AA::kCas, AA::kBaro, AA::kBaro, AA::kTemperature, AA::kTemperature, 96, 64, 51, 39, kCasLabel),
    FixedItem(kKindText, AA::kAltitudeUnit, 76, 44, 17, 15, kFeetUnit),
    FixedItem(kKindText, AA::kPressureUnit, 152, 44, 25, 15, kInchesHgUnit),
    FixedItem(kKindText, AA::kTemperatureUnit, 76, 88, 17, 17, kFahrenheitUnit),
    FixedItem(kKindText, AA::kSpeedUnit, 152, 88, 22, 15, kKnotsUnit),
    FixedItem(kKindPicture, 8, 8, 110, 165, 41, nullptr),
    FixedItem(kKindText, 9, 12, 116, 157, 17, kPressureAltitudeLabel),
    FixedItem(kKindText, AA::kPressureAltitude, 14, 132, 153, 13, nullptr),
    FixedItem(kKindPicture, 11, 8, 153, 165, 41, nullptr),
    FixedItem(kKindText, 12, 14, 156, 153, 17, kDensityAltitudeLabel),
    FixedItem(kKindText, AA::kDensityAltitude, 14, 176, 153, 13, nullptr),
    FixedItem(kKindPicture, 14, 8, 196, 165, 41, nullptr),
    FixedItem(kKindText, 15, 14, 200, 153, 17, kTrueAirSpeedLabel),
    FixedItem(kKindText, AA::kTrueAirspeed, 14, 220, 153, 13, nullptr),
    TitleItem(AA::kTitle, kAltitudeAirspeedTitle),
};
// clang-format on

constexpr int32_t kMostAltitude = 99999;
constexpr int32_t kMostTemperature = 99;
constexpr int32_t kMostCas = 999;
struct tBaroFormat {
  int32_t minimum, maximum;
  int16_t decimals;
};
// One row per pressure unit, in the order of kPressureFactors, with limits in shown units. The
// rows cover nearly the same pressures: 20 inHg is about 677.3 millibars and 39 inHg about 1320.7.
constexpr tBaroFormat kBaroFormats[] = {{20, 39, 2}, {677, 1320, 1}};

// Unit 0 is Fahrenheit: 15 C shows as 15 * 1.8 + 32 = 59.
double CelsiusToShown(double celsius, int32_t unit) {
  return unit == 0 ? celsius * 1.8 + 32.0 : celsius;
}

// The inverse of CelsiusToShown, without rounding: 60 F is kept as 28 / 1.8, about 15.56 C.
double ShownToCelsius(double shown, int32_t unit) {
  return unit == 0 ? (shown - 32.0) / 1.8 : shown;
}

}  // namespace

// ---- Altitude/Airspeed -----------------------------------------------------------------

tAltitudeAirspeedDialog::tAltitudeAirspeedDialog(const tWindowArgs& a)
    : tDialog(a, kScreenWidth, kScreenHeight) {}

void tAltitudeAirspeedDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kAltitudeAirspeedTemplate);
}

// Has to run before a format is chosen or a value converted, because both depend on units_. It
// rewrites the unit captions but leaves the readings alone, as those are held in stored units.
void tAltitudeAirspeedDialog::LoadUnits() {
  LoadUnitsSettings(units_);
  const int32_t language = Language();
  SetControlText(*this, kAltitudeUnit,
                 AltitudeUnitText(units_.altitude, language));
  SetControlText(*this, kTemperatureUnit,
                 UiTextIn(kTemperatureTexts[Known(kTemperatureTexts, units_.temperature)], language));
  SetControlText(*this, kSpeedUnit,
                 UiTextIn(kSpeedTexts[Known(kSpeedTexts, units_.distance)], language));
  SetControlText(*this, kPressureUnit,
                 UiTextIn(kPressureTexts[Known(kPressureTexts, units_.pressure)], language));
}

// The order matters: the units decide the formats and conversions, the fields need their formats
// before Show fills them, and Compute must run before Show because Show prints its results.
void tAltitudeAirspeedDialog::Init() {
  LoadUnits();
  if (auto* field = ControlAs<tNumberField>(kAltitude)) {
    field->SetFormat(0, kMostAltitude, 0, false);
  }
  if (auto* field = ControlAs<tNumberField>(kBaro)) {
    const tBaroFormat& f = kBaroFormats[Known(kBaroFormats, units_.pressure)];
    field->SetFormat(f.minimum, f.maximum, f.decimals, false);
  }
  if (auto* field = ControlAs<tNumberField>(kTemperature)) {
    field->SetFormat(0, kMostTemperature, 0, true);
    // Show writes this field only when its number differs, so the field is given a definite number
    // to compare with.
    field->SetValue(0);
  }
  if (auto* field = ControlAs<tNumberField>(kCas)) {
    field->SetFormat(0, kMostCas, 0, false);
  }
  // The record is kept whole in loaded_, because Close starts from this copy and must return the
  // fields that this screen does not edit.
  userdata::LoadE6BSettings(loaded_);
  // The results are those of the readings as the fields show them.
  altitude_ = AsShown(loaded_.field1, AltitudeFactor(units_.altitude), 0);
  const int32_t pressure = Known(kPressureFactors, units_.pressure);
  baro_ = AsShown(loaded_.field2, kPressureFactors[pressure], kBaroFormats[pressure].decimals);
  // Rounded in the shown unit and then converted back: 15.3 C is 59.54 F, shows as 60, and is kept
  // as about 15.56 C. Using 15.3 would give results that do not match the number on the screen.
  temperature_ = ShownToCelsius(
      RoundToInt(CelsiusToShown(loaded_.field3, units_.temperature)), units_.temperature);
  cas_ = AsShown(loaded_.field4, kSpeedFactors[Known(kSpeedFactors, units_.distance)], 0);
  Compute();
  Show();
}

void tAltitudeAirspeedDialog::OnUpdate() {
  LoadUnits();
}

// The index is not needed: the four readings go into one calculation together, so whichever field
// changed, all of them are read again.
void tAltitudeAirspeedDialog::OnControlChanged(int16_t) {
  ReadFields();
  Compute();
  Show();
}

void tAltitudeAirspeedDialog::ReadFields() {
  altitude_ = FieldNumber(*this, kAltitude) /
              AltitudeFactor(units_.altitude);
  baro_ = FieldNumber(*this, kBaro) / kPressureFactors[Known(kPressureFactors, units_.pressure)];
  temperature_ = ShownToCelsius(FieldNumber(*this, kTemperature), units_.temperature);
  const auto* cas = ControlAs<tNumberField>(kCas);
  // The field has no decimals, so its whole value is enough; 120 in kilometres per hour becomes
  // 120 / 1.852, about 64.8 knots. A missing field counts as 0.
  cas_ = (cas ? cas->GetValue() : 0) / kSpeedFactors[Known(kSpeedFactors, units_.distance)];
}

void tAltitudeAirspeedDialog::Compute() {
  navigation::tAirData results;
  // With pressure or temperature out of range the client is not asked, and the members take what a
  // new tAirData holds. Its initial values must therefore mean "no result", which Show recognises
  // by an exact 0; older results do not linger.
  if (navigation::E6BReadingsInRange(baro_, temperature_)) {
    navigation::tE6BClient().PressureAltitude(altitude_, baro_, temperature_, cas_, results);
  }
  pressureAltitude_ = results.pressureAltitude;
  densityAltitude_ = results.densityAltitude;
  trueAirspeed_ = results.trueAirspeed;
}

void tAltitudeAirspeedDialog::Show() {
  const double altitudeFactor = AltitudeFactor(units_.altitude);
  const double speedFactor = kSpeedFactors[Known(kSpeedFactors, units_.distance)];
  if (auto* field = ControlAs<tNumberField>(kAltitude)) {
    field->SetValue(RoundToInt(altitude_ * altitudeFactor));
  }
  if (auto* field = ControlAs<tNumberField>(kBaro)) {
    field->SetFloatValue(
        static_cast<float>(baro_ * kPressureFactors[Known(kPressureFactors, units_.pressure)]));
  }
  if (auto* field = ControlAs<tNumberField>(kTemperature)) {
    const int32_t shown = RoundToInt(CelsiusToShown(temperature_, units_.temperature));
    // An equal number is not written again, which leaves the field as it stands while it is being
    // edited.
    if (field->GetValue() != shown) field->SetValue(shown);
  }
  if (auto* field = ControlAs<tNumberField>(kCas)) {
    field->SetValue(RoundToInt(cas_ * speedFactor));
  }
  const tString altitudeUnit =
      AltitudeUnitText(units_.altitude, Language());
  const struct {
    int16_t index;
    double feet;
  } altitudes[] = {{kPressureAltitude, pressureAltitude_}, {kDensityAltitude, densityAltitude_}};
  // The test for "no result" is made on the value in feet, before conversion and rounding. An
  // altitude of 0.4 ft thus shows as 0 with its unit, while exactly 0.0 shows as dashes; 1500 ft
  // in metres is 457.2 and shows as 457.
  for (const auto& a : altitudes) {
    SetControlText(*this, a.index,
                   a.feet == 0.0 ? tString::FromText(kNoResult)
                                 : WithUnit(tString::FromInt(RoundToInt(a.feet * altitudeFactor)),
                                            altitudeUnit));
  }
  // Kept to one decimal, unlike the altitudes: 100 knots in miles per hour shows as 115.1.
  SetControlText(*this, kTrueAirspeed,
                 trueAirspeed_ == 0.0
                     ? tString::FromText(kNoResult)
                     : WithUnit(tString::FromDouble(trueAirspeed_ * speedFactor, 1),
                                UiTextIn(kSpeedTexts[Known(kSpeedTexts, units_.distance)],
                                         Language())));
}

// Starts from the record as loaded, so field5, the wind dialog's heading, goes back unchanged.
// field6 hands the computed true airspeed to that dialog; the values are stored in feet, inHg,
// Celsius and knots whatever units are shown.
void tAltitudeAirspeedDialog::Close() {
  userdata::tE6BInputs block = loaded_;
  block.field1 = static_cast<float>(altitude_);
  block.field2 = static_cast<float>(baro_);
  block.field3 = static_cast<float>(temperature_);
  block.field4 = static_cast<float>(cas_);
  block.field6 = static_cast<float>(trueAirspeed_);
  userdata::SaveE6BSettings(block);
  tDialog::Close();
}

tDialog* MakeAltitudeAirspeedDialog(const tWindowArgs& args) {
  return new (std::nothrow) tAltitudeAirspeedDialog(args);
}

// ---- Wind Speed/Direction --------------------------------------------------------------

namespace {

using W = tWindDialog;
constexpr uint8_t kWindFont = 10;
// The heading's field is one line high: its label stands beside the box, in
// this share of the field's width, not above it.
constexpr uint8_t kHeadingLabelShare = 45;

// clang-format off
constexpr tDialogItem kWindTemplate[] = {
    WithLabelShare(WithFont(ScreenItem(kKindNumberField, W::kHeading, W::kHeading, W::kHeading, W::kHeading, W::kHeading, 4, 20, 133, 21, kHeadingLabel), kWindFont), kHeadingLabelShare),
    WithFont(FixedItem(kKindText, W::kReference, 140, 28, 37, 13, kMagneticReference), kWindFont),
    FixedItem(kKindPicture, 1, 4, 48, 173, 27, nullptr),
    WithFont(FixedItem(kKindText, 2, 8, 56, 101, 13, kWindTrueAirSpeedLabel), kWindFont),
    WithFont(FixedItem(kKindText, W::kTrueAirspeed, 116, 56, 57, 17, nullptr), kWindFont),
    FixedItem(kKindPicture, 3, 4, 80, 173, 27, nullptr),
    WithFont(FixedItem(kKindText, 4, 12, 88, 101, 13, kGroundSpeedLabel), kWindFont),
    WithFont(FixedItem(kKindText, W::kGroundSpeed, 116, 88, 57, 17, nullptr), kWindFont),
    FixedItem(kKindPicture, 6, 4, 112, 173, 27, nullptr),
    WithFont(FixedItem(kKindText, 7, 16, 120, 101, 13, kTrackLabel), kWindFont),
    WithFont(FixedItem(kKindText, W::kTrack, 116, 120, 57, 17, nullptr), kWindFont),
    FixedItem(kKindPicture, 9, 4, 144, 173, 27, nullptr),
    WithFont(FixedItem(kKindText, 10, 16, 152, 101, 13, kWindSpeedLabel), kWindFont),
    WithFont(FixedItem(kKindText, W::kWindSpeed, 116, 152, 57, 17, nullptr), kWindFont),
    FixedItem(kKindPicture, 12, 4, 176, 173, 27, nullptr),
    WithFont(FixedItem(kKindText, 13, 16, 184, 101, 13, kWindFromLabel), kWindFont),
    WithFont(FixedItem(kKindText, W::kWindFrom, 116, 184, 57, 17, nullptr), kWindFont),
    FixedItem(kKindPicture, 15, 4, 208, 173, 27, nullptr),
    WithFont(FixedItem(kKindText, W::kHeadWindCaption, 16, 216, 101, 13, kHeadWindLabel), kWindFont),
    WithFont(FixedItem(kKindText, W::kHeadWind, 116, 216, 57, 17, nullptr), kWindFont),
    TitleItem(W::kTitle, kWindTitle),
};
// clang-format on

constexpr int32_t kMostHeading = 399;
constexpr int32_t kWindEvents[] = {kSystemEventPositionFix};

// The magnetic model at the navigation state's last position and the GPS
// date.
navigation::tMagneticModel ModelHere() {
  // A new model is built on each call, so it follows the present date and position. Without an
  // event generator only the time is set and the position stays as the model was constructed. The
  // position is read under the generator's lock.
  navigation::tMagneticModel model;
  model.SetTime(ClockSnapshot().gps.ToSeconds());
  if (navigation::gEventGenerator.Built()) {
    navigation::tEventGenerator& events = *navigation::gEventGenerator;
    tMutexGuard guard(events.Lock());
    model.SetPosition(events.Results().CurrentData().position);
  }
  return model;
}

}  // namespace

tWindDialog::tWindDialog(const tWindowArgs& a) : tDialog(a, kScreenWidth, kScreenHeight) {
  // The array has static storage, so the pointer stays valid for as long as the dialog exists.
  SetEventTypes(kWindEvents, static_cast<int16_t>(std::size(kWindEvents)));
}

void tWindDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kWindTemplate);
}

void tWindDialog::Init() {
  if (auto* field = ControlAs<tNumberField>(kHeading)) {
    field->SetFormat(0, kMostHeading, 0, false);
  }
  LoadUnitsSettings(units_);
  userdata::LoadE6BSettings(loaded_);
  // A true angle in radians; Show converts it to degrees and to the chosen reference.
  heading_ = loaded_.field5;
  trueAirspeed_ = loaded_.field6;
  // The stored heading is shown first; the field is read from then on.
  Show();
  // Recompute begins by reading the heading field, so Show must have filled it first; otherwise
  // the stored heading would be replaced by whatever the field held. From here on the heading is
  // the whole degree shown.
  Recompute();
}

void tWindDialog::ReadHeading() {
  heading_ = FieldNumber(*this, kHeading) * kDegree;
  // The model works on radians, so degrees are converted before the reference is changed. With a
  // true reference the entry is used as it is.
  if (Magnetic()) heading_ = ModelHere().ToTrue(heading_);
}

void tWindDialog::Recompute() {
  ReadHeading();
  // There is no field for the true airspeed here, so it comes from the loaded record each time.
  trueAirspeed_ = loaded_.field6;
  // Cleared before the fix is examined, so that without a valid speed the screen shows dashes
  // instead of the figures of an earlier fix.
  groundSpeed_ = 0;
  track_ = 0;
  if (navigation::gEventGenerator.Built()) {
    navigation::tEventGenerator& events = *navigation::gEventGenerator;
    tMutexGuard guard(events.Lock());
    // Speed, validity and track are copied together under the lock, so they belong to the same
    // result.
    const navigation::tNavigationResult r = events.Results().CurrentData();
    if (r.speedValid) {
      groundSpeed_ = r.speed;
      track_ = r.track;
    }
  }
  navigation::tWind wind;
  // Also called without a valid speed, with ground speed and track both 0.
  navigation::tE6BClient().WindTriangle(heading_, trueAirspeed_, groundSpeed_, track_, wind);
  windSpeed_ = wind.speed;
  windDirection_ = wind.direction;
  headWind_ = wind.headwind;
  Show();
}

void tWindDialog::OnControlChanged(int16_t) {
  Recompute();
}

void tWindDialog::OnSystemEvent(int32_t type) {
  if (type != kSystemEventPositionFix) return;
  // Without a generator there is no lock to take; Recompute still runs and leaves ground speed and
  // track at 0.
  if (!navigation::gEventGenerator.Built()) {
    Recompute();
    return;
  }
  // Held across the whole calculation so that speed, track and the position behind the magnetic
  // model come from one state of the generator. Recompute and ModelHere take the same lock again,
  // so it must be one that its holder can lock repeatedly.
  tMutexGuard guard(navigation::gEventGenerator->Lock());
  Recompute();
}

void tWindDialog::Show() {
  const int32_t language = Language();
  const tString reference = UiTextIn(kReferenceTexts[Magnetic() ? 1 : 0], language);
  const tString speedUnit = UiTextIn(kSpeedTexts[Known(kSpeedTexts, units_.distance)], language);
  const double speedFactor = kSpeedFactors[Known(kSpeedFactors, units_.distance)];
  // Built once and shared by the lambdas below, so heading, track and wind direction in one pass
  // use the same magnetic correction. With a true reference an empty model stands in and is not
  // consulted.
  const navigation::tMagneticModel model = Magnetic() ? ModelHere() : navigation::tMagneticModel();
  auto shownAngle = [&](double trueAngle) {
    return (Magnetic() ? model.ToMagnetic(trueAngle) : trueAngle) / kDegree;
  };
  auto speedText = [&](double knots) {
    // As with the angles, the test is on the unrounded value: 0.04 knots shows as 0.0 with its
    // unit, exactly 0 as dashes.
    return knots == 0.0 ? tString::FromText(kNoWindValue)
                        : WithUnit(tString::FromDouble(knots * speedFactor, 1), speedUnit);
  };
  // A direction of exactly 0 is no data (no fix); its magnetic form would
  // look like a real one.
  auto angleText = [&](double trueAngle) {
    return trueAngle == 0.0
               ? tString::FromText(kNoWindValue)
               : WithUnit(tString::FromInt(RoundToInt(shownAngle(trueAngle))), reference);
  };
  if (auto* field = ControlAs<tNumberField>(kHeading)) {
    // The heading is an input, so 0 is a real value here and is not replaced by dashes.
    field->SetValue(RoundToInt(shownAngle(heading_)));
  }
  SetControlText(*this, kReference, reference);
  SetControlText(*this, kTrueAirspeed, speedText(trueAirspeed_));
  SetControlText(*this, kGroundSpeed, speedText(groundSpeed_));
  SetControlText(*this, kWindSpeed, speedText(windSpeed_));
  SetControlText(*this, kTrack, angleText(track_));
  SetControlText(*this, kWindFrom, angleText(windDirection_));
  // The sign selects the caption and is dropped from the number: -12.34 knots shows the tail wind
  // label and 12.3 when the unit is knots. At exactly 0 only the value is replaced, and the
  // caption keeps its last wording.
  if (headWind_ == 0.0) {
    SetControlText(*this, kHeadWind, tString::FromText(kNoWindValue));
  } else {
    SetControlText(*this, kHeadWindCaption,
                   UiTextIn(headWind_ > 0 ? kHeadWindLabel : kTailWindLabel, language));
    SetControlText(*this, kHeadWind,
                   WithUnit(tString::FromDouble((headWind_ > 0 ? headWind_ : -headWind_) *
                                                    speedFactor,
                                                1),
                            speedUnit));
  }
}

void tWindDialog::Close() {
  userdata::tE6BInputs block = loaded_;
  // Stored as a true angle in radians, so the heading keeps its meaning if the reference setting
  // changes later. Everything else goes back as loaded, including the true airspeed in field6.
  block.field5 = static_cast<float>(heading_);
  userdata::SaveE6BSettings(block);
  tDialog::Close();
}

// Gives null when the allocation fails.
tDialog* MakeWindDialog(const tWindowArgs& args) {
  return new (std::nothrow) tWindDialog(args);
}

}  // namespace ui::screens::aviation
