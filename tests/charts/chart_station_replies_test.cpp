// The chart ports' present values and their tide and current station
// replies, on a recording fake of the port queries: the curve plan, the
// conversions of the kernel's records into station slots, the day's
// high and low waters, the samples, the time offset and dates the
// queries are given, and one reply for every failure.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "charts/chart_engine.h"
#include "charts/glue/chart_port_queries.h"
#include "charts/glue/chart_station_replies.h"
#include "charts/glue/chart_station_values.h"
#include "charts/glue/chart_workspace.h"
#include "charts/port_charts.h"
#include "kernel/component_ids.h"
#include "kernel/date_time.h"
#include "kernel/mailbox.h"
#include "map/map_items.h"
#include "search/data_search_messages.h"

namespace station_replies_test {

using namespace charts::glue;
using charts::kernel::ChartStatus;
using charts::kernel::kChartOk;
using navigation::tCurrentEvent;
using navigation::tTideEvent;

// Local midnight of a date, tDateTime seconds.
int32_t Midnight(int32_t year, int32_t month, int32_t day) {
  // The product has to fit in int32_t seconds. Counting from the start of 2000, the largest count
  // falls on 19 January 2068, so later dates don't work here.
  return ::kernel::DaysFromDate(year, month, day) * 86400;
}

// Differs from kUnbound, so a test can tell a query that ran and failed from an entry that nobody
// bound.
constexpr ChartStatus kFailed = 0x10021;
constexpr ChartStatus kUnbound = 0x10001;

// 2024-03-10 00:00 local, and the request's moment in that day.
const int32_t kDay = Midnight(2024, 3, 10);
// 10 March 2024 packed as day, month, two-digit year: 10 x 10000 + 3 x 100 + 24.
const int32_t kDate = 100324;
// 15:30 rather than midnight, so a reply that forgot to go back to the start of the day would ask
// for and deliver visibly wrong times.
const int32_t kRequest = kDay + 15 * 3600 + 30 * 60;

// ---- the recording fake -------------------------------------------------------------------

struct tCall {
  // The label that Calls() selects by, such as "tideAt" or "tideCurve".
  std::string what;
  // For a "kind" call this holds the port kind instead of a port number.
  uint32_t port = 0;
  // For an "offset" call, time holds the signed hhmmss offset. Hours and step are filled by the
  // curve queries and stay 0 for the others.
  int32_t date = 0, time = 0, hours = 0;
  uint16_t step = 0;
  // Whether the engine mutex was held.
  bool locked = false;
};

// The defaults describe a flat tide, a day without events and queries that succeed, so each test
// sets just the part it varies.
struct tFake {
  std::vector<tCall> calls;
  // Upper case here, while the replies are expected to carry "Port Of Sample"; the change of case
  // happens on the reply's side.
  std::string name = "PORT OF SAMPLE";
  // The curve's value i (kind, height; the time is its 3-minute step).
  std::function<TideValue(int32_t i)> tide = [](int32_t) { return TideValue{2, 0, 1.0}; };
  // The speed of value i is i itself, so the speed of a sample shows which curve value it was
  // taken from.
  std::function<CurrentValue(int32_t i)> current = [](int32_t i) {
    return CurrentValue{4, 0, 90.0, static_cast<double>(i)};
  };
  // A query's answer at a date and time; the status of each query kind.
  std::function<TideValue(int32_t date, int32_t time)> tideAt = [](int32_t, int32_t) {
    return TideValue{2, 0, 1.0};
  };
  // Becomes a slot of kind 2 at 10:15, since kernel kind 4 maps to 2.
  CurrentValue currentNow{4, 101500, 45.0, 1.5};
  // Kind 6 marks a tide record without an event; kind 0 would be a high water, so the records
  // can't simply be zeroed.
  TideValue tideEvents[5] = {{6, 0, 0}, {6, 0, 0}, {6, 0, 0}, {6, 0, 0}, {6, 0, 0}};
  CurrentValue currentEvents[11];
  // eventsStatus serves both the tide and the current events, and tideAtStatus is also the answer
  // of the currentAt query.
  ChartStatus curveStatus = kChartOk, eventsStatus = kChartOk, tideAtStatus = kChartOk;
  // The tide query that fails (1-based), 0 none.
  int32_t failingTideAt = 0;

  tFake() {
    // For currents the empty kind is 8, not 6 as for tides; kind 6 is a real current event.
    for (CurrentValue& e : currentEvents) e = {8, 0, 0, 0};
  }

