// The map database's reload over a card folder of writer-made libraries, on
// the real kernel and storage manager: the library list by edition and
// number, the stripping of older data, the notices alarm, the layers and
// enable flags, what subscribers, the window system and the Plotter are
// told and in which order, and readers of the libraries going in and out
// while reloads run.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "graphics/display.h"
#include "kernel/date_time.h"
#include "kernel/mailbox.h"
#include "kernel/task.h"
#include "ky5/ky5_features.h"
#include "ky5/ky5_writer.h"
#include "map/map_database.h"
#include "storage/drive_device.h"
#include "storage/flash_fixture.h"
#include "userdata/data_storage_task.h"

namespace map {
namespace {

namespace kf = ky5::features;

// EXPECT, not ASSERT: a function that returns a value cannot use ASSERT, so a failed encoding is
// reported and the bytes still go back to the caller.
ky5::tBytes PointKind(const std::string& major, const std::string& minor) {
  kf::tDefinition d;
  d.type = 1;
  d.major = major;
  d.minor = minor;
  d.layer = 10;
  kf::tPoint p;
  p.masks = {0, 0x2};
  p.symbol = 2;
  d.prototype = p;
  const kf::tEncoded e = kf::EncodeDefinition(d, 8);
  EXPECT_TRUE(e.Ok()) << e.error;
  return e.bytes;
}

struct tCard {
  int32_t edition = 0;  // 0: not marked
  int32_t number = 0;
  std::vector<ky5::tLayer> layers{{10, 1}};
  int32_t kinds = 1;  // "Places" / "Towns", then "Hunting" / "K<n>"
  std::vector<ky5::tNotice> notices{};
};

// An edition leaves two marks on the library, the text in third and an extra bit in the map's
// flags. With edition 0 both are left out, which makes the unmarked library of the tests.
ky5::tBytes CardLibrary(int32_t edition, int32_t number, std::vector<ky5::tLayer> layers = {{10, 1}},
                        int32_t kinds = 1, std::vector<ky5::tNotice> notices = {}) {
  const tCard c{edition, number, std::move(layers), kinds, std::move(notices)};
  ky5::tLibrary lib;
  lib.name = "CARD";
  lib.libraryNumber = c.number;
  // Edition 1005 gives 1005~3~4~2009, which the reload must read back as edition 1005 and month 3,
  // day 4, year 2009.
  if (c.edition) lib.third = std::to_string(c.edition) + "~3~4~2009";
  // Kind 0 is Places / Towns, the later ones Hunting / K1, K2 and so on. With 20 kinds the indexes
  // run to 19, so definition 16, whose data some tests look at, exists; with 1 kind it does not.
  for (int32_t i = 0; i < c.kinds; ++i) {
    lib.definitions.push_back(
        {"K" + std::to_string(i),
         {i == 0 ? PointKind("Places", "Towns") : PointKind("Hunting", "K" + std::to_string(i))}});
  }
  ky5::tMap m;
  m.flags = c.edition ? 0x09 : 0x01;
  m.corner1 = {10, 20};
  m.corner2 = {30, 40};
  m.outline = {{1, 2}, {3, 4}, {5, 6}};
  m.scales[0].layers = c.layers;
  m.grid.blocks = {ky5::tBlock{}};
  lib.maps = {m};
  ky5::tStreet street;
  street.name = "MAIN";
  lib.records = {street};
  lib.streets = {0};
  lib.notices = c.notices;
  const ky5::tWritten w = ky5::WriteLibrary(lib);
  EXPECT_TRUE(w.Ok()) << w.error;
  return w.bytes;
}

// ---- recording neighbours (fixed fields only: they run on tasks) ----------------------

enum tStep : int { kMarked = 1, kAlarm, kWindowRequest, kSystemEvent, kRegister, kRelease };

struct tLog {
  static constexpr int kCapacity = 512;
  std::atomic<int> count{0};
  int steps[kCapacity] = {};
  int values[kCapacity] = {};
  int queued[kCapacity] = {};  // the subscriber mailbox's queue at the step

