// Reference and subordinate tide stations: loading a station, the corrected
// events, their selection and framing, the half-cosine curve and the
// station-level questions.

#include "tides/tide_stations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "tide_fixture.h"

namespace tides {
namespace {

using namespace tide_test;

// Each test builds a station and a set of events, asks one station function, and compares the
// answer with values worked out by hand or from the reference-station functions. Events come
// either from short hand-made lists or from harmonics predicted with a constituent table loaded
// for 2007. The tests follow the path of a subordinate prediction: the record is loaded, reference
// events are shifted and rescaled, put in time order, selected or framed around a moment, and
// joined by a half cosine. The last group asks whole-station questions, where a reference station
// has to give the harmonic answers and a subordinate the corrected ones.
struct tEv {
  int32_t kind;
  float height;
  int32_t time;
};

// Keeps the events in the order given and does not sort, so a test that needs time order must
// write its events that way. Append is checked with EXPECT_TRUE because ASSERT_TRUE leaves with a
// bare return, which does not compile in a function that returns a list.
tTideEventList ListOf(const std::vector<tEv>& events) {
  tTideEventList list;
  for (const tEv& e : events) {
    tTideEvent* r = HeapNew<tTideEvent>();
    r->kind = e.kind;
    r->height = e.height;
    r->time = e.time;
    EXPECT_TRUE(list.Append(tTideEventRef(r)));
  }
  return list;
}

std::vector<int32_t> TimesOf(const tTideEventList& list) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < list.Count(); ++i) out.push_back(list.Event(i)->time);
  return out;
}

// Sets only the four time differences. The station stays a subordinate with ratios of 1 and
// offsets of 0, so corrected heights equal the reference heights unless a test changes those
// fields afterwards.
tTideStation Subordinate(int32_t hwHours, int32_t hwMinutes, int32_t lwHours = 0,
                         int32_t lwMinutes = 0) {
  tTideStation s;
  s.highWaterHours = hwHours;
  s.highWaterMinutes = hwMinutes;
  s.lowWaterHours = lwHours;
  s.lowWaterMinutes = lwMinutes;
  return s;
}

// M2 with a strong M4 overtide: the curve is far from a half cosine
// between its highs and lows.
tTideHarmonics Skewed() {
  return Station(10.0f, {{0, 2.0f}, {4, 0.6f, 1.0f}});
}

// Base for the hand-made times, so that expected values can be written as offsets in seconds from
// it.
const int32_t kDay = Moment(2007, 3, 10).ToSeconds();

// ---- the station record --------------------------------------------------------------

TEST(TideStation, IsMadeWithZerosAndBothRatiosOne) {
  const tTideStation s;
  EXPECT_EQ(s.reserved, 0u);
  EXPECT_FALSE(s.isReference);
  EXPECT_EQ(s.highWaterHours, 0);
  EXPECT_EQ(s.lowWaterMinutes, 0);
  EXPECT_EQ(s.highWaterOffset, 0.0f);
  EXPECT_EQ(s.lowWaterOffset, 0.0f);
  EXPECT_EQ(s.highWaterRatio, 1.0f);
  EXPECT_EQ(s.lowWaterRatio, 1.0f);
  EXPECT_EQ(s.reservedEnd, 0u);
}

