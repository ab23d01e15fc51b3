// The EventGenerator as a task on the real kernel, its ticks posted by the
// tick thread's 100 ms duty, which the test drives step by step through the
// tick schedule (no host clock involved). Timer owners are mailboxes nobody
// waits on; the test thread reads them inside the interrupt bracket.
//
// Task code here (the windows' handlers) records into atomics only: a task
// can be parked at any instruction.
#include "navigation/event_generator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <vector>

#include "event_support.h"
#include "kernel/component_registry.h"
#include "kernel/interrupt.h"
#include "kernel/tick.h"
#include "navigation/event_generator_client.h"
#include "navigation/event_ports.h"
#include "support/task_harness.h"
#include "userdata/data_storage_client.h"
#include "userdata/temp_folder.h"

namespace navigation {
namespace {

// A window whose handler runs on the EventGenerator task.
class tTaskWindow : public tEventWindow {
 public:
  bool WantsSystemEvent(int32_t type) const override {
    return type == kSystemEventHoldTimer || type == kSystemEventUserData;
  }
  void DeliverSystemEvent(int32_t type) override {
    if (type == kSystemEventHoldTimer) ++holdExpiries;
    if (type == kSystemEventUserData) {
      ++userData;
      gEventGenerator->StartHoldTimer(200);
    }
  }
  tMailAddress WindowSystemAddress() const override { return tMailAddress{7, 1}; }

  std::atomic<int> holdExpiries{0};
  std::atomic<int> userData{0};
};

class EventGeneratorTaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    harness_ = std::make_unique<tTaskHarness>();
    gComponentRegistry.Build();
    gEventGenerator.Build();
    owner_ = std::make_unique<tMailbox>();
    gTickHooks.eventGeneratorTick = &EventGeneratorTick;
    schedule_.Start(0, 0);
  }
  void TearDown() override {
    harness_.reset();  // the kernel stops before the objects go
    ReleaseEventGeneratorMailbox();
    owner_.reset();
    gEventGenerator.Destroy();
    gComponentRegistry.Destroy();
  }

  void StartEventGenerator() {
    harness_->Start();
    task_ = new tTask(kEventGeneratorPriority, &EventGeneratorTask, nullptr,
                      kEventGeneratorStackBytes, "EventGenerator");
    tTaskHarness::Run({task_});
    ASSERT_TRUE(WaitUntil([] {
      tInterruptGuard bracket;
      return gComponentRegistry->ServerAddress(kEventGeneratorId).index >= 0;
    }));
    WaitForIdle();
  }

  // Until the task has handled everything posted to it.
  void WaitForIdle() {
    ASSERT_TRUE(WaitUntil([&] {
      if (tTaskHarness::StateOf(task_) != tTaskState::kWaiting) return false;
      tInterruptGuard bracket;
      return gEventGeneratorMailbox->QueueCount() == 0;
    }));
  }

  // 100 ms of 5 ms tick-thread steps, then the task's answer to the tick.
  void Tick() {
    for (int i = 0; i < 20; ++i) {
      schedule_.Advance(schedule_.Next());
      schedule_.RunDuties();
    }
    WaitForIdle();
  }

  // What the owner holds, read inside the bracket without allocating.
  std::vector<tDelivered> TakeOwnerMail() {
    tDelivered got[16];
    int n = 0;
    {
      tInterruptGuard bracket;
      tMessageRef m;
      while (n < 16 && owner_->Take(m) == kMailOk) {
        auto* event = dynamic_cast<tEventMessage*>(m.Get());
        got[n++] = {m->code, event ? event->event : -99999};
      }
    }
    return std::vector<tDelivered>(got, got + n);
  }

  std::unique_ptr<tTaskHarness> harness_;
  std::unique_ptr<tMailbox> owner_;
  tTask* task_ = nullptr;
  tTickSchedule schedule_;
};

