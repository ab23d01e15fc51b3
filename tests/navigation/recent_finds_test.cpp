// The recent-finds list: its order rules, its limit of 20 and record 102 as
// stored, over the unit's real store.
#include "navigation/recent_finds.h"

#include "nav_fixture.h"

namespace navigation {
namespace {

// P(2) is 2000 and -1000: the coordinates differ in size and sign, so swapping them or losing the
// sign shows in a comparison. P(0) is zero in both and shows neither.
tMercatorPos P(int32_t i) { return tMercatorPos{1000 * i, -500 * i}; }
// Makes a list name from ordinary text.
tString N(const std::string& s) { return tString::FromText(s.c_str()); }

// Joins the names from entry 0 onward, so the most recent comes first in the expected strings.
std::string Names(const tRecentFindList& list) {
  std::string out;
  for (int32_t i = 0; i < list.Count(); ++i) out += (i ? "," : "") + list.At(i).name.ToUtf8();
  return out;
}

// p0 .. p(n-1) added in order, so the newest (p(n-1)) is entry 0.
tRecentFindList ListOf(int32_t n) {
  tRecentFindList list;
  for (int32_t i = 0; i < n; ++i) AddRecentFind(list, P(i), N("p" + std::to_string(i)));
  return list;
}

// The list begins as ListOf(start), then one find is added and the names are compared.
struct tAddCase {
  const char* name;
  int32_t start;
  tMercatorPos position;
  const char* added;
  const char* expected;
};

TEST(RecentFinds, AddKeepsTheMostRecentFirst) {
  // Two entries are the same only if name and position both match. Adding p2 at P(2) again moves
  // it to the front and the count stays 8, but p1 at P(9) is a second entry beside the p1 at P(1).
  const tAddCase cases[] = {
      {"equal entry moves to the front", 8, P(2), "p2", "p2,p7,p6,p5,p4,p3,p1,p0"},
      {"same position, other name, is new", 5, P(1), "other", "other,p4,p3,p2,p1,p0"},
      {"same name, other position, is new", 3, P(9), "p1", "p1,p2,p1,p0"},
      {"the front entry again changes nothing", 3, P(2), "p2", "p2,p1,p0"},
      {"into an empty list", 0, P(1), "a", "a"},
  };
  for (const tAddCase& c : cases) {
    tRecentFindList list = ListOf(c.start);
    AddRecentFind(list, c.position, N(c.added));
    EXPECT_EQ(Names(list), c.expected) << c.name;
  }
}

TEST(RecentFinds, AListOfTwentyDropsItsOldestAndStaysAtTwenty) {
  tRecentFindList list = ListOf(20);
  // The list runs from p19 to p0. The new entry goes in front, p0 falls off the end, and p1
  // becomes the last.
  AddRecentFind(list, P(50), N("new"));
  EXPECT_EQ(list.Count(), 20);
  EXPECT_EQ(list.At(0).name.ToUtf8(), "new");
  EXPECT_EQ(list.At(19).name.ToUtf8(), "p1");
}

TEST(RecentFinds, ListOperationsShiftTheEntriesBetween) {
  tRecentFindList list = ListOf(5);  // p4,p3,p2,p1,p0
  // The second index is where the entry ends up after it has been taken out: p4 goes to index 3
  // while p3, p2 and p1 each move up one. The next call moves the other way, from 4 to 1, and the
  // entries between shift down.
  list.Move(0, 3);
  EXPECT_EQ(Names(list), "p3,p2,p1,p4,p0");
  list.Move(4, 1);
  EXPECT_EQ(Names(list), "p3,p0,p2,p1,p4");
  list.RemoveAt(0);
  EXPECT_EQ(Names(list), "p0,p2,p1,p4");
  // The index equals the count here, which is allowed and appends.
  list.InsertAt(4, {N("end"), P(7)});
  EXPECT_EQ(Names(list), "p0,p2,p1,p4,end");
  RemoveRecentFind(list, P(1), N("p1"));
  EXPECT_EQ(Names(list), "p0,p2,p4,end");
  RemoveRecentFind(list, P(1), N("p2"));  // not there: the name matches, the position not
  EXPECT_EQ(Names(list), "p0,p2,p4,end");
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  // Clearing also gives the storage back instead of keeping it for later entries.
  EXPECT_EQ(list.Capacity(), 0);
}

class RecentFindsStore : public NavigationFixture {
 protected:
  // Bypasses the list's own writer so that damaged records can be stored. ASSERT needs a function
  // returning void, and on failure it leaves only this helper, not the test that called it.
  static void Put(const std::vector<uint8_t>& bytes) {
    tMemoryStream s;
    s.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    ASSERT_EQ(userdata::tDataStorageClient().SaveSettingsRecord(kRecentFindsRecord, 0, s), 0);
  }
  // An empty result stands for a load that failed, normally because there is no such record.
  static std::vector<uint8_t> Stored() {
    tMemoryStream s;
    if (userdata::tDataStorageClient().LoadSettingsRecord(kRecentFindsRecord, 0, s) != 0) return {};
    return std::vector<uint8_t>(s.Buffer(), s.Buffer() + s.Size());
  }
  // Our own writer of the stored form: count, then name and position each.
  static std::vector<uint8_t> Record(int16_t count, int32_t entries) {
    std::vector<uint8_t> out{static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8)};
    auto int32 = [&](int32_t v) {
      // Goes through unsigned so that a negative coordinate is split by its bit pattern, low byte
      // first: -500 becomes 0C FE FF FF.
      for (int b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * b)));
    };
    for (int32_t i = 0; i < entries; ++i) {
      const std::string name = "s" + std::to_string(i);
      int32(static_cast<int32_t>(name.size()));
      out.insert(out.end(), name.begin(), name.end());
      int32(P(i).northing);
      int32(P(i).easting);
    }
    return out;
  }
};

