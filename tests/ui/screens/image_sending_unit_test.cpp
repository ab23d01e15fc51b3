// Program image sending from Browse Files and the software update page on
// the whole unit, with a Python peer on serial port 1 (serial_peer.py, a
// pseudo-terminal pair) that checks every frame and packet with crcmod: the
// five WAYPOINT releases and the question before anything is sent, the
// framed images (model and "q64" types), the chipset loader download with
// its packets, answers and time-out, the missing loader, the serial ports
// given back afterwards, and the update page's texts and request packet.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "host/model_table.h"
#include "navigation/data_link.h"
#include "navigation/event_generator.h"
#include "positioning/serial_server.h"
#include "ui/framework/group_manager_client.h"
#include "ui/screens/kit/screen_kit.h"
#include "ui/screens/system/card_screens.h"
#include "ui/screens/system/image_sending.h"
#include "ui/screens/system/software_update.h"

namespace image_sending_test {
namespace {

using app::testing::tUnitRun;
using namespace screens_kit;

std::string Shell(const std::string& command) {
  std::string out;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

// The Python peer: started before the unit (its terminal's path goes into
// the unit's settings), read to its end after.
class tPeer {
 public:
  tPeer(const std::string& mode, int seconds) {
    char stop[] = "/tmp/serial_peer_stop_XXXXXX";
    const int fd = mkstemp(stop);
    if (fd >= 0) {
      close(fd);
      unlink(stop);
      stop_ = stop;
    }
    const std::string command = "/usr/bin/python3 " + std::string(UNIT_SOURCE_DIR) +
                                "/tests/ui/screens/serial_peer.py " + mode + " " +
                                std::to_string(seconds) + " " + stop_;
    pipe_ = popen(command.c_str(), "r");
    char line[512] = {};
    if (pipe_ && fgets(line, sizeof line, pipe_)) {
      path_ = line;
      while (!path_.empty() && (path_.back() == '\n' || path_.back() == '\r')) path_.pop_back();
    }
  }
  ~tPeer() {
    if (pipe_) pclose(pipe_);
    if (!stop_.empty()) unlink(stop_.c_str());
  }
  const std::string& Path() const { return path_; }
  // Every "key=value" line the peer printed (the last value of a key, and
  // "lines" with all of them), once it has taken what the unit sent.
  std::map<std::string, std::string> Report() {
    std::map<std::string, std::string> report;
    if (!pipe_) return report;
    if (!stop_.empty()) std::ofstream(stop_) << "done\n";
    char line[4096];
    std::string all;
    while (fgets(line, sizeof line, pipe_)) {
      std::string l = line;
      while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
      all += l + ";";
      const auto eq = l.find('=');
      if (eq != std::string::npos) report[l.substr(0, eq)] = l.substr(eq + 1);
    }
    pclose(pipe_);
    pipe_ = nullptr;
    report["lines"] = all;
    return report;
  }

 private:
  FILE* pipe_ = nullptr;
  std::string path_;
  std::string stop_;
};

// A box's text as one line: the box wraps it.
std::string Flat(std::string text) {
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  return text;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::vector<uint8_t> Pattern(size_t n) {
  std::vector<uint8_t> b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>((i * 7 + 3) & 0xFF);
  return b;
}

// The card reader's FAT image with the files given, port 1 on the peer.
bool StartWith(tUnitRun& unit, const tPeer& peer,
               const std::vector<std::pair<std::string, size_t>>& files) {
  const std::string image = unit.Folder() + "/card.img";
  Shell("mkfs.fat -F 12 -C " + image + " 2048");
  for (const auto& [name, size] : files) {
    const std::string scratch = unit.Folder() + "/scratch";
    const std::vector<uint8_t> bytes = Pattern(size);
    std::ofstream(scratch, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(size));
    Shell("mcopy -i " + image + " " + scratch + " ::/" + name);
  }
  std::ofstream(unit.SettingsFile()) << "[CARD READER]\nImage=" << image << "\n[SERIAL PORTS]\nPort1="
                                     << peer.Path() << "\n";
  if (!unit.Start()) return false;
  return unit.RunUntil(20, [&] {
    bool mounted = false;
    RunOnUnitTask(unit, [&] {
      storage::tDeviceInfo info;
      storage::tFlashClient().GetDeviceInfo(0, info);
      mounted = info.mounted;
    });
    return mounted;
  });
}

// Browse Files with the row of name selected in the list (editing).
void SelectFile(tUnitRun& unit, const std::string& name) {
  ASSERT_TRUE(OpenById(unit, 1, ui::screens::system::kBrowseFilesWindow));
  unit.Press(tUnitRun::kEnter);
  unit.Settle();
  for (int i = 0; i < 10; ++i) {
    const tWindowProbe front = ProbeFront(unit);
    const tControlProbe* list = front.Control(0);
    ASSERT_NE(list, nullptr);
    if (list->selected >= 0 && list->selected < static_cast<int>(list->cells.size()) &&
        Upper(list->cells[static_cast<size_t>(list->selected)][0]) == Upper(name)) {
      return;
    }
    unit.Press(tUnitRun::kDown);
    unit.Settle();
  }
  FAIL() << name << " not in the list";
}

void PressWaypoint(tUnitRun& unit, int times) {
  for (int i = 0; i < times; ++i) unit.Press(tUnitRun::kWaypoint);
  unit.Settle();
}

// Five releases, then "Yes" on the question.
void SendSelected(tUnitRun& unit, const std::string& name) {
  PressWaypoint(unit, 5);
  const tWindowProbe box = ProbeFront(unit);
  ASSERT_TRUE(box.messageBox);
  EXPECT_EQ(Upper(Flat(box.boxText)), Upper("Send " + name + " to serial port 1?"));
  EXPECT_EQ(box.focusedButton, 2);
  unit.Press(tUnitRun::kLeft);
  unit.Press(tUnitRun::kEnter);
  unit.Settle();
}

bool PortsReserved(tUnitRun& unit) {
  bool reserved = true;
  RunOnUnitTask(unit, [&] { reserved = positioning::gSerialServer->PortsReserved(); });
  return reserved;
}

// ---- names, frames and packets ---------------------------------------------------------------

TEST(ImageSending, NamesGiveTheImageTypeAndProduct) {
  uint8_t type = 0, product = 0;
  ASSERT_TRUE(
      ui::screens::system::ImageTypeOfName(tString::FromText("q64main.bin"), type, product));
  EXPECT_EQ(type, 1);
  EXPECT_EQ(product, 0);
  const host::tModelCode& code = host::kModelCodes[1];
  ASSERT_TRUE(ui::screens::system::ImageTypeOfName(
      tString::FromText((std::string(code.Code) + "_v2.img").c_str()), type, product));
  EXPECT_EQ(type, 2);
  EXPECT_EQ(product, code.ProductId);
  EXPECT_FALSE(ui::screens::system::ImageTypeOfName(tString::FromText("notes.txt"), type, product));
  // The code is matched over its own length only.
  EXPECT_FALSE(ui::screens::system::ImageTypeOfName(tString::FromText("q6"), type, product));
}

TEST(ImageSending, FramesAndPacketsHaveTheirLayout) {
  const std::vector<uint8_t> bytes = Pattern(300);
  const std::vector<uint8_t> frame = ui::screens::system::ImageFrame(bytes.data(), 300, 2, 17);
  ASSERT_EQ(frame.size(), 311u);
  EXPECT_EQ(std::vector<uint8_t>(frame.begin(), frame.begin() + 8),
            (std::vector<uint8_t>{0xAA, 0x55, 2, 0, 1, 44, 2, 17}));
  EXPECT_TRUE(ui::screens::system::ImageFrame(bytes.data(), 0x1000000, 2, 17).empty());
  const std::vector<uint8_t> packet = ui::screens::system::LoaderPacket(bytes.data(), 300);
  ASSERT_EQ(packet.size(), 307u);
  uint32_t sum = 0;
  for (uint8_t b : bytes) sum += b;
  EXPECT_EQ(packet[305], static_cast<uint8_t>(sum));
  EXPECT_EQ(packet[306], static_cast<uint8_t>(sum >> 8));
  const std::vector<uint8_t> stage = ui::screens::system::LoaderStage(bytes.data(), 300);
  EXPECT_EQ(std::vector<uint8_t>(stage.begin(), stage.begin() + 6),
            (std::vector<uint8_t>{'S', 0, 0, 0, 1, 44}));
  EXPECT_EQ(stage.size(), 310u);
}

// ---- the five presses and the question ---------------------------------------------------------

// The ports given back close port 1: the frame must have left it by then.
TEST(ImageSending, AQ64ImageGoesFramedAfterYesAndThePortsComeBack) {
  // Time for a start on a loaded machine; the peer ends once the unit is off.
  tPeer peer("frame", 90);
  ASSERT_FALSE(peer.Path().empty());
  tUnitRun unit;
  ASSERT_TRUE(StartWith(unit, peer, {{"Q64MAIN.BIN", 3000}}));
  SelectFile(unit, "Q64MAIN.BIN");
  // Four releases, then ENT on the file (its details; EXIT back): the count
  // starts again.
  PressWaypoint(unit, 4);
  unit.Press(tUnitRun::kEnter);
  unit.Settle();
  ASSERT_EQ(ProbeFront(unit).id, 9);
  unit.Press(tUnitRun::kExit);
  unit.Settle();
  ASSERT_EQ(ProbeFront(unit).id, ui::screens::system::kBrowseFilesWindow);
  PressWaypoint(unit, 4);
  EXPECT_FALSE(ProbeFront(unit).messageBox);
  // The fifth asks; "No" sends nothing.
  PressWaypoint(unit, 1);
  ASSERT_TRUE(ProbeFront(unit).messageBox);
  unit.Press(tUnitRun::kEnter);
  unit.Settle();
  ASSERT_EQ(ProbeFront(unit).id, ui::screens::system::kBrowseFilesWindow);
  SendSelected(unit, "Q64MAIN.BIN");
  const tWindowProbe after = ProbeFront(unit);
  EXPECT_FALSE(after.messageBox) << after.boxText;
  EXPECT_FALSE(PortsReserved(unit));
  unit.Close();
  auto report = peer.Report();
  EXPECT_EQ(report["frames"], "1") << report["lines"];
  EXPECT_EQ(report["type"], "1");
  EXPECT_EQ(report["product"], "0");
  EXPECT_EQ(report["size"], "3000");
  EXPECT_EQ(report["crc8"], "ok");
  EXPECT_EQ(report["crc16"], "ok");
  EXPECT_EQ(report["first"], "3");
}

// ---- the chipset download ------------------------------------------------------------------------

TEST(ImageSending, TheChipsetDownloadSendsPacketsUntilAnswered) {
  struct tCase {
    size_t image;
    std::string packets;
  };
  for (const tCase& c : {tCase{65536, "65536"}, tCase{65537, "65536,1"}}) {
    SCOPED_TRACE(c.image);
    tPeer peer("chipset-yes", 25);
    tUnitRun unit;
    ASSERT_TRUE(StartWith(unit, peer, {{"VGC12W.BIN", c.image}, {"SIRFDL.BIN", 200}}));
    SelectFile(unit, "VGC12W.BIN");
    SendSelected(unit, "VGC12W.BIN");
    ASSERT_TRUE(unit.RunUntil(20, [&] {
      unit.Settle();
      const tWindowProbe w = ProbeFront(unit);
      return w.messageBox && Flat(w.boxText) == "Done sending image";
    }));
    EXPECT_EQ(ProbeFront(unit).title, "Serial");
    EXPECT_FALSE(PortsReserved(unit));
    unit.Close();
    auto report = peer.Report();
    EXPECT_EQ(report["loader"], "200") << report["lines"];
    EXPECT_EQ(report["loadertail"], "ok");
    EXPECT_EQ(report["image"], std::to_string(c.image));
    EXPECT_EQ(report["packets"], c.packets);
    EXPECT_EQ(report["sum"], "ok");
  }
}

TEST(ImageSending, ASilentChipsetTimesOutAndTheScreenCloses) {
  tPeer peer("chipset-silent", 20);
  tUnitRun unit;
  ASSERT_TRUE(StartWith(unit, peer, {{"VGC12W.BIN", 1000}, {"SIRFDL.BIN", 150}}));
  SelectFile(unit, "VGC12W.BIN");
  SendSelected(unit, "VGC12W.BIN");
  EXPECT_EQ(ProbeFront(unit).id, ui::screens::system::kSoftwareUpdatePage);
  unit.AdvanceClock(19000);
  unit.Settle();
  EXPECT_FALSE(ProbeFront(unit).messageBox);
  unit.AdvanceClock(2000);
  ASSERT_TRUE(unit.RunUntil(10, [&] {
    unit.Settle();
    return Flat(ProbeFront(unit).boxText) == "Timeout sending packet";
  }));
  unit.Press(tUnitRun::kExit);
  unit.Settle();
  EXPECT_EQ(ProbeFront(unit).id, ui::screens::system::kBrowseFilesWindow);
  EXPECT_FALSE(PortsReserved(unit));
  unit.Close();
}

TEST(ImageSending, ALoaderOf99BytesCountsAsMissing) {
  tPeer peer("chipset-yes", 8);
  tUnitRun unit;
  ASSERT_TRUE(StartWith(unit, peer, {{"VGC12W.BIN", 1000}, {"SIRFDL.BIN", 99}}));
  SelectFile(unit, "VGC12W.BIN");
  SendSelected(unit, "VGC12W.BIN");
  const tWindowProbe w = ProbeFront(unit);
  ASSERT_TRUE(w.messageBox);
  EXPECT_EQ(Flat(w.boxText), "Sirfdl.bin not found");
  EXPECT_FALSE(PortsReserved(unit));
  unit.Close();
  EXPECT_EQ(peer.Report()["stage"], "none");
}

// ---- the update page -----------------------------------------------------------------------------

TEST(UpdatePage, LinesFollowTheFirstRuleThatHolds) {
  using ui::screens::system::UpdateLinesFor;
  navigation::tLinkStatus s;
  EXPECT_EQ(UpdateLinesFor(s, false, false, false).main.ToUtf8(), "Waiting for serial data");
  EXPECT_EQ(UpdateLinesFor(s, true, true, false).main.ToUtf8(), "Writing data to memory");
  EXPECT_EQ(UpdateLinesFor(s, true, false, true).main.ToUtf8(), "Loading data from memory");
  // Wrong product: the header's type and id against 2 and the unit's 63.
  s.rejected = true;
  s.headerByte6 = 2;
  s.headerByte7 = 5;
  auto lines = UpdateLinesFor(s, true, false, false);
  EXPECT_EQ(lines.main.ToUtf8(), "Wrong product");
  EXPECT_EQ(lines.second.ToUtf8(), "(2,5 != 2,63)");
  s.rejected = false;
  s.done = true;
  lines = UpdateLinesFor(s, true, false, false);
  EXPECT_EQ(lines.main.ToUtf8(), "Success!");
  EXPECT_EQ(lines.gauge, 100);
  s.done = false;
  EXPECT_EQ(UpdateLinesFor(s, true, false, false).main.ToUtf8(), "CRC Failed");
  // Receiving: counts, packets and the gauge.
  s.transferActive = true;
  s.multiBlock = true;
  s.bytesReceived = 2056;
  s.expectedLength = 10000;
  s.totalBlocks = 0;
  s.blocksReceived = 0;
  s.staged = 2056;
  lines = UpdateLinesFor(s, false, false, false);
  EXPECT_TRUE(lines.receiving);
  EXPECT_EQ(lines.mainFont, 19);
  EXPECT_EQ(lines.main.ToUtf8(), "2056/10000");
  EXPECT_EQ(lines.second.ToUtf8(),
            "Receiving Packets\n0 / 0\n\nBuffer status:\n2056 / " +
                std::to_string(navigation::kLinkStagingBytes));
  EXPECT_EQ(lines.gauge, 0);
  s.totalBlocks = 3;
  s.blocksReceived = 2;
  EXPECT_EQ(UpdateLinesFor(s, false, false, false).gauge, 66);
  s.multiBlock = false;
  lines = UpdateLinesFor(s, false, false, false);
  EXPECT_EQ(lines.second.ToUtf8(), "Receiving Update Data.");
  EXPECT_EQ(lines.gauge, 20);
  s.transferActive = false;
  s.userDataReceiving = true;
  EXPECT_EQ(UpdateLinesFor(s, false, false, false).second.ToUtf8(), "Receiving User Data.");
}

TEST(UpdatePage, EnterSendsTheRequestOncePerLatch) {
  tPeer peer("request", 15);
  tUnitRun unit;
  ASSERT_TRUE(StartWith(unit, peer, {}));
  // As the data link shows it, its port open: layout 0 of group 5.
  ASSERT_TRUE(RunOnUnitTask(unit, [] {
    navigation::gEventGenerator->DataLink().OpenDataLink(navigation::kLinkDefaultBaud);
    ui::framework::tGroupManagerClient().ShowPage(5, 0);
  }));
  unit.Settle();
  tWindowProbe w = ProbeFront(unit);
  ASSERT_EQ(w.id, ui::screens::system::kSoftwareUpdatePage);
  EXPECT_EQ(w.title, "Software Update");
  unit.Press(tUnitRun::kEnter);
  unit.Settle();
  w = ProbeFront(unit);
  ASSERT_TRUE(w.messageBox);
  EXPECT_EQ(w.title, "Information");
  EXPECT_EQ(Flat(w.boxText), "User Data Request Sent");
  EXPECT_EQ(w.timeoutMs, 3000);
  unit.AdvanceClock(3100);
  unit.Press(tUnitRun::kEnter);  // latched: nothing
  unit.Settle();
  EXPECT_FALSE(ProbeFront(unit).messageBox);
  unit.Press(tUnitRun::kExit);  // clears the latch, the page stays
  unit.Settle();
  EXPECT_EQ(ProbeFront(unit).id, ui::screens::system::kSoftwareUpdatePage);
  unit.Press(tUnitRun::kEnter);
  unit.Settle();
  unit.AdvanceClock(3100);
  unit.Close();
  auto report = peer.Report();
  EXPECT_EQ(report["requests"], "2") << report["lines"];
  EXPECT_EQ(report["crc8"], "ok");
  EXPECT_EQ(report["zeros"], "ok");
}

}  // namespace
}  // namespace image_sending_test
