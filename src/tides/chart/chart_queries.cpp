/*
 * Turns a public tide or current query for one port into a lookup, a decode and a call to the
 * predictor that suits the station's stored form. The public functions check their arguments and
 * pass small lambdas to AskTide or AskCurrent, which run FindStation, pick the decoder by form and
 * call one lambda with the decoded station. Constituent stations are decoded into static states
 * and the port context, while group and stream stations live on the stack for the length of the
 * call. A status other than kChartOk from the lookup or decoding ends the query before any
 * predictor runs.
 */
#include "tides/chart/chart_queries.h"

#include <cmath>

#include "charts/kernel/port_status.h"
#include "tides/chart/constituent_events.h"
#include "tides/chart/current_vectors.h"
#include "tides/chart/group_events.h"
#include "tides/chart/group_tides.h"
#include "tides/chart/port_directory.h"
#include "tides/chart/station_data.h"
#include "tides/chart/station_decoders.h"
#include "tides/chart/tidal_streams.h"
#include "tides/chart/tide_calendar.h"
#include "tides/chart/tide_status.h"

namespace tides::chart {

namespace {

constexpr int32_t kTideStationKind = 5;
constexpr int32_t kCurrentStationKind = 6;
constexpr uint32_t kOneAxisTurned = 0x04;

// The queries' decoded constituent-form stations, one per query.
enum Query { kTideAt, kCurrentAt, kTideCurveQuery, kCurrentCurveQuery, kTideDay, kCurrentDay };
// Indexed by Query, so the array size has to grow with the enum. The states are shared by all
// contexts: the same query on a second context overwrites what the first one decoded.
StationCalcState gStates[6];

// A port's station as the port directory lists it.
struct Station {
  uint32_t serviceId = 0;
  uint32_t headerPos = 0;
  StationHeader header{};

