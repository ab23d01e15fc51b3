// A tide station's local day and the tide station reply: the curve's
// minutes, reference and subordinate days in local time, the days around a
// new year, and the reply as a requester's mailbox receives it.

#include "tides/tide_day.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/mailbox.h"
#include "search/data_search_messages.h"
#include "tide_fixture.h"

namespace tides {
namespace {

using namespace tide_test;

// A tenth of a millimetre. Predicted heights are floats, so most comparisons with values worked
// out here in double need a tolerance; where a test demands exact equality, both sides are
// expected to come from the same calculation.
constexpr double kSameMetres = 1e-4;

// Returns just the minutes that TideSampleMinutes reports as written; the rest of the fixed buffer
// stays uninitialised and must not be read. A count of 0 yields an empty vector.
std::vector<int32_t> Minutes(uint16_t n) {
  int32_t minutes[kMaxTideDaySamples];
  const int32_t count = TideSampleMinutes(n, minutes);
  return std::vector<int32_t>(minutes, minutes + count);
}

// Eight high and low waters a day: more than the reply holds.
tTideHarmonics Quarterly() {
  // A mean of 6 ft with 1.5 ft of constituent 4 alone. The tests that rely on the number of events
  // first assert that the day holds more than five.
  return Station(6.0f, {{4, 1.5f}});
}

// Moves the high waters and leaves every other correction at its default, so low waters keep the
// reference's time. The sign matters: a positive argument becomes a negative correction, which
// means earlier.
tTideStation HighWaterEarlier(int32_t hours) {
  tTideStation s;
  s.highWaterHours = -hours;
  return s;
}

// ---- the curve's minutes ------------------------------------------------------------------

TEST(TideDayMinutes, SpreadTheSamplesOverTheDay) {
  struct tCase {
    uint16_t n;
    size_t count;
    std::vector<int32_t> first;  // the first minutes
    int32_t last;
  };
  // The last minute is the sum of n - 1 steps, not n. For 100 samples that is 99 steps, fifty of
  // 15 and forty-nine of 14, ending at 750 + 686 = 1436. For 98 samples it is 97 steps of 15,
  // ending at 1455, which is past the day's 1440 minutes.
  const tCase cases[] = {
      {98, 98, {0, 15, 30, 45}, 1455},                         // every 15 min, to 24:15
      {100, 100, {0, 15, 29, 44, 58, 73}, 15 * 50 + 14 * 49},  // 15, 14, 15, 14, ...
      {180, 180, {0, 8, 16, 24}, 8 * 179},                     // every 8 min
      {300, 180, {0, 8, 16, 24}, 8 * 179},                     // cut to 180
      {65535, 180, {0, 8, 16}, 8 * 179},
      {1, 1, {0}, 0},
      {2, 2, {0, 720}, 720},
      {97, 97, {0, 15, 30}, 15 * 96},  // 14.85: period 1
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.n);
    const std::vector<int32_t> m = Minutes(c.n);
    // Must be an ASSERT: the lines below index the vector and call back(), which is undefined on
    // an empty one.
    ASSERT_EQ(m.size(), c.count);
    for (size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(m[i], c.first[i]) << i;
    EXPECT_EQ(m.back(), c.last);
  }
  // N = 0: no curve (1440 / 0 is never formed).
  EXPECT_TRUE(Minutes(0).empty());
}

// ---- reference days -------------------------------------------------------------------------

TEST(TideReferenceDay, NinetyEightSamplesEveryQuarterHourTheLastTwoComputedDirectly) {
  const tTideConstituentTable table = LoadedTable(2007);
  const tTideHarmonics h = Quarterly();
  const tDateTime date = Moment(2007, 3, 10, 17, 45);  // the time of day is ignored
  // Midnight that starts the local day. With an offset of 0 local time and prediction time agree,
  // so sample times can be given to the height functions unchanged.
  const int32_t l0 = Moment(2007, 3, 10).ToSeconds();
  const tTideDay day = BuildReferenceTideDay(table, h, date, 0, 98);
  ASSERT_EQ(day.samples.Count(), 98);
  for (int32_t i = 0; i < 98; ++i) {
    SCOPED_TRACE(i);
    const tTideEvent& s = *day.samples.Event(i);
    EXPECT_EQ(s.time, l0 + i * 15 * 60);
    double metres = 0;
    ASSERT_TRUE(TideHeightMetres(table, h, AtSeconds(s.time), metres));
    EXPECT_NEAR(s.height, metres, kSameMetres);
    // Samples 0 to 95 cover minutes 0 to 1425, inside the day. Sample 96 falls on minute 1440, the
    // next midnight, and so needs a direct computation, which shows in its kind: a tide state and
    // not a curve sample.
    if (i < 96) {
      EXPECT_EQ(s.kind, kCurveSample);  // from the minute series
    } else {
      tTideEvent state;
      ASSERT_TRUE(GetTideState(table, h, AtSeconds(s.time), state));
      EXPECT_EQ(s.kind, state.kind);  // minutes 1440 and 1455
      // Exact equality on purpose, because the sample should be the very result of GetTideState
      // and not merely close to it.
      EXPECT_EQ(s.height, state.height);
    }
  }
  // The day's events are the search's over the local day.
  EXPECT_EQ(EventTexts(day.events),
            EventTexts(ListTideEvents(table, h, AtSeconds(l0), AtSeconds(l0 + 86399))));
  // Guards the fixture: without more than five events the comparison above would say little, and
  // the reply test further down relies on the same day overflowing its five slots.
  EXPECT_GT(day.events.Count(), 5);
}

// The station has a mean of 10 ft and an M2 amplitude of 2 ft, with high water at 00:00. M2 takes
// about 12 h 25.2 min a cycle, so half a cycle is about 6 h 12.6 min, which gives 06:13, 12:25 and
// 18:38 after rounding.
TEST(TideReferenceDay, TheWorkedExampleGivesItsFourRowsAndACurveThatAgrees) {
  const tTideConstituentTable table = LoadedTable(2007);
  const tTideDay day = BuildReferenceTideDay(table, WorkedExample(), Moment(2007, 1, 1), 0, 98);
  EXPECT_EQ(EventTexts(day.events),
            (std::vector<std::string>{"HW 00:00", "LW 06:13", "HW 12:25", "LW 18:38"}));
  const int32_t l0 = Moment(2007, 1, 1).ToSeconds();
  ASSERT_EQ(day.samples.Count(), 98);
  float highest = -1e9f, lowest = 1e9f;
  for (int32_t i = 0; i < day.samples.Count(); ++i) {
    highest = std::max(highest, day.samples.Event(i)->height);
    lowest = std::min(lowest, day.samples.Event(i)->height);
  }
  EXPECT_NEAR(highest, 12.0 * 0.3048, kSameMetres);
  // Looser than the high water's check because no sample hits a low water exactly. The closest is
  // 06:15, about 2.4 minutes after the turn, and already lies some 0.12 mm above it, more than
  // kSameMetres. The high water at 00:00 coincides with sample 0.
  EXPECT_NEAR(lowest, 8.0 * 0.3048, 0.01);
  for (int32_t e = 0; e < day.events.Count(); ++e) {
    const tTideEvent& event = *day.events.Event(e);
    EXPECT_NEAR(event.height, event.kind == kHighWater ? 12.0 * 0.3048 : 8.0 * 0.3048, kSameMetres);
    // The samples nearest the event lie within a quarter hour's change of it,
    // on the right side.
    const int32_t i = ((event.time - l0) / 60 + 7) / 15;
    // Adding 7 before dividing by 15 rounds to the nearest sample: 06:13 is minute 373, and (373 +
    // 7) / 15 = 25, the sample at 06:15.
    const float near = day.samples.Event(i)->height;
    EXPECT_NEAR(near, event.height, 0.02) << e;
    // An extreme bounds the curve around it, so a sample may not pass it by more than the
    // tolerance: not above a high water, nor below a low water.
    if (event.kind == kHighWater) {
      EXPECT_LE(near, event.height + kSameMetres);
    } else {
      EXPECT_GE(near, event.height - kSameMetres);
    }
  }
  EXPECT_NEAR(day.samples.Event(0)->height, day.events.Event(0)->height, 1e-6);
}

TEST(TideReferenceDay, AnOffsetOfAnHourSearchesFromTheDayBeforeAndReportsLocalTimes) {
  const tTideConstituentTable table = LoadedTable(2007);
  const tTideHarmonics h = Quarterly();
  const int32_t l0 = Moment(2007, 3, 10).ToSeconds();
  const tTideDay day = BuildReferenceTideDay(table, h, Moment(2007, 3, 10), 3600, 98);
  // Prediction time 23:00:00 of the day before to 22:59:59.
  const tTideEventList pred =
      ListTideEvents(table, h, AtSeconds(l0 - 3600), AtSeconds(l0 + 86399 - 3600));
  ASSERT_EQ(day.events.Count(), pred.Count());
  ASSERT_GT(day.events.Count(), 5);
  for (int32_t i = 0; i < day.events.Count(); ++i) {
    // Local time is prediction time plus the offset. Only the time is shifted; kind and height
    // must come through unchanged, hence the exact comparisons below.
    EXPECT_EQ(day.events.Event(i)->time, pred.Event(i)->time + 3600);
    EXPECT_EQ(day.events.Event(i)->kind, pred.Event(i)->kind);
    EXPECT_EQ(day.events.Event(i)->height, pred.Event(i)->height);
    // The limits apply to the shifted time. An event at 23:30 prediction time on the day before
    // belongs to this local day, at 00:30, while one at 23:30 on the day itself does not.
    EXPECT_GE(day.events.Event(i)->time, l0);
    EXPECT_LE(day.events.Event(i)->time, l0 + 86399);
  }
  // The reference's events themselves are not moved.
  EXPECT_LT(pred.Event(0)->time, day.events.Event(0)->time);
  for (int32_t i = 0; i < day.samples.Count(); ++i) {
    const tTideEvent& s = *day.samples.Event(i);
    EXPECT_EQ(s.time, l0 + i * 900);
    double metres = 0;
    // The sample carries a local time, so the offset is taken off again before the height is
    // computed. Passing s.time directly would compare with the height an hour later.
    ASSERT_TRUE(TideHeightMetres(table, h, AtSeconds(s.time - 3600), metres));
    EXPECT_NEAR(s.height, metres, kSameMetres) << i;
  }
}

TEST(TideReferenceDay, NewYearsDayWithAnOffsetOfAnHourStartsInThePreviousYear) {
  // The caller loads the year of the day; 23:00 of 31 December in
  // prediction time is minute -60 of it.
  const tTideConstituentTable table = LoadedTable(2007);
  const tTideHarmonics h = WorkedExample();
  const int32_t l0 = Moment(2007, 1, 1).ToSeconds();
  const tTideDay day = BuildReferenceTideDay(table, h, Moment(2007, 1, 1), 3600, 98);
  // The worked example's four events, each an hour later. The day now begins an hour before the
  // high water, so that high water is no longer on the first sample.
  EXPECT_EQ(EventTexts(day.events),
            (std::vector<std::string>{"HW 01:00", "LW 07:13", "HW 13:25", "LW 19:38"}));
  ASSERT_EQ(day.samples.Count(), 98);
  // M2's speed of 28.9841042 degrees an hour, in radians a minute: about 0.00843.
  const double m2PerMinute = 28.9841042 * 3.141592653589793 / 180.0 / 60.0;
  // Sixty minutes before high water the angle is about -0.506 rad, whose cosine is about 0.875.
  // That gives 10 + 1.75 = 11.75 ft, or about 3.581 m. The table of 2007 has to give this for a
  // moment before its own year starts.
  EXPECT_NEAR(day.samples.Event(0)->height, (10.0 + 2.0 * std::cos(-60 * m2PerMinute)) * 0.3048,
              kSameMetres);
  EXPECT_EQ(day.samples.Event(0)->time, l0);
  EXPECT_NEAR(day.samples.Event(4)->height, 12.0 * 0.3048, kSameMetres);  // 01:00 local
}

TEST(TideReferenceDay, NoPredictionWithoutALoadedYear) {
  // Default-constructed and never given any year factors. Both a reference and a subordinate
  // station are tried, since BuildStationTideDay must yield an empty day for either.
  const tTideConstituentTable unloaded;
  const tTideDay day =
      BuildStationTideDay(unloaded, ReferenceStation(), WorkedExample(), Moment(2007, 1, 1), 0, 98);
  EXPECT_EQ(day.events.Count(), 0);
  EXPECT_EQ(day.samples.Count(), 0);
  EXPECT_EQ(
      BuildStationTideDay(unloaded, HighWaterEarlier(2), WorkedExample(), Moment(2007, 1, 1), 0, 98)
          .samples.Count(),
      0);
}

// ---- subordinate days ------------------------------------------------------------------------

TEST(TideStationDay, ASubordinateDayTakesTheCorrectedEventsAndTheHalfCosine) {
  const tTideConstituentTable table = LoadedTable(2007);
  const tTideHarmonics h = WorkedExample();
  // High and low waters get different corrections, so a mix-up of the two shows: highs come two
  // hours earlier at full height, lows 30 minutes later at half height.
  tTideStation s = HighWaterEarlier(2);
  s.lowWaterMinutes = 30;
  s.lowWaterRatio = 0.5f;
  // The second of January, so that the search from the day before starts at 00:00 on 1 January and
  // stays within the loaded year.
  const int32_t l0 = Moment(2007, 1, 2).ToSeconds();
  for (const int32_t offset : {0, 3600}) {
    SCOPED_TRACE(offset);
    const tTideDay day = BuildStationTideDay(table, s, h, Moment(2007, 1, 2), offset, 98);
    // Every reference event of the days around, corrected, that falls in
    // the local day, in time order.
    const tTideEventList around =
        ListTideEvents(table, h, AtSeconds(l0 - 86400), AtSeconds(l0 + 2 * 86400));
    // Kept in the reference's order, which is still time order after correction: a high water
    // moves at most 2 h 30 min closer to the low water before it, and the two start out about 6 h
    // 13 min apart.
    std::vector<tTideEvent> expected;
    for (int32_t i = 0; i < around.Count(); ++i) {
      const tTideEventRef c = CorrectTideEvent(s, *around.Event(i));
      // The event is corrected first, then shifted to local time, and only then tested against the
      // day. The end is exclusive, so an event at the next midnight belongs to the next day.
      if (c->time + offset >= l0 && c->time + offset < l0 + 86400) expected.push_back(*c);
    }
    ASSERT_EQ(day.events.Count(), static_cast<int32_t>(expected.size()));
    for (int32_t i = 0; i < day.events.Count(); ++i) {
      EXPECT_EQ(day.events.Event(i)->time, expected[i].time + offset);
      EXPECT_EQ(day.events.Event(i)->kind, expected[i].kind);
      EXPECT_EQ(day.events.Event(i)->height, expected[i].height);
    }
    ASSERT_EQ(day.samples.Count(), 98);
    for (int32_t i = 0; i < 98; ++i) {
      const tTideEvent& sample = *day.samples.Event(i);
      EXPECT_EQ(sample.time, l0 + i * 900);
      tTideEvent state;
      // The state is asked for in prediction time, so the offset comes off the sample's local
      // time. GetStationTideState frames the moment on its own, which makes it an independent
      // check of the day's curve.
      ASSERT_TRUE(GetStationTideState(table, s, h, AtSeconds(sample.time - offset), state));
      EXPECT_NEAR(sample.height, state.height, kSameMetres) << i;
      EXPECT_EQ(sample.kind, state.kind) << i;
    }
  }
}

// The M2 station of the worked example, with the factors of 2006 and 2007
// of one sky: high water at 00:00 on 1 January 2007 in both years' tables.
struct tTwoYears {
  tTideConstituentTable y2006, y2007;
  tTwoYears() {
    tYearPairs pairs;
    const double perMinute = 28.9841042 * 3.141592653589793 / 180.0 / 60.0;
    // The argument cancels the phase M2 gathers over the 365 days of 2006, so that the angle is
    // back at zero when 2007 begins. That phase is 28.9841042 * 8760 hours, or about 100.75
    // degrees beyond whole turns, so the argument becomes about 259.25 degrees, or 4.525 rad.
    double argument = std::fmod(-perMinute * 365 * 1440, 2 * 3.141592653589793);
    // std::fmod keeps the sign of its first operand, which is negative here, so a full turn is
    // added to bring the angle into 0 to 2 pi.
    if (argument < 0) argument += 2 * 3.141592653589793;
    pairs.pairs[0] = {1.0f, static_cast<float>(argument)};
    y2006 = LoadedTable(2006, pairs);
    y2007 = LoadedTable(2007);
  }
};

TEST(TideStationDay, AHighWaterTwoHoursEarlierCrossesTheNewYearIntoTheDayBefore) {
  const tTwoYears tables;
  const tTideHarmonics h = WorkedExample();
  const tTideStation s = HighWaterEarlier(2);
  // Each day is built with the table of its own year. The high water expected at the end of 31
  // December comes from a reference event at the first instant of 2007, so the search has to run
  // past the end of the 2006 table's year.
  const tTideDay dec31 = BuildStationTideDay(tables.y2006, s, h, Moment(2006, 12, 31), 0, 98);
  const tTideDay jan1 = BuildStationTideDay(tables.y2007, s, h, Moment(2007, 1, 1), 0, 98);
  // The reference's high water at 00:00 on 1 January is the station's at
  // 22:00 on 31 December.
  ASSERT_GT(dec31.events.Count(), 0);
  const tTideEvent& last = *dec31.events.Event(dec31.events.Count() - 1);
  EXPECT_EQ(last.kind, kHighWater);
  EXPECT_EQ(last.time, Moment(2006, 12, 31, 22).ToSeconds());
  EXPECT_NEAR(last.height, 12.0 * 0.3048, kSameMetres);
  // Only the high waters move: 12:25 becomes 10:25, and the reference's 00:50 on 2 January becomes
  // 22:50 on this day. The high water at 00:00 has left for 31 December, so the list opens with a
  // low water.
  EXPECT_EQ(EventTexts(jan1.events),
            (std::vector<std::string>{"LW 06:13", "HW 10:25", "LW 18:38", "HW 22:50"}));
  // Both days agree on the midnight between them (31 December's minute 1440).
  ASSERT_EQ(dec31.samples.Count(), 98);
  ASSERT_EQ(jan1.samples.Count(), 98);
  EXPECT_EQ(dec31.samples.Event(96)->time, jan1.samples.Event(0)->time);
  // (31 December's list frames that midnight with the low water after its
  // window's end, 03:59:59, found at 06:13:59: the search reports the
  // moment plus whole minutes. Less than a millimetre; a wrong year's time
  // base would be off by far more.)
  EXPECT_NEAR(dec31.samples.Event(96)->height, jan1.samples.Event(0)->height, 1e-3);
  EXPECT_NEAR(dec31.samples.Event(97)->height, jan1.samples.Event(1)->height, 1e-3);
  // Between the 22:00 high water and the 06:13 low water the tide falls.
  EXPECT_EQ(jan1.samples.Event(0)->kind, kFallingTide);
  EXPECT_LT(jan1.samples.Event(1)->height, jan1.samples.Event(0)->height);
}

TEST(TideStationDay, ASubordinateWithoutTwoEventsGetsAnEmptyDay) {
  const tTideConstituentTable table = LoadedTable(2007);
  // Without constituents the reference has no high or low waters, so there is nothing to correct
  // and nothing to draw a curve between. A flat reference station differs: it still gets a curve
  // at its mean level, as the last test here checks.
  const tTideDay day = BuildStationTideDay(table, HighWaterEarlier(2), Station(10.0f, {}),
                                           Moment(2007, 1, 1), 0, 98);
  EXPECT_EQ(day.events.Count(), 0);
  EXPECT_EQ(day.samples.Count(), 0);
}

// ---- the reply ------------------------------------------------------------------------------

// What the requester's mailbox received.
struct tReceived {
  int32_t messages = 0;
  int32_t componentId = 0;
  int16_t code = 0;
  uint16_t serial = 0;
  int16_t sequence = 0;
  navigation::tTidePrediction prediction;
  // Stays false unless a reply arrives whose result holds a matching prediction, so a missing or
  // wrongly typed result fails the test that checks it.
  bool resultIsThePrediction = false;
};

tReceived Post(const tTideConstituentTable& table, const tTideStation& station,
               const tTideHarmonics& harmonics, const char* name, const tDateTime& date,
               int32_t offset, uint16_t n, uint16_t serial) {
  tMailbox box;
  // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot be used
  // in a function that returns one.
  EXPECT_TRUE(PostTideStationReply(table, station, harmonics, tString::FromText(name), date, offset,
                                   n, serial, box.Address()));
  tReceived r;
  tMessageRef m;
  // Drains the mailbox until Take returns something other than 0. Counting every message, of
  // whatever type, lets the tests notice a second reply as well as a missing one.
  while (box.Take(m) == 0) {
    ++r.messages;
    r.componentId = m->componentId;
    r.code = m->code;
    const auto* reply = dynamic_cast<const search::tTideStationsReply*>(m.Get());
    if (!reply) continue;
    r.serial = reply->answer.sequence;
    r.sequence = reply->sequence;
    r.prediction = reply->answer.prediction;
    const auto* holder =
        dynamic_cast<const navigation::tTidePredictionHolder*>(reply->result.Get());
    // A spot check of the two copies of the prediction: both counts, the name and the last
    // sample's height. The counts are compared first, and a sample count of 0 skips the height,
    // which would otherwise be read at index -1.
    r.resultIsThePrediction = holder && holder->value.eventCount == r.prediction.eventCount &&
                              holder->value.sampleCount == r.prediction.sampleCount &&
                              holder->value.name == r.prediction.name &&
                              (r.prediction.sampleCount == 0 ||
                               holder->value.samples[r.prediction.sampleCount - 1].height ==
                                   r.prediction.samples[r.prediction.sampleCount - 1].height);
  }
  return r;
}

TEST(TideStationReply, CarriesTheSerialTheCapitalisedNameAndTheFirstFiveEventsInTimeOrder) {
  const tTideConstituentTable table = LoadedTable(2007);
  const tTideHarmonics h = Quarterly();
  const tTideDay day = BuildReferenceTideDay(table, h, Moment(2007, 3, 10), 0, 98);
  ASSERT_GT(day.events.Count(), 5);
  const tReceived r =
      Post(table, ReferenceStation(), h, "PORT OF SAMPLE", Moment(2007, 3, 10, 12), 0, 98, 4711);
  ASSERT_EQ(r.messages, 1);
  EXPECT_EQ(r.componentId, kDataSearchId);
  EXPECT_EQ(r.code, search::kFindTideStationsReply);
  EXPECT_EQ(r.serial, 4711);
  EXPECT_EQ(r.sequence, 4711);
  EXPECT_TRUE(r.resultIsThePrediction);
  EXPECT_EQ(r.prediction.name.ToUtf8(), "Port Of Sample");
  // The day was asserted above to hold more than five events, so exactly five shows that the list
  // was cut; the loop below shows that the earliest ones were kept.
  ASSERT_EQ(r.prediction.eventCount, 5);
  for (int32_t i = 0; i < 5; ++i) {
    const tTideEvent& e = r.prediction.events[i];
    EXPECT_EQ(e.time, day.events.Event(i)->time);
    EXPECT_EQ(e.kind, day.events.Event(i)->kind);
    EXPECT_EQ(e.height, day.events.Event(i)->height);
    if (i > 0) {
      EXPECT_GT(e.time, r.prediction.events[i - 1].time);
    }
  }
  ASSERT_EQ(r.prediction.sampleCount, 98);
  for (int32_t i = 0; i < 98; ++i) {
    // Every sample a curve sample, the last two too.
    EXPECT_EQ(r.prediction.samples[i].kind, kCurveSample);
    EXPECT_EQ(r.prediction.samples[i].height, day.samples.Event(i)->height);
    EXPECT_EQ(r.prediction.samples[i].time, day.samples.Event(i)->time);
  }
  // Slots beyond the count must be marked as empty rather than left with stale contents.
  for (int32_t i = 98; i < navigation::kTidePredictionSamples; ++i) {
    EXPECT_EQ(r.prediction.samples[i].kind, kTideNone);
  }
  for (const tTideEvent& spare : r.prediction.spare) EXPECT_EQ(spare.kind, kTideNone);
}

TEST(TideStationReply, SampleCountsAreCutTo180AndZeroGivesNoCurve) {
  const tTideConstituentTable table = LoadedTable(2007);
  struct tCase {
    uint16_t n;
    int32_t samples;
    int32_t lastMinute;
  };
  for (const tCase c : {tCase{300, 180, 8 * 179}, tCase{180, 180, 8 * 179}, tCase{0, 0, 0},
                        tCase{100, 100, 1436}}) {
    SCOPED_TRACE(c.n);
    const tReceived r =
        Post(table, HighWaterEarlier(1), WorkedExample(), "X", Moment(2007, 5, 5), 0, c.n, 1);
    ASSERT_EQ(r.messages, 1);
    EXPECT_EQ(r.prediction.sampleCount, c.samples);
    // With no samples there is no last one to look at, and the index would be -1.
    if (c.samples > 0) {
      EXPECT_EQ(r.prediction.samples[c.samples - 1].time,
                Moment(2007, 5, 5).ToSeconds() + c.lastMinute * 60);
    }
    // Holds for n = 0 too: leaving out the curve does not leave out the events. A day is longer
    // than one M2 cycle of about 12 h 25 min but shorter than two, so it holds at least three of
    // them.
    EXPECT_GE(r.prediction.eventCount, 3);
  }
}

TEST(TideStationReply, AnOffsetOfAnHourReportsTheLocalDay) {
  const tTideConstituentTable table = LoadedTable(2007);
  const int32_t l0 = Moment(2007, 1, 1).ToSeconds();
  const tReceived r =
      Post(table, ReferenceStation(), WorkedExample(), "port", Moment(2007, 1, 1, 9), 3600, 98, 2);
  ASSERT_EQ(r.prediction.eventCount, 4);
  const std::vector<int32_t> minutes = {60, 7 * 60 + 13, 13 * 60 + 25, 19 * 60 + 38};
  // Integer division drops any seconds, so an event matches on its whole minute. The expected
  // values are the worked example's times plus 60 minutes.
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ((r.prediction.events[i].time - l0) / 60, minutes[i]);
  EXPECT_EQ(r.prediction.samples[0].time, l0);
  EXPECT_EQ(r.prediction.name.ToUtf8(), "Port");
}

TEST(TideStationReply, AnEmptySubordinateDayIsStillAnswered) {
  const tTideConstituentTable table = LoadedTable(2007);
  const tReceived r = Post(table, HighWaterEarlier(1), Station(3.0f, {}), "EMPTY BAY",
                           Moment(2007, 1, 1), 0, 98, 9);
  ASSERT_EQ(r.messages, 1);
  // Even an empty answer carries the request's serial and the station's name, so the requester can
  // tell which request it belongs to.
  EXPECT_EQ(r.serial, 9);
  EXPECT_EQ(r.prediction.eventCount, 0);
  EXPECT_EQ(r.prediction.sampleCount, 0);
  EXPECT_EQ(r.prediction.name.ToUtf8(), "Empty Bay");
}

// Bounded (CTest runs TideBounds.* alone with a time-out of 5 s): a
// station whose sum never turns must not search without end.
TEST(TideBounds, AFlatReferenceStationGivesAFlatCurveAtTheMeanAndNoEvents) {
  const tTideConstituentTable table = LoadedTable(2007);
  const tReceived r =
      Post(table, ReferenceStation(), Station(3.0f, {}), "FLAT", Moment(2007, 1, 1), 0, 98, 3);
  ASSERT_EQ(r.messages, 1);
  EXPECT_EQ(r.prediction.eventCount, 0);
  ASSERT_EQ(r.prediction.sampleCount, 98);
  for (int32_t i = 0; i < 98; ++i) {
    // The mean level of 3 ft is 0.9144 m, and with no constituents no sample may depart from it
    // beyond float rounding.
    EXPECT_FLOAT_EQ(r.prediction.samples[i].height, static_cast<float>(3.0 * 0.3048)) << i;
    EXPECT_EQ(r.prediction.samples[i].kind, kCurveSample);
  }
}

}  // namespace
}  // namespace tides
