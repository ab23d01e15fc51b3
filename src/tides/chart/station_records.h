#pragma once
// The records of a chart port's decoded tide or current data and the values
// the chart tide and current queries hand out.
//
// A station in the constituent form lives in a StationCalcState and the
// constituent arrays of its port context; a tide station in the group form
// in a GlobalTideStruct; a current station given as hourly streams in a
// CurrentStruct beside its tide station's GlobalTideStruct. Values the data
// marks as missing are doubles whose eight bytes are all 0xFF
// (IsMissingValue); the fields that may hold one say so.
//
// Times are kernel seconds (int64); zone offsets are seconds to add to UTC
// for the station's standard time.

#include <cstdint>

#include "charts/glue/chart_port_context.h"
#include "charts/glue/chart_port_records.h"
#include "charts/kernel/packed_values.h"
#include "tides/chart/layer.h"

namespace tides::chart {

using charts::glue::ChartPortContext;
using charts::glue::ChartStationTables;
using charts::glue::kChartConstituents;

inline bool IsMissingValue(double value) {
  return IsChartMissingValue(value);
}

// Cache bits of a StationCalcState.
inline constexpr uint32_t kYearCacheValid = 1u << 0;
inline constexpr uint32_t kEventCacheValid = 1u << 1;
inline constexpr uint32_t kLongPeriodMeanValid = 1u << 2;
inline constexpr uint32_t kDerivativeBoundsValid = 1u << 3;
inline constexpr uint32_t kLongPeriodYearSelected = 1u << 4;

// A secondary station's corrections (time offsets seconds; any may be
// missing). Tides: C high water, D low water, factor and add the height
// multiplier and addend; A and B unused. Currents: A slack before flood,
// B slack before ebb, C maximum flood, D maximum ebb, factors the speed
// ratios, adds 0.
struct SecondaryCorrections {
  double timeA;
  double timeB;
  double timeC;
  double timeD;
  double factorC;
  double factorD;
  double addC;
  double addD;
};

struct StationCalcState {
  ChartPortContext* context;
  // Local time offset - the station's own zone offset.
  int64_t timeShift;
  uint32_t cacheBits;
  // The harmonic sum is a signed squared speed.
  bool squaredSpeed;
  // The current event search reports the slack waters as well.
  bool refine;
  int32_t referenceZoneOffset;
  int32_t ownZoneOffset;
  double mean1;
  double mean2;
  SecondaryCorrections secondary;
  // Degrees; a reference direction the data leaves missing is 0.
  double referenceFloodDirection;
  double referenceEbbDirection;
  // Degrees; -1: none.
  double secondaryFloodDirection;
  double secondaryEbbDirection;
  double normaliser1;
  double normaliser2;
  // The year whose node factors the weights carry; the sums scale them to
  // the factors of the year being evaluated.
  int32_t weightsYear;
  // The year cache: the cached year (-1 none), its start and the next
  // year's start (-1 when outside the table).
  int32_t cachedYear;
  int64_t cachedYearStart;
  int64_t nextYearStart;
  // The start of the year being evaluated.
  int64_t yearStart;
  // Event caches: the last slack reported (-1 none), the extremum after it,
  // the rising flag of the last extremum search.
  int64_t lastSlackTime;
  int64_t slackExtremumTime;
  bool rising;
  // Secondary heights: the long-period mean, the lowest and highest sums
  // found near the time in question and their times.
  double longPeriodMean;
  double lowestSum;
  double highestSum;
  int64_t lowestTime;
  int64_t highestTime;
  double derivativeBounds[4];
  // A two-axis secondary current's reference events: the maximum flood
  // speed, the maximum ebb speed (negative), the time of the second of
  // those maxima, the time of the first event after the time in question
  // and the slack time offset chosen for it.
  double maximumFloodSpeed;
  double maximumEbbSpeed;
  int64_t secondMaximumTime;
  int64_t nextEventTime;
  double slackOffset;
  double weights1[kChartConstituents];
  double weights2[kChartConstituents];
};

// The day constants of a group-form port; the group predictor defines it.
struct TideStruct;

inline constexpr uint32_t kMonths = 12;
inline constexpr uint32_t kGroupConstituents = 4;  // M2, S2, K1, O1
inline constexpr uint32_t kLevelBlockValues = 10;

// Group flags: bit k set when group k holds one value per month.
inline constexpr uint16_t kSeasonalLevelFlag = 1u << 13;

struct GlobalTideStruct {
  ChartPortContext* context;
  // The day being evaluated.
  TideStruct* day;
  uint16_t groupFlags;
  int32_t zoneOffset;
  // By month, then M2, S2, K1, O1: phase lags (degrees) and amplitudes. A
  // group without its flag holds its value in month 1 (index 0). Group
  // values the data leaves out or marks missing are missing.
  double phase[kMonths][kGroupConstituents];
  double amplitude[kMonths][kGroupConstituents];
  // Shallow-water terms F4 and f4 (quarter-diurnal phase, degrees, and
  // amplitude ratio), F6 and f6 (sixth-diurnal); 0 for a value marked
  // missing.
  double phase4[kMonths];
  double factor4[kMonths];
  double phase6[kMonths];
  double factor6[kMonths];
  // The mean level by the age of the tide (group 0).
  double levelBlock[kLevelBlockValues];
  // Group 13; zeros when the data has none.
  double seasonalLevel[kMonths];
  // MHWS, MHWN, MLWN, MLWS (metres; may be missing).
  double standardHeights[4];
  int32_t referenceSource;
  int32_t ownSource;
  // Secondary ports (seconds, metres; any may be missing): reference times
  // T1, T2 and differences D1, D2 of high and low water, the height
  // differences at MHWS, MHWN, MLWN, MLWS and the port's seasonal levels.
  double highWaterTimes[2];
  double lowWaterTimes[2];
  double highWaterDifferences[2];
  double lowWaterDifferences[2];
  double heightDifferences[4];
  double secondarySeasonalLevel[kMonths];
};

inline constexpr uint32_t kStreamHours = 13;  // -6 .. +6

// One hour of a stream table: hour, direction 1 (degrees, spring), rate 1,
// direction 2, rate 2 (neap).
struct StreamRow {
  double hour;
  double direction1;
  double rate1;
  double direction2;
  double rate2;
};

struct CurrentStruct {
  ChartPortContext* context;
  int32_t zoneOffset;
  // Row index = hour + 6.
  StreamRow rows[kStreamHours];
};

using charts::glue::TideValue;

inline constexpr uint8_t kHighWater = 0;
inline constexpr uint8_t kLowWater = 1;
inline constexpr uint8_t kTideAtOrAboveZero = 2;
inline constexpr uint8_t kTideBelowZero = 3;
inline constexpr uint8_t kNoTideEvent = 6;

using charts::glue::CurrentValue;

}  // namespace tides::chart
