/*
 * Finds the current of a station at an instant, and its events and samples over a span, for
 * reversing and rotary harmonics alike. The first group of functions picks the routine by layout,
 * and the station functions build on it. For a subordinate station, the reference's events are
 * searched over a widened span, converted one by one, and then interpolated between the two that
 * frame the instant. A reference station skips all that and is evaluated from its harmonics.
 * Nothing is kept between calls, and a failed allocation shows as an empty reference or a
 * shortened list.
 */
#include "tides/station_currents.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "tides/current_extraction.h"
#include "tides/current_values.h"
#include "tides/reversing_events.h"
#include "tides/rotary_events.h"

namespace tides {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;

// A negative by moves the instant back, which is how the start of a search window is widened.
tDateTime Moved(const tDateTime& t, int32_t by) {
  return tDateTime(ShiftedSeconds(t.ToSeconds(), by));
}

// An empty reference means the heap had no room, so callers test the result before they use or
// store it.
tCurrentEventRef NewEvent(const tCurrentEvent& record) {
  tCurrentEvent* e = HeapNew<tCurrentEvent>(record);
  return e ? tCurrentEventRef(e) : tCurrentEventRef();
}

// The station's event of a reference event.
tCurrentEvent StationEvent(const tCurrentStation& s, const tCurrentEvent& e) {
  tCurrentEvent out;
  // Each kind has its own offset, so the gaps between the station's events can differ from the
  // reference's. With a flood ratio of 0.6 and an offset of -1 hour -15 minutes, a maximum flood
  // of speed 2.0 becomes one of 1.2, 4500 seconds earlier.
  switch (e.kind) {
    case kMaxEbb:
      out = {kMaxEbb, e.speed * s.ebbRatio, static_cast<float>(s.ebbDirection),
             ShiftedSeconds(e.time, CurrentOffsetSeconds(s.maxEbbHours, s.maxEbbMinutes))};
      break;
    case kMaxFlood:
      out = {kMaxFlood, e.speed * s.floodRatio, static_cast<float>(s.floodDirection),
             ShiftedSeconds(e.time, CurrentOffsetSeconds(s.maxFloodHours, s.maxFloodMinutes))};
      break;
    case kSlackBeforeFlood:
      out = {kSlackBeforeFlood, 0, 0,
             ShiftedSeconds(
                 e.time, CurrentOffsetSeconds(s.slackBeforeFloodHours, s.slackBeforeFloodMinutes))};
      break;
    // Any kind not named above is also turned into a slack before ebb, so only the four event
    // kinds should be passed in, never samples.
    default:
      out = {kSlackBeforeEbb, 0, 0,
             ShiftedSeconds(e.time,
                            CurrentOffsetSeconds(s.slackBeforeEbbHours, s.slackBeforeEbbMinutes))};
      break;
  }
  return out;
}

// The reference events as the station's, in the reference's order; the
// list itself for a reference station.
tCurrentEventList StationEvents(const tCurrentStation& station, const tCurrentEventList& events) {
  if (station.reference) return events;
  tCurrentEventList out;
  // An empty input skips the reservation and falls through to an empty result.
  if (events.Count() > 0 && !out.Reserve(events.Count())) return out;
  for (int32_t i = 0; i < events.Count(); ++i) {
    const tCurrentEvent* e = events.Event(i);
    if (!e) continue;
    const tCurrentEventRef converted = NewEvent(StationEvent(station, *e));
    // The first failure ends the list, so what is returned is the converted part from the start,
    // still in the reference's order.
    if (!converted || !out.PushBack(converted)) break;
  }
  return out;
}

// The index of the event that follows t in a list of two or more: the
// first from 1 at or after t, else the last.
int32_t FollowingIndex(const tCurrentEventList& events, int32_t t) {
  // Starting at 1 and stopping at the last index keeps both the result and the index before it
  // inside the list. For events at 100, 200 and 300, t = 50 and t = 200 give 1, while t = 250 and
  // t = 900 give 2. Instants outside the list therefore still get a pair, and a caller that minds
  // must check the ends itself.
  int32_t i = 1;
  while (i < events.Count() - 1 && events.Event(i) && events.Event(i)->time < t) ++i;
  return i;
}

// The first index whose time is at or after from (the count when none).
template <class tAt>
int32_t FirstAtOrAfter(int32_t count, int32_t from, tAt time) {
  // The scan stops at the first entry that is not earlier than from, so the entries are expected
  // in time order; later ones are not looked at.
  int32_t i = 0;
  while (i < count && time(i) < from) ++i;
  return i;
}

// Whole minutes from from to to.
int64_t WindowMinutes(const tDateTime& from, const tDateTime& to) {
  // The difference is taken in 64 bits because two 32-bit counts far apart would overflow.
  // Division drops the odd seconds: 00:00:00 to 23:59:59 is 86399 seconds and gives 1439, not
  // 1440. A window that runs backwards by a minute or more gives a negative number.
  return (int64_t{to.ToSeconds()} - from.ToSeconds()) / 60;
}

}  // namespace

