/*
 * Checks numbered settings records, each with numbered entries whose payloads are plain bytes,
 * both directly and through the settings seam that subsystems call. Save and Load wrap a payload
 * in a stream and turn it back, and Ids lists what is in use. LoadBlockThroughTheSeam plays a
 * subsystem and needs a tBoundSeam alive, which sends the free functions to the unit's records by
 * way of the adapter. A save changes memory only; a commit writes the entry to the record log, and
 * Restart shows what was in fact kept.
 */
#include "userdata/settings_records.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "byte_builder.h"
#include "kernel/settings_store.h"
#include "kinds_fixture.h"
#include "userdata/settings_store_adapter.h"

namespace userdata_test {
namespace {

// The entry's payload as a load gives it; empty on an error.
tBytes Load(tSettingsRecords& settings, int32_t id, int32_t entry, int32_t* result = nullptr) {
  tMemoryStream stream;
  const int32_t answer = settings.LoadSettingsRecord(id, entry, stream);
  if (result) *result = answer;
  // A load leaves the stream cut to the payload and rewound, so the caller can read at once and
  // Size is the payload length.
  EXPECT_EQ(stream.Size(), stream.WritePosition());
  EXPECT_EQ(stream.ReadPosition(), 0);
  return stream.Buffer() ? tBytes(stream.Buffer(), stream.Buffer() + stream.WritePosition()) : tBytes();
}

int32_t Save(tSettingsRecords& settings, int32_t id, int32_t entry, const tBytes& payload) {
  tMemoryStream stream;
  if (!payload.empty()) stream.Write(payload.data(), static_cast<int32_t>(payload.size()));
  return settings.SaveSettingsRecord(id, entry, stream);
}

std::vector<int32_t> Ids(tSettingsRecords& settings) {
  int16_t count = 0;
  settings.GetSettingsRecordCount(count);
  std::vector<int32_t> ids;
  for (int16_t n = 0; n < count; ++n) {
    int32_t id = -1;
    EXPECT_EQ(settings.GetSettingsRecordIdAt(n, id), kStoreDone);
    int16_t position = -1;
    EXPECT_EQ(settings.GetSettingsRecordPosition(static_cast<int16_t>(id), position), kStoreDone);
    EXPECT_EQ(position, n);
    ids.push_back(id);
  }
  return ids;
}

// A settings block as the subsystems keep theirs: fields read from the
// front of the payload, defaults where it runs short.
struct tBlock {
  int32_t first = 1000;
  int16_t second = 20;
  uint8_t third = 3;

  // Read and Write must keep the same order and widths: 4, 2 and 1 bytes, 7 in all. A new field
  // belongs at the end, or records already stored would be read into the wrong fields.
  void Read(tStream& s) { s.ReadInt(first).ReadShort(second).ReadByte(third); }
  void Write(tStream& s) const { s.WriteInt(first).WriteShort(second).WriteByte(third); }
};
constexpr int32_t kBlockId = 42;

// The settings seam bound to the unit's records while it lives.
class tBoundSeam {
 public:
  // The seam is given the address of adapter_, so the destructor clears it before the member goes.
  // The object has to end before the next Restart, because its adapter works on the records of the
  // unit it was given.
  explicit tBoundSeam(tSettingsRecords& records) : adapter_(records) { SetSettingsStore(&adapter_); }
  ~tBoundSeam() { SetSettingsStore(nullptr); }

