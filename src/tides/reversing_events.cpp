#include "tides/reversing_events.h"

#include <algorithm>

#include "tides/current_values.h"
#include "tides/tide_heights.h"

namespace tides {

namespace {

// The station's signed value for one search.
class tReversingValue {
 public:
  tReversingValue(const tTideConstituentTable& table, const tCurrentHarmonics& harmonics)
      : table_(table), harmonics_(harmonics), terms_(table, harmonics) {}

  int64_t Minute(int64_t seconds) const { return TideMinute(table_, seconds); }
  double operator()(int64_t minute) const {
    return ComponentValue(harmonics_.mean1, terms_.Terms1(), minute);
  }

  // The kind's test at minute u.
  bool Forward(int32_t kind, int64_t u) const {
    const double next = (*this)(u + 1);
    switch (kind) {
      case kMaxFlood:
        return next < (*this)(u);
      case kMaxEbb:
        return next > (*this)(u);
      case kSlackBeforeFlood:
        return next > 0;
      default:
        return next < 0;
    }
  }
  bool Backward(int32_t kind, int64_t u) const {
    const double before = (*this)(u - 1);
    switch (kind) {
      case kMaxFlood:
        return before < (*this)(u);
      case kMaxEbb:
        return before > (*this)(u);
      case kSlackBeforeFlood:
        return before < 0;
      default:
        return before > 0;
    }
  }

  // True when the value's slope changes sign between minutes p and q: an
  // odd count of maxima and minima lies between them.
  bool TurnsWithin(int64_t p, int64_t q) const {
    const double a = (*this)(p + 1) - (*this)(p);
    const double b = (*this)(q + 1) - (*this)(q);
    return (a > 0 && b < 0) || (a < 0 && b > 0);
  }

  // The event of a kind found at minute u, timed base seconds + 60 x steps.
  tCurrentEventRef Event(int32_t kind, int64_t u, int64_t seconds) const {
    tCurrentEvent* e = HeapNew<tCurrentEvent>();
    if (!e) return {};
    e->kind = kind;
    e->speed = kind == kMaxFlood ? static_cast<float>((*this)(u))
               : kind == kMaxEbb ? static_cast<float>(-(*this)(u))
                                 : 0.0f;
    const bool flood = kind == kMaxFlood || kind == kSlackBeforeFlood;
    e->direction = static_cast<float>(flood ? harmonics_.floodDirection : harmonics_.ebbDirection);
    // Times beyond 2068 wrap as the 32-bit second counts do.
    e->time = static_cast<int32_t>(static_cast<uint32_t>(seconds));
    return tCurrentEventRef(e);
  }