// ---- by layout --------------------------------------------------------------------------

tCurrentEventRef EvaluateCurrentAt(const tTideConstituentTable& table, const tCurrentHarmonics& h,
                                   const tDateTime& t) {
  // The two branches differ in cost: the rotary one also searches for the events around t to learn
  // its sense, while the reversing one makes no such search here.
  return h.Reversing() ? EvaluateReversingCurrentSigned(table, h, t)
                       : LabelRotaryCurrentAt(table, h, t);
}

tCurrentEventRef FindNextCurrentEvent(const tTideConstituentTable& table,
                                      const tCurrentHarmonics& h, const tDateTime& t) {
  return h.Reversing() ? FindNextReversingEvent(table, h, t) : FindNextRotaryEvent(table, h, t);
}

tCurrentEventRef FindPreviousCurrentEvent(const tTideConstituentTable& table,
                                          const tCurrentHarmonics& h, const tDateTime& t) {
  return h.Reversing() ? FindPreviousReversingEvent(table, h, t)
                       : FindPreviousRotaryEvent(table, h, t);
}

tCurrentEventList ListCurrentEvents(const tTideConstituentTable& table, const tCurrentHarmonics& h,
                                    const tDateTime& from, const tDateTime& to) {
  return h.Reversing() ? ListReversingEvents(table, h, from, to)
                       : ListRotaryEvents(table, h, from, to);
}

tCurrentSeries SampleCurrent(const tTideConstituentTable& table, const tCurrentHarmonics& h,
                             const tDateTime& from, const tDateTime& to) {
  return h.Reversing() ? SampleReversingCurrent(table, h, from, to)
                       : SampleRotaryCurrent(table, h, from, to);
}

// The events matter for the rotary layout alone and are ignored for a reversing current. Nothing
// is returned: the labels and signs go into the records the series refers to.
void LabelCurrentSamples(const tCurrentHarmonics& h, const tCurrentEventList& events,
                         const tCurrentSeries& series) {
  if (h.Reversing()) {
    NegateEbbSpeeds(series);
  } else {
    LabelRotarySamples(events, series);
  }
}

tCurrentEventRef EvaluateCurrent(const tTideConstituentTable& table, const tCurrentHarmonics& h,
                                 const tDateTime& t) {
  return h.Reversing() ? EvaluateReversingCurrent(table, h, t) : EvaluateRotaryCurrent(table, h, t);
}

// ---- stations ---------------------------------------------------------------------------

int32_t CurrentOffsetSeconds(int32_t hours, int32_t minutes) {
  // The parts are simply added, so both must carry the sign: -1 and -30 give -5400 seconds, but -1
  // and 30 would give -1800.
  return (hours * 60 + minutes) * 60;
}

