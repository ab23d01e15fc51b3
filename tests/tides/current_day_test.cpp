// A current station's local day and the current station reply: the curve's
// sample positions, a reference day read off its minute series, a
// subordinate day from its reference's events, and what the reply carries.

#include "tides/current_day.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "current_fixture.h"
#include "tides/current_values.h"
#include "tides/station_currents.h"
#include "tides/tide_day.h"

namespace tides {
namespace current_day_test {
namespace {

using namespace current_test;

TEST(CurrentDaySamples, NSamplesSpreadOverTheMinutesAvailable) {
  int32_t minutes[kMaxTideDaySamples];
  // 90: every 16 minutes.
  ASSERT_EQ(DaySampleMinutes(1440, 90, minutes), 90);
  for (int32_t i = 1; i < 90; ++i) EXPECT_EQ(minutes[i] - minutes[i - 1], 16) << i;
  // 87: 17, 16, 17, 16, ..., sample 86 at minute 1419.
  ASSERT_EQ(DaySampleMinutes(1440, 87, minutes), 87);
  EXPECT_EQ(minutes[0], 0);
  for (int32_t i = 1; i < 87; ++i) EXPECT_EQ(minutes[i] - minutes[i - 1], i % 2 ? 17 : 16) << i;
  EXPECT_EQ(minutes[86], 1419);
  // More than the reply holds is cut to 180 before the step is formed:
  // every 8 minutes.
  ASSERT_EQ(DaySampleMinutes(1440, 500, minutes), 180);
  EXPECT_EQ(minutes[179], 179 * 8);
  // None asked, none given.
  EXPECT_EQ(DaySampleMinutes(1440, 0, minutes), 0);
  // Over fewer minutes the step shrinks: 720 / 90 = 8.
  ASSERT_EQ(DaySampleMinutes(720, 90, minutes), 90);
  EXPECT_EQ(minutes[89], 89 * 8);
}

class CurrentDayTable : public ::testing::Test {
 protected:
  const tTideConstituentTable table = LoadedTable(2006);
  // M2 of 1 kn, flood 25, ebb 190.
  const tCurrentHarmonics m2 = Reversing(0.0f, {{0, 1.0f}});
  const tDateTime date = Moment(2006, 5, 3, 15, 40);  // its time of day is ignored
  const int32_t midnight = Moment(2006, 5, 3).ToSeconds();
};

TEST_F(CurrentDayTable, AReferenceDayIsReadOffItsMinuteSeries) {
  const tCurrentDay day = ComputeReferenceCurrentDay(table, m2, date, 0, 87);
  // M2 turns about twice a day: four slacks and four maxima, in order.
  ASSERT_GE(day.events.Count(), 7);
  ASSERT_LE(day.events.Count(), 8);
  const tCurrentEventList listed =
      ListCurrentEvents(table, m2, AtSeconds(midnight), AtSeconds(midnight + kSecondsPerDay - 60));
  for (int32_t i = 0; i < day.events.Count(); ++i) {
    const tCurrentEvent& e = *day.events.Event(i);
    SCOPED_TRACE(EventText(&e));
    EXPECT_GE(e.time, midnight);
    EXPECT_LT(e.time, midnight + kSecondsPerDay);
    if (i > 0) {
      EXPECT_GT(e.time, day.events.Event(i - 1)->time);
    }
    // The same events the searches find, within a minute.
    int32_t nearest = 1 << 30;
    for (int32_t j = 0; j < listed.Count(); ++j) {
      if (listed.Event(j)->kind == e.kind) {
        nearest = std::min(nearest, std::abs(listed.Event(j)->time - e.time));
      }
    }
    EXPECT_LE(nearest, 60);
    EXPECT_EQ(e.direction, e.kind == kMaxFlood || e.kind == kSlackBeforeEbb ? 25.0f : 190.0f);
    if (e.kind == kMaxFlood || e.kind == kMaxEbb) {
      EXPECT_NEAR(e.speed, 1.0f, 1e-3);
    }
  }
  // The curve: 87 samples at the positions, signed, kind 2, direction 0.
  int32_t minutes[kMaxTideDaySamples];
  ASSERT_EQ(DaySampleMinutes(1440, 87, minutes), 87);
  ASSERT_EQ(day.samples.Count(), 87);
  for (int32_t i = 0; i < 87; ++i) {
    const tCurrentEvent& s = *day.samples.Event(i);
    const tDateTime at = AtSeconds(midnight + 60 * minutes[i]);
    EXPECT_EQ(s.kind, kFloodSample);
    EXPECT_EQ(s.direction, 0.0f);
    EXPECT_EQ(s.time, at.ToSeconds());
    EXPECT_FLOAT_EQ(s.speed, EvaluateReversingCurrentSigned(table, m2, at)->speed) << i;
  }
}

TEST_F(CurrentDayTable, AnOffsetMakesEveryTimeLocal) {
  const tCurrentDay plain = ComputeReferenceCurrentDay(table, m2, date, 0, 90);
  const tCurrentDay summer = ComputeReferenceCurrentDay(table, m2, date, 3600, 90);
  // Local 00:00 is prediction time 23:00 the day before.
  ASSERT_EQ(summer.samples.Count(), 90);
  for (int32_t i = 0; i < 90; ++i) {
    const tCurrentEvent& s = *summer.samples.Event(i);
    EXPECT_EQ(s.time, midnight + 960 * i) << i;
    EXPECT_FLOAT_EQ(
        s.speed,
        EvaluateReversingCurrentSigned(table, m2, AtSeconds(midnight + 960 * i - 3600))->speed)
        << i;
  }
  // Each event an hour later than its prediction time, within the local
  // day.
  for (int32_t i = 0; i < summer.events.Count(); ++i) {
    const tCurrentEvent& e = *summer.events.Event(i);
    EXPECT_GE(e.time, midnight);
    EXPECT_LT(e.time, midnight + kSecondsPerDay);
    bool found = false;
    for (int32_t j = 0; j < plain.events.Count(); ++j) {
      found = found || (plain.events.Event(j)->kind == e.kind &&
                        std::abs(plain.events.Event(j)->time + 3600 - e.time) <= 60);
    }
    if (e.time < midnight + kSecondsPerDay - 3600 && e.time >= midnight + 3600) {
      EXPECT_TRUE(found) << EventText(&e);
    }
  }
}

TEST_F(CurrentDayTable, ASubordinateDayShiftsAndScalesItsReferencesEvents) {
  // Maximum flood two hours after the reference's, 1.5 times as strong
  // and setting 40 deg; the rest unchanged.
  const tCurrentStation s = Subordinate({0, 0, 2, 0, 0, 0, 0, 0}, 1.5f, 1.0f, 40, 220);
  const tCurrentDay day = ComputeCurrentDay(table, s, m2, date, 0, 87);
  const tCurrentEventList ref = FindCurrentEventsAround(
      table, m2, AtSeconds(midnight - 7200), AtSeconds(midnight + kSecondsPerDay + 7200));
  int32_t floods = 0;
  for (int32_t i = 0; i < day.events.Count(); ++i) {
    const tCurrentEvent& e = *day.events.Event(i);
    SCOPED_TRACE(EventText(&e));
    EXPECT_GE(e.time, midnight);
    EXPECT_LT(e.time, midnight + kSecondsPerDay);
    const int32_t shift = e.kind == kMaxFlood ? 7200 : 0;
    const tCurrentEvent* r = nullptr;
    for (int32_t j = 0; j < ref.Count(); ++j) {
      if (ref.Event(j)->kind == e.kind && ref.Event(j)->time + shift == e.time) r = ref.Event(j);
    }
    ASSERT_TRUE(r);
    if (e.kind == kMaxFlood) {
      ++floods;
      EXPECT_FLOAT_EQ(e.speed, r->speed * 1.5f);
      EXPECT_EQ(e.direction, 40.0f);
    } else if (e.kind == kMaxEbb) {
      EXPECT_FLOAT_EQ(e.speed, r->speed);
      EXPECT_EQ(e.direction, 220.0f);
    }
  }
  EXPECT_GE(floods, 1);
  // The curve: interpolated between the events at local times.
  int32_t minutes[kMaxTideDaySamples];
  ASSERT_EQ(DaySampleMinutes(1440, 87, minutes), 87);
  ASSERT_EQ(day.samples.Count(), 87);
  const tCurrentEventList events = FindSubordinateEvents(table, s, m2, AtSeconds(midnight),
                                                         AtSeconds(midnight + kSecondsPerDay));
  for (int32_t i = 0; i < 87; ++i) {
    const tCurrentEvent& c = *day.samples.Event(i);
    const tCurrentEventRef expected =
        InterpolateCurrent(events, AtSeconds(midnight + 60 * minutes[i]));
    EXPECT_EQ(c.time, midnight + 60 * minutes[i]);
    EXPECT_EQ(c.kind, expected->kind);
    EXPECT_EQ(c.speed, expected->speed);
  }
}

TEST_F(CurrentDayTable, TheReplyCarriesTheSerialTheNameAndTheDayCutToItsSlots) {
  // M4 of 1 kn turns four times a day: more than eleven events.
  const tCurrentHarmonics m4 = Reversing(0.0f, {{4, 1.0f}});
  const tCurrentDay day = ComputeReferenceCurrentDay(table, m4, date, 0, 87);
  ASSERT_GT(day.events.Count(), 11);
  const tCurrentReceived r = PostCurrent(table, ReferenceCurrentStation(), m4,
                                         "BALTIMORE HARBOR approach", date, 0, 87, 4711);
  ASSERT_EQ(r.messages, 1);
  EXPECT_EQ(r.componentId, kDataSearchId);
  EXPECT_EQ(r.code, search::kFindCurrentStationsReply);
  EXPECT_EQ(r.serial, 4711);
  EXPECT_EQ(r.sequence, 4711);
  EXPECT_TRUE(r.resultIsThePrediction);
  EXPECT_EQ(r.prediction.name.ToUtf8(), "Baltimore Harbor Approach");
  ASSERT_EQ(r.prediction.eventCount, 11);
  for (int32_t i = 0; i < 11; ++i) {
    const tCurrentEvent& e = *day.events.Event(i);
    EXPECT_EQ(r.prediction.events[i].kind, e.kind) << i;
    EXPECT_EQ(r.prediction.events[i].speed, e.speed) << i;
    EXPECT_EQ(r.prediction.events[i].direction, e.direction) << i;
    EXPECT_EQ(r.prediction.events[i].time, e.time) << i;
  }
  ASSERT_EQ(r.prediction.sampleCount, 87);
  for (int32_t i = 0; i < 87; ++i) {
    EXPECT_EQ(r.prediction.samples[i].kind, kFloodSample);
    EXPECT_EQ(r.prediction.samples[i].speed, day.samples.Event(i)->speed);
    EXPECT_EQ(r.prediction.samples[i].direction, 0.0f);
    EXPECT_EQ(r.prediction.samples[i].time, day.samples.Event(i)->time);
  }
  // The slots past the counts keep what the record was made with.
  EXPECT_EQ(r.prediction.samples[87].kind, kCurrentSample);
  EXPECT_EQ(r.prediction.spare[0], 0);
  EXPECT_EQ(r.prediction.spare[1], 0);
}

TEST_F(CurrentDayTable, AnEbbingSampleIsNegativeInTheReplyThoughOfKindFlood) {
  // A subordinate's curve samples are ebb samples between a maximum ebb and
  // the next slack before flood; the reply keeps their sign.
  const tCurrentStation s = Subordinate({0, 0, 0, 0, 0, 0, 0, 0}, 1.0f, 1.0f, 25, 190);
  for (const tCurrentStation& station : {ReferenceCurrentStation(), s}) {
    const tCurrentReceived r = PostCurrent(table, station, m2, "x", date, 0, 180, 1);
    const tCurrentDay day = ComputeCurrentDay(table, station, m2, date, 0, 180);
    ASSERT_EQ(r.prediction.sampleCount, 180);
    int32_t checked = 0;
    for (int32_t i = 0; i + 1 < day.events.Count(); ++i) {
      const tCurrentEvent& e = *day.events.Event(i);
      if (e.kind != kMaxEbb) continue;
      const int32_t end = day.events.Event(i + 1)->time;
      for (int32_t k = 0; k < 180; ++k) {
        const tCurrentEvent& sample = r.prediction.samples[k];
        if (sample.time <= e.time || sample.time >= end) continue;
        EXPECT_EQ(sample.kind, kFloodSample);
        EXPECT_LT(sample.speed, 0.0f) << k;
        ++checked;
      }
    }
    EXPECT_GT(checked, 0);
  }
}

TEST_F(CurrentDayTable, AnEmptyOrCurvelessDay) {
  // A subordinate whose reference never turns has fewer than two events: an
  // empty day, the reply with its name alone.
  const tCurrentHarmonics steady = Reversing(2.0f, {});
  const tCurrentStation s = Subordinate({0, 0, 1, 0, 0, 0, 0, 0}, 1.0f, 1.0f, 25, 190);
  const tCurrentReceived r = PostCurrent(table, s, steady, "STEADY", date, 0, 87, 2);
  EXPECT_EQ(r.prediction.name.ToUtf8(), "Steady");
  EXPECT_EQ(r.prediction.eventCount, 0);
  EXPECT_EQ(r.prediction.sampleCount, 0);
  // N = 0: the events, no curve.
  const tCurrentDay day = ComputeCurrentDay(table, ReferenceCurrentStation(), m2, date, 0, 0);
  EXPECT_GT(day.events.Count(), 0);
  EXPECT_EQ(day.samples.Count(), 0);
  const tCurrentDay sub =
      ComputeCurrentDay(table, Subordinate({}, 1.0f, 1.0f, 25, 190), m2, date, 0, 0);
  EXPECT_GT(sub.events.Count(), 0);
  EXPECT_EQ(sub.samples.Count(), 0);
  // No table: nothing.
  const tCurrentDay none = ComputeReferenceCurrentDay(tTideConstituentTable(), m2, date, 0, 87);
  EXPECT_EQ(none.events.Count(), 0);
  EXPECT_EQ(none.samples.Count(), 0);
}

TEST_F(CurrentDayTable, ARotaryDayIsLabelledFloodAndEbbByItsEvents) {
  // North 1 x cos, east 0.3 x sin: the ebb's samples negative.
  const tCurrentHarmonics h = Ellipse(1.0f, 0.0f, 0.3f, 1.5707963f, 0, 180);
  const tCurrentDay day = ComputeReferenceCurrentDay(table, h, date, 0, 180);
  ASSERT_GE(day.events.Count(), 7);
  ASSERT_EQ(day.samples.Count(), 180);
  for (int32_t k = 0; k < 180; ++k) {
    const tCurrentEvent& s = *day.samples.Event(k);
    const tCurrentEventRef v = EvaluateRotaryCurrent(table, h, AtSeconds(s.time));
    // Southward (nearer the ebb) is ebbing, away from the slacks.
    const double dE = std::fabs(v->direction - 180.0);
    if (dE < 80) {
      EXPECT_LT(s.speed, 0.0f) << k;
    }
    if (dE > 100) {
      EXPECT_GT(s.speed, 0.0f) << k;
    }
    EXPECT_FLOAT_EQ(std::fabs(s.speed), v->speed) << k;
  }
}

}  // namespace
}  // namespace current_day_test
}  // namespace tides
