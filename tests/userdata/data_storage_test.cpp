/*
 * Tests the user data store, from first start through replay, commits, repairs and compaction to
 * the byte budget. Some tests run a whole tUnitMemory with its note keeper and restart it over one
 * file, so what they find afterwards came from that file. Others bind log keepers to a bare
 * tDataStorage and check what it hands them and in what order; these must be bound before Start,
 * because the replay runs inside it. Hand-made log images put chosen records in the file.
 */
#include "userdata/data_storage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "test_keepers.h"

namespace userdata_test {
namespace {

// The order of the members matters: path_ is made from folder_, which must exist first, and unit_
// comes last so that it is destroyed before the folder goes.
class DataStorage : public ::testing::Test {
 protected:
  DataStorage() : path_(folder_.File("unit.dat")) {}

  // A new unit over the same file, as after switching the unit off and on.
  tUnitMemory& Restart() {
    // The old unit goes first, since plain assignment would construct the new one while the old
    // still existed. References from earlier calls are dead from here on.
    unit_.reset();
    unit_ = std::make_unique<tUnitMemory>();
    EXPECT_EQ(unit_->store.Start(path_.c_str()), 0);
    return *unit_;
  }
  tUnitMemory& StartOver(const tLogImage& image) {
    image.Save(path_);
    return Restart();
  }

  tTempFolder folder_;
  std::string path_;
  std::unique_ptr<tUnitMemory> unit_;
};

// Log keepers bound to every kind of a store, named by kind.
struct tLoggedKinds {
  explicit tLoggedKinds(tDataStorage& store) : store_(store) {
    const char* names[kUserDataKindCount] = {"settings", "layouts", "waypoints", "icons",
                                             "routes",   "trails",  "map categories"};
    for (int32_t k = 0; k < kUserDataKindCount; ++k) {
      keepers.push_back(std::make_unique<tLogKeeper>(names[k], log));
      store.BindKeeper(static_cast<tUserDataKind>(k), keepers.back().get());
    }
  }
  ~tLoggedKinds() {
    // Takes the keepers off the store before the vector frees them, so the store, which must still
    // exist here, keeps no dangling pointers.
    for (int32_t k = 0; k < kUserDataKindCount; ++k) store_.BindKeeper(static_cast<tUserDataKind>(k), nullptr);
  }
  tLogKeeper& Of(tUserDataKind kind) { return *keepers[static_cast<size_t>(kind)]; }

  // One log for all keepers, so that the order of calls across kinds shows; declared before
  // keepers so that it outlives them.
  std::vector<std::string> log;
  std::vector<std::unique_ptr<tLogKeeper>> keepers;

