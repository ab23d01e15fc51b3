// The record store's crash harness, long run: a writer killed at random
// moments (1000 times unless told otherwise), the store reopened and held
// to what was committed after every kill.
//
//   crash_record_store [kills] [seed] [live bytes] [task]
//
// With "task" the child is a store core on the real kernel, compacted by the
// Compaction task's loop in the background while a writer task changes items.
//
// Exit status 0 when every promise held.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "userdata/crash_harness.h"
#include "userdata/temp_folder.h"

int main(int argc, char** argv) {
  using namespace userdata_test;
  tCrashRunOptions options;
  options.kills = argc > 1 ? std::atoi(argv[1]) : 1000;
  options.seed = argc > 2 ? static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 1;
  if (argc > 3) options.liveLimit = std::atoll(argv[3]);
  options.compactionTask = argc > 4 && std::string(argv[4]) == "task";
  options.reportEvery = 100;

  tTempFolder folder;
  if (folder.Path().empty()) {
    std::perror("no temporary folder");
    return 2;
  }
  options.folder = folder.Path();

  const tCrashRunReport report = RunCrashHarness(options);
  std::printf("kills: %d (seed %u)\n", report.kills, options.seed);
  for (uint32_t phase = 0; phase < kPhaseCount; ++phase) {
    std::printf("  while %-10s %d\n", CrashPhaseName(phase), report.killsIn[phase]);
  }
  std::printf("operations: %lld, wraps of the log: %lld, compaction steps: %lld, refused: %lld\n",
              static_cast<long long>(report.operations), static_cast<long long>(report.wraps),
              static_cast<long long>(report.compactionSteps),
              static_cast<long long>(report.refusals));
  for (const std::string& problem : report.problems) std::printf("PROBLEM %s\n", problem.c_str());
  std::printf("%s\n", report.problems.empty() ? "every item old or new, nothing committed lost"
                                              : "FAILED");
  return report.problems.empty() ? 0 : 1;
}