TEST(TideStation, LoadsTheRecordsFlagSignedBytesAndValuesInTheirOrder) {
  struct tCase {
    uint8_t flag;
    bool reference;
  };
  // Only a flag of exactly 1 makes a reference station. The values 2 and 255 are here because a
  // plain non-zero test would accept them too.
  for (const tCase c : {tCase{1, true}, tCase{0, false}, tCase{2, false}, tCase{255, false}}) {
    SCOPED_TRACE(int{c.flag});
    map::tTideStationRecord r;
    r.kind = c.flag;
    // The bytes run high-water hours, high-water minutes, low-water hours, low-water minutes. They
    // are signed: -128 has to come back as -128 and not as 128.
    r.small[0] = -1;
    r.small[1] = -30;
    r.small[2] = 2;
    r.small[3] = -128;
    // The values go ratio, offset, ratio, offset, high water first. All four are sums of powers of
    // two, such as 0.96875 = 31/32, so a float holds them exactly and EXPECT_EQ can be used below.
    r.fixed[0] = 0.94140625f;  // high-water ratio
    r.fixed[1] = 0.5f;         // high-water offset
    r.fixed[2] = 0.96875f;     // low-water ratio
    r.fixed[3] = -0.25f;       // low-water offset
    tTideStation s;
    ASSERT_TRUE(LoadTideStation(s, r));
    EXPECT_EQ(s.isReference, c.reference);
    EXPECT_EQ(s.highWaterHours, -1);
    EXPECT_EQ(s.highWaterMinutes, -30);
    EXPECT_EQ(s.lowWaterHours, 2);
    EXPECT_EQ(s.lowWaterMinutes, -128);
    EXPECT_EQ(s.highWaterRatio, 0.94140625f);
    EXPECT_EQ(s.highWaterOffset, 0.5f);
    EXPECT_EQ(s.lowWaterRatio, 0.96875f);
    EXPECT_EQ(s.lowWaterOffset, -0.25f);
  }
}

TEST(TideStation, ShiftsAreTheDifferencesInSecondsAndMaxShiftTheLargerSize) {
  struct tCase {
    // The last three are the expected results in seconds; max carries no sign.
    int32_t hwH, hwM, lwH, lwM, high, low, max;
  };
  // Hours and minutes each carry their own sign and are added: -1 h and -30 min give -3600 - 1800
  // = -5400. The larger shift is chosen by size, so 7800 against -10800 gives 10800. The case at
  // the ends of the signed byte range, -128 * 3600 - 128 * 60 = -468480, does not fit in 16 bits.
  for (const tCase c :
       {tCase{-1, -30, 0, 0, -5400, 0, 5400}, tCase{0, -2, 0, -5, -120, -300, 300},
        tCase{2, 10, -3, 0, 7800, -10800, 10800},
        tCase{-128, -128, 127, 127, -468480, 464820, 468480}, tCase{0, 0, 0, 0, 0, 0, 0}}) {
    const tTideStation s = Subordinate(c.hwH, c.hwM, c.lwH, c.lwM);
    EXPECT_EQ(s.HighShift(), c.high);
    EXPECT_EQ(s.LowShift(), c.low);
    EXPECT_EQ(s.MaxShift(), c.max);
  }
}

// ---- corrections ------------------------------------------------------------------------

TEST(TideStationCorrection, HighWatersTakeTheHighValuesAndEveryOtherKindBecomesALowWater) {
  // The high and low values all differ, so a correction that took a value from the wrong pair
  // would show in the height or the time.
  tTideStation s = Subordinate(-1, -30, 0, 45);
  s.highWaterRatio = 1.5f;
  s.highWaterOffset = -0.5f;
  s.lowWaterRatio = 0.9f;
  s.lowWaterOffset = 0.2f;
  struct tCase {
    int32_t kind;
    int32_t kindAfter;
    float height;
    int32_t time;
  };
  // The ratio is applied before the offset: 2/3 * 1.5 - 0.5 = 0.5 for the high water, where the
  // other order would give 0.25. The low values turn 1.0 into 1.1 and move the time by 45 min,
  // from 100000 to 102700. A rising tide and a curve sample are corrected just like a low water
  // and lose their own kind.
  const tCase cases[] = {
      {kHighWater, kHighWater, 0.5f, 100000 - 5400},
      {kLowWater, kLowWater, 0.9f * 1.0f + 0.2f, 100000 + 2700},
      {kRisingTide, kLowWater, 0.9f * 1.0f + 0.2f, 100000 + 2700},
      {kCurveSample, kLowWater, 0.9f * 1.0f + 0.2f, 100000 + 2700},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.kind);
    const tTideEvent source{c.kind, c.kind == kHighWater ? 2.0f / 3.0f : 1.0f, 100000};
    const tTideEventRef e = CorrectTideEvent(s, source);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind, c.kindAfter);
    EXPECT_NEAR(e->height, c.height, 1e-6);
    EXPECT_EQ(e->time, c.time);
    // The reference's record stays as it was.
    EXPECT_EQ(source.time, 100000);
  }
  // The low water of 1.0 m with ratio 0.9 and offset 0.2.
  EXPECT_NEAR(CorrectTideEvent(s, {kLowWater, 1.0f, 0})->height, 1.1f, 1e-6);
}

