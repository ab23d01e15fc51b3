#pragma once
// The record store's crash harness. A child process keeps replacing and
// deleting items in a store (tItemClient) and compacting it, and is killed
// with SIGKILL at a random moment: a random time after it starts, a random
// number of operations in, or just after it enters a compaction step that
// moves records. Through memory shared with the parent it notes, before
// each change, the value the item is about to take and, after it, the
// value it holds. The parent then opens the store as a restarted unit would
// and checks that every item holds either the value it held or the one it
// was taking, that nothing committed before the kill is missing, and that
// no record holds wrong bytes; then it starts the next child on the same
// file.
//
// With compactionTask set, the child is a unit's store on the real kernel:
// a writer task keeps the items in the store core (with its record
// discipline) and the compaction is the Compaction task's loop, woken by the
// store's deletions, running whenever the writer lets it; a kill in the
// compacting phase lands while that task copies, deletes or erases.

#include <cstdint>
#include <string>
#include <vector>

namespace userdata_test {

// What the child was doing when it was killed.
enum tCrashPhase : uint32_t {
  kPhaseOpening,
  kPhaseWriting,
  kPhaseDeleting,  // the old record of a replaced item
  kPhaseRemoving,  // an item's only record
  kPhaseCompacting,
  kPhaseBetween,
  kPhaseCount,
};

const char* CrashPhaseName(uint32_t phase);

struct tCrashRunOptions {
  std::string folder;  // the store file goes here
  int32_t kills = 50;
  uint32_t seed = 1;
  // Payload bytes of all items together stay below this, so that
  // compaction always finds room; higher runs the store fuller.
  int64_t liveLimit = 96000;
  // Progress lines on standard error every this many kills (0: none).
  int32_t reportEvery = 0;
  // The compaction driven by the Compaction task in the background.
  bool compactionTask = false;
};

struct tCrashRunReport {
  int32_t kills = 0;
  int32_t killsIn[kPhaseCount] = {};
  int64_t operations = 0;      // completed by all children together
  int64_t wraps = 0;           // times the log went round the file
  int64_t compactionSteps = 0; // steps that moved records or erased a sector
  int64_t refusals = 0;        // writes refused for want of room (full runs only)
  // Each a description of a broken promise; empty when all held.
  std::vector<std::string> problems;
};

tCrashRunReport RunCrashHarness(const tCrashRunOptions& options);

}  // namespace userdata_test
