/*
 * Turns a station's two axis sums into current speed, direction and flood or ebb, and builds event
 * lists and secondary station currents on top of that. DailyCurrentEvents takes a threshold from
 * MeanMaximumSpeed, steps from one event to the next with FindSpeedEvent, merges repeats and names
 * the slacks. For a secondary station SetFloodEbbReference stores the reference's maximum speeds,
 * slack offset and next event times in the state. SecondaryCurrentAt reads these, so they have to
 * be set for the time in question before it is called.
 */
#include "tides/chart/current_vectors.h"

#include <algorithm>
#include <cmath>

#include "charts/kernel/chart_trig.h"
#include "charts/kernel/chart_values.h"
#include "tides/chart/tide_calendar.h"
#include "tides/chart/tide_status.h"

namespace tides::chart {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308230155;
constexpr double kRadiansPerDegree = 0.01745329251994;
// With 360 seconds between them, the last of the 120 samples lies 42840 seconds after the first,
// so they cover just under 12 hours.
constexpr int32_t kThresholdSamples = 120;
constexpr int64_t kThresholdSpacing = 360;
constexpr double kThresholdRatio = 1.25;
constexpr int64_t kSpeedLookBack = 60;
constexpr int64_t kEventStep = 450;
constexpr int64_t kRhythmSeconds = 3600;
constexpr double kRhythmRatio = 0.2;
constexpr int32_t kReferenceEvents = 4;
constexpr int64_t kRefindBefore = 10800;
// Events of a day and its lead lie within this of the search's start; a
// station whose maxima keep growing (a constituent of centuries) ends
// there instead of searching on.
constexpr int64_t kEventSearchSpan = 4 * 86400;
// A record that carries no value.
constexpr uint8_t kNoValue = 6;

// Expects a reading straight from CurrentVector. A record already renamed to kMaximumFlood would
// come out negative, as kFlooding is the one kind that keeps a positive sign.
double Signed(const CurrentValue& v) {
  return v.kind == kFlooding ? v.speed : -v.speed;
}

ChartStatus Speed(StationCalcState* state, uint32_t source, int64_t time, CurrentValue* v) {
  return CurrentVector(state, source, time, v);
}

// The candidate's kind decides what stronger means: slower for a minimum, faster for a maximum. A
// plain flooding or ebbing record never replaces the kept one.
bool Stronger(const CurrentValue& candidate, const CurrentValue& kept) {
  if (candidate.kind == kSpeedMinimum) return candidate.speed < kept.speed;
  if (candidate.kind == kMaximumFlood || candidate.kind == kMaximumEbb ||
      candidate.kind == kNoValue) {
    return candidate.speed > kept.speed;
  }
  return false;
}

bool IsMaximum(uint8_t kind) {
  return kind == kMaximumFlood || kind == kMaximumEbb;
}

bool HasTwoAxisCorrections(const SecondaryCorrections& c) {
  // One missing correction is enough to refuse the station, since SecondaryCurrentAt mixes these
  // values without testing them again.
  for (double v : {c.timeC, c.timeA, c.timeD, c.timeB, c.factorC, c.factorD}) {
    if (IsMissingValue(v)) return false;
  }
  return true;
}

// A secondary station's reference events from `from` (four, their times
// of day counted from *date's midnight) and the flood and ebb reference
// for `time`.
struct ReferenceDay {
  int32_t date = 0;
  CurrentValue events[kReferenceEvents] = {};
};

ChartStatus ReferenceEvents(StationCalcState* state, uint32_t source, int64_t from, int64_t time,
                            ReferenceDay* day) {
  int32_t clock = 0;
  ChartStatus s = ClockOf(state->referenceZoneOffset, from, &day->date, &clock);
  if (s != kChartOk) return s;
  s = DailyCurrentEvents(state, source, day->date, clock, kReferenceEvents, 0, day->events);
  if (s != kChartOk) return s;
  // The event times count from the midnight of day->date, so the same date has to go along with
  // them to turn them back into seconds.
  return SetFloodEbbReference(state, day->date, time, day->events);
}

// A secondary station's time (date, time) with its own zone, its
// reference's events from 8 hours before and the flood and ebb reference
// for it.
ChartStatus SecondaryStart(StationCalcState* state, int32_t date, int32_t time, uint32_t source,
                           int64_t* t, ReferenceDay* day) {
  const ChartStatus s = DaySeconds(state->ownZoneOffset, date, time, t);
  if (s != kChartOk) return s;
  return ReferenceEvents(state, source, *t - kSecondaryEventLead, *t, day);
}

// Clockwise degrees from a to b, 0 .. 360.
double Clockwise(double a, double b) {
  // A target below the start lies past north: from 350 to 10 is 10 + 360 - 350 = 20.
  return b >= a ? b - a : b + 360 - a;
}

}  // namespace

