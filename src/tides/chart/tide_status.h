#pragma once
// The status words of the chart tide code (a family of ChartStatus, see
// charts/kernel/chart_status.h): 0x10001 .. 0x10024 errors, 0x10010001 ..
// 0x10010021 states and warnings.

#include "charts/kernel/chart_status.h"
#include "tides/chart/layer.h"

namespace tides::chart {

// No data class table record carries the service id, or no constituent
// table record the block id.
inline constexpr ChartStatus kTideNotListed = 0x10011;
// A constituent block id beyond the table's records.
inline constexpr ChartStatus kTideBadBlockId = 0x10013;
// The year being evaluated is outside the constituent table.
inline constexpr ChartStatus kTideYearOutsideTable = 0x10016;
// The loaded year is outside the constituent table, or the table's block
// holds no usable factors for it.
inline constexpr ChartStatus kTideLoadedYearOutside = 0x10019;
// A station constituent beyond the table, or a normaliser <= 0.
inline constexpr ChartStatus kTideBadConstituents = 0x1001D;
// More than 150 constituents.
inline constexpr ChartStatus kTideTooManyConstituents = 0x1001E;
// A secondary station's reference has another table form.
inline constexpr ChartStatus kTideOtherReferenceForm = 0x10023;
// The station lacks a value the request needs, or its data are unusable.
inline constexpr ChartStatus kTideUnusableData = 0x10010017;

// No principal moon phase where one was sought (a bad direction, or a
// lunation search that does not close).
inline constexpr ChartStatus kTideNoMoonPhase = 0x1001D;
// A packed date or time that does not convert.
inline constexpr ChartStatus kTideBadDateTime = 0x10021;
// A curve step of 0.
inline constexpr ChartStatus kTideZeroStep = 0x10024;

}  // namespace tides::chart