int32_t LargestCurrentOffset(const tCurrentStation& s) {
  // Magnitudes are compared because an offset can move an event either way and the search window
  // is widened equally at both ends. Offsets of -50 and +20 minutes as the extremes give 3000.
  return std::max(
      {std::abs(CurrentOffsetSeconds(s.slackBeforeFloodHours, s.slackBeforeFloodMinutes)),
       std::abs(CurrentOffsetSeconds(s.maxFloodHours, s.maxFloodMinutes)),
       std::abs(CurrentOffsetSeconds(s.slackBeforeEbbHours, s.slackBeforeEbbMinutes)),
       std::abs(CurrentOffsetSeconds(s.maxEbbHours, s.maxEbbMinutes))});
}

namespace {

// True when a single search found an event the list holds too: the list
// reaches a minute past each end of its range, and the previous-event
// search puts a slack a minute after the list's (the first minute of the
// new sense, where the list has the last of the old). Such an event is
// kept once, as the list has it.
bool SameEvent(const tCurrentEvent* single, const tCurrentEvent* listed) {
  // A missing record on either side counts as different, so a neighbour is kept when there is no
  // listed event to compare it with. The kinds must agree as well as the times, and the time
  // difference is widened to 64 bits so that it cannot overflow.
  return single && listed && single->kind == listed->kind &&
         std::llabs(int64_t{single->time} - listed->time) <= 60;
}

}  // namespace

tCurrentEventList FindCurrentEventsAround(const tTideConstituentTable& table,
                                          const tCurrentHarmonics& h, const tDateTime& from,
                                          const tDateTime& to) {
  const tCurrentEventList between = ListCurrentEvents(table, h, from, to);
  // The neighbours are searched outwards from the two ends, so an instant between from and to has
  // an event on each side whenever both searches succeed.
  const tCurrentEventRef previous = FindPreviousCurrentEvent(table, h, from);
  const tCurrentEventRef next = FindNextCurrentEvent(table, h, to);
  tCurrentEventList out;
  // Two places more than the listed events leave room for both neighbours.
  if (!out.Reserve(between.Count() + 2)) return out;
  // Previous, listed and next are appended in that order, which keeps the list in time order as
  // FollowingIndex needs. A neighbour that repeats the first or last listed event is dropped, or
  // the pair would frame an interval of a minute or less.
  if (previous && !SameEvent(previous.Get(), between.Event(0)) && !out.PushBack(previous)) {
    return out;
  }
  for (int32_t i = 0; i < between.Count(); ++i) {
    if (!out.PushBack(between.Ref(i))) return out;
  }
  if (next && !SameEvent(next.Get(), between.Event(between.Count() - 1))) out.PushBack(next);
  return out;
}

tCurrentEventRef LabelRotaryCurrentAt(const tTideConstituentTable& table,
                                      const tCurrentHarmonics& h, const tDateTime& t) {
  const tCurrentEventRef r = EvaluateRotaryCurrent(table, h, t);
  if (!r) return r;
  // The window is the single instant t, so the label rests mainly on the neighbour before and the
  // neighbour after.
  r->kind = RotarySampleKind(FindCurrentEventsAround(table, h, t, t), r->time);
  // An ebb gets a negative speed, as on the reversing path, so callers of EvaluateCurrentAt can
  // read the sign without knowing the layout: 1.5 on the ebb becomes -1.5.
  if (r->kind == kEbbSample) r->speed = -r->speed;
  return r;
}

tCurrentEventList FindSubordinateEvents(const tTideConstituentTable& table,
                                        const tCurrentStation& station, const tCurrentHarmonics& h,
                                        const tDateTime& from, const tDateTime& to) {
  // The search runs in the reference's times, but the answer is wanted in the station's. With a
  // largest offset of 50 minutes, an instant of 12:00 searches the reference from 11:10 to 12:50,
  // so no event that its offset brings to 12:00 is missed. The result can also hold events well
  // outside from and to.
  const int32_t widen = LargestCurrentOffset(station);
  return StationEvents(station,
                       FindCurrentEventsAround(table, h, Moved(from, -widen), Moved(to, widen)));
}

