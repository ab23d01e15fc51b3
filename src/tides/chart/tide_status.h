#pragma once
// The status words of the chart tide code (a family of ChartStatus, see
// charts/kernel/chart_status.h): 0x10001 .. 0x10024 errors, 0x10010001 ..
// 0x10010021 states and warnings.

#include "charts/kernel/chart_status.h"
#include "tides/chart/layer.h"

namespace tides::chart {

// No principal moon phase where one was sought (a bad direction, or a
// lunation search that does not close).
inline constexpr ChartStatus kTideNoMoonPhase = 0x1001D;
// A packed date or time that does not convert.
inline constexpr ChartStatus kTideBadDateTime = 0x10021;

}  // namespace tides::chart
