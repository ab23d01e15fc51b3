// The user data file on a FAT card in the real kernel: export and import
// commands with their messages to the requester, the file read back by
// outside tools and by our own reader, a replaced file that stays whole
// until its successor is, names that are not the card's refused, and an
// export that fills the card leaving the old file as it was.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "storage/card_fixture.h"
#include "storage/flash_client.h"
#include "storage/flash_fixture.h"
#include "user_data_content.h"
#include "userdata/user_data_file.h"
#include "userdata/transfer_image.h"
#include "userdata/user_data_messages.h"
#include "usr_layout.h"

namespace userdata_test {
namespace {

using storage_test::RunTool;

// What came to the requester's mailbox: the code and the value of each
// message. Filled on the runner task: fixed fields only.
struct tMail {
  static constexpr int kCapacity = 128;
  int count = 0;
  int16_t codes[kCapacity] = {};
  int32_t values[kCapacity] = {};

  std::vector<int16_t> Codes() const { return std::vector<int16_t>(codes, codes + std::min(count, kCapacity)); }
  int16_t lastCode = -1;
  int32_t lastValue = -1;
  int32_t Last() const { return lastValue; }
  int CountOf(int16_t code) const {
    int n = 0;
    for (int i = 0; i < std::min(count, kCapacity); ++i) n += codes[i] == code;
    return n;
  }
};

// Runs a command on the runner task with a mailbox of its own as the
// requester and collects what the command sent there.
template <class Command>
int32_t RunCommand(Command command, tMail& mail) {
  tMailboxRef box(new tMailbox());
  const int32_t result = command(box->Address());
  tMessageRef m;
  while (box->Take(m) == kMailOk) {
    mail.lastCode = m->code;
    if (const auto* p = dynamic_cast<const tUserDataSaveProgress*>(m.Get())) mail.lastValue = p->percent;
    if (const auto* p = dynamic_cast<const tUserDataLoadProgress*>(m.Get())) mail.lastValue = p->percent;
    if (const auto* r = dynamic_cast<const tUserDataSaveResult*>(m.Get())) mail.lastValue = r->result;
    if (const auto* r = dynamic_cast<const tUserDataLoadResult*>(m.Get())) mail.lastValue = r->result;
    if (mail.count < tMail::kCapacity) {
      mail.codes[mail.count] = mail.lastCode;
      mail.values[mail.count] = mail.lastValue;
    }
    ++mail.count;
    m.Reset();
  }
  return result;
}

class UserDataCardTest : public ::testing::Test {
 protected:
  static constexpr int16_t kCard = 0;
  static constexpr int32_t kTime = 900000000;

  void SetUp() override {
    REQUIRE_TOOLS();
    StartWithCard(2000);
  }

  // A new empty card of the size; a file put on it first when given.
  void StartWithCard(int kilobytes, const std::string& name = "", const tBytes& bytes = {}) {
    Stop();
    image_ = folder_ / ("card" + std::to_string(cards_++) + ".img");
    ASSERT_EQ(RunTool("mkfs.fat -F 12 -n CARD -C " + image_ + " " + std::to_string(kilobytes)).code, 0);
    if (!name.empty()) PutOnCard(name, bytes);
    // The store's mutex is the kernel's: the units are made before the
    // kernel runs and start on a task.
    unit_ = std::make_unique<tPointData>();
    other_ = std::make_unique<tPointData>();
    k_.emplace([&] {
      tStorageDeviceRef card(new storage_test::tImageCard(image_));
      storage::gFlash.Build(&card, 1);
    });
    k_->StartFlash();
    k_->StartProgrammer();
    const std::string unitFile = folder_ / ("unit" + std::to_string(cards_) + ".dat");
    const std::string otherFile = folder_ / ("other" + std::to_string(cards_) + ".dat");
    int32_t started[2] = {-1, -1};
    k_->OnTask([&] {
      started[0] = unit_->store.Start(unitFile.c_str());
      started[1] = other_->store.Start(otherFile.c_str());
    });
    ASSERT_EQ(started[0], 0);
    ASSERT_EQ(started[1], 0);
  }
  // The units go once no task runs.
  void Stop() {
    k_.reset();
    unit_.reset();
    other_.reset();
  }
  void TearDown() override { Stop(); }