// Both axis values are needed before anything is written, so out is untouched on an error. Each
// axis goes through AxisValueAt and is therefore blended around a year start by itself.
ChartStatus CurrentVector(StationCalcState* state, uint32_t source, int64_t time,
                          CurrentValue* out) {
  if (!state || !state->context || !out) return kPortNoContext;
  double sum1 = 0, sum2 = 0;
  ChartStatus s = AxisValueAt(state, time, kAxis1, &sum1);
  if (s != kChartOk) return s;
  s = AxisValueAt(state, time, kAxis2, &sum2);
  if (s != kChartOk) return s;
  const double a = SquaredSpeedRoot(state->squaredSpeed, state->normaliser1, sum1) + state->mean1;
  const double b = SquaredSpeedRoot(state->squaredSpeed, state->normaliser2, sum2) + state->mean2;
  double north = a, east = b;
  if ((source & kAxisBits) == kTwoAxesTurned) {
    // Axis 1 points along the flood direction here, so the pair is turned into north and east.
    // With a flood direction of 90 degrees, a becomes the east part and -b the north part.
    const double theta = state->referenceFloodDirection * kRadiansPerDegree;
    const double sine = ChartSin(theta), cosine = ChartCos(theta);
    north = cosine * a - sine * b;
    east = sine * a + cosine * b;
  }
  const double speed = std::sqrt(north * north + east * east);
  int32_t date = 0, clock = 0;
  s = ClockOf(state->referenceZoneOffset, time, &date, &clock);
  if (s != kChartOk) return s;
  double direction = ChartAngle(east, north, speed) * kDegreesPerRadian;
  if (direction < 0) direction += 360;
  const auto apart = [direction](double reference) {
    // Differences are taken the short way round the circle: a direction of 350 against a reference
    // of 10 is 340 apart, which becomes 20. On a tie the current counts as flooding.
    const double d = std::fabs(reference - direction);
    return d > 180 ? 360 - d : d;
  };
  out->kind = apart(state->referenceFloodDirection) <= apart(state->referenceEbbDirection)
                  ? kFlooding
                  : kEbbing;
  out->time = clock;
  out->speed = speed;
  out->direction = direction;
  return kChartOk;
}

// Averages the speed of the flooding and of the ebbing samples apart and divides the weaker mean
// by 1.25. Means of 2.0 and 1.5 give a threshold of 1.2, which lies below the typical speed of
// either direction.
ChartStatus MeanMaximumSpeed(StationCalcState* state, uint32_t source, int64_t time,
                             double* threshold) {
  if (!state || !threshold) return kPortNoContext;
  double flood = 0, ebb = 0;
  int32_t floods = 0, ebbs = 0;
  for (int32_t k = 0; k < kThresholdSamples; ++k) {
    CurrentValue v{};
    const ChartStatus s = CurrentVector(state, source, time + k * kThresholdSpacing, &v);
    if (s != kChartOk) return s;
    if (v.kind == kFlooding) {
      flood += v.speed;
      ++floods;
    } else {
      ebb += v.speed;
      ++ebbs;
    }
  }
  // A current that runs one way all day has no average of the other.
  const double floodMean = floods ? flood / floods : ebb / ebbs;
  const double ebbMean = ebbs ? ebb / ebbs : floodMean;
  *threshold = std::min(floodMean, ebbMean) / kThresholdRatio;
  return kChartOk;
}

