/*
 * Finds the high and low waters of a standard port from its tide curve and derives a secondary
 * port's events, heights and curve from them. FindNextExtreme locates each turn; the list and
 * bracket functions call it again from an hour or more past the last event found. Events carry
 * packed times counted from the requested date's midnight, so they may be negative or pass 24
 * hours until a list is cut to the day. A secondary event is first checked for usable differences,
 * then moved in time, then corrected in height, and kNoTideEvent marks one that fails. Heights
 * between events are the standard port's at an equivalent time, scaled to the secondary range. The
 * port is shared working state: its differences may be completed and its day pointer replaced.
 */
#include "tides/chart/group_events.h"

#include <algorithm>
#include <cmath>

#include "charts/kernel/chart_values.h"
#include "charts/kernel/port_status.h"
#include "tides/chart/tide_calendar.h"
#include "tides/chart/tide_status.h"

namespace tides::chart {

namespace {

constexpr int64_t kDay = 86400;
// Port data's reference times and differences repeat every 12 hours.
constexpr double kHalfDay = 43200;
// The largest count of seconds a packed time holds.
constexpr double kMostPackedSeconds = 35999999;

// These index both heightDifferences and standardHeights, so the order is tied to the layout of
// the port's arrays.
enum Difference : uint32_t { kMHWS, kMHWN, kMLWN, kMLWS };

// Zero counts as positive, so two rates compare as the same or opposite sign with no third case;
// the turn search treats a rate of exactly 0 as rising.
double Sign(double x) {
  return x < 0 ? -1 : 1;
}

bool Defined(double v) {
  return !IsMissingValue(v);
}

// Packed time + seconds, when the sum is a packed time at all: port values
// may be anything, and a time that does not fit must not pass for 00:00.
bool ShiftPackedTime(int32_t time, double seconds, int32_t* out) {
  const double sum = HhmmssToSeconds(time) + std::trunc(seconds);
  // The negated test also refuses a NaN sum, which a plain > comparison would let through to the
  // integer cast. The limit is 9999 h 59 min 59 s, the most that fits hours x 10000 in eight
  // digits.
  if (!(std::fabs(sum) <= kMostPackedSeconds)) return false;
  *out = SecondsToHhmmss(static_cast<int32_t>(sum));
  return true;
}

// A found turning point.
struct Extreme {
  // Absolute seconds, unlike the packed time of a TideValue, so searches can go on from it across
  // dates.
  int64_t t = 0;
  int32_t kind = 0;
  double height = 0;
};

ChartStatus FindExtreme(int64_t start, GlobalTideStruct* port, TideCurveFn curve, Extreme* e) {
  return FindNextExtreme(start, port, curve, &e->height, &e->kind, &e->t);
}

// The event's packed clock time on the port's zone, counted from the
// midnight of `date` when it falls on another date.
ChartStatus EventValue(const GlobalTideStruct& port, const Extreme& e, int64_t midnight,
                       TideValue* value) {
  int32_t date = 0, time = 0;
  if (ChartSecondsToDateTime(port.zoneOffset, &date, &time, e.t) != 0) return kTideBadDateTime;
  value->kind = static_cast<uint8_t>(e.kind);
  value->height = e.height;
  value->time = time;
  // Without this an event of the next day would pass for one of this day: 01:30 tomorrow is 91800
  // s from midnight and becomes 253000, not 013000.
  if (e.t < midnight || e.t >= midnight + kDay) {
    const int64_t from = e.t - midnight;
    if (std::llabs(from) > static_cast<int64_t>(kMostPackedSeconds)) return kTideBadDateTime;
    value->time = SecondsToHhmmss(static_cast<int32_t>(from));
  }
  return kChartOk;
}

// The defined time difference of the largest size (the first of equals).
double LargestTimeDifference(const GlobalTideStruct& port) {
  // The sign is kept, because the caller shifts its search window by the result: -600, 900, -1200
  // and 300 give -1200. With no usable difference the result is 0 and the window does not move.
  const double candidates[4] = {port.highWaterDifferences[0], port.highWaterDifferences[1],
                                port.lowWaterDifferences[0], port.lowWaterDifferences[1]};
  double r = 0;
  bool found = false;
  for (double d : candidates) {
    if (!Defined(d) || !std::isfinite(d)) continue;
    if (!found || std::fabs(d) > std::fabs(r)) r = d, found = true;
  }
  // Beyond a few years the search start no longer matters, and the sum
  // stays an integer.
  return std::clamp(std::trunc(r), -1e9, 1e9);
}

// Both comparisons are strict, so of two equal heights the earlier event keeps its slot.
bool MoreExtreme(const TideValue& slot, int32_t kind, double height) {
  return kind == kLowWater ? height < slot.height : height > slot.height;
}

// The standard port's height at seconds t.
ChartStatus StandardHeightAt(GlobalTideStruct* port, int64_t t, double* height) {
  // GroupTideAtTime takes a date and a clock time, so t goes back through the port's zone; *height
  // is written only on success.
  int32_t date = 0, time = 0;
  if (ChartSecondsToDateTime(port->zoneOffset, &date, &time, t) != 0) return kTideBadDateTime;
  TideValue v{};
  const ChartStatus status = GroupTideAtTime(port, true, date, time, &v);
  if (status == kChartOk) *height = v.height;
  return status;
}

// The high water (a) and low water (c) of a secondary bracket, at the
// secondary (S) and standard (P) port, and the ratio of their intervals.
struct Bracket {
  // All four times are absolute seconds. rho is the standard interval over the secondary one: high
  // to low water in 6 h there and 7 h here gives 6/7.
  double aS, aP, cS, cP, rho;
};

// False when the secondary high and low water fall together.
bool FormBracket(const TideValue& previousP, const TideValue& nextP, const TideValue& previousS,
                 const TideValue& nextS, int64_t midnight, Bracket* b) {
  // The standard event's kind decides which pair is the high water, and the secondary pair follows
  // it. The two events are taken to be of opposite kinds.
  const bool highFirst = previousP.kind == kHighWater;
  const TideValue& aS = highFirst ? previousS : nextS;
  const TideValue& aP = highFirst ? previousP : nextP;
  const TideValue& cS = highFirst ? nextS : previousS;
  const TideValue& cP = highFirst ? nextP : previousP;
  const double m = static_cast<double>(midnight);
  b->aS = HhmmssToSeconds(aS.time) + m;
  b->aP = HhmmssToSeconds(aP.time) + m;
  b->cS = HhmmssToSeconds(cS.time) + m;
  b->cP = HhmmssToSeconds(cP.time) + m;
  // This guards the division below; callers must not use the bracket when the result is false.
  if (b->aS == b->cS) return false;
  b->rho = std::fabs(b->aP - b->cP) / std::fabs(b->aS - b->cS);
  return true;
}

// The secondary height at secondary seconds t, from the standard port's
// height at the equivalent time scaled between the two events' heights.
ChartStatus SecondaryHeight(GlobalTideStruct* port, const Bracket& b, int64_t t,
                            const TideValue& previousP, const TideValue& nextP,
                            const TideValue& previousS, const TideValue& nextS, double* h) {
  // This equals aP + rho x (t - aS), which maps aS to aP and cS to cP. With high waters at 06:00
  // standard and 07:00 secondary and rho 6/7, 10:30 at the secondary port is 3.5 h after high
  // water, so 3 h after it at the standard port: 09:00.
  const auto equivalent = static_cast<int64_t>(
      std::trunc((1 - b.rho) * b.aP + b.rho * (static_cast<double>(t) - (b.aS - b.aP))));
  double hP = 0;
  const ChartStatus status = StandardHeightAt(port, equivalent, &hP);
  if (status != kChartOk) return status;
  return ScaleSecondaryHeight(hP, previousP, nextP, previousS, nextS, h);
}

// Both secondary copies of the standard port's events around the time.
ChartStatus SecondaryEvents(GlobalTideStruct* port, int32_t date, const TideValue& previousP,
                            const TideValue& nextP, TideValue* previousS, TideValue* nextS) {
  *previousS = previousP;
  *nextS = nextP;
  // The check comes first because it may complete the port's differences, which the height
  // correction then reads. An event it rejects makes the next call return kTideUnusableData; one
  // rejected during the correction still returns kChartOk, so callers must test the kinds as well.
  for (TideValue* e : {previousS, nextS}) {
    CheckSecondaryHeightDifferences(port, e);
    const ChartStatus status = ApplySecondaryTimeDifference(port, date, e);
    if (status != kChartOk) return status;
  }
  return kChartOk;
}

// The standard port's events around a clock time and their secondary
// copies, with the date's midnight and the time in seconds.
struct Surroundings {
  int64_t midnight = 0, t = 0;
  TideValue previousP{}, nextP{}, previousS{}, nextS{};
};

// Midnight and t are both taken in the port's zone, so the events' times counted from midnight can
// be compared with t after adding midnight.
ChartStatus Surround(GlobalTideStruct* port, int32_t date, int32_t time, Surroundings* s) {
  if (ChartDateTimeToSeconds(port->zoneOffset, date, 0, &s->midnight) != 0 ||
      ChartDateTimeToSeconds(port->zoneOffset, date, time, &s->t) != 0) {
    return kTideBadDateTime;
  }
  const ChartStatus status = FindSurroundingExtremes(port, date, time, &s->previousP, &s->nextP);
  if (status != kChartOk) return status;
  return SecondaryEvents(port, date, s->previousP, s->nextP, &s->previousS, &s->nextS);
}

uint8_t SampleKind(double h) {
  return h < 0 ? kFallingSample : kRisingSample;
}

// At most hours x 20 / step samples: what the caller sized its array for.
int64_t MostSamples(int32_t hours, uint16_t step) {
  // One step is 180 s, so an hour holds 20 of them. The division rounds down: 1 hour at step 3
  // gives 6 samples, although a seventh would still start within the hour. The step must not be 0,
  // and the 64-bit product cannot overflow.
  return hours > 0 ? int64_t{hours} * 20 / step : 0;
}

// Gives the port its caller's TideStruct back when a curve, which loads
// its own, returns.
class KeepCurrentDay {
 public:
  explicit KeepCurrentDay(GlobalTideStruct* port) : port_(port), day_(port->day) {}
  // Restoring in the destructor covers the early error returns too. A copy would write the pointer
  // back a second time, at the end of its own life, which is why copying is deleted.
  ~KeepCurrentDay() { port_->day = day_; }
  KeepCurrentDay(const KeepCurrentDay&) = delete;
  KeepCurrentDay& operator=(const KeepCurrentDay&) = delete;

