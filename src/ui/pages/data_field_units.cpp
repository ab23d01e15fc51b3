/*
 * Turns the user's units settings into conversion factors and unit names. Each function first
 * brings the setting into range, then uses it as an index or a two-way choice. A factor and its
 * name go through the same range check, so a bad setting cannot pair the number of one unit with
 * the name of another.
 */
#include "ui/pages/data_field_units.h"

#include "kernel/date_time.h"
#include "kernel/unit_factors.h"
#include "map/map_unit_texts.h"
#include "map/plotter_drawing.h"

namespace ui::pages {

namespace {

// Only the unit-name tables of the generated file are read here.
#include "ui/pages/generated/data_field_unit_texts.inc"

// Choices run from 0 to count - 1: with a count of 3, a 2 stays 2, while 3 and -1 both become 0.
int32_t Choice(int32_t value, int32_t count) {
  return value >= 0 && value < count ? value : 0;
}

int32_t DistanceChoice(const tUnitsSettings& units) {
  return Choice(units.distance, 3);
}

// The table's length is part of the parameter type, so a table with a different number of
// languages does not compile. An unknown language reads entry 0.
tString Text(const char* const (&table)[kLanguageCount], int32_t language) {
  if (language < 0 || language >= kLanguageCount) language = 0;
  return tString::FromText(table[language]);
}

}  // namespace

double DistanceFactor(const tUnitsSettings& units) {
  return UnitFactor(DistanceChoice(units));
}

// The distance choice also selects the small unit, in a block of the factor table that starts at
// kSmallDistanceFactors.
double SmallDistanceFactor(const tUnitsSettings& units) {
  return UnitFactor(DistanceChoice(units) + kSmallDistanceFactors);
}

double AltitudeFactor(const tUnitsSettings& units) {
  return UnitFactor(Choice(units.altitude, 2) + kAltitudeFactors);
}

tString DistanceUnitText(const tUnitsSettings& units, int32_t language) {
  return DistanceUnitName(DistanceChoice(units), language);
}

// The names use the same offset as the factors, so both tables must keep the same order.
tString SmallDistanceUnitText(const tUnitsSettings& units, int32_t language) {
  return DistanceUnitName(DistanceChoice(units) + kSmallDistanceFactors, language);
}

tString SpeedUnitText(const tUnitsSettings& units, int32_t language) {
  // Indexed by the distance choice, as speeds have no setting of their own; the order must stay
  // miles, nautical miles, kilometres.
  static constexpr tMapUnit kSpeeds[] = {tMapUnit::kMilesPerHour, tMapUnit::kKnots,
                                         tMapUnit::kKilometresPerHour};
  return MapUnitName(language, kSpeeds[DistanceChoice(units)]);
}

tString AltitudeUnitText(const tUnitsSettings& units, int32_t language) {
  return MapUnitName(language,
                     Choice(units.altitude, 2) == 0 ? tMapUnit::kFeet : tMapUnit::kMetres);
}

tString TemperatureUnitText(const tUnitsSettings& units, int32_t language) {
  return Text(Choice(units.temperature, 2) == 0 ? kFahrenheitName : kCelsiusName, language);
}

tString NorthReferenceText(const tUnitsSettings& units, int32_t language) {
  return Text(Choice(units.heading, 2) == 0 ? kTrueNorthName : kMagneticNorthName, language);
}

tString VoltUnitText(int32_t language) {
  return Text(kVoltName, language);
}

}  // namespace ui::pages
