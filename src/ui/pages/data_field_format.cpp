/*
 * Turns a data field's kind and raw number into the label, value and unit texts to draw.
 * BuiltInDataValue takes number and validity from the shared navigation state,
 * LoadDataFieldDisplay gathers the user's settings, and FormatDataFieldValue combines both in a
 * formatter that lives for one call. The two functions that touch the shared state each take its
 * lock separately, so navigation may move on between them; the formatter therefore checks
 * navigating and fix again. Formatting converts the caller's value in place, so each run needs a
 * freshly read value.
 */
#include "ui/pages/data_field_format.h"

#include <cmath>
#include <optional>

#include "kernel/mutex.h"
#include "kernel/numeric.h"
#include "ui/framework/page_manager.h"
#include "ui/pages/data_field_catalogue.h"
#include "ui/pages/data_field_state.h"
#include "ui/pages/data_field_units.h"

namespace ui::pages {

namespace {

// Below this many nautical miles a distance is shown in feet or metres.
constexpr double kSmallDistanceLimit = 0.1;
// Feet to nautical miles.
constexpr double kFeetToNauticalMiles = 0.00016457883369381117;
// A duration this long or longer counts as unknown.
constexpr int32_t kLongestDuration = 360000;
// The battery reading is kept in hundredths of a volt.
constexpr double kVoltsPerReading = 0.01;
constexpr unsigned char kDegreeSign = 0xB0;

tString Text(const char* text) {
  return tString::FromText(text);
}

tString NoValueText() {
  return Text("---");
}

tString NoDirectionText() {
  tString text = NoValueText();
  text.AppendChar(static_cast<char>(kDegreeSign));
  return text;
}

bool StartsWith(const tString& text, const char* prefix) {
  const tString p = Text(prefix);
  if (text.Length() < p.Length()) return false;
  for (int i = 0; i < p.Length(); ++i) {
    if (text.At(i) != p.At(i)) return false;
  }
  return true;
}

// A distance or speed: the budget and the decimals apply to the magnitude,
// so that left of the course line the same number shows as on the right,
// with its sign in front (none where it rounds to zero).
tString SignedNumber(double value, int digits, int decimals) {
  // Written as a negated test so that NaN takes the plain path along with zero and positive
  // numbers.
  if (!(value < 0)) return FormatNumber(value, digits, decimals);
  tString magnitude = FormatNumber(-value, digits, decimals);
  // The sign is decided on the finished text, after rounding: with two decimals -0.25 has a digit
  // from 1 to 9 and gets its minus, while -0.001 comes out as zeros and gets none.
  for (int i = 0; i < magnitude.Length(); ++i) {
    const tUnit unit = magnitude.At(i);
    if (UnitBank(unit) == 0 && UnitChar(unit) >= '1' && UnitChar(unit) <= '9') {
      magnitude.InsertUnit(0, CharUnit('-'));
      break;
    }
  }
  return magnitude;
}

// One formatting run; its caller holds the lock.
class tFieldFormatter {
 public:
  // The value is held by reference and changed during the run, but the kind and its catalogue
  // properties are copied once and stay fixed, except the decimals, which Run and DistanceOrSpeed
  // may replace.
  tFieldFormatter(tDataFieldState& state, const tDataFieldDisplay& display, int32_t language,
                  tDataValue& value)
      : state_(state),
        display_(display),
        language_(language),
        value_(value),
        kind_(value.kind),
        group_(DataFieldGroup(value.kind)),
        digits_(DataFieldDigits(value.kind)),
        decimals_(DataFieldDecimals(value.kind)) {}

