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
StationCalcState gStates[6];

// A port's station as the port directory lists it.
struct Station {
  uint32_t serviceId = 0;
  uint32_t headerPos = 0;
  StationHeader header{};

  uint32_t Form() const { return header.source & kFormBits; }
  uint32_t Axes() const { return header.source & kAxisBits; }
  bool Reference() const { return header.mainPort == 0; }
};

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

bool IsTideGroupForm(uint32_t form) {
  return form == kGroupForm || form == kMonthlyGroupForm || form == kHourlyStreamForm;
}

// A fresh state of the query with the station decoded for the date: the
// year being evaluated is the date's, the loaded year the one before on 1
// January, whose first hour blends the two years.
ChartStatus DecodeConstituents(ChartPortContext* context, Query query, bool tide,
                               const Station& station, int32_t date) {
  StationCalcState& state = gStates[query];
  state = StationCalcState{};
  state.context = context;
  state.refine = !tide;
  const int32_t yy = date % 100;
  const int32_t year = yy < 70 ? 2000 + yy : 1900 + yy;
  const bool newYear = date / 100 == 101;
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
void AbsoluteSpeeds(ChartStatus status, CurrentValue* out, int64_t count) {
  if (IsChartError(status)) return;
  for (int64_t i = 0; i < count; ++i) {
    if (out[i].kind != kNoCurrentEvent) out[i].speed = std::fabs(out[i].speed);
  }
}

}  // namespace

ChartStatus ChartSetLocalTimeOffset(ChartPortContext* context, int32_t hhmmss) {
  if (!context) return kPortNoContext;
  int32_t seconds = 0;
  if (!HhmmssToSecondsChecked(hhmmss, &seconds)) return kTideBadDateTime;
  context->station.localTimeOffset = seconds;
  return kChartOk;
}

ChartStatus ChartTideAtTime(ChartPortContext* context, uint32_t port, int32_t date, int32_t time,
                            TideValue* out) {
  if (!context || !out) return kPortNoContext;
  Station station;
  ChartStatus status = FindStation(context, true, port, date, &station);
  if (status != kChartOk) return status;
  if (IsConstituentForm(station.Form())) {
    status = DecodeConstituents(context, kTideAt, true, station, date);
    if (status != kChartOk) return status;
    return TideAtTime(&gStates[kTideAt], station.Reference(), date, time, out);
  }
  if (!IsTideGroupForm(station.Form())) return kTideUnknownForm;
  GroupStation g;
  status = DecodeGroups(context, station, &g);
  if (status != kChartOk) return status;
  status = LoadTideStructForDate(&g.port, date, time, &g.day);
  if (status != kChartOk) return status;
  return GroupTideAtTime(&g.port, station.Reference(), date, time, out);
}

ChartStatus ChartTideCurve(ChartPortContext* context, uint32_t port, int32_t date, int32_t time,
                           int32_t hours, uint16_t step, TideValue* out) {
  if (!context || !out) return kPortNoContext;
  if (step == 0) return kTideZeroStep;
  Station station;
  ChartStatus status = FindStation(context, true, port, date, &station);
  if (status != kChartOk) return status;
  if (IsConstituentForm(station.Form())) {
    status = DecodeConstituents(context, kTideCurveQuery, true, station, date);
    if (status != kChartOk) return status;
    return TideCurve(&gStates[kTideCurveQuery], station.Reference(), date, time, hours, step,
                     out);
  }
  if (!IsTideGroupForm(station.Form())) return kTideUnknownForm;
  GroupStation g;
  status = DecodeGroups(context, station, &g);
  if (status != kChartOk) return status;
  return GroupTideCurve(&g.port, station.Reference(), date, time, hours, step, out);
}

ChartStatus ChartTideEvents(ChartPortContext* context, uint32_t port, int32_t date,
                            TideValue out[5]) {
  if (!context || !out) return kPortNoContext;
  Station station;
  ChartStatus status = FindStation(context, true, port, date, &station);
  if (status != kChartOk) return status;
  if (IsConstituentForm(station.Form())) {
    status = DecodeConstituents(context, kTideDay, true, station, date);
    if (status != kChartOk) return status;
    return TideEvents(&gStates[kTideDay], station.Reference(), date, out);
  }
  if (!IsTideGroupForm(station.Form())) return kTideUnknownForm;
  GroupStation g;
  status = DecodeGroups(context, station, &g);
  if (status != kChartOk) return status;
  status = LoadTideStructForDate(&g.port, date, 0, &g.day);
  if (status != kChartOk) return status;
  return ListDayHighsAndLows(&g.port, station.Reference(), date, out);
}