// Looks from time to the end of the window for the next speed maximum or minimum. The threshold
// decides which: below it the search follows the speed down, otherwise up. The threshold is also
// an output, since a turn on the way may move it, and the caller passes the moved value to its
// next search.
ChartStatus FindSpeedEvent(StationCalcState* state, uint32_t source, double* threshold,
                           int32_t date, int64_t time, CurrentValue* out, int64_t* eventTime) {
  if (!state || !threshold || !out || !eventTime) return kPortNoContext;
  double& g = *threshold;
  CurrentValue before{}, here{}, after{};
  ChartStatus s = Speed(state, source, time - kSpeedLookBack, &before);
  if (s != kChartOk) return s;
  s = Speed(state, source, time, &here);
  if (s != kChartOk) return s;
  s = Speed(state, source, time + kSpeedStep, &after);
  if (s != kChartOk) return s;
  CurrentValue result = here;
  const int64_t end = time + kSpeedWindow;
  int64_t t = time;
  // Skip the rise or fall in progress to where it turns or crosses the
  // threshold.
  const bool risingBelow = before.speed < here.speed && here.speed < after.speed && here.speed < g;
  const bool fallingAbove = before.speed > here.speed && here.speed > after.speed && here.speed > g;
  // Starting on a rise below the threshold would report the start itself as a minimum, and
  // starting on a fall above it would report a maximum, although the real turn has already passed.
  if (risingBelow || fallingAbove) {
    double previous = here.speed;
    for (;;) {
      t += kSpeedStep;
      // The window ended without a turn or crossing. The last reading goes out with its plain
      // flooding or ebbing kind, and eventTime is not written, so the caller's value stays.
      if (t >= end) {
        *out = result;
        return kChartOk;
      }
      s = Speed(state, source, t, &result);
      if (s != kChartOk) return s;
      const double speed = result.speed;
      if (fallingAbove) {
        if (speed < g) break;
        // The fall turned before reaching the threshold. Setting g to this speed makes the test
        // after the loop choose a maximum: with g = 1.2, readings of 1.6, 1.5 and 1.55 set g to
        // 1.55 and the search climbs on from there.
        if (speed > previous) {
          g = speed;
          break;
        }
      } else {
        if (speed > g) break;
        // The rise gave out below the threshold. Lowering g to this speed lets a weak peak still
        // count as a maximum: with g = 1.2, readings of 0.9 and then 0.88 set g to 0.88.
        if (speed < previous) {
          g = speed;
          break;
        }
      }
      previous = speed;
    }
  }
  const bool minimum = result.speed < g;
  if (minimum) result.kind = kSpeedMinimum;
  int64_t eventAt = t;
  for (int64_t next = t + kSpeedStep; next < end; next += kSpeedStep) {
    CurrentValue v{};
    s = Speed(state, source, next, &v);
    if (s != kChartOk) return s;
    // The walk ends once the speed crosses the threshold or stops improving, an equal speed
    // included, so the first sample of a flat stretch is the one kept.
    if (minimum ? (v.speed > g || v.speed >= result.speed) : (v.speed < g || v.speed <= result.speed)) {
      break;
    }
    // A new reading brings its own flooding or ebbing kind, which would overwrite the minimum
    // mark; a maximum takes the kind of its latest sample.
    const uint8_t kind = result.kind;
    result = v;
    if (minimum) result.kind = kind;
    eventAt = next;
  }
  CurrentValue previous{};
  s = Speed(state, source, eventAt - kSpeedStep, &previous);
  if (s != kChartOk) return s;
  // An event in the window's last step with the speed still changing has not been seen to turn. A
  // minimum is then reported as no event, and a maximum keeps its plain kind.
  const bool atEnd = eventAt >= end - kSpeedStep && previous.speed != result.speed;
  if (!atEnd) {
    if (result.kind == kFlooding) {
      result.kind = kMaximumFlood;
    } else if (result.kind != kNoValue && result.kind != kSpeedMinimum) {
      result.kind = kMaximumEbb;
    }
  } else if (result.kind == kSpeedMinimum) {
    result.kind = kNoCurrentEvent;
  }
  int64_t dayStart = 0;
  s = DaySeconds(state->referenceZoneOffset, date, 0, &dayStart);
  if (s != kChartOk) return s;
  // The time counts from the midnight of date even when the event falls on another day: 01:30 on
  // the next day is 91800 seconds after it.
  result.time = Hhmmss(eventAt - dayStart);
  *out = result;
  *eventTime = eventAt;
  return kChartOk;
}

