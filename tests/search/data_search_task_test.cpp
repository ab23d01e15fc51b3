// The DataSearch task inside the real kernel, with the storage manager over a
// card folder (a removable drive), a unit's store and a requester task that
// posts commands through the client and collects what comes back with a
// deadline: empty slots and other components released without a reply while
// the task keeps serving, nothing leaked; a request before the task
// registered lost and the same one answered afterwards; replies in arrival
// order; the tide and current skip over a recording tide port; the transfer
// commands with their names, devices, progress and results, and hostile
// images through command 15.
#include "search/data_search_task.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kernel/component_registry.h"
#include "search/data_search_client.h"
#include "search/search_cancel.h"
#include "storage/drive_device.h"
#include "storage/card_fixture.h"
#include "storage/flash_fixture.h"
#include "storage/temp_folder.h"
#include "userdata/point_data_fixture.h"
#include "userdata/transfer_image.h"
#include "userdata/user_data_content.h"
#include "userdata/user_data_messages.h"

namespace search {
namespace data_search_task_test {
namespace {

using userdata_test::tPointData;

// A FAT card kept in an image file, and a removable drive: a folder of the PC.
constexpr int16_t kCard = 0;
constexpr int16_t kDrive = 1;
constexpr int16_t kNoDevice = 3;
constexpr int32_t kTime = 900000000;

// What came to the requester's mailbox, in order: the code and the value of
// each message (a percent, a result, or a reply's sequence). Written on the
// requester task: fixed fields only.
struct tMail {
  static constexpr int kCapacity = 256;
  int count = 0;
  int16_t codes[kCapacity] = {};
  int32_t values[kCapacity] = {};

  void Add(const tMessage& m) {
    int32_t value = -1;
    if (const auto* p = dynamic_cast<const userdata::tUserDataSaveProgress*>(&m)) value = p->percent;
    if (const auto* p = dynamic_cast<const userdata::tUserDataLoadProgress*>(&m)) value = p->percent;
    if (const auto* r = dynamic_cast<const userdata::tUserDataSaveResult*>(&m)) value = r->result;
    if (const auto* r = dynamic_cast<const userdata::tUserDataLoadResult*>(&m)) value = r->result;
    if (const auto* s = dynamic_cast<const tSearchReply*>(&m)) value = s->sequence;
    if (count < kCapacity) {
      codes[count] = m.code;
      values[count] = value;
    }
    ++count;
  }
  std::vector<int16_t> Codes() const { return std::vector<int16_t>(codes, codes + std::min(count, kCapacity)); }
  std::vector<std::pair<int16_t, int32_t>> All() const {
    std::vector<std::pair<int16_t, int32_t>> out;
    for (int i = 0; i < std::min(count, kCapacity); ++i) out.push_back({codes[i], values[i]});
    return out;
  }
  int CountOf(int16_t code) const {
    int n = 0;
    for (int i = 0; i < std::min(count, kCapacity); ++i) n += codes[i] == code;
    return n;
  }
  std::pair<int16_t, int32_t> Last() const {
    return count > 0 && count <= kCapacity ? std::pair<int16_t, int32_t>{codes[count - 1], values[count - 1]}
                                           : std::pair<int16_t, int32_t>{-1, -1};
  }
};

// The tide predictions as the DataSearch task reaches them: the sequences
// asked, and a reply 70 or 73 carrying each, as the real bodies post.
class tRecordingTides : public tTideQueryPort {
 public:
  static constexpr int kCapacity = 32;
  void FindTideStations(const tStationArgs& request) override { Answer(request, kFindTideStationsReply); }
  void FindCurrentStations(const tStationArgs& request) override { Answer(request, kFindCurrentStationsReply); }

  std::atomic<int> count{0};
  int32_t asked[kCapacity] = {};  // code * 100000 + sequence