  void Add(int step, int value, int queue) {
    // A plain load and a later store, not one atomic step: two calls must not overlap, or both
    // would write the same entry. The count is stored last, so a task that sees it also sees the
    // entry behind it.
    const int i = count.load();
    if (i < kCapacity) {
      steps[i] = step;
      values[i] = value;
      queued[i] = queue;
    }
    count.store(i + 1);
  }
  std::vector<std::pair<int, int>> Of(std::initializer_list<int> kinds) const {
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < count.load() && i < kCapacity; ++i) {
      for (int k : kinds) {
        if (steps[i] == k) out.push_back({steps[i], values[i]});
      }
    }
    return out;
  }
};

struct tFakePorts : tMapDatabasePorts, tPlotterLayerPort {
  tLog log;
  tMailAddress subscriber;
  tMapDatabase* db = nullptr;
  char alarmText[64] = {};
  std::atomic<int> busyDuringWork{0};
  std::atomic<int> alarms{0};

  // The subscriber's queue length, taken at each logged step, tells how many notices were waiting
  // by then; -1 means that no subscriber is set.
  int Queue() const { return subscriber.index >= 0 ? gMailboxRegistry.GetQueueLength(subscriber) : -1; }
  bool ModelMapFlag() override { return false; }
  void RaiseAlarmWithText(int32_t kind, const tString& text) override {
    ++alarms;
    tSharedPtr eightBit = text.ToText();
    if (eightBit) std::strncpy(alarmText, eightBit.AtChar(0), sizeof alarmText - 1);
    log.Add(kAlarm, kind, Queue());
  }
  void MarkMapSetChanged() override { log.Add(kMarked, 0, Queue()); }
  void PostWindowRequest(int16_t code) override { log.Add(kWindowRequest, code, Queue()); }
  void PostSystemEvent(int32_t event) override { log.Add(kSystemEvent, event, Queue()); }
  void ReleaseChartWorkspace() override { log.Add(kRelease, 0, Queue()); }
  void RegisterLayer(uint16_t layer, tMailAddress) override {
    if (db && db->Busy().Users() != 0) ++busyDuringWork;
    log.Add(kRegister, layer, Queue());
  }
  void UnregisterLayer(uint16_t, tMailAddress) override {}
};

// What a reload left, copied on the runner task.
struct tOutcome {
  int count = 0;
  char files[6][16] = {};
  int32_t numbers[6] = {};
  int32_t sortedCounts[6] = {};
  bool definition16[6] = {};  // still has data
  int32_t highest = 0;
  int32_t newest = 0;
  int layerCount = 0;
  int layers[8] = {};
  uint8_t enable[6][2] = {};
  int notices[8][3] = {};  // tag, number, phase
  int noticeCount = 0;

