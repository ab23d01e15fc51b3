// The airport record cache: hits, least-recently-used replacement and
// promotion, clearing, failed reads, and the reading of a listed airport
// record from a writer-made aviation library.
#include "map/airport_cache.h"

#include <gtest/gtest.h>

#include <vector>

#include "aviation_fixture.h"

namespace map {
namespace airport_cache_test {
namespace {

// Counts the reads; a record's elevation is its record number, and the
// records listed in `missing` cannot be read.
class tCountingAirports : public tAirportRecordSource {
 public:
  bool ReadAirportRecord(int16_t library, int32_t record, tKy5AirportRecord& out) override {
    ++reads;
    for (int32_t m : missing) {
      if (m == record) return false;
    }
    out.elevation = record;
    out.services = static_cast<uint16_t>(library);
    return true;
  }
  int reads = 0;
  std::vector<int32_t> missing;
};

TEST(AirportRecordCache, ARepeatHitsAndChangesNothing) {
  tAirportRecordCache cache;
  tCountingAirports source;
  tAirportRecordRef first = cache.Get(2, 5, source);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->elevation, 5);
  EXPECT_EQ(first->services, 2);
  const tAirportRecordRef again = cache.Get(2, 5, source);
  EXPECT_EQ(again.Get(), first.Get());
  EXPECT_EQ(source.reads, 1);
  EXPECT_EQ(cache.WritePosition(), 1);
  // Another library's record of the same number is another record.
  EXPECT_EQ(cache.Get(3, 5, source)->services, 3);
  EXPECT_EQ(source.reads, 2);
}

TEST(AirportRecordCache, The129thMissEvictsTheFirstAndAHitIsPromoted) {
  tAirportRecordCache cache;
  tCountingAirports source;
  for (int32_t n = 0; n < kAirportRecordSlots; ++n) cache.Get(0, n, source);
  EXPECT_EQ(cache.WritePosition(), 0);
  // A hit on record 1 (not the newest) moves it to the write position (slot
  // 0, the oldest), record 0 goes to its slot, and the position advances.
  const tAirportRecordRef one = cache.Get(0, 1, source);
  EXPECT_EQ(source.reads, kAirportRecordSlots);
  EXPECT_EQ(cache.SlotRecord(0), 1);
  EXPECT_EQ(cache.SlotRecord(1), 0);
  EXPECT_EQ(cache.WritePosition(), 1);
  // The next miss replaces the least recently used: record 0 in slot 1.
  cache.Get(0, 500, source);
  EXPECT_EQ(cache.SlotRecord(1), 500);
  cache.Get(0, 0, source);
  EXPECT_EQ(source.reads, kAirportRecordSlots + 2);
  // The handed-out record outlives its slot.
  for (int32_t n = 1000; n < 1000 + kAirportRecordSlots; ++n) cache.Get(0, n, source);
  EXPECT_EQ(one->elevation, 1);
}

TEST(AirportRecordCache, AHitInAPartlyFilledCacheSwapsWithTheNewest) {
  tAirportRecordCache cache;
  tCountingAirports source;
  for (int32_t n = 0; n < 3; ++n) cache.Get(4, n, source);
  cache.Get(4, 0, source);
  EXPECT_EQ(cache.SlotRecord(2), 0);
  EXPECT_EQ(cache.SlotRecord(0), 2);
  EXPECT_EQ(cache.WritePosition(), 3);
  EXPECT_EQ(source.reads, 3);
}

TEST(AirportRecordCache, AClearMissesEveryRecordAndAFailedReadKeepsNothing) {
  tAirportRecordCache cache;
  tCountingAirports source;
  cache.Get(1, 7, source);
  cache.Get(1, 8, source);
  cache.Clear();
  EXPECT_EQ(cache.WritePosition(), 0);
  EXPECT_EQ(cache.SlotLibrary(0), -1);
  cache.Get(1, 7, source);
  cache.Get(1, 8, source);
  EXPECT_EQ(source.reads, 4);

  source.missing = {9};
  EXPECT_FALSE(cache.Get(1, 9, source));
  EXPECT_FALSE(cache.Get(1, 9, source));
  EXPECT_EQ(source.reads, 6);
  EXPECT_EQ(cache.WritePosition(), 2);
}

using ListedAirports = map_test::tLibraryTest;

TEST_F(ListedAirports, RecordsAreReadInTheirListOrderAndOutOfRangeNumbersFail) {
  const ky5::tLibrary spec = map_test::AviationLibrary(
      {map_test::AirportRecord(0, {100, 200}, 30), map_test::AirportRecord(1, {300, 400}, 40)},
      {"BBB", "AAA"});
  const ky5::tWritten w = ky5::WriteLibrary(spec);
  ASSERT_TRUE(w.Ok()) << w.error;
  const auto lib = map_test::OpenAviation(w.bytes, 0);
  ASSERT_TRUE(lib->IsUsable());
  // The list is sorted by identifier: "AAA" (the second record) first.
  for (int32_t n = 0; n < 2; ++n) {
    map_test::tFileBytes f(w.bytes, 8);
    tKy5AirportRecord r;
    ASSERT_TRUE(ReadListedAirportRecord(*f, *lib, n, r)) << n;
    EXPECT_EQ(r.elevation, n == 0 ? 40 : 30);
    EXPECT_EQ(r.position.northing, n == 0 ? 300 : 100);
  }
  for (int32_t n : {-1, 2}) {
    map_test::tFileBytes f(w.bytes, 8);
    tKy5AirportRecord r;
    EXPECT_FALSE(ReadListedAirportRecord(*f, *lib, n, r)) << n;
  }
  // A library without an aviation list has no airport records.
  ky5::tLibrary plain = spec;
  plain.extra.clear();
  const ky5::tWritten p = ky5::WriteLibrary(plain);
  ASSERT_TRUE(p.Ok()) << p.error;
  ForgetSymbols();
  const auto none = map_test::OpenAviation(p.bytes, 0);
  map_test::tFileBytes f(p.bytes, 8);
  tKy5AirportRecord r;
  EXPECT_FALSE(ReadListedAirportRecord(*f, *none, 0, r));
}

}  // namespace
}  // namespace airport_cache_test
}  // namespace map
