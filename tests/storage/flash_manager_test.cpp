// The storage manager and the task "Flash" in the real kernel: the card
// folder beside the program and the removable drive over a temporary folder,
// or devices the test controls; media polls, notices, file ids, device and
// file queries, and the requests the Flash task answers itself.
#include "storage/flash_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "card_fixture.h"
#include "fake_device.h"
#include "kernel/stream.h"
#include "flash_fixture.h"
#include "storage/drive_device.h"
#include "storage/file_handle.h"
#include "storage/flash_client.h"

namespace storage_test {
namespace {

// One listener mailbox takes all three kinds of notice, so the tag in a logged tNotice shows which
// of the three registrations it came through.
constexpr int16_t kMediaTag = 7;
constexpr int16_t kMountTag = 8;
constexpr int16_t kRemovalTag = 9;
// Positions in the device table that gFlash.Build() makes. Expected notices write the removable
// drive as a plain 2, so a change of table order has to be carried there too.
constexpr int16_t kCardFolder = 1;
constexpr int16_t kRemovableDrive = 2;

// The file ids of one device, in file table order (up to 16).
struct tIds {
  // Number of valid entries in ids. IdsOf resets this but not the array, so entries from count on
  // may be left over from an earlier call.
  int count = 0;
  int32_t ids[16] = {};
  // Builds a std::set, which allocates: call it on the test thread, not inside a step.
  std::set<int32_t> Set() const { return std::set<int32_t>(ids, ids + count); }
};

// Must run inside a step, because client calls are for tasks. It walks the file list of all
// devices and keeps the ids whose device matches, in list order. The result goes into a fixed
// array so that the step does not allocate.
void IdsOf(int16_t device, tIds& out) {
  tFlashClient client;
  out.count = 0;
  int16_t files = 0;
  client.GetFileCount(files);
  for (int16_t n = 0; n < files; ++n) {
    tFileInfo info;
    // A seventeenth matching file is dropped without a sign, so a test with more files on one
    // device would see a count of 16.
    if (client.GetFileInfo(n, info) == 0 && info.device == device && out.count < 16) {
      out.ids[out.count++] = info.fileId;
    }
  }
}

// Tests over real folders. A test writes the files it wants mounted at the start, then emplaces k,
// which builds the manager, and then calls StartFlash, whose first poll mounts what is there.
class FlashManagerTest : public ::testing::Test {
 protected:
  FlashManagerTest() {
    home.MakeFolder("media");
    // The tests' card is an ordinary subfolder, media/card, inside the folder named here. Creating
    // it, deleting it or renaming it away plays the part of inserting and pulling a card.
    home.Settings("[Removable Media]\nFolders=" + home.Path() + "/media\nMountPointsOnly=0\n");
  }

  // The address is read on the test thread and captured by value. A listener added while a medium
  // is mounted can be notified at once, so take Mark() after this call, not before.
  void Listen() {
    const tMailAddress listener = k->ListenerAddress();
    k->OnTask([listener] {
      tFlashClient client;
      client.AddMediaListener(kMediaTag, listener);
      client.AddMountListener(kMountTag, listener);
      client.AddRemovalListener(kRemovalTag, listener);
    });
  }
  // The notices since mark.
  std::vector<tNotice> NoticesFrom(int mark) { return k->Notices().From(mark); }
  // Position in the notice log. Take it just before the action under test; NoticesFrom(mark) then
  // leaves out what earlier steps caused.
  int Mark() { return k->Notices().count.load(); }

