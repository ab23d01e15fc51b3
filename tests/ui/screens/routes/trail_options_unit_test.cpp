// Trail Options on the whole unit: opened from the Trails list's action
// field, read through the probe, its records read back from the store
// after the unit closed (what a restart finds).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/stream.h"
#include "map/map_settings.h"
#include "ui/screens/routes/trails_kit.h"

namespace screens_kit {
// Its own namespace: the screen tests build as one unit.
namespace trail_options_test {
namespace {

using namespace trails_kit;

constexpr int kUpdateTrail = 0, kFlashTrails = 1, kCriteria = 2, kRate = 3, kDistance = 4;
constexpr int kSecondsText = 6, kUnitText = 7;

bool StoreCriteria(const tUnitRun& unit, int32_t criteria) {
  return StoreSettings(unit, [criteria] {
    userdata::tTrailOptions options;
    options.updateMode = criteria;
    userdata::SaveTrailOptions(options);
  });
}

bool OpenTrailOptions(tUnitRun& unit) {
  if (!OpenTrails(unit)) return false;
  ChooseAction(unit, 0);
  return ProbeFront(unit).id == kTrailOptionsId;
}

userdata::tTrailOptions ReadTrailOptions(const tUnitRun& unit) {
  userdata::tTrailOptions options;
  std::vector<uint8_t> bytes;
  if (!ReadSettingsRecord(unit, kTrailOptionsRecord, 0, bytes)) return options;
  kernel::tMemoryStream stream;
  for (uint8_t b : bytes) stream.WriteByte(b);
  userdata::operator>>(stream, options);
  return options;
}

TEST(TrailOptionsUnit, TheCriteriaShowTheRateTheDistanceOrNeither) {
  struct tCase {
    int32_t criteria;
    bool rate, distance;
  };
  for (const tCase c : {tCase{0, false, false}, tCase{1, true, false}, tCase{2, false, true}}) {
    SCOPED_TRACE(c.criteria);
    tUnitRun unit;
    ASSERT_TRUE(StoreCriteria(unit, c.criteria));
    ASSERT_TRUE(StartUnit(unit));
    ASSERT_TRUE(OpenTrailOptions(unit));
    const tWindowProbe o = ProbeFront(unit);
    EXPECT_EQ(o.title, "Trail Options");
    EXPECT_EQ(o.Control(kCriteria)->entries, (std::vector<std::string>{"Auto", "Time", "Distance"}));
    EXPECT_EQ(o.Control(kCriteria)->value, c.criteria);
    EXPECT_EQ(o.Control(kRate)->visible, c.rate);
    EXPECT_EQ(o.Control(kSecondsText)->visible, c.rate);
    EXPECT_EQ(o.Control(kDistance)->visible, c.distance);
    EXPECT_EQ(o.Control(kUnitText)->visible, c.distance);
    ASSERT_EQ(unit.Close(), 0);
  }
}

// The rule follows a choice made on the screen, and the choice is kept.
TEST(TrailOptionsUnit, ChoosingTimeOnTheScreenShowsTheRate) {
  tUnitRun unit;
  ASSERT_TRUE(StoreCriteria(unit, 0));
  ASSERT_TRUE(StartUnit(unit));
  AcknowledgeAlarms(unit);
  ASSERT_TRUE(OpenTrailOptions(unit));
  PressKeys(unit, {tUnitRun::kDown, tUnitRun::kDown, tUnitRun::kEnter, tUnitRun::kDown, tUnitRun::kEnter});
  const tWindowProbe o = ProbeFront(unit);
  ASSERT_EQ(o.Control(kCriteria)->value, 1);
  EXPECT_TRUE(o.Control(kRate)->visible);
  EXPECT_TRUE(o.Control(kSecondsText)->visible);
  EXPECT_FALSE(o.Control(kDistance)->visible);
  EXPECT_FALSE(o.Control(kUnitText)->visible);
  PressKeys(unit, {tUnitRun::kExit});
  ASSERT_TRUE(unit.RunUntil(5, [&] { return ProbeFront(unit).id == kTrailsId; }));
  ASSERT_EQ(unit.Close(), 0);
  EXPECT_EQ(ReadTrailOptions(unit).updateMode, 1);
}

TEST(TrailOptionsUnit, TheDefaultDistanceInKilometresShowsAsSixteenHundredths) {
  tUnitRun unit;
  ASSERT_TRUE(StoreCriteria(unit, 2));
  ASSERT_TRUE(StoreUnits(unit, [](kernel::tUnitsSettings& units) { units.distance = 2; }));
  ASSERT_TRUE(StartUnit(unit));
  ASSERT_TRUE(OpenTrailOptions(unit));
  const tWindowProbe o = ProbeFront(unit);
  // The field's digits; its leading zero is drawn blank.
  EXPECT_EQ(o.Control(kDistance)->text, "00.16");
  EXPECT_EQ(ControlText(o, kUnitText), "km");
  EXPECT_EQ(ShownText(o, kSecondsText), "");
  ASSERT_EQ(unit.Close(), 0);
}

// Flash Trails is byte 5 of both map windows' entries of record 31: Close
// sets it in both and leaves their other bytes; record 43 is kept too.
TEST(TrailOptionsUnit, CloseSetsByteFiveOfBothMapEntriesAndCommitsTheOptions) {
  tUnitRun unit;
  const std::vector<uint8_t> first = {1, 0, 1, 0, 1, 0, 1, 0, 1};
  const std::vector<uint8_t> second = {0, 1, 1, 1, 0, 0, 0, 1, 1};
  ASSERT_TRUE(SeedSettingsRecord(unit, map::kMapOptionsRecord, 0, first));
  ASSERT_TRUE(SeedSettingsRecord(unit, map::kMapOptionsRecord, 1, second));
  ASSERT_TRUE(StartUnit(unit));
  AcknowledgeAlarms(unit);
  ASSERT_TRUE(OpenTrailOptions(unit));
  tWindowProbe o = ProbeFront(unit);
  ASSERT_TRUE(o.Control(kUpdateTrail)->checked);
  ASSERT_FALSE(o.Control(kFlashTrails)->checked);
  // "Update Trail" off, "Flash Trails" on.
  PressKeys(unit, {tUnitRun::kEnter, tUnitRun::kDown, tUnitRun::kEnter});
  o = ProbeFront(unit);
  ASSERT_FALSE(o.Control(kUpdateTrail)->checked);
  ASSERT_TRUE(o.Control(kFlashTrails)->checked);
  PressKeys(unit, {tUnitRun::kExit});
  ASSERT_TRUE(unit.RunUntil(5, [&] { return ProbeFront(unit).id == kTrailsId; }));
  ASSERT_EQ(unit.Close(), 0);

  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadSettingsRecord(unit, map::kMapOptionsRecord, 0, bytes));
  std::vector<uint8_t> expected = first;
  expected[5] = 1;
  EXPECT_EQ(bytes, expected);
  ASSERT_TRUE(ReadSettingsRecord(unit, map::kMapOptionsRecord, 1, bytes));
  expected = second;
  expected[5] = 1;
  EXPECT_EQ(bytes, expected);
  const userdata::tTrailOptions stored = ReadTrailOptions(unit);
  EXPECT_FALSE(stored.recording);
  EXPECT_EQ(stored.updateMode, 0);
  EXPECT_EQ(stored.timeInterval, 3);
}

// Values past the fields' limits (9999 s, 99.99 in the display unit) are
// not taken: the stored ones (3 s, 0.1 mi) stay.
TEST(TrailOptionsUnit, TheRateAndTheDistanceRefuseValuesPastTheirLimits) {
  for (const int field : {kRate, kDistance}) {
    SCOPED_TRACE(field);
    tUnitRun unit;
    ASSERT_TRUE(StoreCriteria(unit, field == kRate ? 1 : 2));
    ASSERT_TRUE(StartUnit(unit));
    AcknowledgeAlarms(unit);
    ASSERT_TRUE(OpenTrailOptions(unit));
    ASSERT_TRUE(WriteField(unit, static_cast<int16_t>(field), field == kRate ? "10000" : "100.00"));
    PressKeys(unit, {tUnitRun::kExit});
    ASSERT_TRUE(unit.RunUntil(5, [&] { return ProbeFront(unit).id == kTrailsId; }));
    ASSERT_EQ(unit.Close(), 0);
    const userdata::tTrailOptions stored = ReadTrailOptions(unit);
    EXPECT_EQ(stored.timeInterval, 3);
    EXPECT_NEAR(stored.distanceInterval * 1.15077944802, 0.1, 1e-9);
  }
}

}  // namespace
}  // namespace trail_options_test
}  // namespace screens_kit
