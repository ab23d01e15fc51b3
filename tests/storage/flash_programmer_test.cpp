// The task "FlashProgrammer" in the real kernel: the slow storage jobs run
// one at a time in the order they were queued and answer their requesters;
// writes are admitted with flow control and each held-back writer hears its
// own result; write streams are at most ten; copies report their progress
// and, when they fail, say so and leave no file behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "card_fixture.h"
#include "fake_device.h"
#include "flash_fixture.h"
#include "storage/drive_device.h"
#include "storage/file_handle.h"
#include "storage/flash_client.h"

namespace storage_test {
namespace flash_programmer_test {
namespace {

constexpr int16_t kMediaTag = 7;
constexpr int16_t kMountTag = 8;
constexpr int16_t kCardFolder = 1;
constexpr int16_t kRemovableDrive = 2;

// Requests sent each from a task of its own, so that they queue up while
// their senders wait for the answers. A sender logs {reply code, result,
// tag} in the kernel's notice log when its answer comes; senders run above
// the FlashProgrammer task, so the log shows the answers in the order the
// jobs ran, between the notices the jobs sent.
class tSenders {
 public:
  static constexpr int kMax = 16;
  static constexpr uint8_t kPriority = 100;

  explicit tSenders(tFlashKernel& k) : k_(k) { Self() = this; }
  ~tSenders() { Self() = nullptr; }
  tSenders(const tSenders&) = delete;
  tSenders& operator=(const tSenders&) = delete;

  // Starts a sender and waits until it either has its answer or waits for it.
  void Send(int16_t replyCode, int tag, std::function<int32_t()> request) {
    ASSERT_LT(started_, kMax);
    tSend& send = sends_[started_++];
    send.replyCode = replyCode;
    send.tag = tag;
    send.request = std::move(request);
    tTask* task = new tTask(kPriority, &SenderTask, nullptr, 8192, "Sender");
    tTaskHarness::Run({task});
    ASSERT_TRUE(WaitUntil([&] {
      const tTaskState state = tTaskHarness::StateOf(task);
      return state == tTaskState::kWaiting || state == tTaskState::kEnded;
    }));
  }

 private:
  struct tSend {
    int16_t replyCode = 0;
    int tag = -1;
    std::function<int32_t()> request;
  };
  static tSenders*& Self() {
    static tSenders* self = nullptr;
    return self;
  }
  static void SenderTask() {
    tSenders& self = *Self();
    tSend& send = self.sends_[self.taken_++];
    const int32_t result = send.request();
    self.k_.Notices().Add({send.replyCode, result, send.tag});
  }

  tFlashKernel& k_;
  tSend sends_[kMax];
  int started_ = 0;
  int taken_ = 0;
};

tByteBlock Bytes(int32_t n, uint8_t seed) {
  tByteBlock block;
  block.Allocate(n);
  for (int32_t i = 0; i < n; ++i) block.bytes.AtByte(0)[i] = static_cast<uint8_t>(seed + i * 3);
  return block;
}

// The file id of the device's file whose name ends with name, -1 when none.
int32_t IdOf(int16_t device, const char* name) {
  tFlashClient client;
  const tString wanted = tString::FromText(name);
  int16_t files = 0;
  client.GetFileCount(files);
  for (int16_t n = 0; n < files; ++n) {
    tFileInfo info;
    if (client.GetFileInfo(n, info) != 0 || info.device != device) continue;
    const int32_t at = info.name.Length() - wanted.Length();
    if (at >= 0 && info.name.Mid(at, info.name.Length() - 1).IsEqual(wanted)) return info.fileId;
  }
  return -1;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// ---------------------------------------------------------------------------
// Jobs on a FAT card

class ProgrammerCardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_TOOLS();
    image = folder / "card.img";
    ASSERT_EQ(RunTool("mkfs.fat -F 16 -s 1 -n CARD -C " + image + " 8000").code, 0);
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
      folder.Write(name, FileBytes(1000, 3));
      ASSERT_EQ(RunTool("mcopy -i " + image + " " + (folder / name) + " ::/" + name).code, 0);
    }
    k.emplace([&] {
      tStorageDeviceRef card(new tImageCard(image));
      gFlash.Build(&card, 1);
    });
    k->StartFlash();
    const tMailAddress listener = k->ListenerAddress();
    k->OnTask([listener] {
      tFlashClient client;
      client.AddMediaListener(kMediaTag, listener);
      client.AddMountListener(kMountTag, listener);
    });
    // Both lists tell a late listener at once.
    ASSERT_TRUE(WaitUntil([&] { return k->Notices().count.load() >= 2; }));
  }
  int Mark() { return k->Notices().count.load(); }

