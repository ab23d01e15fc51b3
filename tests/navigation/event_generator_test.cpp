// The EventGenerator's timers, window registry, broadcast, hold timer and
// blink clock, driven tick by tick from the test thread with no kernel
// running (its mutex then only counts, and posting never switches).
#include "navigation/event_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "event_support.h"
#include "kernel/component_ids.h"
#include "kernel/mailbox.h"

namespace navigation {
namespace {

class EventGeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gMailboxRegistry.Clear();
    own_ = std::make_unique<tMailbox>();
    owner_ = std::make_unique<tMailbox>();
    other_ = std::make_unique<tMailbox>();
    events_ = std::make_unique<tEventGenerator>();
    events_->SetOwnAddress(own_->Address());
    events_->SetWindowUpdatePort(&updates_);
  }
  void TearDown() override {
    events_.reset();
    own_.reset();
    owner_.reset();
    other_.reset();
    gMailboxRegistry.Clear();
  }

  tMailAddress Owner() const { return owner_->Address(); }

  // Ticks n times; what the owner received, by the tick it arrived on.
  std::map<int32_t, std::vector<tDelivered>> Run(int n) {
    std::map<int32_t, std::vector<tDelivered>> byTick;
    for (int i = 0; i < n; ++i) {
      events_->OnTick();
      std::vector<tDelivered> got = Drain(*owner_);
      if (!got.empty()) byTick[events_->TickCount()] = got;
    }
    return byTick;
  }

  // Hands the EventGenerator the mail its own mailbox received (hold timer
  // expiries), as its task would.
  void DeliverOwnMail() {
    tMessageRef m;
    while (own_->Take(m) == kMailOk) events_->Dispatch(*m);
  }

  std::unique_ptr<tMailbox> own_;
  std::unique_ptr<tMailbox> owner_;
  std::unique_ptr<tMailbox> other_;
  std::unique_ptr<tEventGenerator> events_;
  tRecordingUpdates updates_;
  std::vector<std::string> log_;
};

using Fired = std::map<int32_t, std::vector<tDelivered>>;

// ---- Timers -----------------------------------------------------------------------