  // Returns copies in call order, so index 0 is the first call with that label and a later query
  // can't disturb the result.
  std::vector<tCall> Calls(const std::string& what) const {
    std::vector<tCall> out;
    for (const tCall& c : calls) {
      if (c.what == what) out.push_back(c);
    }
    return out;
  }
};

// The fake queries are lambdas without captures, so they reach the running test's fake through
// this pointer. It has to be set before a bound query runs.
tFake* gFake = nullptr;

bool EngineLocked() {
  return gChartGlue->engineMutex.LockCount() > 0;
}

// The returned reference points into the calls vector and holds until the next Record. Callers use
// it at once to fill in the fields that have no parameter here.
tCall& Record(const char* what, uint32_t port = 0, int32_t date = 0, int32_t time = 0) {
  tCall c;
  c.what = what;
  c.port = port;
  c.date = date;
  c.time = time;
  c.locked = EngineLocked();
  gFake->calls.push_back(c);
  return gFake->calls.back();
}

// Turns a count of 3-minute steps into hhmmss. Hours run on past 24 for the next day: step 490 is
// 1470 minutes, which gives 243000.
int32_t ClockOf(int32_t step3) {
  const int32_t minutes = step3 * 3;
  return minutes / 60 * 10000 + minutes % 60 * 100;
}

// A curve query: hours x 20 / step values, 3 x step minutes apart.
template <class tValue>
ChartStatus Curve(const char* what, uint32_t port, int32_t date, int32_t time, int32_t hours,
                  uint16_t step, const std::function<tValue(int32_t)>& value, tValue* out) {
  tCall& c = Record(what, port, date, time);
  c.hours = hours;
  c.step = step;
  // A step of 0 writes nothing and avoids the division. With 25 hours and step 10 the loop writes
  // 500 / 10 = 50 values, 30 minutes apart, so out needs room for that many.
  for (int32_t i = 0; step && i < hours * 20 / step; ++i) {
    out[i] = value(i);
    // Replaces whatever time the test's function set, so those functions need to get just the kind
    // and the height or speed right.
    out[i].time = ClockOf(i * step);
  }
  // The values are written even when the status is a failure. A reply that used them without
  // looking at the status would show up in the failing curve tests.
  return gFake->curveStatus;
}

// Entries not set here keep the default of tChartPortQueries and so answer as unbound.
tChartPortQueries FakeQueries() {
  tChartPortQueries q;
  q.selectPortKind = [](ChartPortContext*, int32_t kind) {
    Record("kind").port = static_cast<uint32_t>(kind);
    return kChartOk;
  };
  q.getPortName = [](const ChartPortContext*, uint32_t port, char* buffer, uint32_t size) {
    Record("name", port);
    std::strncpy(buffer, gFake->name.c_str(), size);
    return kChartOk;
  };
  q.setLocalTimeOffset = [](ChartPortContext*, int32_t hhmmss) {
    Record("offset").time = hhmmss;
    return kChartOk;
  };
  q.tideAtTime = [](ChartPortContext*, uint32_t port, int32_t date, int32_t time, TideValue* out) {
    Record("tideAt", port, date, time);
    // The call just recorded is already counted, so failingTideAt = 1 hits the first query and 0
    // matches none. A failing query leaves out untouched.
    if (static_cast<int32_t>(gFake->Calls("tideAt").size()) == gFake->failingTideAt) return kFailed;
    *out = gFake->tideAt(date, time);
    return gFake->tideAtStatus;
  };
  q.currentAtTime = [](ChartPortContext*, uint32_t port, int32_t date, int32_t time,
                       CurrentValue* out) {
    Record("currentAt", port, date, time);
    *out = gFake->currentNow;
    return gFake->tideAtStatus;
  };
  q.tideCurve = [](ChartPortContext*, uint32_t port, int32_t date, int32_t time, int32_t hours,
                   uint16_t step, TideValue* out) {
    return Curve("tideCurve", port, date, time, hours, step, gFake->tide, out);
  };
  q.currentCurve = [](ChartPortContext*, uint32_t port, int32_t date, int32_t time, int32_t hours,
                      uint16_t step, CurrentValue* out) {
    return Curve("currentCurve", port, date, time, hours, step, gFake->current, out);
  };
  q.tideEvents = [](ChartPortContext*, uint32_t port, int32_t date, TideValue* out) {
    Record("tideEvents", port, date);
    // Copies the five records whatever the status, so out must have room for five.
    std::copy(std::begin(gFake->tideEvents), std::end(gFake->tideEvents), out);
    return gFake->eventsStatus;
  };
  q.currentEvents = [](ChartPortContext*, uint32_t port, int32_t date, CurrentValue* out) {
    Record("currentEvents", port, date);
    // Eleven records here, against five for tides.
    std::copy(std::begin(gFake->currentEvents), std::end(gFake->currentEvents), out);
    return gFake->eventsStatus;
  };
  return q;
}

// ---- the fixture --------------------------------------------------------------------------

chart_fixture::PortDirectory Directory() {
  // A single port is enough, because names and values come from the fake queries. The name
  // "Harbour" does not turn up in the expected replies.
  chart_fixture::PortDirectory d;
  chart_fixture::Port harbour;
  harbour.name = "Harbour";
  d.ports.push_back(harbour);
  return d;
}

// What Take() found in the mailbox. The sequence of the message and the one inside the answer are
// separate fields, and Tide() checks both.
template <class tReply>
struct tReceived {
  int32_t messages = 0;
  int32_t componentId = 0;
  int16_t code = 0;
  int16_t sequence = 0;
  typename tReply::tAnswer answer;
};

// Seconds, zone and daylight saving together. It is a global because the offset source is a lambda
// without captures.
int32_t gOffset = 0;

// Runs the real reply code against an in-memory chart and the fake queries. The bindings are
// global, so SetUp installs them for each test and TearDown removes them.
class ChartStationReplies : public ::testing::Test {
 protected:
  ChartStationReplies() : chart_(Directory()) {}

  void SetUp() override {
    gFake = &fake;
    gOffset = 0;
    BindChartPortQueries(FakeQueries());
    SetUnitTimeOffsetSource([] { return gOffset; });
  }
  // The queries are unbound before gFake is cleared, since the fakes dereference it. The chart
  // memory is released while chart_ still exists, as members are destroyed after TearDown.
  void TearDown() override {
    BindChartPortQueries({});
    SetUnitTimeOffsetSource(nullptr);
    ReleaseChartMemory();
    gFake = nullptr;
  }