// Fills out with count successive events starting lead seconds before the given time. In day mode,
// events of other dates are blanked. m is the next free slot and o the time of the event last
// kept, from which the merge interval is measured.
ChartStatus DailyCurrentEvents(StationCalcState* state, uint32_t source, int32_t date,
                               int32_t time, int32_t count, int64_t lead, CurrentValue* out) {
  if (!state || !state->context || !out) return kPortNoContext;
  if (count < 1) return kChartOk;
  const bool dayMode = count == kDayEvents && lead == 0;
  // Slots are marked empty first, so a search that ends early leaves the rest readable as no
  // event.
  for (int32_t k = 0; k < count; ++k) out[k] = CurrentValue{kNoCurrentEvent, 0, 0, 0};
  int64_t t = 0;
  ChartStatus s = DaySeconds(state->referenceZoneOffset, date, time, &t);
  if (s != kChartOk) return s;
  t -= lead;
  const int64_t limit = t + kEventSearchSpan;
  double g = 0;
  s = MeanMaximumSpeed(state, source, t, &g);
  if (s != kChartOk) return s;
  const auto otherDay = [&](int64_t at, bool* other) {
    int32_t d = 0, c = 0;
    const ChartStatus r = ClockOf(state->referenceZoneOffset, at, &d, &c);
    *other = d != date;
    return r;
  };
  CurrentValue e{};
  s = FindSpeedEvent(state, source, &g, date, t, &e, &t);
  if (s != kChartOk) return s;
  bool other = false;
  s = otherDay(t, &other);
  if (s != kChartOk) return s;
  out[0] = e;
  if (dayMode && other) out[0].kind = kNoCurrentEvent;
  for (int32_t m = 1; dayMode ? m <= count : m < count;) {
    int64_t o = t;
    uint8_t a = 0;
    do {
      t += kEventStep;
      if (t > limit) return kChartOk;
      s = FindSpeedEvent(state, source, &g, date, t, &e, &t);
      if (s != kChartOk) return s;
      a = e.kind;
      if (a == kNoCurrentEvent) return kChartOk;
      s = otherDay(t, &other);
      if (s != kChartOk) return s;
      // Inside this do loop, continue jumps to the condition at its foot, so another search
      // follows only if the kind equals that of the last kept event and the merge time has not run
      // out.
      if (dayMode && other) continue;
      // A kind that differs from the last one and does not repeat the maximum before it is a new
      // event; the condition then fails and the event is stored below.
      if (a != out[m - 1].kind && (m <= 1 || a == kSpeedMinimum || a != out[m - 2].kind)) continue;
      // Two maxima of the same direction with one event between them belong together. With flood,
      // minimum, flood, m drops from 2 to 1: the new flood is compared with slot 0, and the slot
      // of the minimum is free to be overwritten.
      if (m > 1 && a != kSpeedMinimum && a == out[m - 2].kind) --m;
      if (Stronger(e, out[m - 1])) {
        out[m - 1] = e;
        o = t;
      }
    } while (a == out[m - 1].kind && t - o < kMergeSeconds);
    if (m < count) {
      out[m] = e;
      if (dayMode && other) out[m].kind = kNoCurrentEvent;
    }
    // The day mode's extra pass only merges; it ends the loop either way.
    ++m;
  }
  // The doubtful last maximum has to go before the slacks are named, or it would already have
  // renamed the event in front of it.
  if (dayMode) DropOutOfRhythmMaximum(out, count);
  MarkSlacks(out, count);
  return kChartOk;
}