TEST_F(EventGeneratorTest, TimersFireOnTheTicksTheirDelayCountsInWholeTicks) {
  struct tCase {
    const char* what;
    bool periodic;
    int32_t ms;
    Fired expected;  // tick numbers relative to a start at tick 3
  };
  const tCase cases[] = {
      {"one-shot 0 ms fires on the next tick", false, 0, {{4, {{0, 7}}}}},
      {"one-shot 99 ms fires on the next tick", false, 99, {{4, {{0, 7}}}}},
      {"one-shot 100 ms", false, 100, {{4, {{0, 7}}}}},
      {"one-shot 250 ms fires on the second tick", false, 250, {{5, {{0, 7}}}}},
      {"one-shot 500 ms", false, 500, {{8, {{0, 7}}}}},
      {"negative delay fires on the next tick", false, -500, {{4, {{0, 7}}}}},
      {"periodic 50 ms runs every tick and carries 100", true, 50,
       {{4, {{1, 100}}}, {5, {{1, 100}}}, {6, {{1, 100}}}, {7, {{1, 100}}}, {8, {{1, 100}}}}},
      {"periodic 101 ms stays 101", true, 101,
       {{4, {{1, 101}}}, {5, {{1, 101}}}, {6, {{1, 101}}}, {7, {{1, 101}}}, {8, {{1, 101}}}}},
      {"periodic 250 ms every second tick", true, 250, {{5, {{1, 250}}}, {7, {{1, 250}}}}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Run(3);
    if (c.periodic) {
      events_->StartPeriodicTimer(c.ms, Owner());
    } else {
      events_->StartOneShotTimer(c.ms, 7, Owner());
    }
    EXPECT_EQ(Run(5), c.expected);
  }
}

TEST_F(EventGeneratorTest, AOneShotFiresOnceAndLeavesTheList) {
  events_->StartOneShotTimer(300, 9, Owner());
  EXPECT_EQ(events_->TimerCount(), 1);
  EXPECT_EQ(Run(30), (Fired{{3, {{0, 9}}}}));
  EXPECT_EQ(events_->TimerCount(), 0);
}

TEST_F(EventGeneratorTest, StoppedTimersNeverFireAndAStopMustMatchTagOwnerAndKind) {
  // Started with 50, a periodic timer is stopped with 50, not with the 100 it
  // runs at; a stop for another owner or of the other kind takes nothing,
  // even where a timer of the other kind with the same number comes first.
  events_->StartPeriodicTimer(50, Owner());
  events_->StartPeriodicTimer(500, Owner());
  events_->StartOneShotTimer(500, 500, Owner());
  events_->StartOneShotTimer(300, 300, Owner());
  events_->StartPeriodicTimer(300, Owner());
  events_->StartOneShotTimer(200, 4, Owner());
  events_->StopPeriodicTimer(100, Owner());
  events_->StopOneShotTimer(4, other_->Address());
  events_->StopOneShotTimer(77, Owner());
  EXPECT_EQ(events_->TimerCount(), 6);

  events_->StopPeriodicTimer(50, Owner());
  events_->StopOneShotTimer(500, Owner());  // not the periodic timer of 500
  events_->StopPeriodicTimer(300, Owner());  // not the one-shot 300
  events_->StopOneShotTimer(4, Owner());
  EXPECT_EQ(events_->TimerCount(), 2);
  EXPECT_EQ(Run(10), (Fired{{3, {{0, 300}}}, {5, {{1, 500}}}, {10, {{1, 500}}}}));

  events_->StopPeriodicTimer(500, Owner());
  EXPECT_EQ(Run(20), Fired{});
  EXPECT_EQ(events_->TimerCount(), 0);
}

TEST_F(EventGeneratorTest, FiftyTimersAtOnceEachFiresOnItsTickAndAFiftyFirstIsIgnored) {
  // One-shot i is due on tick 1 + i % 5, so every tick fires ten of them from
  // all over the list, while each firing moves the last entry into its place.
  for (uint16_t i = 0; i < kTimerCapacity; ++i) {
    events_->StartOneShotTimer(100 * (1 + i % 5), i, Owner());
  }
  events_->StartOneShotTimer(100, 50, Owner());
  events_->StartOneShotTimer(100, 49, other_->Address());
  EXPECT_EQ(events_->TimerCount(), kTimerCapacity);

  std::map<int32_t, std::vector<int32_t>> idsByTick;
  for (const auto& [tick, got] : Run(8)) {
    for (const tDelivered& d : got) {
      EXPECT_EQ(d.code, kOneShotExpiredCode);
      idsByTick[tick].push_back(d.value);
    }
  }
  ASSERT_EQ(idsByTick.size(), 5u);
  for (auto& [tick, ids] : idsByTick) {
    std::sort(ids.begin(), ids.end());
    std::vector<int32_t> expected;
    for (int32_t i = tick - 1; i < kTimerCapacity; i += 5) expected.push_back(i);
    EXPECT_EQ(ids, expected) << "tick " << tick;
  }
  EXPECT_TRUE(Drain(*other_).empty());
  EXPECT_EQ(events_->TimerCount(), 0);
}

TEST_F(EventGeneratorTest, StoppingATimerOfAFullListMakesRoom) {
  for (uint16_t i = 0; i < kTimerCapacity; ++i) events_->StartOneShotTimer(1000, i, Owner());
  events_->StartPeriodicTimer(200, Owner());
  EXPECT_EQ(events_->TimerCount(), kTimerCapacity);
  events_->StopOneShotTimer(0, Owner());
  events_->StartPeriodicTimer(200, Owner());
  EXPECT_EQ(Run(2), (Fired{{2, {{1, 200}}}}));
}

TEST_F(EventGeneratorTest, OneShotIdsReachTheOwnerAsTheInt16ItStartedThemWith) {
  // Services count their ids in 16 bits and compare them as int16.
  events_->StartOneShotTimer(0, 0xFFFE, Owner());
  events_->StartOneShotTimer(0, 0x8000, Owner());
  const Fired got = Run(1);
  ASSERT_EQ(got.count(1), 1u);
  std::vector<int32_t> ids;
  for (const tDelivered& d : got.at(1)) ids.push_back(d.value);
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<int32_t>{-32768, -2}));
}

