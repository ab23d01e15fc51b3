// The rotary searches: the rules they decide by, case by case, and hand-made
// current ellipses whose speed minima and maxima, directions and flood and
// ebb follow from the M2 angle alone.

#include "tides/rotary_events.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "current_fixture.h"

namespace tides {
namespace rotary_events_test {
namespace {

using namespace current_test;

constexpr double kPi = std::numbers::pi;

TEST(RotaryRules, DirectionsAreNeverMoreThanHalfATurnApart) {
  struct tCase {
    double d, e, distance;
  };
  const tCase cases[] = {{350, 10, 20}, {10, 350, 20},  {0, 180, 180}, {0, 190, 170},
                         {360, 0, 0},   {25, 190, 165}, {5, 0, 5},     {270, 90, 180}};
  for (const tCase& c : cases) {
    EXPECT_EQ(AngularDistance(c.d, c.e), c.distance) << c.d << " " << c.e;
  }
}

TEST(RotaryRules, AWeakeningNeedsBothAStrictlyNearDirectionAndAStrictlyHigherSpeed) {
  struct tCase {
    const char* what;
    int32_t sought;
    double speed, dF, dE;
    int32_t kind;
  };
  const tCase cases[] = {
      {"5 deg from the flood at 0.8", kSlackBeforeEbb, 0.8, 5, 175, kMaxFlood},
      {"at exactly 0.5", kSlackBeforeEbb, 0.5, 5, 175, kSlackBeforeEbb},
      {"at exactly 10 deg", kSlackBeforeEbb, 0.8, 10, 170, kSlackBeforeEbb},
      {"just inside both", kSlackBeforeEbb, 0.5001, 9.99, 170, kMaxFlood},
      {"near the ebb while a slack before ebb is sought", kSlackBeforeEbb, 0.8, 175, 5,
       kSlackBeforeEbb},
      {"5 deg from the ebb at 0.8", kSlackBeforeFlood, 0.8, 175, 5, kMaxEbb},
      {"the ebb at exactly 0.5", kSlackBeforeFlood, 0.5, 175, 5, kSlackBeforeFlood},
      {"the ebb at exactly 10 deg", kSlackBeforeFlood, 0.8, 170, 10, kSlackBeforeFlood},
      {"a maximum sought", kMaxFlood, 0.8, 5, 175, kMaxFlood},
  };
  for (const tCase& c : cases) {
    EXPECT_EQ(RotaryWeakening(c.sought, c.speed, c.dF, c.dE), c.kind) << c.what;
  }
}

TEST(RotaryRules, AMaximumIsTypedByTheNearerDirectionAndATieGivesTheOtherKind) {
  struct tCase {
    int32_t sought;
    double dF, dE;
    int32_t kind;
  };
  const tCase cases[] = {
      {kMaxFlood, 30, 150, kMaxFlood}, {kMaxFlood, 150, 30, kMaxEbb}, {kMaxFlood, 90, 90, kMaxEbb},
      {kMaxEbb, 150, 30, kMaxEbb},     {kMaxEbb, 30, 150, kMaxFlood}, {kMaxEbb, 90, 90, kMaxFlood},
  };
  for (const tCase& c : cases) {
    EXPECT_EQ(TypeRotaryMaximum(c.sought, c.dF, c.dE), c.kind)
        << c.sought << " " << c.dF << " " << c.dE;
  }
}

TEST(RotaryRules, TheFirstKindOfEachSearch) {
  // Forward: a rising speed seeks the maximum of the nearer direction, a
  // falling (or steady) one the slack that ends it.
  EXPECT_EQ(NextRotaryKind(0.1, 150, 30), kMaxFlood);
  EXPECT_EQ(NextRotaryKind(0.1, 30, 150), kMaxEbb);
  EXPECT_EQ(NextRotaryKind(0.0, 150, 30), kSlackBeforeEbb);
  EXPECT_EQ(NextRotaryKind(-0.1, 30, 150), kSlackBeforeFlood);
  EXPECT_EQ(NextRotaryKind(0.1, 90, 90), kMaxFlood);

  // Backward: decided by the direction at t0 + 1 when its distances differ
  // by more than 20, else by whether dE grows from t0 to t0 + 1.
  struct tPrevious {
    const char* what;
    double fall, dE0, dE1, dF1;
    int32_t kind;
  };
  const tPrevious previous[] = {
      {"a difference of 20 is undecided: dE shrinks, falling", 1.0, 85, 80, 100, kMaxFlood},
      {"a difference of 20.5 is decided: nearer the ebb, falling", 1.0, 85, 79.75, 100.25, kMaxEbb},
      {"undecided, dE grows, falling", 1.0, 75, 80, 100, kMaxEbb},
      {"undecided, dE grows, rising", -1.0, 75, 80, 100, kSlackBeforeFlood},
      {"undecided, dE shrinks, rising", -1.0, 85, 80, 100, kSlackBeforeEbb},
      {"decided nearer the flood, falling", 1.0, 0, 150, 30, kMaxFlood},
      {"decided nearer the ebb, rising", -1.0, 0, 30, 150, kSlackBeforeEbb},
      {"decided nearer the flood, rising", -1.0, 0, 150, 30, kSlackBeforeFlood},
  };
  for (const tPrevious& c : previous) {
    EXPECT_EQ(PreviousRotaryKind(c.fall, c.dE0, c.dE1, c.dF1), c.kind) << c.what;
  }

  // The list: undecided below a difference of 20, or in a slack.
  struct tList {
    const char* what;
    double change, speed, dE, dF, dENext;
    int32_t kind;
  };
  const tList list[] = {
      {"decided, rising nearer the ebb", 0.1, 0.5, 30, 150, 29, kMaxEbb},
      {"decided, falling nearer the flood", -0.1, 0.5, 150, 30, 151, kSlackBeforeEbb},
      {"a difference of 19.5, turning to the ebb, rising", 0.1, 0.5, 80.25, 99.75, 80, kMaxEbb},
      {"a difference of 19.5, turning away, falling", -0.1, 0.5, 80.25, 99.75, 81,
       kSlackBeforeFlood},
      {"a difference of 20 decides", 0.1, 0.5, 100, 80, 99, kMaxFlood},
      {"a slack: speed and change below 0.01, turning from the ebb", 0.009, 0.009, 10, 170, 11,
       kMaxFlood},
      {"the same change at speed 0.01 is decided", 0.009, 0.01, 10, 170, 11, kMaxEbb},
      {"a falling slack turning from the ebb", -0.009, 0.005, 170, 10, 171, kSlackBeforeFlood},
      {"a change of 0.01 is decided", -0.01, 0.005, 170, 10, 171, kSlackBeforeEbb},
  };
  for (const tList& c : list) {
    EXPECT_EQ(ListRotaryKind(c.change, c.speed, c.dE, c.dF, c.dENext), c.kind) << c.what;
  }
}

// ---- ellipses -------------------------------------------------------------------------

class RotaryEllipse : public ::testing::Test {
 protected:
  const tTideConstituentTable table = LoadedTable(2006);
  const int64_t year = TideYearStart(2006);