 private:
  void Answer(const tStationArgs& request, int16_t code) {
    const int n = count.load();
    if (n < kCapacity) asked[n] = code * 100000 + request.sequence;
    count.store(n + 1);
    tMessageRef reply;
    if (code == kFindTideStationsReply) {
      auto* r = new (std::nothrow) tTideStationsReply();
      reply.Assign(r);
      if (r) r->answer.sequence = request.sequence;
    } else {
      auto* r = new (std::nothrow) tCurrentStationsReply();
      reply.Assign(r);
      if (r) r->answer.sequence = request.sequence;
    }
    PostSearchReply(reply, request.replyTo);
  }
};

// Where a built image goes, and the transfer mode left after each receipt.
class tRecordingSender : public userdata::tUserDataBlockSender {
 public:
  bool SendBlock(const storage::tByteBlock& image) override {
    lastLength.store(image.length);
    sent.fetch_add(1);
    return true;
  }
  std::atomic<int> sent{0};
  std::atomic<int32_t> lastLength{-1};
};
class tRecordingMode : public userdata::tTransferModePort {
 public:
  void LeaveTransferMode() override { left.fetch_add(1); }
  std::atomic<int> left{0};
};

// A message that counts its own end.
std::atomic<int> gEnded{0};
class tCountedMessage : public tMessage {
 public:
  tCountedMessage(int32_t component, int16_t code) : tMessage(component, code) {}
  ~tCountedMessage() override { gEnded.fetch_add(1); }
};

class DataSearchTaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_TOOLS();
    image_ = home_ / "card.img";
    ASSERT_EQ(storage_test::RunTool("mkfs.fat -F 12 -n CARD -C " + image_ + " 2000").code, 0);
    home_.MakeFolder("media/card");
    home_.Settings("[Removable Media]\nFolders=" + home_.Path() + "/media\nMountPointsOnly=0\n");
    SearchCancel().Clear();
    unit_ = std::make_unique<tPointData>();
    k_.emplace([&] {
      storage::tStorageDeviceRef devices[] = {storage::tStorageDeviceRef(new storage_test::tImageCard(image_)),
                                              storage::tStorageDeviceRef(new storage::tDriveDevice(1, kDrive))};
      storage::gFlash.Build(devices, 2);
    });
    k_->StartFlash();
    k_->StartProgrammer();
    const std::string file = home_ / "unit.dat";
    int32_t started = -1;
    k_->OnTask([&] { started = unit_->store.Start(file.c_str()); });
    ASSERT_EQ(started, 0);
    keepers_.emplace(userdata_test::KeepersOf(*unit_));
    tDataSearchLinks links;
    links.keepers = &*keepers_;
    links.sender = &sender_;
    links.transferMode = &mode_;
    links.tides = &tides_;
    BindDataSearchLinks(links);
  }
  void TearDown() override {
    k_.reset();
    BindDataSearchLinks({});
    ReleaseDataSearchMailbox();
    keepers_.reset();
    unit_.reset();
    SearchCancel().Clear();
  }

  void StartDataSearch() {
    tTaskHarness::Run({new tTask(kDataSearchPriority, &DataSearchTask, nullptr, kDataSearchStackBytes, "DataSearch")});
    ASSERT_TRUE(WaitUntil([] {
      tInterruptGuard bracket;
      return gComponentRegistry->ServerAddress(kDataSearchId).index >= 0;
    }));
  }

  // On the requester task: post(reply address) sends, then mail is taken
  // until the message that answers last (its code, and its value unless -1)
  // has come, or 20 s passed. What the DataSearch task had before it has
  // been answered by then: it serves in arrival order.
  tMail Exchange(const std::function<void(tMailAddress)>& post, int16_t lastCode, int32_t lastValue = -1) {
    tMail mail;
    k_->OnTask([&] {
      tMailboxRef box(new tMailbox());
      post(box->Address());
      for (int waits = 0; waits < 200; ++waits) {
        if (box->Wait(100) != kMailOk) continue;
        tMessageRef m;
        bool last = false;
        while (box->Take(m) == kMailOk) {
          mail.Add(*m);
          last = last || (m->code == lastCode && (lastValue == -1 || mail.Last().second == lastValue));
          m.Reset();
        }
        if (last) break;
      }
    });
    return mail;
  }

  // A command that answers at once and touches no file: the import of the
  // default file from a device that is not there (result 1).
  static void PostSentinel(tMailAddress to) { tDataSearchClient().ImportUserDataDefault(15, kNoDevice, to); }

