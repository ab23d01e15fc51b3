/*
 * Computes one station's tide for a local day, its events and an evenly spread curve of heights,
 * and posts it as a search reply. PostTideStationReply drives the work: BuildStationTideDay makes
 * the day, handing reference stations to BuildReferenceTideDay, and FillTidePrediction copies it
 * into the reply's fixed arrays. Prediction runs in local time minus the offset, so each instant
 * is moved back before a calculation and each result moved forward again before it is stored.
 */
#include "tides/tide_day.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "search/data_search_messages.h"

namespace tides {

namespace {

// The local day of a date in both time bases.
struct tDayFrame {
  int32_t localStart = 0;  // seconds of the local 00:00:00
  tDateTime predStart;
  tDateTime predEnd;

  // Just the date is taken over; a time of day in the argument has no effect. With an offset of
  // 3600 the local day runs from 23:00:00 of the day before to 22:59:59 in prediction time.
  tDayFrame(const tDateTime& date, int32_t offset) {
    tDateTime start;
    start.day = date.day;
    start.month = date.month;
    start.year = date.year;
    tDateTime end = start;
    end.hours = 23;
    end.minutes = 59;
    end.seconds = 59;
    localStart = start.ToSeconds();
    predStart = tDateTime(Back(localStart, offset));
    predEnd = tDateTime(Back(end.ToSeconds(), offset));
  }

  // The local second count of a minute of the day.
  int32_t Local(int32_t minute) const { return Shift(localStart, minute * 60); }
  // Second counts moved forwards or back, wrapping as the 32-bit counts do.
  static int32_t Shift(int32_t seconds, int32_t by) {
    // The sum is made unsigned because signed overflow is undefined in C++.
    return static_cast<int32_t>(static_cast<uint32_t>(seconds) + static_cast<uint32_t>(by));
  }
  static int32_t Back(int32_t seconds, int32_t by) {
    return static_cast<int32_t>(static_cast<uint32_t>(seconds) - static_cast<uint32_t>(by));
  }
};

// Each event of the list as a record of its own, its time made local.
tTideEventList LocalEvents(const tTideEventList& list, int32_t offset) {
  tTideEventList out;
  for (int32_t i = 0; i < list.Count(); ++i) {
    const tTideEvent* e = list.Event(i);
    if (!e) continue;
    // New records are made instead of changing the times in place, because BuildStationTideDay
    // goes on interpolating its list in prediction time after this call.
    const tTideEventRef local = NewTideEvent(e->kind, e->height, tDayFrame::Shift(e->time, offset));
    if (!local || !out.Append(local)) break;
  }
  return out;
}

}  // namespace

int32_t TideSampleMinutes(uint16_t n, int32_t (&minutes)[kMaxTideDaySamples]) {
  return DaySampleMinutes(kSecondsPerDay / 60, n, minutes);
}

int32_t DaySampleMinutes(int32_t available, uint16_t n, int32_t (&minutes)[kMaxTideDaySamples]) {
  // The cap keeps the writes inside the caller's array. Entries from the returned count on are
  // left unset.
  const int32_t count = std::min<int32_t>(n, kMaxTideDaySamples);
  if (count == 0) return 0;
  const double step = static_cast<double>(available) / count;
  const int32_t stepDown = static_cast<int32_t>(step);
  const int32_t stepUp = static_cast<int32_t>(std::ceil(step));
  const bool whole = step == stepDown;
  // Every period-th step is the longer one. (1 / the fraction is at least
  // 1, so period is at least 1.)
  const int32_t period = whole ? 1 : static_cast<int32_t>(1.0 / (step - stepDown) + 0.5);
  int32_t a = 0;
  for (int32_t i = 0; i < count; ++i) {
    minutes[i] = a;
    a += whole ? stepDown : (i % period == 0 ? stepUp : stepDown);
  }
  return count;
}

tTideDay BuildReferenceTideDay(const tTideConstituentTable& table, const tTideHarmonics& harmonics,
                               const tDateTime& date, int32_t offset, uint16_t n) {
  tTideDay day;
  if (!table.loaded) return day;
  const tDayFrame frame(date, offset);
  day.events =
      LocalEvents(ListTideEvents(table, harmonics, frame.predStart, frame.predEnd), offset);
  int32_t minutes[kMaxTideDaySamples];
  const int32_t count = TideSampleMinutes(n, minutes);
  // A request without samples still gets its events, and the series for the whole day is not
  // computed.
  if (count == 0) return day;
  const tTideHeightSeries series =
      SampleTideHeights(table, harmonics, frame.predStart, frame.predEnd);
  day.samples.Reserve(count);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t local = frame.Local(minutes[i]);
    tTideEventRef sample;
    // The series is indexed by minute of the day, its first record being the local midnight.
    if (minutes[i] < series.count) {
      sample = NewTideEvent(kCurveSample,
                            static_cast<float>(series.At(minutes[i]) * kMetresPerFoot), local);
    } else {
      // A minute the series does not reach, for instance when it came back short, is calculated
      // singly. The state is made in prediction time and then restamped with the local time.
      sample = NewTideState(table, harmonics, tDateTime(tDayFrame::Back(local, offset)));
      if (sample) sample->time = local;
    }
    if (!sample || !day.samples.Append(sample)) break;
  }
  return day;
}

