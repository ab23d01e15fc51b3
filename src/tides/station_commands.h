#pragma once
// The search service's tide and current station commands (DataSearch 69
// and 72): one station's local day, predicted and answered with reply 70 or
// 73 to the request's reply address.
//
// The station is a map item: kind 10 (tStationItem) for a tide station,
// kind 11 (tChartPointItem) for a current station. An item the map query
// made (origin 1) names a station of a Ky5 library: its library's position
// in the map database's list and its station number in the tide section
// (tide: source[0], source[1]; current: chartValue, object). Any other
// item of the right kind is a port of a vector chart, which the chart
// glue's station reader predicts and answers itself.
//
// A Ky5 station is read anew for every request: the library's file opened,
// the tide section located, the station's record, its constants and the
// year record of the day's year read (map/tide_section.h), and the day
// predicted by the tide or current predictor in prediction time, local
// time minus the unit's daylight-saving offset as the GPS service gives it
// (read once a request; the map's gauge uses the same).
//
// Answers:
// - a handle without an item: the reply as constructed, with the serial;
// - an item of the other command's kind, a library position no longer in
//   the list, a library without a tide section or whose file cannot be
//   opened, a station or constants number beyond its table, a record the
//   reader refuses, or a year the year table does not hold: the station's
//   empty day (its capitalised name, no events, no curve, the serial),
//   which the station screens show as "No Data";
// - otherwise the day the predictor computes.
// Nothing is read that the section does not hold. The cancel test is the
// DataSearch task's, made before a command runs.
//
// Context: the DataSearch task, one request at a time. The library is held
// by a reference and the map readers' gate is held while it is read; the
// reply goes out after both are let go.

#include <cstdint>

#include "kernel/handle.h"
#include "kernel/mail_address.h"
#include "kernel/stream.h"
#include "map/ky5_library.h"
#include "search/data_search_task.h"
#include "tides/constituent_table.h"
#include "tides/current_station.h"
#include "tides/layer.h"
#include "tides/tide_heights.h"
#include "tides/tide_stations.h"

namespace tides {

// The chart glue's station readers: a chart port's day computed by the
// chart engine and posted by it to the reply address, always. Bound by the
// static set-up.
class tChartStationReplies {
 public:
  virtual ~tChartStationReplies() = default;
  virtual void PostTideStation(const tHandle& item, int32_t day, uint16_t sampleCount,
                               uint16_t serial, tMailAddress replyTo) = 0;
  virtual void PostCurrentStation(const tHandle& item, int32_t day, uint16_t sampleCount,
                                  uint16_t serial, tMailAddress replyTo) = 0;
};

// What a Ky5 station's day is predicted from.
struct tTideStationSource {
  tTideConstituentTable table;
  tTideStation station;
  tTideHarmonics harmonics;
};
struct tCurrentStationSource {
  tTideConstituentTable table;
  tCurrentStation station;
  tCurrentHarmonics harmonics;
};

// Station number of the library's tide section (tide stations or current
// stations) with its constants and the year's factors, read from the
// library's file (any position; the position is not kept). False for any
// of the empty-day causes above that lie in the file.
bool ReadTideStationSource(tStream& file, const map::tKY5Library& library, int32_t number,
                           int32_t year, tTideStationSource& out);
bool ReadCurrentStationSource(tStream& file, const map::tKY5Library& library, int32_t number,
                              int32_t year, tCurrentStationSource& out);

// The two commands, day in tDateTime seconds (its date alone counts).
// Unbound, chart ports get the constructed reply.
void FindTideStations(const tHandle& station, int32_t day, uint16_t sampleCount, uint16_t serial,
                      tMailAddress replyTo, tChartStationReplies* chart);
void FindCurrentStations(const tHandle& station, int32_t day, uint16_t sampleCount,
                         uint16_t serial, tMailAddress replyTo, tChartStationReplies* chart);

// The commands as the DataSearch task's tide slots call them.
class tStationCommands final : public search::tTideQueryPort {
 public:
  explicit tStationCommands(tChartStationReplies* chart = nullptr) : chart_(chart) {}
  void FindTideStations(const search::tStationArgs& request) override;
  void FindCurrentStations(const search::tStationArgs& request) override;

 private:
  tChartStationReplies* chart_;
};

}  // namespace tides