TEST_F(EventGeneratorTest, TheTaskDispatchesTheTimerCodesAndIgnoresWhatItDoesNotHandle) {
  auto dispatch = [&](tMessage* m) {
    tMessageRef held(m);
    events_->Dispatch(*held);
  };
  dispatch(new tTimerRequest(kStartOneShotTimerCode, 200, 3, Owner()));
  dispatch(new tTimerRequest(kStartPeriodicTimerCode, 300, 0, Owner()));
  dispatch(new tTimerRequest(kStartOneShotTimerCode, 100, 5, Owner()));
  dispatch(new tTimerRequest(kStopOneShotTimerCode, 0, 5, Owner()));
  // Not the EventGenerator's: another component, a request code, a code
  // without a handler, and a timer code without its payload.
  dispatch(new tTimerRequest(kStartOneShotTimerCode, 100, 6, Owner()));
  tMessageRef foreign(new tTimerRequest(kStartOneShotTimerCode, 100, 8, Owner()));
  foreign->componentId = kGpsId;
  events_->Dispatch(*foreign);
  dispatch(new tTimerRequest(10007, 100, 9, Owner()));
  dispatch(new tTimerRequest(3, 100, 10, Owner()));
  dispatch(new tMessage(kEventGeneratorId, kStartOneShotTimerCode));
  dispatch(new tTimerRequest(kStopOneShotTimerCode, 0, 6, Owner()));
  EXPECT_EQ(events_->TimerCount(), 2);

  for (int i = 0; i < 3; ++i) dispatch(new tMessage(kEventGeneratorId, kEventTickCode));
  EXPECT_EQ(events_->TickCount(), 3);
  EXPECT_EQ(Drain(*owner_), (std::vector<tDelivered>{{0, 3}, {1, 300}}));
}

// ---- System events ----------------------------------------------------------------

TEST_F(EventGeneratorTest, RegisteredWindowsThatListTheTypeGetItAndEachAddressOneUpdate) {
  // a and b share window address 1; c has address 2; d lists nothing sent.
  tWindowRef a = NewWindow("a", {0, 9}, 1, &log_);
  tWindowRef b = NewWindow("b", {9, 9, 14}, 1, &log_);
  tWindowRef c = NewWindow("c", {0, 9, 2}, 2, &log_);
  tWindowRef d = NewWindow("d", {0}, 3, &log_);
  tWindowRef unregistered = NewWindow("x", {9, 14, 2}, 4, &log_);
  for (const tWindowRef& w : {a, b, c, d}) events_->AddEventWindow(w.Get());

  struct tCase {
    int32_t type;
    std::vector<std::string> delivered;
    std::vector<std::string> updates;
  };
  const tCase cases[] = {
      {9, {"a:9", "b:9", "c:9"}, {"u1/0", "u2/0"}},  // b lists 9 twice, gets it once
      {14, {"b:14"}, {"u1/2"}},                       // picture done: full update
      {2, {"c:2"}, {"u2/1"}},                         // partial update
      {27, {}, {}},                                   // nobody listed it
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.type);
    log_.clear();
    updates_.log.clear();
    events_->BroadcastEvent(c.type);
    EXPECT_EQ(log_, c.delivered);
    EXPECT_EQ(updates_.log, c.updates);
  }

  // Removal moves the last window (d) into a's place.
  events_->RemoveEventWindow(a.Get());
  events_->RemoveEventWindow(unregistered.Get());
  EXPECT_EQ(events_->EventWindowCount(), 3);
  log_.clear();
  events_->BroadcastEvent(0);
  EXPECT_EQ(log_, (std::vector<std::string>{"d:0", "c:0"}));
}

TEST_F(EventGeneratorTest, TheRegistryHoldsFortyFiveWindowsEachOnce) {
  std::vector<tWindowRef> windows;
  for (int i = 0; i < kEventWindowCapacity + 1; ++i) {
    windows.push_back(NewWindow("w" + std::to_string(i), {5}, static_cast<int16_t>(i), &log_));
  }
  events_->AddEventWindow(windows[0].Get());
  events_->AddEventWindow(windows[0].Get());  // activated again: still one registration
  for (const tWindowRef& w : windows) events_->AddEventWindow(w.Get());
  EXPECT_EQ(events_->EventWindowCount(), kEventWindowCapacity);
  events_->BroadcastEvent(5);
  ASSERT_EQ(log_.size(), static_cast<size_t>(kEventWindowCapacity));
  EXPECT_EQ(log_.front(), "w0:5");
  EXPECT_EQ(log_.back(), "w44:5");
  EXPECT_EQ(updates_.log.size(), static_cast<size_t>(kEventWindowCapacity));

  // After one removal, the window that was activated twice is gone for good.
  events_->RemoveEventWindow(windows[0].Get());
  log_.clear();
  events_->BroadcastEvent(5);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "w0:5"), 0);
  EXPECT_EQ(log_.size(), static_cast<size_t>(kEventWindowCapacity - 1));
}