  tTempFolder folder;
  std::string image;
  std::optional<tFlashKernel> k;
};

TEST_F(ProgrammerCardTest, JobsRunOneAtATimeInTheirOrderAndAnswerEachRequester) {
  struct {
    int32_t a = -1, b = -1, c = -1, written = -1;
    int16_t queued = -1;
  } r;
  k->OnTask([&] {
    r.a = IdOf(0, "A.txt");
    r.b = IdOf(0, "B.txt");
    r.c = IdOf(0, "C.txt");
    tFlashClient().CreateFile(0, 0, tString::FromText("w.txt"), 0, 0, 0, r.written);
  });
  ASSERT_GE(r.written, 0);
  const int mark = Mark();
  tSenders senders(*k);
  const auto text = [](const char* s) { return tString::FromText(s); };
  // Two writes are admitted at once; a file being written cannot be erased.
  senders.Send(kWriteAdmittedReply, 0, [&] { return tFlashClient().WriteFile(r.written, Bytes(3000, 1)); });
  senders.Send(kWriteAdmittedReply, 0, [&] { return tFlashClient().WriteFile(r.written, Bytes(1500, 2)); });
  senders.Send(kRenameReply, 0, [&] { return tFlashClient().RenameFile(r.a, text("d.txt")); });
  senders.Send(kSetLabelReply, 0, [&] { return tFlashClient().SetVolumeLabel(0, text("TRIP")); });
  senders.Send(kEraseReply, 0, [&] { return tFlashClient().EraseFile(r.b); });
  senders.Send(kEraseReply, 0, [&] { return tFlashClient().EraseFile(r.written); });
  senders.Send(kStreamClosedReply, 0, [&] { return tFlashClient().CloseFile(r.written); });
  senders.Send(kEraseReply, 0, [&] { return tFlashClient().EraseFile(99999); });
  senders.Send(kRenameReply, 0, [&] { return tFlashClient().RenameFile(99999, text("x.txt")); });
  senders.Send(kRenameReply, 0, [&] { return tFlashClient().RenameFile(r.c, text("bad*name.txt")); });
  senders.Send(kSetLabelReply, 0, [&] { return tFlashClient().SetVolumeLabel(7, text("X")); });
  senders.Send(kFormatReply, 0, [&] { return tFlashClient().Format(7, text("X")); });
  senders.Send(kStreamClosedReply, 0, [&] { return tFlashClient().CloseFile(r.c); });
  k->WaitUntilFlashIdle();
  k->OnTask([&] { r.queued = gFlash->JobCount(); });
  // Nothing runs before the programmer does.
  EXPECT_EQ(r.queued, 13);
  EXPECT_EQ(k->Notices().From(mark), (std::vector<tNotice>{{kWriteAdmittedReply, 0, 0},
                                                           {kWriteAdmittedReply, 0, 0}}));

  k->StartProgrammer();
  const std::vector<tNotice> expected = {
      {kMediaChangedNotice, kMediaTag, -1},  // rename
      {kRenameReply, 0, 0},
      {kDeviceMountedNotice, kMountTag, 0},  // label
      {kSetLabelReply, 0, 0},
      {kMediaChangedNotice, kMediaTag, -1},  // erase
      {kEraseReply, 0, 0},
      {kEraseReply, 1, 0},                   // erase while written
      {kMediaChangedNotice, kMediaTag, -1},  // close: the status once closed
      {kStreamClosedReply, 1, 0},
      {kEraseReply, 2, 0},  // unknown file
      {kRenameReply, 2, 0},
      {kRenameReply, kRenameIllegalName, 0},
      {kSetLabelReply, 1, 0},  // bad device: no notice
      {kFormatReply, 1, 0},
      {kStreamClosedReply, 1, 0},  // no stream
  };
  EXPECT_EQ(k->Notices().From(mark + 2), expected);

  const std::string listing = Lower(RunTool("mdir -i " + image + " -b ::").output);
  EXPECT_NE(listing.find("d.txt"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("a.txt"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("b.txt"), std::string::npos) << listing;
  EXPECT_NE(listing.find("c.txt"), std::string::npos) << listing;
  EXPECT_NE(RunTool("mlabel -s -i " + image + " ::").output.find("TRIP"), std::string::npos);
  // The two blocks, exactly.
  std::vector<uint8_t> expectedBytes;
  for (const auto& [n, seed] : {std::pair{3000, 1}, std::pair{1500, 2}}) {
    const tByteBlock block = Bytes(n, static_cast<uint8_t>(seed));
    expectedBytes.insert(expectedBytes.end(), block.Data(), block.Data() + n);
  }
  ASSERT_EQ(RunTool("mcopy -i " + image + " ::/w.txt " + (folder / "w.txt")).code, 0);
  EXPECT_EQ(folder.Read("w.txt"), expectedBytes);
  EXPECT_EQ(RunTool("fsck.fat -n " + image).code, 0);
}

TEST_F(ProgrammerCardTest, AFormatDropsTheCardsFilesAndTellsEvenWhenItFails) {
  k->StartProgrammer();
  struct {
    int32_t formatted = -1, native = -1;
    int16_t files = -1, filesAfterNative = -1;
    int32_t kind = -1, kindAfterNative = -1;
    tString label;
  } r;
  int mark = Mark();
  k->OnTask([&] {
    tFlashClient client;
    r.formatted = client.Format(0, tString::FromText("NEW"));
    client.GetFileCount(r.files);
    client.GetFormatKind(0, r.kind);
    client.GetDeviceLabel(0, r.label);
  });
  EXPECT_EQ(r.formatted, 0);
  EXPECT_EQ(r.files, 0);
  EXPECT_EQ(r.kind, kFormatFat);
  EXPECT_TRUE(r.label.IsEqual(tString::FromText("New")));
  EXPECT_EQ(k->Notices().From(mark), (std::vector<tNotice>{{kMediaChangedNotice, kMediaTag, -1}}));

  mark = Mark();
  k->OnTask([&] {
    tFlashClient client;
    r.native = client.FormatNative(0, tString::FromText("Native"));
    client.GetFileCount(r.filesAfterNative);
    client.GetFormatKind(0, r.kindAfterNative);
  });
  EXPECT_EQ(r.native, 0);
  EXPECT_EQ(r.filesAfterNative, 0);
  EXPECT_EQ(r.kindAfterNative, kFormatNativeBlocks);
  EXPECT_EQ(k->Notices().From(mark), (std::vector<tNotice>{{kMediaChangedNotice, kMediaTag, -1}}));
}

// ---------------------------------------------------------------------------
// Write streams on devices the test controls

class ProgrammerFakeTest : public ::testing::Test {
 protected:
  void Start(std::initializer_list<tFakeDevice*> devices) {
    k.emplace([&] { BuildManager(devices); });
    k->StartFlash();
  }
  static tFakeDevice* Writable(int16_t index, int extends) {
    auto* d = new tFakeDevice(index);
    d->mediaId = 1;
    d->writable = true;
    d->extendsLeft = extends;
    d->freeOnMount = 1 << 20;
    return d;
  }
  int Mark() { return k->Notices().count.load(); }

  std::optional<tFlashKernel> k;
};

// Two writers wait while five jobs are queued; the job that finishes first
// is a write to the first writer's file that fails. The second writer's
// file is fine: it hears 0, and the first hears 1, its own stream's end.
TEST_F(ProgrammerFakeTest, HeldBackWritersHearTheirOwnResultNotTheLastJobs) {
  tFakeDevice* full = Writable(0, 0);  // no file can grow on it
  tFakeDevice* roomy = Writable(1, 1000);
  Start({full, roomy});
  struct {
    int32_t a = -1, b = -1, closed = -1;
    int16_t waiters = -1;
  } r;
  k->OnTask([&] {
    tFlashClient client;
    client.CreateFile(0, 0, tString::FromText("a"), 0, 0, 0, r.a);
    client.CreateFile(1, 0, tString::FromText("b"), 0, 0, 0, r.b);
  });
  constexpr int kA = 1;
  constexpr int kB = 2;
  const int mark = Mark();
  tSenders senders(*k);
  for (int i = 0; i < 5; ++i) {
    senders.Send(kWriteAdmittedReply, kA, [&] { return tFlashClient().WriteFile(r.a, Bytes(2048, 1)); });
  }
  senders.Send(kWriteAdmittedReply, kB, [&] { return tFlashClient().WriteFile(r.b, Bytes(2048, 5)); });
  senders.Send(kWriteAdmittedReply, kA, [&] { return tFlashClient().WriteFile(r.a, Bytes(2048, 1)); });
  k->OnTask([&] { r.waiters = gFlash->WriteWaiterCount(); });
  EXPECT_EQ(r.waiters, 2);

  k->StartProgrammer();
  const std::vector<tNotice> expected = {
      {kWriteAdmittedReply, 0, kA}, {kWriteAdmittedReply, 0, kA}, {kWriteAdmittedReply, 0, kA},
      {kWriteAdmittedReply, 0, kA}, {kWriteAdmittedReply, 0, kA}, {kWriteAdmittedReply, 0, kB},
      {kWriteAdmittedReply, 1, kA}};
  EXPECT_EQ(k->Notices().From(mark), expected);

  k->OnTask([&] { r.closed = tFlashClient().CloseFile(r.b); });
  EXPECT_EQ(r.closed, 1);  // the stream's status once closed
  EXPECT_EQ(roomy->closedSize[0], 2048);
  const tByteBlock sent = Bytes(2048, 5);
  EXPECT_TRUE(std::equal(sent.Data(), sent.Data() + 2048, roomy->written[0]));
}

TEST_F(ProgrammerFakeTest, SyncWritesTheBufferAndTheStreamGoesOn) {
  tFakeDevice* device = Writable(0, 1000);
  Start({device});
  k->StartProgrammer();
  int32_t id = -1;
  int32_t written = -1;
  k->OnTask([&] {
    tFlashClient client;
    client.CreateFile(0, 0, tString::FromText("s"), 0, 0, 0, id);
    client.WriteFile(id, Bytes(700, 9));
    client.SyncFile(id);
  });
  k->WaitUntilFlashIdle();
  k->WaitUntilProgrammerIdle();
  // The sync closed the file at 700 bytes and opened it again.
  EXPECT_EQ(device->closedSize[0], 700);
  k->OnTask([&] {
    tFlashClient client;
    written = client.WriteFile(id, Bytes(100, 1));
    client.CloseFile(id);
  });
  EXPECT_EQ(written, 0);
  EXPECT_EQ(device->closedSize[0], 800);
}

// ---------------------------------------------------------------------------
// Streams and copies on the card folder and the removable drive

class ProgrammerDriveTest : public ::testing::Test {
 protected:
  ProgrammerDriveTest() {
    home.MakeFolder("media/card");
    home.Settings("[Removable Media]\nFolders=" + home.Path() + "/media\nMountPointsOnly=0\n");
  }
  void Start() {
    k.emplace();
    k->StartFlash();
    k->StartProgrammer();
  }

  tUnitHome home;
  std::optional<tFlashKernel> k;
};

TEST_F(ProgrammerDriveTest, AStreamBeyondTheTenthIsRefusedAndLeavesNoFile) {
  Start();
  struct {
    int32_t results[11] = {}, ids[11] = {};
    int16_t filesBefore = -1, filesAfter = -1;
  } r;
  k->OnTask([&] {
    tFlashClient client;
    client.GetFileCount(r.filesBefore);
    for (int i = 0; i < 11; ++i) {
      const tString name = tString::FromText("s").Concat(tString::FromInt(i)).Concat(
          tString::FromText(".usr"));
      r.results[i] = client.CreateFile(kRemovableDrive, 0, name, 0, 0, 4, r.ids[i]);
    }
    client.GetFileCount(r.filesAfter);
  });
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(r.results[i], 0) << i;
    EXPECT_GE(r.ids[i], 0) << i;
  }
  EXPECT_EQ(r.results[10], kCreateTooManyOpen);
  EXPECT_EQ(r.ids[10], -1);
  EXPECT_EQ(r.filesAfter, r.filesBefore + 10);
  EXPECT_TRUE(home.Exists("media/card/s9.usr"));
  EXPECT_FALSE(home.Exists("media/card/s10.usr"));
}

// A megabyte from the card folder (a host folder) to
// the removable drive: a notice every 32768 bytes, one more at the end, and
// the copy under the file's own name.
TEST_F(ProgrammerDriveTest, AMegabyteCopyBetweenDevicesReportsEvery32768Bytes) {
  constexpr int32_t kTotal = 1 << 20;
  home.Write("Maps0/big.ky5", FileBytes(kTotal, 7));
  Start();
  const tMailAddress listener = k->ListenerAddress();
  struct {
    int32_t result = -1, id = -1, size = -1, found = -1;
    bool open = true;
  } r;
  k->OnTask([&] {
    tFlashClient client;
    r.result = client.CopyFile(IdOf(kCardFolder, "big.ky5"), kRemovableDrive, listener, r.id);
  });
  ASSERT_EQ(r.result, kCopyOk);
  k->WaitUntilProgrammerIdle();
  std::vector<tProgress> expected;
  for (int32_t at = 32768; at <= kTotal; at += 32768) expected.push_back({r.id, at, kTotal, 0});
  expected.push_back({r.id, kTotal, kTotal, 0});
  EXPECT_EQ(k->Progress().All(), expected);
  EXPECT_EQ(home.Read("media/card/big.ky5"), FileBytes(kTotal, 7));
  k->OnTask([&] {
    tFileInfo info;
    r.found = tFlashClient().FindFile(r.id, info);
    r.size = info.size;
    r.open = info.openForWriting;
  });
  EXPECT_EQ(r.found, 0);
  EXPECT_EQ(r.size, kTotal);
  EXPECT_FALSE(r.open);
}

// A source whose reads fail part way and a target that fills up: the last
// notice carries the failure and the partial target is gone.
TEST(ProgrammerCopy, AFailedCopySaysSoAndLeavesNoTarget) {
  tUnitHome home;
  home.MakeFolder("media/card");
  home.Settings("[Removable Media]\nFolders=" + home.Path() + "/media\nMountPointsOnly=0\n");
  auto* source = new tFakeDevice(0);
  source->mediaId = 1;
  source->sizes[0] = 100000;
  source->sizes[1] = 100000;
  source->failingSlot = 0;
  source->failReadsFrom = 40000;
  auto* small = new tFakeDevice(1);
  small->mediaId = 1;
  small->writable = true;
  small->extendsLeft = 10;  // about 10 KB
  small->freeOnMount = 1 << 20;
  std::optional<tFlashKernel> k;
  k.emplace([&] {
    tStorageDeviceRef devices[] = {tStorageDeviceRef(source), tStorageDeviceRef(small),
                                   tStorageDeviceRef(new tDriveDevice(1, 2))};
    gFlash.Build(devices, 3);
  });
  k->StartFlash();
  k->StartProgrammer();
  const tMailAddress listener = k->ListenerAddress();
  struct {
    int32_t unreadable = -1, unreadableId = -1, full = -1, fullId = -1;
    int32_t unreadableFound = -1, fullFound = -1;
  } r;
  k->OnTask([&] {
    tFlashClient client;
    r.unreadable = client.CopyFile(IdOf(0, "F0"), 2, listener, r.unreadableId);
  });
  k->WaitUntilProgrammerIdle();
  EXPECT_TRUE(home.Exists("media/card") && !home.Exists("media/card/F0"));
  k->OnTask([&] {
    tFlashClient client;
    r.full = client.CopyFile(IdOf(0, "F1"), 1, listener, r.fullId);
  });
  k->WaitUntilProgrammerIdle();
  k->OnTask([&] {
    tFlashClient client;
    tFileInfo info;
    r.unreadableFound = client.FindFile(r.unreadableId, info);
    r.fullFound = client.FindFile(r.fullId, info);
  });
  ASSERT_EQ(r.unreadable, kCopyOk);
  ASSERT_EQ(r.full, kCopyOk);
  // Reads go 4096 bytes at a time: the one holding offset 40000 starts at
  // 36864. Writes fail on the eleventh unit of 1024 bytes.
  const std::vector<tProgress> expected = {{r.unreadableId, 32768, 100000, 0},
                                           {r.unreadableId, 36864, 100000, kCopyBadSource},
                                           {r.fullId, 8192, 100000, kCopyTargetFailed}};
  EXPECT_EQ(k->Progress().All(), expected);
  EXPECT_EQ(r.unreadableFound, kFlashUnknownFile);
  EXPECT_EQ(r.fullFound, kFlashUnknownFile);
  EXPECT_FALSE(small->created[0]);
}

TEST(LegalFileName, NamesFromOtherMediaBecomeNamesEveryCardTakes) {
  const struct {
    const char* from;
    const char* to;
  } cases[] = {
      {"/tmp/unit/Maps0/big.ky5", "big.ky5"},
      {"A:\\NAVIONIC\\CHARTS\\Harbour.nv2", "Harbour.nv2"},
      {"a*b?c:d.txt", "a_b_c_d.txt"},
      {"x+y|z\"<>.usr", "x_y_z___.usr"},
      {"My Trip (2).usr", "My Trip _2_.usr"},
      {"..", "_"},
      {"folder/", "_"},
      {"", "_"},
      {"Äpfel-Öl.gpx", "Äpfel-Öl.gpx"},
  };
  for (const auto& c : cases) {
    const tString out = LegalFileName(tString::FromUtf8(c.from));
    EXPECT_EQ(out.ToUtf8(), c.to) << c.from;
    EXPECT_EQ(CheckLegalFileName(out), kNameLegal) << c.from;
  }
}

}  // namespace
}  // namespace flash_programmer_test
}  // namespace storage_test