  std::vector<std::string> Files() const {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(files[i]);
    return out;
  }
};

class MapReload : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetKy5SharedSymbols();
    graphics::TheDisplay().ClearImageList(kMapIconList);
    userdata::gUserData.Build();
  }
  void TearDown() override {
    kernel_.reset();
    userdata::gUserData.Destroy();
    ResetKy5SharedSymbols();
    graphics::TheDisplay().ClearImageList(kMapIconList);
  }

  void Card(const std::string& name, const ky5::tBytes& bytes) { home_.Write("Maps0/" + name, bytes); }

  void StartKernel() {
    kernel_.emplace([] {
      storage::tStorageDeviceRef devices[] = {
          storage::tStorageDeviceRef(new storage::tDriveDevice(0, 0))};
      storage::gFlash.Build(devices, 1);
    });
    kernel_->StartFlash();
  }

  // Reloads `times` times with a subscriber, on the runner task.
  tOutcome Reload(tMapDatabase& db, tFakePorts& ports, int times = 1) {
    tOutcome o;
    // The outcome is filled through a reference and returned right after, so this counts on OnTask
    // coming back only when the lambda has ended.
    kernel_->OnTask([&] {
      tMailboxRef mailbox(new tMailbox());
      ports.subscriber = mailbox->Address();
      ports.db = &db;
      db.SetPorts(&ports);
      db.SetPlotterPort(&ports);
      db.AddSubscriber(7, mailbox->Address());
      for (int i = 0; i < times; ++i) db.Reload();
      tMessageRef m;
      // The mailbox is emptied only after the last reload, so the notices of several reloads stand
      // in one list, two per reload: phase 1, then phase 0.
      while (mailbox->Take(m) == kMailOk && o.noticeCount < 8) {
        if (const auto* n = dynamic_cast<const tMapSetNotice*>(m.Get())) {
          o.notices[o.noticeCount][0] = n->tag;
          o.notices[o.noticeCount][1] = n->reloadNumber;
          o.notices[o.noticeCount][2] = n->phase;
          ++o.noticeCount;
        }
        m.Reset();
      }
      o.count = db.libraryCount;
      for (int i = 0; i < o.count && i < 6; ++i) {
        const tKY5Library& lib = *db.libraries[i];
        tSharedPtr name = lib.fileName.ToText();
        if (name) {
          const char* path = name.AtChar(0);
          const char* slash = std::strrchr(path, '/');
          std::strncpy(o.files[i], slash ? slash + 1 : path, sizeof o.files[i] - 1);
        }
        o.numbers[i] = lib.libraryNumber;
        o.sortedCounts[i] = lib.description.sortedListCount;
        // False also when the library has 16 definitions or fewer, so the value tells something
        // about stripped data only for a card with more than 16 kinds.
        o.definition16[i] = lib.definitionData.Count() > 16 && lib.definitionData[16].Count() > 0;
        for (int j = 0; j < 2 && j < db.enableFlags[i].Count(); ++j) o.enable[i][j] = db.enableFlags[i][j];
      }
      o.highest = db.highestEdition;
      o.newest = db.newestEditionTime;
      o.layerCount = db.layerCount;
      for (int i = 0; i < o.layerCount && i < 8; ++i) o.layers[i] = db.layers[i].layer;
      ports.subscriber = tMailAddress{};
    });
    return o;
  }

  storage_test::tUnitHome home_;
  std::optional<storage_test::tFlashKernel> kernel_;
};

// b is dropped because 1003 is below 1005, and notes.txt is no library. The rest are ordered by
// falling library number: c with 1000, d with 500, a with 100.
TEST_F(MapReload, TheNewestEditionWinsUnmarkedMapsStayAndTheListRunsByNumber) {
  std::vector<ky5::tNotice> two = {{1, "B"}, {5, "A"}};
  Card("a.ky5", CardLibrary(1005, 100, {{10, 2}, {5, 1}}, 1, two));
  Card("b.ky5", CardLibrary(1003, 200, {{7, 1}}, 1, {{5, "A"}}));
  Card("c.ky5", CardLibrary(0, 1000, {{5, 3}, {12, 1}}, 20));
  Card("d.ky5", CardLibrary(1005, 500, {{10, 1}}, 1, {{5, "A"}}));
  Card("notes.txt", ky5::tBytes{1, 2, 3});
  StartKernel();
  tMapDatabase db;
  tFakePorts ports;
  const tOutcome o = Reload(db, ports);

  EXPECT_EQ(o.Files(), (std::vector<std::string>{"c.ky5", "d.ky5", "a.ky5"}));
  // The numbers written on the cards, 1000 and 100, have given way to the places in the list, 0
  // and 2.
  EXPECT_EQ(o.numbers[0], 0);
  EXPECT_EQ(o.numbers[2], 2);
  EXPECT_EQ(o.highest, 1005);
  tDateTime date;
  date.month = 3, date.day = 4, date.year = 2009;
  EXPECT_EQ(o.newest, date.ToSeconds());
  // Edition 1005 >= 1002: the unmarked library loses its sorted list and
  // name index, and (on device 0) the data of definition 16.
  EXPECT_EQ(o.sortedCounts[0], 0);
  EXPECT_FALSE(o.definition16[0]);
  EXPECT_GT(o.sortedCounts[1], 0);

  // The layers of the kept libraries are merged and sorted: 10 and 5 from a, 5 and 12 from c, 10
  // from d. Layer 7 came only from b and is gone with it.
  ASSERT_EQ(o.layerCount, 3);
  EXPECT_EQ((std::vector<int>(o.layers, o.layers + 3)), (std::vector<int>{5, 10, 12}));
  EXPECT_EQ(o.enable[0][0], 3);  // Places / Towns
  EXPECT_EQ(o.enable[0][1], 2);  // Hunting: off by default

  EXPECT_EQ(ports.alarms.load(), 1);
  EXPECT_STREQ(ports.alarmText, "A\nB");

  // The order: phase 1 posted before anything else, the window request and
  // the event after the work, phase 0 last.
  const auto steps = ports.log.Of({kMarked, kAlarm, kRelease, kWindowRequest, kSystemEvent});
  EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{
                       {kMarked, 0}, {kAlarm, 39}, {kRelease, 0}, {kWindowRequest, 24},
                       {kSystemEvent, 36}}));
  // A queue of 1 at each step proves that phase 1 had been posted before the first step and phase
  // 0 not yet at the last one.
  for (int i = 0; i < ports.log.count.load(); ++i) EXPECT_EQ(ports.log.queued[i], 1) << i;
  const auto layers = ports.log.Of({kRegister});
  // Ten registrations come before those of the three layers in the table, which therefore sit at
  // indexes 10 to 12: 10 + 3 = 13.
  ASSERT_EQ(layers.size(), 13u);
  EXPECT_EQ(layers[10].second, 5);
  EXPECT_EQ(layers[12].second, 12);
  ASSERT_EQ(o.noticeCount, 2);
  EXPECT_EQ((std::vector<int>(o.notices[0], o.notices[0] + 3)), (std::vector<int>{7, 0, 1}));
  EXPECT_EQ((std::vector<int>(o.notices[1], o.notices[1] + 3)), (std::vector<int>{7, 0, 0}));
}

