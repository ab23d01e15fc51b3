#pragma once
// The map's live station symbols predicted by the tide service: the
// station records, constants and year record that the map drawing read
// from a library's tide section go to the tide or current predictor, and
// its answer comes back as the gauge's three values or the arrow's current. Bound in the static
// set-up.
//
// Runs in the drawing job's task; the predictor keeps nothing between
// calls and takes no lock but the system lock of its reference counts.

#include "app/layer.h"
#include "map/station_symbols.h"
#include "tides/station_commands.h"

namespace app {

class tStationPredictors final : public map::tStationServices {
 public:
  // The height now (5 rising, 6 falling) and the high and low water around
  // the moment (1 and 2). No prediction when the year record is not the
  // moment's year or the station has no high and low water around it.
  bool PredictTide(const map::tTideStationRecord& station, const map::tTideConstants& constants,
                   const map::tTideYearFactors& year, const tDateTime& when,
                   map::tTidePrediction& out) override;
  // The current now: its speed (negative while it ebbs) and direction. No
  // prediction when the year record is not the moment's year.
  bool PredictCurrent(const map::tCurrentStationRecord& station,
                      const map::tCurrentConstants& constants, const map::tTideYearFactors& year,
                      const tDateTime& when, map::tCurrentValue& out) override;
};

// The tide and current station commands' chart ports answered by the chart
// glue's station replies (always one reply each). Runs in the DataSearch
// task.
class tChartStationReplyBinding final : public tides::tChartStationReplies {
 public:
  void PostTideStation(const tHandle& item, int32_t day, uint16_t sampleCount, uint16_t serial,
                       tMailAddress replyTo) override;
  void PostCurrentStation(const tHandle& item, int32_t day, uint16_t sampleCount,
                          uint16_t serial, tMailAddress replyTo) override;
};

}  // namespace app