  // Declared before k, so it is destroyed after it: the kernel and manager are gone before the
  // temporary folder is.
  tUnitHome home;
  std::optional<tFlashKernel> k;
};

// Everything is asked in one step and recorded in r, and the test thread checks it afterwards. The
// starting values differ from the expected ones, so a call that leaves its output untouched shows
// up: pastEndId starts at 0 because -1 is expected, readerResult at -1 because 0 is expected.
TEST_F(FlashManagerTest, TheProgramTableHasTheCardReaderTheCardFolderTheRemovableDriveAndTheRom) {
  home.Write("Maps0/a.usr", PatternBytes(100));
  home.Write("Maps0/b.ky5", PatternBytes(1000));
  k.emplace();
  k->StartFlash();

  struct {
    int16_t devices = -1;
    int32_t readerResult = -1, outsideResult = -1;
    tDeviceInfo reader, rom;
    tDeviceInfo folder, drive;
    int32_t labelResult = -1, badLabelResult = -1;
    bool labelOk = false, badLabelEmpty = false;
    int16_t files = -1;
    bool namesOk = false;
    int32_t pastEnd = -1, pastEndId = 0, pastEndDevice = 0;
    int32_t legalOnReader = -1, legalOnFolder = -1;
    int32_t kindResult = -1, kind = 0, formatKind = -1;
    int32_t found = -1, foundSize = 0;
  } r;
  k->OnTask([&] {
    // The files' own names, not where they lie on the PC.
    const tString a = tString::FromText("a.usr");
    const tString b = tString::FromText("b.ky5");
    tFlashClient client;
    client.GetDeviceCount(r.devices);
    r.readerResult = client.GetDeviceInfo(0, r.reader);
    client.GetDeviceInfo(3, r.rom);
    tDeviceInfo outside;
    // The table has four devices, 0 to 3, so 4 is the first index outside it.
    r.outsideResult = client.GetDeviceInfo(4, outside);
    client.GetDeviceInfo(kCardFolder, r.folder);
    client.GetDeviceInfo(kRemovableDrive, r.drive);
    tString label = tString::FromText("x");
    r.labelResult = client.GetDeviceLabel(kCardFolder, label);
    r.labelOk = label.IsEqual(tString::FromText("Map directory"));
    // The label still holds the text from the call before. Finding it empty afterwards proves that
    // a refused call clears its output.
    r.badLabelResult = client.GetDeviceLabel(-1, label);
    r.badLabelEmpty = label.IsEmpty();
    client.GetFileCount(r.files);
    tFileInfo first, second, past;
    client.GetFileInfo(0, first);
    client.GetFileInfo(1, second);
    r.namesOk = first.name.IsEqual(a) && second.name.IsEqual(b) && first.device == kCardFolder &&
                second.size == 1000 && second.type == 10 && !second.openForWriting;
    // With two files the valid indices are 0 and 1, so r.files itself is the first one past the
    // end. The call must return 1 and set both the id and the device to -1.
    r.pastEnd = client.GetFileInfo(r.files, past);
    r.pastEndId = past.fileId;
    r.pastEndDevice = past.device;
    r.legalOnReader = client.IsLegalFileName(0, tString::FromText("ok"));
    r.legalOnFolder = client.IsLegalFileName(kCardFolder, tString::FromText("a*b"));
    r.kindResult = client.GetDeviceKind(kCardFolder, r.kind);
    int32_t formatKind = -1;
    client.GetFormatKind(kCardFolder, formatKind);
    r.formatKind = formatKind;
    tFileInfo byId;
    // Looks the second file up again by the id that the listing gave; the size of 1000 shows that
    // it is the same file.
    r.found = client.FindFile(second.fileId, byId);
    r.foundSize = byId.size;
  });

  EXPECT_EQ(r.devices, 4);
  // No parallel port and no ROM image here: both devices are there, without
  // a medium.
  EXPECT_EQ(r.readerResult, 0);
  EXPECT_EQ(r.reader.kind, kCardKind);
  EXPECT_FALSE(r.reader.present);
  EXPECT_EQ(r.rom.kind, kRomKind);
  EXPECT_FALSE(r.rom.present);
  EXPECT_EQ(r.outsideResult, 1);
  EXPECT_EQ(r.folder.kind, kDriveKind);
  EXPECT_TRUE(r.folder.present);
  EXPECT_TRUE(r.folder.mounted);
  EXPECT_EQ(r.folder.fileSlotCount, 1024);
  EXPECT_EQ(r.drive.kind, kDriveKind);
  EXPECT_FALSE(r.drive.present);
  EXPECT_EQ(r.labelResult, 0);
  EXPECT_TRUE(r.labelOk);
  EXPECT_EQ(r.badLabelResult, 1);
  EXPECT_TRUE(r.badLabelEmpty);
  EXPECT_EQ(r.files, 2);
  EXPECT_TRUE(r.namesOk);
  EXPECT_EQ(r.pastEnd, 1);
  EXPECT_EQ(r.pastEndId, -1);
  EXPECT_EQ(r.pastEndDevice, -1);
  EXPECT_EQ(r.legalOnReader, 0);  // the card reader's rule
  EXPECT_EQ(r.legalOnFolder, 2);
  EXPECT_EQ(r.kindResult, 0);
  EXPECT_EQ(r.kind, kDriveKind);
  EXPECT_EQ(r.formatKind, kFormatHostFiles);
  EXPECT_EQ(r.found, 0);
  EXPECT_EQ(r.foundSize, 1000);
}

// Runs with the real tick thread instead of Poll(), so the media change has to be found by the
// once-a-second poll. The limit of 2500 ms leaves room for one full period and the handling after
// it.
TEST_F(FlashManagerTest, ACardAppearingAndDisappearingIsNoticedWithinThePollPeriod) {
  using Clock = std::chrono::steady_clock;
  k.emplace();
  k->StartFlash();
  Listen();
  k->StartTick();

  int mark = Mark();
  const auto inserted = Clock::now();
  home.Write("media/card/x.usr", PatternBytes(600));
  // Lies two folders deep. The count of 2 below holds only if files in subfolders are listed as
  // well.
  home.Write("media/card/Navionic/Charts/y.nv2", PatternBytes(70));
  ASSERT_TRUE(WaitUntil([&] { return NoticesFrom(mark).size() >= 2; }));
  EXPECT_LT(Clock::now() - inserted, std::chrono::milliseconds(2500));
  // The comparison includes the order: on insertion the mount notice comes before the media
  // change, on removal the media change comes before the removal notice.
  EXPECT_EQ(NoticesFrom(mark), (std::vector<tNotice>{{kDeviceMountedNotice, kMountTag, 2},
                                                      {kMediaChangedNotice, kMediaTag, -1}}));
  tIds card;
  k->OnTask([&] { IdsOf(kRemovableDrive, card); });
  EXPECT_EQ(card.count, 2);

  mark = Mark();
  const auto removed = Clock::now();
  std::filesystem::remove_all(home / "media/card");
  ASSERT_TRUE(WaitUntil([&] { return NoticesFrom(mark).size() >= 2; }));
  EXPECT_LT(Clock::now() - removed, std::chrono::milliseconds(2500));
  EXPECT_EQ(NoticesFrom(mark), (std::vector<tNotice>{{kMediaChangedNotice, kMediaTag, -1},
                                                      {kDeviceRemovedNotice, kRemovalTag, 2}}));
  int32_t found = 0;
  tIds after;
  k->OnTask([&] {
    tFlashClient client;
    tFileInfo info;
    // Uses an id from before the removal. It must no longer resolve, so a client that kept it gets
    // 1 and not some other file.
    found = client.FindFile(card.ids[0], info);
    IdsOf(kRemovableDrive, after);
  });
  EXPECT_EQ(found, 1);
  EXPECT_EQ(after.count, 0);
}

// Collects every id handed out in seen, where insert().second is false for a repeat. One folder
// file and two card files at the start, then two new card ids in each of three rounds, make nine
// different ids.
TEST_F(FlashManagerTest, FileIdsStayUniqueAcrossRemountsAndTheCacheEmptiesWithTheCard) {
  home.Write("Maps0/m.ky5", PatternBytes(2000));
  home.Write("media/card/a.usr", PatternBytes(1500));
  home.Write("media/card/b.usr", PatternBytes(30));
  k.emplace();
  k->StartFlash();
  Listen();

  std::set<int32_t> seen;
  tIds folder;
  tIds card;
  k->OnTask([&] {
    IdsOf(kCardFolder, folder);
    IdsOf(kRemovableDrive, card);
  });
  ASSERT_EQ(folder.count, 1);
  ASSERT_EQ(card.count, 2);
  seen.insert(folder.ids[0]);
  for (int32_t id : card.Set()) EXPECT_TRUE(seen.insert(id).second);

  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // Reading the card fills the cache.
    int32_t blocks = 0;
    k->OnTask([&] {
      tByteBlock bytes;
      // The 1500 bytes are more than two 512-byte blocks hold (1024), hence the check for at least
      // three cached blocks.
      tFlashClient().ReadFileBytes(card.ids[0], 0, 1500, bytes);
      blocks = gFlash->Cache.BlockCount();
    });
    EXPECT_GE(blocks, 3);

    int mark = Mark();
    // Renaming takes the card away with its contents unchanged. When it returns with the same
    // files, the new ids can come only from the remount.
    std::filesystem::rename(home / "media/card", home / "away");
    // Posts a tick and returns once the Flash task waits again with an empty queue. No tick thread
    // runs in this test, so polls happen just where they are asked for.
    k->Poll();
    EXPECT_EQ(NoticesFrom(mark), (std::vector<tNotice>{{kMediaChangedNotice, kMediaTag, -1},
                                                        {kDeviceRemovedNotice, kRemovalTag, 2}}));
    int32_t oldFound = 0;
    int32_t folderFound = -1;
    k->OnTask([&] {
      tFileInfo info;
      oldFound = tFlashClient().FindFile(card.ids[1], info);
      // The folder's file keeps its id while the card goes: removing one device must not renumber
      // the files of another.
      folderFound = tFlashClient().FindFile(folder.ids[0], info);
      blocks = gFlash->Cache.BlockCount();
    });
    EXPECT_EQ(oldFound, 1);
    EXPECT_EQ(folderFound, 0);
    EXPECT_EQ(blocks, 0);

    mark = Mark();
    std::filesystem::rename(home / "away", home / "media/card");
    k->Poll();
    EXPECT_EQ(NoticesFrom(mark), (std::vector<tNotice>{{kDeviceMountedNotice, kMountTag, 2},
                                                        {kMediaChangedNotice, kMediaTag, -1}}));
    // Overwrites card with the new ids, which the next round reads from and then looks up as
    // outdated ones.
    k->OnTask([&] { IdsOf(kRemovableDrive, card); });
    ASSERT_EQ(card.count, 2);
    for (int32_t id : card.Set()) EXPECT_TRUE(seen.insert(id).second) << id;
  }
}

// ---------------------------------------------------------------------------
// Devices the test controls

class FakeDevicesTest : public ::testing::Test {
 protected:
  // The order of the list sets the table index, so it must match the index given to Fake. The
  // manager takes over the devices, and a test may go on steering them through its raw pointers
  // while k lives. On return the first poll is done, so media set beforehand have already been
  // handled.
  void Start(std::initializer_list<tFakeDevice*> devices) {
    k.emplace([&] { BuildManager(devices); });
    k->StartFlash();
  }
  // A mediaId of -1 stands for no medium. Sizes fill the file slots from 0, and a size of 0 leaves
  // its slot without a file: {100, 0, 300} gives two files.
  static tFakeDevice* Fake(int16_t index, int32_t mediaId, std::initializer_list<int32_t> sizes,
                           int32_t kind = kDriveKind) {
    auto* d = new tFakeDevice(index, kind);
    d->mediaId = mediaId;
    int i = 0;
    for (int32_t size : sizes) d->sizes[i++] = size;
    return d;
  }
  int Mark() { return k->Notices().count.load(); }