 private:
  tDataStorage& store_;
};

bool IsValidRecord(tRecordStore& records, int32_t offset) {
  int32_t type = -1;
  uint16_t length = 0;
  return records.Read(offset, type, length) == kRecordOk;
}

// The file has its full size from the first start, so its length says nothing about use. Flag 1 is
// raised although there is nothing to compact.
TEST_F(DataStorage, ANewStoreStartsEmptyAndHasTheCompactionLookOnce) {
  tUnitMemory& unit = Restart();
  EXPECT_EQ(unit.store.BytesInUse(), 0);
  EXPECT_EQ(unit.store.RepairFlags(), 0);
  EXPECT_TRUE(unit.notes.Values().empty());
  EXPECT_EQ(unit.compaction.Flags(), 1);
  EXPECT_EQ(std::filesystem::file_size(path_), static_cast<uintmax_t>(kRecordStoreBytes));
  EXPECT_FALSE(unit.store.IsStoreNearlyFull());
  EXPECT_LT(unit.store.GetStoreUsedFraction(), 0.01f);
}

// Note 2 was committed as 20 and changed to 21 in memory only, so 20 returns; note 3 was not
// committed and note 4 was deleted, which leaves two notes and twice kNoteCost. The second unit
// commits 3 and 1 through CommitAll, and the third finds three notes.
TEST_F(DataStorage, ARestartBringsBackExactlyWhatWasCommitted) {
  {
    tNoteKeeper& notes = Restart().notes;
    EXPECT_EQ(notes.Put(1, 10), kStoreDone);     // written at once
    EXPECT_EQ(notes.Set(2, 20), kStoreDone);
    EXPECT_EQ(notes.Commit(2), kStoreDone);
    EXPECT_EQ(notes.Set(2, 21), kStoreDone);     // changed again, not committed
    EXPECT_EQ(notes.Set(3, 30), kStoreDone);     // never committed
    EXPECT_EQ(notes.Put(4, 40), kStoreDone);
    notes.Delete(4);                             // deleted at once
  }
  {
    tUnitMemory& unit = Restart();
    EXPECT_EQ(unit.notes.Values(), (std::map<int32_t, int32_t>{{1, 10}, {2, 20}}));
    EXPECT_EQ(unit.store.BytesInUse(), 2 * tNoteKeeper::kNoteCost);
    EXPECT_TRUE(unit.notes.Find(2)->record.IsStored());
    EXPECT_EQ(unit.notes.Set(3, 33), kStoreDone);
    EXPECT_EQ(unit.notes.Set(1, 11), kStoreDone);
    EXPECT_EQ(unit.store.CommitAll(), kStoreDone);
  }
  tUnitMemory& unit = Restart();
  EXPECT_EQ(unit.notes.Values(), (std::map<int32_t, int32_t>{{1, 11}, {2, 20}, {3, 33}}));
  EXPECT_EQ(unit.store.BytesInUse(), 3 * tNoteKeeper::kNoteCost);
}

// A record appended to the log moves the write offset, so an unchanged offset shows that neither
// call wrote the note again.
TEST_F(DataStorage, CommittingAStoredItemWritesNothing) {
  tUnitMemory& unit = Restart();
  ASSERT_EQ(unit.notes.Put(1, 1), kStoreDone);
  const int32_t writeOffset = unit.records.WriteOffset();
  EXPECT_EQ(unit.notes.Commit(1), kStoreDone);
  unit.store.CommitAll();
  EXPECT_EQ(unit.records.WriteOffset(), writeOffset);
}

// The changed offset shows that the new record was appended, not written over the old one, which
// must end up unreadable and counted as garbage.
TEST_F(DataStorage, ReplacingAnItemDeletesItsOldRecordOnlyAfterTheNewOneIsWritten) {
  tUnitMemory& unit = Restart();
  ASSERT_EQ(unit.notes.Put(1, 1), kStoreDone);
  const int32_t first = unit.notes.Find(1)->record.offset;
  const int32_t garbage = unit.records.GarbageCount();
  ASSERT_EQ(unit.notes.Put(1, 2), kStoreDone);
  EXPECT_NE(unit.notes.Find(1)->record.offset, first);
  EXPECT_FALSE(IsValidRecord(unit.records, first));
  EXPECT_GT(unit.records.GarbageCount(), garbage);
}

// Both records name route slot 5, with values 1 and then 2. Put answers where the next record
// goes, which gives the newer one's offset. A single kNoteCost in use shows that the loser is not
// counted too.
TEST_F(DataStorage, OfTwoRecordsOfOneItemTheLaterInTheReplayWinsAndTheOlderGoes) {
  tLogImage image;
  const int32_t older = 0;
  const int32_t newer = image.Put(older, kRecordRoute, tByteBuilder().I16(5).I32(1));
  image.Put(newer, kRecordRoute, tByteBuilder().I16(5).I32(2));
  tUnitMemory& unit = StartOver(image);
  EXPECT_EQ(unit.notes.Values(), (std::map<int32_t, int32_t>{{5, 2}}));
  EXPECT_EQ(unit.notes.Find(5)->record.offset, newer);
  EXPECT_FALSE(IsValidRecord(unit.records, older));
  EXPECT_TRUE(IsValidRecord(unit.records, newer));
  EXPECT_EQ(unit.store.BytesInUse(), tNoteKeeper::kNoteCost);
}

// What the replay hands to whom.
struct tReplayCase {
  int32_t type;
  tBytes data;
  int32_t kind;      // -1: nobody gets it
  tRecordKey key;
  // What the stream still holds after the key: type 4 with key 7, -5 leaves abc, while type 1 has
  // no key bytes and leaves all twelve.
  tBytes rest;
};

// Tries keys at the edge of their range: waypoint 999 is delivered and 1000 is not. A record too
// short for its key is passed over too, such as type 4 with four bytes where its 16-bit and 32-bit
// numbers take six. Types 9 and 11 go to nobody.
TEST_F(DataStorage, TheReplayHandsEachRecordWithAKeyInRangeToTheKeeperOfItsKind) {
  const tBytes abc = tByteBuilder().Text("abc");
  const auto K = [](tUserDataKind k) { return static_cast<int32_t>(k); };
  const tReplayCase cases[] = {
      {0, tByteBuilder().I16(999).Text("abc"), K(tUserDataKind::kWaypoints), tRecordKey::Waypoint(999), abc},
      {0, tByteBuilder().I16(1000).Text("abc"), -1, {}, {}},
      {0, tByteBuilder().I16(-1), -1, {}, {}},
      {0, tByteBuilder().U8(7), -1, {}, {}},
      {1, tByteBuilder().I32(1).I32(2).I32(3), K(tUserDataKind::kIcons), tRecordKey::Icon(),
       tByteBuilder().I32(1).I32(2).I32(3)},
      {2, tByteBuilder().I16(99), K(tUserDataKind::kRoutes), tRecordKey::Route(99), {}},
      {2, tByteBuilder().I16(100), -1, {}, {}},
      {3, tByteBuilder().I16(0).Text("abc"), K(tUserDataKind::kTrails), tRecordKey::TrailHeader(0), abc},
      {4, tByteBuilder().I16(7).I32(-5).Text("abc"), K(tUserDataKind::kTrails), tRecordKey::TrailBlock(7, -5), abc},
      {4, tByteBuilder().I16(7).I16(1), -1, {}, {}},
      {5, tByteBuilder().I16(14), K(tUserDataKind::kLayouts), tRecordKey::LayoutGroup(14), {}},
      {5, tByteBuilder().I16(15), -1, {}, {}},
      {6, tByteBuilder().I16(0).I16(19).Text("abc"), K(tUserDataKind::kLayouts), tRecordKey::Layout(0, 19), abc},
      {6, tByteBuilder().I16(0).I16(20), -1, {}, {}},
      {7, tByteBuilder().I16(199).I16(16).Text("abc"), K(tUserDataKind::kSettings), tRecordKey::Settings(199, 16),
       abc},
      {7, tByteBuilder().I16(199).I16(17), -1, {}, {}},
      {7, tByteBuilder().I16(200).I16(0), -1, {}, {}},
      {8, {}, K(tUserDataKind::kLayouts), tRecordKey::LayoutIndex(), {}},
      {9, abc, -1, {}, {}},
      {10, abc, K(tUserDataKind::kMapCategories), tRecordKey::MapCategories(), abc},
      {11, abc, -1, {}, {}},
  };
  tLogImage image;
  std::vector<int32_t> offsets;
  int32_t at = 0;
  for (const tReplayCase& c : cases) {
    offsets.push_back(at);
    at = image.Put(at, static_cast<uint8_t>(c.type), c.data);
  }
  image.Save(path_);

  tRecordStore records;
  tEventFlags compaction{1};
  tDataStorage store(records, compaction);
  tLoggedKinds kinds(store);
  ASSERT_EQ(store.Start(path_.c_str()), 0);

  // Calls are matched per kind because each keeper lists only its own. Layouts, for one, gets
  // types 5, 6 and 8 as entries 0, 1 and 2.
  std::map<int32_t, size_t> next;  // per kind: the next call expected
  for (size_t i = 0; i < std::size(cases); ++i) {
    const tReplayCase& c = cases[i];
    SCOPED_TRACE("record " + std::to_string(i));
    // No counter moves for a record nobody should get, so a keeper that got one fails a later
    // match or the size check below.
    if (c.kind < 0) continue;
    const auto& replayed = kinds.keepers[static_cast<size_t>(c.kind)]->replayed;
    const size_t n = next[c.kind]++;
    ASSERT_LT(n, replayed.size());
    EXPECT_EQ(replayed[n].key, c.key);
    EXPECT_EQ(replayed[n].offset, offsets[i]);
    EXPECT_EQ(replayed[n].rest, c.rest);
  }
  for (int32_t k = 0; k < kUserDataKindCount; ++k) EXPECT_EQ(kinds.keepers[static_cast<size_t>(k)]->replayed.size(), next[k]);
  // Nothing was deleted: what nobody took is still in the file.
  for (int32_t offset : offsets) EXPECT_TRUE(IsValidRecord(records, offset)) << offset;
}

// The types of the records a record store replays, collected.
std::vector<int32_t>* gSeenTypes = nullptr;
void CollectType(int32_t, int32_t type) { gSeenTypes->push_back(type); }

// Opens the file with a record store of its own. The callback has no context argument, so the list
// goes through gSeenTypes, which must be set before Open replays and is cleared because it points
// to a local.
std::vector<int32_t> TypesInFile(const std::string& path) {
  std::vector<int32_t> types;
  gSeenTypes = &types;
  tRecordStore records;
  records.Open(path.c_str(), &CollectType);
  gSeenTypes = nullptr;
  return types;
}

// Waypoint 3 has a keeper that accepts the move, the layout group's keeper answers false, slot
// 1000 is out of range, and type 9 and the icon, whose keeper is unbound, have nobody to ask. The
// group and slot 1000 are dropped; the other three survive.
TEST_F(DataStorage, TheCompactionKeepsWhatAnOwnerClaimsAndWhatNoKeeperKeeps) {
  // Sector 0 holds the live records, the next four are garbage: enough for
  // the compaction to copy sector 0 forward.
  tLogImage image;
  int32_t at = 0;
  const int32_t waypoint = at;
  at = image.Put(at, kRecordWaypoint, tByteBuilder().I16(3).Text("w"));
  const int32_t group = at;
  at = image.Put(at, kRecordLayoutGroup, tByteBuilder().I16(2).Text("g"));
  at = image.Put(at, kRecordWaypoint, tByteBuilder().I16(1000));
  at = image.Put(at, kRecordUnused9, tByteBuilder().Text("nine"));
  at = image.Put(at, kRecordIcon, tByteBuilder().I32(1).I32(2).I32(3));
  image.Fill(kSector, 4 * kSector, 0x00);

  tRecordStore records;
  tEventFlags compaction{1};
  tDataStorage store(records, compaction);
  tLoggedKinds kinds(store);
  store.BindKeeper(tUserDataKind::kIcons, nullptr);
  kinds.Of(tUserDataKind::kLayouts).moveAnswer = false;
  image.Save(path_);
  ASSERT_EQ(store.Start(path_.c_str()), 0);
  EXPECT_FALSE(store.CompactStep());
  store.CompactAll();

  const auto& movedWaypoints = kinds.Of(tUserDataKind::kWaypoints).moved;
  ASSERT_EQ(movedWaypoints.size(), 1u);  // slot 1000 belongs to nobody: no keeper is asked
  EXPECT_EQ(movedWaypoints[0].key, tRecordKey::Waypoint(3));
  EXPECT_EQ(movedWaypoints[0].oldOffset, waypoint);
  EXPECT_EQ(movedWaypoints[0].rest, tBytes(tByteBuilder().Text("w")));
  EXPECT_TRUE(IsValidRecord(records, movedWaypoints[0].offset));
  const auto& movedGroups = kinds.Of(tUserDataKind::kLayouts).moved;
  ASSERT_EQ(movedGroups.size(), 1u);
  EXPECT_EQ(movedGroups[0].oldOffset, group);
  // The keeper is told the offset of the copy, so its refusal must leave neither the copy nor the
  // original behind.
  EXPECT_FALSE(IsValidRecord(records, movedGroups[0].offset));
  EXPECT_FALSE(IsValidRecord(records, group));

  // The owned waypoint, the type-9 record and the icon nobody keeps survive.
  std::vector<int32_t> types = TypesInFile(path_);
  std::sort(types.begin(), types.end());
  EXPECT_EQ(types, (std::vector<int32_t>{kRecordWaypoint, kRecordIcon, kRecordUnused9}));
}

// The second record of route 5 has two value bytes where the first has four, so the replay leaves
// the note at 1 and the short record in the file. Compaction removes it, because the note's link
// points to the other offset.
TEST_F(DataStorage, TheCompactionDropsARecordOfAnItemThatIsNotItsCurrentOne) {
  tLogImage image;
  const int32_t valid = 0;
  const int32_t unreadable = image.Put(valid, kRecordRoute, tByteBuilder().I16(5).I32(1));
  image.Put(unreadable, kRecordRoute, tByteBuilder().I16(5).I16(2));
  image.Fill(kSector, 4 * kSector, 0x00);
  {
    tUnitMemory& unit = StartOver(image);
    EXPECT_EQ(unit.notes.Values(), (std::map<int32_t, int32_t>{{5, 1}}));
    EXPECT_TRUE(IsValidRecord(unit.records, unreadable));
    unit.store.CompactAll();
    EXPECT_TRUE(IsValidRecord(unit.records, unit.notes.Find(5)->record.offset));
  }
  EXPECT_EQ(TypesInFile(path_), (std::vector<int32_t>{kRecordRoute}));
  EXPECT_EQ(Restart().notes.Values(), (std::map<int32_t, int32_t>{{5, 1}}));
}

// The order is not that of the kinds: layouts come before settings, waypoints and icons are not
// asked at all, and the layout index follows everything else.
TEST_F(DataStorage, CommitAllAsksTheKindsInItsOrderAndTheLayoutIndexLast) {
  tRecordStore records;
  tEventFlags compaction{1};
  tDataStorage store(records, compaction);
  tLoggedKinds kinds(store);
  EXPECT_EQ(store.CommitAll(), kStoreDone);
  EXPECT_EQ(kinds.log, (std::vector<std::string>{"layouts commit", "settings commit", "routes commit",
                                                 "trails commit", "map categories commit", "layouts index"}));
}

// The seven repairs follow the replay in both runs. In the second the settings keeper raises all
// repair flags during the replay, so Start goes on to delete all of each kind, in the order of the
// kinds. The flags are still set when it returns.
TEST_F(DataStorage, StartRepairsAfterTheReplayThenClearsWhatTheRepairFlagsName) {
  tLogImage image;
  image.Put(0, kRecordSettings, tByteBuilder().I16(85).I16(0).I16(1).U8(1));
  image.Save(path_);
  const std::vector<std::string> repairs = {"trails repair",    "layouts repair", "settings repair",
                                            "waypoints repair", "icons repair",   "routes repair",
                                            "map categories repair"};
  for (bool demo : {false, true}) {
    SCOPED_TRACE(demo ? "a demo mode record" : "no demo mode");
    tRecordStore records;
    tEventFlags compaction{1};
    tDataStorage store(records, compaction);
    tLoggedKinds kinds(store);
    // The settings kind sets the flags for a stored demo mode record.
    if (demo) kinds.Of(tUserDataKind::kSettings).onReplay = [&](const tRecordKey&) { store.SetAllRepairFlags(); };
    ASSERT_EQ(store.Start(path_.c_str()), 0);
    std::vector<std::string> expected = {"settings replay"};
    expected.insert(expected.end(), repairs.begin(), repairs.end());
    if (demo) {
      for (const char* kind : {"settings", "layouts", "waypoints", "icons", "routes", "trails", "map categories"}) {
        expected.push_back(std::string(kind) + " delete all");
      }
    }
    EXPECT_EQ(kinds.log, expected);
    EXPECT_EQ(store.RepairFlags(), demo ? kAllRepairFlags : 0);
    EXPECT_EQ(compaction.Flags(), 1);
  }
}

// Filling up to a ceiling exactly is accepted; one byte more is refused and the count stays. The
// second part fills the ceilings in turn against one shared count, which relies on point data's
// being the lowest and the settings' the highest.
TEST_F(DataStorage, TheBudgetRefusesAtEachCeilingAndChangesNothing) {
  for (int32_t ceiling : {kPointDataCeiling, kLayoutCeiling, kSettingsCeiling}) {
    SCOPED_TRACE(ceiling);
    tRecordStore records;
    tEventFlags compaction{1};
    tDataStorage store(records, compaction);
    EXPECT_TRUE(store.TakeBytes(ceiling - kWaypointCost, ceiling));
    EXPECT_TRUE(store.Fits(kWaypointCost, ceiling));
    EXPECT_TRUE(store.TakeBytes(kWaypointCost, ceiling));  // exactly the ceiling
    EXPECT_EQ(store.BytesInUse(), ceiling);
    EXPECT_FALSE(store.TakeBytes(1, ceiling));
    EXPECT_EQ(store.BytesInUse(), ceiling);
    // A negative amount is accepted even at the ceiling and lowers the count to ceiling - 5, which
    // is what the next line gives back.
    EXPECT_TRUE(store.TakeBytes(-5, ceiling));  // a shorter name
    store.GiveBytes(ceiling - 5);
    EXPECT_EQ(store.BytesInUse(), 0);
  }
  // Point data is refused first, layouts still fit, settings last.
  tRecordStore records;
  tEventFlags compaction{1};
  tDataStorage store(records, compaction);
  ASSERT_TRUE(store.TakeBytes(kPointDataCeiling, kPointDataCeiling));
  EXPECT_FALSE(store.TakeBytes(kIconCost, kPointDataCeiling));
  EXPECT_TRUE(store.TakeBytes(kLayoutCeiling - kPointDataCeiling, kLayoutCeiling));
  EXPECT_FALSE(store.TakeBytes(kLayoutWindowCost, kLayoutCeiling));
  EXPECT_TRUE(store.TakeBytes(kMapCategoryCost, kSettingsCeiling));
  EXPECT_TRUE(store.IsStoreNearlyFull());
}

// Room is left for exactly one note, so the first Put lands on the ceiling and the second is
// refused before anything is appended. Restart comes last because it destroys the unit behind the
// reference.
TEST_F(DataStorage, AWriteOverTheBudgetLeavesTheFileAsItWas) {
  tUnitMemory& unit = Restart();
  ASSERT_TRUE(unit.store.TakeBytes(kPointDataCeiling - tNoteKeeper::kNoteCost, kPointDataCeiling));
  EXPECT_EQ(unit.notes.Put(1, 1), kStoreDone);
  const int32_t writeOffset = unit.records.WriteOffset();
  EXPECT_EQ(unit.notes.Put(2, 2), kStoreRefused);
  EXPECT_EQ(unit.records.WriteOffset(), writeOffset);
  EXPECT_EQ(unit.store.BytesInUse(), kPointDataCeiling);
  EXPECT_EQ(Restart().notes.Values(), (std::map<int32_t, int32_t>{{1, 1}}));
}

// The unit is made by hand because Restart expects Start to answer 0. A new note whose Put fails
// is not kept and uses no bytes. One made by Set is in memory first, so a failed Commit leaves it
// there, unstored and with offset -1.
TEST_F(DataStorage, WritesTheRecordStoreRefusesLeaveItemsAsTheyWere) {
  path_ = folder_.File("missing/unit.dat");  // no file can be had: every write is refused
  unit_ = std::make_unique<tUnitMemory>();
  tUnitMemory& unit = *unit_;
  EXPECT_EQ(unit.store.Start(path_.c_str()), 1);
  EXPECT_EQ(unit.notes.Put(1, 5), kStoreRefused);
  EXPECT_EQ(unit.notes.Find(1), nullptr);
  EXPECT_EQ(unit.store.BytesInUse(), 0);
  EXPECT_EQ(unit.notes.Set(2, 7), kStoreDone);
  EXPECT_EQ(unit.notes.Commit(2), kStoreRefused);
  unit.store.CommitAll();
  ASSERT_NE(unit.notes.Find(2), nullptr);
  EXPECT_FALSE(unit.notes.Find(2)->record.IsStored());
  EXPECT_EQ(unit.notes.Find(2)->record.offset, -1);
}

// The limit is exclusive: exactly kNearlyFullBudget bytes is not yet nearly full, one more is. The
// settings ceiling, the highest, keeps the takes from being refused.
TEST_F(DataStorage, NearlyFullAboveHalfAMegabyteInUse) {
  tDataStorage& store = Restart().store;
  ASSERT_TRUE(store.TakeBytes(kNearlyFullBudget, kSettingsCeiling));
  EXPECT_FALSE(store.IsStoreNearlyFull());
  ASSERT_TRUE(store.TakeBytes(1, kSettingsCeiling));
  EXPECT_TRUE(store.IsStoreNearlyFull());
}

}  // namespace
}  // namespace userdata_test