TEST_F(EventGeneratorTaskTest, ClientTimersFireOnTheirDueTicksOfTheTickDuty) {
  StartEventGenerator();
  {
    tInterruptGuard bracket;
    tEventGeneratorClient client;
    client.StartOneShotTimer(250, 7, owner_->Address());
    client.StartPeriodicTimer(300, owner_->Address());
    client.StartOneShotTimer(500, 8, owner_->Address());
    client.StopOneShotTimer(8, owner_->Address());
  }
  WaitForIdle();

  std::map<int, std::vector<tDelivered>> byTick;
  for (int tick = 1; tick <= 7; ++tick) {
    Tick();
    std::vector<tDelivered> got = TakeOwnerMail();
    if (!got.empty()) byTick[tick] = got;
  }
  EXPECT_EQ(byTick, (std::map<int, std::vector<tDelivered>>{
                        {2, {{kOneShotExpiredCode, 7}}},
                        {3, {{kTimerTickCode, 300}}},
                        {6, {{kTimerTickCode, 300}}},
                    }));

  {
    tInterruptGuard bracket;
    tEventGeneratorClient().StopPeriodicTimer(300, owner_->Address());
  }
  for (int tick = 0; tick < 4; ++tick) Tick();
  EXPECT_TRUE(TakeOwnerMail().empty());
}

TEST_F(EventGeneratorTaskTest, TheAlarmsOneShotSeamReachesTheOwnerWithItsInt16Id) {
  StartEventGenerator();
  tEventGeneratorPorts ports;
  {
    tInterruptGuard bracket;
    ports.StartOneShotTimer(100, -3, owner_->Address());
  }
  WaitForIdle();
  Tick();
  EXPECT_EQ(TakeOwnerMail(), (std::vector<tDelivered>{{kOneShotExpiredCode, -3}}));
}

TEST_F(EventGeneratorTaskTest, APostedSystemEventReachesWindowsAndTheirHoldTimerExpires) {
  tShared<tTaskWindow> window(new tTaskWindow());
  gEventGenerator->AddEventWindow(window.Get());  // before the kernel runs
  StartEventGenerator();
  {
    tInterruptGuard bracket;
    tEventGeneratorClient().PostSystemEvent(kSystemEventUserData);
  }
  WaitForIdle();
  EXPECT_EQ(window->userData.load(), 1);
  // The handler started the hold timer from the task itself: 200 ms later,
  // on the second tick, the task's own expiry comes back as event 0.
  Tick();
  EXPECT_EQ(window->holdExpiries.load(), 0);
  Tick();
  EXPECT_EQ(window->holdExpiries.load(), 1);
  for (int tick = 0; tick < 3; ++tick) Tick();
  EXPECT_EQ(window->holdExpiries.load(), 1);
}

// ---- The navigation state's lock shared by a screen and the tick -------------------

// Counts what the navigation state asks of the Navigation service; no
// allocation, as task code.
class tCountingService : public tNavigationServicePort {
 public:
  void NavigateLeg(const tGeoPos&, const tGeoPos&, uint8_t) override { ++legs; }
  void StopNavigation() override {}
  void SetSimulatorAutoSteer(uint8_t) override {}
  void Subscribe(uint16_t, tMailAddress) override {}
  void Unsubscribe(uint16_t, tMailAddress) override {}
  void LoadVnavSettings(tVnavSettings&) override {}
  void SaveVnavSettings(const tVnavSettings&) override {}
  std::atomic<int> legs{0};
};

class tCountingWindow : public tEventWindow {
 public:
  bool WantsSystemEvent(int32_t type) const override {
    return type == kSystemEventBlink || type == kSystemEventTarget;
  }
  void DeliverSystemEvent(int32_t type) override { ++(type == kSystemEventBlink ? blinks : targets); }
  tMailAddress WindowSystemAddress() const override { return tMailAddress{7, 1}; }
  std::atomic<int> blinks{0};
  std::atomic<int> targets{0};
};

std::string gLockStoreFile;
const char* LockStoreFile() { return gLockStoreFile.c_str(); }
constexpr int kScreenGoTos = 20;
int16_t gGoToSlots[2];
std::atomic<int> gGoTosDone{0};

// A screen's go-tos, back to back, each taking the EventGenerator lock and
// the store's mutex inside it.
void ScreenGoToTask() {
  for (int i = 0; i < kScreenGoTos; ++i) {
    tEventGeneratorClient().GoToWaypoint(gGoToSlots[i % 2]);
    ++gGoTosDone;
  }
}

