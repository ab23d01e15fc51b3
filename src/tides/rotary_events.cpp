#include "tides/rotary_events.h"

#include <algorithm>
#include <cmath>

#include "tides/current_values.h"
#include "tides/reversing_events.h"
#include "tides/tide_heights.h"

namespace tides {

namespace {

// A weakening is a minimum this near the flood (or ebb) direction ...
constexpr double kWeakeningDegrees = 10.0;
// ... at more than this speed.
constexpr double kWeakeningSpeed = 0.5;
// Directions nearer than this to being equally far from flood and ebb do
// not decide a kind.
constexpr double kUndecidedDegrees = 20.0;
// A flat slack at the start of a list.
constexpr double kFlatSpeed = 0.01;
constexpr double kFlatChange = 0.005;

bool IsMaximum(int32_t kind) {
  return kind == kMaxFlood || kind == kMaxEbb;
}

// The station's speed and direction at whole minutes of one search, with
// the terms prepared once. The two minutes a test reads are kept, since
// each step reads the minute the step before it read.
class tRotaryValue {
 public:
  tRotaryValue(const tTideConstituentTable& table, const tCurrentHarmonics& harmonics,
               const tDateTime& moment)
      : harmonics_(harmonics),
        terms_(table, harmonics),
        moment_(moment),
        seconds_(moment.ToSeconds()),
        base_(TideMinute(table, seconds_)) {}

  int64_t Base() const { return base_; }

  const tCurrentEvent& At(int64_t u) const {
    tCached& c = cache_[u & 1];
    if (!c.valid || c.minute != u) {
      c.value = EvaluateRotaryCurrentAt(moment_, base_, u - base_, harmonics_, terms_);
      c.minute = u;
      c.valid = true;
    }
    return c.value;
  }
  double S(int64_t u) const { return At(u).speed; }
  double DF(int64_t u) const { return AngularDistance(At(u).direction, harmonics_.floodDirection); }
  double DE(int64_t u) const { return AngularDistance(At(u).direction, harmonics_.ebbDirection); }

  // The forward test of the kind at u; a weakening changes the kind sought
  // and fails the test.
  bool Forward(int32_t& kind, int64_t u) const {
    const double change = S(u + 1) - S(u);
    if (IsMaximum(kind)) return change <= 0;
    if (change <= 0) return false;
    const int32_t sought = RotaryWeakening(kind, S(u), DF(u), DE(u));
    if (sought != kind) {
      kind = sought;
      return false;
    }
    return true;
  }
  // The backward test: the speed rose into u (maxima) or fell into it.
  bool Backward(int32_t kind, int64_t u) const {
    const double change = S(u - 1) - S(u);
    return IsMaximum(kind) ? change <= 0 : change > 0;
  }

  // The event at u: a maximum typed by its direction unless kept as
  // sought; the speed and direction of the minute.
  tCurrentEventRef Event(int32_t kind, int64_t u, bool typed) const {
    tCurrentEvent* e = HeapNew<tCurrentEvent>(At(u));
    if (!e) return {};
    e->kind = typed && IsMaximum(kind) ? TypeRotaryMaximum(kind, DF(u), DE(u)) : kind;
    return tCurrentEventRef(e);
  }

  int32_t NextKind() const { return NextRotaryKind(S(base_ + 1) - S(base_), DE(base_), DF(base_)); }

 private:
  struct tCached {
    bool valid = false;
    int64_t minute = 0;
    tCurrentEvent value;
  };