TEST(TideStationCorrection, TheCorrectedListIsInTimeOrderEvenWhenTimesCross) {
  // A high-water difference of +7 h moves every high water past the low
  // water after it; the corrected list is put in time order, so that a
  // day's selection and a moment's frame see the events as they fall.
  const tTideConstituentTable table = LoadedTable(2007);
  const tTideHarmonics h = WorkedExample();
  const tDateTime from = Moment(2007, 1, 1, 3), to = Moment(2007, 1, 1, 21);
  const tTideEventList ref = ListTideEventsWithNeighbours(table, h, from, to);
  const tTideEventList sub =
      ListStationTideEventsWithNeighbours(table, Subordinate(7, 0), h, from, to);
  // Makes sure the range holds several events, so that high and low waters can really change
  // places.
  ASSERT_GE(ref.Count(), 4);
  // The window is widened by the 7 h difference, once more than the
  // reference window above.
  const tTideEventList wide = ListTideEventsWithNeighbours(
      table, h, AtSeconds(from.ToSeconds() - 7 * 3600), AtSeconds(to.ToSeconds() + 7 * 3600));
  // Correction neither drops nor adds events: there is one corrected event for each reference
  // event of the widened window.
  ASSERT_EQ(sub.Count(), wide.Count());
  std::vector<std::pair<int32_t, int32_t>> moved, corrected;
  bool crossed = false;
  // Works out the expected events by shifting the reference list by hand. The high water of 12:25
  // moves to 19:25, past the low water of 18:38, which stays, so the moved list falls out of order
  // and crossed becomes true.
  for (int32_t i = 0; i < wide.Count(); ++i) {
    const tTideEvent& w = *wide.Event(i);
    moved.push_back({w.time + (w.kind == kHighWater ? 7 * 3600 : 0), w.kind});
    if (i > 0 && moved[i].first < moved[i - 1].first) crossed = true;
    corrected.push_back({sub.Event(i)->time, sub.Event(i)->kind});
    if (i > 0) {
      EXPECT_LE(sub.Event(i - 1)->time, sub.Event(i)->time) << i;
    }
  }
  // Without a crossing in the data the order check above would hold even for a list that was never
  // sorted.
  EXPECT_TRUE(crossed);
  // Both lists are sorted by time and then kind, so this comparison is about which events are
  // present; their order was checked in the loop.
  std::sort(moved.begin(), moved.end());
  std::sort(corrected.begin(), corrected.end());
  EXPECT_EQ(corrected, moved);
}