ChartStatus ChartCurrentAtTime(ChartPortContext* context, uint32_t port, int32_t date,
                               int32_t time, CurrentValue* out) {
  if (!context || !out) return kPortNoContext;
  out->kind = kNoCurrentEvent;
  Station station;
  ChartStatus status = FindStation(context, false, port, date, &station);
  if (status != kChartOk) return status;
  if (station.Form() == kHourlyStreamForm) {
    GroupStation g;
    status = DecodeStreams(context, station, &g);
    if (status != kChartOk) return status;
    return HourlyStreamAtTime(&g.port, g.streams, date, time, out);
  }
  if (!IsConstituentForm(station.Form())) return kTideUnknownForm;
  if (station.Axes() == kOneAxisTurned) return kTideUnknownForm;
  status = DecodeConstituents(context, kCurrentAt, false, station, date);
  if (status != kChartOk) return status;
  StationCalcState* state = &gStates[kCurrentAt];
  const uint32_t source = station.header.source;
  if (station.Axes() == 0) return CurrentAtTime(state, station.Reference(), date, time, out);
  if (!station.Reference()) return SecondaryTwoAxisCurrentAt(state, source, date, time, out);
  int64_t t = 0;
  status = DaySeconds(state->referenceZoneOffset, date, time, &t);
  if (status != kChartOk) return status;
  return CurrentVector(state, source, t, out);
}

ChartStatus ChartCurrentCurve(ChartPortContext* context, uint32_t port, int32_t date,
                              int32_t time, int32_t hours, uint16_t step, CurrentValue* out) {
  if (!context || !out) return kPortNoContext;
  if (step == 0) return kTideZeroStep;
  Station station;
  ChartStatus status = FindStation(context, false, port, date, &station);
  if (status != kChartOk) return status;
  const int64_t count = hours > 0 ? int64_t{hours} * 20 / step : 0;
  if (station.Form() == kHourlyStreamForm) {
    GroupStation g;
    status = DecodeStreams(context, station, &g);
    if (status != kChartOk) return status;
    status = HourlyStreamCurve(&g.port, g.streams, date, time, hours, step, out);
    AbsoluteSpeeds(status, out, count);
    return status;
  }
  if (!IsConstituentForm(station.Form())) return kTideUnknownForm;
  if (station.Axes() == kOneAxisTurned) return kCurrentCurveOneAxisTurned;
  status = DecodeConstituents(context, kCurrentCurveQuery, false, station, date);
  if (status != kChartOk) return status;
  StationCalcState* state = &gStates[kCurrentCurveQuery];
  const uint32_t source = station.header.source;
  if (station.Axes() == 0) {
    status = CurrentCurve(state, station.Reference(), date, time, hours, step, out);
  } else if (station.Reference()) {
    status = TwoAxisCurrentCurve(state, source, date, time, hours, step, out);
  } else {
    status = SecondaryTwoAxisCurrentCurve(state, source, date, time, hours, step, out);
  }
  AbsoluteSpeeds(status, out, count);
  return status;
}

ChartStatus ChartCurrentEvents(ChartPortContext* context, uint32_t port, int32_t date,
                               CurrentValue out[11]) {
  if (!context || !out) return kPortNoContext;
  for (int32_t i = 0; i < kCurrentEventCount; ++i) out[i].kind = kNoCurrentEvent;
  Station station;
  ChartStatus status = FindStation(context, false, port, date, &station);
  if (status != kChartOk) return status;
  if (station.Form() == kHourlyStreamForm) {
    GroupStation g;
    status = DecodeStreams(context, station, &g);
    if (status != kChartOk) return status;
    status = HourlyStreamEvents(&g.port, g.streams, date, out);
    AbsoluteSpeeds(status, out, kCurrentEventCount);
    return status;
  }
  if (!IsConstituentForm(station.Form())) return kTideUnknownForm;
  if (station.Axes() == kOneAxisTurned) return kCurrentEventsOneAxisTurned;
  status = DecodeConstituents(context, kCurrentDay, false, station, date);
  if (status != kChartOk) return status;
  StationCalcState* state = &gStates[kCurrentDay];
  if (station.Axes() == 0) {
    status = CurrentEvents(state, station.Reference(), date, out);
  } else {
    const bool reference = station.Reference();
    status = DailyCurrentEvents(state, station.header.source, date, 0, kDayEvents,
                                reference ? 0 : kSecondaryEventLead, out);
    if (status == kChartOk && !reference) status = ApplySecondaryCurrentEvents(state, date, out);
  }
  AbsoluteSpeeds(status, out, kCurrentEventCount);
  return status;
}

}  // namespace tides::chart