// Compares the last maximum with the previous one of the same direction, by the interval from the
// event before each and by speed. It is blanked if the intervals differ by more than an hour and
// the speeds by less than 20 percent: intervals of 3 h and 1.5 h with speeds of 2.0 and 1.9 (ratio
// 0.053) remove it.
void DropOutOfRhythmMaximum(CurrentValue* events, int32_t count) {
  if (count < 2 || !IsMaximum(events[count - 1].kind)) return;
  const CurrentValue& last = events[count - 1];
  int32_t k = count - 2;
  while (k >= 0 && events[k].kind != last.kind) --k;
  // The earlier maximum needs an event in front of it to give an interval, and a zero speed cannot
  // serve as divisor.
  if (k < 1 || last.speed == 0) return;
  const auto at = [&](int32_t i) { return int64_t{HhmmssToSeconds(events[i].time)}; };
  const int64_t i1 = at(k) - at(k - 1);
  const int64_t i2 = at(count - 1) - at(count - 2);
  const double r = (events[k].speed - last.speed) / last.speed;
  if (std::llabs(i2 - i1) > kRhythmSeconds && std::fabs(r) < kRhythmRatio) {
    events[count - 1].kind = kNoCurrentEvent;
  }
}

// Each maximum from slot 1 on names its neighbours: before a flood is slack before flood, after it
// slack before ebb. Going forward, a later maximum overrides the name its predecessor gave to the
// event between them. Empty slots stay empty.
void MarkSlacks(CurrentValue* events, int32_t count) {
  for (int32_t m = 1; m < count; ++m) {
    const uint8_t kind = events[m].kind;
    if (!IsMaximum(kind)) continue;
    const bool flood = kind == kMaximumFlood;
    const auto mark = [&](int32_t i, uint8_t slack) {
      if (events[i].kind != kNoCurrentEvent) events[i].kind = slack;
    };
    mark(m - 1, flood ? kSlackBeforeFlood : kSlackBeforeEbb);
    if (m < count - 1) mark(m + 1, flood ? kSlackBeforeEbb : kSlackBeforeFlood);
  }
}

ChartStatus SetFloodEbbReference(StationCalcState* state, int32_t date, int64_t time,
                                 const CurrentValue events[4]) {
  if (!state || !events) return kPortNoContext;
  int64_t dayStart = 0;
  const ChartStatus s = DaySeconds(state->referenceZoneOffset, date, 0, &dayStart);
  if (s != kChartOk) return s;
  const auto at = [&](int32_t k) { return dayStart + HhmmssToSeconds(events[k].time); };
  int32_t maxima = 0;
  // Stops at the second maximum, so secondMaximumTime ends up as its time. The ebb speed is stored
  // negative. If both maxima run the same way, the other direction's speed keeps its former value.
  for (int32_t k = 0; k < kReferenceEvents && maxima < 2; ++k) {
    if (!IsMaximum(events[k].kind)) continue;
    if (events[k].kind == kMaximumFlood) {
      state->maximumFloodSpeed = events[k].speed;
    } else {
      state->maximumEbbSpeed = -events[k].speed;
    }
    state->secondMaximumTime = at(k);
    ++maxima;
  }
  if (maxima < 2) return kTideNoEvent;
  // If no event lies after time, the last one serves as the next.
  int32_t next = kReferenceEvents - 1;
  for (int32_t k = 0; k < kReferenceEvents; ++k) {
    if (at(k) > time) {
      next = k;
      break;
    }
  }
  state->nextEventTime = at(next);
  // Before the first event, the first event itself says which slack is near.
  const CurrentValue& before = events[next > 0 ? next - 1 : 0];
  // After a flood maximum or the slack before ebb, the nearest slack is the one leading into the
  // ebb, which takes timeB; the opposite case takes timeA. Any other kind leaves slackOffset as it
  // was.
  if (before.kind == kMaximumFlood || before.kind == kSlackBeforeEbb) {
    state->slackOffset = state->secondary.timeB;
  } else if (before.kind == kMaximumEbb || before.kind == kSlackBeforeFlood) {
    state->slackOffset = state->secondary.timeA;
  }
  return kChartOk;
}

