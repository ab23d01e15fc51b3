// Unit monitoring against a recording stand-in: power alarms on changes
// only, saves while the battery is low, the shutdown deadline across the
// millisecond wrap, the storage-low alarm, the seconds counter and the load
// meter's hold on event 40.
#include "navigation/unit_monitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "storage/flash_messages.h"

namespace navigation {
namespace unit_monitor_test {

// Plays the monitor's surroundings. A test sets the input fields, and the monitor's calls come
// back as log lines: "+20" for alarm 20 raised, "-20" for it cleared. Updates, shutdowns and the
// published level stay out of the log, so exact comparisons of the log see only alarms, saves and
// commits.
class tRecordingMonitor : public tUnitMonitorPorts {
 public:
  tPowerState power{true, false, false, false, 240};
  bool searchReady = true, storageLow = false, idle = false;
  uint32_t now = 0;
  int updates = 0, shutdowns = 0;
  // Starts at -1, so a level that was never published cannot pass for a real one.
  int32_t published = -1;
  std::vector<std::string> log;

  tPowerState ReadPower() override { return power; }
  void PublishBatteryLevel(int32_t level) override { published = level; }
  bool DataSearchReady() override { return searchReady; }
  void SaveUsage(int32_t seconds) override { log.push_back("save " + std::to_string(seconds)); }
  void CommitAll() override { log.push_back("commit"); }
  void RaiseAlarm(int32_t kind) override { log.push_back("+" + std::to_string(kind)); }
  void RaiseAlarmWithText(int32_t kind, const tString& text) override {
    log.push_back("+" + std::to_string(kind) + " " + text.ToUtf8());
  }
  void ClearAlarm(int32_t kind) override { log.push_back("-" + std::to_string(kind)); }
  bool StorageLow() override { return storageLow; }
  void SendShutdown() override { ++shutdowns; }
  uint32_t NowMs() override { return now; }
  // Hands back the flag without resetting it, so the load meter finds the same answer at every
  // look until the test changes it.
  bool TakeIdleRan() override { return idle; }
  void BroadcastPeriodicUpdate() override { ++updates; }
};

// Drives a monitor by hand with simulated time, so minutes of operation run without waiting. The
// lock and the ports are declared before the monitor because it takes the lock in its constructor
// and must be destroyed before either of them.
class UnitMonitorTest : public ::testing::Test {
 protected:
  UnitMonitorTest() { monitor.SetPorts(&ports); }
  void Tick(int n) {
    // Each round stands for 100 ms: 20 ticks are 2 s and 1800 ticks are 180 s. The clock moves on
    // after the three calls, so the first round sees the starting time.
    for (int i = 0; i < n; ++i) {
      monitor.TickChecks();
      monitor.TickSeconds();
      monitor.TickLoad();
      ports.now += 100;
    }
  }
  tMutex lock;
  tRecordingMonitor ports;
  tUnitMonitor monitor{lock};
};

// Battery level -> the monitor's low flag, as the host derives it.
void SetLevel(tRecordingMonitor& p, int32_t level) {
  p.power.batteryLevel = level;
  // Levels from 211 to 225 change nothing, so the flag keeps its earlier state: 220 reached from
  // 210 is still low, while 220 reached from 240 is not.
  if (level <= 210) p.power.batteryLow = true;
  if (level > 225) p.power.batteryLow = false;
}

TEST_F(UnitMonitorTest, LowBatteryAlarmsOnceAndClearsAboveTheHysteresis) {
  Tick(1);
  EXPECT_EQ(ports.published, 240);
  // Drops whatever the first look logged, so that the comparisons below hold only what the level
  // changes cause.
  ports.log.clear();
  SetLevel(ports, 210);
  Tick(20 * 5);
  EXPECT_EQ(ports.log, std::vector<std::string>{"+20"});
  SetLevel(ports, 220);
  Tick(20);
  EXPECT_EQ(ports.log.size(), 1u);
  SetLevel(ports, 226);
  Tick(20);
  // Leaving the low state clears both battery alarms, 20 and 21, although only 20 was raised here.
  EXPECT_EQ(ports.log, (std::vector<std::string>{"+20", "-20", "-21"}));
  EXPECT_EQ(ports.published, 226);
}

TEST_F(UnitMonitorTest, PowerGoneAndBackWithinTwoSecondsGivesNoAlarm) {
  Tick(1);
  ports.log.clear();
  ports.power.externalPower = false;
  // External power is away for 10 ticks, which is 1 s, and the 3 s that follow give a late alarm
  // time to show up. The second absence lasts 20 ticks and does raise alarm 40.
  Tick(10);
  ports.power.externalPower = true;
  Tick(30);
  EXPECT_TRUE(ports.log.empty());
  ports.power.externalPower = false;
  Tick(20);
  ASSERT_EQ(ports.log.size(), 1u);
  EXPECT_EQ(ports.log[0], "+40 External power removed. Running on internal batteries.");
  ports.power.externalPower = true;
  Tick(20);
  EXPECT_EQ(ports.log.back(), "-40");
}

TEST_F(UnitMonitorTest, NoBatteriesAlarmsAndNoPowerAlarmsBeforeDataSearch) {
  ports.searchReady = false;
  ports.power.externalPower = false;
  ports.power.batteryLow = true;
  // Ten seconds of missing external power and low battery stay silent while the data search is not
  // ready.
  Tick(100);
  EXPECT_TRUE(ports.log.empty());
  ports.searchReady = true;
  ports.power = {true, true, true, false, 0};
  Tick(20);
  // No batteries counts as low already: no low-battery alarm of its own.
  EXPECT_EQ(ports.log, (std::vector<std::string>{"+21", "-40"}));
}

// Each save writes the seconds counted so far and commits it; a save of the
// power-off does not commit (its caller does).
TEST_F(UnitMonitorTest, ThreeLowMinutesSaveTheUsageRecordThreeTimes) {
  ports.power.batteryLow = true;
  Tick(1800);
  std::vector<std::string> saves;
  for (const std::string& line : ports.log) {
    // Keeps only the save and commit lines, in their order; the alarms that the low battery causes
    // are passed over.
    if (line.rfind("save", 0) == 0 || line == "commit") saves.push_back(line);
  }
  // The saves lie 60 counted seconds apart: 58, 118 and 178. The next would fall at 238, beyond
  // the 180 seconds run here.
  EXPECT_EQ(saves, (std::vector<std::string>{"save 58", "commit", "save 118", "commit",
                                             "save 178", "commit"}));
  EXPECT_EQ(monitor.SecondsCounter(), 180);
  ports.log.clear();
  monitor.SaveUsage();
  EXPECT_EQ(ports.log, std::vector<std::string>{"save 180"});
}

TEST_F(UnitMonitorTest, ShutdownDeadlineHoldsAcrossTheMillisecondWrap) {
  // 0xFFFFF830 is 2000 ms before the count wraps. The 21st check then reads exactly 0 and must not
  // shut down yet, and the next three read 100, 200 and 300. Comparing the raw values instead of
  // their difference would go wrong there.
  for (uint32_t start : {1000u, 0xFFFFF000u, 0xFFFFF830u}) {
    tMutex l;
    tRecordingMonitor p;
    tUnitMonitor m(l);
    m.SetPorts(&p);
    p.now = start;
    p.power.shutdownRequired = true;
    auto tick = [&](int n) {
      for (int i = 0; i < n; ++i) {
        m.TickChecks();
        p.now += 100;
      }
    };
    tick(1);
    EXPECT_EQ(std::count(p.log.begin(), p.log.end(), "+22"), 1) << start;
    tick(20);
    EXPECT_EQ(p.shutdowns, 0) << start;
    tick(3);
    // Once more than 2000 ms have passed, the shutdown is sent again at every check, while alarm
    // 22 is still raised only once.
    EXPECT_EQ(p.shutdowns, 3) << start;
    EXPECT_EQ(std::count(p.log.begin(), p.log.end(), "+22"), 1) << start;
  }
}

TEST_F(UnitMonitorTest, StorageLowAlarmsOncePerLowPeriod) {
  // The low state lasts 30 s, goes away for 10 s and returns for 10 s. Two alarms show that
  // recovery arms the alarm again and that a lasting low state does not repeat it.
  ports.storageLow = true;
  Tick(300);
  ports.storageLow = false;
  Tick(100);
  ports.storageLow = true;
  Tick(100);
  int alarms = 0;
  for (const std::string& e : ports.log) alarms += e == "+26";
  EXPECT_EQ(alarms, 2);
}

TEST_F(UnitMonitorTest, LoadFortyStopsEventFortyAndOneIdlePeriodResumesIt) {
  monitor.SetLoadLevel(39);
  Tick(1);  // 40 now, no idle
  EXPECT_EQ(monitor.LoadLevel(), 40);
  EXPECT_EQ(ports.updates, 0);
  // A forced update gets through once although the level still holds back the regular ones.
  monitor.ForceUpdate();
  Tick(5);
  EXPECT_EQ(ports.updates, 1);
  ports.idle = true;
  Tick(5);
  // One look with idle time brings the level down to 38, below the limit of 40, and the update
  // goes out within the same five ticks.
  EXPECT_EQ(monitor.LoadLevel(), 38);
  EXPECT_EQ(ports.updates, 2);
  // A long idle stretch floors the level at 0; a later overload stops the
  // updates after 40 busy looks, not after minutes.
  Tick(5 * 1000);
  EXPECT_EQ(monitor.LoadLevel(), 0);
  ports.idle = false;
  const int before = ports.updates;
  Tick(5 * 50);
  // The load is looked at once in five ticks, so 250 ticks make 50 looks. Starting from 0, the
  // busy looks at levels 1 to 39 each send an update; the 40th reaches the limit and the rest send
  // none.
  EXPECT_EQ(ports.updates - before, 39);
}

// Logs what the media watcher asks for, in order. Reading the device leaves no log line: it
// succeeds for whatever slot is asked and reports the three fields as the test set them.
class tRecordingMedia : public tMediaWatcherPorts {
 public:
  std::vector<std::string> log;
  int32_t kind = 2;
  bool present = true, formatted = true;
  void RegisterWithStorage(tMailAddress a) override { log.push_back("register" + std::to_string(a.index)); }
  void RefreshScreen() override { log.emplace_back("refresh"); }
  void RebuildRouteAirports() override { log.emplace_back("airports"); }
  bool ReadDevice(int16_t, int32_t& k, bool& p, bool& f) override {
    k = kind;
    p = present;
    f = formatted;
    return true;
  }
  void RaiseAlarm(int32_t k) override { log.push_back("+" + std::to_string(k)); }
  void OpenFormatPrompt() override { log.emplace_back("open 1/20"); }
  void CloseFormatPrompt() override { log.emplace_back("close 1/20"); }
  void BroadcastEvent(int32_t t) override { log.push_back("event" + std::to_string(t)); }
};

TEST(UnitMonitorMedia, CardNoticesGiveTheirAlarmsPromptAndEvents) {
  tMutex l;
  tRecordingMedia p;
  tMediaWatcher w(l);
  w.SetPorts(&p);
  w.Register(tMailAddress{4, 1});
  w.OnFlashMessage(storage::tFlashNotice(0));
  // The log was not cleared after registering, so this also checks that the address's index, 4,
  // was passed on.
  EXPECT_EQ(p.log, (std::vector<std::string>{"register4", "refresh", "airports", "event27"}));
  p.log.clear();
  p.formatted = false;
  w.OnFlashMessage(storage::tFlashDeviceNotice(storage::kDeviceMountedNotice, 0, 1));
  EXPECT_EQ(p.log, (std::vector<std::string>{"refresh", "+27", "open 1/20"}));
  p.log.clear();
  p.kind = 1;
  p.formatted = true;
  w.OnDevicePresent(0);
  EXPECT_EQ(p.log, std::vector<std::string>{"refresh"});
  p.log.clear();
  w.OnFlashMessage(storage::tFlashDeviceNotice(storage::kDeviceRemovedNotice, 0, 1));
  // The prompt is closed before alarm 28 is raised; the comparison fixes this order too.
  EXPECT_EQ(p.log, (std::vector<std::string>{"refresh", "close 1/20", "+28"}));
  p.log.clear();
  w.OnFlashMessage(storage::tFlashProgressNotice(3, 40, 90));
  int32_t a = 0, b = 0, c = 0;
  w.GetStorageProgress(a, b, c);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 40);
  EXPECT_EQ(c, 90);
  EXPECT_EQ(p.log, std::vector<std::string>{"event28"});
}

}  // namespace unit_monitor_test
}  // namespace navigation