TEST_F(EventGeneratorTest, AWindowClosedDuringABroadcastLivesUntilItEnds) {
  tWindowRef first = NewWindow("first", {9}, 1, &log_);
  tWindowRef second = NewWindow("second", {9}, 2, &log_);
  bool secondDestroyed = false;
  second->destroyed = &secondDestroyed;
  events_->AddEventWindow(first.Get());
  events_->AddEventWindow(second.Get());
  // The first window's handler closes the second and drops the last handle
  // on it, and calls back into the EventGenerator.
  first->onDeliver = [&](int32_t) {
    events_->RemoveEventWindow(second.Get());
    second.Reset();
    events_->StartOneShotTimer(100, 1, Owner());
  };
  events_->BroadcastEvent(9);
  EXPECT_EQ(log_, (std::vector<std::string>{"first:9", "second:9"}));
  EXPECT_TRUE(secondDestroyed);
  EXPECT_EQ(events_->EventWindowCount(), 1);
  EXPECT_EQ(events_->TimerCount(), 1);
}

TEST_F(EventGeneratorTest, WithoutAnUpdatePortWindowsStillGetTheirEvents) {
  events_->SetWindowUpdatePort(nullptr);
  tWindowRef w = NewWindow("w", {36}, 1, &log_);
  events_->AddEventWindow(w.Get());
  events_->BroadcastEvent(36);
  EXPECT_EQ(log_, (std::vector<std::string>{"w:36"}));
}

TEST_F(EventGeneratorTest, TheSystemEventMessageIsBroadcastByTheTask) {
  tWindowRef w = NewWindow("w", {35}, 1, &log_);
  events_->AddEventWindow(w.Get());
  tMessageRef m(new tEventMessage(kSystemEventCode, 35));
  events_->Dispatch(*m);
  EXPECT_EQ(log_, (std::vector<std::string>{"w:35"}));
  EXPECT_EQ(updates_.log, (std::vector<std::string>{"u1/0"}));
}

// ---- Hold timer -------------------------------------------------------------------

TEST_F(EventGeneratorTest, OnlyTheLatestHoldTimerStartBroadcastsItsExpiry) {
  tWindowRef w = NewWindow("w", {0}, 1, &log_);
  events_->AddEventWindow(w.Get());

  struct tCase {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> broadcasts;
  };
  const tCase cases[] = {
      {"one start", [&] { events_->StartHoldTimer(300); }, {"w:0"}},
      {"a second start replaces the first",
       [&] {
         events_->StartHoldTimer(200);
         events_->StartHoldTimer(300);
       },
       {"w:0"}},
      {"a cancel silences it", [&] {
         events_->StartHoldTimer(200);
         events_->CancelHoldTimer();
       },
       {}},
      {"a start after a cancel counts",
       [&] {
         events_->StartHoldTimer(200);
         events_->CancelHoldTimer();
         events_->StartHoldTimer(400);
       },
       {"w:0"}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    log_.clear();
    c.act();
    for (int i = 0; i < 6; ++i) {
      events_->OnTick();
      DeliverOwnMail();
    }
    EXPECT_EQ(log_, c.broadcasts);
    EXPECT_EQ(events_->TimerCount(), 0);
  }
}

TEST_F(EventGeneratorTest, AHoldTimerExpiryOfAnEarlierSequenceIsStale) {
  tWindowRef w = NewWindow("w", {0}, 1, &log_);
  events_->AddEventWindow(w.Get());
  events_->StartHoldTimer(1000);  // sequence 1
  events_->StartHoldTimer(1000);  // sequence 2
  events_->OnHoldTimerExpired(1);
  EXPECT_TRUE(log_.empty());
  events_->OnHoldTimerExpired(2);
  events_->OnHoldTimerExpired(2);  // once only
  EXPECT_EQ(log_, (std::vector<std::string>{"w:0"}));
}

// ---- Blink clock ------------------------------------------------------------------

TEST_F(EventGeneratorTest, TheBlinkClockIsOffForFiveTicksAndOnForNine) {
  tWindowRef w = NewWindow("w", {1}, 1, &log_);
  events_->AddEventWindow(w.Get());
  EXPECT_TRUE(events_->BlinkPhase());
  std::vector<int32_t> changes;
  std::string phases;
  for (int i = 0; i < 30; ++i) {
    log_.clear();
    events_->OnTick();
    if (!log_.empty()) changes.push_back(events_->TickCount());
    phases += events_->BlinkPhase() ? '+' : '-';
  }
  EXPECT_EQ(changes, (std::vector<int32_t>{1, 6, 15, 20, 29}));
  EXPECT_EQ(phases, "-----+++++++++-----+++++++++--");
}

}  // namespace
}  // namespace navigation
