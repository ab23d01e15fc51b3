#pragma once
// A chart tide or current port's values as the unit shows them: the
// present value and the day's extremes of the port symbols, and the
// conversions of the kernel's value records (chart_port_records.h) into the
// event slots of the tide and current station records (navigation's
// tTideEvent and tCurrentEvent) that the station replies carry.
//
// Times: `seconds` and `day` are local tDateTime seconds (since 2000-01-01
// 00:00); a day is the calendar day that holds it. The queries take the
// local date packed DDMMYY and the time HHMMSS, which covers the years
// 1970 to 2069 only: a later date gives no value. A slot's time is the day
// at the value's hours and minutes, seconds 0 (a curve value past 23:59
// lands on the next day).
//
// The queries go through the bound port queries (chart_port_queries.h) on
// a context whose port tables are open, with its local time offset set
// (ChartSetUnitTimeOffset) and, for the present values, the port kind that
// the port is of selected (5 tide, 6 current, or 7). Context: the caller's,
// under the glue's engine-wide mutex.

#include <cstdint>

#include "charts/glue/chart_port_context.h"
#include "charts/glue/chart_port_records.h"
#include "charts/glue/layer.h"
#include "charts/kernel/chart_status.h"
#include "navigation/current_event.h"
#include "navigation/tide_event.h"

namespace charts::glue {

// Kind t + 1 for the kernel's tide kinds 0 .. 5, the height and the time
// at the day; an empty record (kind 6, or any other) gives kind 0, height
// 0 and time 0.
navigation::tTideEvent TideEventSlot(const TideValue& value, int32_t day);

// By the kernel's current kind: 0 -> 4, 1 -> 5, 2 -> 6, 3 -> 7, 4 -> 2,
// 5 -> 1, 7 -> 3, other -> 0; the speed is the second value, negated for
// 1, 3 and 5 (ebb negative); the direction the first value. Kind 8 (none)
// gives an all-zero slot.
navigation::tCurrentEvent CurrentEventSlot(const CurrentValue& value, int32_t day);

// The local date and time of a seconds count, packed for the queries.
// False (outputs 0) for a date after 2069.
bool PackChartLocalTime(int32_t seconds, int32_t* date, int32_t* time);

// The unit's local time offset, seconds to add to UTC: the GPS service's
// zone offset plus the daylight-saving offset in force, read together
// under its mutex (0 while there is no GPS service). Tests set a source of
// their own; null sets the GPS service's back.
using tUnitTimeOffsetFn = int32_t (*)();
void SetUnitTimeOffsetSource(tUnitTimeOffsetFn source);
int32_t UnitLocalTimeOffset();
// Sets UnitLocalTimeOffset as signed HHMMSS on the context (the port
// query's result). Lock order: the engine mutex, then the GPS service's
// (taken and released here).
ChartStatus ChartSetUnitTimeOffset(ChartPortContext* context);

// Opens the port tables of a chart (its file word) in the context: for a
// second-generation chart the port base is the first u32 of its first
// primary tag-6 record, else there is none; the engine's generation pair
// is set to match, the context initialised and the tables opened
// (ChartOpenPortTables's result; 0x1000D for a chart without the record,
// or a record read's failure). Port kind 1 is then selected and the time
// offset is 0.
ChartStatus ChartOpenChartPorts(ChartPortContext* context, uint32_t file, bool secondGeneration);

// The tide at the moment: TideEventSlot of the value then, its kind 5
// when the height 900 s later is not lower, else 6. False (the slot
// untouched) when either query fails.
bool ChartTideNow(ChartPortContext* context, uint32_t port, int32_t seconds,
                  navigation::tTideEvent* slot);
// The day's highest and lowest high or low water (strict comparisons: of
// equal heights the first). With no event that day both are the first,
// empty, record. False when the query fails.
bool ChartTideExtremes(ChartPortContext* context, uint32_t port, int32_t seconds,
                       navigation::tTideEvent* highest, navigation::tTideEvent* lowest);
// The current at the moment: CurrentEventSlot of the value then. False
// when the query fails.
bool ChartCurrentNow(ChartPortContext* context, uint32_t port, int32_t seconds,
                     navigation::tCurrentEvent* slot);

}  // namespace charts::glue
