/*
 * Tests the containers and records behind current prediction: event lists that grow and share
 * arrays, a day made of two such lists, ebb speeds negated in a series, and stations and harmonics
 * filled from library records. Many input values are derived from their own index, so a record or
 * pair in the wrong place shows up. The last test runs the whole path: write a library, locate its
 * tables, read a station, follow its constants index and load the harmonics. Ownership is checked
 * by comparing the heap bytes in use around an inner scope.
 */
#include "tides/current_station.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "current_fixture.h"
#include "kernel/heap.h"
#include "map/ky5_stream.h"
#include "map/tide_section.h"

namespace tides {
namespace current_station_test {
namespace {

using namespace current_test;

tCurrentEventRef Record(int32_t time) {
  tCurrentEventRef e(HeapNew<tCurrentEvent>());
  e->time = time;
  return e;
}

// An empty slot shows as -1, so the times used as labels must not be negative. Slots reserved
// beyond the count are left out.
std::vector<int32_t> Times(const tCurrentEventList& list) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < list.Count(); ++i) out.push_back(list.Event(i) ? list.Event(i)->time : -1);
  return out;
}

TEST(CurrentEventList, GrowsByHalfItsCountPlusOne) {
  tCurrentEventList list;
  EXPECT_EQ(list.Capacity(), 0);
  // A full list of n records grows to n + n / 2 + 1, the half rounded down: 0 gives 1, 4 gives 4 +
  // 2 + 1 = 7 and 11 gives 11 + 5 + 1 = 17.
  const int32_t capacities[] = {1, 2, 4, 4, 7, 7, 7, 11, 11, 11, 11, 17};
  for (int32_t i = 0; i < 12; ++i) {
    ASSERT_TRUE(list.PushBack(Record(i)));
    EXPECT_EQ(list.Count(), i + 1);
    EXPECT_EQ(list.Capacity(), capacities[i]) << i;
  }
  EXPECT_EQ(Times(list), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(list.Event(12), nullptr);
  EXPECT_EQ(list.Event(-1), nullptr);
  // Reserving never drops records; 0 changes nothing.
  ASSERT_TRUE(list.Reserve(0));
  // The request is raised to the 12 records held, which trims the capacity from 17 to 12: a
  // reserve can shrink the array.
  ASSERT_TRUE(list.Reserve(3));
  EXPECT_EQ(list.Capacity(), 12);
  EXPECT_EQ(list.Event(11)->time, 11);
}

TEST(CurrentEventList, ReadingPastTheEndLengthensTheList) {
  tCurrentEventList list;
  // An empty list gets 5 + 5 / 2 + 2 = 9 slots and a count of 6; the returned pointer lets the
  // caller fill slot 5 in place.
  tCurrentEventRef* slot = list.At(5);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(list.Capacity(), 9);
  EXPECT_EQ(list.Count(), 6);
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(list.Event(i), nullptr) << i;
  *slot = Record(50);
  EXPECT_EQ(list.Event(5)->time, 50);
  // Within the capacity the array stays; past it the list grows to
  // i + i / 2 + 2.
  ASSERT_NE(list.At(7), nullptr);
  EXPECT_EQ(list.Capacity(), 9);
  EXPECT_EQ(list.Count(), 8);
  // Index 9 is the first past the capacity of 9, which gives 9 + 4 + 2 = 15; the record in slot 5
  // must survive the growth.
  ASSERT_NE(list.At(9), nullptr);
  EXPECT_EQ(list.Capacity(), 15);
  EXPECT_EQ(list.Count(), 10);
  EXPECT_EQ(list.Event(5)->time, 50);
  // An index within the count is only read.
  EXPECT_EQ(list.At(2), &*list.At(2));
  EXPECT_EQ(list.Count(), 10);
  EXPECT_EQ(list.At(-1), nullptr);
  EXPECT_EQ(list.At(0x7FFFFFF0), nullptr);  // beyond any heap
  EXPECT_EQ(list.Count(), 10);
}

TEST(CurrentEventList, CopiesShareTheArrayAndNeverTakeEachOthersSlots) {
  // Taken before the lists exist, so equality after the inner scope shows that the shared arrays
  // and their records were released.
  const uint32_t held = GetHeapBytesInUse();
  {
    tCurrentEventList list;
    ASSERT_TRUE(list.Reserve(4));
    ASSERT_TRUE(list.PushBack(Record(1)));
    tCurrentEventList copy = list;
    EXPECT_EQ(copy.Capacity(), 4);
    EXPECT_EQ(copy.Event(0), list.Event(0));
    // Both append into the same free slot of the array they share: each
    // keeps its own record.
    ASSERT_TRUE(copy.PushBack(Record(2)));
    // Slot 1 of the array they shared was already used for record 2 while list still counts 1;
    // writing there in place would turn copy into {1, 3}.
    ASSERT_TRUE(list.PushBack(Record(3)));
    EXPECT_EQ(Times(copy), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Times(list), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(copy.Event(0), list.Event(0));
    // Lengthening a shared list leaves the other's records alone too.
    tCurrentEventList third = list;
    // At(1) lies within the count and only reads; At(2) adds an empty slot. The next append to
    // list lands on index 2 too and must not show in third.
    ASSERT_NE(third.At(1), nullptr);
    ASSERT_NE(third.At(2), nullptr);
    EXPECT_EQ(third.Event(2), nullptr);
    ASSERT_TRUE(list.PushBack(Record(4)));
    EXPECT_EQ(third.Event(2), nullptr);
    EXPECT_EQ(Times(list), (std::vector<int32_t>{1, 3, 4}));
    // Assignment takes count, capacity and the array.
    copy = list;
    EXPECT_EQ(copy.Count(), 3);
    EXPECT_EQ(copy.Event(2), list.Event(2));
    list = tCurrentEventList();
    EXPECT_EQ(Times(copy), (std::vector<int32_t>{1, 3, 4}));
  }
  EXPECT_EQ(GetHeapBytesInUse(), held);
}

TEST(CurrentDay, DestroyingACopyLeavesTheFirstIntact) {
  const uint32_t held = GetHeapBytesInUse();
  {
    tCurrentDay day;
    for (int32_t i = 0; i < 5; ++i) ASSERT_TRUE(day.events.PushBack(Record(i)));
    for (int32_t i = 0; i < 30; ++i) ASSERT_TRUE(day.samples.PushBack(Record(100 + i)));
    {
      tCurrentDay copy = day;
      EXPECT_EQ(copy.events.Event(4), day.events.Event(4));
      EXPECT_EQ(copy.samples.Count(), 30);
      // Thirty single appends leave a capacity of 40 (after 17 and 26), so slot 30 of the shared
      // array is free; the copy's record must still not reach day.
      ASSERT_TRUE(copy.samples.PushBack(Record(999)));
    }
    EXPECT_EQ(Times(day.events), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    ASSERT_EQ(day.samples.Count(), 30);
    for (int32_t i = 0; i < 30; ++i) EXPECT_EQ(day.samples.Event(i)->time, 100 + i);
  }
  EXPECT_EQ(GetHeapBytesInUse(), held);
}

TEST(CurrentSeries, NegateEbbSpeedsTurnsOnlyEbbSamplesAndMaximumEbbs) {
  struct tCase {
    int32_t kind;
    float speed;
    float after;
  } const cases[] = {
      {kCurrentSample, 1.5f, 1.5f},   {kEbbSample, 1.5f, -1.5f},      {kFloodSample, 1.5f, 1.5f},
      {kMaxFlood, 2.0f, 2.0f},        {kMaxEbb, 2.0f, -2.0f},         {kSlackBeforeFlood, 0.0f, 0.0f},
      {kSlackBeforeEbb, 0.0f, 0.0f},  {kEbbSample, -0.25f, 0.25f},
  };
  const int32_t n = static_cast<int32_t>(std::size(cases));
  tCurrentSeries series;
  series.count = n;
  series.buffer = tShared<tCurrentEvent>(HeapNewArray<tCurrentEvent>(n));
  for (int32_t i = 0; i < n; ++i) series[i] = {cases[i].kind, cases[i].speed, 90.0f, i};
  const tCurrentSeries copy = series;
  // The negation works on the buffer that copy shares, so the checks read it through copy. The
  // sign is flipped, not forced negative: an ebb sample of -0.25 becomes 0.25, so a second call
  // would undo the first.
  NegateEbbSpeeds(series);
  for (int32_t i = 0; i < n; ++i) {
    EXPECT_EQ(copy[i].speed, cases[i].after) << KindName(cases[i].kind);
    EXPECT_EQ(copy[i].kind, cases[i].kind);
    EXPECT_EQ(copy[i].direction, 90.0f);
    EXPECT_EQ(copy[i].time, i);
  }
}

TEST(CurrentStation, SetUpSignExtendsTheOffsetsAndKeepsRatiosAndDirections) {
  map::tCurrentStationRecord r;
  // Hour and minute pairs for slack before flood, maximum flood, slack before ebb and maximum ebb.
  // Read as unsigned, -1 would come out as 255; -128 and 127 are the ends of the range.
  const int8_t small[8] = {-1, -30, 2, 15, 0, -5, -128, 127};
  r.kind = 1;
  std::memcpy(r.small, small, sizeof small);
  r.fixed[0] = 1.25f;
  r.fixed[1] = -0.5f;
  r.words[0] = 25;
  r.words[1] = 65535;
  r.words[2] = 7;
  tCurrentStation s;
  EXPECT_FALSE(s.reference);
  EXPECT_EQ(s.floodRatio, 0.0f);
  ASSERT_TRUE(SetUpCurrentStation(s, r));
  EXPECT_TRUE(s.reference);
  const int32_t got[8] = {s.slackBeforeFloodHours, s.slackBeforeFloodMinutes, s.maxFloodHours,
                          s.maxFloodMinutes,       s.slackBeforeEbbHours,    s.slackBeforeEbbMinutes,
                          s.maxEbbHours,           s.maxEbbMinutes};
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(got[i], small[i]) << i;
  EXPECT_EQ(s.floodRatio, 1.25f);
  EXPECT_EQ(s.ebbRatio, -0.5f);
  EXPECT_EQ(s.floodDirection, 25);
  EXPECT_EQ(s.ebbDirection, 65535);
  // Any flag but 1 is a subordinate station.
  for (uint8_t kind : {0, 2, 255}) {
    // The same station object is set up again, so a reference flag left true by the first set-up
    // must be cleared.
    r.kind = kind;
    ASSERT_TRUE(SetUpCurrentStation(s, r));
    EXPECT_FALSE(s.reference) << int{kind};
  }
}

// A constants record with pair i = (i + 1, -(i + 1) / 100).
map::tCurrentConstants ConstantsRecord(uint8_t layout) {
  map::tCurrentConstants r;
  r.first = 4996;
  r.second = 1;
  r.third = layout;
  r.fourth = 25;
  r.fifth = 190;
  r.fixed[0] = 0.25f;
  r.fixed[1] = -0.125f;
  // Pairs 0 to 36 belong to the first component and 37 to 73 to the second. As the amplitude is
  // the index plus 1, the second component must start at 38.
  for (int32_t i = 0; i < map::kKy5CurrentConstituents; ++i) {
    r.constituents[i] = {static_cast<float>(i + 1), -static_cast<float>(i + 1) / 100};
  }
  return r;
}

TEST(CurrentHarmonics, ARotaryRecordGivesTwoComponentsAReversingOneOne) {
  for (uint8_t layout : {0, 1, 2, 255}) {
    SCOPED_TRACE(int{layout});
    tCurrentHarmonics h;
    ASSERT_TRUE(LoadCurrentHarmonics(h, ConstantsRecord(layout)));
    EXPECT_EQ(h.number, 4996);
    EXPECT_TRUE(h.flag);
    EXPECT_EQ(h.layout, layout);
    EXPECT_EQ(h.floodDirection, 25);
    EXPECT_EQ(h.ebbDirection, 190);
    EXPECT_EQ(h.mean1, 0.25f);
    EXPECT_EQ(h.mean2, -0.125f);
    EXPECT_EQ(h.count1, 37);
    ASSERT_EQ(h.pairs1.Count(), 37);
    for (int32_t i = 0; i < 37; ++i) {
      EXPECT_EQ(h.pairs1[i].amplitude, static_cast<float>(i + 1));
      EXPECT_EQ(h.pairs1[i].phaseLag, -static_cast<float>(i + 1) / 100);
    }
    if (layout == 0) {
      EXPECT_EQ(h.count2, 0);
      // The record's pairs 37 to 73 are filled for layout 0 as well, but no array is made for
      // them, so pairs2 must not be read without checking count2.
      EXPECT_FALSE(h.pairs2);
      continue;
    }
    EXPECT_EQ(h.count2, 37);
    ASSERT_EQ(h.pairs2.Count(), 37);
    for (int32_t i = 0; i < 37; ++i) {
      EXPECT_EQ(h.pairs2[i].amplitude, static_cast<float>(38 + i));
      EXPECT_EQ(h.pairs2[i].phaseLag, -static_cast<float>(38 + i) / 100);
    }
  }
  map::tCurrentConstants r = ConstantsRecord(0);
  r.second = 2;
  tCurrentHarmonics h;
  ASSERT_TRUE(LoadCurrentHarmonics(h, r));
  EXPECT_FALSE(h.flag);
}

TEST(CurrentHarmonics, AnArrayOfRecordsIsDestroyedRecordByRecord) {
  const uint32_t held = GetHeapBytesInUse();
  {
    // Each record gets pair arrays of its own when loaded, so releasing the block without
    // destroying all three records would leave those arrays allocated.
    tCurrentHarmonics* records = HeapNewArray<tCurrentHarmonics>(3);
    ASSERT_NE(records, nullptr);
    for (int32_t i = 0; i < 3; ++i) {
      ASSERT_TRUE(LoadCurrentHarmonics(records[i], ConstantsRecord(static_cast<uint8_t>(i))));
    }
    const tCurrentHarmonicsRef all(records);
    const tCurrentHarmonicsRef one(HeapNew<tCurrentHarmonics>());
    ASSERT_TRUE(LoadCurrentHarmonics(*one, ConstantsRecord(1)));
    EXPECT_GT(GetHeapBytesInUse(), held);
  }
  EXPECT_EQ(GetHeapBytesInUse(), held);
}

// A library of two current stations, the second using constants record 1,
// and where the bytes of its tide section lie.
struct tCurrentLibrary {
  ky5::tBytes bytes;
  int64_t section = 0;
  int64_t secondConstants = 0;  // the second constants record
};

tCurrentLibrary CurrentLibrary() {
  // The station and its constants both sit at index 1, so a reader that ignored the index and took
  // record 0 would be caught.
  ky5::tTides tides;
  tides.currentStations.resize(2);
  tides.currentStations[1].kind = 1;
  tides.currentStations[1].words = {25, 190, 1};
  tides.currentConstants.resize(2);
  tides.currentConstants[1].first = 4996;
  tides.currentConstants[1].fourth = 25;
  tides.currentConstants[1].fifth = 190;
  // The first and last of the 74 pairs are set to catch a shifted or shortened read. These values
  // are exact in 16.16 (0.75 is 49152 / 65536), so amplitudes can be compared for equality.
  tides.currentConstants[1].constituents[0] = {Fixed1616(0.75), Fixed1616(2.5)};
  tides.currentConstants[1].constituents[73] = {Fixed1616(0.5), 0};
  tCurrentLibrary lib;
  lib.bytes = WriteTideLibrary(tides);
  lib.section = TideSectionOffset(lib.bytes);
  // Two empty tide tables, the station count, two stations, the constants
  // count, the first constants record.
  lib.secondConstants = lib.section + 1 + 1 + 1 + 2 * 19 + 1 + 609;
  return lib;
}

struct tConstantsRead {
  // Set in this order, and reading stops at the first failure, so the first false flag tells which
  // step failed.
  bool located = false, station = false, constants = false;
  map::tCurrentConstants record;
};

tConstantsRead ReadSecondStation(const ky5::tBytes& bytes, int64_t section,
                                 int64_t constantsIndex = -1) {
  tConstantsRead out;
  map_test::tFileBytes f(bytes, 7);
  map::tKy5RecordRun tables[map::kTideLists];
  out.located = map::LocateTideTables(*f, section, tables);
  if (!out.located) return out;
  map::tCurrentStationRecord station;
  out.station = map::ReadTideRecord(*f, tables[map::kCurrentStations], 1,
                                    map::ReadCurrentStationRecord, station);
  if (!out.station) return out;
  out.constants = map::ReadTideRecord(*f, tables[map::kCurrentConstants],
                                      constantsIndex >= 0 ? constantsIndex : station.words[2],
                                      map::ReadCurrentConstants, out.record);
  return out;
}

TEST(CurrentHarmonics, OnlyARecordOfExactly74PairsIsRead) {
  const tCurrentLibrary lib = CurrentLibrary();
  ASSERT_GT(lib.section, 0);
  // The pair count byte of the record (74: 0x95).
  const int64_t countAt = lib.secondConstants + 16;
  // A count n is stored as 2n + 1: 74 gives 149 = 0x95, and likewise 73 gives 0x93, 75 gives 0x97
  // and 0 gives 0x01. This check also confirms the computed offset before the cases below
  // overwrite that byte.
  ASSERT_EQ(lib.bytes[countAt], 0x95);
  const tConstantsRead good = ReadSecondStation(lib.bytes, lib.section);
  ASSERT_TRUE(good.constants);
  EXPECT_EQ(good.record.first, 4996);
  EXPECT_EQ(good.record.constituents[0].first, 0.75f);
  EXPECT_EQ(good.record.constituents[73].first, 0.5f);
  tCurrentHarmonics h;
  ASSERT_TRUE(LoadCurrentHarmonics(h, good.record));
  EXPECT_EQ(h.count1, 37);
  EXPECT_EQ(h.pairs1[0].amplitude, 0.75f);
  EXPECT_FLOAT_EQ(h.pairs1[0].phaseLag, 2.5f);

  struct tCase {
    const char* what;
    uint8_t count;
  } const cases[] = {{"73 pairs", 0x93}, {"75 pairs", 0x97}, {"no pairs", 0x01}};
  for (const tCase& c : cases) {
    // Each case patches only the count byte of a fresh copy. The result is false whether the
    // tables cannot be located or the record itself is refused.
    ky5::tBytes bytes = lib.bytes;
    bytes[countAt] = c.count;
    EXPECT_FALSE(ReadSecondStation(bytes, lib.section).constants) << c.what;
  }
  // A constants index outside the table reads nothing.
  EXPECT_FALSE(ReadSecondStation(lib.bytes, lib.section, 2).constants);
  // Record 0 was left at its defaults but is still written with 74 pairs, so it reads; the table's
  // valid indices are 0 and 1.
  EXPECT_TRUE(ReadSecondStation(lib.bytes, lib.section, 0).constants);
}

}  // namespace
}  // namespace current_station_test
}  // namespace tides
