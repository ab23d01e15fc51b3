#include "tides/tide_heights.h"

#include <algorithm>
#include <limits>

namespace tides {

namespace {

// The station's terms and the table's time base for one call.
class tTideSum {
 public:
  tTideSum(const tTideConstituentTable& table, const tTideHarmonics& harmonics)
      : table_(table),
        mean_(harmonics.meanLevel),
        terms_(table, harmonics.pairs.Get(), std::min(harmonics.count, harmonics.pairs.Count())) {}

  int64_t Minute(int64_t seconds) const { return TideMinute(table_, seconds); }
  double S(int64_t minute) const { return terms_.Sum(minute); }
  double Feet(int64_t minute) const { return terms_.Sum(minute) + mean_; }
  float Metres(int64_t minute) const { return static_cast<float>(Feet(minute) * kMetresPerFoot); }
  const tHarmonicTerms& Terms() const { return terms_; }
  double Mean() const { return mean_; }

 private:
  const tTideConstituentTable& table_;
  double mean_;
  tHarmonicTerms terms_;
};

int64_t Seconds(const tDateTime& moment) {
  return moment.ToSeconds();
}

tTideEventRef NewEvent(int32_t kind, float height, int64_t time) {
  tTideEvent* e = HeapNew<tTideEvent>();
  if (!e) return {};
  e->kind = kind;
  e->height = height;
  // Times beyond 2068 wrap as the 32-bit second counts do.
  e->time = static_cast<int32_t>(static_cast<uint32_t>(time));
  return tTideEventRef(e);
}

// The forward direction test: with the tide rising up to x, it has turned
// at x when S falls from x to x + 1 (falling: rises).
bool TurnedAfter(const tTideSum& sum, bool rising, int64_t x) {
  const double a = sum.S(x), b = sum.S(x + 1);
  return rising ? a > b : a < b;
}

// The first minute from m on at the top (rising) or bottom of the turn.
int64_t TurnMinuteForward(const tTideSum& sum, bool rising, int64_t m) {
  for (;; ++m) {
    const double a = sum.S(m), b = sum.S(m + 1);
    if (rising ? a >= b : a <= b) return m;
  }
}

// The backward test: going back in time from x the sum rises (back) up to
// x, and it has turned at x when S(x - 1) lies below S(x) (not back: above).
bool TurnedBefore(const tTideSum& sum, bool back, int64_t x) {
  const double a = sum.S(x), b = sum.S(x - 1);
  return back ? a > b : a < b;
}

int64_t TurnMinuteBackward(const tTideSum& sum, bool back, int64_t m) {
  for (;; --m) {
    const double a = sum.S(m), b = sum.S(m - 1);
    if (back ? a >= b : a <= b) return m;
  }
}

// The quarter-hour stage: the first point from first on, 15 minutes apart,
// at which the tide has turned. The hour stage saw it turned at last, so
// the stage ends there at the latest.
int64_t QuarterForward(const tTideSum& sum, bool rising, int64_t first, int64_t last) {
  int64_t x = first;
  while (x < last && !TurnedAfter(sum, rising, x)) x += 15;
  return std::min(x, last);
}

int64_t QuarterBackward(const tTideSum& sum, bool back, int64_t first, int64_t last) {
  int64_t x = first;
  while (x > last && !TurnedBefore(sum, back, x)) x -= 15;
  return std::max(x, last);
}

tTideEventRef NextEvent(const tTideSum& sum, int64_t seconds) {
  const int64_t u = sum.Minute(seconds);
  const bool rising = sum.S(u) < sum.S(u + 1);
  int64_t r = u;
  int32_t hours = 0;
  while (!TurnedAfter(sum, rising, r + 60)) {
    // A sum that never turns (a flat station) has no next event.
    if (++hours >= kSearchHours) return {};
    r += 60;
  }
  const int64_t f = QuarterForward(sum, rising, r, r + 60);
  const int64_t m = TurnMinuteForward(sum, rising, f - 15);
  return NewEvent(rising ? kHighWater : kLowWater, sum.Metres(m), seconds + (m - u) * 60);
}

tTideEventRef PreviousEvent(const tTideSum& sum, int64_t seconds) {
  const int64_t u = sum.Minute(seconds);
  // Going back in time the sum rises: the event before is a high water.
  const bool back = sum.S(u) < sum.S(u - 1);
  int64_t r = u;
  int32_t hours = 0;
  while (!TurnedBefore(sum, back, r - 60)) {
    if (++hours >= kSearchHours) return {};
    r -= 60;
  }
  const int64_t f = QuarterBackward(sum, back, r, r - 60);
  const int64_t m = TurnMinuteBackward(sum, back, f + 15);
  return NewEvent(back ? kHighWater : kLowWater, sum.Metres(m), seconds + (m - u) * 60);
}

tTideEventList EventsBetween(const tTideSum& sum, int64_t from, int64_t to) {
  tTideEventList list;
  const int64_t s = from - 60, e = to + 60;
  const int64_t u = sum.Minute(s);
  const int64_t end = sum.Minute(e);
  bool rising = sum.S(u) < sum.S(u + 1);
  if (u >= end) return list;
  int64_t r = u;
  int64_t last = u - 1;  // the minute of the last event
  for (;;) {
    // Hour stage, up to the end.
    while (r <= end && !TurnedAfter(sum, rising, r + 60)) r += 60;
    if (r > end) return list;
    // Quarter-hour and minute stages. After an event the quarter-hour points
    // start before it, where the tide still went the other way; when the
    // tide turns again within 17 minutes of the event they test turned, and
    // the minute stage must not go back past the event (it would list an
    // event before it, at a minute that is no turn).
    const int64_t f = QuarterForward(sum, rising, r + 15, r + 60);
    const int64_t m = TurnMinuteForward(sum, rising, std::max(f - 15, last + 1));
    if (m >= end) return list;
    last = m;
    if (!list.Append(NewEvent(rising ? kHighWater : kLowWater, sum.Metres(m), s + (m - u) * 60))) {
      return list;
    }
    rising = !rising;
    if (m + 2 >= end) return list;
    // The next hour test lies 17 minutes after the event.
    r = m - 43;
  }
}

void CopyEvent(const tTideEvent& from, tTideEvent& to) {
  to.kind = from.kind;
  to.height = from.height;
  to.time = from.time;
}

}  // namespace

// ---- harmonics ------------------------------------------------------------------

bool LoadTideHarmonics(tTideHarmonics& harmonics, const map::tTideConstants& record) {
  harmonics.meanLevel = static_cast<float>(double{record.second});
  // The count is the record's, but never more pairs than it holds.
  const int32_t count = std::min<int32_t>(record.third, map::kKy5TideConstituents);
  tHarmonicPair* pairs = HeapNewArray<tHarmonicPair>(count);
  if (!pairs) {
    harmonics.count = 0;
    harmonics.pairs.Reset();
    return false;
  }
  for (int32_t i = 0; i < count; ++i) {
    pairs[i].amplitude = static_cast<float>(double{record.constituents[i].first});
    pairs[i].phaseLag = static_cast<float>(double{record.constituents[i].second});
  }
  harmonics.pairs = tShared<tHarmonicPair>(pairs);
  harmonics.count = count;
  return true;
}

// ---- heights --------------------------------------------------------------------------

bool EvaluateTideHeight(const tTideConstituentTable& table, const tTideHarmonics& harmonics,
                        const tDateTime& moment, double& feet) {
  if (!table.loaded) return false;
  const tTideSum sum(table, harmonics);
  feet = sum.Feet(sum.Minute(Seconds(moment)));
  return true;
}

bool TideHeightMetres(const tTideConstituentTable& table, const tTideHarmonics& harmonics,
                      const tDateTime& moment, double& metres) {
  double feet = 0;
  if (!EvaluateTideHeight(table, harmonics, moment, feet)) return false;
  metres = feet * kMetresPerFoot;
  return true;
}

bool GetTideState(const tTideConstituentTable& table, const tTideHarmonics& harmonics,
                  const tDateTime& moment, tTideEvent& out) {
  if (!table.loaded) return false;
  const tTideSum sum(table, harmonics);
  const int64_t seconds = Seconds(moment);
  const double a = sum.Feet(sum.Minute(seconds)) * kMetresPerFoot;
  const double b = sum.Feet(sum.Minute(seconds + 60)) * kMetresPerFoot;
  out.kind = a < b ? kRisingTide : kFallingTide;
  out.height = static_cast<float>(a);
  out.time = moment.ToSeconds();
  return true;
}

tTideEventRef NewTideState(const tTideConstituentTable& table, const tTideHarmonics& harmonics,
                           const tDateTime& moment) {
  tTideEvent state;
  if (!GetTideState(table, harmonics, moment, state)) return {};
  return NewEvent(state.kind, state.height, state.time);
}

tTideHeightSeries SampleTideHeights(const tTideConstituentTable& table,
                                    const tTideHarmonics& harmonics, const tDateTime& from,
                                    const tDateTime& to) {
  tTideHeightSeries series;
  if (!table.loaded) return series;
  const int64_t count = (Seconds(to) - Seconds(from)) / 60;
  if (count <= 0 || count > std::numeric_limits<int32_t>::max()) return series;
  double* heights = HeapNewArray<double>(static_cast<int32_t>(count));
  if (!heights) return series;
  series.heights = tSharedPtr(heights);
  series.count = static_cast<int32_t>(count);
  const tTideSum sum(table, harmonics);
  double angles[kTideSlots];
  sum.Terms().StartRun(sum.Minute(Seconds(from)), angles);
  for (int32_t k = 0; k < series.count; ++k) {
    heights[k] = sum.Terms().SumOfRun(angles) + sum.Mean();
    sum.Terms().AdvanceRun(angles);
  }
  return series;
}

// ---- high and low waters ----------------------------------------------------------------

tTideEventList ListTideEvents(const tTideConstituentTable& table, const tTideHarmonics& harmonics,
                              const tDateTime& from, const tDateTime& to) {
  if (!table.loaded) return {};
  const tTideSum sum(table, harmonics);
  return EventsBetween(sum, Seconds(from), Seconds(to));
}

tTideEventRef FindNextTideEvent(const tTideConstituentTable& table,
                                const tTideHarmonics& harmonics, const tDateTime& moment) {
  if (!table.loaded) return {};
  const tTideSum sum(table, harmonics);
  return NextEvent(sum, Seconds(moment));
}

tTideEventRef FindPreviousTideEvent(const tTideConstituentTable& table,
                                    const tTideHarmonics& harmonics, const tDateTime& moment) {
  if (!table.loaded) return {};
  const tTideSum sum(table, harmonics);
  return PreviousEvent(sum, Seconds(moment));
}

tTideEventList ListTideEventsWithNeighbours(const tTideConstituentTable& table,
                                            const tTideHarmonics& harmonics,
                                            const tDateTime& from, const tDateTime& to) {
  tTideEventList out;
  if (!table.loaded) return out;
  const tTideSum sum(table, harmonics);
  const tTideEventRef previous = PreviousEvent(sum, Seconds(from));
  const tTideEventRef next = NextEvent(sum, Seconds(to));
  const tTideEventList range = EventsBetween(sum, Seconds(from), Seconds(to));
  out.Reserve(range.Count() + 3);
  if (previous) out.Append(previous);
  for (int32_t i = 0; i < range.Count(); ++i) out.Append(range.Ref(i));
  if (next) out.Append(next);
  return out;
}

bool GetTideStateWithHighLow(const tTideConstituentTable& table, const tTideHarmonics& harmonics,
                             const tDateTime& moment, tTideEvent& state, tTideEvent& high,
                             tTideEvent& low) {
  tTideEvent now;
  if (!GetTideState(table, harmonics, moment, now)) return false;
  const tTideSum sum(table, harmonics);
  const int64_t seconds = Seconds(moment);
  // The backward search starts a minute later, so that at the very minute
  // of a high or low water that event counts as the one before.
  const tTideEventRef previous = PreviousEvent(sum, seconds + 60);
  const tTideEventRef next = NextEvent(sum, seconds);
  if (!previous || !next) return false;
  const tTideEvent* h = nullptr;
  const tTideEvent* l = nullptr;
  // Two events of one kind (a stand read as two turns the same way) frame
  // no high and low water.
  if (previous->kind == next->kind) return false;
  if (previous->kind == kHighWater) {
    h = previous.Get();
    l = next.Get();
  } else if (previous->kind == kLowWater) {
    h = next.Get();
    l = previous.Get();
  } else {
    return false;
  }
  CopyEvent(now, state);
  CopyEvent(*h, high);
  CopyEvent(*l, low);
  return true;
}

}  // namespace tides
