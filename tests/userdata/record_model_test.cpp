// Long runs of random work against a model of the items, and files of
// arbitrary bytes: the store keeps what it was given, a store opened anew
// on the same file finds the log where the running one has it, and no file
// content leads it astray.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "item_client.h"
#include "store_fixture.h"

namespace userdata_test {
namespace {

class RecordModel : public tStoreTest, public ::testing::WithParamInterface<uint32_t> {
 protected:
  // A second store on the same file agrees with the running one.
  void ExpectReopenedAlike(tItemClient& client, const std::map<uint16_t, uint32_t>& model) {
    tRecordStore& store = client.Store();
    tRecordStore reopened;
    tItemClient second(reopened);
    ASSERT_EQ(second.Open(path_.c_str()), 0);
    EXPECT_EQ(reopened.WriteOffset(), store.WriteOffset());
    EXPECT_EQ(reopened.StartOffset(), store.StartOffset());
    EXPECT_EQ(reopened.FreeCount(), store.FreeCount());
    EXPECT_EQ(reopened.GarbageCount(), store.GarbageCount());
    EXPECT_EQ(second.DamagedRecords(), 0);
    std::map<uint16_t, uint32_t> found;
    for (const auto& [item, entry] : second.Items()) {
      found[item] = entry.version;
      EXPECT_EQ(entry.offset, client.Items().at(item).offset);
    }
    EXPECT_EQ(found, model);
  }
};

TEST_P(RecordModel, RandomWorkKeepsEveryItemAndAReopenedStoreFindsTheSameLog) {
  std::mt19937 rng(GetParam());
  tRecordStore store;
  tItemClient client(store);
  ASSERT_EQ(client.Open(path_.c_str()), 0);
  std::map<uint16_t, uint32_t> model;
  uint32_t version = 1;
  int wraps = 0;
  for (int op = 0; op < 3000; ++op) {
    const uint16_t item = static_cast<uint16_t>(rng() % 40);
    const uint32_t choice = rng() % 100;
    if (choice < 80) {
      // Mostly small records, some that fill a sector; at most 80 KB live.
      int32_t size = choice < 70 ? 8 + static_cast<int32_t>(rng() % 300)
                                 : 300 + static_cast<int32_t>(rng() % 3791);
      if (client.LiveBytes() + size > 80000) size = 16;
      const int32_t before = store.WriteOffset();
      ASSERT_EQ(client.Put(item, version, size), kRecordOk) << "op " << op;
      if (store.WriteOffset() < before) ++wraps;
      model[item] = version++;
    } else if (choice < 92) {
      client.Remove(item);
      model.erase(item);
    } else {
      client.CompactAll();
    }
    // The compaction task is woken by every deletion.
    client.CompactStep();
    ASSERT_EQ(client.DamagedRecords(), 0);
    ASSERT_EQ(store.StartOffset() % 4096, 0);
    ASSERT_GE(store.FreeCount(), 8192);
    if (op % 300 == 299) {
      ExpectReopenedAlike(client, model);
      if (HasFailure()) return;
    }
  }
  EXPECT_GE(wraps, 2);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RecordModel, ::testing::Values(1u, 2u, 3u));

// Files of arbitrary content: random bytes, bytes drawn mostly from the
// three that matter (mark, erased, zero), and logs of valid records with
// bytes knocked out. Whatever the store makes of them, its counts stay
// within the file, compaction comes to an end, records replayed or written
// afterwards come back, and every record it replays is a valid one.
tLogImage ArbitraryImage(uint32_t seed) {
  std::mt19937 rng(seed);
  tLogImage image;
  switch (seed % 4) {
    case 0:
      for (uint8_t& b : image.bytes) b = static_cast<uint8_t>(rng());
      break;
    case 1: {
      const uint8_t common[] = {0x5A, 0xFF, 0x00, 0x07};
      for (uint8_t& b : image.bytes) b = rng() % 4 ? common[rng() % 4] : static_cast<uint8_t>(rng());
      break;
    }
    default: {
      int32_t at = static_cast<int32_t>(rng() % 8192);
      while (at < kFileBytes - 5000) {
        const uint32_t what = rng() % 10;
        if (what < 6) {
          tBytes data(rng() % (what == 0 ? 4090 : 200));
          for (uint8_t& b : data) b = static_cast<uint8_t>(rng());
          at = image.Put(at, static_cast<uint8_t>(rng() % 12), data);
        } else if (what < 8) {
          const int32_t n = static_cast<int32_t>(rng() % 300);
          image.Fill(at, n, what == 6 ? 0x00 : 0xFF);
          at += n;
        } else {
          image.bytes[at - 1 - rng() % 50] ^= static_cast<uint8_t>(1 << (rng() % 8));
        }
      }
      break;
    }
  }
  return image;
}

std::vector<tBytes>* gSeen = nullptr;
void SeeReplay(int32_t, int32_t) {
  gSeen->push_back(StreamData(*gReplayStore));
}
bool KeepMove(int32_t, int32_t, int32_t) {
  return true;
}

using RecordArbitraryFiles = tStoreTest;

TEST_F(RecordArbitraryFiles, NeverLeadTheStoreAstray) {
  for (uint32_t seed = 0; seed < 24; ++seed) {
    SCOPED_TRACE(seed);
    ArbitraryImage(seed).Save(path_);
    std::vector<tBytes> seen;
    gSeen = &seen;
    tRecordStore store;
    gReplayStore = &store;
    ASSERT_EQ(store.Open(path_.c_str(), &SeeReplay), 0);
    for (const tBytes& data : seen) ASSERT_LE(data.size(), 4090u);
    EXPECT_EQ(store.StartOffset() % 4096, 0);
    EXPECT_GE(store.FreeCount(), 0);
    EXPECT_LE(store.FreeCount(), 262144);
    EXPECT_GE(store.GarbageCount(), 0);
    EXPECT_LE(store.GarbageCount(), 262144 - store.FreeCount());

    int steps = 0;
    while (!store.Compact(&KeepMove)) ASSERT_LT(++steps, 70);
    std::vector<tBytes> kept = seen;
    int32_t offset = -1;
    const tBytes mine = ItemPayload(77, static_cast<uint32_t>(seed), 100);
    const bool written = CommitBytes(store, kRecordSettings, mine, offset) == kRecordOk;
    if (written) kept.push_back(mine);

    seen.clear();
    tRecordStore reopened;
    gReplayStore = &reopened;
    ASSERT_EQ(reopened.Open(path_.c_str(), &SeeReplay), 0);
    std::multiset<tBytes> before(kept.begin(), kept.end()), after(seen.begin(), seen.end());
    EXPECT_EQ(after, before);
    gSeen = nullptr;
  }
}

}  // namespace
}  // namespace userdata_test