tTideDay BuildStationTideDay(const tTideConstituentTable& table, const tTideStation& station,
                             const tTideHarmonics& harmonics, const tDateTime& date, int32_t offset,
                             uint16_t n) {
  if (station.isReference) return BuildReferenceTideDay(table, harmonics, date, offset, n);
  tTideDay day;
  const tDayFrame frame(date, offset);
  // The station's shifts can move an event into the day from outside it, so the search is widened
  // by the largest shift at both ends. The neighbours beyond let the first and last samples be
  // framed by two events.
  const int32_t widen = station.MaxShift();
  const tTideEventList list = ListStationTideEventsWithNeighbours(
      table, station, harmonics, tDateTime(tDayFrame::Back(frame.predStart.ToSeconds(), widen)),
      tDateTime(tDayFrame::Shift(frame.predEnd.ToSeconds(), widen)));
  // Interpolation needs two events, so with fewer the day stays wholly empty, even if one was
  // found.
  if (list.Count() < 2) return day;
  day.events = LocalEvents(SelectTideEvents(list, frame.predStart, frame.predEnd), offset);
  int32_t minutes[kMaxTideDaySamples];
  const int32_t count = TideSampleMinutes(n, minutes);
  day.samples.Reserve(count);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t local = frame.Local(minutes[i]);
    // The full list is used here, not the day's selection, since samples near midnight lie between
    // an event of this day and one outside it.
    const tTideEventRef sample =
        InterpolateTideState(list, tDateTime(tDayFrame::Back(local, offset)));
    if (!sample) break;
    sample->time = local;
    if (!day.samples.Append(sample)) break;
  }
  return day;
}

void FillTidePrediction(const tTideDay& day, const tString& name,
                        navigation::tTidePrediction& prediction) {
  prediction.name = name;
  prediction.name.Capitalize();
  int32_t events = 0;
  // Events beyond the array's size are dropped from the end, and a missing record takes no place,
  // so the filled entries are contiguous.
  for (int32_t i = 0; i < day.events.Count() && events < navigation::kTidePredictionEvents; ++i) {
    const tTideEvent* e = day.events.Event(i);
    if (e) prediction.events[events++] = *e;
  }
  prediction.eventCount = events;
  int32_t samples = 0;
  for (int32_t i = 0; i < day.samples.Count() && samples < navigation::kTidePredictionSamples;
       ++i) {
    const tTideEvent* e = day.samples.Event(i);
    if (!e) continue;
    prediction.samples[samples] = *e;
    // The kind is overwritten because a sample may have been made by a routine that sets a kind of
    // its own.
    prediction.samples[samples].kind = kCurveSample;
    ++samples;
  }
  prediction.sampleCount = samples;
}

bool PostTideStationReply(const tTideConstituentTable& table, const tTideStation& station,
                          const tTideHarmonics& harmonics, const tString& name,
                          const tDateTime& date, int32_t offset, uint16_t n, uint16_t serial,
                          tMailAddress replyTo) {
  auto* reply = new (std::nothrow) search::tTideStationsReply();
  // The reference takes the message at once, so it is released on every way out.
  const tMessageRef held(reply);
  if (!reply) return false;
  reply->answer.sequence = serial;
  FillTidePrediction(BuildStationTideDay(table, station, harmonics, date, offset, n), name,
                     reply->answer.prediction);
  // A requester that has gone loses its answer; nothing is retried.
  search::PostSearchReply(held, replyTo);
  // True means that a reply was made and handed over, not that it arrived.
  return true;
}

}  // namespace tides
