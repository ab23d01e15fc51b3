#include "charts/glue/chart_station_replies.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "charts/glue/chart_data_port.h"
#include "charts/glue/chart_glue.h"
#include "charts/glue/chart_port_queries.h"
#include "charts/glue/chart_station_values.h"
#include "charts/glue/chart_workspace.h"
#include "charts/kernel/chart_values.h"
#include "kernel/mutex.h"
#include "map/map_items.h"
#include "search/data_search_messages.h"

namespace charts::glue {
namespace {

constexpr int32_t kMostSamples = 179;
// The kernel's 25-hour curve counts 500 steps of 3 minutes.
constexpr int32_t kCurveHours = 25;
constexpr int32_t kCurveSteps = 500;
// The tidal-stream tables take no step that does not divide 20.
constexpr int32_t kLargestStep = 20;
constexpr int32_t kTideStationKind = 5;
constexpr int32_t kCurrentStationKind = 6;
// The chart kernel context that serves every reply.
constexpr int32_t kReplyContext = 1;
constexpr uint32_t kPortNameBytes = 31;
// The end of the local day as a curve value's time of day (HHMMSS).
constexpr int32_t kDayEnd = 240000;
constexpr uint8_t kMaximum = 0;
constexpr uint8_t kMinimum = 1;

// The chart's index and the port number a station item of the chart
// engine names; false for any other item.
bool StationPort(const tHandle& station, int32_t mapKind, uint32_t* chart, uint32_t* port) {
  const map::tMapItem* item = map::MapItemOf(station);
  if (!item || item->Kind() != mapKind) return false;
  int32_t handle = 0, number = 0;
  if (mapKind == map::kMapItemStation) {
    const auto* s = static_cast<const map::tStationItem*>(item);
    if (s->origin != 0) return false;
    handle = s->source[0];
    number = s->source[1];
  } else {
    const auto* s = static_cast<const map::tChartPointItem*>(item);
    if (s->origin != 0) return false;
    handle = s->chartValue;
    number = s->object;
  }
  *chart = static_cast<uint32_t>(handle) & 0xFFFFu;
  *port = static_cast<uint32_t>(number);
  return true;
}

// One reply's work on the query context, under the engine mutex: the
// station's port tables open with its kind selected and the unit's time
// offset set, and the port's name read into the prediction.
class tStationQuery {
 public:
  tStationQuery() : guard_(gChartGlue->engineMutex) {}
  ~tStationQuery() { ChartStreamReset(static_cast<int16_t>(kReplyContext)); }
  tStationQuery(const tStationQuery&) = delete;
  tStationQuery& operator=(const tStationQuery&) = delete;

  bool Open(uint32_t chart, uint32_t port, int32_t kind, int32_t offset, tString& name) {
    ChartKernelContext* kernelContext = GetChartContext(kReplyContext);
    if (!kernelContext) return false;
    context_ = &kernelContext->port;
    port_ = port;
    const tChartPortQueries& q = BoundChartPortQueries();
    const uint32_t file = ChartFileWord(kReplyContext, chart);
    if (ChartOpenChartPorts(context_, file,
                            ChartGenerationFlag(kReplyContext) == kChartGeneration2) != kChartOk ||
        q.selectPortKind(context_, kind) != kChartOk ||
        q.setLocalTimeOffset(context_, SecondsToHhmmss(offset)) != kChartOk) {
      return false;
    }
    char text[kPortNameBytes] = {};
    // A name of another kind's port is still given, with the kind's warning.
    q.getPortName(context_, port, text, kPortNameBytes);
    text[kPortNameBytes - 1] = 0;
    name = tString::FromText(text);
    name.Capitalize();
    return true;
  }

  ChartPortContext* Context() const { return context_; }
  uint32_t Port() const { return port_; }