 private:
  tSettingsStoreAdapter adapter_;
};

tBlock LoadBlockThroughTheSeam() {
  tBlock block;
  // The two callbacks share block. For a short record the read runs first and fills what is there,
  // then the write stores the whole block, so 55 alone becomes 55, 20, 3.
  LoadSettingsRecordOrStore(
      kBlockId, [&](tStream& s) { block.Read(s); }, [&](tStream& s) { block.Write(s); });
  return block;
}

using SettingsRecords = tKindsTest;

TEST_F(SettingsRecords, ASubsystemLoadingAMissingRecordThroughTheSeamStoresItsDefaults) {
  {
    tKindsMemory& unit = Restart();
    tBoundSeam seam(unit.settings);
    const tBlock block = LoadBlockThroughTheSeam();
    EXPECT_EQ(block.first, 1000);
    // The defaults are in the unit's records at once, but it takes the commit below to bring them
    // through the restart.
    EXPECT_EQ(Load(unit.settings, kBlockId, 0), Written([&](tStream& s) { tBlock().Write(s); }));
    EXPECT_EQ(CommitSettingsRecord(kBlockId, 0), kSettingsOk);
    // Changed and saved, but not committed: gone after the restart.
    tBlock changed;
    changed.first = 7;
    tMemoryStream stream;
    changed.Write(stream);
    EXPECT_EQ(SaveSettingsRecord(kBlockId, 0, stream), kSettingsOk);
    EXPECT_EQ(LoadBlockThroughTheSeam().first, 7);
  }
  tKindsMemory& unit = Restart();
  tBoundSeam seam(unit.settings);
  EXPECT_EQ(LoadBlockThroughTheSeam().first, 1000);
  EXPECT_EQ(RecordsOfType(kRecordSettings).size(), 1u);  // the load found it: nothing new
}

TEST_F(SettingsRecords, AShortRecordIsExtendedWithTheDefaultsOfTheFieldsItLacks) {
  tLogImage image;
  // The record is laid out as id, entry, payload length and payload. Its 4 payload bytes cover
  // only the first field, so 3 are missing for the second and third.
  image.Put(0, kRecordSettings, tByteBuilder().I16(kBlockId).I16(0).I16(4).I32(55));
  tKindsMemory& unit = StartOver(image);
  tBoundSeam seam(unit.settings);
  const tBlock block = LoadBlockThroughTheSeam();
  EXPECT_EQ(block.first, 55);
  EXPECT_EQ(block.second, 20);
  EXPECT_EQ(Load(unit.settings, kBlockId, 0), tBytes(tByteBuilder().I32(55).I16(20).U8(3)));
  // Extending changes the payload in memory only; until someone commits, the log still has the
  // short record.
  EXPECT_FALSE(unit.settings.Entry(kBlockId, 0)->record.IsStored());
  EXPECT_EQ(LoadBlockThroughTheSeam().second, 20);  // now whole: read as it is
}

TEST_F(SettingsRecords, APayloadOnlyGrows) {
  tSettingsRecords& settings = Restart().settings;
  const tBytes ten = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  ASSERT_EQ(Save(settings, 5, 0, {9, 9, 9, 9}), kStoreDone);
  ASSERT_EQ(Save(settings, 5, 0, ten), kStoreDone);  // a longer payload replaces a shorter one
  EXPECT_EQ(Load(settings, 5, 0), ten);
  ASSERT_EQ(Save(settings, 5, 0, {40, 41, 42, 43}), kStoreDone);  // a shorter one keeps the tail
  EXPECT_EQ(Load(settings, 5, 0), (tBytes{40, 41, 42, 43, 4, 5, 6, 7, 8, 9}));
  // The charge follows the longest payload, 10 bytes, not the 4 last saved, so a shorter save
  // gives no bytes back.
  EXPECT_EQ(Unit().store.BytesInUse(), kSettingsIdCost + kSettingsEntryCost + 10);
  ASSERT_EQ(settings.CommitSettingsRecord(5, 0), kStoreDone);
  EXPECT_EQ(Load(Restart().settings, 5, 0), (tBytes{40, 41, 42, 43, 4, 5, 6, 7, 8, 9}));
}

TEST_F(SettingsRecords, SavingAnEntryCreatesTheEmptyEntriesBelowIt) {
  tSettingsRecords& settings = Restart().settings;
  // Entries are kept as a run from 0, so saving entry 3 adds four slots and each is charged.
  // Entries 0 to 2 have no payload; loading entry 1 answers a bad index and committing it is
  // refused.
  ASSERT_EQ(Save(settings, 7, 3, {1, 2}), kStoreDone);
  int16_t count = 0;
  EXPECT_EQ(settings.GetSettingsRecordEntryCount(7, count), kStoreDone);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(Unit().store.BytesInUse(), kSettingsIdCost + 4 * kSettingsEntryCost + 2);
  int32_t result = 0;
  EXPECT_TRUE(Load(settings, 7, 1, &result).empty());
  EXPECT_EQ(result, kStoreBadIndex);
  EXPECT_EQ(settings.CommitSettingsRecord(7, 1), kStoreRefused);
  ASSERT_EQ(Save(settings, 7, 5, {3}), kStoreDone);  // two more slots
  EXPECT_EQ(Unit().store.BytesInUse(), kSettingsIdCost + 6 * kSettingsEntryCost + 3);
  EXPECT_EQ(Load(settings, 7, 3), (tBytes{1, 2}));
}

TEST_F(SettingsRecords, OutOfRangeAndMissingGiveTheirCodesWithAnEmptyStream) {
  tSettingsRecords& settings = Restart().settings;
  EXPECT_EQ(Save(settings, 200, 0, {1}), kStoreBadIndex);
  EXPECT_EQ(Save(settings, -1, 0, {1}), kStoreBadIndex);
  EXPECT_EQ(Save(settings, 0, 17, {1}), kStoreBadSecondIndex);
  ASSERT_EQ(Save(settings, 3, 0, {1}), kStoreDone);
  // Load and commit use different codes for the same mistake. An id not in use is refused by load
  // and is no such item to commit; a bad entry of an id in use is a bad index to load and refused
  // by commit.
  const struct {
    int32_t id;
    int32_t entry;
    int32_t load;
    int32_t commit;
  } cases[] = {
      {200, 0, kStoreRefused, kStoreNoSuchItem},  {4, 0, kStoreRefused, kStoreNoSuchItem},
      {3, 17, kStoreBadIndex, kStoreRefused},     {3, 1, kStoreBadIndex, kStoreRefused},
      {3, -1, kStoreBadIndex, kStoreRefused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + "/" + std::to_string(c.entry));
    tMemoryStream stream;
    stream.WriteInt(99);  // what the caller held is dropped
    EXPECT_EQ(settings.LoadSettingsRecord(c.id, c.entry, stream), c.load);
    EXPECT_EQ(stream.Size(), 0);
    EXPECT_EQ(stream.WritePosition(), 0);
    EXPECT_EQ(settings.CommitSettingsRecord(c.id, c.entry), c.commit);
  }
  int16_t count = 9;
  // An id not in use is no error here, it has 0 entries. The two lookups below do refuse and clear
  // their outputs to 0, which is a possible value too, so the code has to be checked.
  EXPECT_EQ(settings.GetSettingsRecordEntryCount(4, count), kStoreDone);
  EXPECT_EQ(count, 0);
  int32_t id = 9;
  EXPECT_EQ(settings.GetSettingsRecordIdAt(1, id), kStoreRefused);
  EXPECT_EQ(id, 0);
  int16_t position = 9;
  EXPECT_EQ(settings.GetSettingsRecordPosition(4, position), kStoreRefused);
  EXPECT_EQ(position, 0);
}

TEST_F(SettingsRecords, SavingTheSameBytesAgainChangesNothing) {
  tKindsMemory& unit = Restart();
  ASSERT_EQ(Save(unit.settings, 9, 0, {1, 2, 3}), kStoreDone);
  ASSERT_EQ(unit.settings.CommitSettingsRecord(9, 0), kStoreDone);
  const int32_t writeOffset = unit.records.WriteOffset();
  ASSERT_EQ(Save(unit.settings, 9, 0, {1, 2, 3}), kStoreDone);
  // Saving equal bytes leaves the entry marked as stored, so the commit has nothing to append.
  EXPECT_TRUE(unit.settings.Entry(9, 0)->record.IsStored());
  EXPECT_EQ(unit.settings.CommitSettingsRecord(9, 0), kStoreDone);
  EXPECT_EQ(unit.records.WriteOffset(), writeOffset);
  // A change is written once, and the old record goes.
  ASSERT_EQ(Save(unit.settings, 9, 0, {1, 2, 4}), kStoreDone);
  unit.store.CommitAll();
  EXPECT_NE(unit.records.WriteOffset(), writeOffset);
  ASSERT_EQ(RecordsOfType(kRecordSettings).size(), 1u);
  EXPECT_EQ(RecordsOfType(kRecordSettings)[0].data, tBytes(tByteBuilder().I16(9).I16(0).I16(3).U8(1).U8(2).U8(4)));
}

TEST_F(SettingsRecords, IdsStayInAscendingOrderAndDeletingThemGivesTheirCostBack) {
  tKindsMemory& unit = Restart();
  // Saving entry 1 also creates an empty entry 0, so each id costs two slots and 3 bytes but has
  // one record in the log.
  for (int32_t id : {120, 4, 86, 85, 199, 0}) {
    ASSERT_EQ(Save(unit.settings, id, 1, {1, 2, 3}), kStoreDone);
    ASSERT_EQ(unit.settings.CommitSettingsRecord(id, 1), kStoreDone);
  }
  EXPECT_EQ(Ids(unit.settings), (std::vector<int32_t>{0, 4, 85, 86, 120, 199}));
  unit.settings.DeleteSettingsRecord(4);
  unit.settings.DeleteSettingsRecord(4);  // not in use: nothing
  EXPECT_EQ(Ids(unit.settings), (std::vector<int32_t>{0, 85, 86, 120, 199}));
  EXPECT_EQ(RecordsOfType(kRecordSettings).size(), 5u);
  // Deleting all spares 85 and 86, the demo mode and distance totals records, in memory and in the
  // log.
  unit.settings.DeleteAllSettingsRecords();
  EXPECT_EQ(Ids(unit.settings), (std::vector<int32_t>{85, 86}));
  EXPECT_EQ(unit.store.BytesInUse(), 2 * (kSettingsIdCost + 2 * kSettingsEntryCost + 3));
  EXPECT_EQ(RecordsOfType(kRecordSettings).size(), 2u);
  EXPECT_EQ(Ids(Restart().settings), (std::vector<int32_t>{85, 86}));
}

TEST_F(SettingsRecords, TheBudgetAndTheLongestRecordLimitWhatIsSaved) {
  tKindsMemory& unit = Restart();
  // The longest payload a record carries is kept; one byte more is refused.
  const tBytes longest(static_cast<size_t>(kMaxSettingsPayloadBytes), 0x5C);
  // A refused first save leaves no empty id behind.
  EXPECT_EQ(Save(unit.settings, 1, 0, tBytes(longest.size() + 1, 1)), kStoreRefused);
  EXPECT_TRUE(Ids(unit.settings).empty());
  ASSERT_EQ(Save(unit.settings, 1, 0, longest), kStoreDone);
  ASSERT_EQ(unit.settings.CommitSettingsRecord(1, 0), kStoreDone);

  // Up to the ceiling exactly, then nothing more.
  const int32_t room = kSettingsCeiling - unit.store.BytesInUse();
  const int32_t newId = kSettingsIdCost + kSettingsEntryCost;
  // Takes room so that a new id with one entry and exactly 2 bytes still fits. Three bytes are
  // then one too many, and the save of two reaches the ceiling exactly.
  ASSERT_TRUE(unit.store.TakeBytes(room - newId - 2, kSettingsCeiling));
  EXPECT_EQ(Save(unit.settings, 2, 0, {1, 2, 3}), kStoreRefused);
  ASSERT_EQ(Save(unit.settings, 2, 0, {1, 2}), kStoreDone);
  EXPECT_EQ(unit.store.BytesInUse(), kSettingsCeiling);
  EXPECT_EQ(Save(unit.settings, 1, 1, {}), kStoreRefused);  // a new slot of an id in use
  EXPECT_EQ(Save(unit.settings, 2, 0, {1, 2, 3}), kStoreRefused);
  EXPECT_EQ(Save(unit.settings, 2, 0, {7}), kStoreDone);  // shorter: no growth
  EXPECT_EQ(Load(unit.settings, 2, 0), (tBytes{7, 2}));

  EXPECT_EQ(Load(Restart().settings, 1, 0), longest);
}

TEST_F(SettingsRecords, ACommitTheRecordStoreRefusesLeavesTheEntryUnstored) {
  tKindsMemory& unit = StartOver(CrowdedImage(kSector));
  ASSERT_EQ(Save(unit.settings, 30, 0, {1, 2, 3}), kStoreDone);
  // The refused commit keeps the entry in memory with its payload, so it can be tried again; here
  // the second try succeeds after CompactAll.
  EXPECT_EQ(unit.settings.CommitSettingsRecord(30, 0), kStoreBadIndex);  // 3: refused
  EXPECT_FALSE(unit.settings.Entry(30, 0)->record.IsStored());
  EXPECT_EQ(Load(unit.settings, 30, 0), (tBytes{1, 2, 3}));
  unit.store.CompactAll();
  ASSERT_EQ(unit.store.CommitAll(), kStoreDone);
  EXPECT_EQ(Load(Restart().settings, 30, 0), (tBytes{1, 2, 3}));
}

TEST_F(SettingsRecords, ANonZeroDemoModeByteAsksEveryStartUpToClearTheUserData) {
  // Only a payload of exactly one non-zero byte asks for the clearing: 1 and 7 do, 0 does not, and
  // neither do the two bytes 1, 0.
  const struct {
    tBytes payload;
    bool clears;
  } cases[] = {{{1}, true}, {{0}, false}, {{1, 0}, false}, {{7}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.payload));
    unit_.reset();
    std::filesystem::remove(path_);
    {
      tKindsMemory& unit = Restart();
      ASSERT_EQ(Save(unit.settings, 3, 0, {1}), kStoreDone);
      ASSERT_EQ(Save(unit.settings, kDistanceTotalsSettingsId, 0, {2}), kStoreDone);
      ASSERT_EQ(unit.layouts.SetLayoutGroup(1, tString::FromText("Main"), 0), kStoreDone);
      ASSERT_EQ(unit.categories.SetMapCategorySwitch(tString::FromText("Lakes"), 0), kStoreDone);
      ASSERT_EQ(Save(unit.settings, kDemoModeSettingsId, 0, c.payload), kStoreDone);
      EXPECT_EQ(unit.store.RepairFlags(), c.clears ? kAllRepairFlags : 0);
      ASSERT_EQ(unit.store.CommitAll(), kStoreDone);
    }
    // The demo mode record is itself spared, so the request is still there at the second start.
    // With one start only, a clearing that used up its request would look the same.
    for (int start = 0; start < 2; ++start) {
      tKindsMemory& unit = Restart();
      EXPECT_EQ(Ids(unit.settings), (c.clears ? std::vector<int32_t>{85, 86} : std::vector<int32_t>{3, 85, 86}));
      int16_t count = 0;
      unit.layouts.GetLayoutGroupCount(count);
      EXPECT_EQ(count, c.clears ? 0 : 1);
      unit.categories.GetMapCategoryCount(count);
      EXPECT_EQ(count, c.clears ? 0 : 1);
    }
    if (c.clears) {
      EXPECT_TRUE(RecordsOfType(kRecordLayoutGroup).empty());
      EXPECT_TRUE(RecordsOfType(kRecordMapCategories).empty());
      EXPECT_EQ(RecordsOfType(kRecordSettings).size(), 2u);
    }
  }
}

TEST_F(SettingsRecords, TheSeamPassesTheRecordsCodesAndTakesTheWrittenBytesOnly) {
  tKindsMemory& unit = Restart();
  tSettingsStoreAdapter adapter(unit.settings);
  tMemoryStream out;
  out.WriteShort(0x0102);  // the buffer is larger than what was written
  EXPECT_EQ(adapter.SaveSettingsRecord(11, 2, out), kSettingsOk);
  EXPECT_EQ(Load(unit.settings, 11, 2), (tBytes{2, 1}));
  // The seam has its own names for the codes: a bad index from the records comes out as no entry,
  // a bad second index as a bad entry, and a refused load as no record.
  EXPECT_EQ(adapter.SaveSettingsRecord(300, 0, out), kSettingsNoEntry);
  EXPECT_EQ(adapter.SaveSettingsRecord(11, 17, out), kSettingsBadEntry);
  tMemoryStream in;
  EXPECT_EQ(adapter.LoadSettingsRecord(12, 0, in), kSettingsNoRecord);
  EXPECT_EQ(adapter.LoadSettingsRecord(11, 0, in), kSettingsNoEntry);
  ASSERT_EQ(adapter.LoadSettingsRecord(11, 2, in), kSettingsOk);
  int16_t value = 0;
  in.ReadShort(value);
  EXPECT_EQ(value, 0x0102);
  EXPECT_EQ(adapter.CommitSettingsRecord(11, 2), kSettingsOk);
  EXPECT_TRUE(unit.settings.Entry(11, 2)->record.IsStored());

  // A stream over a buffer of the caller's takes the payload at its start.
  class tFixedStream : public tStream {
   public:
    // With no refill or flush the stream is bound to its 8 bytes. The load must put the read
    // position of 5 back to 0, and the third byte, still 0xEE, shows that only the 2 payload bytes
    // were copied.
    bool Refill() override { return false; }
    bool Flush() override { return false; }
  } fixed;
  uint8_t buffer[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  fixed.SetBuffer(buffer, sizeof buffer);
  fixed.SetReadPosition(5);
  ASSERT_EQ(adapter.LoadSettingsRecord(11, 2, fixed), kSettingsOk);
  EXPECT_EQ(fixed.ReadPosition(), 0);
  EXPECT_EQ(fixed.WritePosition(), 2);
  EXPECT_EQ(tBytes(buffer, buffer + 3), (tBytes{2, 1, 0xEE}));
}

}  // namespace
}  // namespace userdata_test