TEST_F(EventGeneratorTaskTest, AScreenGoToAndTheTickShareTheLockWithoutDeadlock) {
  userdata_test::tTempFolder folder;
  gLockStoreFile = folder.File("unit.dat");
  userdata::SetUserDataFileQuery(&LockStoreFile);
  userdata::gUserData.Build();
  ASSERT_EQ(userdata::StartDataStorage(), 0);
  for (int i = 0; i < 2; ++i) {
    userdata::tWaypoint w;
    w.position = tMercatorPos{1000 * i, 2000};
    w.name = tString::FromText(i ? "C" : "B");
    ASSERT_EQ(userdata::tDataStorageClient().AddWaypoint(w, gGoToSlots[i]), 0);
  }
  tCountingService service;
  gEventGenerator->Navigation().SetServicePort(&service);
  tShared<tCountingWindow> window(new tCountingWindow());
  gEventGenerator->AddEventWindow(window.Get());
  gGoTosDone = 0;

  StartEventGenerator();
  tTask* screen = new tTask(100, &ScreenGoToTask, nullptr, 16000, "Screen");
  tTaskHarness::Run({screen});
  for (int tick = 0; tick < 400 && gGoTosDone < kScreenGoTos; ++tick) Tick();
  ASSERT_TRUE(WaitUntil([] { return gGoTosDone.load() == kScreenGoTos; }));
  for (int tick = 0; tick < 15; ++tick) Tick();  // the tick still runs

  EXPECT_EQ(service.legs.load(), kScreenGoTos);
  EXPECT_EQ(window->targets.load(), kScreenGoTos);
  EXPECT_GE(window->blinks.load(), 2);
  harness_.reset();
  EXPECT_EQ(gEventGenerator->Navigation().GetDestinationName().ToUtf8(), "C");
  userdata::gUserData.Destroy();
  userdata::SetUserDataFileQuery(nullptr);
}

// ---- The tick duty without the task ----------------------------------------------

class EventGeneratorTickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gMailboxRegistry.Clear();
    gEventGenerator.Build();
  }
  void TearDown() override {
    gEventGenerator.Destroy();
    gMailboxRegistry.Clear();
  }
};

TEST_F(EventGeneratorTickTest, TicksWaitForTheAddressAndAreDroppedWhileAHundredMessagesWait) {
  tMailbox box;
  EventGeneratorTick();  // no address yet: nowhere to post
  EXPECT_EQ(box.QueueCount(), 0);
  gEventGenerator->SetOwnAddress(box.Address());
  for (int i = 0; i < 5; ++i) PostMail(box.Address(), tMessageRef(new tMessage(3, 1)), 0);
  for (int i = 0; i < 120; ++i) EventGeneratorTick();
  EXPECT_EQ(box.QueueCount(), kTickQueueLimit);

  // The dropped ticks are not made up: the clock counts only those taken.
  tMessageRef m;
  while (box.Take(m) == kMailOk) gEventGenerator->Dispatch(*m);
  EXPECT_EQ(gEventGenerator->TickCount(), kTickQueueLimit - 5);
  EventGeneratorTick();
  EXPECT_EQ(box.QueueCount(), 1);
}

TEST_F(EventGeneratorTickTest, ThePortsReadTheCopiesAndFallBackToDefaultsWithoutTheObject) {
  tEventGeneratorPorts ports;
  EXPECT_TRUE(ports.AlarmSoundsOn());
  EXPECT_EQ(ports.AlarmStyle(), 0);
  EXPECT_FALSE(ports.DemoMode());
  tSoundSettings quiet;
  quiet.alarmSounds = false;
  quiet.alarmStyle = 2;
  tEventGeneratorClient().SetSoundSettings(quiet);
  EXPECT_FALSE(ports.AlarmSoundsOn());
  EXPECT_EQ(ports.AlarmStyle(), 2);

  gEventGenerator.Destroy();
  EXPECT_TRUE(ports.AlarmSoundsOn());
  EXPECT_EQ(ports.AlarmStyle(), 0);
  EXPECT_FALSE(ports.DemoMode());
  tShared<tTaskWindow> window(new tTaskWindow());
  ports.AddEventWindow(window.Get());
  ports.BroadcastEvent(kSystemEventUserData);
  ports.StartHoldTimer(100);
  EXPECT_EQ(window->userData.load(), 0);
  gEventGenerator.Build();
}

}  // namespace
}  // namespace navigation