 private:
  ::kernel::tMutexGuard guard_;
  ChartPortContext* context_ = nullptr;
  uint32_t port_ = 0;
};

bool HasKind(const navigation::tTideEvent (&slots)[navigation::kTidePredictionEvents],
             int32_t kind) {
  return std::any_of(std::begin(slots), std::end(slots),
                     [kind](const navigation::tTideEvent& e) { return e.kind == kind; });
}

// A day without a minimum (or maximum) in its slots gets one at the end of
// the curve that lies lower (higher): the first value goes in front of the
// slots, the last after the filled ones. The slots move on rather than
// being overwritten, so that a falling day keeps its low when its high
// goes in front.
void AddMissingExtreme(navigation::tTideEvent (&slots)[navigation::kTidePredictionEvents],
                       int32_t kind, const TideValue& first, const TideValue& last, int32_t day) {
  if (HasKind(slots, kind)) return;
  const bool low = kind == navigation::kLowWater;
  const bool atFirst = low ? first.height < last.height : first.height > last.height;
  TideValue end = atFirst ? first : last;
  end.kind = low ? kMinimum : kMaximum;
  const int32_t count = navigation::kTidePredictionEvents;
  if (atFirst) {
    std::copy_backward(slots, slots + count - 1, slots + count);
    slots[0] = TideEventSlot(end, day);
    return;
  }
  int32_t filled = 0;
  while (filled < count && slots[filled].kind != navigation::kTideNone) ++filled;
  if (filled < count) slots[filled] = TideEventSlot(end, day);
}

// n samples along the curve's M values: sample k interpolated at k x M / n
// (the index held at M - 1), of the kind of the value before it.
void SampleTideCurve(const TideValue* values, const ChartCurvePlan& plan, int32_t day,
                     navigation::tTidePrediction& p) {
  for (int32_t k = 0; k < plan.samples; ++k) {
    const double at = static_cast<double>(k) * plan.values / plan.samples;
    const int32_t i = std::min(static_cast<int32_t>(at), plan.values - 1);
    const int32_t j = std::min(i + 1, plan.values - 1);
    const double f = at - i;
    const navigation::tTideEvent a = TideEventSlot(values[i], day);
    const navigation::tTideEvent b = TideEventSlot(values[j], day);
    navigation::tTideEvent& s = p.samples[k];
    s.kind = a.kind;
    s.height = static_cast<float>(values[i].height + f * (values[j].height - values[i].height));
    s.time = a.time + static_cast<int32_t>(std::lround(f * (b.time - a.time)));
  }
  p.sampleCount = plan.samples;
}

bool PredictTideDay(const tStationQuery& query, int32_t date, int32_t day,
                    const ChartCurvePlan& plan, navigation::tTidePrediction& p) {
  TideValue values[kCurveSteps / 2];
  if (BoundChartPortQueries().tideCurve(query.Context(), query.Port(), date, 0, kCurveHours,
                                        plan.step, values) != kChartOk) {
    return false;
  }
  // The day's high and low waters are the kernel's own, found to the
  // second and of this day only: read off the curve's steps they would
  // lie up to half a step off, low by the curve's sag at a flat top, and
  // the curve's last hour is tomorrow's.
  TideValue events[navigation::kTidePredictionEvents] = {};
  if (BoundChartPortQueries().tideEvents(query.Context(), query.Port(), date, events) !=
      kChartOk) {
    // The curve still goes out, without a high or low water.
    SampleTideCurve(values, plan, day, p);
    return false;
  }
  int32_t found = 0;
  for (const TideValue& e : events) {
    if (e.kind == kMaximum || e.kind == kMinimum) p.events[found++] = TideEventSlot(e, day);
  }
  // The day's ends stand in for a kind it lacks: the first value and the
  // last of the day (the first always counts; the others only with a state
  // of 1 .. 7).
  const TideValue* last = nullptr;
  for (int32_t i = 0; i < plan.values && values[i].time < kDayEnd; ++i) {
    if (i == 0 || (values[i].kind >= 1 && values[i].kind <= 7)) last = &values[i];
  }
  if (last) {
    AddMissingExtreme(p.events, navigation::kLowWater, values[0], *last, day);
    AddMissingExtreme(p.events, navigation::kHighWater, values[0], *last, day);
  }
  SampleTideCurve(values, plan, day, p);
  return true;
}

bool PredictCurrentDay(const tStationQuery& query, int32_t date, int32_t day,
                       const ChartCurvePlan& plan, navigation::tCurrentPrediction& p) {
  const tChartPortQueries& q = BoundChartPortQueries();
  CurrentValue events[navigation::kCurrentPredictionEvents];
  if (q.currentEvents(query.Context(), query.Port(), date, events) != kChartOk) return false;
  int32_t count = 0;
  for (const CurrentValue& e : events) {
    if (e.kind != kCurrentValueNone) p.events[count++] = CurrentEventSlot(e, day);
  }
  p.eventCount = count;
  CurrentValue values[kCurveSteps / 2];
  if (q.currentCurve(query.Context(), query.Port(), date, 0, kCurveHours, plan.step, values) !=
      kChartOk) {
    return false;
  }
  // Sample k >= 1 takes value (k - 1) x M / n: samples 0 and 1 are alike.
  for (int32_t k = 0; k < plan.samples; ++k) {
    const int32_t i = k == 0 ? 0 : (k - 1) * plan.values / plan.samples;
    p.samples[k] = CurrentEventSlot(values[i], day);
  }
  p.sampleCount = plan.samples;
  return true;
}

// A request for no sample has no curve step: the name alone.
void WithoutDay(navigation::tTidePrediction& p) {
  p.sampleCount = 0;
}
void WithoutDay(navigation::tCurrentPrediction& p) {
  p.eventCount = 0;
  p.sampleCount = 0;
}

// Builds the reply, fills it under the engine mutex with `predict` once
// the station's port is open, and posts it with the mutex free.
template <class tReply, class tPredict>
bool PostStationReply(const tHandle& station, int32_t mapKind, int32_t portKind, int32_t day,
                      int32_t samples, uint16_t serial, tMailAddress replyTo, tPredict predict) {
  auto* reply = new (std::nothrow) tReply();
  const tMessageRef held(reply);
  if (!reply) return false;
  reply->answer.sequence = serial;
  auto& prediction = reply->answer.prediction;
  // Read before the engine mutex: the GPS service's mutex is never taken
  // under it here.
  const int32_t offset = UnitLocalTimeOffset();
  const ChartCurvePlan plan = PlanChartCurve(samples);
  int32_t date = 0, time = 0;
  uint32_t chart = 0, port = 0;
  bool answered = false;
  if (gChartGlue.Built() && PackChartLocalTime(day, &date, &time) &&
      StationPort(station, mapKind, &chart, &port)) {
    tStationQuery query;
    if (query.Open(chart, port, portKind, offset, prediction.name)) {
      if (plan.samples < 1) {
        WithoutDay(prediction);
      } else {
        answered = predict(query, date, day, plan, prediction);
      }
    }
  }
  search::PostSearchReply(held, replyTo);
  return answered;
}

}  // namespace

ChartCurvePlan PlanChartCurve(int32_t wanted) {
  if (wanted < 1) return ChartCurvePlan{0, 0, 0};
  const int32_t n = std::min(wanted, kMostSamples);
  int32_t b = 2;
  while (kCurveSteps % b != 0 || kCurveSteps / b > n) ++b;
  b = std::min(b, kLargestStep);
  return ChartCurvePlan{n, static_cast<uint16_t>(b), kCurveSteps / b};
}

bool ChartTideStationReply(const tHandle& station, int32_t day, int32_t samples, uint16_t serial,
                           tMailAddress replyTo) {
  return PostStationReply<search::tTideStationsReply>(station, map::kMapItemStation,
                                                      kTideStationKind, day, samples, serial,
                                                      replyTo, PredictTideDay);
}

bool ChartCurrentStationReply(const tHandle& station, int32_t day, int32_t samples, uint16_t serial,
                              tMailAddress replyTo) {
  return PostStationReply<search::tCurrentStationsReply>(station, map::kMapItemChartPoint,
                                                         kCurrentStationKind, day, samples, serial,
                                                         replyTo, PredictCurrentDay);
}

}  // namespace charts::glue
