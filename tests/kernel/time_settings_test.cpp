/*
 * Checks how units, date and time format, and time zone are loaded from and saved to their
 * settings records, with a fake store that keeps the raw bytes and logs the calls. Missing units
 * or formats are filled with defaults that depend on the aviation flag and are written back at
 * once. A missing time zone also yields defaults, but the load returns false and stores nothing.
 * Saving a time zone must reach the store before the reload callback runs. The last tests run with
 * no store or model query bound.
 */
#include "kernel/time_settings.h"

#include <gtest/gtest.h>

#include <vector>

#include "kernel/settings_store.h"
#include "support/fake_settings_store.h"

using namespace kernel;

namespace {

using Bytes = std::vector<uint8_t>;
using Op = tFakeSettingsStore::tOp;

int32_t gAviationFlag = 0;
int32_t AviationFlag() {
  return gAviationFlag;
}

// The reload calls, each with the number of store calls made before it.
std::vector<size_t> gReloads;
// RecordReload is a plain function and cannot reach the fixture, so SetUp leaves it this pointer
// to the store.
tFakeSettingsStore* gStoreSeenByReload = nullptr;
void RecordReload() {
  // A value of 1 means one store call was already made when the reload came, which is how the
  // save-then-reload order is proved.
  gReloads.push_back(gStoreSeenByReload ? gStoreSeenByReload->calls.size() : 0);
}

class TimeSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    gAviationFlag = 0;
    gReloads.clear();
    gStoreSeenByReload = &store;
    SetAviationFlagQuery(&AviationFlag);
    SetTimeZoneReload(&RecordReload);
  }
  // Unhooks what SetUp installed, so later tests do not inherit the callbacks or a pointer to a
  // destroyed store.
  void TearDown() override {
    SetAviationFlagQuery(nullptr);
    SetTimeZoneReload(nullptr);
    gStoreSeenByReload = nullptr;
  }
  // The lookup creates an empty record when there is none. Use it after the load or save under
  // test, or that load would find a record that was never stored.
  Bytes Stored(int32_t record) { return store.records[{record, 0}]; }
  bool Pending(int32_t record) { return store.pending[{record, 0}]; }

  tFakeSettingsStore store;
};

// Record 4 bytes: seven little-endian int16 and a byte.
Bytes UnitsBytes(int16_t d, int16_t t, int16_t v, int16_t a, int16_t vs, int16_t h, int16_t p,
                 uint8_t msl) {
  Bytes b;
  // The list follows the record's field order: distance, temperature, depth, altitude, distance2,
  // heading, pressure. Each goes low byte first, so 2 becomes 02 00, and the final byte brings the
  // record to 15.
  for (int16_t x : {d, t, v, a, vs, h, p}) {
    b.push_back(static_cast<uint8_t>(x));
    b.push_back(static_cast<uint8_t>(x >> 8));
  }
  b.push_back(msl);
  return b;
}

// ---------------------------------------------------------------------------
// Record 4: units