tCurrentEventList ConvertSubordinateEvents(const tTideConstituentTable& table,
                                           const tCurrentStation& station,
                                           const tCurrentHarmonics& h, const tDateTime& from,
                                           const tDateTime& to) {
  // The window applies to the reference's times before the shift, so a converted event can lie
  // outside it by up to its offset.
  return StationEvents(station, ListCurrentEvents(table, h, from, to));
}

tCurrentEventRef FindPreviousStationEvent(const tTideConstituentTable& table,
                                          const tCurrentStation& station,
                                          const tCurrentHarmonics& h, const tDateTime& t) {
  const tCurrentEventList events = FindSubordinateEvents(table, station, h, t, t);
  // One event leaves no pair to choose from and is returned whichever side of t it lies on.
  if (events.Count() < 2) return events.Ref(0);
  // FollowingIndex is at least 1, so the index here is never negative. For events at 100, 200 and
  // 300, t = 200 gives the event at 100, since one exactly at t counts as following.
  return events.Ref(FollowingIndex(events, t.ToSeconds()) - 1);
}

tCurrentEventRef FindNextStationEvent(const tTideConstituentTable& table,
                                      const tCurrentStation& station, const tCurrentHarmonics& h,
                                      const tDateTime& t) {
  const tCurrentEventList events = FindSubordinateEvents(table, station, h, t, t);
  if (events.Count() < 2) return events.Ref(0);
  return events.Ref(FollowingIndex(events, t.ToSeconds()));
}

tCurrentEventRef InterpolateCurrent(const tCurrentEventList& events, const tDateTime& t) {
  if (events.Count() < 2) return {};
  const int32_t seconds = t.ToSeconds();
  // For an instant outside the list this is the first or last pair, and the wave would be carried
  // on beyond it; ComputeStationCurrentAt rules that out before it calls.
  const int32_t i = FollowingIndex(events, seconds);
  const tCurrentEvent* p = events.Event(i - 1);
  const tCurrentEvent* n = events.Event(i);
  if (!p || !n) return {};
  // Two events at one time (offsets can bring them together) frame no
  // interval: the current is the later one's.
  double v = n->speed;
  if (n->time != p->time) {
    // The elapsed part of the interval, 0 at the earlier event and 1 at the later.
    const double f = static_cast<double>(int64_t{seconds} - p->time) /
                     static_cast<double>(int64_t{n->time} - p->time);
    // The sine term runs from 0 to 1 and is flat at both ends, as the current is at a maximum.
    // From 0 to 2.0, a third of the way gives sin(-30 degrees) = -0.5, a weight of 0.25 and a
    // speed of 0.5; halfway gives 1.0.
    v = p->speed + (std::sin(f * kPi - kHalfPi) + 1.0) * 0.5 * (double{n->speed} - p->speed);
  }
  tCurrentEvent r;
  // The earlier event decides the sense. A slack carries direction 0, so after one the direction
  // has to come from the later event.
  switch (p->kind) {
    case kMaxEbb:
      r.kind = kEbbSample;
      r.direction = p->direction;
      break;
    case kMaxFlood:
      r.kind = kFloodSample;
      r.direction = p->direction;
      break;
    case kSlackBeforeFlood:
      r.kind = kFloodSample;
      r.direction = n->direction;
      break;
    default:
      r.kind = kEbbSample;
      r.direction = n->direction;
      break;
  }
  // The sign is set from the sense alone, whatever sign the event speeds carry: 1.2 or -1.2 after
  // a maximum ebb both give -1.2.
  r.speed = static_cast<float>(r.kind == kEbbSample ? -std::fabs(v) : std::fabs(v));
  r.time = seconds;
  return NewEvent(r);
}

