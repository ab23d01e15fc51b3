// The data-source records, the value list with its kind index and the keyed
// table with its look-up caches.
#include "navigation/data_sources.h"

#include <gtest/gtest.h>

#include "navigation/event_generator.h"

namespace navigation {
namespace {

// A global, because the clock is handed over as a plain function pointer that cannot carry state.
uint32_t gNow = 0;
uint32_t TestClock() {
  return gNow;
}

class DataSourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gNow = 1000;
    SetDataSourceClock(&TestClock);
  }
  // The clock is set outside any object and would outlive the fixture, so it is taken out after
  // each test.
  void TearDown() override { SetDataSourceClock(nullptr); }

  // The constructor takes no id, and look-ups go by id, so it is filled in here.
  static tDataSource Named(int32_t id, const char* name) {
    tDataSource s(kGpsDevice, tString::FromText(name));
    s.id = id;
    return s;
  }
};

TEST_F(DataSourcesTest, RecordsStartAsTheirConstructorsSay) {
  const tDataSource none;
  EXPECT_EQ(none.kind, kUnknownDevice);
  EXPECT_EQ(none.Key(), kLastFoundKey);
  EXPECT_TRUE(none.name.IsEmpty());
  EXPECT_EQ(none.lastUpdate, 1000u);
  EXPECT_EQ(none.tag16, 0);
  EXPECT_EQ(none.tag8, 255);
  EXPECT_EQ(none.status, 5);
  gNow = 2000;
  const tDataSource gps(kGpsDevice, tString::FromText("GPS"));
  EXPECT_EQ(gps.Key(), (tDataSourceKey{0, 0}));
  EXPECT_EQ(gps.name, tString::FromText("GPS"));
  EXPECT_EQ(gps.values.Count(), 0);
  EXPECT_EQ(gps.lastUpdate, 2000u);

  const tDataValue v(7, 1, 2.5);
  EXPECT_EQ(v.kind, 7);
  EXPECT_EQ(v.valid, 1);
  EXPECT_EQ(v.number, 2.5);
  EXPECT_TRUE(v.text.IsEmpty());
  EXPECT_EQ(v.hasText, 0);
  // The kind does not count: a value is default by its other fields, even with kind 7.
  EXPECT_TRUE(tDataValue(7).IsDefault());
}

TEST_F(DataSourcesTest, UpdateAppendsOnlyValidOrDefaultValuesOfNewKinds) {
  struct tCase {
    const char* name;
    tDataValue value;
    bool appended;
  };
  // The third case is what tDataValue(9) itself would hold, so it is let in as a placeholder for
  // its kind. The second is neither valid nor default and is dropped, leaving the count at 1.
  const tCase cases[] = {
      {"valid value of a new kind", tDataValue(9, 1, 2.5), true},
      {"invalid value with number 2.5", tDataValue(9, 0, 2.5), false},
      {"invalid value with number 0", tDataValue(9, 0, 0.0), true},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    tDataSourceValues list;
    // Another kind goes in first, so the cases append to a list that already has an entry.
    list.Update(tDataValue(1));
    list.Update(c.value);
    EXPECT_EQ(list.Count(), c.appended ? 2 : 1);
    int32_t at = -1;
    EXPECT_EQ(list.Find(9, at), c.appended);
  }
}

TEST_F(DataSourcesTest, UpdateOverwritesNumberAndValidButKeepsTheText) {
  tDataSourceValues list;
  tDataValue named(4, 1, 1.0);
  named.text = tString::FromText("kept");
  named.hasText = 1;
  list.Update(named);
  // This value has an empty text and hasText 0; copying it whole would wipe the stored text.
  list.Update(tDataValue(4, 0, 3.0));
  const tDataValue v = list.OfKind(4);
  EXPECT_EQ(v.number, 3.0);
  EXPECT_EQ(v.valid, 0);
  EXPECT_EQ(v.text, tString::FromText("kept"));
  EXPECT_EQ(v.hasText, 1);
  // Missing kinds and positions answer defaults.
  EXPECT_EQ(list.OfKind(8).kind, 8);
  EXPECT_FALSE(list.OfKind(8).valid);
  EXPECT_EQ(list.At(1).kind, kNoDataKind);
  EXPECT_EQ(list.At(-1).kind, kNoDataKind);
}

