// The unit started over a memory file that is only partly damaged, as a
// person would meet it: a zeroed first sector, a file cut short, records
// with flipped bits. The log stays workable, so the unit goes on with it:
// every record that still reads is kept, and what could not be read is said
// in one line on standard error, with the file as it was kept beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "unit_fixture.h"
#include "unit_store.h"
#include "userdata/data_storage_client.h"

namespace app::testing {
namespace {

using tBytes = std::vector<uint8_t>;

// More than a sector's worth.
constexpr int kWaypoints = 150;
constexpr uint8_t kWaypointType = 0;

// A record of the file format: mark 0x5A, type, u16 length, data, and the
// complement of the 16-bit sum of all that.
struct tRecord {
  size_t at;
  uint8_t type;
  size_t size;
};

// The readable records of a memory file, in file order.
std::vector<tRecord> Records(const tBytes& file) {
  std::vector<tRecord> records;
  for (size_t at = 0; at + 6 <= file.size();) {
    const size_t length = file[at + 2] | file[at + 3] << 8;
    if (file[at] == 0x5A && file[at + 1] < 12 && length <= 4090 && at + length + 6 <= file.size()) {
      uint32_t sum = 0;
      for (size_t i = 0; i < length + 4; ++i) sum += file[at + i];
      const uint16_t check = static_cast<uint16_t>(file[at + length + 4] | file[at + length + 5] << 8);
      if (static_cast<uint16_t>(~sum) == check) {
        records.push_back({at, file[at + 1], length + 6});
        at += length + 6;
        continue;
      }
    }
    ++at;
  }
  return records;
}

std::vector<tRecord> Waypoints(const tBytes& file) {
  std::vector<tRecord> waypoints;
  for (const tRecord& r : Records(file)) {
    if (r.type == kWaypointType) waypoints.push_back(r);
  }
  return waypoints;
}

int16_t StoredWaypoints(const std::string& file) {
  tOpenStore store(file);
  EXPECT_TRUE(store.started);
  int16_t count = -1;
  userdata::tDataStorageClient().GetWaypointCount(count);
  return count;
}

struct tDamage {
  const char* name;
  // The damaged file, made from the sound one holding the waypoints.
  std::function<tBytes(const tBytes& sound)> make;
  // What the line on standard error says of the loss.
  const char* said;
};

class PartlyDamagedMemoryUnit : public ::testing::TestWithParam<tDamage> {};

TEST_P(PartlyDamagedMemoryUnit, KeepsEveryReadableRecordAndSaysWhatWasLost) {
  tUnitRun unit;
  {
    tOpenStore store(unit.MemoryFile());
    ASSERT_TRUE(store.started);
    userdata::tDataStorageClient client;
    for (int i = 0; i < kWaypoints; ++i) {
      userdata::tWaypoint w;
      w.position = {1000000 + 500 * i, 2000000 + 700 * i};
      w.name = tString::FromText(("WPT" + std::to_string(i)).c_str());
      w.symbol = 18;
      int16_t slot = -1;
      ASSERT_EQ(client.AddWaypoint(w, slot), 0);
    }
  }
  const tBytes sound = LoadFileBytes(unit.MemoryFile());
  ASSERT_EQ(Waypoints(sound).size(), static_cast<size_t>(kWaypoints));
  const tBytes damaged = GetParam().make(sound);
  const size_t readable = Waypoints(damaged).size();
  ASSERT_LT(readable, static_cast<size_t>(kWaypoints));
  SaveFileBytes(unit.MemoryFile(), damaged);

  ::testing::internal::CaptureStderr();
  const bool started = unit.Start();
  const std::string said = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(started);
  EXPECT_EQ(unit.Close(), 0);

  const std::string kept = unit.MemoryFile() + ".damaged";
  EXPECT_NE(said.find("unitemu: unit memory " + unit.MemoryFile() + " is damaged; " + GetParam().said),
            std::string::npos)
      << said;
  EXPECT_NE(said.find(": the file as it was is kept as " + kept), std::string::npos) << said;
  EXPECT_EQ(LoadFileBytes(kept), damaged);
  EXPECT_EQ(StoredWaypoints(unit.MemoryFile()), static_cast<int16_t>(readable));

  // Nothing more to say at the next start, nothing more kept aside.
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(unit.Start());
  EXPECT_EQ(::testing::internal::GetCapturedStderr().find("unit memory"), std::string::npos);
  EXPECT_EQ(unit.Close(), 0);
  EXPECT_FALSE(std::filesystem::exists(unit.MemoryFile() + ".damaged-2"));
  EXPECT_EQ(StoredWaypoints(unit.MemoryFile()), static_cast<int16_t>(readable));
}

// Flips bit `bit` of the byte `into` bytes into the n-th waypoint record.
tBytes FlipInWaypoint(const tBytes& sound, size_t n, size_t into, int bit) {
  tBytes bytes = sound;
  bytes[Waypoints(sound)[n].at + into] ^= static_cast<uint8_t>(1u << bit);
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PartlyDamagedMemoryUnit,
    ::testing::Values(
        tDamage{"FirstSectorZeroed",
                [](const tBytes& sound) {
                  tBytes bytes = sound;
                  std::fill(bytes.begin(), bytes.begin() + 4096, 0);
                  return bytes;
                },
                "at least 1 record could not be read"},
        tDamage{"CutShort",
                [](const tBytes& sound) { return tBytes(sound.begin(), sound.begin() + 1000); },
                "it was cut short at 1000 bytes, the records past the cut are lost"},
        tDamage{"CutInsideTheLastWaypoint",
                [](const tBytes& sound) {
                  const tRecord last = Waypoints(sound).back();
                  return tBytes(sound.begin(), sound.begin() + static_cast<long>(last.at + last.size / 2));
                },
                "it was cut short at"},
        tDamage{"TenBytesCutOutOfAWaypoint",
                [](const tBytes& sound) {
                  const tRecord w = Waypoints(sound)[40];
                  tBytes bytes = sound;
                  bytes.erase(bytes.begin() + static_cast<long>(w.at + 10), bytes.begin() + static_cast<long>(w.at + 20));
                  return bytes;
                },
                "it was cut short at"},
        tDamage{"OneBitInAChecksum",
                [](const tBytes& sound) {
                  const tRecord w = Waypoints(sound)[20];
                  return FlipInWaypoint(sound, 20, w.size - 1, 3);
                },
                "at least 1 record could not be read"},
        tDamage{"OneBitInAMark", [](const tBytes& sound) { return FlipInWaypoint(sound, 7, 0, 0); },
                "at least 1 record could not be read"},
        tDamage{"TenBitsInTenRecords",
                [](const tBytes& sound) {
                  tBytes bytes = sound;
                  const std::vector<tRecord> waypoints = Waypoints(sound);
                  std::mt19937 random(10);
                  for (size_t n = 0; n < 10; ++n) {
                    const tRecord& w = waypoints[5 * n + 2];
                    bytes[w.at + 4 + random() % (w.size - 4)] ^= static_cast<uint8_t>(1u << (random() % 8));
                  }
                  return bytes;
                },
                "at least 10 records could not be read"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace app::testing
