#include "tides/chart/tidal_streams.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "charts/kernel/chart_values.h"
#include "charts/kernel/port_status.h"
#include "tides/chart/constituent_events.h"
#include "tides/chart/group_events.h"
#include "tides/chart/moon_phases.h"
#include "tides/chart/tide_calendar.h"
#include "tides/chart/tide_status.h"

namespace tides::chart {

namespace {

constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 86400;
// A stream at a time takes a second high water further than this from the
// first one it uses.
constexpr int64_t kNearHighWater = 18000;
// An hour belongs to the high water it lies within this of.
constexpr int64_t kCycleHalf = 21600;
// A neighbouring day's high water this close to one of the date's is the
// same one seen from both days.
constexpr int64_t kSameHighWater = 3599;
// In the gap between two cycles of about 12.4 hours an hour may count as
// 7 from the high water in force, which the walks move into the table; an
// hour further out lies in a gap that only a diurnal port leaves (high
// waters more than about 13 hours apart).
constexpr int64_t kGapHour = 7;

bool InGap(int64_t hour) {
  return hour >= -kGapHour && hour <= kGapHour;
}
constexpr int32_t kSlotsPerHourAtStep1 = 20;

int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

bool InTable(int64_t hour) {
  return hour >= kStreamFirstHour && hour <= kStreamLastHour;
}

int32_t HourOf(const CurrentValue& record) {
  return static_cast<int8_t>(record.kind);
}

// The high waters of the date n days before the query date (n < 0: after
// it) at the standard port. Its current TideStruct is the caller's again
// on return.
struct DayHighWaters {
  int32_t count = 0;
  int64_t times[3] = {};
};

ChartStatus HighWatersOf(GlobalTideStruct* port, int32_t zone, int32_t date, int32_t time,
                         int32_t n, DayHighWaters* out) {
  if (n != 0) {
    const ChartStatus shifted = ChartShiftDays(zone, &date, &time, n);
    if (shifted != kChartOk) return shifted;
  }
  TideStruct* const callers = port->day;
  TideStruct day{};
  ChartStatus status = LoadTideStructForDate(port, date, time, &day);
  if (status == kChartOk) status = ListHighWaterTimes(port, date, &out->count, out->times);
  port->day = callers;
  return status;
}

// The high waters an hourly walk through a day refers to: the date's, the
// previous day's last and the next day's first (and, for a walk that goes
// on into the next day, that day's list).
struct HighWaterSpan {
  int64_t previous = 0;
  DayHighWaters today;
  int64_t next = 0;
  DayHighWaters following;
};

// The high water the moment's hour counts from.
int64_t ReferenceFor(const HighWaterSpan& span, int64_t time) {
  const DayHighWaters& d = span.today;
  if (time <= d.times[0] - kCycleHalf) return span.previous;
  for (int32_t i = 0; i < d.count; ++i) {
    if (time <= d.times[i] + kCycleHalf) return d.times[i];
  }
  return span.next;
}

bool Near(int64_t a, int64_t b) {
  return std::llabs(a - b) <= kSameHighWater;
}

// The previous day's last and the next day's first high water; with
// `distinct` one that is one of the date's own, seen from the other day,
// is passed over.
ChartStatus LoadSpan(GlobalTideStruct* port, int32_t zone, int32_t date, bool distinct,
                     HighWaterSpan* span) {
  ChartStatus status = HighWatersOf(port, zone, date, 0, 0, &span->today);
  if (status != kChartOk) return status;
  DayHighWaters before;
  status = HighWatersOf(port, zone, date, 0, 1, &before);
  if (status != kChartOk) return status;
  const DayHighWaters& d = span->today;
  int32_t last = before.count - 1;
  if (distinct && last > 0 && Near(before.times[last], d.times[0])) --last;
  span->previous = before.times[last];
  status = HighWatersOf(port, zone, date, 0, -1, &span->following);
  if (status != kChartOk) return status;
  int32_t first = 0;
  if (distinct && span->following.count > 1 &&
      Near(span->following.times[0], d.times[d.count - 1])) {
    first = 1;
  }
  span->next = span->following.times[first];
  return kChartOk;
}

ChartStatus ClockDate(int32_t zone, int64_t seconds, int32_t* date, int32_t* time) {
  return ClockOf(zone, seconds, date, time);
}

double Blend(double a, double b, double w) {
  return (1 - w) * a + w * b;
}

// Slot b's value between records a (weight 1 - w) and b (w).
void BlendRecord(const CurrentValue& a, const CurrentValue& b, double w, CurrentValue* out) {
  out->direction = InterpolateStreamDirection(a.direction, b.direction, w);
  out->speed = Blend(a.speed, b.speed, w);
}

bool IsFloodSide(uint8_t kind) {
  return kind == kSlackBeforeFlood || kind == kMaximumFlood;
}

uint8_t RunningKind(uint8_t kind) {
  return IsFloodSide(kind) ? kFlooding : kEbbing;
}

}  // namespace

ChartStatus CheckStreamTable(const CurrentStruct& table) {
  bool flat = true;
  for (const StreamRow& row : table.rows) {
    if (row.direction1 < 0) return kTideUnusableData;
    if (row.rate1 != table.rows[0].rate1) flat = false;
  }
  return flat ? kStreamFlatTable : kChartOk;
}

ChartStatus ComputeSpringNeapRatio(const CurrentStruct& table, int32_t date, int32_t time,
                                   SpringNeap* out) {
  if (!out) return kPortNoContext;
  ChartDateTime now;
  if (ChartSetDateTimePair(&now, date, time) != 0) return kTideBadDateTime;
  ChartDateTime previous = now, next = now;
  int32_t previousKind = 0, nextKind = 0;
  ChartStatus status = PreviousMoonPhase(table.zoneOffset, &previous, &previousKind);
  if (status != kChartOk) return status;
  status = NextMoonPhase(table.zoneOffset, &next, &nextKind);
  if (status != kChartOk) return status;
  int32_t since = 0, until = 0;
  status = ChartDaysBetween(table.zoneOffset, date, time, previous.date, previous.time, &since);
  if (status != kChartOk) return status;
  status = ChartDaysBetween(table.zoneOffset, next.date, next.time, date, time, &until);
  if (status != kChartOk) return status;
  // Phases lie days apart, so the sum is never 0 for real phases; a
  // calendar that says otherwise gives springs.
  out->ratio = since + until > 0 ? static_cast<double>(until) / (since + until) : 1.0;
  out->phase = nextKind;
  return kChartOk;
}

CurrentValue StreamAtHour(const CurrentStruct& table, int32_t hour, const SpringNeap& moon) {
  const StreamRow& row = table.rows[hour - kStreamFirstHour];
  const double r = moon.ratio;
  const bool neapsComing = moon.phase == kFirstQuarter || moon.phase == kLastQuarter;
  CurrentValue v{};
  v.kind = static_cast<uint8_t>(static_cast<int8_t>(hour));
  v.direction = row.direction1;
  v.speed = neapsComing ? r * row.rate1 + (1 - r) * row.rate2 : (1 - r) * row.rate1 + r * row.rate2;
  return v;
}

ChartStatus FindStreamEventHours(const CurrentStruct& table, const SpringNeap& moon,
                                 StreamEventHours* out) {
  if (!out) return kPortNoContext;
  double v[kStreamHours];
  for (int32_t k = 0; k < static_cast<int32_t>(kStreamHours); ++k) {
    v[k] = StreamAtHour(table, k + kStreamFirstHour, moon).speed;
  }
  constexpr int32_t kLast = static_cast<int32_t>(kStreamHours) - 1;
  auto limited = [](int32_t limit) { return limit > kLast ? kLast : limit; };
  StreamEventHours h;
  // Slack before flood: late in the cycle first, then an earlier one that
  // is at least as weak, as long as the weak spell goes on.
  int32_t k0 = v[10] <= v[11] ? 10 : v[11] <= v[12] ? 11 : 12;
  double best = v[k0];
  h.slackBeforeFlood = k0 - 6;
  int32_t b = 0;
  for (int32_t k = 0; k <= 5; ++k) {
    if (v[k] <= best) {
      if (k - b > 4) break;
      b = k;
      best = v[k];
      h.slackBeforeFlood = k - 6;
    }
  }
  // Maximum flood.
  best = v[b];
  h.flood = b - 6;
  int32_t limit = limited(h.slackBeforeFlood > 0 ? h.slackBeforeFlood - 1 : std::min(b, 3) + 6);
  for (int32_t k = b + 1; k <= limit; ++k) {
    if (v[k] > best) {
      b = k;
      best = v[k];
      h.flood = k - 6;
    }
  }
  if (b == limit) {
    for (int32_t k = limit + 1; k <= kLast && v[k] >= best; ++k) {
      b = k;
      best = v[k];
      h.flood = k - 6;
    }
  }
  auto ebbLimit = [&](int32_t from) {
    int32_t l = from > 6 ? kLast : from + 6;
    if (h.slackBeforeFlood > 0) l -= 6 - h.slackBeforeFlood;
    return limited(l);
  };
  // Slack before ebb.
  best = v[b];
  h.slackBeforeEbb = b - 6;
  limit = ebbLimit(b);
  for (int32_t k = b + 1; k <= limit; ++k) {
    if (v[k] < best) {
      b = k;
      best = v[k];
      h.slackBeforeEbb = k - 6;
    }
  }
  // Maximum ebb.
  best = v[b];
  h.ebb = b - 6;
  limit = ebbLimit(b);
  for (int32_t k = b + 1; k <= limit; ++k) {
    if (v[k] > best) {
      b = k;
      best = v[k];
      h.ebb = k - 6;
    }
  }
  // An early slack before flood leaves the ebb's end at the table's start.
  if (h.slackBeforeFlood < 0) {
    for (int32_t k = 0; k <= h.slackBeforeFlood + 5; ++k) {
      if (v[k] > best) {
        best = v[k];
        h.ebb = k - 6;
      }
    }
    if (h.ebb < 0) {
      best = v[h.slackBeforeEbb + 6];
      for (int32_t k = 0; k <= h.ebb + 5; ++k) {
        if (v[k] < best) {
          best = v[k];
          h.slackBeforeEbb = k - 6;
        }
      }
    }
  }
  *out = h;
  const bool coincide = h.slackBeforeFlood == h.flood || h.flood == h.slackBeforeEbb ||
                        h.slackBeforeEbb == h.ebb || h.ebb == h.slackBeforeFlood;
  return coincide ? kStreamEventsCoincide : kChartOk;
}

void ClassifyStreamRecord(CurrentValue* record, CurrentValue* previous,
                          const StreamEventHours& hours) {
  if (!record) return;
  const int32_t e = HourOf(*record);
  if (std::abs(e) != kStreamLastHour) {
    record->kind = e == hours.slackBeforeFlood ? kSlackBeforeFlood
                   : e == hours.flood          ? kMaximumFlood
                   : e == hours.slackBeforeEbb ? kSlackBeforeEbb
                   : e == hours.ebb            ? kMaximumEbb
                                               : kStreamValue;
    return;
  }
  const int32_t edge = kStreamLastHour;
  const uint8_t kind = std::abs(hours.slackBeforeFlood) == edge ? kSlackBeforeFlood
                       : std::abs(hours.flood) == edge          ? kMaximumFlood
                       : std::abs(hours.slackBeforeEbb) == edge ? kSlackBeforeEbb
                       : std::abs(hours.ebb) == edge            ? kMaximumEbb
                                                                : kStreamValue;
  record->kind = kind;
  if (!previous || previous->kind != kind || kind == kStreamValue) return;
  // The same event at both ends of two cycles: one moment, listed once.
  const bool slack = kind == kSlackBeforeFlood || kind == kSlackBeforeEbb;
  const bool demotePrevious =
      slack ? previous->speed >= record->speed : previous->speed <= record->speed;
  (demotePrevious ? previous : record)->kind = kStreamValue;
}

double InterpolateStreamDirection(double a, double b, double f) {
  const bool compass = a >= 0 && a <= 360 && b >= 0 && b <= 360;
  if (!compass || std::fabs(b - a) <= 270) return Blend(a, b, f);
  // Less than a quarter turn apart across north: the short way round, not
  // through the opposite heading.
  if (a < b) {
    a += 360;
  } else {
    b += 360;
  }
  return std::fmod(Blend(a, b, f), 360.0);
}

ChartStatus HourlyStreamAtTime(GlobalTideStruct* port, const CurrentStruct& table, int32_t date,
                               int32_t time, CurrentValue* out) {
  if (!port || !port->context || !out) return kPortNoContext;
  const ChartStatus final = CheckStreamTable(table);
  if (final == kTideUnusableData) return final;
  SpringNeap moon;
  ChartStatus status = ComputeSpringNeapRatio(table, date, time, &moon);
  if (status != kChartOk) return status;
  const int32_t zone = table.zoneOffset;
  int64_t ts = 0;
  status = DaySeconds(zone, date, time, &ts);
  if (status != kChartOk) return status;
  DayHighWaters d;
  status = HighWatersOf(port, zone, date, time, 0, &d);
  if (status != kChartOk) return status;

  // The high water the moment counts from, and a second one when it lies
  // more than five hours from the first.
  enum { kNone, kPrevious, kNext, kSecond, kThird } second = kNone;
  int64_t thw = d.times[0];
  const int64_t* t = d.times;
  const int64_t lastOfDay = t[d.count - 1];
  if (ts < t[0] - kNearHighWater) {
    second = kPrevious;
  } else if (ts > lastOfDay + kNearHighWater) {
    thw = lastOfDay;
    second = kNext;
  } else if (d.count == 2) {
    if (ts < t[0] + kNearHighWater) {
      thw = t[0];
    } else if (ts > t[1] - kNearHighWater) {
      thw = t[1];
    } else {
      second = kSecond;
    }
  } else if (d.count == 3) {
    if (ts < t[0] + kNearHighWater) {
      thw = t[0];
    } else if (ts <= t[1] - kNearHighWater) {
      second = kSecond;
    } else if (ts <= t[1] + kNearHighWater) {
      thw = t[1];
    } else if (ts > t[2] - kNearHighWater) {
      thw = t[2];
    } else {
      thw = t[1];
      second = kThird;
    }
  }
  int64_t thw2 = 0;
  if (second == kPrevious || second == kNext) {
    DayHighWaters other;
    status = HighWatersOf(port, zone, date, time, second == kPrevious ? 1 : -1, &other);
    if (status != kChartOk) return status;
    thw2 = second == kPrevious ? other.times[other.count - 1] : other.times[0];
  } else if (second != kNone) {
    thw2 = second == kSecond ? t[1] : t[2];
  }

  int64_t dt = ts - thw;
  int64_t lo = 0, hi = 0;
  if (second == kNone) {
    lo = FloorDiv(dt, kHour);
    hi = lo + 1;
  } else {
    if (thw2 < thw) std::swap(thw, thw2);
    dt = ts - thw;
    lo = FloorDiv(dt, kHour);
    hi = lo + 1;
    if (lo > kStreamLastHour) {
      dt = ts - thw2;
      lo = FloorDiv(dt, kHour);
    }
    if (hi > kStreamLastHour) hi = FloorDiv(ts - thw2, kHour) + 1;
  }
  if (!InTable(lo) || !InTable(hi)) return kStreamHourOutsideTable;
  const double f = static_cast<double>(dt - FloorDiv(dt, kHour) * kHour) / kHour;
  const CurrentValue a = StreamAtHour(table, static_cast<int32_t>(lo), moon);
  const CurrentValue b = StreamAtHour(table, static_cast<int32_t>(hi), moon);
  CurrentValue v{};
  BlendRecord(a, b, f, &v);
  v.kind = kStreamValue;
  v.time = time;
  *out = v;
  return final;
}

ChartStatus HourlyStreamEvents(GlobalTideStruct* port, const CurrentStruct& table, int32_t date,
                               CurrentValue out[kStreamEventSlots]) {
  if (!port || !port->context || !out) return kPortNoContext;
  ChartStatus status = CheckStreamTable(table);
  if (status != kChartOk) return status;
  SpringNeap moon;
  status = ComputeSpringNeapRatio(table, date, 0, &moon);
  if (status != kChartOk) return status;
  StreamEventHours hours;
  const ChartStatus events = FindStreamEventHours(table, moon, &hours);
  const bool coincide = events == kStreamEventsCoincide;
  const int32_t zone = table.zoneOffset;
  int64_t midnight = 0;
  status = DaySeconds(zone, date, 0, &midnight);
  if (status != kChartOk) return status;
  HighWaterSpan span;
  status = LoadSpan(port, zone, date, true, &span);
  if (status != kChartOk) return status;

  CurrentValue records[kStreamDayRecords];
  int32_t count = 0;
  // The walk ends with the day; a day none of whose hours lie in the
  // table ends it at the next day's end instead of going on for ever.
  const int64_t end = midnight + 2 * kDay;
  int64_t time = midnight;
  int32_t clockDate = date, clockTime = 0;
  while (time < end && (count == 0 || (clockDate == date && count < kStreamDayRecords))) {
    const int64_t reference = ReferenceFor(span, time);
    int64_t h = FloorDiv(time - reference, kHour);
    time = reference + h * kHour;
    status = ClockDate(zone, time, &clockDate, &clockTime);
    if (status != kChartOk) return status;
    if (clockDate == date && InTable(h)) {
      while (clockDate == date && InTable(h) && count < kStreamDayRecords) {
        CurrentValue& r = records[count];
        r = StreamAtHour(table, static_cast<int32_t>(h), moon);
        r.time = clockTime;
        ClassifyStreamRecord(&r, count > 0 ? &records[count - 1] : nullptr, hours);
        ++count;
        time += kHour;
        ++h;
        status = ClockDate(zone, time, &clockDate, &clockTime);
        if (status != kChartOk) return status;
      }
    } else {
      if (clockDate == date && !InGap(h)) {
        return kStreamHourOutsideTable;
      }
      time += kHour;
      status = ClockDate(zone, time, &clockDate, &clockTime);
      if (status != kChartOk) return status;
    }
  }
  if (count == 0) return kStreamHourOutsideTable;

  for (int32_t i = 0; i < kStreamEventSlots; ++i) out[i].kind = kNoCurrentEvent;
  int32_t stored = 0;
  for (int32_t i = 0; i < count && stored < kStreamEventSlots; ++i) {
    const uint8_t kind = records[i].kind;
    if (kind == kStreamValue) continue;
    if (coincide && (kind == kMaximumEbb || kind == kSlackBeforeEbb)) continue;
    if (stored > 0 && out[stored - 1].kind == kind) continue;
    out[stored++] = records[i];
  }
  return coincide ? kStreamEventsCoincide : kChartOk;
}

ChartStatus HourlyStreamCurve(GlobalTideStruct* port, const CurrentStruct& table, int32_t date,
                              int32_t time, int32_t hours, uint16_t step, CurrentValue* out) {
  if (!port || !port->context || !out) return kPortNoContext;
  // Slots must fall on the hour: the anchors are whole hours apart.
  if (step == 0 || kSlotsPerHourAtStep1 % step != 0) return kStreamBadStep;
  const int32_t perHour = kSlotsPerHourAtStep1 / step;
  const int64_t s = int64_t{step} * kCurveStepSeconds;
  const int64_t n = hours > 0 ? int64_t{hours} * perHour : 0;
  const int32_t zone = table.zoneOffset;
  int64_t midnight = 0, ts = 0;
  ChartStatus status = DaySeconds(zone, date, 0, &midnight);
  if (status == kChartOk) status = DaySeconds(zone, date, time, &ts);
  if (status != kChartOk) return status;
  ChartStatus final = CheckStreamTable(table);
  if (final == kTideUnusableData) return final;
  SpringNeap moon;
  status = ComputeSpringNeapRatio(table, date, time, &moon);
  if (status != kChartOk) return status;
  StreamEventHours eventHours;
  const ChartStatus events = FindStreamEventHours(table, moon, &eventHours);
  if (final == kChartOk) final = events;
  for (int64_t i = 0; i < n; ++i) out[i].kind = kNoCurrentEvent;

  HighWaterSpan span;
  status = LoadSpan(port, zone, date, false, &span);
  if (status != kChartOk) return status;
  int64_t reference = ReferenceFor(span, ts);
  int64_t dt = ts - reference;
  int64_t h = FloorDiv(dt, kHour);
  if (!InGap(h)) return kStreamHourOutsideTable;
  h = std::clamp<int64_t>(h, kStreamFirstHour, kStreamLastHour);
  CurrentValue before = StreamAtHour(table, static_cast<int32_t>(h), moon);
  before.time = Hhmmss(reference + h * kHour - midnight);
  ClassifyStreamRecord(&before, nullptr, eventHours);
  int64_t k = FloorDiv(h * kHour - dt, s) + perHour;
  int64_t at = reference + (h + 1) * kHour;
  ++h;

  // Anchors: one record every whole hour from the high water in force,
  // perHour slots apart.
  int64_t first = -1, last = -1;
  int32_t clockDate = date, clockTime = 0;
  const int64_t end = ts + int64_t{hours} * kHour;
  // Each pass runs through a cycle of the table; high waters that keep the
  // walk from moving on (a hostile standard port) end it instead.
  int64_t passes = 2 * (int64_t{hours} + 2);
  while (at < end && k < n) {
    if (--passes < 0) return kStreamHourOutsideTable;
    while (InTable(h) && k < n) {
      if (k >= 0) {
        CurrentValue& r = out[k];
        r = StreamAtHour(table, static_cast<int32_t>(h), moon);
        r.time = Hhmmss(at - midnight);
        ClassifyStreamRecord(&r, last >= 0 ? &out[last] : nullptr, eventHours);
        if (first < 0) first = k;
        last = k;
      }
      at += kHour;
      ++h;
      k += perHour;
    }
    status = ClockDate(zone, at, &clockDate, &clockTime);
    if (status != kChartOk) return status;
    if (clockDate != date) {
      // A new day: its high waters and its place between the phases.
      date = clockDate;
      span.previous = span.today.times[span.today.count - 1];
      span.today = span.following;
      status = HighWatersOf(port, zone, date, clockTime, -1, &span.following);
      if (status != kChartOk) return status;
      span.next = span.following.times[0];
      status = ComputeSpringNeapRatio(table, clockDate, clockTime, &moon);
      if (status != kChartOk) return status;
    }
    reference = ReferenceFor(span, at);
    dt = at - reference;
    h = FloorDiv(dt, kHour);
    if (!InGap(h)) return kStreamHourOutsideTable;
    at = reference + h * kHour;
    // The anchor's slot from its own time: moving k by the floor of the
    // shift would put it a slot early whenever the shift is not a whole
    // number of slots (at step 20 a whole curve an hour off its slots).
    k = FloorDiv(at - ts, s);
    // Into the table, and into the output: whole hours later.
    int64_t x = 0;
    if (h > kStreamLastHour) {
      x = h - kStreamLastHour;
    } else if (h < kStreamFirstHour) {
      x = kStreamFirstHour - h;
    } else if (k < 0) {
      x = (-k + perHour - 1) / perHour;
    }
    h += h > kStreamLastHour ? -x : x;
    at += x * kHour;
    k += x * perHour;
    if (h > kStreamFirstHour && eventHours.slackBeforeFlood < h && h < eventHours.flood) {
      (last >= 0 ? out[last] : before).kind = kSlackBeforeFlood;
    }
  }
  CurrentValue after =
      StreamAtHour(table, static_cast<int32_t>(std::clamp<int64_t>(h, kStreamFirstHour,
                                                                    kStreamLastHour)),
                   moon);
  after.time = Hhmmss(at - midnight);
  ClassifyStreamRecord(&after, last >= 0 ? &out[last] : nullptr, eventHours);

  // Flood or ebb running, from the slack each anchor follows.
  if (final == kChartOk) {
    uint8_t firstSlack = kStreamValue;
    for (int64_t i = first; i >= 0 && i <= last; ++i) {
      const uint8_t kind = out[i].kind;
      if (kind == kSlackBeforeFlood || kind == kSlackBeforeEbb) {
        firstSlack = kind;
        break;
      }
    }
    if (before.kind == kStreamValue) {
      if (firstSlack != kStreamValue) {
        before.kind = firstSlack == kSlackBeforeFlood ? kEbbing : kFlooding;
      }
    } else {
      before.kind = RunningKind(before.kind);
    }
    uint8_t running = before.kind;
    for (int64_t i = first; i >= 0 && i <= last; ++i) {
      CurrentValue& r = out[i];
      if (r.kind == kNoCurrentEvent) continue;
      if (r.kind == kSlackBeforeFlood || r.kind == kSlackBeforeEbb) {
        running = r.kind == kSlackBeforeFlood ? kFlooding : kEbbing;
      }
      r.kind = running;
    }
    after.kind = after.kind == kStreamValue ? running : RunningKind(after.kind);
  } else {
    for (int64_t i = first; i >= 0 && i <= last; ++i) {
      if (out[i].kind != kNoCurrentEvent) out[i].kind = kStreamValue;
    }
    before.kind = after.kind = kStreamValue;
  }

  // The slots between: linear from each anchor to the next, from the
  // record before the start to the first and from the last to the record
  // after the end. A curve shorter than its first anchor runs from the one
  // to the other.
  // Slots count from the start, record times from midnight: a curve that
  // starts later places the two records by their distance from its start.
  const int64_t start = ts - midnight;
  const int64_t beforeSlot = (HhmmssToSeconds(before.time) - start) / s;
  const int64_t afterSlot = (HhmmssToSeconds(after.time) - start) / s;
  const int64_t f1 = first >= 0 ? first : afterSlot;
  const CurrentValue& firstAnchor = first >= 0 ? out[first] : after;
  const int64_t d0 = f1 - beforeSlot;
  if (d0 != 0) {
    for (int64_t e = 0; e < f1 && e < n; ++e) {
      const double w = static_cast<double>(f1 - e) / d0;
      BlendRecord(firstAnchor, before, w, &out[e]);
      out[e].time = Hhmmss(start + s * e);
      out[e].kind = before.kind;
    }
  }
  if (first < 0) return final;
  int64_t a = first;
  for (int64_t b = first + 1; b <= last; ++b) {
    if (out[b].kind == kNoCurrentEvent) continue;
    for (int64_t j = 1; a + j < b; ++j) {
      const double w = static_cast<double>(j) / (b - a);
      BlendRecord(out[a], out[b], w, &out[a + j]);
      out[a + j].time = AddHhmmss(out[a].time, Hhmmss(s * j));
      out[a + j].kind = out[a].kind;
    }
    a = b;
  }
  const int64_t m = afterSlot - last;
  if (m != 0) {
    for (int64_t j = 1; last + j < n; ++j) {
      const double w = static_cast<double>(j) / m;
      BlendRecord(out[last], after, w, &out[last + j]);
      out[last + j].time = AddHhmmss(out[last].time, Hhmmss(s * j));
      out[last + j].kind = after.kind;
    }
  }
  return final;
}

}  // namespace tides::chart
