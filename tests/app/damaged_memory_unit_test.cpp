// The unit started over a damaged memory file, as a person would meet it: a
// file of random bytes, one of zeros, and a sound file whose erased part has
// single bits flipped. Each is kept beside the program under a new name and
// said in one line on standard error; what the person then changes is kept
// at once and is there at the next start, and the records the damaged file
// still held are not lost. A memory file that cannot be opened at all is
// said too, and the unit runs on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "ui/framework/group_manager.h"
#include "unit_fixture.h"
#include "unit_store.h"

namespace app::testing {
namespace {

using ui::framework::gGroupManager;
using tBytes = std::vector<uint8_t>;

constexpr size_t kMemoryBytes = 262144;

// The lines of text that name the unit's memory.
int MemoryLines(const std::string& text) {
  int n = 0;
  for (size_t at = 0; (at = text.find("unitemu: unit memory ", at)) != std::string::npos; ++at) ++n;
  return n;
}

// Starts the unit with standard error captured; what it said.
std::string StartSaying(tUnitRun& unit, bool& started) {
  ::testing::internal::CaptureStderr();
  started = unit.Start();
  return ::testing::internal::GetCapturedStderr();
}

// Moves on by one page and powers off; the page shown.
int32_t NextPageAndPowerOff(tUnitRun& unit) {
  unit.Press(tUnitRun::kPages);
  EXPECT_TRUE(unit.Settle());
  const int32_t shown = gGroupManager->CurrentLayout();
  EXPECT_EQ(unit.Close(), 0);
  return shown;
}

struct tDamage {
  const char* name;
  // The damaged file, made from the sound one the unit wrote on its first
  // run.
  std::function<tBytes(const tBytes& sound)> make;
  // The damaged file still held the page the first run ended on.
  bool keepsRecords;
};

class DamagedMemoryUnit : public ::testing::TestWithParam<tDamage> {};

TEST_P(DamagedMemoryUnit, IsKeptAndSaidAndTheNextChangeSurvivesARestart) {
  tUnitRun unit;
  ASSERT_TRUE(unit.Start());
  const int32_t firstRun = NextPageAndPowerOff(unit);
  const tBytes damaged = GetParam().make(LoadFileBytes(unit.MemoryFile()));
  ASSERT_EQ(damaged.size(), kMemoryBytes);
  SaveFileBytes(unit.MemoryFile(), damaged);

  bool started = false;
  const std::string said = StartSaying(unit, started);
  ASSERT_TRUE(started) << said;
  EXPECT_EQ(MemoryLines(said), 1) << said;
  const std::string kept = unit.MemoryFile() + ".damaged";
  EXPECT_NE(said.find("unitemu: unit memory " + unit.MemoryFile() + " was damaged: kept as " + kept),
            std::string::npos)
      << said;
  EXPECT_EQ(LoadFileBytes(kept), damaged);
  if (GetParam().keepsRecords) {
    EXPECT_EQ(gGroupManager->CurrentLayout(), firstRun);
  }
  const int32_t shown = NextPageAndPowerOff(unit);

  // A sound file now: nothing more to say, nothing more kept aside.
  const std::string saidAfter = StartSaying(unit, started);
  ASSERT_TRUE(started) << saidAfter;
  ASSERT_TRUE(saidAfter.find("unit memory") == std::string::npos) << saidAfter;
  EXPECT_EQ(gGroupManager->CurrentLayout(), shown);
  EXPECT_EQ(unit.Close(), 0);
  EXPECT_FALSE(std::filesystem::exists(unit.MemoryFile() + ".damaged-2"));
  EXPECT_EQ(LoadFileBytes(kept), damaged);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedMemoryUnit,
    ::testing::Values(tDamage{"RandomBytes",
                              [](const tBytes&) {
                                tBytes bytes(kMemoryBytes);
                                std::mt19937 random(82);
                                for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
                                return bytes;
                              },
                              false},
                      tDamage{"AllZero", [](const tBytes&) { return tBytes(kMemoryBytes, 0x00); }, false},
                      tDamage{"BitFlipsPastTheWriteOffset",
                              [](const tBytes& sound) {
                                tBytes bytes = sound;
                                // The log ends at the last byte that is not
                                // erased; past it, fifty bits flip.
                                size_t end = bytes.size();
                                while (end > 0 && bytes[end - 1] == 0xFF) --end;
                                std::mt19937 random(5);
                                for (int n = 0; n < 50; ++n) {
                                  const size_t at = end + 1 + random() % (bytes.size() - end - 1);
                                  bytes[at] ^= static_cast<uint8_t>(1u << (random() % 8));
                                }
                                return bytes;
                              },
                              true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MemoryFileUnit, OneThatCannotBeOpenedIsSaidOnceAndTheUnitRunsOn) {
  tUnitRun unit;
  // A folder where the file should be.
  std::filesystem::create_directory(unit.MemoryFile());
  bool started = false;
  const std::string said = StartSaying(unit, started);
  ASSERT_TRUE(started) << said;
  EXPECT_EQ(MemoryLines(said), 1) << said;
  EXPECT_NE(said.find("unitemu: unit memory " + unit.MemoryFile() + ": cannot open it (Is a directory)"),
            std::string::npos)
      << said;
  unit.Press(tUnitRun::kPages);
  EXPECT_TRUE(unit.Settle());
  EXPECT_EQ(unit.Close(), 0);
  EXPECT_TRUE(std::filesystem::is_directory(unit.MemoryFile()));
}

}  // namespace
}  // namespace app::testing