  // The drive's folder and the folders around it, names and sizes.
  std::vector<std::string> FolderListing() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(home_.Path())) {
      const std::string name = e.path().string().substr(home_.Path().size());
      if (name == "/unit.dat" || name == "/card.img") continue;
      out.push_back(name + (e.is_regular_file() ? " " + std::to_string(e.file_size()) : ""));
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  // Every folder and file of the card, as mtools sees it.
  std::string CardListing() const { return storage_test::RunTool("mdir -i " + image_ + " -/ -b ::").output; }

  int16_t WaypointCount() {
    int16_t count = -1;
    k_->OnTask([&] { unit_->waypoints.GetWaypointCount(count); });
    return count;
  }

  storage_test::tUnitHome home_;
  std::string image_;
  std::optional<storage_test::tFlashKernel> k_;
  std::unique_ptr<tPointData> unit_;
  std::optional<userdata::tPointDataKeepers> keepers_;
  tRecordingSender sender_;
  tRecordingMode mode_;
  tRecordingTides tides_;
};

TEST_F(DataSearchTaskTest, EmptySlotsAndOtherComponentsGoWithoutAReplyWhileTheTaskServes) {
  StartDataSearch();
  // A request's post waits for its reply, here until its time-out.
  k_->StartTick();
  gEnded = 0;
  int posted = 0;
  int timedOut = 0;
  const tMail mail = Exchange(
      [&](tMailAddress to) {
        const tMailAddress server = tDataSearchClient().GetServerAddress();
        auto post = [&](int32_t component, int16_t code) {
          tMessageRef m(new (std::nothrow) tCountedMessage(component, code));
          m->replyTo = to;
          const int32_t result = PostMail(server, m, 100);
          if (result == kMailOk || result == kMailTimeout) ++posted;
          if (result == kMailTimeout) ++timedOut;
        };
        for (int16_t code : {1, 3, 9, 25, 63, 88, 89, 200, -1, -32768, 9999, 10028, 32767}) post(kDataSearchId, code);
        for (int16_t code = 10000; code < 10028; ++code) post(kDataSearchId, code);
        // A filled slot whose message is not its command's class.
        for (int16_t code : {14, 15, 16, 19, 61, 62, 69, 72}) post(kDataSearchId, code);
        // Another component under a filled slot's code.
        post(kDatabaseId, 19);
        post(kGpsId, 62);
        PostSentinel(to);
      },
      userdata::kUserDataLoadResultCode);
  EXPECT_EQ(mail.All(), (std::vector<std::pair<int16_t, int32_t>>{{userdata::kUserDataLoadResultCode, 1}}));
  EXPECT_EQ(posted, 13 + 28 + 8 + 2);
  // 10028 and 32767 are request codes too, outside the request table.
  EXPECT_EQ(timedOut, 28 + 2);
  EXPECT_EQ(gEnded.load(), posted);
}

TEST_F(DataSearchTaskTest, ARequestBeforeDataSearchRegistersIsLostAndTheSameOneAfterwardsIsAnswered) {
  int32_t early = kMailOk;
  k_->OnTask([&] {
    tMailboxRef box(new tMailbox());
    early = tDataSearchClient().ImportUserDataDefault(15, kNoDevice, box->Address());
  });
  EXPECT_EQ(early, kMailBadAddress);
  StartDataSearch();
  const tMail mail = Exchange(&PostSentinel, userdata::kUserDataLoadResultCode);
  EXPECT_EQ(mail.All(), (std::vector<std::pair<int16_t, int32_t>>{{userdata::kUserDataLoadResultCode, 1}}));
}

TEST_F(DataSearchTaskTest, RepliesComeInTheOrderTheRequestsArrived) {
  StartDataSearch();
  const tMail mail = Exchange(
      [](tMailAddress to) {
        tDataSearchClient client;
        client.FindTideStations(tHandle(), kTime, 0, 41, to);
        client.ExportUserDataDefault(15, kNoDevice, kTime, to);
        client.FindCurrentStations(tHandle(), kTime, 0, 42, to);
        client.ImportUserData(15, kCard, tString::FromText("x.txt"), to);
        client.FindTideStations(tHandle(), kTime, 0, 43, to);
        client.ExportUserData(15, kNoDevice, tString::FromText("Data.usr"), kTime, to);
        client.FindCurrentStations(tHandle(), kTime, 0, 44, to);
      },
      kFindCurrentStationsReply, 44);
  using userdata::kUserDataLoadResultCode;
  using userdata::kUserDataSaveResultCode;
  EXPECT_EQ(mail.All(), (std::vector<std::pair<int16_t, int32_t>>{{kFindTideStationsReply, 41},
                                                                  {kUserDataSaveResultCode, userdata::kUserDataSaveFailed},
                                                                  {kFindCurrentStationsReply, 42},
                                                                  {kUserDataLoadResultCode, 1},
                                                                  {kFindTideStationsReply, 43},
                                                                  {kUserDataSaveResultCode, userdata::kUserDataSaveFailed},
                                                                  {kFindCurrentStationsReply, 44}}));
}

// The skip of 69 and 72 through the task: a query the requester gave up on
// goes without a reply; the kinds keep their own values.
TEST_F(DataSearchTaskTest, TideAndCurrentQueriesGivenUpOnAreSkipped) {
  StartDataSearch();
  struct tCase {
    bool tide;
    uint16_t cancelled, sequence;
    bool runs;
  };
  const tCase cases[] = {
      {true, 0, 0, true},      {true, 0, 65535, true},  {true, 9, 9, false},  {true, 9, 10, true},
      {true, 65535, 0, true},  {true, 9, 8, false},     {false, 0, 5, true},  {false, 20, 20, false},
      {false, 20, 21, true},   {false, 65535, 0, true}, {false, 20, 19, false},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.tide ? "tide" : "current") << " c " << c.cancelled << " q " << c.sequence);
    tides_.count = 0;
    SearchCancel().Clear();
    const tMail mail = Exchange(
        [&](tMailAddress to) {
          tDataSearchClient client;
          if (c.tide) {
            tDataSearchClient::CancelTideQueries(c.cancelled);
            // The other kind's value does not skip this one.
            tDataSearchClient::CancelCurrentQueries(c.sequence);
            client.FindTideStations(tHandle(), kTime, 1, static_cast<int16_t>(c.sequence), to);
          } else {
            tDataSearchClient::CancelCurrentQueries(c.cancelled);
            tDataSearchClient::CancelTideQueries(c.sequence);
            client.FindCurrentStations(tHandle(), kTime, 1, static_cast<int16_t>(c.sequence), to);
          }
          PostSentinel(to);
        },
        userdata::kUserDataLoadResultCode);
    const int16_t reply = c.tide ? kFindTideStationsReply : kFindCurrentStationsReply;
    EXPECT_EQ(tides_.count.load(), c.runs ? 1 : 0);
    EXPECT_EQ(mail.CountOf(reply), c.runs ? 1 : 0);
    if (c.runs) {
      EXPECT_EQ(tides_.asked[0], reply * 100000 + c.sequence);
    }
  }
}

