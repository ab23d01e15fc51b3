// The crash harness's short run: a writer killed 50 times at random
// moments, compaction among them (the long run is bench/userdata/crash).
#include <gtest/gtest.h>

#include "crash_harness.h"
#include "store_fixture.h"

namespace userdata_test {
namespace {

TEST(RecordCrash, FiftyKillsLeaveEveryItemOldOrNewAndLoseNothingCommitted) {
  tTempFolder folder;
  tCrashRunOptions options;
  options.folder = folder.Path();
  options.kills = 50;
  options.seed = 20250110;
  const tCrashRunReport report = RunCrashHarness(options);
  for (const std::string& problem : report.problems) ADD_FAILURE() << problem;
  EXPECT_EQ(report.kills, 50);
  // The run went round the file and was killed inside compaction.
  EXPECT_GT(report.wraps, 0);
  EXPECT_GT(report.killsIn[kPhaseCompacting], 0);
}

// The same, with the store core's record discipline and the compaction run
// by the Compaction task on the real kernel whenever the writer's deletions
// wake it.
TEST(RecordCrash, KillsWhileTheCompactionTaskCompactsBehindAWriterLeaveEveryItemOldOrNew) {
  tTempFolder folder;
  tCrashRunOptions options;
  options.folder = folder.Path();
  options.kills = 40;
  options.seed = 20261216;
  options.compactionTask = true;
  const tCrashRunReport report = RunCrashHarness(options);
  for (const std::string& problem : report.problems) ADD_FAILURE() << problem;
  EXPECT_EQ(report.kills, 40);
  EXPECT_GT(report.wraps, 0);
  EXPECT_GT(report.compactionSteps, 0);
  EXPECT_GT(report.killsIn[kPhaseCompacting], 0);
}

}  // namespace
}  // namespace userdata_test