  // The label is set before the type's own step because TextValue replaces it. Validity is looked
  // at last, since the steps may clear it, force it on or choose another placeholder.
  tDataFieldText Run(bool abbreviation) {
    const int32_t type = DataFieldValueType(kind_);
    if (type == kDistanceValue || type == kSpeedValue) {
      // The converted magnitude overrides the catalogue's decimals. It is rounded first, so 9.4
      // keeps two decimals, 9.6 counts as 10 and gets one, and 99.6 counts as 100 and gets none.
      const int32_t n = RoundToInt(std::fabs(value_.number) * DistanceFactor(display_.units));
      decimals_ = n >= 100 ? 0 : n < 10 ? 2 : 1;
    }
    if (value_.hasText) {
      text_.labelText = value_.text;
    } else {
      text_.labelText =
          abbreviation ? DataFieldAbbrev(kind_, language_) : DataFieldName(kind_, language_);
    }
    switch (type) {
      case kDistanceValue:
      case kSpeedValue:
        DistanceOrSpeed(type);
        break;
      case kSmallDistanceValue:
        // The small-distance factor applies to nautical miles, as in DistanceOrSpeed, so a number
        // in feet is first brought to nautical miles.
        value_.number *= SmallDistanceFactor(display_.units) * kFeetToNauticalMiles;
        Number(SmallDistanceUnitText(display_.units, language_));
        break;
      case kAltitudeValue:
        value_.number *= AltitudeFactor(display_.units);
        Number(AltitudeUnitText(display_.units, language_));
        break;
      case kDirectionValue:
        Direction();
        break;
      case kTemperatureValue:
        Temperature();
        break;
      case kVoltageValue:
        Voltage();
        break;
      case kTimeOfDayValue:
        TimeOfDay();
        break;
      case kDurationValue:
        Duration();
        break;
      case kDateValue:
        Date();
        break;
      case kHoursValue:
        // Hours are shown whatever validity came in, and FromDouble is given only the decimals, so
        // the digit budget plays no part here.
        value_.valid = 1;
        text_.valueText = tString::FromDouble(value_.number, DataFieldDecimals(kind_));
        text_.presentation = kTimePresentation;
        blink_ = false;
        break;
      case kTextValue:
        TextValue(abbreviation);
        break;
      default:
        value_.valid = 0;
        break;
    }
    // A steady invalid field shows its placeholder. A blinking one keeps the text already
    // formatted during one phase and swaps in the placeholder, marked as not shown, during the
    // other; that is why the steps format a number even after invalidating it.
    if (!value_.valid) {
      if (!blink_) {
        text_.valueText = placeholder_;
      } else if (!state_.BlinkPhase()) {
        text_.valueText = placeholder_;
        text_.valueShown = 0;
      }
    }
    return text_;
  }

 private:
  // Fetched on first use and kept for the run, so kinds that don't depend on navigation never ask
  // for it and every check in one run sees the same reading.
  const tNavigationReading& Navigation() {
    if (!navigation_) navigation_ = state_.Navigation();
    return *navigation_;
  }

  bool NavigationOrArrival() const {
    return group_ == kNavigationFieldGroup || group_ == kArrivalFieldGroup;
  }

  // Can only take validity away: a value that arrived invalid stays so when no step calls this,
  // with the default blink and placeholder.
  void Invalidate(const tString& placeholder, bool blink) {
    value_.valid = 0;
    placeholder_ = placeholder;
    blink_ = blink;
  }

  // The number in the kind's digit budget and decimals, with its unit;
  // blinking while invalid.
  void Number(const tString& unit) {
    text_.valueText = FormatNumber(value_.number, digits_, decimals_);
    text_.unitText = unit;
  }

  void DistanceOrSpeed(int32_t type) {
    // Without navigation there is nothing to measure, so the dashes stand still; with navigation
    // but no fix the last number blinks. Other groups rely on the validity they came with.
    if (NavigationOrArrival()) {
      if (!Navigation().navigating) {
        Invalidate(NoValueText(), false);
      } else if (!Navigation().fix) {
        Invalidate(tString(), true);
      }
    }
    const tUnitsSettings& units = display_.units;
    // The test uses the magnitude in nautical miles, before any conversion, so it works the same
    // on both sides of the course line. Aviation mode stays in the large unit however short the
    // distance.
    if (type == kDistanceValue && std::fabs(value_.number) < kSmallDistanceLimit &&
        display_.unitMode != ui::framework::kAviationMode) {
      // The factor is rounded to a whole number first. With 1852 metres to the nautical mile, 0.05
      // becomes 92.6 and is then formatted without decimals.
      value_.number *= RoundToInt(SmallDistanceFactor(units));
      decimals_ = 0;
      text_.unitText = SmallDistanceUnitText(units, language_);
    } else {
      value_.number *= DistanceFactor(units);
      text_.unitText = type == kDistanceValue ? DistanceUnitText(units, language_)
                                              : SpeedUnitText(units, language_);
    }
    text_.valueText = SignedNumber(value_.number, digits_, decimals_);
  }