  // The moment at an M2 angle (whole minutes, rounded down).
  tDateTime At(double angle) const {
    return AtSeconds(year + 60 * static_cast<int64_t>(std::floor(M2Minute(angle))));
  }
  // The minute of the year of an event.
  double MinuteOf(const tCurrentEvent& e) const { return (e.time - year) / 60.0; }
};

TEST_F(RotaryEllipse, TheSlacksAreTheSpeedMinimaWithTheirOwnSpeedAndDirection) {
  // North 1 kn x cos, east 0.3 kn x sin: maximum flood north at angle 0,
  // 0.3 kn east at 90 deg, maximum ebb south at 180 deg, 0.3 kn west at 270.
  const tCurrentHarmonics h = Ellipse(1.0f, 0.0f, 0.3f, kPi / 2, 0, 180);
  struct tCase {
    double from;  // M2 angle of the moment
    int32_t kind;
    double at;  // M2 angle of the event
    float speed, direction;
  };
  const tCase next[] = {
      {kPi / 4, kSlackBeforeEbb, kPi / 2, 0.3f, 90.0f},
      {3 * kPi / 4, kMaxEbb, kPi, 1.0f, 180.0f},
      {5 * kPi / 4, kSlackBeforeFlood, 3 * kPi / 2, 0.3f, 270.0f},
      {7 * kPi / 4, kMaxFlood, 2 * kPi, 1.0f, 360.0f},
  };
  for (const tCase& c : next) {
    SCOPED_TRACE(KindName(c.kind));
    const tCurrentEventRef e = FindNextRotaryEvent(table, h, At(c.from));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind, c.kind);
    EXPECT_NEAR(MinuteOf(*e), M2Minute(c.at), 1.0);
    EXPECT_NEAR(e->speed, c.speed, 1e-3);
    EXPECT_NEAR(AngularDistance(e->direction, c.direction), 0.0, 2.0);
    // From a quarter turn later, the previous event is the same one.
    const tCurrentEventRef p = FindPreviousRotaryEvent(table, h, At(c.from + kPi / 2));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->kind, c.kind);
    EXPECT_NEAR(MinuteOf(*p), M2Minute(c.at), 1.0);
  }
  // A list over a turn and a half holds them in order, each a turn's
  // quarter after the other.
  const tCurrentEventList list = ListRotaryEvents(table, h, At(kPi / 4), At(kPi / 4 + 3 * kPi));
  std::vector<int32_t> kinds;
  for (int32_t i = 0; i < list.Count(); ++i) {
    kinds.push_back(list.Event(i)->kind);
    EXPECT_NEAR(MinuteOf(*list.Event(i)), M2Minute(kPi / 2 * (i + 1)), 1.0) << i;
  }
  EXPECT_EQ(kinds, (std::vector<int32_t>{kSlackBeforeEbb, kMaxEbb, kSlackBeforeFlood, kMaxFlood,
                                         kSlackBeforeEbb, kMaxEbb}));
}

TEST_F(RotaryEllipse, AStrongMinimumNearTheFloodIsAWeakeningNotASlack) {
  // Always north, 0.8 to 1.2 kn: the minimum at 180 deg of M2.
  struct tCase {
    const char* what;
    int32_t flood;
    int32_t kind;
    double at;
    float speed;
    std::vector<int32_t> listed;  // from 45 to 396 deg
  };
  const tCase cases[] = {
      {"5 deg from the flood: the next maximum flood", 5, kMaxFlood, 2 * kPi, 1.2f, {kMaxFlood}},
      {"10 deg from it: a slack", 10, kSlackBeforeEbb, kPi, 0.8f, {kSlackBeforeEbb, kMaxFlood}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    const tCurrentHarmonics h = Rotary(1, 1.0f, {{0, 0.2f}}, 0.0f, {}, c.flood);
    tCurrentHarmonics flood = h;
    flood.ebbDirection = c.flood + 180;
    const tCurrentEventRef e = FindNextRotaryEvent(table, flood, At(kPi / 4));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind, c.kind);
    EXPECT_NEAR(MinuteOf(*e), M2Minute(c.at), 1.0);
    EXPECT_NEAR(e->speed, c.speed, 1e-3);
    // The current's own direction, not the station's bearing.
    EXPECT_EQ(e->direction, 360.0f);
    const tCurrentEventList list = ListRotaryEvents(table, flood, At(kPi / 4), At(kPi * 2.2));
    std::vector<int32_t> kinds;
    for (int32_t i = 0; i < list.Count(); ++i) kinds.push_back(list.Event(i)->kind);
    EXPECT_EQ(kinds, c.listed);
  }
}

TEST_F(RotaryEllipse, AMaximumNearerTheEbbThanSoughtIsTypedAgainExceptInTheBasicList) {
  // The same ellipse with flood 60 and ebb 200: from 100 deg of M2 the
  // speed rises while the current sets nearer the flood (108 deg), and
  // peaks setting south, nearer the ebb.
  const tCurrentHarmonics h = Ellipse(1.0f, 0.0f, 0.3f, kPi / 2, 60, 200);
  const tDateTime from = At(kPi / 2 + 0.1);
  const tDateTime to = At(kPi / 2 + 0.1 + 2 * kPi);
  const auto kinds = [](const tCurrentEventList& list) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < list.Count(); ++i) out.push_back(list.Event(i)->kind);
    return out;
  };
  EXPECT_EQ(kinds(ListRotaryEvents(table, h, from, to)),
            (std::vector<int32_t>{kMaxEbb, kSlackBeforeFlood, kMaxFlood, kSlackBeforeEbb}));
  EXPECT_EQ(kinds(ListRotaryEventsBasic(table, h, from, to)),
            (std::vector<int32_t>{kMaxFlood, kSlackBeforeEbb, kMaxEbb, kSlackBeforeFlood}));
  const tCurrentEventRef next = FindNextRotaryEvent(table, h, from);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->kind, kMaxEbb);
}

