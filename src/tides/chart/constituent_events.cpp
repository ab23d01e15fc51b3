/*
 * Finds when a station's tide turns or its current goes slack, and fills value and event records
 * with the results. The event lists start before midnight and ask repeatedly for the next event;
 * NextZero marches along the slope until a sign change is bracketed, and FindZero narrows it to 15
 * s. Curves step through fixed times, taking values from ValueAt, or from SecondaryHeight for a
 * secondary station. The calls share one StationCalcState holding the refine flag, the last slack
 * and SecondaryHeight's extremes, so one search can change what a later call on that state does.
 */
#include "tides/chart/constituent_events.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "charts/kernel/chart_values.h"
#include "tides/chart/tide_calendar.h"
#include "tides/chart/tide_status.h"

namespace tides::chart {

namespace {

// An event search starts this long before its day.
constexpr int64_t kEventSearchLead = 900;
// The window of a secondary station's extremes, each side of its time.
constexpr int64_t kSecondaryWindow = 54000;

// The secondary station's corrections needed for a value at a time.
bool HasValueCorrections(const SecondaryCorrections& c, bool tide) {
  const bool times = !IsMissingValue(c.timeC) && !IsMissingValue(c.timeD) &&
                     !IsMissingValue(c.factorC) && !IsMissingValue(c.factorD);
  return times && (!tide || (!IsMissingValue(c.addC) && !IsMissingValue(c.addD)));
}

// A step that cannot be more than the span a search may cover, so that no
// bound, however small, turns a step into an overflow.
int64_t BoundedStep(double seconds) {
  // The negated comparison also catches a NaN and an infinity, from 0/0 or a tiny bound, before
  // the cast, which is undefined for values int64_t cannot hold.
  if (!(seconds < static_cast<double>(kSearchSpan))) return kSearchSpan;
  return static_cast<int64_t>(seconds);
}

// function(t, 0) x sign, moving t on by 15 s while it is 0; kTideNoEvent
// once t passes `limit`.
ChartStatus NonZeroValue(StationCalcState* state, SearchFunction function, double sign,
                         int64_t limit, int64_t* time, double* value) {
  // The limit is tested after a move, so the starting time is evaluated even when it already lies
  // past the limit.
  for (;;) {
    double v = 0;
    const ChartStatus s = function(state, *time, 0, &v);
    if (s != kChartOk) return s;
    if (v != 0) {
      *value = sign * v;
      return kChartOk;
    }
    *time += kRootSeconds;
    if (*time > limit) return kTideNoEvent;
  }
}

// The value of the station at t: the reference's own or the secondary's.
ChartStatus StationValue(StationCalcState* state, bool reference, int64_t t, double* v) {
  return reference ? ValueAt(state, t, 0, v) : SecondaryHeight(state, t, v);
}

// The record count of a curve, and its step in seconds.
ChartStatus CurveShape(int32_t hours, int32_t step, int64_t* count, int64_t* seconds) {
  // Tested before the division below. One hour at step 20 gives 1 x 20 / 20 = 1 record; 24 hours
  // at step 2 give 240 records, 360 s apart. Hours of zero or less give no records.
  if (step <= 0) return kTideZeroStep;
  *count = std::max<int64_t>(0, int64_t{hours} * 20 / step);
  *seconds = int64_t{step} * kCurveStepSeconds;
  return kChartOk;
}

// The loop shared by the tide and current curves; `fill` turns a value and its packed clock time
// into the caller's record type. When a value fails part way, the records before it have already
// been written.
template <typename Record, typename Fill>
ChartStatus Curve(StationCalcState* state, bool reference, int32_t date, int32_t time,
                  int32_t hours, int32_t step, Record* out, Fill fill) {
  if (!state || !state->context || !out) return kPortNoContext;
  // SecondaryHeight uses the times and factors without looking for missing values, so they are
  // refused here, before the first record. A reference station needs no corrections.
  if (!reference && !HasValueCorrections(state->secondary, std::is_same_v<Record, TideValue>)) {
    return kTideUnusableData;
  }
  int64_t count = 0, stepSeconds = 0;
  const ChartStatus shape = CurveShape(hours, step, &count, &stepSeconds);
  if (shape != kChartOk) return shape;
  int64_t t = 0;
  const ChartStatus start = DaySeconds(state->referenceZoneOffset, date, time, &t);
  if (start != kChartOk) return start;
  // The record's clock is advanced in packed form beside the kernel time t, so the step is packed
  // once and no record needs a conversion back from seconds.
  const int32_t advance = Hhmmss(stepSeconds);
  int32_t clock = time;
  for (int64_t k = 0; k < count; ++k, t += stepSeconds) {
    double v = 0;
    const ChartStatus s = StationValue(state, reference, t, &v);
    if (s != kChartOk) return s;
    fill(out[k], v, clock);
    clock = AddHhmmss(clock, advance);
  }
  return kChartOk;
}

// The day's start (its midnight with the station's own zone) and where its
// event search starts: a quarter of an hour before, and a secondary
// station's lead earlier still.
ChartStatus EventSearchStart(const StationCalcState& state, int32_t date, int64_t lead,
                             int64_t* dayStart, int64_t* start) {
  // With a lead of 3600 s the search starts 4500 s before midnight: a reference event in that
  // stretch may be moved into the day by its offset.
  const ChartStatus s = DaySeconds(state.ownZoneOffset, date, 0, dayStart);
  if (s != kChartOk) return s;
  *start = *dayStart - kEventSearchLead - lead;
  return kChartOk;
}

void FillTide(TideValue& record, double v, int32_t clock) {
  record.kind = v >= 0 ? kTideAtOrAboveZero : kTideBelowZero;
  record.time = clock;
  record.height = v;
}

}  // namespace

// Negative offsets are ignored because they move events earlier, which a start before midnight
// already covers. Offsets of 1800 and -600 give 1800; a list with nothing positive gives 0.
int64_t SecondaryLead(std::initializer_list<double> offsets) {
  double lead = 0;
  for (double offset : offsets) {
    if (!IsMissingValue(offset) && offset > lead) lead = offset;
  }
  return BoundedStep(lead);
}

ChartStatus DaySeconds(int32_t zone, int32_t date, int32_t time, int64_t* seconds) {
  return ChartDateTimeToSeconds(zone, date, time, seconds) == 0 ? kChartOk : kTideBadDateTime;
}

ChartStatus ClockOf(int32_t zone, int64_t seconds, int32_t* date, int32_t* time) {
  return ChartSecondsToDateTime(zone, date, time, seconds) == 0 ? kChartOk : kTideBadDateTime;
}

int32_t Hhmmss(int64_t seconds) {
  return SecondsToHhmmss(static_cast<int32_t>(std::clamp<int64_t>(seconds, INT32_MIN, INT32_MAX)));
}

int64_t OffsetSeconds(double seconds) {
  // Tested first because std::clamp hands a NaN back unchanged, and casting that to an integer is
  // undefined.
  if (std::isnan(seconds)) return 0;
  return static_cast<int64_t>(std::clamp(seconds, -static_cast<double>(kLongestOffset),
                                         static_cast<double>(kLongestOffset)));
}

int64_t RoundToMinute(int64_t time) {
  // The remainder of a negative number is negative in C++, so 60 is added and the remainder taken
  // again to keep it in 0 to 59. For -20 it is 40, which rounds up to 0; 90 has remainder 30 and
  // goes down to 60, while 91 goes up to 120.
  const int64_t remainder = ((time % 60) + 60) % 60;
  return remainder <= 30 ? time - remainder : time + 60 - remainder;
}

ChartStatus FirstDerivative(StationCalcState* state, int64_t time, int32_t order, double* value) {
  // Raising the order by one lets the root searches treat the slope as their function, so that a
  // zero they find is an extremum of the sum.
  return DerivativeAt(state, time, order + 1, value);
}

ChartStatus FindZero(StationCalcState* state, int64_t low, int64_t high, SearchFunction function,
                     int64_t* time) {
  if (!state || !time) return kPortNoContext;
  int64_t a = low, b = high;
  double fa = 0, fb = 0;
  ChartStatus s = function(state, a, 0, &fa);
  if (s != kChartOk) return s;
  s = function(state, b, 0, &fb);
  if (s != kChartOk) return s;
  if (fa == 0 || fb == 0 || a >= b) return kTideNoEvent;
  // The sign turns a falling crossing into a rising one, so the loop has one case to handle: the
  // value at a is below zero and the value at b above it. Each pass moves one end to t and keeps
  // that true.
  const double sign = fa > 0 ? -1.0 : 1.0;
  fa *= sign;
  fb *= sign;
  // Written as a positive test and negated, so a NaN at either end is refused together with ends
  // of equal sign.
  if (!(fa < 0 && 0 < fb)) return kTideNoEvent;
  int64_t t = 0;
  double ft = 1, slope = 0, threshold = 0;
  // Halving a bracket of 120 s gives 60, 30 and then 15, where the loop stops. The result is b,
  // where the function is already past its zero or exactly on it, so a search resumed from there
  // does not bracket the same crossing again.
  while (b - a > kRootSeconds) {
    bool stepped = false;
    if (std::fabs(ft) <= threshold && t != a && t != b) {
      // Newton only while it converges faster than the secant would.
      const bool steep = ft > 0 ? slope > ft / static_cast<double>(t - a)
                                : -ft / static_cast<double>(b - t) < slope;
      if (steep) {
        int64_t step = 0;
        if (slope != 0) {
          const double raw = std::floor(-ft / slope + 0.5);
          step = std::fabs(raw) < static_cast<double>(b - a) ? static_cast<int64_t>(raw) : b - a;
        }
        if (step > -kRootSeconds && step < kRootSeconds) step = ft < 0 ? kRootSeconds : -kRootSeconds;
        const int64_t next = t + step;
        if (next > a && next < b) {
          t = next;
          stepped = true;
          threshold = std::fabs(ft) / 2;
        }
      }
    }
    if (!stepped) {
      // The midpoint is taken from the difference, which avoids adding two large times.
      t = a + (b - a) / 2;
      threshold = std::max(fb, -fa);
    }
    s = function(state, t, 0, &ft);
    if (s != kChartOk) return s;
    ft *= sign;
    // An exact zero becomes the result itself, whatever width the bracket still has.
    if (ft == 0) {
      b = t;
      break;
    }
    if (ft <= 0) {
      a = t;
      fa = ft;
    } else {
      b = t;
      fb = ft;
    }
    s = function(state, t, 1, &slope);
    if (s != kChartOk) return s;
    slope *= sign;
  }
  *time = b;
  return kChartOk;
}

ChartStatus NextZero(StationCalcState* state, int64_t time, SearchFunction function, bool* rising,
                     double bound1, double bound2, int64_t* found) {
  if (!state || !rising || !found) return kPortNoContext;
  const int64_t limit = time + kSearchSpan;
  int64_t t = time;
  double f = 0;
  // A start exactly on a zero, as after an exact hit in FindZero, is moved off it first, since a
  // zero value has no side to cross from.
  ChartStatus s = NonZeroValue(state, function, 1.0, limit, &t, &f);
  if (s != kChartOk) return s;
  *rising = f < 0;
  // From here the value is held negative, so a crossing shows as a positive g whichever way the
  // function really goes.
  const double sign = f >= 0 ? -1.0 : 1.0;
  f *= sign;
  for (;;) {
    int64_t step = 0;
    if (bound2 != 0) {
      // If bound1 limits the slope, the value cannot reach zero sooner than |f| / bound1; if
      // bound2 limits the curvature, the slope cannot change sign sooner than |slope| / bound2.
      const int64_t step1 = bound1 == 0 ? 0 : BoundedStep(std::fabs(f) / bound1);
      double slope = 0;
      s = function(state, t, 1, &slope);
      if (s != kChartOk) return s;
      slope *= sign;
      const int64_t step2 = BoundedStep(std::fabs(slope) / bound2);
      // While the value moves away from zero, it must first turn and then come back, so the two
      // times add. While it approaches, it cannot turn within step2 and so crosses at most once,
      // which the sign of g shows. With f = -300, bound1 = 0.5, slope = -0.5 and bound2 = 0.0025
      // the step is 600 + 200 = 800 s; with slope +0.5 it is 600 s.
      step = slope < 0 ? step1 + step2 : std::max(step1, step2);
    }
    // Near a zero the computed step shrinks towards nothing; the floor of 15 s keeps the search
    // moving.
    step = std::max(step, kRootSeconds);
    int64_t next = t + step;
    double g = 0;
    // One long step may land beyond the limit. The extra span leaves room to move off a zero
    // there, and a crossing bracketed by that step is still returned; the limit ends the search
    // only after a step without one.
    s = NonZeroValue(state, function, sign, limit + kSearchSpan, &next, &g);
    if (s != kChartOk) return s;
    if (g > 0) return FindZero(state, t, next, function, found);
    t = next;
    f = g;
    if (t > limit) return kTideNoEvent;
  }
}

ChartStatus NextExtremum(StationCalcState* state, int64_t time, bool* maximum, int64_t* found) {
  if (!state || !maximum || !found) return kPortNoContext;
  double bound2 = 0, bound3 = 0;
  // The function searched is itself the first derivative, so the bounds on its slope and curvature
  // are those of the second and third.
  ChartStatus s = DerivativeBound(state, 2, &bound2);
  if (s != kChartOk) return s;
  s = DerivativeBound(state, 3, &bound3);
  if (s != kChartOk) return s;
  bool slopeRising = false;
  s = NextZero(state, time, FirstDerivative, &slopeRising, bound2, bound3, found);
  if (s != kChartOk) return s;
  // A slope that was positive before it turns is a maximum.
  *maximum = !slopeRising;
  return kChartOk;
}

ChartStatus FindSlack(StationCalcState* state, int64_t low, int64_t high, bool* rising,
                      int64_t* found) {
  if (!state || !rising || !found) return kPortNoContext;
  double va = 0, vb = 0;
  ChartStatus s = ValueAt(state, low, 0, &va);
  if (s != kChartOk) return s;
  s = ValueAt(state, high, 0, &vb);
  if (s != kChartOk) return s;
  // Equal ends give kTideNoEvent, which NextCurrentEvent treats as a failed search, whereas it
  // takes kTideNoSlack as permission to go on to the extremum.
  if (va == vb) return kTideNoEvent;
  *rising = va < 0 || vb > 0;
  if (!*rising) {
    va = -va;
    vb = -vb;
  }
  // A zero at either end is answered here because FindZero refuses such ends. The direction then
  // comes from the other end: 0 then 3 is rising, 0 then -3 is falling.
  if (va == 0) {
    *found = low;
    return kChartOk;
  }
  if (vb == 0) {
    *found = high;
    return kChartOk;
  }
  if (va < 0 && 0 < vb) return FindZero(state, low, high, ValueAt, found);
  return kTideNoSlack;
}

namespace {

// A stand: the sum so level about a turn that the cosine table's steps turn
// its slope's sign back and forth for minutes, or a true high and low
// water a hair apart. Its extremes lie within the window of each other and
// differ by less than the table resolves (a share of the sum's bound); they
// are no high or low water, and must not take the place of the day's real
// ones.
constexpr int64_t kStandSeconds = 900;
constexpr double kStandResolution = 1e-4;

// The next extremum after `time` that is not one of a stand's.
ChartStatus NextEventExtremum(StationCalcState* state, int64_t time, bool* maximum,
                              int64_t* found) {
  double bound = 0;
  ChartStatus s = DerivativeBound(state, 0, &bound);
  if (s != kChartOk) return s;
  // With a bound of 3 the resolution is 0.0003; two neighbouring extremes closer than that in
  // level, and at most 900 s apart, are dropped as a pair.
  const double resolution = kStandResolution * bound;
  const int64_t limit = time + kSearchSpan;
  for (;;) {
    s = NextExtremum(state, time, maximum, found);
    if (s != kChartOk) return s;
    double here = 0, later = 0;
    s = DerivativeAt(state, *found, 0, &here);
    if (s != kChartOk) return s;
    s = DerivativeAt(state, *found + kStandSeconds, 0, &later);
    if (s != kChartOk) return s;
    // A turn leaves its level within the window: only one that does not
    // may be a stand.
    if (*maximum ? later < here - resolution : later > here + resolution) return kChartOk;
    bool otherMaximum = false;
    int64_t other = 0;
    // This only looks ahead to judge the extremum already found, so when it fails that extremum is
    // returned as it stands.
    if (NextExtremum(state, *found, &otherMaximum, &other) != kChartOk) return kChartOk;
    double there = 0;
    if (DerivativeAt(state, other, 0, &there) != kChartOk) return kChartOk;
    if (other <= *found || other - *found > kStandSeconds || std::fabs(there - here) >= resolution) {
      return kChartOk;
    }
    // Going on from the second of the pair skips both. In a high, low, high run within minutes the
    // first two go and the last high can still be reported, so the stand does not take several
    // places in the day's list.
    time = other;
    if (time > limit) return kTideNoEvent;
  }
}

void ClearEventCache(StationCalcState& state) {
  // While the bit is set, the remembered slack survives from call to call. When it is clear, -1
  // marks that no slack is remembered and the bit is set again.
  if ((state.cacheBits & kEventCacheValid) == 0) {
    state.lastSlackTime = -1;
    state.cacheBits |= kEventCacheValid;
  }
}

}  // namespace

ChartStatus NextHighLow(StationCalcState* state, int64_t* time, uint8_t* kind) {
  if (!state || !time || !kind) return kPortNoContext;
  // This stays off after the call, and the remembered slack is dropped below, so a caller that
  // wants slacks from NextCurrentEvent must set the flag again.
  state->refine = false;
  ClearEventCache(*state);
  bool maximum = false;
  int64_t next = 0;
  const ChartStatus s = NextEventExtremum(state, *time, &maximum, &next);
  if (s != kChartOk) return s;
  // Callers loop by passing the returned time back in, so a time that does not advance is refused
  // rather than repeated.
  if (next <= *time) return kTideNoEvent;
  state->lastSlackTime = -1;
  *time = next;
  *kind = maximum ? kHighWater : kLowWater;
  return kChartOk;
}

ChartStatus NextCurrentEvent(StationCalcState* state, int64_t* time, uint8_t* kind) {
  if (!state || !time || !kind) return kPortNoContext;
  ClearEventCache(*state);
  uint8_t slackKind = 0;
  int64_t extremum = 0;
  int64_t from = *time;
  const int64_t limit = from + kSearchSpan;
  // With refine set, a slack and the extremum after it come from one search but are returned by
  // two calls. The second call is recognised by starting exactly at the slack, and takes the
  // stored extremum; state->rising still holds its kind. A changed start time searches afresh.
  bool cached = from == state->lastSlackTime;
  for (;;) {
    if (cached) {
      extremum = state->slackExtremumTime;
      cached = false;
    } else {
      bool maximum = false;
      const ChartStatus s = NextEventExtremum(state, from, &maximum, &extremum);
      if (s != kChartOk) return s;
      if (extremum <= from) return kTideNoEvent;
      state->rising = maximum;
      if (state->refine) {
        bool towardsFlood = false;
        int64_t slack = 0;
        const ChartStatus found = FindSlack(state, from, extremum, &towardsFlood, &slack);
        // No slack before the extremum is normal when the current has kept its sense, so the
        // extremum itself is then judged below.
        if (found != kChartOk && found != kTideNoSlack) return kTideNoEvent;
        if (found == kChartOk) {
          if (slack < from || slack > extremum) return kTideNoEvent;
          state->slackExtremumTime = extremum;
          *time = slack;
          state->lastSlackTime = slack;
          slackKind = towardsFlood ? kSlackBeforeFlood : kSlackBeforeEbb;
          *kind = slackKind;
          // A slack at the same time as the extremum falls through and is reported with it as one
          // event. Its kind survives the OR at the end: 2 | 0 is 2 and 3 | 1 is 3.
          if (slack < extremum) return kChartOk;
        }
      }
    }
    // A maximum flood is a peak of the flood and a maximum ebb one of the
    // ebb: an extremum of the other sign is the current weakening and
    // strengthening again within one sense, no event.
    double v = 0;
    const ChartStatus s = ValueAt(state, extremum, 0, &v);
    if (s != kChartOk) return s;
    if (slackKind != 0 || (state->rising ? v > 0 : v < 0)) break;
    if (extremum > limit) return kTideNoEvent;
    // The search goes on from the rejected extremum, so with refine set the next slack is sought
    // between it and the following one.
    from = extremum;
  }
  state->lastSlackTime = -1;
  *time = extremum;
  *kind = static_cast<uint8_t>(slackKind | (state->rising ? kMaximumFlood : kMaximumEbb));
  return kChartOk;
}

ChartStatus SecondaryHeight(StationCalcState* state, int64_t time, double* value) {
  if (!state || !state->context || !value) return kPortNoContext;
  const SecondaryCorrections& c = state->secondary;
  // The mean is taken once and kept until its bit is cleared. Setting both extreme times to 0 at
  // that point makes them be searched again for any `at` more than three windows, 162000 s, from
  // the origin.
  if ((state->cacheBits & kLongPeriodMeanValid) == 0) {
    const ChartStatus s = LongPeriodSum(state, time, &state->longPeriodMean);
    if (s != kChartOk) return s;
    state->lowestTime = 0;
    state->highestTime = 0;
    state->cacheBits |= kLongPeriodMeanValid;
  }
  if (time <= 3 * kSecondaryWindow) return kTideTooEarly;
  const double mean = state->longPeriodMean;
  // The reference is first read at the average of the high and low water offsets, because the
  // exact offset depends on where in the swing that reading falls.
  const int64_t at = time - OffsetSeconds((c.timeC + c.timeD) / 2);
  double sum = 0;
  ChartStatus s = DerivativeAt(state, at, 0, &sum);
  if (s != kChartOk) return s;
  const double swing = sum - mean;
  // The extreme sum of one kind over the window around `at`.
  const auto extreme = [&](bool highest, double* best, int64_t* bestTime) -> ChartStatus {
    // NextHighLow returns both kinds, so the first event is a provisional best and later ones
    // replace it when more extreme. The window spans 108000 s, or 30 hours, so one weak tide does
    // not set the scale. The call also switches refine off.
    int64_t h = at - kSecondaryWindow;
    uint8_t kind = 0;
    ChartStatus r = NextHighLow(state, &h, &kind);
    if (r != kChartOk) return r;
    r = DerivativeAt(state, h, 0, best);
    if (r != kChartOk) return r;
    *bestTime = h;
    while (h < at + kSecondaryWindow) {
      r = NextHighLow(state, &h, &kind);
      if (r != kChartOk) return r;
      double v = 0;
      r = DerivativeAt(state, h, 0, &v);
      if (r != kChartOk) return r;
      if ((highest ? v > *best : v < *best) && h < at + kSecondaryWindow) {
        *best = v;
        *bestTime = h;
      }
    }
    return kChartOk;
  };
  const int64_t fromLow = std::llabs(at - state->lowestTime);
  const int64_t fromHigh = std::llabs(at - state->highestTime);
  // The low sum scales the lower half of the swing and the high sum the upper half. Each is
  // renewed beyond one window while the other half is in use, but beyond three while it is in use
  // itself, so the scale does not normally jump in the middle of a half swing.
  if (fromLow > 3 * kSecondaryWindow || (fromLow > kSecondaryWindow && swing > 0)) {
    s = extreme(false, &state->lowestSum, &state->lowestTime);
    if (s != kChartOk) return s;
  }
  if (fromHigh > 3 * kSecondaryWindow || (fromHigh > kSecondaryWindow && swing < 0)) {
    s = extreme(true, &state->highestSum, &state->highestTime);
    if (s != kChartOk) return s;
  }
  // The mean must lie strictly between the extremes, which also keeps the divisor below from being
  // zero.
  if (!(state->lowestSum < mean && mean < state->highestSum)) return kTideNoEvent;
  // With a mean of 2, a highest sum of 6 and a sum of 4, r is (2 / 2) / 4 = 0.25. Factors of 1.2
  // for high and 0.8 for low water then blend to 1.0 + 0.4 x 0.25 = 1.1; at r = 0.5 the high water
  // factor applies in full.
  const double r = (swing / 2) / std::fabs((swing > 0 ? state->highestSum : state->lowestSum) - mean);
  // This completes the time correction: offsets of 1200 and 600 s with r = 0.25 take off 900 and
  // then 150 s, 1050 in total.
  const int64_t shifted = at - OffsetSeconds((c.timeC - c.timeD) * r);
  double reference = 0;
  s = DerivativeAt(state, shifted, 0, &reference);
  if (s != kChartOk) return s;
  const double v = SquaredSpeedRoot(state->squaredSpeed, state->normaliser1, reference) + state->mean1;
  *value = ((c.factorC + c.factorD) / 2 + (c.factorC - c.factorD) * r) * v +
           (c.addC + c.addD) / 2 + r * (c.addC - c.addD);
  return kChartOk;
}

ChartStatus TideAtTime(StationCalcState* state, bool reference, int32_t date, int32_t time,
                       TideValue* out) {
  // One hour at step 20 is a single record, so a single value takes the same path as a curve.
  return Curve(state, reference, date, time, 1, 20, out, FillTide);
}

ChartStatus TideCurve(StationCalcState* state, bool reference, int32_t date, int32_t time,
                      int32_t hours, int32_t step, TideValue* out) {
  return Curve(state, reference, date, time, hours, step, out, FillTide);
}

namespace {

// Flood or ebb direction of a value or event: the reference's for a
// reference station, the secondary's own otherwise.
double Direction(const StationCalcState& state, bool reference, bool flood) {
  if (reference) return flood ? state.referenceFloodDirection : state.referenceEbbDirection;
  return flood ? state.secondaryFloodDirection : state.secondaryEbbDirection;
}

}  // namespace

ChartStatus CurrentAtTime(StationCalcState* state, bool reference, int32_t date, int32_t time,
                          CurrentValue* out) {
  return CurrentCurve(state, reference, date, time, 1, 20, out);
}

ChartStatus CurrentCurve(StationCalcState* state, bool reference, int32_t date, int32_t time,
                         int32_t hours, int32_t step, CurrentValue* out) {
  return Curve(state, reference, date, time, hours, step, out,
               [&](CurrentValue& record, double v, int32_t clock) {
                 // A speed of exactly zero counts as flood, for the kind and the direction alike.
                 const bool flood = v >= 0;
                 record.kind = flood ? kFlooding : kEbbing;
                 record.time = clock;
                 record.speed = v;
                 record.direction = Direction(*state, reference, flood);
               });
}

ChartStatus TideEvents(StationCalcState* state, bool reference, int32_t date,
                       TideValue out[kTideEventCount]) {
  if (!state || !state->context || !out) return kPortNoContext;
  const SecondaryCorrections& c = state->secondary;
  int64_t dayStart = 0, t = 0;
  ChartStatus s = EventSearchStart(*state, date, reference ? 0 : SecondaryLead({c.timeC, c.timeD}),
                                   &dayStart, &t);
  if (s != kChartOk) return s;
  // High and low waters are judged apart, so a station with corrections for one kind still has
  // that kind listed.
  const bool highCorrected =
      !IsMissingValue(c.timeC) && !IsMissingValue(c.factorC) && !IsMissingValue(c.addC);
  const bool lowCorrected =
      !IsMissingValue(c.timeD) && !IsMissingValue(c.factorD) && !IsMissingValue(c.addD);
  for (int32_t filled = 0; filled < kTideEventCount;) {
    uint8_t kind = 0;
    s = NextHighLow(state, &t, &kind);
    if (s != kChartOk) return s;
    double v = 0;
    s = ValueAt(state, t, 0, &v);
    if (s != kChartOk) return s;
    // The search resumes from the uncorrected t; continuing from the shifted time could repeat or
    // pass over an event of the reference.
    int64_t at = t;
    if (!reference) {
      const bool high = kind == kHighWater;
      if (!(high ? highCorrected : lowCorrected)) {
        kind = kNoTideEvent;
      } else if (high) {
        at = t + OffsetSeconds(c.timeC);
        v = v * c.factorC + c.addC;
      } else {
        at = t + OffsetSeconds(c.timeD);
        v = v * c.factorD + c.addD;
      }
    }
    // Rounding comes before the day tests, so an event 20 s before a midnight on a whole minute
    // moves onto it and is kept.
    at = RoundToMinute(at);
    int32_t eventDate = 0, clock = 0;
    s = ClockOf(state->referenceZoneOffset, at, &eventDate, &clock);
    if (s != kChartOk) return s;
    TideValue& record = out[filled];
    record.kind = eventDate == date ? kind : kNoTideEvent;
    record.time = clock;
    record.height = v;
    // An event before the day leaves `filled` alone, and the next one overwrites its record. Later
    // ones take a place even when their kind is none, which is what ends the loop.
    if (at >= dayStart) ++filled;
  }
  return kChartOk;
}

ChartStatus CurrentEvents(StationCalcState* state, bool reference, int32_t date,
                          CurrentValue out[kCurrentEventCount]) {
  if (!state || !state->context || !out) return kPortNoContext;
  const SecondaryCorrections& c = state->secondary;
  int64_t dayStart = 0, t = 0;
  ChartStatus s = EventSearchStart(
      *state, date, reference ? 0 : SecondaryLead({c.timeC, c.timeD, c.timeA, c.timeB}),
      &dayStart, &t);
  if (s != kChartOk) return s;
  // NextCurrentEvent returns slacks only while this is set.
  state->refine = true;
  for (int32_t filled = 0; filled < kCurrentEventCount;) {
    uint8_t kind = 0;
    const int64_t from = t;
    s = NextCurrentEvent(state, &t, &kind);
    if (s != kChartOk) {
      // The slack search can fail where the extremum search does not.
      t = from;
      state->refine = false;
      s = NextCurrentEvent(state, &t, &kind);
      state->refine = true;
      if (s != kChartOk) return s;
    }
    double v = 0;
    s = ValueAt(state, t, 0, &v);
    if (s != kChartOk) return s;
    const int64_t at = RoundToMinute(t);
    CurrentValue& record = out[filled];
    // For a secondary station this is an intermediate value: ApplySecondaryCurrentEvents unpacks
    // it and adds the offset of the event's kind.
    record.time = Hhmmss(at - dayStart);
    record.speed = v;
    record.direction = kind == kMaximumFlood ? Direction(*state, reference, true)
                       : kind == kMaximumEbb ? Direction(*state, reference, false)
                                             : 0.0;
    record.kind = kind;
    if (reference) {
      int32_t eventDate = 0, clock = 0;
      s = ClockOf(state->referenceZoneOffset, at, &eventDate, &clock);
      if (s != kChartOk) return s;
      if (eventDate != date) record.kind = kNoCurrentEvent;
      if (at >= dayStart) ++filled;
    } else {
      // A secondary station's event takes a place even before midnight, since its offset may yet
      // carry it into the day; the day test follows once the offset is applied.
      ++filled;
    }
  }
  return reference ? kChartOk : ApplySecondaryCurrentEvents(state, date, out);
}

// Works in place and replaces each moved event's time with a clock reading, so a second call on
// the same list would shift the events and scale the speeds again.
ChartStatus ApplySecondaryCurrentEvents(StationCalcState* state, int32_t date,
                                        CurrentValue events[kCurrentEventCount]) {
  if (!state || !events) return kPortNoContext;
  const SecondaryCorrections& c = state->secondary;
  int64_t dayStart = 0;
  ChartStatus s = DaySeconds(state->referenceZoneOffset, date, 0, &dayStart);
  if (s != kChartOk) return s;
  for (int32_t k = 0; k < kCurrentEventCount; ++k) {
    CurrentValue& e = events[k];
    if (e.kind == kNoCurrentEvent) continue;
    const bool maximum = e.kind == kMaximumFlood || e.kind == kMaximumEbb;
    // An unknown kind stops the work with the events before it already changed.
    if (!maximum && e.kind != kSlackBeforeFlood && e.kind != kSlackBeforeEbb) return kTideNoEvent;
    const double offset = e.kind == kMaximumFlood       ? c.timeC
                          : e.kind == kMaximumEbb       ? c.timeD
                          : e.kind == kSlackBeforeFlood ? c.timeA
                                                        : c.timeB;
    // A slack has no speed to scale, so its factor of 1.0 leaves the time offset as the one
    // correction that can be missing.
    const double factor = !maximum ? 1.0 : e.kind == kMaximumFlood ? c.factorC : c.factorD;
    if (IsMissingValue(offset) || IsMissingValue(factor)) {
      e.kind = kNoCurrentEvent;
      continue;
    }
    if (maximum) {
      e.speed *= factor;
      e.direction = e.kind == kMaximumFlood ? state->secondaryFloodDirection
                                            : state->secondaryEbbDirection;
    } else {
      e.direction = -1;
    }
    // A packed time of 10000 is 3600 s; with an offset of 1800 s the event falls 5400 s after
    // dayStart, which reads 13000 on the clock.
    const int64_t t = dayStart + HhmmssToSeconds(e.time) + OffsetSeconds(offset);
    int32_t eventDate = 0, clock = 0;
    s = ClockOf(state->referenceZoneOffset, t, &eventDate, &clock);
    if (s != kChartOk) return s;
    e.time = clock;
    if (eventDate != date) e.kind = kNoCurrentEvent;
  }
  return kChartOk;
}

}  // namespace tides::chart