TEST_F(DataSourcesTest, KindIndexSurvivesCopiesThatShareTheArray) {
  tDataSourceValues list;
  // Six kinds in falling order put kind 0 at position 5, so a mix-up of kind and position would
  // show.
  for (int32_t kind : {6, 5, 4, 3, 1, 0}) list.Update(tDataValue(kind));
  tDataSourceValues copy = list;
  // Kind 3 is already present, so the copy writes into the existing entry instead of appending.
  copy.Update(tDataValue(3, 1, 0.5));
  // The copy shares the array: the original sees the new number.
  EXPECT_EQ(list.OfKind(3).number, 0.5);
  int32_t at = -1;
  ASSERT_TRUE(list.Find(0, at));
  EXPECT_EQ(at, 5);
  ASSERT_TRUE(list.Find(0, at));  // now through the index
  EXPECT_EQ(at, 5);
  // Kinds beyond the index are searched.
  list.Update(tDataValue(100000, 1, 1.0));
  // A negative kind can't serve as an array index, so it must take the search too; it lands behind
  // 100000, at position 7.
  list.Update(tDataValue(-4, 1, 1.0));
  EXPECT_TRUE(list.Find(100000, at));
  EXPECT_EQ(at, 6);
  EXPECT_TRUE(list.Find(-4, at));
  EXPECT_EQ(at, 7);
}

TEST_F(DataSourcesTest, AListNeverPassesTwoHundredValues) {
  tDataSourceValues list;
  int32_t appended = 0;
  // Kinds 0 to 199 are taken and the remaining hundred refused, each refusal reported by a false
  // result.
  for (int32_t kind = 0; kind < 300; ++kind) appended += list.Append(tDataValue(kind, 1, kind)) ? 1 : 0;
  EXPECT_EQ(appended, tDataSourceValues::kMaxValues);
  EXPECT_EQ(list.Count(), 200);
  EXPECT_LE(list.Capacity(), 200);
  // Kind 250 was refused above, so this update would have to append; the limit holds on this path
  // as well.
  list.Update(tDataValue(250, 1, 1.0));
  EXPECT_EQ(list.Count(), 200);
  // Every value kept its place through the growth steps.
  for (int32_t kind = 0; kind < 200; ++kind) {
    int32_t at = -1;
    ASSERT_TRUE(list.Find(kind, at));
    EXPECT_EQ(at, kind);
    EXPECT_EQ(list.At(at).number, kind);
  }
}

TEST_F(DataSourcesTest, LookupAnswersItsThreeResults) {
  tDataSourceTable table;
  int32_t at = -1;
  // An empty table has its own answer, different from a missing id in a filled one, for look-ups
  // and updates alike.
  EXPECT_EQ(table.Lookup({0, 0}, at), kNoSourceTable);
  EXPECT_EQ(table.UpdateSourceValue({0, 0}, tDataValue(1, 1, 1.0)), kNoSourceTable);
  ASSERT_TRUE(table.AddSource(Named(0, "GPS")));
  EXPECT_EQ(table.Lookup({7, 0}, at), kNoSuchSource);
  EXPECT_EQ(table.UpdateSourceValue({7, 0}, tDataValue(1, 1, 1.0)), kNoSuchSource);
  // The failed update must not have put its value into the only source there is.
  EXPECT_EQ(table.ValueCountAt(0), 0);
  EXPECT_EQ(table.Lookup({0, 0}, at), kSourceFound);
  EXPECT_EQ(at, 0);
}

TEST_F(DataSourcesTest, LastFoundKeyAndIndexBytesFindEntriesById) {
  tDataSourceTable table;
  // Ids 10 to 15 take positions 0 to 5, so the position expected is the id less 10.
  for (int32_t id = 10; id < 16; ++id) ASSERT_TRUE(table.AddSource(Named(id, "s")));
  EXPECT_EQ(table.Count(), 6);
  int32_t at = -1;
  // Two index bytes (two caches, one uncached) with one id: one entry.
  for (uint8_t index : {0x03, 0x65, 0x80, 0xFF}) {
    // Reset so that a look-up which leaves the position untouched cannot pass on the last round's
    // answer.
    at = -1;
    ASSERT_EQ(table.Lookup({13, index}, at), kSourceFound) << int(index);
    EXPECT_EQ(at, 3);
  }
  ASSERT_EQ(table.Lookup({11, 0x22}, at), kSourceFound);
  EXPECT_EQ(at, 1);
  at = -1;
  EXPECT_EQ(table.Lookup(kLastFoundKey, at), kSourceFound);
  EXPECT_EQ(at, 1);
  // A failed look-up leaves the last found entry.
  EXPECT_EQ(table.Lookup({99, 1}, at), kNoSuchSource);
  EXPECT_EQ(table.Lookup(kLastFoundKey, at), kSourceFound);
  EXPECT_EQ(at, 1);
}

