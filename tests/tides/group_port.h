#pragma once
// A group-table tide port held in memory, as the group decoders leave it:
// monthly rows other than January missing unless a test fills them, the
// secondary port's values missing until set.

#include <memory>

#include "charts/glue/chart_port_context.h"
#include "charts/kernel/packed_values.h"
#include "tides/chart/group_events.h"
#include "tides/chart/group_tides.h"
#include "tides/chart/tide_calendar.h"

namespace group_port {

using namespace tides::chart;

inline const double kMissing = charts::kernel::ChartMissingValue();

inline int32_t Packed(int32_t day, int32_t month, int32_t year) {
  return day * 10000 + month * 100 + year % 100;
}

// Kernel seconds of a packed date and time of the zone (0 when they do
// not convert).
inline int64_t Seconds(int32_t zone, int32_t date, int32_t time) {
  int64_t s = 0;
  ChartDateTimeToSeconds(zone, date, time, &s);
  return s;
}

struct Port {
  charts::glue::ChartPortContext context{};
  GlobalTideStruct port{};
  TideStruct day{};
};

struct Constants {
  double H[4];  // M2, S2, K1, O1, metres
  double g[4];  // degrees
  double mean;
};

// Boston's four main constituents, roughly, on UTC.
inline constexpr Constants kHarbour{{1.40, 0.21, 0.14, 0.11}, {109.4, 147.0, 195.0, 184.0}, 1.6};

inline std::unique_ptr<Port> MakePort(const Constants& c, int32_t zone = 0) {
  auto p = std::make_unique<Port>();
  GlobalTideStruct& g = p->port;
  g.context = &p->context;
  g.zoneOffset = zone;
  for (uint32_t m = 0; m < kMonths; ++m) {
    for (uint32_t k = 0; k < kGroupConstituents; ++k) {
      g.phase[m][k] = m == 0 ? c.g[k] : kMissing;
      g.amplitude[m][k] = m == 0 ? c.H[k] : kMissing;
    }
    g.phase4[m] = g.factor4[m] = g.phase6[m] = g.factor6[m] = m == 0 ? 0 : kMissing;
    g.seasonalLevel[m] = m == 0 ? 0 : kMissing;
    g.secondarySeasonalLevel[m] = kMissing;
  }
  for (double& v : g.levelBlock) v = kMissing;
  g.levelBlock[0] = c.mean;
  for (double& v : g.standardHeights) v = kMissing;
  for (double* a : {g.highWaterTimes, g.lowWaterTimes, g.highWaterDifferences,
                    g.lowWaterDifferences}) {
    a[0] = a[1] = kMissing;
  }
  for (double& v : g.heightDifferences) v = kMissing;
  return p;
}

// Turns the port into a secondary one with fixed time differences (high,
// low water, seconds), all four height differences and zero seasonal
// levels: MHWS 4, MHWN 3, MLWN 1, MLWS 0.
inline void MakeSecondary(GlobalTideStruct& g, double highDifference, double lowDifference) {
  g.ownSource = 0x80;
  g.highWaterDifferences[0] = highDifference;
  g.lowWaterDifferences[0] = lowDifference;
  const double heights[4] = {4, 3, 1, 0};
  for (int i = 0; i < 4; ++i) {
    g.standardHeights[i] = heights[i];
    g.heightDifferences[i] = 0;
  }
  for (double& level : g.secondarySeasonalLevel) level = 0;
}

}  // namespace group_port
