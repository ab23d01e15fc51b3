#pragma once
// The scripted DataSearch: a recorder that stands in the DataSearch row
// (component 5) in place of the search task. It keeps every command it is
// sent, in the search service's own request classes, and answers as the
// test scripted, in the service's own reply classes, so the find runner
// (which stays real) sees the replies exactly as from the real search.
//
//   tUnitRun unit;
//   UseScriptedSearch(unit);                 // before Start
//   Script().Reply(search::kFindNearestWaypoints, tReplyMode::kAtOnce);
//   ... the screen asks; Script().Commands() holds its commands ...
//
// Modes, per command: at once; after n ms (of the unit's tick count, so the
// steered clock moves it); never; partial replies first (the map item
// searches: an interim reply, then the final one; or two interim replies
// and the final one later); an older sequence (the
// reply names the sequence before the request's, which the runner drops);
// after the screen closed (held until ReleaseHeld). A command that has no
// script is recorded and not answered.

#include <cstdint>
#include <functional>
#include <vector>

#include "kernel/mail_address.h"
#include "kernel/message.h"
#include "unit_fixture.h"

namespace screens_kit {

using namespace kernel;

enum class tReplyMode {
  kAtOnce,
  kAfter,
  kNever,
  kPartialFirst,
  kOlderSequence,
  kAfterClose,
  // Two interim replies at once, the final one after the delay (the maker
  // is asked in that order).
  kPartialsThenFinal,
};

struct tRecordedCommand {
  int16_t code = 0;
  int16_t sequence = 0;
  tMailAddress replyTo;
  uint32_t tick = 0;   // the unit's tick count when it came
  tMessageRef request; // the request itself, for its payload
};

// Builds the reply of a command (a search::tSearchReply of the reply code),
// its answer's sequence set to sequence; final is false for an interim
// reply. Null: nothing is sent.
using tReplyMaker = std::function<tMessageRef(const tRecordedCommand& command, int16_t sequence, bool final)>;

class tSearchScript {
 public:
  void Reply(int16_t command, tReplyMode mode, int32_t delayMs = 0);
  // The reply of a command the kit has no maker for, or one with content.
  void SetMaker(int16_t command, tReplyMaker maker);
  // Sends the replies held for kAfterClose.
  void ReleaseHeld();
  std::vector<tRecordedCommand> Commands();
  // The commands of one code.
  std::vector<tRecordedCommand> CommandsOf(int16_t code);
  void Reset();

  // The recorder's side (its task).
  void OnCommand(const tMessageRef& message);
  void SendDue();

 private:
  struct tRule {
    int16_t command;
    tReplyMode mode;
    int32_t delayMs;
  };
  struct tHeld {
    tMessageRef reply;
    tMailAddress to;
    uint32_t dueTick;
    bool untilReleased;
  };
  static std::vector<tHeld> Replies(const tRecordedCommand& command, const tRule& rule,
                                    const tReplyMaker& maker);

  std::vector<tRule> rules_;
  std::vector<std::pair<int16_t, tReplyMaker>> makers_;
  std::vector<tRecordedCommand> commands_;
  std::vector<tHeld> held_;
};

tSearchScript& Script();

// The commands of code once at least count have come, the unit run until
// then (the recorder takes them on its own task, after the screen sent
// them, perhaps only once another reply came); fewer after 10 s without.
std::vector<tRecordedCommand> AwaitCommands(app::testing::tUnitRun& unit, int16_t code, size_t count);

// The recorder's task entry, for tUnitRun::ReplaceDataSearch.
void ScriptedDataSearchTask();
// Clears the script and puts the recorder in the unit's DataSearch row.
void UseScriptedSearch(app::testing::tUnitRun& unit);

}  // namespace screens_kit