  // Origin 0 is a station of a chart; the failure table uses origin 1 for a station that the chart
  // code must turn down.
  static tHandle TideItem(int32_t chart, int32_t port, uint8_t origin = 0) {
    auto* item = new map::tStationItem;
    item->source[0] = chart;
    item->source[1] = port;
    item->origin = origin;
    tHandle h;
    h.Reset(item);
    return h;
  }
  // A different item class from TideItem. A tide request on such an item has to fail even though
  // it names a valid chart and port.
  static tHandle CurrentItem(int32_t chart, int32_t port) {
    auto* item = new map::tChartPointItem(0);
    item->chartValue = chart;
    item->object = port;
    tHandle h;
    h.Reset(item);
    return h;
  }

  template <class tReply>
  tReceived<tReply> Take() {
    tReceived<tReply> r;
    tMessageRef m;
    // Empties the mailbox and counts each message, so a reply posted twice is noticed. A message
    // of another type still sets the code but leaves the answer at its defaults, which then fails
    // the sequence check.
    while (box_.Take(m) == 0) {
      ++r.messages;
      r.componentId = m->componentId;
      r.code = m->code;
      if (const auto* reply = dynamic_cast<const tReply*>(m.Get())) {
        r.sequence = reply->sequence;
        r.answer = reply->answer;
      }
    }
    return r;
  }

  tReceived<search::tTideStationsReply> Tide(const tHandle& item, int32_t n, bool answers = true,
                                             int32_t day = kRequest) {
    // The answers flag is the expected return value. The checks below apply either way: a failing
    // request still posts exactly one message with its serial and leaves the engine mutex free.
    EXPECT_EQ(ChartTideStationReply(item, day, n, 4711, box_.Address()), answers);
    EXPECT_FALSE(EngineLocked());
    auto r = Take<search::tTideStationsReply>();
    EXPECT_EQ(r.messages, 1);
    EXPECT_EQ(r.componentId, kDataSearchId);
    EXPECT_EQ(r.code, search::kFindTideStationsReply);
    EXPECT_EQ(r.answer.sequence, 4711);
    EXPECT_EQ(r.sequence, 4711);
    return r;
  }
  // The counterpart of Tide() for currents, with the day fixed to kRequest.
  tReceived<search::tCurrentStationsReply> Current(const tHandle& item, int32_t n,
                                                   bool answers = true) {
    EXPECT_EQ(ChartCurrentStationReply(item, kRequest, n, 815, box_.Address()), answers);
    EXPECT_FALSE(EngineLocked());
    auto r = Take<search::tCurrentStationsReply>();
    EXPECT_EQ(r.messages, 1);
    EXPECT_EQ(r.code, search::kFindCurrentStationsReply);
    EXPECT_EQ(r.answer.sequence, 815);
    return r;
  }