TEST(TideStationCorrection, DifferencesFarApartGiveTheDayItsOwnEventsOnly) {
  // High waters 10 h later and low waters 10 h earlier: the reference's
  // events of the days around land inside the day, out of their order.
  const tTideConstituentTable table = LoadedTable(2007);
  const tTideHarmonics h = WorkedExample();
  const tDateTime from = Moment(2007, 1, 2), to = Moment(2007, 1, 2, 23, 59);
  const tTideStation station = Subordinate(10, 0, -10, 0);
  const tTideEventList list = ListStationTideEventsWithNeighbours(table, station, h, from, to);
  const tTideEventList day = SelectTideEvents(list, from, to);
  // Guards the loop below, which would check nothing on an empty selection.
  ASSERT_GE(day.Count(), 3);
  for (int32_t i = 0; i < day.Count(); ++i) {
    EXPECT_GE(day.Event(i)->time, from.ToSeconds()) << i;
    EXPECT_LT(day.Event(i)->time, to.ToSeconds()) << i;
    if (i > 0) {
      EXPECT_LE(day.Event(i - 1)->time, day.Event(i)->time) << i;
    }
  }
  // Every corrected event of the day is there.
  int32_t within = 0;
  for (int32_t i = 0; i < list.Count(); ++i) {
    // The comparison counts as 0 or 1. The end is excluded with <, to match the half-open range of
    // the selection.
    within += list.Event(i)->time >= from.ToSeconds() && list.Event(i)->time < to.ToSeconds();
  }
  EXPECT_EQ(day.Count(), within);
}

TEST(TideStationCorrection, AReferenceStationListsTheReferenceEventsUnchanged) {
  const tTideConstituentTable table = LoadedTable(2007);
  const tTideHarmonics h = Skewed();
  const tDateTime from = Moment(2007, 1, 1, 3), to = Moment(2007, 1, 1, 21);
  // The texts hold the kind and the clock time, as in "LW 06:43", so heights are not compared
  // here.
  EXPECT_EQ(EventTexts(ListStationTideEventsWithNeighbours(table, ReferenceStation(), h, from, to)),
            EventTexts(ListTideEventsWithNeighbours(table, h, from, to)));
  EXPECT_EQ(EventTexts(ListStationTideEvents(table, ReferenceStation(), h, from, to)),
            EventTexts(ListTideEvents(table, h, from, to)));
}

TEST(TideStationCorrection, ASubordinateListHoldsTheCorrectedEventsOfTheRangeOnly) {
  const tTideConstituentTable table = LoadedTable(2007);
  const tTideHarmonics h = WorkedExample();
  const tDateTime from = Moment(2007, 1, 1, 0, 1), to = Moment(2007, 1, 1, 23, 59);
  // LW 06:13, HW 12:25, LW 18:38 at the reference; the high water 2 h
  // earlier, the low waters 30 min later.
  EXPECT_EQ(EventTexts(ListStationTideEvents(table, Subordinate(-2, 0, 0, 30), h, from, to)),
            (std::vector<std::string>{"LW 06:43", "HW 10:25", "LW 19:08"}));
}

// ---- selection ------------------------------------------------------------------------------

TEST(TideStationSelection, SelectsTheEventsOfTheHalfOpenRangeAtMostOneAMinute) {
  const int32_t ten = kDay + 10 * 3600;
  // Every 10 s from 09:59:00 for two hours.
  std::vector<tEv> dense;
  // Gives 726 events, the first at index 0 for 09:59:00 and the one for 10:00:00 at index 6. They
  // are far denser than one a minute, so the limit on the selection comes into play.
  for (int32_t t = ten - 60; t < ten + 7200; t += 10) dense.push_back({kHighWater, 1.0f, t});
  const tTideEventList list = ListOf(dense);
  struct tCase {
    int32_t from, to;
    size_t count;
    int32_t first;
  };
  // The limit is the number of whole minutes in the range: 3600 / 60 = 60, and 3595 / 60 = 59 with
  // the rest dropped. Starting at 10:00:05, the first event taken is the one at 10:00:10. An empty
  // or backward range gives an empty list.
  const tCase cases[] = {
      {ten, ten, 0, 0},                     // [10:00, 10:00): nothing
      {ten, ten + 3600, 60, ten},           // one hour: at most 60
      {ten, ten + 120, 2, ten},             // two minutes: two of the twelve
      {ten + 5, ten + 3600, 59, ten + 10},  // 3595 s: 59 minutes
      {ten + 7200, ten + 9000, 0, 0},       // after every event
      {ten, ten - 600, 0, 0},               // backwards
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.from - ten);
    const tTideEventList s = SelectTideEvents(list, AtSeconds(c.from), AtSeconds(c.to));
    ASSERT_EQ(static_cast<size_t>(s.Count()), c.count);
    if (c.count > 0) {
      EXPECT_EQ(s.Event(0)->time, c.first);
    }
    // The selection shares the list's records.
    for (int32_t i = 0; i < s.Count(); ++i) {
      // Turns an event's time back into its index in the dense list: 10:00:00 lies 60 s after the
      // first event, and 60 / 10 = 6.
      EXPECT_EQ(s.Event(i), list.Event((s.Event(i)->time - (ten - 60)) / 10));
    }
  }
  // Sparse events: those before to, from the first at or after from.
  const tTideEventList sparse = ListOf({{kLowWater, 0, ten - 3600},
                                        {kHighWater, 0, ten},
                                        {kLowWater, 0, ten + 1800},
                                        {kHighWater, 0, ten + 3600}});
  // The event exactly at the start is taken and the one exactly at the end is not, so two
  // adjoining ranges never both claim an event.
  EXPECT_EQ(TimesOf(SelectTideEvents(sparse, AtSeconds(ten), AtSeconds(ten + 3600))),
            (std::vector<int32_t>{ten, ten + 1800}));
}