 private:
  const tTideConstituentTable& table_;
  const tCurrentHarmonics& harmonics_;
  const tCurrentTerms terms_;
};

// From the first quarter-hour point after s to the minute: the hour stage
// saw the test hold at s + 60, so both stages end there at the latest.
int64_t RefineForward(const tReversingValue& v, int32_t kind, int64_t s) {
  int64_t u = s + 15;
  while (!v.Forward(kind, u)) u += 15;
  u -= 15;
  while (!v.Forward(kind, u)) ++u;
  return u;
}

// The hour from s: true, with the event's minute in u, when the kind's
// test holds within it. Where the current turns within the hour a flood or
// ebb shorter than the step (its slack and maximum) may lie between the
// hour's ends without either end seeing it: those minutes are read one by
// one, so that a search never steps over an event and then seeks the
// wrong kind past the day's strongest flood or ebb.
bool HourForward(const tReversingValue& v, int32_t kind, int64_t s, int64_t* u) {
  const bool held = v.Forward(kind, s + 60);
  if (v.TurnsWithin(s, s + 60)) {
    for (*u = s; *u <= s + 60; ++*u) {
      if (v.Forward(kind, *u)) return true;
    }
    return false;
  }
  if (!held) return false;
  *u = RefineForward(v, kind, s);
  return true;
}

// The same backwards over the hour before s, never past the moment t0.
bool HourBackward(const tReversingValue& v, int32_t kind, int64_t s, int64_t t0, int64_t* u) {
  const bool held = v.Backward(kind, s - 60);
  if (v.TurnsWithin(s - 60, s)) {
    for (*u = std::min(s, t0); *u >= s - 60; --*u) {
      if (v.Backward(kind, *u)) return true;
    }
    return false;
  }
  if (!held) return false;
  *u = s;
  while (!v.Backward(kind, *u)) *u -= 15;
  // A slack at the moment's own minute holds the test at once.
  *u = std::min(*u + 15, t0);
  while (!v.Backward(kind, *u)) --*u;
  return true;
}

}  // namespace

// A sign change between the moment's minute and its neighbour is a slack
// at the moment itself: the slope alone would seek the maximum after (or
// before) it, and the slack, the start of the new sense, would be lost.
int32_t NextReversingKind(double a, double b) {
  if (a <= 0 && b > 0) return kSlackBeforeFlood;
  if (a >= 0 && b < 0) return kSlackBeforeEbb;
  if (a > b) return b > 0 ? kSlackBeforeEbb : kMaxEbb;
  return b > 0 ? kMaxFlood : kSlackBeforeFlood;
}

int32_t PreviousReversingKind(double a, double b) {
  if (b < 0 && a >= 0) return kSlackBeforeFlood;
  if (b > 0 && a <= 0) return kSlackBeforeEbb;
  if (a > b) return b > 0 ? kSlackBeforeFlood : kMaxEbb;
  return b > 0 ? kMaxFlood : kSlackBeforeEbb;
}

int32_t FollowingReversingKind(int32_t kind) {
  switch (kind) {
    case kMaxFlood:
      return kSlackBeforeEbb;
    case kMaxEbb:
      return kSlackBeforeFlood;
    case kSlackBeforeFlood:
      return kMaxFlood;
    default:
      return kMaxEbb;
  }
}

tCurrentEventRef FindNextReversingEvent(const tTideConstituentTable& table,
                                        const tCurrentHarmonics& harmonics,
                                        const tDateTime& moment) {
  if (!table.loaded) return {};
  const tReversingValue v(table, harmonics);
  const int64_t seconds = moment.ToSeconds();
  const int64_t t0 = v.Minute(seconds);
  const int32_t kind = NextReversingKind(v(t0), v(t0 + 1));
  int64_t u = 0;
  for (int64_t s = t0, hours = 1;; s += 60, ++hours) {
    if (HourForward(v, kind, s, &u)) break;
    if (hours == kSearchHours) return {};
  }
  return v.Event(kind, u, seconds + 60 * (u - t0));
}

tCurrentEventRef FindPreviousReversingEvent(const tTideConstituentTable& table,
                                            const tCurrentHarmonics& harmonics,
                                            const tDateTime& moment) {
  if (!table.loaded) return {};
  const tReversingValue v(table, harmonics);
  const int64_t seconds = moment.ToSeconds();
  const int64_t t0 = v.Minute(seconds);
  const int32_t kind = PreviousReversingKind(v(t0), v(t0 - 1));
  int64_t u = 0;
  for (int64_t s = t0, hours = 1;; s -= 60, ++hours) {
    if (HourBackward(v, kind, s, t0, &u)) break;
    if (hours == kSearchHours) return {};
  }
  return v.Event(kind, u, seconds + 60 * (u - t0));
}

tCurrentEventList ListReversingEvents(const tTideConstituentTable& table,
                                      const tCurrentHarmonics& harmonics, const tDateTime& from,
                                      const tDateTime& to) {
  tCurrentEventList list;
  if (!table.loaded) return list;
  const tReversingValue v(table, harmonics);
  const int64_t first = int64_t{from.ToSeconds()} - 60;
  const int64_t start = v.Minute(first);
  const int64_t end = v.Minute(int64_t{to.ToSeconds()} + 60);
  int32_t kind = NextReversingKind(v(start), v(start + 1));
  if (start >= end) return list;
  // o: the first minute after the last event, counted from start.
  for (int64_t o = 0;;) {
    int64_t u = 0;
    for (int64_t p = start + o;; p += 60) {
      if (p > end) return list;
      if (HourForward(v, kind, p, &u)) break;
    }
    if (u > end) return list;
    const tCurrentEventRef e = v.Event(kind, u, first + 60 * (u - start));
    if (!e || !list.PushBack(e)) return list;
    kind = FollowingReversingKind(kind);
    if (u + 46 >= end) return list;
    o = u - start + 1;
  }
}

}  // namespace tides