  tFake fake;
  port_charts::PortChart chart_;
  tMailbox box_;
};

void ExpectEmptyTideSlot(const tTideEvent& e) {
  EXPECT_EQ(e.kind, 0);
  EXPECT_EQ(e.height, 0);
  EXPECT_EQ(e.time, 0);
}

// ---- the port -----------------------------------------------------------------------------

TEST(ChartPortQueries, AnUnboundEntryFailsAndABoundOneIsCalled) {
  // This is a plain TEST without the fixture, so it sets the global binding itself and clears it
  // again at the end.
  BindChartPortQueries({});
  const tChartPortQueries& q = BoundChartPortQueries();
  TideValue v{7, 7, 7};
  int32_t kind = 3;
  EXPECT_EQ(q.tideAtTime(nullptr, 1, kDate, 0, &v), kUnbound);
  EXPECT_EQ(q.getPortKind(nullptr, 1, &kind), kUnbound);
  EXPECT_EQ(q.listServiceTreeRoots(nullptr, nullptr, 0), kUnbound);
  // An unbound entry doesn't write its outputs: the 7 and the 3 from above are still there.
  EXPECT_EQ(v.kind, 7);
  EXPECT_EQ(kind, 3);
  tChartPortQueries one;
  one.getPortKind = [](const ChartPortContext*, uint32_t port, int32_t* out) {
    *out = static_cast<int32_t>(port) + 1;
    return kChartOk;
  };
  // Binding replaces the whole table. Only getPortKind answers afterwards, and tideAtTime is still
  // unbound.
  BindChartPortQueries(one);
  EXPECT_EQ(BoundChartPortQueries().getPortKind(nullptr, 4, &kind), kChartOk);
  EXPECT_EQ(kind, 5);
  EXPECT_EQ(BoundChartPortQueries().tideAtTime(nullptr, 1, kDate, 0, &v), kUnbound);
  BindChartPortQueries({});
}

// ---- curve plan and slots -----------------------------------------------------------------

TEST(ChartCurvePlanTable, SamplesStepAndValues) {
  // The step counts 3-minute units over 25 hours, so values = 500 / step. The plan takes the
  // finest step that gives no more values than samples wanted, with 25 values as the floor: 124 is
  // below 125 and gets step 5, 100 values. Samples are capped at 179, and a request of zero or
  // less gets an empty plan.
  struct tCase {
    int32_t wanted;
    ChartCurvePlan plan;
  } const cases[] = {
      {180, {179, 4, 125}},
      {179, {179, 4, 125}},
      {125, {125, 4, 125}},
      {124, {124, 5, 100}},
      {100, {100, 5, 100}},
      {98, {98, 10, 50}},
      {87, {87, 10, 50}},
      {50, {50, 10, 50}},
      // Fewer than 25: the tidal-stream tables divide 20, so 25 values.
      {49, {49, 20, 25}},
      {24, {24, 20, 25}},
      {1, {1, 20, 25}},
      {0, {0, 0, 0}},
      {-5, {0, 0, 0}},
  };
  for (const tCase& c : cases) {
    const ChartCurvePlan p = PlanChartCurve(c.wanted);
    EXPECT_EQ(p.samples, c.plan.samples) << c.wanted;
    EXPECT_EQ(p.step, c.plan.step) << c.wanted;
    EXPECT_EQ(p.values, c.plan.values) << c.wanted;
  }
}

TEST(ChartEventSlots, TideKindsHeightsAndTimesAtTheDay) {
  for (uint8_t kind = 0; kind <= 5; ++kind) {
    const tTideEvent e = TideEventSlot({kind, 134512, 1.25}, kRequest);
    // The slot's kind is the kernel's plus one, which keeps 0 free for an empty slot.
    EXPECT_EQ(e.kind, kind + 1);
    EXPECT_EQ(e.height, 1.25f);
    // The day at 13:45, seconds dropped.
    EXPECT_EQ(e.time, kDay + 13 * 3600 + 45 * 60);
  }
  // From kind 6 upwards the whole slot is empty, time and height included, even if the record
  // carries values.
  ExpectEmptyTideSlot(TideEventSlot({6, 134512, 1.25}, kRequest));
  ExpectEmptyTideSlot(TideEventSlot({9, 134512, 1.25}, kRequest));
  // A curve value of the next day, and one before midnight counted back.
  EXPECT_EQ(TideEventSlot({2, 243000, 0}, kRequest).time, kDay + 86400 + 30 * 60);
  // The sign covers the whole hhmmss: -13000 is 1 hour 30 minutes before midnight, not one hour
  // back and 30 minutes forward.
  EXPECT_EQ(TideEventSlot({2, -13000, 0}, kRequest).time, kDay - 90 * 60);
}

TEST(ChartEventSlots, CurrentKindsSpeedSignsAndDirection) {
  struct tCase {
    uint8_t kernel;
    int32_t kind;
    float speed;
  } const cases[] = {
      {0, 4, 2.5f},  {1, 5, -2.5f}, {2, 6, 2.5f}, {3, 7, -2.5f}, {4, 2, 2.5f},
      {5, 1, -2.5f}, {6, 0, 2.5f},  {7, 3, 2.5f}, {9, 0, 2.5f},
  };
  // The kinds follow a table, not an offset as for tides, and kernel kinds 1, 3 and 5 turn the
  // speed negative. The unknown kind 9 falls back to 0 but keeps speed, direction and time.
  for (const tCase& c : cases) {
    const tCurrentEvent e = CurrentEventSlot({c.kernel, 61500, 123.0, 2.5}, kRequest);
    EXPECT_EQ(e.kind, c.kind) << int(c.kernel);
    EXPECT_EQ(e.speed, c.speed) << int(c.kernel);
    EXPECT_EQ(e.direction, 123.0f) << int(c.kernel);
    EXPECT_EQ(e.time, kDay + 6 * 3600 + 15 * 60) << int(c.kernel);
  }
  // Kernel kind 8 empties the slot. Slot kind 0 is also what kernel kind 6 gives, so the kind
  // alone doesn't tell an empty slot from a real one.
  const tCurrentEvent none = CurrentEventSlot({8, 61500, 123.0, 2.5}, kRequest);
  EXPECT_EQ(none.kind, 0);
  EXPECT_EQ(none.speed, 0);
  EXPECT_EQ(none.direction, 0);
  EXPECT_EQ(none.time, 0);
}

TEST(ChartLocalTime, DatesPackAsDdmmyyAndTimesAsHhmmss) {
  int32_t date = 0, time = 0;
  ASSERT_TRUE(PackChartLocalTime(kRequest, &date, &time));
  EXPECT_EQ(date, kDate);
  EXPECT_EQ(time, 153000);
  // The last second a tDateTime count holds.
  ASSERT_TRUE(PackChartLocalTime(std::numeric_limits<int32_t>::max(), &date, &time));
  // 2147483647 seconds are 24855 days and 11647 seconds, which from the start of 2000 is 19
  // January 2068, 03:14:07. The time is a plain integer, so its leading zero is gone.
  EXPECT_EQ(date, 190168);
  EXPECT_EQ(time, 31407);
}

// ---- present values -----------------------------------------------------------------------

class ChartPresentValues : public ChartStationReplies {
 protected:
  // Zeroed and passed straight through; the fake queries ignore it.
  ChartPortContext context_{};
};

TEST_F(ChartPresentValues, TheTideNowRisesOrFallsByTheHeight900SecondsLater) {
  for (double later : {1.5, 1.0, 0.5}) {
    fake.calls.clear();
    fake.tideAt = [later](int32_t, int32_t time) {
      // The kernel kind is 3 in each case, so rising or falling can come only from comparing the
      // two heights.
      return TideValue{3, time, time == 153000 ? 1.0 : later};
    };
    tTideEvent slot;
    ASSERT_TRUE(ChartTideNow(&context_, 3, kRequest, &slot));
    // Equal heights count as rising.
    EXPECT_EQ(slot.kind, later >= 1.0 ? navigation::kRisingTide : navigation::kFallingTide);
    EXPECT_EQ(slot.height, 1.0f);
    EXPECT_EQ(slot.time, kDay + 15 * 3600 + 30 * 60);
    const auto asked = fake.Calls("tideAt");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].port, 3u);
    EXPECT_EQ(asked[0].date, kDate);
    EXPECT_EQ(asked[1].time, 154500);
  }
}