// ---- framing and the half cosine -------------------------------------------------------------

TEST(TideStationInterpolation, FramesAMomentByTheFirstInnerEventAtOrAfterIt) {
  const tTideEventList list = ListOf(
      {{kHighWater, 2, 1000}, {kLowWater, 1, 2000}, {kHighWater, 2, 3000}, {kLowWater, 1, 4000}});
  struct tCase {
    int64_t t;
    int32_t n;
  };
  // The result n is the later event of the frame and n - 1 the earlier one, so n is at least 1
  // even for a moment before the whole list. A moment equal to an event's time belongs to the
  // frame ending there: 2000 gives 1, 2001 gives 2. Past the last event, n stays at the last
  // index, 3.
  for (const tCase c : {tCase{0, 1}, tCase{1000, 1}, tCase{1500, 1}, tCase{2000, 1}, tCase{2001, 2},
                        tCase{3000, 2}, tCase{3001, 3}, tCase{4000, 3}, tCase{9000, 3}}) {
    EXPECT_EQ(FrameTideMoment(list, c.t), c.n) << c.t;
  }
  // A frame needs two events, so a list of one or none gives -1, even when the moment falls on the
  // single event.
  EXPECT_EQ(FrameTideMoment(ListOf({{kHighWater, 2, 1000}}), 1000), -1);
  EXPECT_EQ(FrameTideMoment(tTideEventList(), 1000), -1);
}

TEST(TideStationInterpolation, FollowsTheHalfCosineFromPToN) {
  const int32_t p = kDay, n = kDay + 6 * 3600;
  struct tCase {
    int32_t pKind;
    float pHeight, nHeight;
    int32_t at;
    double height;
    int32_t kind;
  };
  // One quarter of the way, 5400 s of 21600 s: sin(-45 degrees) + 1 is about 0.2929, half of that
  // is 0.1464, and the fall of 1.0 m leaves about 1.8536. A straight line would give 1.75, so this
  // case tells the two curves apart; the halfway case cannot.
  const double quarter =
      2.0 + (std::sin(3.141592653589793 * 0.25 - 1.5707963267948966) + 1) * 0.5 * (1.0 - 2.0);
  const tCase cases[] = {
      {kHighWater, 2.0f, 1.0f, p, 2.0, kFallingTide},             // at p: p's height
      {kHighWater, 2.0f, 1.0f, n, 1.0, kFallingTide},             // at n: n's height
      {kHighWater, 2.0f, 1.0f, p + 3 * 3600, 1.5, kFallingTide},  // halfway: the mean
      {kHighWater, 2.0f, 1.0f, p + 5400, quarter, kFallingTide},
      {kLowWater, -0.5f, 3.5f, p + 3 * 3600, 1.5, kRisingTide},
      {kLowWater, -0.5f, 3.5f, p, -0.5, kRisingTide},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.at - p);
    // The second event takes the opposite kind of the first. The expected direction follows from
    // the first event: falling after a high water, rising after a low water.
    const tTideEventList list = ListOf(
        {{c.pKind, c.pHeight, p}, {c.pKind == kHighWater ? kLowWater : kHighWater, c.nHeight, n}});
    const tTideEventRef e = InterpolateTideState(list, AtSeconds(c.at));
    ASSERT_TRUE(e);
    EXPECT_NEAR(e->height, c.height, 1e-6);
    EXPECT_EQ(e->kind, c.kind);
    // The answer carries the moment asked for, not the time of a framing event.
    EXPECT_EQ(e->time, c.at);
  }
}