TEST_F(RotaryEllipse, AListStartingInAFlatSlackChoosesItsKindPastIt) {
  // North and south only, 0.5 kn at most: the flood turns to the ebb at
  // 90 deg of M2 with speeds below 0.01 changing by 0.0042 a minute for
  // some minutes. Started two minutes before the turn, the list seeks the
  // maximum ebb the current turns to; the basic list still finds the slack.
  const tCurrentHarmonics h = Ellipse(0.5f, 0.0f, 0.0f, 0.0f, 0, 180);
  const int64_t turn = static_cast<int64_t>(std::floor(M2Minute(kPi / 2)));
  const tDateTime from = AtSeconds(year + 60 * (turn - 2));
  const tDateTime to = AtSeconds(year + 60 * (turn + 400));
  const tCurrentEventList list = ListRotaryEvents(table, h, from, to);
  ASSERT_GE(list.Count(), 1);
  EXPECT_EQ(list.Event(0)->kind, kMaxEbb);
  EXPECT_NEAR(MinuteOf(*list.Event(0)), M2Minute(kPi), 1.0);
  const tCurrentEventList basic = ListRotaryEventsBasic(table, h, from, to);
  ASSERT_GE(basic.Count(), 2);
  EXPECT_EQ(basic.Event(0)->kind, kSlackBeforeEbb);
  EXPECT_NEAR(MinuteOf(*basic.Event(0)), M2Minute(kPi / 2), 1.0);
  EXPECT_LT(basic.Event(0)->speed, 0.01f);
  EXPECT_EQ(basic.Event(1)->kind, kMaxEbb);
}

TEST_F(RotaryEllipse, NoTableNoEvents) {
  const tTideConstituentTable empty;
  const tCurrentHarmonics h = Ellipse(1.0f, 0.0f, 0.3f, kPi / 2, 0, 180);
  EXPECT_FALSE(FindNextRotaryEvent(empty, h, At(1)));
  EXPECT_FALSE(FindPreviousRotaryEvent(empty, h, At(1)));
  EXPECT_EQ(ListRotaryEvents(empty, h, At(1), At(20)).Count(), 0);
}

}  // namespace
}  // namespace rotary_events_test
}  // namespace tides