TEST_F(ChartPresentValues, TheTideNowFailsWithEitherQuery) {
  for (int32_t failing : {1, 2}) {
    fake.calls.clear();
    fake.failingTideAt = failing;
    // The nines show that a failure of the first or the second query leaves the caller's slot as
    // it was.
    tTideEvent slot{9, 9, 9};
    EXPECT_FALSE(ChartTideNow(&context_, 1, kRequest, &slot)) << failing;
    EXPECT_EQ(slot.kind, 9);
  }
}

TEST_F(ChartPresentValues, TheTideNowAcrossMidnightAsksTheNextDate) {
  tTideEvent slot;
  // 23:50 plus 900 seconds is 00:05 on 11 March, so the second query needs both a new date and the
  // time 500, which is 00:05:00.
  ASSERT_TRUE(ChartTideNow(&context_, 1, kDay + 23 * 3600 + 50 * 60, &slot));
  const auto asked = fake.Calls("tideAt");
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].date, kDate);
  EXPECT_EQ(asked[0].time, 235000);
  EXPECT_EQ(asked[1].date, 110324);
  EXPECT_EQ(asked[1].time, 500);
  // 900 s on is past the last second a tDateTime count holds: no value.
  EXPECT_FALSE(ChartTideNow(&context_, 1, std::numeric_limits<int32_t>::max() - 100, &slot));
}

TEST_F(ChartPresentValues, TheExtremesKeepTheFirstOfEqualHeights) {
  fake.tideEvents[0] = {1, 31000, -0.5};
  fake.tideEvents[1] = {0, 93000, 2.0};
  fake.tideEvents[2] = {1, 154500, -0.5};
  fake.tideEvents[3] = {0, 220000, 2.0};
  // An empty record with the greatest height of the five. It must be skipped by its kind, or it
  // would win as the high water.
  fake.tideEvents[4] = {6, 0, 9.0};
  tTideEvent high, low;
  // The two highs of 2.0 are at 09:30 and 22:00 and the two lows of -0.5 at 03:10 and 15:45; the
  // earlier of each pair is expected.
  ASSERT_TRUE(ChartTideExtremes(&context_, 2, kRequest, &high, &low));
  EXPECT_EQ(high.kind, navigation::kHighWater);
  EXPECT_EQ(high.height, 2.0f);
  EXPECT_EQ(high.time, kDay + 9 * 3600 + 30 * 60);
  EXPECT_EQ(low.kind, navigation::kLowWater);
  EXPECT_EQ(low.time, kDay + 3 * 3600 + 10 * 60);
  EXPECT_EQ(fake.Calls("tideEvents").at(0).date, kDate);
}

TEST_F(ChartPresentValues, AnEmptyDaysExtremesAreTheEmptyFirstRecord) {
  tTideEvent high{9, 9, 9}, low{9, 9, 9};
  // Success here means that the query worked, not that the day has an extreme. The caller has to
  // look at the slot's kind.
  ASSERT_TRUE(ChartTideExtremes(&context_, 2, kRequest, &high, &low));
  ExpectEmptyTideSlot(high);
  ExpectEmptyTideSlot(low);
  fake.eventsStatus = kFailed;
  EXPECT_FALSE(ChartTideExtremes(&context_, 2, kRequest, &high, &low));
}

TEST_F(ChartPresentValues, TheCurrentNowIsItsSlot) {
  tCurrentEvent slot;
  ASSERT_TRUE(ChartCurrentNow(&context_, 4, kRequest, &slot));
  EXPECT_EQ(slot.kind, 2);
  EXPECT_EQ(slot.speed, 1.5f);
  EXPECT_EQ(slot.direction, 45.0f);
  EXPECT_EQ(slot.time, kDay + 10 * 3600 + 15 * 60);
  fake.tideAtStatus = kFailed;
  EXPECT_FALSE(ChartCurrentNow(&context_, 4, kRequest, &slot));
}

TEST_F(ChartPresentValues, TheUnitsOffsetIsZonePlusDaylightSavingAsSignedHhmmss) {
  // -14400 seconds are minus 4 hours, packed as -40000.
  gOffset = -18000 + 3600;
  ASSERT_EQ(ChartSetUnitTimeOffset(&context_), kChartOk);
  EXPECT_EQ(fake.Calls("offset").at(0).time, -40000);
}

// ---- tide replies -------------------------------------------------------------------------

TEST_F(ChartStationReplies, ATideReplyAsksTheLocalDaysCurveWithTheUnitsOffsetFirst) {
  gOffset = -18000 + 3600;
  const auto r = Tide(TideItem(0, 1), 98);
  EXPECT_EQ(r.answer.prediction.name.ToUtf8(), "Port Of Sample");
  ASSERT_GE(fake.calls.size(), 4u);
  EXPECT_EQ(fake.calls[0].what, "kind");
  // Tide replies select port kind 5, and current replies kind 6. Kind and offset have to be set
  // before the name and value queries.
  EXPECT_EQ(fake.calls[0].port, 5u);
  EXPECT_EQ(fake.calls[1].what, "offset");
  EXPECT_EQ(fake.calls[1].time, -40000);
  const auto curve = fake.Calls("tideCurve");
  ASSERT_EQ(curve.size(), 1u);
  EXPECT_EQ(curve[0].port, 1u);
  EXPECT_EQ(curve[0].date, kDate);
  EXPECT_EQ(curve[0].time, 0);
  // One hour more than the day, so the curve runs past midnight. At step 10 its last value is
  // number 49, at 24:30.
  EXPECT_EQ(curve[0].hours, 25);
  EXPECT_EQ(curve[0].step, 10);
  // Each query has to run under the engine mutex, while Tide() checks that it is free again once
  // the reply is out.
  for (const tCall& c : fake.calls) EXPECT_TRUE(c.locked) << c.what;
}