TEST(TideStationInterpolation, TwoFramingEventsAtOneMomentGiveNsHeightWithoutDividing) {
  // A high water moved onto the low water after it.
  for (const int32_t at : {kDay - 60, kDay, kDay + 60}) {
    SCOPED_TRACE(at - kDay);
    const tTideEventList list = ListOf({{kHighWater, 2.0f, kDay}, {kLowWater, 0.5f, kDay}});
    tTideEvent state;
    ASSERT_TRUE(InterpolateTideState(list, AtSeconds(at), state));
    EXPECT_EQ(state.height, 0.5f);
    EXPECT_EQ(state.kind, kFallingTide);
    EXPECT_EQ(state.time, at);
  }
}

// ---- station questions ------------------------------------------------------------------------

TEST(TideStationQuestions, ASubordinateOfNoDifferenceStillFollowsTheHalfCosine) {
  const tTideConstituentTable table = LoadedTable(2007);
  const tTideHarmonics h = Skewed();
  const tTideStation plain;  // not a reference; ratios 1, no differences
  double largest = 0;
  // Steps of 37 min give 39 moments spread over the day, on rising and falling stretches alike.
  for (int32_t minute = 0; minute < 1440; minute += 37) {
    const tDateTime at = AtSeconds(kDay + minute * 60);
    tTideEvent sub, harmonic;
    ASSERT_TRUE(GetStationTideState(table, plain, h, at, sub));
    ASSERT_TRUE(GetTideState(table, h, at, harmonic));
    // The half cosine between the reference's own events around the moment.
    const tTideEventRef previous = FindPreviousTideEvent(table, h, at);
    const tTideEventRef next = FindNextTideEvent(table, h, at);
    ASSERT_TRUE(previous && next);
    // At the very minute of an event the searches skip it; the list does not.
    if (at.ToSeconds() - previous->time < 120 || next->time - at.ToSeconds() < 120) continue;
    // Converted to double before dividing, since an integer division would give 0 for any moment
    // inside the frame.
    const double ratio = static_cast<double>(at.ToSeconds() - previous->time) /
                         static_cast<double>(next->time - previous->time);
    const double expected =
        previous->height + (std::sin(3.141592653589793 * ratio - 1.5707963267948966) + 1) * 0.5 *
                               (next->height - previous->height);
    EXPECT_NEAR(sub.height, expected, 1e-5) << minute;
    // Keeps the widest gap between the half cosine and the harmonic curve. The check after the
    // loop needs it above 0.05, so a subordinate that merely returned the harmonic state could not
    // pass, even though its differences are all zero.
    largest = std::max(largest, std::fabs(double{sub.height} - harmonic.height));
  }
  // Not the harmonic heights.
  EXPECT_GT(largest, 0.05);
  // A reference station answers with the harmonic state.
  tTideEvent ref, harmonic;
  // The harmonic state is compared exactly, without a tolerance, because a reference station's
  // answer has to be the very same value.
  ASSERT_TRUE(GetStationTideState(table, ReferenceStation(), h, AtSeconds(kDay + 600), ref));
  ASSERT_TRUE(GetTideState(table, h, AtSeconds(kDay + 600), harmonic));
  EXPECT_EQ(ref.height, harmonic.height);
  EXPECT_EQ(ref.kind, harmonic.kind);
}