// b's 1005 displaces a's 1003, so a's notice has no library left to come from. The third notice
// opens the second reload and carries number 1; the fourth closes it with phase 0.
TEST_F(MapReload, AnOlderEditionScannedFirstGivesWayAndNoticesShowOncePerRun) {
  Card("a.ky5", CardLibrary(1003, 100, {{10, 1}}, 1, {{1, "old"}}));
  Card("b.ky5", CardLibrary(1005, 200));
  Card("c.ky5", CardLibrary(0, 300));
  StartKernel();
  tMapDatabase db;
  tFakePorts ports;
  const tOutcome o = Reload(db, ports, 2);
  EXPECT_EQ(o.Files(), (std::vector<std::string>{"c.ky5", "b.ky5"}));
  EXPECT_EQ(ports.alarms.load(), 0);  // the notice's library is gone
  ASSERT_EQ(o.noticeCount, 4);
  EXPECT_EQ(o.notices[2][1], 1);
  EXPECT_EQ(o.notices[3][2], 0);
}

// The counterpart of the first test: 1001 is below 1002, so the unmarked library keeps its sorted
// list and the data of definition 16. Two reloads raise the alarm once, so a notice already shown
// is not shown again.
TEST_F(MapReload, EditionsBelowOneThousandTwoKeepTheOlderMapsData) {
  Card("a.ky5", CardLibrary(1001, 100, {{10, 1}}, 1, {{2, "first"}}));
  Card("c.ky5", CardLibrary(0, 300, {{10, 1}}, 20));
  StartKernel();
  tMapDatabase db;
  tFakePorts ports;
  const tOutcome o = Reload(db, ports, 2);
  ASSERT_EQ(o.Files(), (std::vector<std::string>{"c.ky5", "a.ky5"}));
  EXPECT_GT(o.sortedCounts[0], 0);
  EXPECT_TRUE(o.definition16[0]);
  EXPECT_EQ(ports.alarms.load(), 1);
  EXPECT_STREQ(ports.alarmText, "first");
}