  std::optional<tFlashKernel> k;
};

// Adding a media listener before the first mount must bring no notice, and neither must a poll
// that finds nothing. Once a medium is mounted, a new listener is told on being added, without
// waiting for a poll.
TEST_F(FakeDevicesTest, NoMediaNoticeUntilAMediumIsMountedAndLateListenersHearAtOnce) {
  tFakeDevice* d0 = Fake(0, -1, {100});
  Start({d0});
  const tMailAddress listener = k->ListenerAddress();
  k->OnTask([&] { tFlashClient().AddMediaListener(1, listener); });
  k->Poll();
  EXPECT_EQ(Mark(), 0);
  EXPECT_FALSE(gFlash->NoticesStarted());

  d0->mediaId = 11;
  k->Poll();
  EXPECT_EQ(k->Notices().From(0), (std::vector<tNotice>{{kMediaChangedNotice, 1, -1}}));
  k->OnTask([&] { tFlashClient().AddMediaListener(2, listener); });
  // Starts at 1 to skip the first listener's notice. It also shows that adding the second listener
  // did not notify the first one again.
  EXPECT_EQ(k->Notices().From(1), (std::vector<tNotice>{{kMediaChangedNotice, 2, -1}}));
}

// Device 1 has no medium, so the mount listener hears of 0 and 2. The second part tries eleven
// media listeners, tags 20 to 30, against the limit of ten.
TEST_F(FakeDevicesTest, AMountListenerHearsOfEveryPresentDeviceAndFullListsIgnoreMore) {
  Start({Fake(0, 5, {10}), Fake(1, -1, {}), Fake(2, 6, {20})});
  const tMailAddress listener = k->ListenerAddress();
  k->OnTask([&] { tFlashClient().AddMountListener(3, listener); });
  EXPECT_EQ(k->Notices().From(0), (std::vector<tNotice>{{kDeviceMountedNotice, 3, 0},
                                                         {kDeviceMountedNotice, 3, 2}}));

  // Ten media listeners at most; the eleventh is ignored, a removed one
  // hears nothing more.
  k->OnTask([&] {
    tFlashClient client;
    for (int16_t tag = 20; tag <= 30; ++tag) client.AddMediaListener(tag, listener);
    client.RemoveMediaListener(25, listener);
    // None of these devices is of the card kind, yet the rescan still notifies the media
    // listeners.
    client.RescanCards();
  });
  // Each listener added hears at once (a medium is mounted already), then
  // of the rescan unless it went.
  std::map<int, int> heard;
  // Skips the two mount notices. Ten notices on adding and nine after the rescan make 19; tag 30
  // must not appear at all, and tag 25 was removed before the rescan.
  for (const tNotice& n : k->Notices().From(2)) {
    if (n.code == kMediaChangedNotice) ++heard[n.tag];
  }
  EXPECT_EQ(heard, (std::map<int, int>{{20, 2}, {21, 2}, {22, 2}, {23, 2}, {24, 2}, {25, 1},
                                       {26, 2}, {27, 2}, {28, 2}, {29, 2}}));
}

TEST_F(FakeDevicesTest, AMediumWithoutAStampStaysPresentWithoutFilesAndIsDroppedNextPoll) {
  tFakeDevice* d0 = Fake(0, 4, {100, 200});
  // The device reports medium 4, but mounting it yields no stamp.
  d0->mountedId = -1;
  Start({d0});
  const tMailAddress listener = k->ListenerAddress();
  int16_t files = -1;
  k->OnTask([&] {
    tFlashClient client;
    client.AddMediaListener(1, listener);
    client.AddRemovalListener(2, listener);
    client.GetFileCount(files);
  });
  EXPECT_TRUE(d0->IsPresent());
  // The device counts as present while its stamp is 0, so presence alone does not mean that files
  // can be listed.
  EXPECT_EQ(gFlash->MediaStamp(0), 0);
  EXPECT_EQ(files, 0);
  EXPECT_EQ(Mark(), 0);

  k->Poll();
  // The removal notice comes alone. The media listener with tag 1 heard nothing of the mount and
  // hears nothing of the drop either.
  EXPECT_EQ(k->Notices().From(0), (std::vector<tNotice>{{kDeviceRemovedNotice, 2, 0}}));
}

// The total is sectors times 512, and used is the total less the free bytes. The second case,
// 8388608 * 512 = 4294967296, is the first that needs more than 32 bits and would wrap to 0 in
// them.
TEST_F(FakeDevicesTest, TotalBytesOfLargeMediaAreComputedIn64Bits) {
  struct tCase {
    int32_t sectors;
    uint64_t free;
    int64_t total;
    int64_t used;
  };
  const tCase cases[] = {
      {2048, 1024, 1048576, 1047552},
      {8388608, 0, 4294967296LL, 4294967296LL},                 // 4 GiB
      {16777216, 1073741824, 8589934592LL, 7516192768LL},       // 8 GiB, 1 GiB free
      {INT32_MAX, 512, int64_t{INT32_MAX} * 512, int64_t{INT32_MAX} * 512 - 512},
  };
  std::vector<tFakeDevice*> devices;
  for (int i = 0; i < 4; ++i) {
    devices.push_back(Fake(static_cast<int16_t>(i), 100 + i, {1}));
    // Has to be set before Start, because the first poll mounts the devices and takes the sizes
    // then.
    devices.back()->sectorsOnMount = cases[i].sectors;
    devices.back()->freeOnMount = cases[i].free;
  }
  Start({devices[0], devices[1], devices[2], devices[3]});
  tDeviceInfo info[4];
  tDeviceStatus status[4];
  // Filled with values that a refused call must wipe: afterwards kind is -1, present is false and
  // the total is 0.
  tDeviceStatus bad;
  bad.present = true;
  bad.totalBytes = 5;
  int32_t badResult = -1;
  k->OnTask([&] {
    tFlashClient client;
    for (int16_t i = 0; i < 4; ++i) {
      client.GetDeviceInfo(i, info[i]);
      client.GetDeviceStatus(i, status[i]);
    }
    badResult = client.GetDeviceStatus(4, bad);
  });
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(info[i].totalBytes, cases[i].total);
    EXPECT_EQ(info[i].usedBytes, cases[i].used);
    EXPECT_EQ(info[i].blockSize, 512);
    EXPECT_EQ(status[i].totalBytes, cases[i].total);
    EXPECT_EQ(status[i].usedBytes, cases[i].used);
    EXPECT_TRUE(status[i].present);
    EXPECT_FALSE(status[i].card.valid);
  }
  EXPECT_EQ(badResult, 1);
  EXPECT_EQ(bad.kind, -1);
  EXPECT_FALSE(bad.present);
  EXPECT_EQ(bad.totalBytes, 0);
}

