/*
 * Stands in for the DataSearch component: a task registers its mailbox under that component's id,
 * records the requests sent to it and answers them as scripted. OnCommand turns a request and its
 * rule into held replies with a due tick, and SendDue takes the due ones out and mails them; even
 * an immediate reply goes that way. The test thread writes rules and makers and reads commands
 * under gScriptLock, which guards all four lists of the script. A command is matched once, on
 * arrival, so its rule must be there before it comes.
 */
#include "scripted_search.h"

#include <algorithm>
#include <mutex>
#include <new>

#include "kernel/component_ids.h"
#include "kernel/component_registry.h"
#include "kernel/mailbox.h"
#include "platform/clock.h"
#include "search/data_search_messages.h"
#include "search/data_search_task.h"

namespace screens_kit {

namespace {

// The script is read by the recorder's task and written by the test thread.
// A reference made or dropped takes the system lock, which no no-park region
// may hold, so the recorder's task may be parked holding this host lock: the
// test thread then waits for it, which is safe because the task waits for
// nothing the test thread holds.
std::mutex gScriptLock;
using tTaskSide = std::lock_guard<std::mutex>;
using tTestSide = std::lock_guard<std::mutex>;

// The sequence and reply address of a request of one of the classes.
template <class tRequest>
bool ReadAs(const tMessage& message, tRecordedCommand& out) {
  // A failed cast leaves out untouched, so ReadAny can go on to try the next class.
  const auto* request = dynamic_cast<const tRequest*>(&message);
  if (!request) return false;
  // For a request class without a sequence in its payload the assignment drops out at compile time
  // and out.sequence keeps its 0.
  if constexpr (requires { request->payload.sequence; }) {
    out.sequence = static_cast<int16_t>(request->payload.sequence);
  }
  out.replyTo = request->payload.replyTo;
  return true;
}

template <class... tRequests>
bool ReadAny(const tMessage& message, tRecordedCommand& out) {
  return (ReadAs<tRequests>(message, out) || ...);
}

// False for a message of none of these classes; OnCommand still records it, with sequence 0 and a
// default reply address.
bool ReadRequest(const tMessage& message, tRecordedCommand& out) {
  using namespace search;
  return ReadAny<tFindMapItemAtPointRequest, tFindWaypointAtPointRequest, tFindIconAtPointRequest,
                 tGetRouteLengthRequest, tGetRouteLegLengthRequest, tTrailToRoutePointsRequest,
                 tFindNearestWaypointsRequest, tFindMapItemsNearRequest,
                 tFindStreetIntersectionsRequest, tFindCrossingStreetsRequest, tFindAddressRequest,
                 tGetExitInfoRequest, tGetExitOfItemRequest, tSearchByNameRequest,
                 tFindMapItemsByNameRequest, tFindTrailAtPointRequest, tFindTideStationsRequest,
                 tFindCurrentStationsRequest>(message, out);
}

template <class tReply>
tMessageRef EmptyReply(int16_t sequence, bool final) {
  auto* reply = new (std::nothrow) tReply();
  tMessageRef held(reply);
  // Out of memory: the empty reference goes back, and Send skips it.
  if (!reply) return held;
  // Each field is set only where the reply class has it, so one template serves answers with and
  // without a final flag.
  if constexpr (requires { reply->answer.sequence; }) reply->answer.sequence = sequence;
  if constexpr (requires { reply->answer.list.isFinal; }) reply->answer.list.isFinal = final ? 1 : 0;
  return held;
}

// The kit's own replies: the answer empty but for its sequence and, for the
// map item searches, its final flag.
tMessageRef DefaultReply(int16_t command, int16_t sequence, bool final) {
  using namespace search;
  switch (command) {
    case kFindNearestWaypoints:
      return EmptyReply<tFindNearestWaypointsReply>(sequence, final);
    case kFindMapItemsNear:
    case kFindMapItemsByName:
      return EmptyReply<tMapItemsReply>(sequence, final);
    case kSearchByName:
      return EmptyReply<tSearchByNameReply>(sequence, final);
    case kGetRouteLength:
      return EmptyReply<tGetRouteLengthReply>(sequence, final);
    case kTrailToRoutePoints:
      return EmptyReply<tTrailToRoutePointsReply>(sequence, final);
    case kFindStreetIntersections:
      return EmptyReply<tFindStreetIntersectionsReply>(sequence, final);
    case kFindCrossingStreets:
      return EmptyReply<tFindCrossingStreetsReply>(sequence, final);
    case kFindAddress:
      return EmptyReply<tFindAddressReply>(sequence, final);
    // The map page's cursor searches: nothing there.
    case kFindWaypointAtPoint:
      return EmptyReply<tFindWaypointAtPointReply>(sequence, final);
    case kFindTrailAtPoint:
      return EmptyReply<tFindTrailAtPointReply>(sequence, final);
    case kFindIconAtPoint:
      return EmptyReply<tFindIconAtPointReply>(sequence, final);
    // A station as constructed: no curve, no event.
    case kFindTideStations:
      return EmptyReply<tTideStationsReply>(sequence, final);
    case kFindCurrentStations:
      return EmptyReply<tCurrentStationsReply>(sequence, final);
    // No default reply: the null reference is skipped by Send, so the command stays unanswered
    // unless the test sets a maker that builds one.
    default:
      return tMessageRef();
  }
}

void Send(const tMessageRef& reply, tMailAddress to) {
  if (!reply) return;
  // Search replies take the search service's own posting function; any other message a maker
  // returns is mailed directly.
  if (dynamic_cast<search::tSearchReply*>(reply.Get())) {
    search::PostSearchReply(reply, to);
  } else {
    tMessageRef copy = reply;
    PostMail(to, copy, search::kDataSearchPostTimeoutMs);
  }
}

}  // namespace

// One script for the whole process, since the task entry takes no argument through which it could
// be handed one.
tSearchScript& Script() {
  static tSearchScript script;
  return script;
}

void tSearchScript::Reply(int16_t command, tReplyMode mode, int32_t delayMs) {
  tTestSide lock(gScriptLock);
  // The earlier rule is dropped first, so a command has at most one. Replies already held for it
  // keep their due tick.
  std::erase_if(rules_, [command](const tRule& r) { return r.command == command; });
  rules_.push_back({command, mode, delayMs});
}

// A maker only supplies content: without a rule from Reply for the same command it is not asked.
void tSearchScript::SetMaker(int16_t command, tReplyMaker maker) {
  tTestSide lock(gScriptLock);
  std::erase_if(makers_, [command](const auto& m) { return m.first == command; });
  makers_.emplace_back(command, std::move(maker));
}

void tSearchScript::ReleaseHeld() {
  tTestSide lock(gScriptLock);
  // Sends nothing itself. These replies were due from the tick their command came, so the
  // recorder's next SendDue takes them.
  for (tHeld& h : held_) h.untilReleased = false;
}

std::vector<tRecordedCommand> tSearchScript::Commands() {
  tTestSide lock(gScriptLock);
  return commands_;
}

std::vector<tRecordedCommand> tSearchScript::CommandsOf(int16_t code) {
  std::vector<tRecordedCommand> out;
  // Works on the copy that Commands returns; holding gScriptLock here as well would lock a
  // non-recursive mutex twice.
  for (const tRecordedCommand& c : Commands()) {
    if (c.code == code) out.push_back(c);
  }
  return out;
}

std::vector<tRecordedCommand> AwaitCommands(app::testing::tUnitRun& unit, int16_t code, size_t count) {
  // Kept outside the condition, so that on a time-out the commands seen by the last check are
  // still returned.
  std::vector<tRecordedCommand> seen;
  unit.RunUntil(10, [&] {
    seen = Script().CommandsOf(code);
    return seen.size() >= count;
  });
  return seen;
}

void tSearchScript::Reset() {
  tTestSide lock(gScriptLock);
  rules_.clear();
  makers_.clear();
  commands_.clear();
  // Held replies go too, or one left from an earlier test would be sent into the next.
  held_.clear();
}

std::vector<tSearchScript::tHeld> tSearchScript::Replies(const tRecordedCommand& command,
                                                        const tRule& rule, const tReplyMaker& maker) {
  // A maker replaces the default reply altogether, even when it returns null.
  auto make = [&](int16_t sequence, bool final) {
    return maker ? maker(command, sequence, final) : DefaultReply(command.code, sequence, final);
  };
  const uint32_t now = platform::TickCount();
  switch (rule.mode) {
    case tReplyMode::kNever:
      return {};
    case tReplyMode::kAtOnce:
      return {{make(command.sequence, true), command.replyTo, now, false}};
    case tReplyMode::kAfter:
      // A command taken at tick 1000 with a delay of 500 is due at 1500. The sum may wrap round;
      // SendDue compares through TickDiff, not by size.
      return {{make(command.sequence, true), command.replyTo, now + static_cast<uint32_t>(rule.delayMs),
               false}};
    case tReplyMode::kPartialFirst:
      // Both are due on the same tick; the interim one goes out first because SendDue walks held_
      // from the front.
      return {{make(command.sequence, false), command.replyTo, now, false},
              {make(command.sequence, true), command.replyTo, now, false}};
    case tReplyMode::kPartialsThenFinal: {
      std::vector<tHeld> replies;
      replies.push_back({make(command.sequence, false), command.replyTo, now, false});
      replies.push_back({make(command.sequence, false), command.replyTo, now, false});
      replies.push_back({make(command.sequence, true), command.replyTo,
                         now + static_cast<uint32_t>(rule.delayMs), false});
      return replies;
    }
    case tReplyMode::kOlderSequence:
      // A request of sequence 7 is answered as 6. The subtraction is done in int, hence the cast
      // back.
      return {{make(static_cast<int16_t>(command.sequence - 1), true), command.replyTo, now, false}};
    case tReplyMode::kAfterClose:
      return {{make(command.sequence, true), command.replyTo, now, true}};
  }
  return {};
}

void tSearchScript::OnCommand(const tMessageRef& message) {
  tRecordedCommand command;
  command.code = message->code;
  command.tick = platform::TickCount();
  command.request = message;
  ReadRequest(*message, command);
  std::vector<tRule> rules;
  std::vector<tReplyMaker> makers;
  {
    // Only copies are taken under the lock. The makers run after it is released, as they are test
    // code and may call Script() themselves, which would lock the mutex again.
    tTaskSide lock(gScriptLock);
    for (const tRule& rule : rules_) {
      if (rule.command != command.code) continue;
      rules.push_back(rule);
      // Pushed even when empty, so that makers[i] stays the partner of rules[i].
      tReplyMaker maker;
      for (const auto& m : makers_) {
        if (m.first == command.code) maker = m.second;
      }
      makers.push_back(std::move(maker));
    }
  }
  std::vector<tHeld> replies;
  for (size_t i = 0; i < rules.size(); ++i) {
    for (tHeld& h : Replies(command, rules[i], makers[i])) replies.push_back(std::move(h));
  }
  // Command and replies go in under one lock, so a test that sees the command in Commands() can
  // call ReleaseHeld and be sure its reply is already held.
  tTaskSide lock(gScriptLock);
  commands_.push_back(std::move(command));
  for (tHeld& h : replies) held_.push_back(std::move(h));
}

void tSearchScript::SendDue() {
  std::vector<tHeld> due;
  {
    tTaskSide lock(gScriptLock);
    const uint32_t now = platform::TickCount();
    for (auto it = held_.begin(); it != held_.end();) {
      if (!it->untilReleased && platform::TickDiff(now, it->dueTick) >= 0) {
        due.push_back(std::move(*it));
        it = held_.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Posted after the lock is released, so the test thread can use the script meanwhile.
  for (const tHeld& h : due) Send(h.reply, h.to);
}

void ScriptedDataSearchTask() {
  search::gDataSearchMailbox.Assign(new (std::nothrow) tMailbox());
  tMailbox* mailbox = search::gDataSearchMailbox.Get();
  if (!mailbox || mailbox->Address().index < 0 || !gComponentRegistry.Built()) return;
  {
    tMailbox registration;
    tComponentInfo info;
    info.value[0] = search::kDataSearchInfo;
    gComponentRegistry->Register(kDataSearchId, kDefaultComponentOrder, mailbox->Address(), info);
  }
  constexpr int32_t kPollMs = 20;
  tMessageRef message;
  for (;;) {
    // The wait ends after 20 ms even without mail, so that SendDue still runs; a delayed reply can
    // go out about one poll late.
    if (mailbox->Wait(kPollMs) == kMailOk && mailbox->Take(message) == kMailOk) {
      // Mail for another component id is taken and dropped unrecorded.
      if (message->componentId == kDataSearchId) Script().OnCommand(message);
      message.Reset();
    }
    Script().SendDue();
  }
}

void UseScriptedSearch(app::testing::tUnitRun& unit) {
  // Clears rules as well, so Reply and SetMaker must be called after this function.
  Script().Reset();
  unit.ReplaceDataSearch(&ScriptedDataSearchTask);
}

}  // namespace screens_kit