  void Direction() {
    // A course belongs to the leg and needs only navigation, whereas a bearing also needs a fix;
    // BuiltInDataValue draws the same line. Other directions keep the validity they came with.
    if (kind_ == kBearingField || kind_ == kCourseField) {
      if (!Navigation().navigating) {
        Invalidate(NoDirectionText(), false);
      } else if (kind_ == kBearingField && !Navigation().fix) {
        Invalidate(tString(), true);
      }
    }
    // Must come before the text is made: FormatBearingText gets only the number and the unit mode,
    // not the north reference.
    if (display_.units.heading == 1) value_.number = state_.ToMagnetic(value_.number);
    text_.unitText = NorthReferenceText(display_.units, language_);
    text_.valueText = ui::framework::FormatBearingText(value_.number, display_.unitMode, tString());
  }

  void Temperature() {
    if (display_.units.temperature == 0) value_.number = CelsiusToFahrenheit(value_.number);
    tString unit;
    unit.AppendChar(static_cast<char>(kDegreeSign));
    unit.Append(TemperatureUnitText(display_.units, language_));
    Number(unit);
  }

  // The battery voltage reads the EventGenerator's battery reading whatever
  // number it came with. The thermistor's resistance has no unit and no
  // reading of its own, so it shows its own number (never valid today).
  void Voltage() {
    if (kind_ != kVoltageField) {
      Number(tString());
      return;
    }
    // Only the number is replaced; the validity stays the caller's. A reading of 245 becomes 2.45
    // volts.
    value_.number = state_.InternalSensors().values.OfKind(kVoltageField).number * kVoltsPerReading;
    Number(VoltUnitText(language_));
  }

  tDateTime DateTimeOf(double seconds) const { return tDateTime(TruncateToInt(seconds)); }

  void TimeOfDay() {
    // UTC kinds use the 24-hour form even when the user has chosen the 12-hour clock.
    const bool utc =
        kind_ == kUtcArrivalField || kind_ == kTotalUtcArrivalField || kind_ == kUtcTimeField;
    const int32_t mode = utc || display_.timeFormat == kTime24Hour ? kTime24Hour : kTime12Hour;
    FormatTime(DateTimeOf(value_.number), text_.valueText, mode, 0, true);
    text_.presentation = kTimePresentation;
    placeholder_ = Text("--:--");
    blink_ = false;
  }

  void Duration() {
    FormatTime(DateTimeOf(value_.number), text_.valueText, kTimeElapsed, 0, true);
    if (StartsWith(text_.valueText, "0:")) text_.valueText.Delete(0, 1);
    text_.presentation = kTimePresentation;
    // The checks run from the most basic condition to the least, and only the first that fails
    // sets the placeholder. The limit is 100 hours, so 359999 seconds still shows; the negated
    // comparison also rejects NaN.
    if (NavigationOrArrival()) {
      if (!Navigation().navigating) {
        Invalidate(Text("--:--"), false);
      } else if (!Navigation().fix) {
        Invalidate(tString(), true);
      } else if (!(value_.number < kLongestDuration)) {
        Invalidate(Text("99:99:99"), false);
      }
    } else if (group_ == kTripFieldGroup) {
      // Trip time is shown even when BuiltInDataValue marked it invalid because the trip is off.
      value_.valid = 1;
    }
  }

  // Ignores the number and validity passed in and formats the navigation reading's local time, so
  // the date needs no case in BuiltInDataValue.
  void Date() {
    tDateTime now(Navigation().localTime);
    FormatDate(now, text_.valueText, language_, display_.dateFormat, true);
    value_.valid = 1;
    text_.presentation = kTextPresentation;
    blink_ = false;
  }