TEST_F(TimeSettings, MissingUnitsAreDefaultedAndStored) {
  // The aviation flag turns distance and temperature to 1 and pressure to 0; the other defaults
  // stay the same.
  struct {
    int32_t aviation;
    Bytes expected;
  } cases[] = {
      {0, UnitsBytes(0, 0, 0, 0, 0, 1, 1, 1)},
      {1, UnitsBytes(1, 1, 0, 0, 0, 1, 0, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.aviation);
    // The first case leaves a stored record behind, which the second would read instead of
    // building its own defaults.
    store.records.clear();
    store.calls.clear();
    gAviationFlag = c.aviation;
    tUnitsSettings units;
    // 2 is the default in neither case, so the load must overwrite it.
    units.distance = 2;
    LoadUnitsSettings(units);
    EXPECT_EQ(units, GetDefaultUnits());
    EXPECT_EQ(store.Ops(), (std::vector<Op>{Op::kLoad, Op::kSave}));
    EXPECT_EQ(store.calls[0].record, kUnitsSettingsRecord);
    EXPECT_EQ(store.calls[0].entry, 0);
    EXPECT_EQ(Stored(kUnitsSettingsRecord), c.expected);
    EXPECT_TRUE(Pending(kUnitsSettingsRecord));
  }
}

TEST_F(TimeSettings, StoredUnitsAreReadAndNotWrittenAgain) {
  // Each value differs from the default for a non-aviation model, so a field that was not read
  // would show up.
  store.records[{kUnitsSettingsRecord, 0}] = UnitsBytes(2, 1, 1, 1, 1, 0, 0, 0);
  tUnitsSettings units;
  LoadUnitsSettings(units);
  EXPECT_EQ(units.distance, 2);
  EXPECT_EQ(units.temperature, 1);
  EXPECT_EQ(units.depth, 1);
  EXPECT_EQ(units.altitude, 1);
  EXPECT_EQ(units.distance2, 1);
  EXPECT_EQ(units.heading, 0);
  EXPECT_EQ(units.pressure, 0);
  EXPECT_EQ(units.altitudeMsl, 0);
  EXPECT_EQ(store.Ops(), std::vector<Op>{Op::kLoad});
}

TEST_F(TimeSettings, ShortUnitsRecordKeepsDefaultsForTheMissingFields) {
  // An older, shorter record: distance and temperature only.
  store.records[{kUnitsSettingsRecord, 0}] = {2, 0, 1, 0};
  tUnitsSettings units;
  LoadUnitsSettings(units);
  // The four stored bytes cover two fields, 2 and 1; the rest, such as heading and pressure, must
  // still come from the defaults.
  tUnitsSettings expected = GetDefaultUnits();
  expected.distance = 2;
  expected.temperature = 1;
  EXPECT_EQ(units, expected);
}

TEST_F(TimeSettings, SavedUnitsRoundTrip) {
  tUnitsSettings units;
  units.distance = 1;
  units.temperature = 1;
  units.depth = 1;
  units.altitude = 1;
  units.distance2 = 0;
  units.heading = 0;
  units.pressure = 1;
  units.altitudeMsl = 0;
  SaveUnitsSettings(units);
  // The bytes are checked as well as the round trip, because a field order changed alike in save
  // and load would pass the round trip alone.
  EXPECT_EQ(Stored(kUnitsSettingsRecord), UnitsBytes(1, 1, 1, 1, 0, 0, 1, 0));
  tUnitsSettings back;
  LoadUnitsSettings(back);
  EXPECT_EQ(back, units);
}

// ---------------------------------------------------------------------------
// Record 18: time and date format

TEST_F(TimeSettings, DateTimeFormatDefaultsAndStoredForm) {
  tDateTimeFormat format;
  LoadDateTimeFormat(format);
  EXPECT_EQ(format.timeFormat, kTime12Hour);
  EXPECT_EQ(format.dateFormat, kDateMonthDayYear);
  // Two little-endian 16-bit values, time format first: 12-hour is 1 and month-day-year is 0.
  EXPECT_EQ(Stored(kDateTimeFormatRecord), (Bytes{1, 0, 0, 0}));

  // Without this the stored 12-hour record would be read and the changed flag would have no
  // effect.
  store.records.clear();
  gAviationFlag = 1;
  LoadDateTimeFormat(format);
  EXPECT_EQ(format.timeFormat, kTime24Hour);
  EXPECT_EQ(Stored(kDateTimeFormatRecord), (Bytes{0, 0, 0, 0}));

  format.dateFormat = kDateYearMonthDay;
  SaveDateTimeFormat(format);
  EXPECT_EQ(Stored(kDateTimeFormatRecord), (Bytes{0, 0, 2, 0}));
  tDateTimeFormat back;
  // Set to the opposite of the stored 24-hour format, so equality below proves that the record was
  // read.
  back.timeFormat = kTime12Hour;
  store.calls.clear();
  LoadDateTimeFormat(back);
  EXPECT_EQ(back, format);
  EXPECT_EQ(store.Ops(), std::vector<Op>{Op::kLoad});
}

// ---------------------------------------------------------------------------
// Record 88: time zone

const Bytes kUnitedStatesZone26 = {
    26, 0, 0,  0,              // index
    0,  0, 0,  0, 0, 0, 0, 0,  // start: first Sunday
    1,  0, 4,  0,              // on or after April 1
    5,  0, 0,  0, 0, 0, 0, 0,  // end: last Sunday
    1,  0, 10, 0,              // from October 1
    2,  0,                     // at 02:00
};

TEST_F(TimeSettings, MissingTimeZoneGivesDefaultsWithoutStoringThem) {
  // -1 is no default, so the 26 below must come from the load even though it returns false.
  int32_t index = -1;
  tDstRule rule;
  EXPECT_FALSE(LoadTimeZoneSettings(index, rule));
  EXPECT_EQ(index, 26);
  EXPECT_EQ(rule, kDstRegions[0].rule);
  EXPECT_EQ(store.Ops(), std::vector<Op>{Op::kLoad});
  EXPECT_EQ(store.calls[0].record, kTimeZoneSettingsRecord);
  EXPECT_TRUE(gReloads.empty());
}

TEST_F(TimeSettings, SavingTheTimeZoneStoresThenReloads) {
  SaveTimeZoneSettings(26, kDstRegions[0].rule);
  EXPECT_EQ(Stored(kTimeZoneSettingsRecord), kUnitedStatesZone26);
  EXPECT_TRUE(Pending(kTimeZoneSettingsRecord));
  EXPECT_EQ(store.Ops(), std::vector<Op>{Op::kSave});
  ASSERT_EQ(gReloads.size(), 1u);
  EXPECT_EQ(gReloads[0], 1u);  // after the save

  // A second save with another index and rule shows that the load returns what was stored, not the
  // defaults.
  SaveTimeZoneSettings(3, kDstRegions[24].rule);
  int32_t index = 0;
  tDstRule rule;
  EXPECT_TRUE(LoadTimeZoneSettings(index, rule));
  EXPECT_EQ(index, 3);
  EXPECT_EQ(rule, kDstRegions[24].rule);
  // Two saves gave two reloads; the load in between triggered none.
  EXPECT_EQ(gReloads.size(), 2u);
}

TEST_F(TimeSettings, StoredTimeZoneIsRead) {
  store.records[{kTimeZoneSettingsRecord, 0}] = kUnitedStatesZone26;
  // Changes the low byte of the index from 26 to 7 and leaves the rule bytes alone, so index and
  // rule are seen to be read separately.
  store.records[{kTimeZoneSettingsRecord, 0}][0] = 7;
  int32_t index = 0;
  // Starts from another region's rule, which the stored bytes must replace.
  tDstRule rule = kDstRegions[5].rule;
  EXPECT_TRUE(LoadTimeZoneSettings(index, rule));
  EXPECT_EQ(index, 7);
  EXPECT_EQ(rule, kDstRegions[0].rule);
}

// ---------------------------------------------------------------------------
// Without a bound store

TEST(TimeSettingsUnbound, WithoutAStoreTheDefaultsApply) {
  // The test means something only if the stores of earlier fixtures are gone, so it stops here if
  // one is still bound.
  ASSERT_EQ(GetSettingsStore(), nullptr);
  tUnitsSettings units;
  units.distance = 2;
  LoadUnitsSettings(units);
  EXPECT_EQ(units, GetDefaultUnits());
  int32_t index = 0;
  tDstRule rule;
  EXPECT_FALSE(LoadTimeZoneSettings(index, rule));
  EXPECT_EQ(index, kDefaultTimeZoneIndex);
  SaveTimeZoneSettings(1, rule);  // no store, no positioning service: nothing happens
}

TEST(TimeSettingsUnbound, WithoutAModelQueryTheModelIsNotAviation) {
  // Clears the query explicitly, so the result does not depend on which tests ran before.
  SetAviationFlagQuery(nullptr);
  EXPECT_FALSE(IsAviationModel());
  // With no query the non-aviation defaults apply: 12-hour time and pressure 1, where an aviation
  // model has 24-hour time and pressure 0.
  EXPECT_EQ(GetDefaultDateTimeFormat().timeFormat, kTime12Hour);
  EXPECT_EQ(GetDefaultUnits().pressure, 1);
}

}  // namespace
