#pragma once
// The units the data fields show their numbers in: the factor from the unit
// a value is kept in, and the unit's name in a UI language, by the user's
// units settings (settings record 4). Distances are kept in nautical miles,
// small distances and altitudes in feet, speeds in knots, temperatures in
// degrees Celsius.
//
// The factors are the unit factor table's (kernel/unit_factors.h); the
// names of distances, speeds and heights are the map's (map/plotter_drawing.h,
// map/map_unit_texts.h); the rest are this folder's generated tables. A
// choice outside its range counts as the first one.
//
// Pure functions: no lock.

#include <cstdint>

#include "kernel/string.h"
#include "kernel/time_settings.h"
#include "ui/pages/layer.h"

namespace ui::pages {

// Nautical miles to miles, nautical miles or kilometres (also knots to the
// speed unit).
double DistanceFactor(const tUnitsSettings& units);
// Nautical miles to feet or metres.
double SmallDistanceFactor(const tUnitsSettings& units);
// Feet to feet or metres.
double AltitudeFactor(const tUnitsSettings& units);

// "mi", "nm", "km".
tString DistanceUnitText(const tUnitsSettings& units, int32_t language);
// "ft", "ft", "m" by the distance choice.
tString SmallDistanceUnitText(const tUnitsSettings& units, int32_t language);
// "mph", "kt", "kph".
tString SpeedUnitText(const tUnitsSettings& units, int32_t language);
// "ft", "m" by the altitude choice.
tString AltitudeUnitText(const tUnitsSettings& units, int32_t language);
// "F", "C"; the caller puts the degree sign before it.
tString TemperatureUnitText(const tUnitsSettings& units, int32_t language);
// "true", "mag" by the heading choice.
tString NorthReferenceText(const tUnitsSettings& units, int32_t language);
// "V".
tString VoltUnitText(int32_t language);

}  // namespace ui::pages