  // The table form and the axis form are separate bit fields of the one source word, which is also
  // handed whole to the decoders.
  uint32_t Form() const { return header.source & kFormBits; }
  uint32_t Axes() const { return header.source & kAxisBits; }
  // A main port of 0 means the station is predicted from its own data; any other value makes it a
  // secondary station that depends on that port.
  bool Reference() const { return header.mainPort == 0; }
};

// Checks the date first, so a bad one costs no directory access. Each later step needs the one
// before: the service id is used to look up the header position, and both are used to read the
// header. The contents of out are complete only when kChartOk comes back.
ChartStatus FindStation(ChartPortContext* context, bool tide, uint32_t port, int32_t date,
                        Station* out) {
  if (ChartCheckDate(date) != 0) return kTideBadDateTime;
  ChartStatus status =
      ChartGetDataServiceId(context, tide ? kTideDataClass : kCurrentDataClass, &out->serviceId);
  if (status != kChartOk) return status;
  status = ChartSelectPortKind(context, tide ? kTideStationKind : kCurrentStationKind);
  if (status != kChartOk) return status;
  status = ChartGetPortServiceData(context, port, out->serviceId, &out->headerPos);
  // Listed at position 0, or not listed at all: no data to predict from.
  if (status == kPortZeroValue || (status == kChartOk && out->headerPos == 0)) {
    return kTideUnusableData;
  }
  if (status != kChartOk) return status;
  return ChartReadStationHeader(context, out->serviceId, out->headerPos, &out->header);
}

bool IsConstituentForm(uint32_t form) {
  return form == kConstituentForm || form == kConstituentForm2;
}

// The hourly stream form counts as a group form for tide stations and goes to DecodeTideGroups;
// for current stations AskCurrent sends the same form to DecodeHourlyStreams instead.
bool IsTideGroupForm(uint32_t form) {
  return form == kGroupForm || form == kMonthlyGroupForm || form == kHourlyStreamForm;
}

// A fresh state of the query with the station decoded for the date: the
// year being evaluated is the date's, the loaded year the one before on 1
// January, whose first hour blends the two years.
ChartStatus DecodeConstituents(ChartPortContext* context, Query query, bool tide,
                               const Station& station, int32_t date) {
  StationCalcState& state = gStates[query];
  // Clears everything left by the previous use of this query, so the context and the refine flag
  // have to be set after it.
  state = StationCalcState{};
  state.context = context;
  state.refine = !tide;
  const int32_t yy = date % 100;
  // Two-digit years turn over at 70: 69 gives 2069 and 70 gives 1970.
  const int32_t year = yy < 70 ? 2000 + yy : 1900 + yy;
  // Dividing the packed DDMMYY date by 100 drops the year. 1 January 2025 is 10125 (the leading
  // zero vanishes), which gives 101, so 2025 is evaluated with 2024 loaded.
  const bool newYear = date / 100 == 101;
  // The decoders below take no date argument, so both years are put into the context before they
  // are called.
  context->station.evaluatedYear = year;
  context->station.loadedYear = newYear ? year - 1 : year;
  const StationHeader& h = station.header;
  return tide ? DecodeTideConstituents(&state, station.serviceId, station.headerPos, h.mainPort,
                                       h.dataLength, h.source)
              : DecodeCurrentConstituents(&state, station.serviceId, station.headerPos,
                                          h.tableCode, h.mainPort, h.dataLength, h.source);
}

// A group-form tide station, or a stream table with its standard port.
struct GroupStation {
  // The port part serves tide groups and streams alike, the streams part is filled by
  // DecodeStreams only, and day receives what LoadTideStructForDate loads. The object is a local
  // of AskTide or AskCurrent, so no pointer into it may outlive the query.
  GlobalTideStruct port{};
  CurrentStruct streams{};
  TideStruct day{};
};

ChartStatus DecodeGroups(ChartPortContext* context, const Station& station, GroupStation* g) {
  g->port.context = context;
  const StationHeader& h = station.header;
  return DecodeTideGroups(&g->port, station.serviceId, station.headerPos, h.mainPort,
                          h.dataLength, h.source);
}

ChartStatus DecodeStreams(ChartPortContext* context, const Station& station, GroupStation* g) {
  g->port.context = g->streams.context = context;
  const StationHeader& h = station.header;
  // Stream hours count from the standard port's high waters.
  if (h.mainPort == 0) return kTideUnusableData;
  return DecodeHourlyStreams(&g->port, &g->streams, station.serviceId, station.headerPos,
                             h.tableCode, h.mainPort, h.dataLength, h.source);
}

// Current curves and events hand out speeds; the sense is in the kind.
// Only records a worker filled are touched: a query that found no station
// to ask (another port kind, no data) answers with a warning and leaves
// the caller's records as they were.
void AbsoluteSpeeds(bool filled, ChartStatus status, CurrentValue* out, int64_t count) {
  if (!filled || IsChartError(status)) return;
  for (int64_t i = 0; i < count; ++i) {
    // Empty records are skipped, so their speed field stays as it was.
    if (out[i].kind != kNoCurrentEvent) out[i].speed = std::fabs(out[i].speed);
  }
}

// Finds the port's tide station, decodes it by its form and hands it to
// the worker of the form.
template <class OnConstituents, class OnGroups>
ChartStatus AskTide(ChartPortContext* context, uint32_t port, int32_t date, Query query,
                    OnConstituents constituents, OnGroups groups) {
  Station station;
  ChartStatus status = FindStation(context, true, port, date, &station);
  if (status != kChartOk) return status;
  if (IsConstituentForm(station.Form())) {
    status = DecodeConstituents(context, query, true, station, date);
    if (status != kChartOk) return status;
    // The worker's status is the query's result, warnings included. The state it gets is the
    // static one, still decoded after the return until this query runs again.
    return constituents(&gStates[query], station.Reference());
  }
  if (!IsTideGroupForm(station.Form())) return kTideUnknownForm;
  GroupStation g;
  status = DecodeGroups(context, station, &g);
  if (status != kChartOk) return status;
  return groups(g, station.Reference());
}

// The same for a current station; `turned` is the query's answer to the
// axis form 0x04.
template <class OnStreams, class OnConstituents>
ChartStatus AskCurrent(ChartPortContext* context, uint32_t port, int32_t date, Query query,
                       ChartStatus turned, OnStreams streams, OnConstituents constituents) {
  Station station;
  ChartStatus status = FindStation(context, false, port, date, &station);
  if (status != kChartOk) return status;
  // The stream form is tested before the axis bits, which matter here for constituent stations
  // only.
  if (station.Form() == kHourlyStreamForm) {
    GroupStation g;
    status = DecodeStreams(context, station, &g);
    if (status != kChartOk) return status;
    return streams(g);
  }
  if (!IsConstituentForm(station.Form())) return kTideUnknownForm;
  // Answered before decoding, so the query's state and the years in the context are left as they
  // were.
  if (station.Axes() == kOneAxisTurned) return turned;
  status = DecodeConstituents(context, query, false, station, date);
  if (status != kChartOk) return status;
  return constituents(&gStates[query], station);
}

}  // namespace

ChartStatus ChartSetLocalTimeOffset(ChartPortContext* context, int32_t hhmmss) {
  if (!context) return kPortNoContext;
  // The conversion goes into a local first, so a refused value never reaches the context. An
  // offset of 13000 (1 h 30 min) is stored as 5400.
  int32_t seconds = 0;
  if (!HhmmssToSecondsChecked(hhmmss, &seconds)) return kTideBadDateTime;
  context->station.localTimeOffset = seconds;
  return kChartOk;
}

ChartStatus ChartTideAtTime(ChartPortContext* context, uint32_t port, int32_t date, int32_t time,
                            TideValue* out) {
  if (!context || !out) return kPortNoContext;
  return AskTide(
      context, port, date, kTideAt,
      [&](StationCalcState* state, bool reference) {
        return TideAtTime(state, reference, date, time, out);
      },
      [&](GroupStation& g, bool reference) {
        // The day's data has to be loaded before the worker runs; a failed load ends the query
        // with its own status and leaves out untouched here.
        const ChartStatus loaded = LoadTideStructForDate(&g.port, date, time, &g.day);
        if (loaded != kChartOk) return loaded;
        return GroupTideAtTime(&g.port, reference, date, time, out);
      });
}

ChartStatus ChartTideCurve(ChartPortContext* context, uint32_t port, int32_t date, int32_t time,
                           int32_t hours, uint16_t step, TideValue* out) {
  if (!context || !out) return kPortNoContext;
  if (step == 0) return kTideZeroStep;
  return AskTide(
      context, port, date, kTideCurveQuery,
      [&](StationCalcState* state, bool reference) {
        return TideCurve(state, reference, date, time, hours, step, out);
      },
      [&](GroupStation& g, bool reference) {
        // Unlike the single-time and day queries, no day is loaded here: the worker gets the start
        // and the whole span, which may run past midnight.
        return GroupTideCurve(&g.port, reference, date, time, hours, step, out);
      });
}

ChartStatus ChartTideEvents(ChartPortContext* context, uint32_t port, int32_t date,
                            TideValue out[5]) {
  if (!context || !out) return kPortNoContext;
  return AskTide(
      context, port, date, kTideDay,
      [&](StationCalcState* state, bool reference) {
        return TideEvents(state, reference, date, out);
      },
      [&](GroupStation& g, bool reference) {
        // Time 0 loads the data for the start of the day whose events are listed.
        const ChartStatus loaded = LoadTideStructForDate(&g.port, date, 0, &g.day);
        if (loaded != kChartOk) return loaded;
        return ListDayHighsAndLows(&g.port, reference, date, out);
      });
}

ChartStatus ChartCurrentAtTime(ChartPortContext* context, uint32_t port, int32_t date,
                               int32_t time, CurrentValue* out) {
  if (!context || !out) return kPortNoContext;
  out->kind = kNoCurrentEvent;
  return AskCurrent(
      context, port, date, kCurrentAt, kTideUnknownForm,
      [&](GroupStation& g) { return HourlyStreamAtTime(&g.port, g.streams, date, time, out); },
      [&](StationCalcState* state, const Station& station) {
        const uint32_t source = station.header.source;
        // Without axis bits the current is a single signed speed. Otherwise it has two axes, and a
        // secondary station goes to its own worker with the local date and time.
        if (station.Axes() == 0) return CurrentAtTime(state, station.Reference(), date, time, out);
        if (!station.Reference()) return SecondaryTwoAxisCurrentAt(state, source, date, time, out);
        // CurrentVector wants one instant in seconds, so the date and time are converted here with
        // the zone offset held in the decoded state.
        int64_t t = 0;
        const ChartStatus seconds = DaySeconds(state->referenceZoneOffset, date, time, &t);
        if (seconds != kChartOk) return seconds;
        return CurrentVector(state, source, t, out);
      });
}

ChartStatus ChartCurrentCurve(ChartPortContext* context, uint32_t port, int32_t date,
                              int32_t time, int32_t hours, uint16_t step, CurrentValue* out) {
  if (!context || !out) return kPortNoContext;
  // Also guards the division by step in the record count at the end.
  if (step == 0) return kTideZeroStep;
  bool filled = false;
  const ChartStatus status = AskCurrent(
      context, port, date, kCurrentCurveQuery, kCurrentCurveOneAxisTurned,
      [&](GroupStation& g) {
        // Set inside the lambda because it runs only once a station was found and decoded; on
        // every earlier return the flag stays false and the caller's records are not read.
        filled = true;
        return HourlyStreamCurve(&g.port, g.streams, date, time, hours, step, out);
      },
      [&](StationCalcState* state, const Station& station) {
        filled = true;
        const uint32_t source = station.header.source;
        if (station.Axes() == 0) {
          return CurrentCurve(state, station.Reference(), date, time, hours, step, out);
        }
        if (station.Reference()) {
          return TwoAxisCurrentCurve(state, source, date, time, hours, step, out);
        }
        return SecondaryTwoAxisCurrentCurve(state, source, date, time, hours, step, out);
      });
  // The count matches the records of the curve: 24 hours at step 5 (15 minutes) give 24 * 20 / 5 =
  // 96. Zero or negative hours give none, and the 64-bit product cannot overflow for long spans.
  AbsoluteSpeeds(filled, status, out, hours > 0 ? int64_t{hours} * 20 / step : 0);
  return status;
}

ChartStatus ChartCurrentEvents(ChartPortContext* context, uint32_t port, int32_t date,
                               CurrentValue out[11]) {
  if (!context || !out) return kPortNoContext;
  // Marks all records empty before the lookup, so the caller can read all of them even when the
  // query fails.
  for (int32_t i = 0; i < kCurrentEventCount; ++i) out[i].kind = kNoCurrentEvent;
  const ChartStatus status = AskCurrent(
      context, port, date, kCurrentDay, kCurrentEventsOneAxisTurned,
      [&](GroupStation& g) { return HourlyStreamEvents(&g.port, g.streams, date, out); },
      [&](StationCalcState* state, const Station& station) {
        if (station.Axes() == 0) return CurrentEvents(state, station.Reference(), date, out);
        const bool reference = station.Reference();
        // For a secondary station the events are first computed with a lead and then corrected in
        // place in out, so the order matters. Any status but kChartOk skips the correction.
        ChartStatus s = DailyCurrentEvents(state, station.header.source, date, 0, kDayEvents,
                                           reference ? 0 : kSecondaryEventLead, out);
        if (s == kChartOk && !reference) s = ApplySecondaryCurrentEvents(state, date, out);
        return s;
      });
  // Passing true is right here, unlike in the curve: all records were marked empty at the start,
  // so those no worker filled are skipped by their kind.
  AbsoluteSpeeds(true, status, out, kCurrentEventCount);
  return status;
}

}  // namespace tides::chart
