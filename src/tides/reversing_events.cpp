#include "tides/reversing_events.h"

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

}  // namespace

int32_t NextReversingKind(double a, double b) {
  if (a > b) return b > 0 ? kSlackBeforeEbb : kMaxEbb;
  return b > 0 ? kMaxFlood : kSlackBeforeFlood;
}

int32_t PreviousReversingKind(double a, double b) {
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
  int64_t s = t0;
  for (int32_t hours = 1; !v.Forward(kind, s + 60); ++hours) {
    if (hours == kSearchHours) return {};
    s += 60;
  }
  const int64_t u = RefineForward(v, kind, s);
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
  // s: the last hour point at which the test failed (or t0).
  int64_t s = t0;
  for (int32_t hours = 1; !v.Backward(kind, s - 60); ++hours) {
    if (hours == kSearchHours) return {};
    s -= 60;
  }
  int64_t u = s;
  while (!v.Backward(kind, u)) u -= 15;
  u += 15;
  while (!v.Backward(kind, u)) --u;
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
    int64_t c = o;
    for (;; c += 60) {
      if (start + c > end) return list;
      if (v.Forward(kind, start + c + 60)) break;
    }
    const int64_t u = RefineForward(v, kind, start + c);
    if (u > end) return list;
    const tCurrentEventRef e = v.Event(kind, u, first + 60 * (u - start));
    if (!e || !list.PushBack(e)) return list;
    kind = FollowingReversingKind(kind);
    if (u + 46 >= end) return list;
    o = u - start + 1;
  }
}

}  // namespace tides