// Maps a reference direction to the secondary station so that flood goes to flood and ebb to ebb,
// stretching the two sectors between them in proportion. A -1 among the four reference directions
// means none is given, and -1 is returned.
double MapSecondaryDirection(double referenceFlood, double referenceEbb, double secondaryFlood,
                             double secondaryEbb, double z) {
  const double f = secondaryFlood, e = secondaryEbb;
  const double flood = referenceFlood, ebb = referenceEbb;
  if (flood == -1 || ebb == -1 || f == -1 || e == -1) return -1;
  if (z == flood) return f;
  if (z == ebb) return e;
  // A reference without a sector between its flood and ebb maps nothing.
  if (flood == ebb) return -1;
  const double p = f < e ? e - f : e + 360 - f;
  const double r = Clockwise(flood, ebb);
  const bool inSector = flood < ebb ? (flood < z && z < ebb) : (z > flood || z < ebb);
  // With a reference flood and ebb of 30 and 210 and a secondary pair of 50 and 200, z = 120 is
  // halfway through the 180 degree sector and gives 50 + 150 x 90 / 180 = 125.
  if (inSector) {
    const double d = f + p * Clockwise(flood, z) / r;
    return d > 360 ? d - 360 : d;
  }
  // The other sector is measured back from the flood: in the same example z = 300 gives 50 - 210 x
  // 90 / 180 = -55, which becomes 305.
  const double d = f - (360 - p) * Clockwise(z, flood) / (360 - r);
  return d < 0 ? d + 360 : d;
}

// Reads the reference twice. The first reading, shifted by the mean of timeC and timeD, shows how
// far the current is between slack and maximum; that fraction sets the time shift for the second
// reading, from which speed, kind and direction are taken.
ChartStatus SecondaryCurrentAt(StationCalcState* state, uint32_t source, int64_t time,
                               CurrentValue* out) {
  if (!state || !state->context || !out) return kPortNoContext;
  const SecondaryCorrections& c = state->secondary;
  int32_t date = 0, clock = 0;
  ChartStatus s = ClockOf(state->referenceZoneOffset, time, &date, &clock);
  if (s != kChartOk) return s;
  const double half = (c.timeC + c.timeD) / 2;
  CurrentValue v{};
  s = CurrentVector(state, source, time - OffsetSeconds(half), &v);
  if (s != kChartOk) return s;
  const double signedSpeed = Signed(v);
  const double maximum = signedSpeed > 0 ? state->maximumFloodSpeed : state->maximumEbbSpeed;
  if (maximum == 0) return kTideNoEvent;
  // The stored ebb maximum is negative, so its size is used and w keeps the sign of the current:
  // near 1 at full flood, near -1 at full ebb.
  const double w = signedSpeed / std::fabs(maximum);
  const double aw = std::fabs(w);
  // The shift is timeC at w = 1, timeD at w = -1 and slackOffset at w = 0. With timeC 0.5, timeD
  // 0.3, slackOffset 0.1 and w = 0.5 the offset is 0.5 x (0.4 + 0.05) + 0.5 x 0.1 = 0.275.
  const int64_t shift =
      OffsetSeconds(aw * (half + w * 0.5 * (c.timeC - c.timeD)) + (1 - aw) * state->slackOffset);
  CurrentValue shifted{};
  s = CurrentVector(state, source, time - shift, &shifted);
  if (s != kChartOk) return s;
  const double v2 = Signed(shifted);
  *out = shifted;
  // The result carries the time that was asked for, not the shifted time at which the reference
  // was read.
  out->time = clock;
  // If the two readings disagree on flood or ebb, or one of them is zero, the current is at the
  // turn and the speed is set to 0.
  out->speed = (v2 > 0) == (w > 0) && v2 != 0 && w != 0
                   ? std::fabs(v2 * w * (w > 0 ? c.factorC : c.factorD))
                   : 0.0;
  if (out->kind != kNoValue) {
    out->direction = MapSecondaryDirection(state->referenceFloodDirection,
                                           state->referenceEbbDirection,
                                           state->secondaryFloodDirection,
                                           state->secondaryEbbDirection, shifted.direction);
  }
  return kChartOk;
}