TEST_F(DataSourcesTest, AStaleCacheSlotFallsBackToTheSearchAndIsRepaired) {
  tDataSourceTable table;
  // Here ids equal positions, so a wrong guess taken from the cache would show at once as a wrong
  // position.
  for (int32_t id = 0; id < 4; ++id) ASSERT_TRUE(table.AddSource(Named(id, "s")));
  int32_t at = -1;
  // Slot 5 of cache 1 now guesses position 2 ...
  ASSERT_EQ(table.Lookup({2, 0x25}, at), kSourceFound);
  // ... which is another source's for id 3: searched, and the slot repaired.
  ASSERT_EQ(table.Lookup({3, 0x25}, at), kSourceFound);
  EXPECT_EQ(at, 3);
  ASSERT_EQ(table.Lookup({1, 0x11}, at), kSourceFound);  // move lastFound away
  ASSERT_EQ(table.Lookup({3, 0x25}, at), kSourceFound);
  EXPECT_EQ(at, 3);
  // Ids are unique here, so the answer never depends on the cache's state.
  for (int32_t id = 0; id < 4; ++id) {
    // Each round asks for a different id through the same index byte, so the slot's guess is out
    // of date every time and the id has to be checked against the entry.
    ASSERT_EQ(table.Lookup({id, 0x25}, at), kSourceFound);
    EXPECT_EQ(at, id);
  }
}

TEST_F(DataSourcesTest, UpdatesRestampTheEntryAndReadBackByKind) {
  tDataSourceTable table;
  ASSERT_TRUE(table.AddSource(Named(0, "GPS")));
  // Kind 2 is left out, so from kind 3 on position and kind differ; six values fill positions 0 to
  // 5.
  for (int32_t kind : {0, 1, 3, 4, 5, 6}) table.UpdateSourceValue({0, 0}, tDataValue(kind));
  EXPECT_EQ(table.ValueCountAt(0), 6);
  gNow = 5000;
  EXPECT_EQ(table.UpdateSourceValue({0, 0}, tDataValue(1, 1, 12.5)), kSourceFound);
  EXPECT_EQ(table.At(0).lastUpdate, 5000u);
  gNow = 6000;
  // The same value again still restamps.
  table.UpdateSourceValue({0, 0}, tDataValue(1, 1, 12.5));
  EXPECT_EQ(table.At(0).lastUpdate, 6000u);
  EXPECT_EQ(table.ValueOfKind({0, 0}, 1).number, 12.5);
  EXPECT_EQ(table.ValueOfKind({0, 0}, 1).valid, 1);
  // An unknown source yields an invalid value, not an error, so callers must look at the valid
  // flag.
  EXPECT_EQ(table.ValueOfKind({4, 0}, 1).valid, 0);
  EXPECT_EQ(table.ValueOfKind({0, 0}, 20).kind, 20);
  EXPECT_EQ(table.ValueAt(0, 1).kind, 1);
  // One past the last value, and on the next line one past the last source: both answer the empty
  // kind.
  EXPECT_EQ(table.ValueAt(0, 6).kind, kNoDataKind);
  EXPECT_EQ(table.ValueAt(1, 0).kind, kNoDataKind);
  EXPECT_EQ(table.SourceNameAt(0), tString::FromText("GPS"));
  EXPECT_TRUE(table.SourceNameAt(1).IsEmpty());
  // A position without a source answers the key that Lookup reads as "last found". Passed on
  // unchecked, it can find an unrelated entry instead of failing.
  EXPECT_EQ(table.SourceKeyAt(1), kLastFoundKey);
}

TEST_F(DataSourcesTest, InternalSensorsHoldThreeDefaultValues) {
  tEventGenerator events;
  // Declared first, since the sensors are built on a reference to it.
  tInternalSensors sensors(events);
  const tDataSource& s = sensors.Source();
  EXPECT_EQ(s.kind, kInternalSensorsDevice);
  EXPECT_EQ(s.name, tString::FromText("Internal Sensors"));
  EXPECT_EQ(s.Key(), (tDataSourceKey{0, 0}));
  ASSERT_EQ(s.values.Count(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    // The three kinds are consecutive numbers starting at kInternalTempKind, and the list keeps
    // them in that order.
    EXPECT_EQ(s.values.At(i).kind, kInternalTempKind + i);
    EXPECT_EQ(s.values.At(i).valid, 0);
  }
  EXPECT_EQ(sensors.Query(1234), 0);
  sensors.SetOwnAddress(tMailAddress{4, 2});
  EXPECT_TRUE(sensors.OwnAddress().IsEqual(tMailAddress{4, 2}));
}

}  // namespace
}  // namespace navigation