TEST_F(RecentFindsStore, AStoredListOfTwentyFiveLoadsItsFirstTwenty) {
  Put(Record(25, 25));
  tRecentFindList list;
  LoadRecentFinds(list);
  // The stored order is kept, so it is the entries at the end, the oldest, that are left out.
  ASSERT_EQ(list.Count(), 20);
  EXPECT_EQ(list.At(0).name.ToUtf8(), "s0");
  EXPECT_EQ(list.At(19).name.ToUtf8(), "s19");
  EXPECT_EQ(list.At(19).position, P(19));
}

TEST_F(RecentFindsStore, SavingWritesTheStoredFormAndAnUnchangedListTheSameBytes) {
  Put(Record(3, 3));
  tRecentFindList list;
  LoadRecentFinds(list);
  // Nothing matches, so the list must be saved back exactly as loaded, bytes included.
  RemoveRecentFind(list, P(8), N("absent"));
  SaveRecentFinds(list);
  EXPECT_EQ(Stored(), Record(3, 3));
}

TEST_F(RecentFindsStore, AMissingRecordLeavesTheListAndANegativeCountLoadsNothing) {
  tRecentFindList list = ListOf(2);
  // With no record the caller's list is left alone. A record that exists replaces it, even if its
  // negative count means there is nothing to read.
  LoadRecentFinds(list);
  EXPECT_EQ(Names(list), "p1,p0");
  Put(Record(-3, 0));
  LoadRecentFinds(list);
  EXPECT_EQ(list.Count(), 0);
}

struct tCutCase {
  const char* name;
  size_t keptBytes;  // of the record of three entries "s0", "s1", "s2"
  const char* names;
};

// Each entry of Record(3, 3) is 14 bytes (count 4, "sN" 2, positions 8)
// after the 2 bytes of the count.
TEST_F(RecentFindsStore, ARecordCutShortLoadsOnlyItsWholeEntries) {
  // The third entry starts at byte 30. Keeping 32 leaves half of its name length, 35 leaves the
  // length and one of two letters, and 43 lacks only the last byte of its easting. In each case
  // the partial entry must not appear.
  const tCutCase cases[] = {
      {"whole", 44, "s0,s1,s2"},
      {"last easting cut", 43, "s0,s1"},
      {"inside the third name", 35, "s0,s1"},
      {"inside the third name's count", 32, "s0,s1"},
      {"inside the second name's count", 18, "s0"},
      {"right after the first entry", 16, "s0"},
      {"inside the first northing", 10, ""},
      {"only the count", 2, ""},
      {"half the count", 1, ""},
  };
  for (const tCutCase& c : cases) {
    std::vector<uint8_t> record = Record(3, 3);
    ASSERT_EQ(record.size(), 44u);
    record.resize(c.keptBytes);
    // Starts each case without a record, so nothing of the longer one stored before can be what
    // gets loaded.
    userdata::tDataStorageClient().DeleteSettingsRecord(kRecentFindsRecord);
    Put(record);
    // The list is filled beforehand to show that a load replaces it: even the one-byte record has
    // to end in an empty list, unlike a missing record.
    tRecentFindList list = ListOf(2);
    LoadRecentFinds(list);
    EXPECT_EQ(Names(list), c.names) << c.name;
    for (int32_t i = 0; i < list.Count(); ++i) EXPECT_EQ(list.At(i).position, P(i)) << c.name;
  }
}

TEST_F(RecentFindsStore, ASaveTheStoreRefusesReturnsItsCodeAndKeepsTheStoredList) {
  RememberRecentFind(P(1), N("kept"));
  const std::vector<uint8_t> before = Stored();
  // Twenty names of 300 bytes make a payload longer than one record carries.
  tRecentFindList list;
  // Each entry takes 4 + 300 + 8 bytes, so twenty of them with the count come to 6242.
  for (int32_t i = 0; i < kMaxRecentFinds; ++i) AddRecentFind(list, P(i), N(std::string(300, 'a' + i % 26)));
  EXPECT_EQ(SaveRecentFinds(list), userdata::kStoreRefused);
  EXPECT_EQ(Stored(), before);
  // A refusal does not stick: a list that fits is stored straight afterwards.
  EXPECT_EQ(SaveRecentFinds(ListOf(3)), userdata::kStoreDone);
}

// The place a go-to records is committed with it: the unit switched off
// right after (the store reopened over its file, nothing else committed)
// still offers it.
TEST_F(RecentFindsStore, AGoToIsStillAmongTheRecentFindsAfterARestart) {
  const int16_t harbour = Waypoint("Harbour", 1, 2);
  const int16_t quay = Waypoint("Quay", 1, 3);
  Nav().GoToWaypoint(harbour);
  Nav().GoToWaypoint(quay);
  Restart();
  tRecentFindList list;
  LoadRecentFinds(list);
  EXPECT_EQ(Names(list), "Quay,Harbour");
  // The position is remembered in the list's projected form, so the waypoint's latitude 1 and
  // longitude 2 are converted before comparing.
  EXPECT_EQ(list.At(1).position, GeoToMercator(tGeoPos{1 * kDegree, 2 * kDegree}));
}

TEST_F(RecentFindsStore, RememberingLoadsAddsAndSaves) {
  RememberRecentFind(P(1), N("a"));
  RememberRecentFind(P(2), N("b"));
  // Repeats the first find, which must move ahead of "b" and not appear twice.
  RememberRecentFind(P(1), N("a"));
  tRecentFindList list;
  LoadRecentFinds(list);
  EXPECT_EQ(Names(list), "a,b");
}

}  // namespace
}  // namespace navigation