TEST(TideStationQuestions, TheGaugeIsAHighAndALowWaterOrNothing) {
  // High waters 7 h later fall past the low water after them: some
  // moments are framed by two low or two high waters, which give no high
  // and low water to show.
  const tTideConstituentTable table = LoadedTable(2007);
  const tTideHarmonics h = WorkedExample();
  const tTideStation station = Subordinate(7, 0);
  int32_t answered = 0, refused = 0;
  // Two days in steps of 10 min, 288 moments in all.
  for (int32_t minutes = 0; minutes < 2 * 1440; minutes += 10) {
    const tDateTime at = Moment(2007, 1, 1, 0, 0, 0);
    tTideEvent state, high, low;
    if (GetStationTideStateWithHighLow(table, station, h, AtSeconds(at.ToSeconds() + minutes * 60),
                                       state, high, low)) {
      ++answered;
      EXPECT_EQ(high.kind, kHighWater) << minutes;
      EXPECT_EQ(low.kind, kLowWater) << minutes;
    } else {
      ++refused;
    }
  }
  // Both outcomes have to occur: if every call were refused, the checks on the kinds would never
  // run.
  EXPECT_GT(answered, 0);
  EXPECT_GT(refused, 0);
}

TEST(TideStationQuestions, PreviousAndNextAreTheCorrectedEventsAroundTheMoment) {
  const tTideConstituentTable table = LoadedTable(2007);
  const tTideHarmonics h = WorkedExample();
  tTideStation s = Subordinate(-2, 0, 0, 30);
  s.lowWaterRatio = 0.5f;
  // Reference LW 06:13, HW 12:25, LW 18:38: at the station LW 06:43,
  // HW 10:25, LW 19:08.
  struct tCase {
    int hours, minutes;
    const char* previous;
    const char* next;
  };
  // At 11:00 the reference's high water of 12:25 is still ahead, but the station's came at 10:25,
  // so it is already the previous event. Searching the reference at the same moment and shifting
  // the result would name the wrong pair; the events have to be corrected before the search.
  for (const tCase c : {tCase{9, 0, "LW 06:43", "HW 10:25"}, tCase{11, 0, "HW 10:25", "LW 19:08"},
                        tCase{13, 0, "HW 10:25", "LW 19:08"}}) {
    SCOPED_TRACE(c.hours);
    const tDateTime at = Moment(2007, 1, 1, c.hours, c.minutes);
    const tTideEventRef p = FindPreviousStationTideEvent(table, s, h, at);
    const tTideEventRef n = FindNextStationTideEvent(table, s, h, at);
    ASSERT_TRUE(p && n);
    // The two events go into one list only so that EventTexts can format them.
    tTideEventList both;
    both.Append(p);
    both.Append(n);
    EXPECT_EQ(EventTexts(both), (std::vector<std::string>{c.previous, c.next}));
  }
  const tTideEventRef low = FindPreviousStationTideEvent(table, s, h, Moment(2007, 1, 1, 9));
  // The reference low water is 8.0 * 0.3048 = 2.4384; the ratio of 0.5 halves it to 1.2192, and
  // the low-water offset is 0.
  EXPECT_NEAR(low->height, 0.5 * 8.0 * 0.3048, 1e-4);
  // A reference station answers with the reference's searches.
  const tTideEventRef ref =
      FindNextStationTideEvent(table, ReferenceStation(), h, Moment(2007, 1, 1, 9));
  ASSERT_TRUE(ref);
  // The high water stays at 12:25, with no shift applied.
  EXPECT_EQ(ref->time, Moment(2007, 1, 1, 12, 25).ToSeconds());
}

