/*
 * Turns a station's records into the tide or current at one moment, and passes the station
 * commands' chart replies on to the chart glue. Both predictions take the same path: year factors
 * into a constituent table, the record into a station, the constants into harmonics, then one
 * query for the moment. The first refused step returns false, and since out is written last it
 * then still holds what the caller put there.
 */
#include "app/tide_binding.h"

#include "charts/glue/chart_station_replies.h"
#include "tides/constituent_table.h"
#include "tides/current_station.h"
#include "tides/station_currents.h"
#include "tides/tide_heights.h"
#include "tides/tide_stations.h"

namespace app {

bool tStationPredictors::PredictTide(const map::tTideStationRecord& station,
                                     const map::tTideConstants& constants,
                                     const map::tTideYearFactors& year, const tDateTime& when,
                                     map::tTidePrediction& out) {
  tides::tTideConstituentTable table;
  // The moment's year goes in beside the record, so a record of another year is refused here,
  // before any station work is done.
  if (!tides::LoadTideYearFactors(table, when.year, year)) return false;
  tides::tTideStation s;
  tides::LoadTideStation(s, station);
  tides::tTideHarmonics harmonics;
  if (!tides::LoadTideHarmonics(harmonics, constants)) return false;
  navigation::tTideEvent state, high, low;
  if (!tides::GetStationTideStateWithHighLow(table, s, harmonics, when, state, high, low)) {
    return false;
  }
  out.now = {state.kind, state.height};
  // The kinds are set here and not taken from the two events, so highest is marked high water and
  // lowest low water whatever kind high and low carry.
  out.highest = {navigation::kHighWater, high.height};
  out.lowest = {navigation::kLowWater, low.height};
  return true;
}

bool tStationPredictors::PredictCurrent(const map::tCurrentStationRecord& station,
                                        const map::tCurrentConstants& constants,
                                        const map::tTideYearFactors& year, const tDateTime& when,
                                        map::tCurrentValue& out) {
  tides::tTideConstituentTable table;
  if (!tides::LoadTideYearFactors(table, when.year, year)) return false;
  tides::tCurrentStation s;
  tides::SetUpCurrentStation(s, station);
  tides::tCurrentHarmonics harmonics;
  if (!tides::LoadCurrentHarmonics(harmonics, constants)) return false;
  navigation::tCurrentEvent current;
  if (!tides::GetStationCurrentAt(table, s, harmonics, when, current)) return false;
  out = {1, current.speed, current.direction};
  return true;
}

void tChartStationReplyBinding::PostTideStation(const tHandle& item, int32_t day,
                                                uint16_t sampleCount, uint16_t serial,
                                                tMailAddress replyTo) {
  charts::glue::ChartTideStationReply(item, day, sampleCount, serial, replyTo);
}

void tChartStationReplyBinding::PostCurrentStation(const tHandle& item, int32_t day,
                                                   uint16_t sampleCount, uint16_t serial,
                                                   tMailAddress replyTo) {
  charts::glue::ChartCurrentStationReply(item, day, sampleCount, serial, replyTo);
}

}  // namespace app