// Readers of the libraries go in and out while reloads run: none is inside
// while a reload works, and a reader that holds a slot mutex while it reads
// (taken before it counts itself in) never deadlocks with it. The readers
// run below the reloading task: each counts itself in, says so, and waits
// until the reload has begun; the reload then has to wait for them.
constexpr int kReaders = 3;
struct tReaders {
  tMapDatabase* db = nullptr;
  std::atomic<bool> stop{false};
  std::atomic<int> rounds{0};
  std::atomic<int> done{0};
  // One bit per reader, (1 << 3) - 1 = 7, set when a reader is counted in; the reloading task
  // waits here before each reload.
  tEventFlags inside{(1 << kReaders) - 1};
  tEventFlags release[kReaders] = {tEventFlags{1}, tEventFlags{1}, tEventFlags{1}};
};
// The task entry functions take no argument and reach the shared state through this pointer. It
// must be set before the tasks start and stay valid until done has reached kReaders.
tReaders* gReaders = nullptr;

void ReaderLoop(int n, bool holdsSlot) {
  tReaders& r = *gReaders;
  while (!r.stop.load()) {
    {
      if (holdsSlot) r.db->SlotMutex(2).Lock();
      tBusyGuard busy(r.db->Busy());
      r.db->GetLibraryCount();
      r.inside.Set(1 << n);
      // Still counted in while it waits, so the reload that sends the release cannot get to its
      // work until this reader leaves the block.
      r.release[n].Wait();
      if (holdsSlot) r.db->SlotMutex(2).Unlock();
    }
    int32_t count = 0, capacity = 0;
    tPerspectiveLabels labels;
    r.db->GetSlotLabels(3, count, capacity, labels);
    r.rounds.fetch_add(1);
  }
  // The last access to the shared state; after it the test may clear gReaders and let readers go
  // out of scope.
  r.done.fetch_add(1);
}
void Reader0() { ReaderLoop(0, false); }
void Reader1() { ReaderLoop(1, true); }
void Reader2() { ReaderLoop(2, false); }

// MarkMapSetChanged is the first step a reload reports, so it is the moment at which the readers
// must all be inside and may be let go.
struct tReleasingPorts : tFakePorts {
  std::atomic<int> readersAtStart{0};
  void MarkMapSetChanged() override {
    tFakePorts::MarkMapSetChanged();
    if (db->Busy().Users() == kReaders) readersAtStart.fetch_add(1);
    for (tEventFlags& e : gReaders->release) e.Set(1);
  }
};

TEST_F(MapReload, ReadersAreNeverInsideWhileAReloadWorks) {
  constexpr int kReloads = 10;
  Card("a.ky5", CardLibrary(0, 100));
  StartKernel();
  tMapDatabase db;
  tReleasingPorts ports;
  ports.db = &db;
  db.SetPorts(&ports);
  db.SetPlotterPort(&ports);
  tReaders readers;
  readers.db = &db;
  gReaders = &readers;
  const uint8_t priority = storage_test::tFlashKernel::kRunnerPriority - 10;
  tTaskHarness::Run({new tTask(priority, &Reader0, nullptr, 8192, "Reader0"),
                     new tTask(priority, &Reader1, nullptr, 8192, "Reader1"),
                     new tTask(priority, &Reader2, nullptr, 8192, "Reader2")});
  kernel_->OnTask([&] {
    for (int i = 0; i < kReloads; ++i) {
      readers.inside.Wait();
      db.Reload();
    }
    // After the last reload the readers go round once more and stop at their release flags. That
    // extra round makes 3 x (10 + 1) = 33 rounds in all.
    readers.inside.Wait();
    // stop is set before the release: a reader released first could begin another round and wait
    // for a flag that no one sets.
    readers.stop.store(true);
    for (tEventFlags& e : readers.release) e.Set(1);
  });
  EXPECT_TRUE(WaitUntil([&] { return readers.done.load() == kReaders; }));
  gReaders = nullptr;
  EXPECT_EQ(db.libraryCount, 1);
  EXPECT_EQ(ports.readersAtStart.load(), kReloads);
  EXPECT_EQ(ports.busyDuringWork.load(), 0);
  // Eleven registrations per reload: the ten that come first plus the card's single layer 10.
  EXPECT_EQ(ports.log.Of({kRegister}).size(), 11u * kReloads);
  EXPECT_EQ(readers.rounds.load(), kReaders * (kReloads + 1));
  EXPECT_EQ(db.ReloadNumber(), kReloads);
  EXPECT_EQ(db.Busy().Users(), 0);
}

}  // namespace
}  // namespace map