TEST(TideStationQuestions, TheStateWithHighLowTakesTheFramingEventsOfTheSubordinate) {
  const tTideConstituentTable table = LoadedTable(2007);
  const tTideHarmonics h = WorkedExample();
  tTideStation s = Subordinate(-2, 0, 0, 30);
  s.highWaterRatio = 0.75f;
  s.highWaterOffset = 0.1f;
  struct tCase {
    int hours;
    int32_t kind;
  };
  // The two moments lie on either side of the corrected high water of 10:25. Both frames therefore
  // share that high water, while the low water is the one of 06:43 at 9:00 and the one of 19:08 at
  // 13:00.
  for (const tCase c : {tCase{9, kRisingTide}, tCase{13, kFallingTide}}) {
    SCOPED_TRACE(c.hours);
    const tDateTime at = Moment(2007, 1, 1, c.hours);
    tTideEvent state, high, low;
    ASSERT_TRUE(GetStationTideStateWithHighLow(table, s, h, at, state, high, low));
    EXPECT_EQ(state.kind, c.kind);
    EXPECT_EQ(state.time, at.ToSeconds());
    EXPECT_EQ(high.kind, kHighWater);
    EXPECT_EQ(high.time, Moment(2007, 1, 1, 10, 25).ToSeconds());
    // 12.0 * 0.3048 = 3.6576, times 0.75 is 2.7432, plus 0.1 gives 2.8432.
    EXPECT_NEAR(high.height, 12.0 * 0.3048 * 0.75 + 0.1, 1e-4);
    EXPECT_EQ(low.kind, kLowWater);
    EXPECT_EQ(ClockText(low.time), c.hours < 10 ? "06:43" : "19:08");
    tTideEvent alone;
    // The plain question and the one with high and low water have to agree to the last bit for the
    // same moment.
    ASSERT_TRUE(GetStationTideState(table, s, h, at, alone));
    EXPECT_EQ(alone.height, state.height);
    // The bounds are strict because neither moment falls on an event, and the half cosine reaches
    // the framing heights only at its ends.
    EXPECT_GT(state.height, std::min(high.height, low.height));
    EXPECT_LT(state.height, std::max(high.height, low.height));
  }
}

TEST(TideStationQuestions, NoPredictionWithoutALoadedTableOrTwoEvents) {
  const tTideConstituentTable unloaded;
  const tTideConstituentTable table = LoadedTable(2007);
  // With no constituents the water level never changes, so there is no high or low water to find
  // even though the table is loaded.
  const tTideHarmonics flat = Station(10.0f, {});
  const tDateTime at = Moment(2007, 1, 1, 9);
  tTideEvent state, high, low;
  // Both kinds of station are tried, since a reference station also needs a high and a low water
  // for these questions.
  for (const tTideStation& s : {Subordinate(-2, 0), ReferenceStation()}) {
    SCOPED_TRACE(s.isReference);
    EXPECT_FALSE(
        GetStationTideStateWithHighLow(unloaded, s, WorkedExample(), at, state, high, low));
    EXPECT_FALSE(GetStationTideStateWithHighLow(table, s, flat, at, state, high, low));
    // The searches report failure through an empty reference, where the state functions return
    // false.
    EXPECT_FALSE(FindPreviousStationTideEvent(table, s, flat, at));
    EXPECT_FALSE(FindNextStationTideEvent(table, s, flat, at));
  }
  // Only the subordinate is asked for the plain state: its curve needs two events to run between,
  // while a reference station answers with the harmonic state.
  EXPECT_FALSE(GetStationTideState(table, Subordinate(-2, 0), flat, at, state));
  EXPECT_FALSE(GetStationTideState(unloaded, Subordinate(-2, 0), WorkedExample(), at, state));
}

}  // namespace
}  // namespace tides