TEST_F(DataSearchTaskTest, TheTideSlotsAreEmptyUntilThePredictionsAreBound) {
  tDataSearchLinks links;
  links.keepers = &*keepers_;
  BindDataSearchLinks(links);
  StartDataSearch();
  const tMail mail = Exchange(
      [](tMailAddress to) {
        tDataSearchClient client;
        client.FindTideStations(tHandle(), kTime, 0, 1, to);
        client.FindCurrentStations(tHandle(), kTime, 0, 1, to);
        PostSentinel(to);
      },
      userdata::kUserDataLoadResultCode);
  EXPECT_EQ(mail.All(), (std::vector<std::pair<int16_t, int32_t>>{{userdata::kUserDataLoadResultCode, 1}}));
  EXPECT_EQ(tides_.count.load(), 0);
}

// Commands 61 and 62 take a plain ".usr" name on a device the unit has:
// only the first name writes (and reads) anything. On the card, export and
// import; on the drive (a folder of the PC), the export: the folders around
// it stay as they were.
TEST_F(DataSearchTaskTest, NamedTransfersTakeOnlyAPlainUserDataFileOnAKnownDevice) {
  StartDataSearch();
  k_->OnTask([&] { userdata_test::AddWaypoint(*unit_, userdata_test::MakeWaypoint("ONE", 1)); });
  struct tCase {
    const char* name;
    int16_t device;
    bool taken;
  };
  const tCase cases[] = {
      {"../x.usr", kCard, false},  {"a/b.usr", kCard, false},    {"/etc/x.usr", kCard, false},
      {"x.txt", kCard, false},     {"", kCard, false},           {".usr", kCard, false},
      {"Data.usr", kNoDevice, false}, {"Data.usr", -1, false},   {"../x.usr", kDrive, false},
      {"a/b.usr", kDrive, false},  {"/etc/x.usr", kDrive, false}, {"x.txt", kDrive, false},
      {"", kDrive, false},         {"Data.usr", kDrive, true},    {"Data.usr", kCard, true},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "\"" << c.name << "\" on " << c.device);
    const std::vector<std::string> folderBefore = FolderListing();
    const std::string cardBefore = CardListing();
    const tString name = tString::FromUtf8(c.name);
    const tMail exported = Exchange(
        [&](tMailAddress to) { tDataSearchClient().ExportUserData(15, c.device, name, kTime, to); },
        userdata::kUserDataSaveResultCode);
    EXPECT_EQ(exported.Last(), (std::pair<int16_t, int32_t>{userdata::kUserDataSaveResultCode,
                                                             c.taken ? userdata::kUserDataSaved : userdata::kUserDataSaveFailed}));
    if (!c.taken) {
      EXPECT_EQ(exported.count, 1);
      EXPECT_EQ(FolderListing(), folderBefore);
      EXPECT_EQ(CardListing(), cardBefore);
    } else {
      EXPECT_GT(exported.CountOf(userdata::kUserDataSaveProgressCode), 0);
      if (c.device == kDrive) {
        EXPECT_NE(FolderListing(), folderBefore);
      } else {
        EXPECT_NE(CardListing(), cardBefore);
      }
    }
    if (c.device == kDrive) continue;
    const tMail imported = Exchange(
        [&](tMailAddress to) { tDataSearchClient().ImportUserData(15, c.device, name, to); },
        userdata::kUserDataLoadResultCode);
    EXPECT_EQ(imported.Last(), (std::pair<int16_t, int32_t>{userdata::kUserDataLoadResultCode, c.taken ? 0 : 1}));
    EXPECT_EQ(imported.count > 1, c.taken);
  }
  EXPECT_TRUE(home_.Exists("media/card/Data.usr"));
  EXPECT_FALSE(home_.Exists("media/x.usr"));
  EXPECT_FALSE(home_.Exists("x.usr"));
  EXPECT_FALSE(std::filesystem::exists("/etc/x.usr"));
  EXPECT_NE(CardListing().find("DATA"), std::string::npos);
}