  int32_t Export(const std::string& name, tMail& mail, int32_t flags = kSelectAllKinds) {
    int32_t result = -1;
    k_->OnTask([&] {
      const tString text = tString::FromUtf8(name);
      result = RunCommand([&](tMailAddress to) { return ExportUserData(KeepersOf(*unit_), flags, kCard, text, kTime, to); },
                          mail);
    });
    return result;
  }
  int32_t ImportDefault(tPointData& into, tMail& mail) {
    int32_t result = -1;
    k_->OnTask([&] {
      result = RunCommand(
          [&](tMailAddress to) { return ImportDefaultUserDataFile(KeepersOf(into), kSelectAllKinds, kCard, to); }, mail);
    });
    return result;
  }
  // The card's root listing, lower case, as mtools sees it.
  std::string Listing() {
    std::string text = RunTool("mdir -i " + image_ + " -b ::").output;
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  }
  // A file of the card as mtools reads it; empty when it is not there.
  tBytes CardFile(const std::string& name) {
    const std::string host = folder_ / ("out_" + std::to_string(copies_++));
    if (RunTool("mcopy -n -i " + image_ + " ::/" + name + " " + host).code != 0) return {};
    return folder_.Read(host.substr(folder_.Path().size() + 1));
  }
  void PutOnCard(const std::string& name, const tBytes& bytes) {
    folder_.Write("put.bin", bytes);
    ASSERT_EQ(RunTool("mcopy -i " + image_ + " " + (folder_ / "put.bin") + " ::/" + name).code, 0);
  }

