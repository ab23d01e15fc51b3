#include "charts/glue/chart_station_values.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "charts/glue/chart_catalogue.h"
#include "charts/glue/chart_data_port.h"
#include "charts/glue/chart_port_queries.h"
#include "charts/kernel/chart_values.h"
#include "charts/kernel/port_status.h"
#include "kernel/date_time.h"
#include "kernel/mutex.h"
#include "positioning/gps_service.h"

namespace charts::glue {
namespace {

constexpr int32_t kDaySeconds = 86400;
// The two-digit years of the packed dates stand for 1970 .. 2069.
constexpr int32_t kLastPackedYear = 2069;
// The tide's trend is read this much after the moment.
constexpr int32_t kTrendSeconds = 900;
// The chart record whose body's first u32 is a second-generation chart's
// port base.
constexpr uint32_t kPortBaseTag = 6;

int32_t DayStart(int32_t seconds) {
  return seconds < 0 ? 0 : seconds - seconds % kDaySeconds;
}

// The day at a packed time's hours and minutes. Both carry the time's sign,
// and the hours run past 23 for a value of the next day.
// A time past the last second a tDateTime count holds (in January 2068)
// is held at it.
int32_t SlotTime(int32_t hhmmss, int32_t day) {
  const int64_t hours = hhmmss / 10000;
  const int64_t minutes = hhmmss / 100 % 100;
  const int64_t t = int64_t{DayStart(day)} + hours * 3600 + minutes * 60;
  return static_cast<int32_t>(std::min<int64_t>(t, std::numeric_limits<int32_t>::max()));
}

int32_t GpsLocalTimeOffset() {
  if (!positioning::gGps.Built()) return 0;
  positioning::tGps& gps = *positioning::gGps;
  ::kernel::tMutexGuard guard(gps.Mutex());
  return gps.GetDateValue() + gps.GetDaylightSavingOffset();
}

tUnitTimeOffsetFn gOffsetSource = GpsLocalTimeOffset;

}  // namespace

navigation::tTideEvent TideEventSlot(const TideValue& value, int32_t day) {
  if (value.kind > 5) return navigation::tTideEvent{};
  return navigation::tTideEvent{value.kind + 1, static_cast<float>(value.height),
                                SlotTime(value.time, day)};
}

navigation::tCurrentEvent CurrentEventSlot(const CurrentValue& value, int32_t day) {
  if (value.kind == kCurrentValueNone) return navigation::tCurrentEvent{};
  // By kernel kind: the slot's kind and whether the speed is an ebb's.
  struct tMapping {
    int32_t kind;
    bool ebb;
  };
  static constexpr tMapping kByKernelKind[] = {{4, false}, {5, true}, {6, false}, {7, true},
                                               {2, false}, {1, true}, {0, false}, {3, false}};
  const tMapping m =
      value.kind < std::size(kByKernelKind) ? kByKernelKind[value.kind] : tMapping{0, false};
  const float speed = static_cast<float>(value.speed);
  return navigation::tCurrentEvent{m.kind, m.ebb ? -speed : speed,
                                   static_cast<float>(value.direction), SlotTime(value.time, day)};
}

bool PackChartLocalTime(int32_t seconds, int32_t* date, int32_t* time) {
  *date = 0;
  *time = 0;
  const tDateTime local(seconds);
  if (local.year > kLastPackedYear) return false;
  *date = local.day * 10000 + local.month * 100 + local.year % 100;
  *time = local.hours * 10000 + local.minutes * 100 + local.seconds;
  return true;
}

void SetUnitTimeOffsetSource(tUnitTimeOffsetFn source) {
  gOffsetSource = source ? source : GpsLocalTimeOffset;
}

int32_t UnitLocalTimeOffset() {
  return gOffsetSource();
}

ChartStatus ChartSetUnitTimeOffset(ChartPortContext* context) {
  return BoundChartPortQueries().setLocalTimeOffset(context,
                                                    SecondsToHhmmss(UnitLocalTimeOffset()));
}

ChartStatus ChartOpenChartPorts(ChartPortContext* context, uint32_t file, bool secondGeneration) {
  uint32_t base = 0;
  if (secondGeneration) {
    kernel::RecordContext walk;
    kernel::InitRecordContext(walk, file, 0);
    if (kernel::FindRecord(walk, kPortBaseTag) != kPortBaseTag) return kPortSectionsMissing;
    // The header lies before the body: the tag word and the length.
    const ChartContext header{file, walk.bodyStart - 2u - walk.lengthWidth};
    ChartRecordSpan span;
    ChartStatus s = ChartOpenRecord(header, &span);
    if (s == kChartOk) s = ChartReadRecordLong(&span, &base, true);
    if (s != kChartOk) return s;
  }
  ChartStatus s = ChartSetPortGeneration(secondGeneration ? 2 : 1, base);
  if (s != kChartOk) return s;
  ChartInitPortContext(*context);
  return ChartOpenPortTables(context, file);
}

bool ChartTideNow(ChartPortContext* context, uint32_t port, int32_t seconds,
                  navigation::tTideEvent* slot) {
  const tChartPortQueries& q = BoundChartPortQueries();
  int32_t date = 0, time = 0, laterDate = 0, laterTime = 0;
  if (!PackChartLocalTime(seconds, &date, &time)) return false;
  // 900 s on may be the next day: its own date, never 24:xx:xx. No
  // tDateTime count holds it after the range's last quarter hour.
  if (seconds > std::numeric_limits<int32_t>::max() - kTrendSeconds ||
      !PackChartLocalTime(seconds + kTrendSeconds, &laterDate, &laterTime)) {
    return false;
  }
  TideValue now{}, later{};
  if (q.tideAtTime(context, port, date, time, &now) != kChartOk) return false;
  if (q.tideAtTime(context, port, laterDate, laterTime, &later) != kChartOk) return false;
  *slot = TideEventSlot(now, seconds);
  slot->kind = later.height >= now.height ? navigation::kRisingTide : navigation::kFallingTide;
  return true;
}

bool ChartTideExtremes(ChartPortContext* context, uint32_t port, int32_t seconds,
                       navigation::tTideEvent* highest, navigation::tTideEvent* lowest) {
  int32_t date = 0, time = 0;
  if (!PackChartLocalTime(seconds, &date, &time)) return false;
  TideValue events[5] = {};
  if (BoundChartPortQueries().tideEvents(context, port, date, events) != kChartOk) return false;
  const TideValue* high = nullptr;
  const TideValue* low = nullptr;
  for (const TideValue& e : events) {
    if (e.kind == kTideValueNone) continue;
    if (!high || e.height > high->height) high = &e;
    if (!low || e.height < low->height) low = &e;
  }
  *highest = TideEventSlot(high ? *high : events[0], seconds);
  *lowest = TideEventSlot(low ? *low : events[0], seconds);
  return true;
}

bool ChartCurrentNow(ChartPortContext* context, uint32_t port, int32_t seconds,
                     navigation::tCurrentEvent* slot) {
  int32_t date = 0, time = 0;
  if (!PackChartLocalTime(seconds, &date, &time)) return false;
  CurrentValue now{};
  if (BoundChartPortQueries().currentAtTime(context, port, date, time, &now) != kChartOk) {
    return false;
  }
  *slot = CurrentEventSlot(now, seconds);
  return true;
}

}  // namespace charts::glue
