/*
 * Computes one local calendar day of a station's current, as events and speed samples, and posts
 * it as a reply. The date becomes a window in the predictor's time base, all computing happens in
 * that base, and only the results are shifted to local time. A reference station is sampled from
 * its harmonics and its events are extracted from that series; for other stations the events come
 * first and the samples are interpolated between them. The finished day is then copied into the
 * reply's fixed arrays.
 */
#include "tides/current_day.h"

#include <new>

#include "search/data_search_messages.h"
#include "tides/current_extraction.h"
#include "tides/station_currents.h"
#include "tides/tide_day.h"

namespace tides {

namespace {

// The local day of a date in both time bases.
struct tCurrentDayFrame {
  int32_t localStart = 0;  // seconds of the local 00:00:00
  int32_t offset = 0;
  tDateTime predStart;
  tDateTime predEnd;

  // Local time is predictor time plus offset, so the offset is subtracted here. With -18000, five
  // hours behind, the window runs from 05:00:00 on the date to 05:00:00 on the next day. The time
  // of day in the date passed in is ignored.
  tCurrentDayFrame(const tDateTime& date, int32_t offset) : offset(offset) {
    tDateTime start;
    start.day = date.day;
    start.month = date.month;
    start.year = date.year;
    localStart = start.ToSeconds();
    predStart = tDateTime(ShiftedSeconds(localStart, -offset));
    predEnd = tDateTime(ShiftedSeconds(localStart, kSecondsPerDay - offset));
  }

  int32_t Local(int32_t minute) const { return ShiftedSeconds(localStart, minute * 60); }
  tDateTime Predicted(int32_t minute) const {
    return tDateTime(ShiftedSeconds(predStart.ToSeconds(), minute * 60));
  }
};

// Each event of the list within the day as a record of its own, its time
// made local.
tCurrentEventList LocalEvents(const tCurrentEventList& events, const tCurrentDayFrame& frame) {
  const tCurrentEventList within = SelectEventsInWindow(events, frame.predStart, frame.predEnd);
  tCurrentEventList out;
  for (int32_t i = 0; i < within.Count(); ++i) {
    const tCurrentEvent* e = within.Event(i);
    if (!e) continue;
    tCurrentEvent* local = HeapNew<tCurrentEvent>(*e);
    // Running out of memory ends the list early, so the caller gets the events up to that point.
    if (!local) break;
    local->time = ShiftedSeconds(e->time, frame.offset);
    if (!out.PushBack(tCurrentEventRef(local))) break;
  }
  return out;
}

}  // namespace

tCurrentDay ComputeReferenceCurrentDay(const tTideConstituentTable& table,
                                       const tCurrentHarmonics& harmonics, const tDateTime& date,
                                       int32_t offset, uint16_t n) {
  tCurrentDay day;
  const tCurrentDayFrame frame(date, offset);
  const tCurrentSeries series = SampleCurrent(table, harmonics, frame.predStart, frame.predEnd);
  const tCurrentEventList events = ExtractCurrentEvents(harmonics, series);
  const tCurrentSeries samples = SelectSamplesInWindow(series, frame.predStart, frame.predEnd);
  LabelCurrentSamples(harmonics, events, samples);
  // The shift to local time works on copies and comes after labelling, which needs events and
  // samples in the same time base.
  day.events = LocalEvents(events, frame);
  int32_t minutes[kMaxTideDaySamples];
  const int32_t count = DaySampleMinutes(samples.count, n, minutes);
  if (count > 0) day.samples.Reserve(count);
  for (int32_t i = 0; i < count; ++i) {
    tCurrentEventRef sample;
    // The minute of the day serves directly as the sample index. A minute past the last sample,
    // such as 1440 when the window holds 0 .. 1439, is evaluated from the harmonics instead.
    if (minutes[i] < samples.count) {
      const tCurrentEvent& s = samples[minutes[i]];
      sample = tCurrentEventRef(HeapNew<tCurrentEvent>(
          tCurrentEvent{kFloodSample, s.speed, 0, ShiftedSeconds(s.time, offset)}));
    } else {
      sample = EvaluateCurrentAt(table, harmonics, frame.Predicted(minutes[i]));
      if (sample) sample->time = frame.Local(minutes[i]);
    }
    // Stopping at the first failure, not skipping it, keeps the samples an unbroken run from the
    // start of the day.
    if (!sample || !day.samples.PushBack(sample)) break;
  }
  return day;
}

tCurrentDay ComputeCurrentDay(const tTideConstituentTable& table, const tCurrentStation& station,
                              const tCurrentHarmonics& harmonics, const tDateTime& date,
                              int32_t offset, uint16_t n) {
  if (station.reference) return ComputeReferenceCurrentDay(table, harmonics, date, offset, n);
  tCurrentDay day;
  const tCurrentDayFrame frame(date, offset);
  const tCurrentEventList events =
      FindSubordinateEvents(table, station, harmonics, frame.predStart, frame.predEnd);
  // Interpolation needs an event on either side; with fewer than two the day is returned with
  // neither events nor samples.
  if (events.Count() < 2) return day;
  day.events = LocalEvents(events, frame);
  int32_t minutes[kMaxTideDaySamples];
  // No sampled series exists on this path, so the day's length is given directly: 86400 / 60 =
  // 1440 minutes.
  const int32_t count = DaySampleMinutes(kSecondsPerDay / 60, n, minutes);
  if (count > 0) day.samples.Reserve(count);
  for (int32_t i = 0; i < count; ++i) {
    // Uses the full list in predictor time, not day.events, which is already local and cut to the
    // day.
    const tCurrentEventRef sample = InterpolateCurrent(events, frame.Predicted(minutes[i]));
    if (!sample) break;
    sample->time = frame.Local(minutes[i]);
    if (!day.samples.PushBack(sample)) break;
  }
  return day;
}

void FillCurrentPrediction(const tCurrentDay& day, const tString& name,
                           navigation::tCurrentPrediction& prediction) {
  prediction.name = name;
  prediction.name.Capitalize();
  int32_t events = 0;
  for (int32_t i = 0; i < day.events.Count() && events < navigation::kCurrentPredictionEvents;
       ++i) {
    const tCurrentEvent* e = day.events.Event(i);
    // The count advances only for a stored event, so null entries leave no gaps; events beyond the
    // array's capacity are dropped.
    if (e) prediction.events[events++] = *e;
  }
  prediction.eventCount = events;
  int32_t samples = 0;
  for (int32_t i = 0; i < day.samples.Count() && samples < navigation::kCurrentPredictionSamples;
       ++i) {
    const tCurrentEvent* e = day.samples.Event(i);
    if (e) prediction.samples[samples++] = {kFloodSample, e->speed, 0, e->time};
  }
  prediction.sampleCount = samples;
}

bool PostCurrentPrediction(const tTideConstituentTable& table, const tCurrentStation& station,
                           const tCurrentHarmonics& harmonics, const tString& name,
                           const tDateTime& date, int32_t offset, uint16_t n, uint16_t serial,
                           tMailAddress replyTo) {
  auto* reply = new (std::nothrow) search::tCurrentStationsReply();
  const tMessageRef held(reply);
  // The only failure reported. A day that came out empty is still posted, with both counts 0.
  if (!reply) return false;
  reply->answer.sequence = serial;
  FillCurrentPrediction(ComputeCurrentDay(table, station, harmonics, date, offset, n), name,
                        reply->answer.prediction);
  // A requester that has gone loses its answer; nothing is retried.
  search::PostSearchReply(held, replyTo);
  // True means the reply was handed over for posting, not that it arrived or holds a prediction.
  return true;
}

}  // namespace tides