// Heights 0.1 i, all rising: no extreme from the walk.
TideValue Rising(int32_t i) {
  return TideValue{2, 0, 0.1 * i};
}

TEST_F(ChartStationReplies, TideSamplesInterpolateAlongTheCurve) {
  fake.tide = Rising;
  struct tCase {
    int32_t n;
    int32_t step;
    int32_t values;
  } const cases[] = {{180, 4, 125}, {100, 5, 100}, {98, 10, 50}, {24, 20, 25}, {1, 20, 25}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.n);
    const auto r = Tide(TideItem(0, 1), c.n);
    const navigation::tTidePrediction& p = r.answer.prediction;
    // 180 wanted samples are cut to 179, as in the curve plan.
    const int32_t n = std::min(c.n, 179);
    ASSERT_EQ(p.sampleCount, n);
    // A step unit is 3 minutes, so step 10 is 1800 seconds.
    const int32_t stepSeconds = c.step * 180;
    for (int32_t k = 0; k < n; ++k) {
      // Position k x M / n, the index held at M - 1.
      const double at = std::min(static_cast<double>(k) * c.values / n, c.values - 1.0);
      EXPECT_NEAR(p.samples[k].height, 0.1 * at, 1e-5) << k;
      // One second of tolerance, as the interpolated time becomes a whole number of seconds.
      EXPECT_NEAR(p.samples[k].time, kDay + at * stepSeconds, 1) << k;
      EXPECT_EQ(p.samples[k].kind, 3) << k;
    }
    for (int32_t k = n; k < 180; ++k) EXPECT_EQ(p.samples[k].kind, 0) << k;
  }
}

TEST_F(ChartStationReplies, NinetyEightSamplesTakeTwoASixtyMinuteValueAndHoldTheLast) {
  // Height i and alternating kinds, so a sample shows both its place on the curve and the value
  // its kind came from.
  fake.tide = [](int32_t i) { return TideValue{static_cast<uint8_t>(i % 2 ? 3 : 2), 0, i * 1.0}; };
  const auto r = Tide(TideItem(0, 1), 98);
  const navigation::tTidePrediction& p = r.answer.prediction;
  EXPECT_EQ(p.samples[0].height, 0.0f);
  // Sample 1 at 50 / 98 of the way to value 1, of value 0's kind.
  EXPECT_NEAR(p.samples[1].height, 50.0 / 98, 1e-6);
  EXPECT_EQ(p.samples[1].kind, 3);
  // Sample 2 stands at 100 / 98 = 1.02, just past value 1, whose kernel kind 3 becomes 4.
  EXPECT_EQ(p.samples[2].kind, 4);
  // Sample 97 at 49.49: value 49, the last.
  EXPECT_EQ(p.samples[97].height, 49.0f);
  EXPECT_EQ(p.samples[97].time, kDay + 49 * 1800);
}

TEST_F(ChartStationReplies, ARisingDayGetsTheFirstValueAsLowAndTheLastAsHigh) {
  fake.tide = Rising;
  const auto r = Tide(TideItem(0, 1), 98);
  const navigation::tTidePrediction& p = r.answer.prediction;
  // The count is 5 although just two slots are filled; readers must go by the kind of each slot.
  EXPECT_EQ(p.eventCount, 5);
  EXPECT_EQ(p.events[0].kind, navigation::kLowWater);
  EXPECT_EQ(p.events[0].height, 0.0f);
  EXPECT_EQ(p.events[0].time, kDay);
  // The day's last value (23:30), not the curve's last hour of tomorrow.
  EXPECT_EQ(p.events[1].kind, navigation::kHighWater);
  // Value 47 x 0.1 = 4.7. Taking the end of the curve instead would give 4.9 at 24:30, which
  // belongs to the next day.
  EXPECT_NEAR(p.events[1].height, 4.7, 1e-6);
  EXPECT_EQ(p.events[1].time, kDay + 47 * 1800);
  for (int32_t e = 2; e < 5; ++e) ExpectEmptyTideSlot(p.events[e]);
}

TEST_F(ChartStationReplies, AFallingDayGetsTheLastValueAsLowAndTheFirstAsHigh) {
  fake.tide = [](int32_t i) { return TideValue{2, 0, 5.0 - 0.1 * i}; };
  const navigation::tTidePrediction p = Tide(TideItem(0, 1), 98).answer.prediction;
  // The slots are in order of time, so here the high water at midnight comes before the low.
  EXPECT_EQ(p.events[0].kind, navigation::kHighWater);
  EXPECT_EQ(p.events[0].height, 5.0f);
  EXPECT_EQ(p.events[1].kind, navigation::kLowWater);
  EXPECT_NEAR(p.events[1].height, 0.3, 1e-6);
  EXPECT_EQ(p.events[1].time, kDay + 47 * 1800);
  ExpectEmptyTideSlot(p.events[2]);
}