// Commands 14 and 19 on the default name: progress to the reply address,
// then the result.
TEST_F(DataSearchTaskTest, TheDefaultFileReportsProgressThenItsResult) {
  StartDataSearch();
  k_->OnTask([&] { userdata_test::FillStore(*unit_); });
  const tMail saved = Exchange(
      [](tMailAddress to) { tDataSearchClient().ExportUserDataDefault(15, kCard, kTime, to); },
      userdata::kUserDataSaveResultCode);
  ASSERT_GT(saved.count, 1);
  EXPECT_EQ(saved.Last(), (std::pair<int16_t, int32_t>{userdata::kUserDataSaveResultCode, 0}));
  EXPECT_EQ(saved.CountOf(userdata::kUserDataSaveProgressCode), saved.count - 1);

  // Read back into a store that holds nothing yet.
  std::unique_ptr<tPointData> other = std::make_unique<tPointData>();
  const std::string file = home_ / "other.dat";
  int32_t started = -1;
  k_->OnTask([&] { started = other->store.Start(file.c_str()); });
  ASSERT_EQ(started, 0);
  const userdata::tPointDataKeepers otherKeepers = userdata_test::KeepersOf(*other);
  tDataSearchLinks links;
  links.keepers = &otherKeepers;
  BindDataSearchLinks(links);
  const tMail loaded = Exchange(
      [](tMailAddress to) { tDataSearchClient().ImportUserDataDefault(15, kCard, to); },
      userdata::kUserDataLoadResultCode);
  ASSERT_GT(loaded.count, 1);
  EXPECT_EQ(loaded.Last(), (std::pair<int16_t, int32_t>{userdata::kUserDataLoadResultCode, 0}));
  EXPECT_EQ(loaded.CountOf(userdata::kUserDataLoadProgressCode), loaded.count - 1);
  userdata_test::tStoreContents sent, arrived;
  k_->OnTask([&] {
    sent = userdata_test::ContentsOf(*unit_);
    arrived = userdata_test::ContentsOf(*other);
  });
  EXPECT_TRUE(arrived.SameItems(sent));
  k_.reset();
}

