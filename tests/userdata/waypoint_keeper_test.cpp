/*
 * Exercises the waypoint and icon keepers of a tPointData unit: what they hold in memory, what
 * they charge to the byte budget, and what their record file gives back. A test gets its unit from
 * Restart(), changes it through unit.waypoints or unit.icons, and reads it back through the same
 * keeper. Calling Restart() again reloads from the file, so whatever lived only in memory is gone
 * by then, and a reference from an earlier Restart() is not used after a later one. Refusals are
 * checked twice, by the returned code and by an unchanged byte count, write offset or list.
 */
#include "userdata/waypoint_keeper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "byte_builder.h"
#include "point_data_fixture.h"
#include "support/fake_settings_store.h"

namespace userdata_test {
namespace waypoint_keeper_test {
namespace {

// FromText resolves the leading |1| marker together with the bytes that follow it:
// "|1|\xC4\xEE\xEC" becomes the three letters of "Дом" that the tests expect from ToUtf8().
tString Text(const std::string& escaped) { return tString::FromText(escaped.c_str()); }

// The numeric fields vary with n, so two waypoints of one name can be told apart by IsIdentical.
// With n = 3 the position is {2993, -19970322}, the altitude unknown and the symbol 10003; with n
// = 2 the altitude is 30. The comment field stays empty because a record does not carry it, and a
// filled one would break comparisons made after a restart.
tWaypoint Waypoint(const std::string& name, int32_t n = 0) {
  tWaypoint w;
  w.position = {1000 * n - 7, -19970325 + n};
  w.altitude = n % 2 ? kUnknownAltitude : 15 * n;
  w.name = Text(name);
  w.creationTime = 700000000 + n;
  w.symbol = 10000 + n;
  w.flags = n & 0xFF;
  return w;
}

// Walks list positions, not slots: position n is first turned into a slot, then the slot is read.
// The result therefore shows both the order of the list and what each used slot holds.
std::vector<std::string> SlotNames(tWaypointKeeper& waypoints) {
  std::vector<std::string> names;
  int16_t count = 0;
  waypoints.GetWaypointCount(count);
  for (int16_t n = 0; n < count; ++n) {
    int16_t slot = -1;
    tWaypoint w;
    EXPECT_EQ(waypoints.GetWaypointSlot(n, slot), kStoreDone);
    EXPECT_EQ(waypoints.GetWaypoint(slot, w), kStoreDone);
    names.push_back(std::to_string(slot) + ":" + w.name.ToUtf8());
  }
  return names;
}

using Waypoints = tPointDataTest;

TEST_F(Waypoints, SurviveARestartExactlyAsTheRecordKeepsThem) {
  // 3 is odd, so the unknown altitude makes the round trip through the record too.
  tWaypoint full = Waypoint("FULL", 3);
  full.comment = Text("memory only");
  full.symbol = 0x7654ABCD;  // the record keeps 16 bits, read without sign
  full.flags = 0x1F0;        // and 8
  {
    tPointData& unit = Restart();
    int16_t slot = -1;
    ASSERT_EQ(unit.waypoints.AddWaypoint(Waypoint("001", 1), slot), kStoreDone);
    EXPECT_EQ(slot, 0);
    ASSERT_EQ(unit.waypoints.SetWaypoint(417, full), kStoreDone);
    ASSERT_EQ(unit.waypoints.SetWaypoint(999, Waypoint("|1|\xC4\xEE\xEC", 999)), kStoreDone);
    ASSERT_EQ(unit.waypoints.SetWaypoint(5, Waypoint("old", 5)), kStoreDone);
    ASSERT_EQ(unit.waypoints.SetWaypoint(5, Waypoint("newer", 6)), kStoreDone);  // replaced at once
    ASSERT_EQ(unit.waypoints.SetWaypoint(6, Waypoint("gone", 6)), kStoreDone);
    // The record of slot 6 is already written here, so the deletion has to reach the file, or
    // "gone" would return after the restart.
    unit.waypoints.DeleteWaypoint(6);
    EXPECT_EQ(SlotNames(unit.waypoints), (std::vector<std::string>{"0:001", "5:newer", "417:FULL", "999:Дом"}));
  }
  tPointData& unit = Restart();
  EXPECT_EQ(SlotNames(unit.waypoints), (std::vector<std::string>{"0:001", "5:newer", "417:FULL", "999:Дом"}));
  tWaypoint back;
  ASSERT_EQ(unit.waypoints.GetWaypoint(417, back), kStoreDone);
  // The expectation is narrowed the way the record narrows it: 0x7654ABCD keeps its low 16 bits,
  // 0xABCD, which must not come back negative, and 0x1F0 keeps its low 8 bits, 0xF0.
  tWaypoint expected = full;
  expected.comment = tString();
  expected.symbol = 0xABCD;
  expected.flags = 0xF0;
  EXPECT_TRUE(back.IsIdentical(expected));
  ASSERT_EQ(unit.waypoints.GetWaypoint(5, back), kStoreDone);
  EXPECT_TRUE(back.IsIdentical(Waypoint("newer", 6)));
  // Names are charged by character: "001", "newer", "FULL" and "Дом" cost 3 + 5 + 4 + 3. The last
  // counts 3, not its 6 bytes of UTF-8, and the replaced "old" is no longer charged.
  EXPECT_EQ(unit.store.BytesInUse(), 4 * kWaypointCost + 3 + 5 + 4 + 3);
  ExpectItemsReferToTheirRecords(unit);
}

TEST_F(Waypoints, SlotsAreTakenLowestFirstUpToAThousand) {
  tPointData& unit = Restart();
  // With no gaps in the table, the i-th waypoint added must land in slot i.
  for (int32_t i = 0; i < kMaxWaypoints; ++i) {
    int16_t slot = -1;
    ASSERT_EQ(unit.waypoints.AddWaypoint(Waypoint("W", i), slot), kStoreDone);
    ASSERT_EQ(slot, i);
  }
  int16_t slot = -1;
  const int32_t bytes = unit.store.BytesInUse();
  EXPECT_EQ(unit.waypoints.AddWaypoint(Waypoint("W"), slot), kStoreBadIndex);
  // A failed add sets the slot to 0, which is also a valid slot. Callers must look at the returned
  // code, not at the slot.
  EXPECT_EQ(slot, 0);
  EXPECT_EQ(unit.store.BytesInUse(), bytes);
  EXPECT_EQ(unit.waypoints.SetWaypoint(1000, Waypoint("W")), kStoreBadIndex);
  EXPECT_EQ(unit.waypoints.SetWaypoint(-1, Waypoint("W")), kStoreBadIndex);
  // Slot 17 becomes the only gap in a full table, so the next add has just that place to go.
  unit.waypoints.DeleteWaypoint(17);
  ASSERT_EQ(unit.waypoints.AddWaypoint(Waypoint("again"), slot), kStoreDone);
  EXPECT_EQ(slot, 17);
  int16_t position = -1;
  EXPECT_EQ(unit.waypoints.GetWaypointListPosition(17, position), kStoreDone);
  // Slots 0 to 16 are all in use, so slot 17 is again at position 17 of the list.
  EXPECT_EQ(position, 17);
}

TEST_F(Waypoints, TheSlotListFollowsDeletionsAndBadLookupsAreCleared) {
  tPointData& unit = Restart();
  // Stored out of order on purpose: the list is 2, 5, 9, and after the two deletions slot 9 has
  // moved from position 2 to position 0.
  for (int16_t slot : {9, 2, 5}) ASSERT_EQ(unit.waypoints.SetWaypoint(slot, Waypoint("W", slot)), kStoreDone);
  unit.waypoints.DeleteWaypoint(5);
  unit.waypoints.DeleteWaypoint(2);
  unit.waypoints.DeleteWaypoint(2);    // empty: nothing happens
  unit.waypoints.DeleteWaypoint(-3);   // outside: nothing happens
  int16_t slot = -1;
  int16_t position = -1;
  EXPECT_EQ(unit.waypoints.GetWaypointSlot(0, slot), kStoreDone);
  EXPECT_EQ(slot, 9);
  EXPECT_EQ(unit.waypoints.GetWaypointListPosition(9, position), kStoreDone);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(unit.waypoints.GetWaypointSlot(1, slot), kStoreRefused);
  EXPECT_EQ(slot, 0);
  EXPECT_EQ(unit.waypoints.GetWaypointListPosition(2, position), kStoreRefused);
  EXPECT_EQ(position, 0);
  // Filled beforehand, so that the comparison below proves the failed read cleared every field and
  // did not just leave the argument alone.
  tWaypoint w = Waypoint("stale", 4);
  EXPECT_EQ(unit.waypoints.GetWaypoint(2, w), kStoreRefused);
  EXPECT_TRUE(w.IsIdentical(tWaypoint{}));
  // One waypoint is left, with the one-letter name "W". Deleting an empty or outside slot must not
  // give bytes back a second time.
  EXPECT_EQ(unit.store.BytesInUse(), kWaypointCost + 1);
}

TEST_F(Waypoints, TheBudgetAdmitsAWaypointUpToTheCeilingExactly) {
  tPointData& unit = Restart();
  // Room for exactly one waypoint and a name of four characters, so "ABCD" brings the total to the
  // ceiling itself, which is still allowed.
  unit.LeaveBudget(kWaypointCost + 4);
  int16_t slot = -1;
  ASSERT_EQ(unit.waypoints.AddWaypoint(Waypoint("ABCD"), slot), kStoreDone);
  EXPECT_EQ(unit.store.BytesInUse(), kPointDataCeiling);
  const int32_t writeOffset = unit.records.WriteOffset();
  // Even an empty name needs kWaypointCost, and nothing is left.
  EXPECT_EQ(unit.waypoints.AddWaypoint(Waypoint(""), slot), kStoreRefused);
  EXPECT_EQ(slot, 0);
  // A longer name does not fit although the waypoint exists; a shorter one
  // gives bytes back.
  EXPECT_EQ(unit.waypoints.SetWaypoint(0, Waypoint("ABCDE")), kStoreRefused);
  // The budget is checked before anything is written: a refused replacement must not leave a
  // record in the file.
  EXPECT_EQ(unit.records.WriteOffset(), writeOffset);
  EXPECT_EQ(SlotNames(unit.waypoints), (std::vector<std::string>{"0:ABCD"}));
  EXPECT_EQ(unit.waypoints.SetWaypoint(0, Waypoint("AB")), kStoreDone);
  EXPECT_EQ(unit.store.BytesInUse(), kPointDataCeiling - 2);
}

TEST_F(Waypoints, AWriteTheRecordStoreRefusesLeavesTheSlotAsItsRecord) {
  tPointData& unit = Restart();
  int16_t slot = -1;
  ASSERT_EQ(unit.waypoints.AddWaypoint(Waypoint("KEPT", 1), slot), kStoreDone);
  // 12000 is below the 12288 bytes that must stay free, so the record store turns down both writes
  // that follow, while the byte budget is not what stops them.
  unit.LeaveFree(12000);  // a waypoint record must leave 12288 bytes free
  const int32_t bytes = unit.store.BytesInUse();
  // The new name is 7 characters longer than "KEPT" (11 against 4). The charge has to be back at
  // its old value after the refusal, as the comparison of the byte counts shows.
  EXPECT_EQ(unit.waypoints.SetWaypoint(0, Waypoint("LONGER NAME", 2)), kStoreRefused);
  EXPECT_EQ(unit.waypoints.AddWaypoint(Waypoint("NEW"), slot), kStoreRefused);
  EXPECT_EQ(unit.store.BytesInUse(), bytes);
  tWaypoint w;
  ASSERT_EQ(unit.waypoints.GetWaypoint(0, w), kStoreDone);
  EXPECT_TRUE(w.IsIdentical(Waypoint("KEPT", 1)));
  // The file agrees with memory: the old record was not given up for a replacement that could not
  // be written.
  EXPECT_EQ(SlotNames(Restart().waypoints), (std::vector<std::string>{"0:KEPT"}));
}

TEST_F(Waypoints, TheHomeWaypointIsFoundAndSavedByTheNameOfTheLanguage) {
  tPointData& unit = Restart();
  tWaypoint w;
  int16_t slot = -1;
  EXPECT_EQ(unit.waypoints.FindHomeWaypoint(0, w, slot), kStoreRefused);
  EXPECT_EQ(slot, 0);
  // Language 0 looks for "Home", language 1 for "Base". Each test of one language below must leave
  // the other's waypoint alone.
  ASSERT_EQ(unit.waypoints.SetWaypoint(0, Waypoint("Home", 1)), kStoreDone);
  // French "Base": none yet, so the waypoint is added.
  EXPECT_EQ(unit.waypoints.SaveHomeWaypoint(1, Waypoint("Base", 2), slot), kStoreDone);
  EXPECT_EQ(slot, 1);
  // "Base" exists now, so the save replaces slot 1 instead of adding a third waypoint.
  EXPECT_EQ(unit.waypoints.SaveHomeWaypoint(1, Waypoint("Base", 3), slot), kStoreDone);
  EXPECT_EQ(slot, 1);
  ASSERT_EQ(unit.waypoints.FindHomeWaypoint(1, w, slot), kStoreDone);
  EXPECT_EQ(slot, 1);
  EXPECT_TRUE(w.IsIdentical(Waypoint("Base", 3)));
  ASSERT_EQ(unit.waypoints.FindHomeWaypoint(0, w, slot), kStoreDone);
  EXPECT_EQ(slot, 0);
  EXPECT_EQ(unit.waypoints.FindHomeWaypoint(4, w, slot), kStoreRefused);  // Italian "Casa"
  // The given name is stored as given: the Home of the language is then
  // found no more.
  EXPECT_EQ(unit.waypoints.SaveHomeWaypoint(1, Waypoint("Maison", 4), slot), kStoreDone);
  EXPECT_EQ(unit.waypoints.FindHomeWaypoint(1, w, slot), kStoreRefused);
  EXPECT_EQ(SlotNames(unit.waypoints), (std::vector<std::string>{"0:Home", "1:Maison"}));

  // The eighth language's Home is its bank-1 text.
  ASSERT_EQ(unit.waypoints.SetWaypoint(7, Waypoint("|1|\xC4\xEE\xEC", 7)), kStoreDone);
  EXPECT_EQ(unit.waypoints.FindHomeWaypoint(7, w, slot), kStoreDone);
  EXPECT_EQ(slot, 7);
}

TEST_F(Waypoints, SavingTheHomeWaypointAnswersWhatItsWriteGave) {
  tPointData& unit = Restart();
  int16_t slot = -1;
  ASSERT_EQ(unit.waypoints.SaveHomeWaypoint(0, Waypoint("Home", 1), slot), kStoreDone);
  unit.LeaveFree(12000);
  // Reset to -1, so the 0 checked below must have been set by the failing call.
  slot = -1;
  EXPECT_EQ(unit.waypoints.SaveHomeWaypoint(0, Waypoint("Home", 2), slot), kStoreRefused);
  EXPECT_EQ(slot, 0);
  tWaypoint w;
  ASSERT_EQ(unit.waypoints.FindHomeWaypoint(0, w, slot), kStoreDone);
  EXPECT_TRUE(w.IsIdentical(Waypoint("Home", 1)));
}

TEST_F(Waypoints, WithoutALanguageTheHomeIsThatOfTheStoredUiLanguage) {
  tPointData& unit = Restart();
  // The Finnish name takes the lower slot. A search that ignored the language and took the first
  // home it met would answer 3 in the English case.
  ASSERT_EQ(unit.waypoints.SetWaypoint(3, Waypoint("Koti", 3)), kStoreDone);
  ASSERT_EQ(unit.waypoints.SetWaypoint(4, Waypoint("Home", 4)), kStoreDone);
  tFakeSettingsStore settings;
  tWaypoint w;
  int16_t slot = -1;
  // No record 64: English.
  ASSERT_EQ(unit.waypoints.FindHomeWaypoint(w, slot), kStoreDone);
  EXPECT_EQ(slot, 4);
  // The record is changed between lookups on the same unit, and the next lookup follows it. The
  // language is thus read again for each search and not remembered.
  settings.records[{64, 0}] = tByteBuilder().I32(10);  // Finnish
  ASSERT_EQ(unit.waypoints.FindHomeWaypoint(w, slot), kStoreDone);
  EXPECT_EQ(slot, 3);
  // The save without a language picks its slot by the same stored language: the Finnish home in
  // slot 3 is replaced, and the English one in slot 4 stays.
  ASSERT_EQ(unit.waypoints.SaveHomeWaypoint(Waypoint("Koti", 9), slot), kStoreDone);
  EXPECT_EQ(slot, 3);
  settings.records[{64, 0}] = tByteBuilder().I32(11);  // no such language: English
  ASSERT_EQ(unit.waypoints.FindHomeWaypoint(w, slot), kStoreDone);
  EXPECT_EQ(slot, 4);
  // The Home lookups only read the record.
  for (const auto& call : settings.calls) EXPECT_EQ(call.op, tFakeSettingsStore::tOp::kLoad);
}

// The names are added in the order given, into slots 0, 1, 2 and so on. The third and fifth cases
// show that neither that order nor the slot decides the number.
struct tNameCase {
  std::vector<std::string> names;
  std::string expected;
};

TEST_F(Waypoints, ANewWaypointIsNamedByTheLowestFreeThreeDigitNumber) {
  const tNameCase cases[] = {
      {{}, "001"},
      {{"001", "002", "004", "ABC"}, "003"},
      {{"001", "12", "0012", "002"}, "003"},  // only names of three units count
      {{"002", "005"}, "001"},
      {{"003", "001", "002"}, "004"},
      {{"-01", "+01", "001"}, "002"},
  };
  for (const tNameCase& c : cases) {
    tPointData& unit = Restart();
    // Restart() keeps what the file holds, so without this the names of the previous case would
    // still count.
    unit.waypoints.DeleteAllWaypoints();
    int16_t slot = -1;
    for (const std::string& name : c.names) ASSERT_EQ(unit.waypoints.AddWaypoint(Waypoint(name), slot), kStoreDone);
    tString name;
    EXPECT_EQ(unit.waypoints.MakeWaypointName(name), kStoreDone);
    EXPECT_EQ(name.ToUtf8(), c.expected) << ::testing::PrintToString(c.names);
  }
}

TEST_F(Waypoints, TheThousandthNumberedWaypointIsNamedWithFourDigits) {
  tPointData& unit = Restart();
  int16_t slot = -1;
  // The generated name depends on what is stored, so each one must be added before the next is
  // asked for. Calling MakeWaypointName twice without an add would give the same number again.
  for (int32_t n = 1; n <= 999; ++n) {
    tString name;
    ASSERT_EQ(unit.waypoints.MakeWaypointName(name), kStoreDone);
    tWaypoint w = Waypoint("");
    w.name = name;
    ASSERT_EQ(unit.waypoints.AddWaypoint(w, slot), kStoreDone);
  }
  tString name;
  unit.waypoints.MakeWaypointName(name);
  EXPECT_EQ(name.ToUtf8(), "1000");
  tWaypoint w;
  // Numbering starts at 001 in slot 0, so slot 41 holds "042".
  unit.waypoints.GetWaypoint(41, w);
  EXPECT_EQ(w.name.ToUtf8(), "042");
}

TEST_F(Waypoints, OfTwoRecordsOfOneSlotTheLaterInTheFileWins) {
  tLogImage image;
  // The waypoint record in file order: slot, name length, name, the two position values, altitude,
  // creation time, 16-bit symbol and 8-bit flags. The values 1 to 6 are all different, so a
  // swapped field shows in the checks below.
  auto record = [](int16_t slot, const std::string& name) {
    return tByteBuilder().I16(slot).U8(static_cast<uint32_t>(name.size())).Text(name).I32(1).I32(2).I32(3).I32(4).I16(5).U8(6);
  };
  // Put answers the offset just after the record it wrote, which is where the next one goes.
  const int32_t second = image.Put(0, kRecordWaypoint, record(8, "first"));
  const int32_t third = image.Put(second, kRecordWaypoint, record(8, "second"));
  // 1000 is one past the last slot, so this record is read but takes no place.
  const int32_t end = image.Put(third, kRecordWaypoint, record(1000, "outside"));
  image.Put(end, kRecordWaypoint, tByteBuilder().I16(2).U8(9).Text("short"));  // cut short: passed over
  image.Save(path_);
  tPointData& unit = Restart();
  EXPECT_EQ(SlotNames(unit.waypoints), (std::vector<std::string>{"8:second"}));
  int32_t type = -1;
  uint16_t length = 0;
  EXPECT_NE(unit.records.Read(0, type, length), kRecordOk);  // the older copy went
  tWaypoint w;
  ASSERT_EQ(unit.waypoints.GetWaypoint(8, w), kStoreDone);
  EXPECT_EQ(w.position, (tMercatorPos{1, 2}));
  EXPECT_EQ(w.altitude, 3);
  EXPECT_EQ(w.creationTime, 4);
  EXPECT_EQ(w.symbol, 5);
  EXPECT_EQ(w.flags, 6);
  // Only "second" is charged, 6 characters. The 5 of "first" must have been given back when the
  // later record replaced it.
  EXPECT_EQ(unit.store.BytesInUse(), kWaypointCost + 6);
}

// --- Icons ---------------------------------------------------------------------------------

tIcon Icon(int32_t n) { return {{n * 100, -n * 50}, 70000 + n}; }

// Takes off the 70000 that Icon() adds. Those symbols are above 65535, so a symbol cut to 16 bits
// would show up here as a wrong number.
std::vector<int32_t> IconSymbols(tIconKeeper& icons) {
  std::vector<int32_t> symbols;
  int16_t count = 0;
  icons.GetIconCount(count);
  for (int16_t n = 0; n < count; ++n) {
    tIcon icon;
    EXPECT_EQ(icons.GetIcon(n, icon), kStoreDone);
    symbols.push_back(icon.symbol - 70000);
  }
  return symbols;
}

using Icons = tPointDataTest;

TEST_F(Icons, DeletingMovesTheLastIntoThePlaceAndARestartKeepsOneCopyOfEach) {
  {
    tPointData& unit = Restart();
    int16_t index = -1;
    // The two icons with n = 2 are equal in every field. In memory both are kept; only loading
    // merges them.
    for (int32_t n : {1, 2, 3, 4, 2}) ASSERT_EQ(unit.icons.AddIcon(Icon(n), index), kStoreDone);
    EXPECT_EQ(index, 4);
    unit.icons.DeleteIcon(0);
    EXPECT_EQ(IconSymbols(unit.icons), (std::vector<int32_t>{2, 2, 3, 4}));
    // Index 3 is the last icon, so nothing has to move into its place.
    unit.icons.DeleteIcon(3);
    unit.icons.DeleteIcon(7);  // outside: nothing
    EXPECT_EQ(IconSymbols(unit.icons), (std::vector<int32_t>{2, 2, 3}));
  }
  tPointData& unit = Restart();
  // File order, one copy of icon 2: the later record.
  EXPECT_EQ(IconSymbols(unit.icons), (std::vector<int32_t>{3, 2}));
  EXPECT_EQ(unit.store.BytesInUse(), 2 * kIconCost);
  tIcon icon{{1, 1}, 1};
  EXPECT_EQ(unit.icons.GetIcon(2, icon), kStoreRefused);
  EXPECT_EQ(icon, tIcon{});
  ExpectItemsReferToTheirRecords(unit);
  // A second load finds no more copies to merge and must not change the order.
  EXPECT_EQ(IconSymbols(Restart().icons), (std::vector<int32_t>{3, 2}));
}

TEST_F(Icons, TheThousandAndFirstIconAndARefusedWriteChangeNothing) {
  tPointData& unit = Restart();
  int16_t index = -1;
  for (int32_t n = 0; n < kMaxIcons; ++n) ASSERT_EQ(unit.icons.AddIcon(Icon(n), index), kStoreDone);
  EXPECT_EQ(unit.icons.AddIcon(Icon(5000), index), kStoreBadIndex);
  EXPECT_EQ(index, 0);
  // Frees one place, so the next refusal comes from the record store and not from the full table.
  unit.icons.DeleteIcon(0);
  unit.LeaveFree(14000);  // an icon record must leave 16384 bytes free
  const int32_t bytes = unit.store.BytesInUse();
  EXPECT_EQ(unit.icons.AddIcon(Icon(5000), index), kStoreRefused);
  int16_t count = 0;
  unit.icons.GetIconCount(count);
  EXPECT_EQ(count, kMaxIcons - 1);
  EXPECT_EQ(unit.store.BytesInUse(), bytes);
  // Deleting must work although the file is too full for a new icon, and the restart below shows
  // that the records went as well.
  unit.icons.DeleteAllIcons();
  EXPECT_EQ(unit.store.BytesInUse(), 0);
  EXPECT_TRUE(IconSymbols(Restart().icons).empty());
}

}  // namespace
}  // namespace waypoint_keeper_test
}  // namespace userdata_test