TEST_F(ChartStationReplies, TheDaysHighsAndLowsAreTheKernelsOwnOfThatDay) {
  // The kernel's events, one of them of the next day; the curve's own
  // turns (a cosine every 12.42 hours) are not taken.
  fake.tide = [](int32_t i) {
    return TideValue{2, 0, 1.2 * std::cos(2 * M_PI * (i * 0.5 - 3.0) / 12.42) + 0.4};
  };
  fake.tideEvents[0] = {0, 30400, 1.634};
  fake.tideEvents[1] = {1, 92200, -0.812};
  fake.tideEvents[2] = {0, 154500, 1.598};
  fake.tideEvents[3] = {1, 215900, -0.775};
  // Kind 6 keeps this record out, although its time and height look like a real high water.
  fake.tideEvents[4] = {6, 41000, 1.6};
  const navigation::tTidePrediction p = Tide(TideItem(0, 1), 98).answer.prediction;
  const auto events = fake.Calls("tideEvents");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].port, 1u);
  EXPECT_EQ(events[0].date, kDate);
  EXPECT_TRUE(events[0].locked);
  const int32_t expected[4][2] = {{navigation::kHighWater, 3 * 3600 + 4 * 60},
                                  {navigation::kLowWater, 9 * 3600 + 22 * 60},
                                  {navigation::kHighWater, 15 * 3600 + 45 * 60},
                                  {navigation::kLowWater, 21 * 3600 + 59 * 60}};
  for (int32_t e = 0; e < 4; ++e) {
    EXPECT_EQ(p.events[e].kind, expected[e][0]) << e;
    EXPECT_EQ(p.events[e].time, kDay + expected[e][1]) << e;
    EXPECT_EQ(p.events[e].height, static_cast<float>(fake.tideEvents[e].height)) << e;
  }
  ExpectEmptyTideSlot(p.events[4]);
}

TEST_F(ChartStationReplies, ADayWithOnlyHighWatersTakesItsLowFromTheDaysLowerEnd) {
  // One high water at 11:00 on a curve falling from 5 m: the low water is
  // the day's last value, 23:30, after it.
  fake.tide = [](int32_t i) { return TideValue{2, 0, 5.0 - 0.1 * i}; };
  // The fake gives no low water, so the reply compares the two ends of the day: 5.0 at midnight
  // and 0.3 at 23:30. The lower one fills the gap.
  fake.tideEvents[0] = {0, 110000, 5.5};
  const navigation::tTidePrediction p = Tide(TideItem(0, 1), 98).answer.prediction;
  EXPECT_EQ(p.events[0].kind, navigation::kHighWater);
  EXPECT_EQ(p.events[0].time, kDay + 11 * 3600);
  EXPECT_EQ(p.events[1].kind, navigation::kLowWater);
  EXPECT_EQ(p.events[1].time, kDay + 47 * 1800);
  ExpectEmptyTideSlot(p.events[2]);
}

TEST_F(ChartStationReplies, ATideReplyWhoseEventsFailKeepsItsCurve) {
  fake.tide = Rising;
  fake.eventsStatus = kFailed;
  const navigation::tTidePrediction p = Tide(TideItem(0, 1), 98, false).answer.prediction;
  EXPECT_EQ(p.name.ToUtf8(), "Port Of Sample");
  // With failed events the ends of the curve don't stand in for them, unlike on a day whose event
  // query succeeds but is empty.
  for (const tTideEvent& e : p.events) ExpectEmptyTideSlot(e);
  ASSERT_EQ(p.sampleCount, 98);
  EXPECT_NEAR(p.samples[97].height, 4.9, 1e-5);
}

TEST_F(ChartStationReplies, OnlyValuesOfState1To7FromTheSecondOnCount) {
  // A rising day with spikes of states 0 and 8 in it: neither makes an
  // extreme; the first value counts whatever its state.
  fake.tide = [](int32_t i) {
    // State 0 at midnight is still taken as the day's low, since the first value is exempt from
    // the state check.
    if (i == 0) return TideValue{0, 0, 0.0};
    // Were this value counted, 9.0 would be the day's high; likewise the -9.0 below would be its
    // low.
    if (i == 20) return TideValue{0, 0, 9.0};
    if (i == 30) return TideValue{8, 0, -9.0};
    return Rising(i);
  };
  const navigation::tTidePrediction p = Tide(TideItem(0, 1), 98).answer.prediction;
  EXPECT_EQ(p.events[0].kind, navigation::kLowWater);
  EXPECT_EQ(p.events[0].time, kDay);
  EXPECT_EQ(p.events[1].kind, navigation::kHighWater);
  EXPECT_EQ(p.events[1].time, kDay + 47 * 1800);
  ExpectEmptyTideSlot(p.events[2]);
}

// ---- current replies ----------------------------------------------------------------------