  storage_test::tTempFolder folder_;
  std::string image_;
  std::optional<storage_test::tFlashKernel> k_;
  std::unique_ptr<tPointData> unit_;
  std::unique_ptr<tPointData> other_;
  int copies_ = 0;
  int cards_ = 0;
};

TEST_F(UserDataCardTest, AnExportOnTheCardReadsBackOutsideAndImportsIntoAnotherUnit) {
  k_->OnTask([&] { FillStore(*unit_); });
  tStoreContents sent;
  k_->OnTask([&] { sent = ContentsOf(*unit_); });

  // Command 14: the default name on the requested device.
  tMail saved;
  int32_t result = -1;
  k_->OnTask([&] {
    result = RunCommand(
        [&](tMailAddress to) {
          return ExportDefaultUserDataFile(KeepersOf(*unit_), kSelectAllKinds, kCard, kTime, to);
        },
        saved);
  });
  ASSERT_EQ(result, kUserDataSaved);
  // One progress message per waypoint, route point, icon and point chunk,
  // then the result.
  EXPECT_EQ(saved.CountOf(kUserDataSaveProgressCode), 6 + 7 + 4 + 4);
  ASSERT_GT(saved.count, 0);
  EXPECT_EQ(saved.lastCode, kUserDataSaveResultCode);
  EXPECT_EQ(saved.Last(), kUserDataSaved);

  EXPECT_EQ(RunTool("fsck.fat -n " + image_).code, 0);
  EXPECT_EQ(Listing().find("data.usr~"), std::string::npos) << Listing();
  tUsrContents file;
  ASSERT_TRUE(ReadUsr(CardFile("Data.usr"), file));
  EXPECT_EQ(file.version, 2);
  EXPECT_EQ(file.rest, 0u);
  EXPECT_EQ(file.waypoints.size(), 6u);
  EXPECT_EQ(file.routes.size(), 2u);
  EXPECT_EQ(file.icons, sent.icons);
  ASSERT_EQ(file.trails.size(), 2u);
  EXPECT_EQ(file.trails[0].points, sent.trails[0].points);

  tMail loaded;
  ASSERT_EQ(ImportDefault(*other_, loaded), kUserDataLoaded);
  EXPECT_EQ(loaded.CountOf(kUserDataLoadProgressCode), 6 + 7 + 4 + 4);
  EXPECT_EQ(loaded.lastCode, kUserDataLoadResultCode);
  EXPECT_EQ(loaded.Last(), kUserDataLoaded);
  tStoreContents arrived;
  k_->OnTask([&] { arrived = ContentsOf(*other_); });
  EXPECT_TRUE(arrived.SameItems(sent));
}

TEST_F(UserDataCardTest, ASecondExportReplacesTheFileAndLeavesNoOtherBehind) {
  k_->OnTask([&] { AddWaypoint(*unit_, MakeWaypoint("ONE", 1)); });
  tMail first;
  ASSERT_EQ(Export("trip.usr", first), kUserDataSaved);
  k_->OnTask([&] { AddWaypoint(*unit_, MakeWaypoint("TWO", 2)); });
  tMail second;
  ASSERT_EQ(Export("trip.usr", second), kUserDataSaved);
  EXPECT_EQ(second.Last(), kUserDataSaved);
  tUsrContents file;
  ASSERT_TRUE(ReadUsr(CardFile("trip.usr"), file));
  ASSERT_EQ(file.waypoints.size(), 2u);
  EXPECT_EQ(file.waypoints[1].name, "TWO");
  const std::string listing = Listing();
  EXPECT_EQ(listing.find("trip.usr~"), std::string::npos) << listing;
  EXPECT_EQ(RunTool("fsck.fat -n " + image_).code, 0);
}

TEST_F(UserDataCardTest, NamesTheCardDoesNotTakeAreRefusedAndWriteNothing) {
  k_->OnTask([&] { AddWaypoint(*unit_, MakeWaypoint("ONE", 1)); });
  const std::string before = Listing();
  for (const char* name : {"", ".", "..", "../escape.usr", "sub/inner.usr", "a\\b.usr", "what?.usr", "x*.usr",
                           "pipe|.usr", "tab\t.usr"}) {
    SCOPED_TRACE(name);
    tMail mail;
    EXPECT_EQ(Export(name, mail), kUserDataSaveFailed);
    EXPECT_EQ(mail.Codes(), (std::vector<int16_t>{kUserDataSaveResultCode}));
    EXPECT_EQ(mail.Last(), kUserDataSaveFailed);
  }
  EXPECT_EQ(Listing(), before);
  EXPECT_FALSE(folder_.Exists("escape.usr"));
}

TEST_F(UserDataCardTest, AnExportThatFillsTheCardKeepsTheOldFileAndLeavesNothingElse) {
  // A card of 64 KB holds the first export, not the second.
  StartWithCard(64);
  k_->OnTask([&] { AddWaypoint(*unit_, MakeWaypoint("KEEP", 1)); });
  tMail first;
  ASSERT_EQ(Export(kDefaultUserDataFileName, first), kUserDataSaved);
  const tBytes old = CardFile("Data.usr");
  ASSERT_FALSE(old.empty());

  k_->OnTask([&] {
    // Fewer messages than the requester's mailbox holds.
    const std::string comment(1000, 'c');
    for (int32_t n = 0; n < 80; ++n) AddWaypoint(*unit_, MakeWaypoint("F" + std::to_string(n), n, comment));
  });
  tMail second;
  EXPECT_EQ(Export(kDefaultUserDataFileName, second), kUserDataSaveNoRoom);
  EXPECT_EQ(second.lastCode, kUserDataSaveResultCode);
  EXPECT_EQ(second.Last(), kUserDataSaveNoRoom);
  EXPECT_EQ(CardFile("Data.usr"), old);
  const std::string listing = Listing();
  EXPECT_EQ(listing.find("data.usr~"), std::string::npos) << listing;
  EXPECT_EQ(RunTool("fsck.fat -n " + image_).code, 0);

  // A new name that does not fit leaves no file at all.
  tMail third;
  EXPECT_EQ(Export("new.usr", third), kUserDataSaveNoRoom);
  EXPECT_EQ(Listing().find("new.usr"), std::string::npos);
}

TEST_F(UserDataCardTest, ImportsOfAMissingOrBrokenFileSayWhy) {
  tMail missing;
  EXPECT_EQ(ImportDefault(*other_, missing), kUserDataNotOpened);
  EXPECT_EQ(missing.Codes(), (std::vector<int16_t>{kUserDataLoadResultCode}));
  EXPECT_EQ(missing.Last(), kUserDataNotOpened);

  StartWithCard(2000, "Data.usr", tUsrWriter().Header(3).Count(0).Count(0).Count(0).Count(0).Get());
  tMail broken;
  EXPECT_EQ(ImportDefault(*other_, broken), kUserDataInvalid);
  EXPECT_EQ(broken.Last(), kUserDataInvalid);
}

// ---------------------------------------------------------------------------
// The transfer commands

// Records the blocks handed over for sending; refuses them when told to.
class tRecordingSender : public tUserDataBlockSender {
 public:
  bool SendBlock(const tByteBlock& image) override {
    ++sends;
    length = image.length;
    return accept;
  }
  bool accept = true;
  int sends = 0;
  int32_t length = -1;
};

class tRecordingModePort : public tTransferModePort {
 public:
  void LeaveTransferMode() override { ++left; }
  int left = 0;
};

TEST_F(UserDataCardTest, TheTransferCommandsAnswerTheirRequesterAndLeaveTheTransferModeWhateverTheResult) {
  struct tRun {
    int32_t result = -1;
    int32_t length = -1;
    tMail mail;
  };
  tRun sent, refused, unsent, taken, again, wrong;
  tRecordingSender sender;
  tRecordingModePort mode;
  int modeAfter[3] = {};
  int16_t waypoints[2] = {};
  k_->OnTask([&] {
    AddWaypoint(*unit_, MakeWaypoint("ONE", 1));
    AddWaypoint(*unit_, MakeWaypoint("TWO", 2));
    tByteBlock array;
    sent.result = RunCommand(
        [&](tMailAddress to) { return SendUserData(KeepersOf(*unit_), array, kSelectAllKinds, to, &sender); },
        sent.mail);
    sent.length = array.length;

    tRecordingSender refusing;
    refusing.accept = false;
    tByteBlock other;
    refused.result = RunCommand(
        [&](tMailAddress to) { return SendUserData(KeepersOf(*unit_), other, kSelectAllKinds, to, &refusing); },
        refused.mail);
    unsent.result = RunCommand(
        [&](tMailAddress to) { return SendUserData(KeepersOf(*unit_), other, kSelectAllKinds, to, nullptr); },
        unsent.mail);

    taken.result = RunCommand(
        [&](tMailAddress to) { return ReceiveUserData(KeepersOf(*other_), array, kSelectAllKinds, to, &mode); },
        taken.mail);
    modeAfter[0] = mode.left;
    other_->waypoints.GetWaypointCount(waypoints[0]);
    again.result = RunCommand(
        [&](tMailAddress to) { return ReceiveUserData(KeepersOf(*other_), array, kSelectAllKinds, to, &mode); },
        again.mail);
    modeAfter[1] = mode.left;
    other_->waypoints.GetWaypointCount(waypoints[1]);
    array.bytes.AtByte(0)[0] = 3;
    wrong.result = RunCommand(
        [&](tMailAddress to) { return ReceiveUserData(KeepersOf(*other_), array, kSelectAllKinds, to, &mode); },
        wrong.mail);
    modeAfter[2] = mode.left;
  });
  EXPECT_EQ(sent.result, kUserDataSaved);
  EXPECT_EQ(sender.sends, 1);
  EXPECT_EQ(sender.length, sent.length);
  EXPECT_GT(sent.length, 12);
  // Two waypoints of four kinds: 0 and 12, then the result.
  EXPECT_EQ(sent.mail.Codes(),
            (std::vector<int16_t>{kUserDataSaveProgressCode, kUserDataSaveProgressCode, kUserDataSaveResultCode}));
  EXPECT_EQ(sent.mail.values[1], 12);
  EXPECT_EQ(sent.mail.Last(), kUserDataSaved);
  EXPECT_EQ(refused.result, kUserDataSaveFailed);
  EXPECT_EQ(refused.mail.Last(), kUserDataSaveFailed);
  EXPECT_EQ(unsent.result, kUserDataSaveFailed);

  EXPECT_EQ(taken.result, kUserDataLoaded);
  EXPECT_EQ(taken.mail.Codes(),
            (std::vector<int16_t>{kUserDataLoadProgressCode, kUserDataLoadProgressCode, kUserDataLoadResultCode}));
  EXPECT_EQ(taken.mail.Last(), kUserDataLoaded);
  EXPECT_EQ(waypoints[0], 2);
  EXPECT_EQ(again.result, kUserDataLoaded);
  EXPECT_EQ(waypoints[1], 2);
  EXPECT_EQ(wrong.result, kUserDataInvalid);
  EXPECT_EQ(wrong.mail.Codes(), (std::vector<int16_t>{kUserDataLoadResultCode}));
  EXPECT_EQ(wrong.mail.Last(), kUserDataInvalid);
  EXPECT_EQ(modeAfter[0], 1);
  EXPECT_EQ(modeAfter[1], 2);
  EXPECT_EQ(modeAfter[2], 3);
}

}  // namespace
}  // namespace userdata_test