tCurrentEventRef ComputeStationCurrentAt(const tTideConstituentTable& table,
                                         const tCurrentStation& station, const tCurrentHarmonics& h,
                                         const tDateTime& t) {
  if (station.reference) return EvaluateCurrentAt(table, h, t);
  const tCurrentEventList events = FindSubordinateEvents(table, station, h, t, t);
  const int32_t seconds = t.ToSeconds();
  const tCurrentEvent* first = events.Event(0);
  const tCurrentEvent* last = events.Event(events.Count() - 1);
  // Events on both sides of the instant; a neighbour not found leaves the
  // instant outside them.
  if (events.Count() >= 2 && first && last && first->time <= seconds && last->time >= seconds) {
    return InterpolateCurrent(events, t);
  }
  // A default record, not an empty reference, so GetStationCurrentAt still returns true here. Its
  // time is not t, and callers have to look at the kind to tell it from a real current.
  return NewEvent(tCurrentEvent{});
}

bool GetStationCurrentAt(const tTideConstituentTable& table, const tCurrentStation& station,
                         const tCurrentHarmonics& h, const tDateTime& t, tCurrentEvent& out) {
  const tCurrentEventRef r = ComputeStationCurrentAt(table, station, h, t);
  // On failure out keeps what it held before.
  if (!r) return false;
  out = *r;
  return true;
}

bool GetCurrentAt(const tTideConstituentTable& table, const tCurrentHarmonics& h,
                  const tDateTime& t, tCurrentEvent& out) {
  const tCurrentEventRef r = EvaluateCurrentAt(table, h, t);
  if (!r) return false;
  out = *r;
  return true;
}

tCurrentEventList SelectEventsInWindow(const tCurrentEventList& events, const tDateTime& from,
                                       const tDateTime& to) {
  tCurrentEventList out;
  const int32_t first = FirstAtOrAfter(events.Count(), from.ToSeconds(), [&events](int32_t i) {
    const tCurrentEvent* e = events.Event(i);
    // A missing record counts as earlier than anything, so the scan passes over it.
    return e ? e->time : INT32_MIN;
  });
  // The cap allows one event for each whole minute, and a window shorter than a minute selects
  // nothing.
  const int64_t n = std::min<int64_t>(events.Count() - first, WindowMinutes(from, to));
  if (n <= 0 || !out.Reserve(static_cast<int32_t>(n) + 1)) return out;
  const int32_t end = to.ToSeconds();
  for (int32_t i = first; i < first + n; ++i) {
    const tCurrentEvent* e = events.Event(i);
    // The end is exclusive: an event exactly at to is left out. Later events are passed over
    // rather than ending the loop, so one that offsets have put out of order is still found; only
    // a failed append stops it.
    if (e && e->time < end && !out.PushBack(events.Ref(i))) break;
  }
  return out;
}

tCurrentSeries SelectSamplesInWindow(const tCurrentSeries& series, const tDateTime& from,
                                     const tDateTime& to) {
  tCurrentSeries out;
  // Without a buffer the count is taken as 0, so no record is read.
  const int32_t count = series.buffer ? series.count : 0;
  const int32_t first =
      FirstAtOrAfter(count, from.ToSeconds(), [&series](int32_t i) { return series[i].time; });
  // Unlike the events, samples are chosen by number and their times are not compared with to,
  // which relies on a series of one record a minute. From 10:00 to 12:00 that is 120 records, the
  // last at 11:59.
  const int64_t n = std::min<int64_t>(count - first, WindowMinutes(from, to));
  if (n <= 0) return out;
  tCurrentEvent* records = HeapNewArray<tCurrentEvent>(static_cast<int32_t>(n));
  if (!records) return out;
  for (int32_t k = 0; k < n; ++k) records[k] = series[first + k];
  // The shared buffer takes over the new array. Being a copy, it can be relabelled without
  // changing the series it came from.
  out.buffer = tShared<tCurrentEvent>(records);
  out.count = static_cast<int32_t>(n);
  return out;
}

}  // namespace tides