TEST_F(ChartStationReplies, CurrentSamplesTakeValueKMinusOneAndCountOnlyRealEvents) {
  fake.currentEvents[0] = {2, 13000, 90.0, 0.0};
  // An empty record between real ones. It is left out and the later ones move up, so four records
  // give three events.
  fake.currentEvents[1] = {8, 0, 0, 0};
  fake.currentEvents[2] = {0, 42500, 90.0, 2.25};
  fake.currentEvents[3] = {1, 103500, 270.0, 1.75};
  const auto r = Current(CurrentItem(0, 2), 87);
  const navigation::tCurrentPrediction& p = r.answer.prediction;
  EXPECT_EQ(p.name.ToUtf8(), "Port Of Sample");
  EXPECT_EQ(fake.Calls("kind").at(0).port, 6u);
  ASSERT_EQ(p.eventCount, 3);
  EXPECT_EQ(p.events[0].kind, 6);
  EXPECT_EQ(p.events[0].time, kDay + 90 * 60);
  EXPECT_EQ(p.events[1].kind, 4);
  EXPECT_EQ(p.events[1].speed, 2.25f);
  EXPECT_EQ(p.events[2].kind, 5);
  EXPECT_EQ(p.events[2].speed, -1.75f);
  EXPECT_EQ(p.events[2].direction, 270.0f);
  const auto curve = fake.Calls("currentCurve");
  ASSERT_EQ(curve.size(), 1u);
  EXPECT_EQ(curve[0].step, 10);
  EXPECT_EQ(curve[0].hours, 25);
  EXPECT_EQ(curve[0].date, kDate);
  ASSERT_EQ(p.sampleCount, 87);
  // The speed of value i is i: samples 0 and 1 both take value 0.
  EXPECT_EQ(p.samples[0].speed, 0);
  EXPECT_EQ(p.samples[1].speed, 0);
  // Samples are whole curve values, not interpolated. The expected numbers fit (k - 1) x 50 / 87
  // rounded down: sample 3 gives 1.15, value 1, and sample 86 gives 48.85, value 48.
  EXPECT_EQ(p.samples[3].speed, 1);
  EXPECT_EQ(p.samples[86].speed, 48);
  EXPECT_EQ(p.samples[86].time, kDay + 48 * 1800);
  EXPECT_EQ(p.samples[86].kind, 2);
}

TEST_F(ChartStationReplies, ACurrentReplyWhoseCurveFailsKeepsItsEvents) {
  fake.currentEvents[0] = {3, 13000, 90.0, 0.0};
  fake.curveStatus = kFailed;
  const navigation::tCurrentPrediction p = Current(CurrentItem(0, 2), 87, false).answer.prediction;
  EXPECT_EQ(p.eventCount, 1);
  EXPECT_EQ(p.events[0].kind, 7);
  // Unlike a tide reply, whose count is 0 when the curve fails, this one reports 180 samples with
  // empty contents.
  EXPECT_EQ(p.sampleCount, 180);
  EXPECT_EQ(p.samples[0].kind, 0);
}

// ---- failures -----------------------------------------------------------------------------

TEST_F(ChartStationReplies, EveryFailurePostsOneReplyWithTheSerial) {
  struct tCase {
    const char* what;
    std::function<void(tFake&)> set;
    tHandle item;
    int32_t day;
    // True where the request got as far as reading the port's name before it failed.
    bool named;
  };
  const tCase cases[] = {
      {"no item", nullptr, tHandle(), kRequest, false},
      {"a map library's station", nullptr, TideItem(0, 1, 1), kRequest, false},
      {"a current station", nullptr, CurrentItem(0, 1), kRequest, false},
      {"a chart outside the table", nullptr, TideItem(3, 1), kRequest, false},
      {"a failing curve", [](tFake& f) { f.curveStatus = kFailed; }, TideItem(0, 1), kRequest,
       true},
      {"an unbound port", [](tFake&) { BindChartPortQueries({}); }, TideItem(0, 1), kRequest,
       false},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Assigning keeps the object's address, so gFake stays valid. The queries are bound anew as
    // well, because a case may have unbound them.
    fake = tFake();
    BindChartPortQueries(FakeQueries());
    if (c.set) c.set(fake);
    const navigation::tTidePrediction p = Tide(c.item, 98, false, c.day).answer.prediction;
    EXPECT_EQ(p.name.ToUtf8(), c.named ? "Port Of Sample" : "");
    EXPECT_EQ(p.sampleCount, 0);
    for (const tTideEvent& e : p.events) ExpectEmptyTideSlot(e);
  }
}

TEST_F(ChartStationReplies, NoSampleWantedGivesTheNameAlone) {
  const navigation::tTidePrediction t = Tide(TideItem(0, 1), 0, false).answer.prediction;
  EXPECT_EQ(t.name.ToUtf8(), "Port Of Sample");
  EXPECT_EQ(t.sampleCount, 0);
  const navigation::tCurrentPrediction c = Current(CurrentItem(0, 1), 0, false).answer.prediction;
  EXPECT_EQ(c.name.ToUtf8(), "Port Of Sample");
  EXPECT_EQ(c.eventCount, 0);
  EXPECT_EQ(c.sampleCount, 0);
  // With no samples wanted, the reply stops after the name and asks for neither curve nor events.
  EXPECT_TRUE(fake.Calls("tideCurve").empty());
  EXPECT_TRUE(fake.Calls("currentEvents").empty());
}

// The item's chart 0 is the context numbered 1 here: changing that context's generation changes
// the reply for the item.
TEST_F(ChartStationReplies, ASecondGenerationChartsPortBaseComesFromItsTag6Record) {
  port_charts::PortChart second(Directory(), 2);
  GetChartContext(1)->generation = charts::kChartGeneration2;
  ChartSetPortGeneration(1, 0);
  Tide(TideItem(0, 1), 98);
  // The generation was reset to 0 above, so the 2 must have been set while the reply was made.
  EXPECT_EQ(ChartGetPortGeneration(), 2);
  EXPECT_EQ(ChartGetPortBase(), second.Layout().base);
  // Read as a first-generation chart, it has no port tables: the reply
  // goes out empty.
  GetChartContext(1)->generation = 0;
  fake.calls.clear();
  const auto r = Tide(TideItem(0, 1), 98, false);
  EXPECT_EQ(r.answer.prediction.name.ToUtf8(), "");
  // The request is turned down before any port query runs, not even the selection of the port
  // kind.
  EXPECT_TRUE(fake.calls.empty());
}

}  // namespace station_replies_test