  const tCurrentHarmonics& harmonics_;
  const tCurrentTerms terms_;
  const tDateTime moment_;
  const int64_t seconds_;
  const int64_t base_;
  mutable tCached cache_[2];
};

// The first kind of ListRotaryEvents at start: past a flat slack (never
// past end, where a current that stands still would keep it forever), then
// by the direction, or by its trend where it is undecided.
int32_t ListFirstKind(const tRotaryValue& v, int64_t start, int64_t end) {
  int64_t m = start;
  while (m < end && std::fabs(v.S(m + 1) - v.S(m)) < kFlatChange &&
         std::fabs(v.S(m)) < kFlatSpeed) {
    ++m;
  }
  return ListRotaryKind(v.S(m + 1) - v.S(m), v.S(m), v.DE(m), v.DF(m), v.DE(m + 1));
}

tCurrentEventList ListRotary(const tTideConstituentTable& table, const tCurrentHarmonics& harmonics,
                             const tDateTime& from, const tDateTime& to, bool basic) {
  tCurrentEventList list;
  if (!table.loaded) return list;
  const tRotaryValue v(table, harmonics, from);
  const int64_t start = v.Base();
  const int64_t end = TideMinute(table, to.ToSeconds());
  if (start >= end) return list;
  int32_t kind = basic ? v.NextKind() : ListFirstKind(v, start, end);
  // o: the first minute after the last event, counted from start.
  for (int64_t o = 0;;) {
    int64_t c = o;
    for (;; c += 60) {
      if (start + c > end) return list;
      if (v.Forward(kind, start + c + 60)) break;
    }
    // A weakening met in the finer stages may carry them past the hour
    // the test held at; once they start past end, nothing more is listed.
    int64_t u = start + c + 15;
    while (!v.Forward(kind, u)) {
      u += 15;
      if (u - 15 > end) return list;
    }
    u -= 15;
    while (!v.Forward(kind, u)) {
      if (++u > end) return list;
    }
    const tCurrentEventRef e = v.Event(kind, u, !basic);
    if (!e || !list.PushBack(e)) return list;
    kind = FollowingReversingKind(e->kind);
    if (u + 46 >= end) return list;
    o = u - start + 1;
  }
}

}  // namespace

double AngularDistance(double d, double e) {
  const double g = std::fabs(d - e);
  return g < 360.0 - g ? g : 360.0 - g;
}

int32_t RotaryWeakening(int32_t sought, double speed, double dF, double dE) {
  if (sought == kSlackBeforeEbb && dF < kWeakeningDegrees && speed > kWeakeningSpeed) {
    return kMaxFlood;
  }
  if (sought == kSlackBeforeFlood && dE < kWeakeningDegrees && speed > kWeakeningSpeed) {
    return kMaxEbb;
  }
  return sought;
}

int32_t TypeRotaryMaximum(int32_t sought, double dF, double dE) {
  if (sought == kMaxFlood) return dF < dE ? kMaxFlood : kMaxEbb;
  return dE < dF ? kMaxEbb : kMaxFlood;
}

int32_t NextRotaryKind(double change, double dE, double dF) {
  const bool ebb = dE < dF;
  if (change > 0) return ebb ? kMaxEbb : kMaxFlood;
  return ebb ? kSlackBeforeFlood : kSlackBeforeEbb;
}

int32_t PreviousRotaryKind(double fall, double dE0, double dE1, double dF1) {
  if (std::fabs(dE1 - dF1) > kUndecidedDegrees) {
    const bool ebb = dE1 < dF1;
    if (fall > 0) return ebb ? kMaxEbb : kMaxFlood;
    return ebb ? kSlackBeforeEbb : kSlackBeforeFlood;
  }
  if (dE0 < dE1) return fall > 0 ? kMaxEbb : kSlackBeforeFlood;
  return fall > 0 ? kMaxFlood : kSlackBeforeEbb;
}

int32_t ListRotaryKind(double change, double speed, double dE, double dF, double dENext) {
  const bool undecided =
      std::fabs(dE - dF) < kUndecidedDegrees ||
      (-kFlatSpeed < change && change < kFlatSpeed && std::fabs(speed) < kFlatSpeed);
  if (!undecided) return NextRotaryKind(change, dE, dF);
  if (dENext < dE) return change > 0 ? kMaxEbb : kSlackBeforeEbb;
  return change > 0 ? kMaxFlood : kSlackBeforeFlood;
}

tCurrentEventRef FindNextRotaryEvent(const tTideConstituentTable& table,
                                     const tCurrentHarmonics& harmonics, const tDateTime& moment) {
  if (!table.loaded) return {};
  const tRotaryValue v(table, harmonics, moment);
  const int64_t t0 = v.Base();
  const int64_t last = t0 + int64_t{60} * kSearchHours;
  int32_t kind = v.NextKind();
  int64_t s = t0;
  for (int32_t hours = 1; !v.Forward(kind, s + 60); ++hours) {
    if (hours == kSearchHours) return {};
    s += 60;
  }
  // A weakening met in the finer stages may carry them past that hour.
  int64_t u = s + 15;
  while (!v.Forward(kind, u)) {
    if ((u += 15) > last) return {};
  }
  u -= 15;
  while (!v.Forward(kind, u)) {
    if (++u > last) return {};
  }
  return v.Event(kind, u, true);
}

tCurrentEventRef FindPreviousRotaryEvent(const tTideConstituentTable& table,
                                         const tCurrentHarmonics& harmonics,
                                         const tDateTime& moment) {
  if (!table.loaded) return {};
  const tRotaryValue v(table, harmonics, moment);
  const int64_t t0 = v.Base();
  const int64_t last = t0 + int64_t{60} * kSearchHours;
  int32_t kind = PreviousRotaryKind(v.S(t0) - v.S(t0 + 1), v.DE(t0), v.DE(t0 + 1), v.DF(t0 + 1));
  // s: the last hour point at which the test failed (or t0).
  int64_t s = t0;
  for (int32_t hours = 1; !v.Backward(kind, s - 60); ++hours) {
    if (hours == kSearchHours) return {};
    s -= 60;
  }
  // The test holds at s - 60 at the latest.
  int64_t u = s - 15;
  while (u > s - 60 && !v.Backward(kind, u)) u -= 15;
  u = std::max(u, s - 60);
  while (!v.Forward(kind, u)) {
    if (++u > last) return {};
  }
  return v.Event(kind, u, true);
}

tCurrentEventList ListRotaryEvents(const tTideConstituentTable& table,
                                   const tCurrentHarmonics& harmonics, const tDateTime& from,
                                   const tDateTime& to) {
  return ListRotary(table, harmonics, from, to, false);
}

tCurrentEventList ListRotaryEventsBasic(const tTideConstituentTable& table,
                                        const tCurrentHarmonics& harmonics, const tDateTime& from,
                                        const tDateTime& to) {
  return ListRotary(table, harmonics, from, to, true);
}

}  // namespace tides