 private:
  GlobalTideStruct* port_;
  TideStruct* day_;
};

}  // namespace

// The fraction of the standard range left before the next event, 1 at the previous event and 0 at
// the next, is applied to the secondary range. Inside the bracket the quotient is negative for
// rising and falling tides alike, and fabs turns it positive. With standard events 5.0 and 1.0,
// secondary events 4.0 and 0.5 and a standard height of 3.0, the fraction is 0.5 and the result
// 2.25.
ChartStatus ScaleSecondaryHeight(double standardHeight, const TideValue& previousP,
                                 const TideValue& nextP, const TideValue& previousS,
                                 const TideValue& nextS, double* height) {
  // Two events of one height give no range to scale by.
  if (nextP.height == previousP.height) return kTideNoTurn;
  *height = nextS.height + std::fabs((standardHeight - nextP.height) /
                                     (nextP.height - previousP.height)) *
                               (previousS.height - nextS.height);
  return kChartOk;
}

// Brackets the first sign change of the rate after start, halves the bracket to one second, then
// settles time and height on whole minutes by comparing heights. The kind follows from the rate at
// start: falling leads to a low water, anything else to a high water. As the last scan looks back
// 20 minutes, the result can lie a little before start.
ChartStatus FindNextExtreme(int64_t start, GlobalTideStruct* port, TideCurveFn curve,
                            double* height, int32_t* kind, int64_t* time) {
  if (!curve || !height || !kind || !time) return kPortNoContext;
  ChartStatus status = kChartOk;
  const auto evaluate = [&](int64_t t, int32_t mode) {
    double v = 0;
    status = curve(t, port, mode, &v);
    return v;
  };
  const double startRate = evaluate(start, kCurveRate);
  int64_t lo = start, hi = lo + 3600;
  double rLo = startRate, rHi = evaluate(hi, kCurveRate);
  // The first probe spans an hour and later ones half an hour, each interval beginning where the
  // last ended, so a turn between two probes is bracketed by their signs. It leaves without a sign
  // change after about a day, and the loop below then goes on in wider steps.
  while (lo < start + kDay && Sign(rHi) == Sign(rLo)) {
    lo = hi;
    rLo = rHi;
    hi = lo + 1800;
    rHi = evaluate(hi, kCurveRate);
  }
  while (hi - lo > 1) {
    // This branch runs only before a bracket is found. Once the signs differ, the halving keeps
    // rLo with the start's sign and rHi with the other, so they stay different.
    if (Sign(rLo) == Sign(rHi)) {
      lo = hi;
      hi += 10800;
      // A height that never turns (no amplitudes, no shallow-water terms)
      // would send the search on for ever.
      if (lo > start + 2 * kDay) return kTideNoTurn;
      rLo = evaluate(lo, kCurveRate);
      rHi = evaluate(hi, kCurveRate);
      continue;
    }
    // Rounding the half up still leaves mid strictly between lo and hi while they are more than 1
    // s apart, so each pass shortens the bracket and the loop ends.
    const auto mid = static_cast<int64_t>(
        std::floor(static_cast<double>(lo + hi) / 2 + 0.5));
    const double rMid = evaluate(mid, kCurveRate);
    if (Sign(rMid) == Sign(rLo)) {
      lo = mid;
      rLo = rMid;
    } else {
      hi = mid;
      rHi = rMid;
    }
  }
  // Rounds lo to the nearest whole minute, with 30 s going down: a remainder of 45 becomes -15 and
  // lo moves 15 s later.
  int64_t rem = lo % 60;
  if (rem > 30) rem -= 60;
  lo -= rem;
  double best = evaluate(lo, kCurveHeight);
  int64_t when = lo;
  // The heights have the last word over the zero of the rate: the scan covers 20 minutes before
  // the rounded minute to 19 after it. A later minute wins only when strictly better than the best
  // so far.
  for (int64_t s = lo - 1200; s < lo + 1200; s += 60) {
    const double h = evaluate(s, kCurveHeight);
    if ((startRate < 0 && h < best) || (startRate > 0 && h > best)) {
      when = s;
      best = h;
    }
  }
  *height = best;
  *kind = startRate < 0 ? kLowWater : kHighWater;
  *time = when;
  return status;
}

// Fills the slots in time order, one event each, from two hours before midnight. Slots outside the
// day keep their place but become kNoTideEvent, so a valid event need not be in the first slot and
// readers must test each kind.
ChartStatus ListDayHighsAndLows(GlobalTideStruct* port, bool standard, int32_t date,
                                TideValue list[kDaySlots], TideCurveFn curve) {
  if (!port || !list) return kPortNoContext;
  // Slots that are not reached must read as empty, also after an early error return.
  for (uint32_t s = 0; s < kDaySlots; ++s) list[s] = {kNoTideEvent, 0, 0};
  int64_t mid0 = 0;
  if (ChartDateTimeToSeconds(port->zoneOffset, date, 0, &mid0) != 0) return kTideBadDateTime;
  // A secondary event moved by r seconds from its standard one may land in
  // the day from a standard event before it.
  const auto r = standard ? 0 : static_cast<int64_t>(LargestTimeDifference(*port));
  Extreme e;
  // The window is shifted by -r at both ends. With r = 1200 it begins 20 minutes earlier and ends
  // 20 minutes earlier, because a standard event at 23:50 reaches the secondary port at 00:10 on
  // the next day.
  ChartStatus status = FindExtreme(mid0 - 7200 - r, port, curve, &e);
  if (status != kChartOk) return status;
  int64_t last = 0;
  const auto store = [&](TideValue* slot) {
    last = e.t;
    return EventValue(*port, e, mid0, slot);
  };
  for (uint32_t s = 0; s < kDaySlots && e.t < mid0 - r + kDay; ++s) {
    status = store(&list[s]);
    if (status != kChartOk) return status;
    for (;;) {
      // Starting an hour past the last event keeps the search from finding the same turn again.
      status = FindExtreme(e.t + 3600, port, curve, &e);
      if (status != kChartOk) return status;
      if (e.t > mid0 + 2 * kDay) {
        // The break leaves only the inner loop; setting s to the slot count ends the outer one as
        // well.
        s = kDaySlots;
        break;
      }
      // A second turn of the same kind with no opposite one found between them is one event with
      // two peaks or troughs. A high water of 4.3 after one of 4.1 replaces it in the slot, and
      // last moves on with it.
      if (e.kind == list[s].kind && MoreExtreme(list[s], e.kind, e.height)) {
        status = store(&list[s]);
        if (status != kChartOk) return status;
        continue;
      }
      // A weaker turn of the same kind within 6 hours of the stored one is passed over; one later
      // than that gets a slot of its own.
      if (e.kind == list[s].kind && e.t - last < 21600) continue;
      break;
    }
  }
  if (!standard) return ApplySecondaryDifferences(port, date, list);
  for (uint32_t s = 0; s < kDaySlots; ++s) {
    // Times were counted from midnight, so an event at 23:00 the day before is negative and one at
    // 24:00 or later is 86400 or more.
    const int32_t seconds = HhmmssToSeconds(list[s].time);
    if (seconds < 0 || seconds >= kDay) list[s].kind = kNoTideEvent;
  }
  return kChartOk;
}

// Corrects each slot in place, then cuts the list to the day by the moved times, since a
// correction can carry an event over either midnight. An empty slot skips the time step, which
// would answer kTideUnusableData for it and end the list.
ChartStatus ApplySecondaryDifferences(GlobalTideStruct* port, int32_t date,
                                      TideValue list[kDaySlots]) {
  if (!port || !list) return kPortNoContext;
  for (uint32_t s = 0; s < kDaySlots; ++s) {
    TideValue& slot = list[s];
    CheckSecondaryHeightDifferences(port, &slot);
    if (slot.kind != kNoTideEvent) {
      const ChartStatus status = ApplySecondaryTimeDifference(port, date, &slot);
      if (status != kChartOk) return status;
    }
    if (slot.time < 0 || slot.time > 239999) slot.kind = kNoTideEvent;
  }
  return kChartOk;
}

// After this a high water keeps its kind only if both MHWS and MHWN differences are there, a low
// water only if both MLWN and MLWS are. It writes to the port itself when it completes
// springs-only data; a second call finds the values defined and changes nothing.
ChartStatus CheckSecondaryHeightDifferences(GlobalTideStruct* port, TideValue* event) {
  if (!port || !event) return kChartOk;
  double* d = port->heightDifferences;
  double* heights = port->standardHeights;
  const bool high = event->kind == kHighWater;
  const bool low = event->kind == kLowWater;
  if (Defined(d[kMHWS]) && !Defined(d[kMHWN])) {
    if (Defined(d[kMLWS]) && !Defined(d[kMLWN])) {
      // Springs values only: both kinds follow the line through them.
      d[kMHWN] = d[kMLWS];
      d[kMLWN] = d[kMHWS];
      heights[kMHWN] = heights[kMLWS];
      heights[kMLWN] = heights[kMHWS];
    } else {
      if (!Defined(d[kMLWS])) event->kind = kNoTideEvent;
      if (Defined(d[kMLWS]) && Defined(d[kMLWN]) && high) event->kind = kNoTideEvent;
    }
  }
  if (!Defined(d[kMHWS])) {
    if (high) event->kind = kNoTideEvent;
    if (!Defined(d[kMLWS])) {
      event->kind = kNoTideEvent;
    } else if (!Defined(d[kMLWN]) && low) {
      event->kind = kNoTideEvent;
    }
  } else if (low && (!Defined(d[kMLWN]) || !Defined(d[kMLWS]))) {
    event->kind = kNoTideEvent;
  }
  return kChartOk;
}

// Moves the time first and the height second, because the height correction picks the secondary
// seasonal level by the moved time. Without kInterpolatedTimes the first difference alone applies.
ChartStatus ApplySecondaryTimeDifference(GlobalTideStruct* port, int32_t date, TideValue* event) {
  if (!port || !event) return kPortNoContext;
  if (event->kind == kNoTideEvent) return kTideUnusableData;
  const bool high = event->kind == kHighWater;
  const double* D = high ? port->highWaterDifferences : port->lowWaterDifferences;
  if ((port->ownSource & kInterpolatedTimes) != 0) {
    if (!Defined(D[0]) || !Defined(D[1])) {
      event->kind = kNoTideEvent;
    } else {
      const ChartStatus status = InterpolateTimeDifference(port, event, high);
      if (status != kChartOk) return status;
    }
  } else if (!Defined(D[0]) || !ShiftPackedTime(event->time, D[0], &event->time)) {
    event->kind = kNoTideEvent;
  }
  if (event->kind == kNoTideEvent) return kChartOk;
  return ApplySecondaryHeightDifference(port, date, event);
}

// The difference runs linearly between two reference times, T1 and T2, which repeat every 12
// hours. With T1 00:00, T2 06:00, D1 600 s and D2 1200 s, an event at 03:00 moves by 900 s to
// 03:15, and one at 09:00, on the way back to D1, moves to 09:15.
ChartStatus InterpolateTimeDifference(GlobalTideStruct* port, TideValue* event, bool highWater) {
  if (!port || !event) return kPortNoContext;
  const double* T = highWater ? port->highWaterTimes : port->lowWaterTimes;
  const double* D = highWater ? port->highWaterDifferences : port->lowWaterDifferences;
  const double T1 = T[0], T2 = T[1], D1 = D[0], D2 = D[1];
  if (!Defined(T1) || !Defined(T2) || !Defined(D1) || !Defined(D2)) {
    event->kind = kNoTideEvent;
    return kChartOk;
  }
  // The windows below have a length only for T1 < T2 < T1 + 12 h; other
  // reference times would divide by zero.
  if (!(T1 < T2 && T2 < T1 + kHalfDay)) {
    event->kind = kNoTideEvent;
    return kChartOk;
  }
  const int32_t seconds = HhmmssToSeconds(event->time);
  double offset = 0;
  // The windows cover a single day, so whole days are taken off here and put back through offset:
  // 253000 is looked up as 013000 with an offset of 86400 s. Exactly 240000 stays, as the last
  // window includes it.
  if (seconds < 0) {
    event->time = SecondsToHhmmss(seconds + static_cast<int32_t>(kDay));
    offset = -static_cast<double>(kDay);
  } else if (event->time > 240000) {
    const int32_t k = seconds / static_cast<int32_t>(kDay);
    event->time = SecondsToHhmmss(seconds - k * static_cast<int32_t>(kDay));
    offset = static_cast<double>(k) * kDay;
  }
  const double a = HhmmssToSeconds(event->time);
  double lo, dLo, hi, dHi;
  if (T1 <= a && a < T2) {
    lo = T1, dLo = D1, hi = T2, dHi = D2;
  } else if (T2 <= a && a < T1 + kHalfDay) {
    lo = T2, dLo = D2, hi = T1 + kHalfDay, dHi = D1;
  } else if (T1 + kHalfDay <= a && a < T2 + kHalfDay) {
    lo = T1 + kHalfDay, dLo = D1, hi = T2 + kHalfDay, dHi = D2;
  } else if (T2 + kHalfDay <= a && a <= kDay) {
    lo = T2 + kHalfDay, dLo = D2, hi = T1 + kDay, dHi = D1;
  } else if (0 <= a && a < T1) {
    // This is the window from T2 + 12 h to T1 + 24 h moved back by a day, so the stretch across
    // midnight has the same slope on both sides.
    lo = T2 + kHalfDay - kDay, dLo = D2, hi = T1, dHi = D1;
  } else {
    return kTideOutsideWindows;
  }
  const double moved = std::trunc(a + dLo + (a - lo) * (dHi - dLo) / (hi - lo)) + offset;
  // Port values can make the result too large or not a number; the negated test drops the event in
  // both cases before the cast.
  if (!(std::fabs(moved) <= kMostPackedSeconds)) {
    event->kind = kNoTideEvent;
    return kChartOk;
  }
  event->time = SecondsToHhmmss(static_cast<int32_t>(moved));
  return kChartOk;
}

// Adds the difference interpolated by height between neaps and springs, then exchanges the
// standard port's seasonal level for the secondary one. With standard MHWS 5.0 and MHWN 4.0 and
// differences 0.3 and 0.1, a high water of 4.5 becomes 4.7; levels of 0.1 and 0.2 then make it
// 4.8. The height is written only at the end, so a failure leaves the old one beside an already
// moved time.
ChartStatus ApplySecondaryHeightDifference(GlobalTideStruct* port, int32_t date,
                                           TideValue* event) {
  if (!port || !event) return kPortNoContext;
  int32_t month = 0;
  if (ChartPackedMiddle(static_cast<uint32_t>(date), &month) != 0 || month < 1 ||
      month > static_cast<int32_t>(kMonths)) {
    return kTideBadDateTime;
  }
  const double* S = port->standardHeights;
  const double* d = port->heightDifferences;
  double h = event->height;
  if (event->kind == kHighWater) {
    if (!Defined(S[kMHWS]) || !Defined(S[kMHWN])) {
      event->kind = kNoTideEvent;
      return kChartOk;
    }
    // Equal spring and neap heights would divide by zero in the next line.
    if (S[kMHWS] == S[kMHWN]) return kTideNoTurn;
    h = h + d[kMHWN] + (h - S[kMHWN]) * (d[kMHWS] - d[kMHWN]) / (S[kMHWS] - S[kMHWN]);
  } else {
    if (!Defined(S[kMLWN]) || !Defined(S[kMLWS])) {
      event->kind = kNoTideEvent;
      return kChartOk;
    }
    if (S[kMLWN] == S[kMLWS]) return kTideNoTurn;
    h = h + d[kMLWS] + (h - S[kMLWS]) * (d[kMLWN] - d[kMLWS]) / (S[kMLWN] - S[kMLWS]);
  }
  // The standard port's seasonal level, read as its day constants read it.
  const double standardLevel =
      port->seasonalLevel[(port->groupFlags & kSeasonalLevelFlag) != 0 ? month - 1 : 0];
  if (IsMissingValue(standardLevel)) return kTideUnusableData;
  h -= standardLevel;
  int64_t midnight = 0;
  int32_t eventDate = 0, eventTime = 0, eventMonth = 0;
  // The secondary level belongs to the month the moved event falls in, not to that of `date`: an
  // event at 23:50 on 31 January moved by 30 minutes takes February's level.
  if (ChartDateTimeToSeconds(port->zoneOffset, date, 0, &midnight) != 0 ||
      ChartSecondsToDateTime(port->zoneOffset, &eventDate, &eventTime,
                             midnight + HhmmssToSeconds(event->time)) != 0 ||
      ChartPackedMiddle(static_cast<uint32_t>(eventDate), &eventMonth) != 0 || eventMonth < 1 ||
      eventMonth > static_cast<int32_t>(kMonths)) {
    return kTideBadDateTime;
  }
  const double ownLevel = port->secondarySeasonalLevel[eventMonth - 1];
  if (IsMissingValue(ownLevel)) {
    event->kind = kNoTideEvent;
    return kChartOk;
  }
  event->height = h + ownLevel;
  return kChartOk;
}

// Gives absolute seconds in time order, three at most; later high waters are ignored. A day
// without one sets *count to 0 and returns kTideUnusableData.
ChartStatus ListHighWaterTimes(GlobalTideStruct* port, int32_t date, int32_t* count,
                               int64_t times[3]) {
  if (!port || !count || !times) return kPortNoContext;
  TideValue list[kDaySlots];
  const ChartStatus status = ListDayHighsAndLows(port, true, date, list);
  if (status != kChartOk) return status;
  int32_t n = 0;
  for (const TideValue& slot : list) {
    if (slot.kind != kHighWater || n == 3) continue;
    if (ChartDateTimeToSeconds(port->zoneOffset, date, slot.time, &times[n]) != 0) {
      return kTideBadDateTime;
    }
    ++n;
  }
  *count = n;
  return n == 0 ? kTideUnusableData : kChartOk;
}

// Starts 12 hours before the time and walks forward event by event until one is at or after it. An
// event exactly at the time therefore becomes `next`. Both times are counted from the date's
// midnight, so either may lie outside 0 to 24 hours.
ChartStatus FindSurroundingExtremes(GlobalTideStruct* port, int32_t date, int32_t time,
                                    TideValue* previous, TideValue* next) {
  if (!port || !previous || !next) return kPortNoContext;
  int64_t ts = 0, midnight = 0;
  if (ChartDateTimeToSeconds(port->zoneOffset, date, time, &ts) != 0 ||
      ChartDateTimeToSeconds(port->zoneOffset, date, 0, &midnight) != 0) {
    return kTideBadDateTime;
  }
  Extreme before, after;
  ChartStatus status = FindExtreme(ts - 43200, port, TideCurveFunction, &before);
  if (status != kChartOk) return status;
  for (;;) {
    status = FindExtreme(before.t + 3600, port, TideCurveFunction, &after);
    if (status != kChartOk) return status;
    if (after.t >= ts) break;
    before = after;
  }
  status = EventValue(*port, before, midnight, previous);
  if (status != kChartOk) return status;
  return EventValue(*port, after, midnight, next);
}

// Takes the standard events around the time, corrects copies of them, and scales the standard
// height at the equivalent time between the two. *value is written only on success.
ChartStatus SecondaryTideAtTime(GlobalTideStruct* port, int32_t date, int32_t time,
                                TideValue* value) {
  if (!port || !value) return kPortNoContext;
  Surroundings s;
  ChartStatus status = Surround(port, date, time, &s);
  if (status != kChartOk) return status;
  // An event the differences could not correct has no secondary time or
  // height to scale by.
  if (s.previousS.kind == kNoTideEvent || s.nextS.kind == kNoTideEvent) return kTideUnusableData;
  Bracket b;
  if (!FormBracket(s.previousP, s.nextP, s.previousS, s.nextS, s.midnight, &b)) return kTideNoTurn;
  double h = 0;
  status = SecondaryHeight(port, b, s.t, s.previousP, s.nextP, s.previousS, s.nextS, &h);
  if (status != kChartOk) return status;
  value->kind = SampleKind(h);
  value->time = time;
  value->height = h;
  return kChartOk;
}

// Samples are step x 180 s apart, and `out` must hold hours x 20 / step of them. The day is loaded
// for the start date before either kind of port is sampled.
ChartStatus GroupTideCurve(GlobalTideStruct* port, bool standard, int32_t date, int32_t time,
                           int32_t hours, uint16_t step, TideValue* out) {
  if (!port || !out) return kPortNoContext;
  if (step == 0) return kTideZeroStep;
  // Declared before `day`, so it is destroyed after it, and the port gets the caller's pointer
  // back on every return from here on.
  const KeepCurrentDay keep(port);
  TideStruct day;
  ChartStatus status = LoadTideStructForDate(port, date, time, &day);
  if (status != kChartOk) return status;
  if (!standard) return SecondaryTideCurve(port, date, time, hours, step, out);
  int64_t t = 0;
  if (ChartDateTimeToSeconds(port->zoneOffset, date, time, &t) != 0) return kTideBadDateTime;
  const int64_t end = t + int64_t{hours} * 3600;
  const int64_t most = MostSamples(hours, step);
  for (int64_t n = 0; t < end && n < most; ++n) {
    status = GroupTideAtTime(port, true, date, time, &out[n]);
    if (status != kChartOk) return status;
    t += step * 180;
    // The parameters date and time serve as the running clock, so samples past midnight get the
    // new date and a time of day from 00:00.
    if (ChartSecondsToDateTime(port->zoneOffset, &date, &time, t) != 0) return kTideBadDateTime;
  }
  return kChartOk;
}

// Works bracket by bracket: samples are taken until the later standard event, then the pair moves
// on by one event. Event times stay counted from the first midnight across later days, while each
// sample carries its own time of day.
ChartStatus SecondaryTideCurve(GlobalTideStruct* port, int32_t date, int32_t time, int32_t hours,
                               uint16_t step, TideValue* out) {
  if (!port || !out) return kPortNoContext;
  if (step == 0) return kTideZeroStep;
  Surroundings s;
  ChartStatus status = Surround(port, date, time, &s);
  if (status != kChartOk) return status;
  const int64_t midnight = s.midnight;
  int64_t t = s.t;
  TideValue &previousP = s.previousP, &nextP = s.nextP, &previousS = s.previousS,
            &nextS = s.nextS;
  const int64_t end = t + int64_t{hours} * 3600;
  const int64_t most = MostSamples(hours, step);
  int64_t n = 0;
  while (t < end && n < most) {
    // Tested for each new pair, because a correction can return kChartOk and still leave the event
    // without a kind.
    if (previousS.kind == kNoTideEvent || nextS.kind == kNoTideEvent) return kTideUnusableData;
    Bracket b;
    // A pair whose secondary events coincide yields no samples; t stays where it is and the next
    // pair is tried.
    if (FormBracket(previousP, nextP, previousS, nextS, midnight, &b)) {
      const double limit = std::max(b.aP, b.cP);
      for (; static_cast<double>(t) < limit && t < end && n < most; ++n, t += step * 180) {
        int32_t sampleDate = 0;
        if (ChartSecondsToDateTime(port->zoneOffset, &sampleDate, &out[n].time, t) != 0) {
          return kTideBadDateTime;
        }
        double h = 0;
        status = SecondaryHeight(port, b, t, previousP, nextP, previousS, nextS, &h);
        if (status != kChartOk) return status;
        out[n].kind = SampleKind(h);
        out[n].height = h;
      }
    }
    // Leaves before searching for another event, so a failure beyond the last sample cannot spoil
    // a finished curve.
    if (t >= end || n >= most) break;
    previousP = nextP;
    previousS = nextS;
    Extreme e;
    e.t = t;
    // The search goes on from t, which can find the event already in previousP again; anything
    // less than two hours after that event is passed over. Times on one midnight make this
    // comparison hold across days.
    do {
      status = FindExtreme(e.t + 7200, port, TideCurveFunction, &e);
      if (status != kChartOk) return status;
      status = EventValue(*port, e, midnight, &nextP);
      if (status != kChartOk) return status;
    } while (HhmmssToSeconds(nextP.time) < HhmmssToSeconds(previousP.time) + 7200);
    nextS = nextP;
    // The springs-line completion and the missing differences hold for this
    // event as for the first two.
    CheckSecondaryHeightDifferences(port, &nextS);
    // `date` stays the start date on purpose: nextS.time is counted from that midnight, and the
    // height correction adds the two to find the event's month.
    status = ApplySecondaryTimeDifference(port, date, &nextS);
    if (status != kChartOk) return status;
  }
  return kChartOk;
}

}  // namespace tides::chart