// First the medium goes while polls are paused, and the device must stay as it was. Then the same
// medium is rescanned, and its files must get ids that were not used before.
TEST_F(FakeDevicesTest, APausedPollChangesNothingAndACardRescanGivesNewIds) {
  tFakeDevice* card = Fake(0, 9, {100, 0, 300}, kCardKind);
  Start({card});
  const tMailAddress listener = k->ListenerAddress();
  tIds before;
  k->OnTask([&] {
    tFlashClient client;
    client.AddMediaListener(1, listener);
    client.SetPollPaused(true);
    IdsOf(0, before);
  });
  ASSERT_EQ(before.count, 2);
  card->mediaId = -1;
  k->Poll();
  EXPECT_TRUE(card->IsPresent());
  int mark = Mark();
  EXPECT_EQ(mark, 1);  // the listener's first notice, at once

  tIds after;
  k->OnTask([&] {
    tFlashClient client;
    client.SetPollPaused(false);
    // Put back before the rescan, so the rescan finds the same medium 9. The new ids therefore
    // come from the rescan and not from a changed medium.
    card->mediaId = 9;
    client.RescanCards();
    IdsOf(0, after);
  });
  ASSERT_EQ(after.count, 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(before.Set().count(after.ids[i]), 0u);
  // The device's slot 0 carries the lower of the two new ids, so ids are given out in slot order.
  EXPECT_EQ(card->tags[0], std::min(after.ids[0], after.ids[1]));
  EXPECT_EQ(k->Notices().From(mark), (std::vector<tNotice>{{kMediaChangedNotice, 1, -1}}));
}

// ---------------------------------------------------------------------------
// The Flash task's own requests and the messages it accepts

TEST_F(FlashManagerTest, TheFlashTaskMakesWriteStreamsAndHoldsWritersBackWhileFiveJobsWait) {
  // Gives the removable drive a medium from the first poll on, and a file that is not open for
  // writing for the notAStream case.
  home.Write("media/card/old.usr", PatternBytes(10));
  k.emplace();
  // The programmer task is not started, so nothing takes jobs from the queue and the counts below
  // stay put until the step takes one itself.
  k->StartFlash();
  k->StartTick();

  struct {
    int32_t absent = -1, absentId = 0, folder = -1, folderId = 0, noRoom = -1;
    int32_t created = -1, id = -1;
    bool markedOpen = false;
    int32_t writes[5] = {-1, -1, -1, -1, -1};
    int32_t unknown = -1, notAStream = -1;
    int16_t jobs = -1, waitersHeld = -1, waitersAfter = -1, jobsAfter = -1;
    int32_t held = -1;
    int16_t firstJobCode = 0;
    int32_t dropped = -1;
  } r;
  tIds old;
  k->OnTask([&] {
    tFlashClient client;
    int32_t id = 0;
    r.absent = client.CreateFile(0, 0, tString::FromText("x.usr"), 0, 0, 4, id);
    r.absentId = id;
    r.folder = client.CreateFile(kCardFolder, 0, tString::FromText("x.usr"), 0, 0, 4, id);
    r.folderId = id;
    // Differs from the refused call above only in its second argument, 10 instead of 0. The answer
    // changes from kCreateNotWritable to 1, so this check comes before the one for a read-only
    // device.
    r.noRoom = client.CreateFile(kCardFolder, 10, tString::FromText("x.usr"), 0, 0, 4, id);
    r.created = client.CreateFile(kRemovableDrive, 0, tString::FromText("new.usr"), 0, 0, 4, r.id);
    tFileInfo info;
    client.FindFile(r.id, info);
    r.markedOpen = info.openForWriting;
    tByteBlock block;
    block.Allocate(4);
    // Each of these is answered with 0 although no job has run: the reply means that the write was
    // admitted to the queue, not that it was carried out.
    for (int32_t& w : r.writes) w = client.WriteFile(r.id, block);
    r.unknown = client.WriteFile(12345, block);
    IdsOf(kRemovableDrive, old);
    r.notAStream = client.WriteFile(old.ids[0], block);
    // Read after the two refused writes, so the expected 5 also shows that those queued nothing.
    r.jobs = gFlash->JobCount();
    // The sixth write is held back: its reply does not come while five
    // jobs wait.
    tMessageRef reply;
    // Sent with Request directly so that the wait for the reply ends after 300 and the step can go
    // on.
    r.held = client.Request(tMessageRef(new tFlashWriteMessage(r.id, block)), kWriteAdmittedReply,
                            reply, 300);
    r.waitersHeld = gFlash->WriteWaiterCount();
    tMessageRef job;
    // Does the programmer's part by hand: taking a job brings five down to four, and
    // ReleaseWriteWaiters then admits the held write, which makes five again with no one waiting.
    gFlash->TakeJob(job);
    r.firstJobCode = job ? job->code : 0;
    gFlash->ReleaseWriteWaiters();
    r.waitersAfter = gFlash->WriteWaiterCount();
    r.jobsAfter = gFlash->JobCount();
    // A request without a handler is dropped.
    r.dropped = client.Request(tMessageRef(new tMessage(kFlashId, 10001)), 1, reply, 300);
  });
  EXPECT_EQ(r.absent, 4);
  EXPECT_EQ(r.absentId, -1);
  EXPECT_EQ(r.folder, kCreateNotWritable);  // the card folder is read only
  EXPECT_EQ(r.folderId, -1);
  EXPECT_EQ(r.noRoom, 1);
  EXPECT_EQ(r.created, 0);
  EXPECT_GE(r.id, 0);
  EXPECT_TRUE(r.markedOpen);
  EXPECT_TRUE(home.Exists("media/card/new.usr"));
  for (int32_t w : r.writes) EXPECT_EQ(w, 0);
  EXPECT_EQ(r.unknown, 1);
  EXPECT_EQ(r.notAStream, 1);
  EXPECT_EQ(r.jobs, 5);
  EXPECT_EQ(r.held, kMailTimeout);
  EXPECT_EQ(r.waitersHeld, 1);
  EXPECT_EQ(r.firstJobCode, kWriteRequest);
  EXPECT_EQ(r.waitersAfter, 0);
  EXPECT_EQ(r.jobsAfter, 5);
  EXPECT_EQ(r.dropped, kMailTimeout);
}

// Atomic because the last reference may be dropped on the Flash task while the test thread reads
// the count.
std::atomic<int> gObjectsReleased{0};
class tCountedObject : public tSharedObject {
 public:
  ~tCountedObject() override { ++gObjectsReleased; }
};

// Posting returns before the Flash task has handled the message, so the test waits for that task
// to be idle before it counts. Exactly one release is expected: none would be a leaked reference.
TEST_F(FlashManagerTest, MessagesThirtySevenAndThirtyEightAreAcceptedAndTheObjectReleased) {
  k.emplace();
  k->StartFlash();
  gObjectsReleased = 0;
  int32_t posted[2] = {-1, -1};
  k->OnTask([&] {
    tFlashClient client;
    posted[0] = client.PostValues(1, 2, 3);
    posted[1] = client.PostObject(1, 2, tSharedObjectRef(new tCountedObject()), 3);
  });
  k->WaitUntilFlashIdle();
  EXPECT_EQ(posted[0], 0);
  EXPECT_EQ(posted[1], 0);
  EXPECT_EQ(gObjectsReleased.load(), 1);
}

// A tick is posted only while no earlier one is pending, so a slow Flash task finds one poll
// waiting and not a backlog.
TEST_F(FlashManagerTest, PollTicksDoNotPileUpWhileOneWaits) {
  k.emplace();  // no Flash task: nothing takes the ticks
  {
    tInterruptGuard bracket;
    gFlash->PostPollTick();  // no mailbox yet: nothing
  }
  tMailAddress address;
  k->OnTask([&] {
    tMailboxRef mailbox(new tMailbox());
    address = mailbox->Address();
    // The runner's mailbox takes the place of the Flash task's own. Nobody reads it, so its queue
    // length counts the ticks that were really posted.
    gFlash->SetTaskMailbox(mailbox);
  });
  for (int i = 0; i < 3; ++i) {
    tInterruptGuard bracket;
    gFlash->PostPollTick();
  }
  int32_t queued = 0;
  {
    tInterruptGuard bracket;
    queued = gMailboxRegistry.GetQueueLength(address);
  }
  EXPECT_EQ(queued, 1);
  // Clears the pending mark but takes nothing from the mailbox. The next tick is therefore posted
  // beside the first, and the queue length becomes 2.
  gFlash->PollTickTaken();
  {
    tInterruptGuard bracket;
    gFlash->PostPollTick();
    queued = gMailboxRegistry.GetQueueLength(address);
  }
  EXPECT_EQ(queued, 2);
}

// Builds its own device table, since it needs fakes for the source and the absent target but a
// real folder drive as the target. CopyFile checks both ends and creates the target file before it
// queues a job.
TEST(FlashCopy, ACopyIsPreparedOnTheCallersTaskAndQueuedForTheProgrammer) {
  tUnitHome home;
  home.MakeFolder("media/card");
  home.Settings("[Removable Media]\nFolders=" + home.Path() + "/media\nMountPointsOnly=0\n");
  auto* source = new tFakeDevice(0);
  source->mediaId = 1;
  source->sizes[0] = 700;
  auto* absent = new tFakeDevice(1);
  std::optional<tFlashKernel> k;
  k.emplace([&] {
    tStorageDeviceRef devices[] = {tStorageDeviceRef(source), tStorageDeviceRef(absent),
                                   tStorageDeviceRef(new tDriveDevice(1, 2))};
    gFlash.Build(devices, 3);
  });
  k->StartFlash();
  struct {
    int32_t unknown = -1, unknownId = 0, badTarget = -1, absentTarget = -1, copied = -1;
    int32_t newId = -1;
    int16_t jobs = -1, jobCode = 0;
    bool targetOpen = false;
  } r;
  const tMailAddress progress = k->ListenerAddress();
  k->OnTask([&] {
    tFlashClient client;
    tFileInfo info;
    client.GetFileInfo(0, info);
    int32_t id = 0;
    r.unknown = client.CopyFile(999, 2, progress, id);
    r.unknownId = id;
    // Index 7 lies outside the table of three; index 1 in the next call is inside it but has no
    // medium. Both give kCopyBadTarget.
    r.badTarget = client.CopyFile(info.fileId, 7, progress, id);
    r.absentTarget = client.CopyFile(info.fileId, 1, progress, id);
    r.copied = client.CopyFile(info.fileId, 2, progress, r.newId);
    // The three refused copies must queue nothing, so the one that succeeded accounts for the only
    // job. With no programmer task running it is still there to be taken.
    r.jobs = gFlash->JobCount();
    tMessageRef job;
    gFlash->TakeJob(job);
    r.jobCode = job ? job->code : 0;
    tFileInfo target;
    client.FindFile(r.newId, target);
    // The copy has been prepared but not run, so the target must still be marked as open for
    // writing.
    r.targetOpen = target.openForWriting;
  });
  EXPECT_EQ(r.unknown, kCopyBadSource);
  EXPECT_EQ(r.unknownId, -1);
  EXPECT_EQ(r.badTarget, kCopyBadTarget);
  EXPECT_EQ(r.absentTarget, kCopyBadTarget);
  EXPECT_EQ(r.copied, kCopyOk);
  EXPECT_GE(r.newId, 0);
  EXPECT_EQ(r.jobs, 1);
  EXPECT_EQ(r.jobCode, kCopyJobCode);
  EXPECT_TRUE(r.targetOpen);
  // Already in the folder although no data was copied: the file is created during preparation, on
  // the caller's task.
  EXPECT_TRUE(home.Exists("media/card/F0"));
}

// A FAT card in the card reader's place: the manager serves it to the FAT
// library, so the Flash task's first poll mounts it as FAT and lists its
// files; a rescan lists them again under new ids.
TEST(FlashFatCard, ACardInTheReadersPlaceMountsAsFatAndIsRescanned) {
  REQUIRE_TOOLS();
  tTempFolder folder;
  const std::string image = folder / "card.img";
  // FAT16 with one sector per cluster; 8000 blocks of 1024 bytes make 16000 sectors, enough
  // clusters for FAT16. The 3000-byte file then needs six clusters, so reading it has to follow a
  // cluster chain.
  ASSERT_EQ(RunTool("mkfs.fat -F 16 -s 1 -C " + image + " 8000").code, 0);
  folder.Write("map.ky5", FileBytes(3000, 1));
  ASSERT_EQ(RunTool("mcopy -i " + image + " " + (folder / "map.ky5") + " ::/map.ky5").code, 0);

  std::optional<tFlashKernel> k;
  k.emplace([&] {
    tStorageDeviceRef card(new tImageCard(image));
    gFlash.Build(&card, 1);
  });
  k->StartFlash();
  // Made on the test thread because a vector allocates, which a step must not do. The arguments
  // must match those used to write map.ky5 above.
  const std::vector<uint8_t> expected = FileBytes(3000, 1);
  struct {
    int32_t format = -1;
    int16_t files = 0, filesAfter = 0;
    int32_t size = 0, idBefore = -1, idAfter = -1;
    bool nameOk = false, bytesOk = false;
  } r;
  k->OnTask([&] {
    tFlashClient client;
    int32_t format = -1;
    client.GetFormatKind(0, format);
    r.format = format;
    client.GetFileCount(r.files);
    tFileInfo info;
    client.GetFileInfo(0, info);
    r.idBefore = info.fileId;
    r.size = info.size;
    r.nameOk = info.name.IsEqual(tString::FromText("Map.ky5"));
    tFile file;
    // Doubles as the loop condition: if opening fails no byte is read, and the first wrong byte
    // ends the loop with bytesOk false.
    r.bytesOk = file.Open(info.fileId, true);
    for (int32_t i = 0; i < 3000 && r.bytesOk; ++i) {
      uint8_t b = 0;
      file.ReadByte(b);
      r.bytesOk = b == expected[static_cast<size_t>(i)];
    }
    file.Close();
    client.RescanCards();
    client.GetFileCount(r.filesAfter);
    client.GetFileInfo(0, info);
    r.idAfter = info.fileId;
  });
  EXPECT_EQ(r.format, kFormatFat);
  EXPECT_EQ(r.files, 1);
  EXPECT_EQ(r.size, 3000);
  EXPECT_TRUE(r.nameOk);
  EXPECT_TRUE(r.bytesOk);
  EXPECT_EQ(r.filesAfter, 1);
  // Stricter than being different: ids go up, so a rescan cannot hand out a lower one again.
  EXPECT_GT(r.idAfter, r.idBefore);
}

// Sends blocks as a length followed by that many bytes. Lengths from 1 to kMaxStreamLength are
// taken; for others the block must stay as it was.
TEST(ByteBlock, StreamFormKeepsBlocksOfTheLengthsTheUnitSends) {
  const int32_t lengths[] = {1, 20479, 0, 20480, -5};
  for (int32_t length : lengths) {
    SCOPED_TRACE(length);
    tMemoryStream stream;
    stream.WriteInt(length);
    // A negative length writes no bytes. For 20480 all the bytes are there, so the refusal rests
    // on the length and not on a stream that ends early.
    for (int32_t i = 0; i < std::max(length, 0); ++i) stream.WriteByte(static_cast<uint8_t>(i));
    tByteBlock block;
    // A known earlier length: after a refused read it must still be 2.
    block.Allocate(2);
    stream.SetReadPosition(0);
    block.Read(stream);
    const bool accepted = length >= 1 && length <= tByteBlock::kMaxStreamLength;
    EXPECT_EQ(block.length, accepted ? length : 2);
    if (accepted) {
      // Byte i holds the low eight bits of i. For length 20479 the last index is 20478, so the
      // last byte is 254.
      EXPECT_EQ(block.Data()[length - 1], static_cast<uint8_t>(length - 1));
      tMemoryStream out;
      block.Write(out);
      // The length takes four bytes ahead of the data: 20479 bytes of content make 20483 in the
      // stream.
      EXPECT_EQ(out.WritePosition(), 4 + length);
    }
  }
}

// Needs no kernel or devices. The shown flag limits drawing: ShowCardIcon draws while it is clear
// and sets it, and clearing it stands for a newly composed frame. The counters are static so that
// the drawer lambda can reach them without a capture.
TEST(CardIcon, IsDrawnOncePerComposedFrame) {
  static int drawn = 0;
  static int16_t image = 0;
  tFlashManager manager(nullptr, 0);
  manager.ShowCardIcon(tFlashManager::kCardActivityImage);
  EXPECT_TRUE(manager.CardIconShown());  // no screen: nothing drawn, the flag set all the same
  // Without this, the flag left by the call with no drawer would suppress the first real drawing,
  // and drawn would stay at 0.
  manager.ClearCardIconShown();
  manager.SetCardIconDrawer([](int16_t i) {
    ++drawn;
    image = i;
  });
  manager.ShowCardIcon(tFlashManager::kCardActivityImage);
  manager.ShowCardIcon(tFlashManager::kCardActivityImage);
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(image, 73);
  manager.ClearCardIconShown();
  manager.ShowCardIcon(tFlashManager::kCardActivityImage);
  EXPECT_EQ(drawn, 2);
}

}  // namespace
}  // namespace storage_test