  void TextValue(bool abbreviation) {
    value_.valid = 1;
    text_.presentation = kTextPresentation;
    blink_ = false;
    if (kind_ != kDestinationField) {
      text_.valueText = Text(" ");
      // Blanks the label too, even one supplied with the value.
      text_.labelText = Text(" ");
      return;
    }
    text_.valueText = Navigation().navigating ? state_.DestinationName() : NoValueText();
    // A negative along-track distance means the destination has been passed, which changes the
    // full label but not the abbreviation.
    text_.labelText = abbreviation ? DataFieldAbbrev(kind_, language_)
                                   : DestinationLabel(Navigation().alongTrack < 0, language_);
  }

  tDataFieldState& state_;
  const tDataFieldDisplay& display_;
  const int32_t language_;
  tDataValue& value_;
  const int32_t kind_;
  const int32_t group_;
  const int32_t digits_;
  int32_t decimals_;
  std::optional<tNavigationReading> navigation_;
  tDataFieldText text_;
  tString placeholder_;
  // Starts true, so a type that never sets it, such as altitude or temperature, blinks while
  // invalid.
  bool blink_ = true;
};

}  // namespace

tDataFieldDisplay LoadDataFieldDisplay() {
  tDataFieldDisplay display;
  LoadUnitsSettings(display.units);
  tDateTimeFormat format;
  LoadDateTimeFormat(format);
  display.timeFormat = format.timeFormat;
  display.dateFormat = format.dateFormat;
  // The defaults stand in until the page manager is built, so the display can be loaded before
  // then.
  ui::framework::tPageSettings settings = ui::framework::DefaultPageSettings();
  if (ui::framework::gPageManager.Built())
    ui::framework::tPageManagerClient().LoadSettings(settings);
  display.unitMode = settings.operatingMode;
  return display;
}

tDataValue BuiltInDataValue(int32_t kind) {
  tDataFieldState& state = DataFieldState();
  tMutexGuard guard(state.Lock());
  const tNavigationReading n = state.Navigation();
  // Leg values need a fix and an active navigation; arrival times of day also need a valid clock,
  // while travel times, being durations, do not.
  const bool leg = n.fix && n.navigating;
  const bool arrival = leg && n.timeValid;
  auto value = [kind](bool valid, double number) {
    return tDataValue(kind, valid ? 1 : 0, number);
  };
  // clang-format off
  switch (kind) {
    case kBearingField: return value(leg, n.bearing);
    case kClosingSpeedField: return value(leg, n.closingSpeed);
    case kCourseField: return value(n.navigating, n.course);
    case kOffCourseField: return value(leg, n.crossTrack);
    case kDistanceField:
    case kDestArrowField: return value(leg, n.distance);
    case kArrivalField: return value(arrival, n.legEtaLocal);
    case kTravelTimeField: return value(leg, n.legEte);
    case kUtcArrivalField: return value(arrival, n.legEtaUtc);
    case kTotalArrivalField: return value(arrival, n.finalEtaLocal);
    case kTotalTravelField: return value(leg, n.finalEte);
    case kTotalUtcArrivalField: return value(arrival, n.finalEtaUtc);
    case kTotalDistanceField: return value(leg, n.finalDistance);
    // The odometer and the hours used are running totals, valid without fix, trip or clock.
    case kOdometerField: return value(true, n.odometer);
    case kAverageSpeedField: return value(n.tripOn, n.tripAverageSpeed);
    case kTripDistanceField: return value(n.tripOn, n.tripDistance);
    case kMaxSpeedField: return value(n.tripOn, n.tripMaxSpeed);
    case kTripTimeField: return value(n.tripOn, n.tripSeconds);
    case kHoursUsedField: return value(true, n.hoursUsed);
    case kLocalTimeField: return value(n.timeValid, n.localTime);
    case kUtcTimeField: return value(n.timeValid, n.utcTime);
    default: return tDataValue(kind);
  }
  // clang-format on
}

// The lock is held for the whole run because the formatter reads the shared state without locking.
// Afterwards the value holds the converted number and final validity.
void FormatDataFieldValue(tDataFieldText& out, const tDataFieldDisplay& display, int32_t language,
                          tDataValue& value, bool abbreviation) {
  tDataFieldState& state = DataFieldState();
  tMutexGuard guard(state.Lock());
  out = tFieldFormatter(state, display, language, value).Run(abbreviation);
}

}  // namespace ui::pages