// Command 16 builds the image and hands it to the sender; command 15 takes
// an image from the serial peer: the unit's own is read whole, a hostile one
// is refused without touching the store, and either way the transfer mode
// is left.
TEST_F(DataSearchTaskTest, ImagesFromTheSerialPeerAreCheckedBeforeTheStoreTakesThem) {
  StartDataSearch();
  std::unique_ptr<tPointData> source = std::make_unique<tPointData>();
  const std::string file = home_ / "source.dat";
  int32_t started = -1;
  std::vector<uint8_t> image;
  k_->OnTask([&] {
    started = source->store.Start(file.c_str());
    for (int32_t n = 0; n < 3; ++n) {
      userdata_test::AddWaypoint(*source, userdata_test::MakeWaypoint("W" + std::to_string(n), n));
    }
    storage::tByteBlock block;
    userdata::BuildUserDataImage(userdata::kSelectAllKinds, userdata_test::KeepersOf(*source), nullptr, block);
    image.assign(block.Data(), block.Data() + block.length);
  });
  ASSERT_EQ(started, 0);
  ASSERT_GT(image.size(), 12u);

  const tMail sent = Exchange(
      [](tMailAddress to) { tDataSearchClient().SendUserData(tTransferBuffer{{}, 0, userdata::kSelectAllKinds}, to); },
      userdata::kUserDataSaveResultCode);
  EXPECT_EQ(sent.Last(), (std::pair<int16_t, int32_t>{userdata::kUserDataSaveResultCode, 0}));
  // The unit's store is empty so far: the version and four counts of 0.
  EXPECT_EQ(sender_.sent.load(), 1);
  EXPECT_EQ(sender_.lastLength.load(), 12);

  auto receive = [&](const std::vector<uint8_t>& bytes, int32_t claimed) {
    return Exchange(
        [&](tMailAddress to) {
          tTransferBuffer buffer;
          if (!bytes.empty()) {
            void* block = AllocArrayBlock(static_cast<int32_t>(bytes.size()), 1);
            std::memcpy(block, bytes.data(), bytes.size());
            buffer.bytes.Assign(block);
          }
          buffer.length = claimed;
          buffer.kind = userdata::kSelectAllKinds;
          tDataSearchClient().ReceiveUserData(buffer, to);
        },
        userdata::kUserDataLoadResultCode);
  };
  auto size = [](const std::vector<uint8_t>& b) { return static_cast<int32_t>(b.size()); };
  std::vector<uint8_t> otherVersion = image;
  otherVersion[0] = 3;
  std::vector<uint8_t> hugeCount = image;
  hugeCount[4] = 0xFF;  // the waypoint count, 16 bits after the version
  hugeCount[5] = 0x7F;
  const std::vector<uint8_t> garbage = {0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0x7F};
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t length;
  } hostile[] = {
      {"no bytes", {}, 0},
      {"another version", otherVersion, size(otherVersion)},
      {"cut short", std::vector<uint8_t>(image.begin(), image.begin() + 20), 20},
      {"cut at its last byte", std::vector<uint8_t>(image.begin(), image.end() - 1), size(image) - 1},
      {"a count beyond its bytes", hugeCount, size(hugeCount)},
      {"a waypoint cut short", garbage, size(garbage)},
  };
  int left = 0;
  for (const auto& h : hostile) {
    SCOPED_TRACE(h.what);
    const tMail mail = receive(h.bytes, h.length);
    EXPECT_EQ(mail.Last(), (std::pair<int16_t, int32_t>{userdata::kUserDataLoadResultCode, userdata::kUserDataInvalid}));
    EXPECT_EQ(WaypointCount(), 0);
    EXPECT_EQ(mode_.left.load(), ++left);
  }
  const tMail good = receive(image, size(image));
  EXPECT_EQ(good.Last(), (std::pair<int16_t, int32_t>{userdata::kUserDataLoadResultCode, userdata::kUserDataLoaded}));
  EXPECT_EQ(WaypointCount(), 3);
  EXPECT_EQ(mode_.left.load(), ++left);
  k_.reset();
}

}  // namespace
}  // namespace data_search_task_test
}  // namespace search