ChartStatus TwoAxisCurrentCurve(StationCalcState* state, uint32_t source, int32_t date,
                                int32_t time, int32_t hours, int32_t step, CurrentValue* out) {
  if (!state || !state->context || !out) return kPortNoContext;
  if (step <= 0) return kTideZeroStep;
  int64_t t = 0;
  ChartStatus s = DaySeconds(state->referenceZoneOffset, date, time, &t);
  if (s != kChartOk) return s;
  // There are hours x 20 / step values, so 24 hours with a step of 10 need room for 48 in out.
  // Negative hours give none.
  const int64_t count = std::max<int64_t>(0, int64_t{hours} * 20 / step);
  const int64_t stepSeconds = int64_t{step} * kCurveStepSeconds;
  const int32_t advance = Hhmmss(stepSeconds);
  int32_t clock = time;
  for (int64_t k = 0; k < count; ++k, t += stepSeconds) {
    s = CurrentVector(state, source, t, &out[k]);
    if (s != kChartOk) return s;
    out[k].time = clock;
    clock = AddHhmmss(clock, advance);
  }
  return kChartOk;
}

ChartStatus SecondaryTwoAxisCurrentAt(StationCalcState* state, uint32_t source, int32_t date,
                                      int32_t time, CurrentValue* out) {
  if (!state || !state->context || !out) return kPortNoContext;
  if (!HasTwoAxisCorrections(state->secondary)) return kTideUnusableData;
  int64_t t = 0;
  ReferenceDay day;
  // This loads the reference speeds, slack offset and event times into the state, where
  // SecondaryCurrentAt picks them up.
  ChartStatus s = SecondaryStart(state, date, time, source, &t, &day);
  if (s != kChartOk) return s;
  return SecondaryCurrentAt(state, source, t, out);
}

ChartStatus SecondaryTwoAxisCurrentCurve(StationCalcState* state, uint32_t source, int32_t date,
                                         int32_t time, int32_t hours, int32_t step,
                                         CurrentValue* out) {
  if (!state || !state->context || !out) return kPortNoContext;
  if (!HasTwoAxisCorrections(state->secondary)) return kTideUnusableData;
  if (step <= 0) return kTideZeroStep;
  int64_t t = 0;
  ReferenceDay day;
  ChartStatus s = SecondaryStart(state, date, time, source, &t, &day);
  if (s != kChartOk) return s;
  const int64_t count = std::max<int64_t>(0, int64_t{hours} * 20 / step);
  const int64_t stepSeconds = int64_t{step} * kCurveStepSeconds;
  for (int64_t k = 0; k < count; ++k, t += stepSeconds) {
    // The stored events are used up after the second maximum, so a new set is searched from 3
    // hours before it. Up to then, passing the next event just re-reads the same set for the new
    // time.
    if (t > state->secondMaximumTime) {
      s = ReferenceEvents(state, source, state->secondMaximumTime - kRefindBefore, t, &day);
    } else if (t > state->nextEventTime) {
      // Past the next event the other slack offset applies.
      s = SetFloodEbbReference(state, day.date, t, day.events);
    }
    // If neither branch ran, s still holds kChartOk from the step before.
    if (s != kChartOk) return s;
    s = SecondaryCurrentAt(state, source, t, &out[k]);
    if (s != kChartOk) return s;
  }
  return kChartOk;
}

}  // namespace tides::chart
