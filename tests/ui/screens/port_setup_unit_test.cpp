// The Communication Port screen, its Configure NMEA pop-up, Configure DGPS
// and DGPS Status on the whole unit: record 20's first port edited box by
// box with the roles kept exclusive (the second port untouched), the
// DGPS-less models, the sentence mask and what the port-1 peer then hears
// (checked with gpsd's gpsdecode), the beacon's frequency rounding and its
// tune command on the line, and the beacon status as the receiver and the
// beacon report it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "host/model_table.h"
#include "positioning/comm_settings.h"
#include "setup_screen_steps.h"
#include "support/pty_peer.h"
#include "ui/screens/setup/comm_port_screen.h"
#include "ui/screens/setup/dgps_screens.h"

namespace port_setup_unit_test {
namespace {

using namespace setup_steps;
using kernel::tString;

using positioning::tCommSettings;

// Menu items and the slots of the screens' controls.
constexpr int32_t kSystemSetupItem = 5;
constexpr int32_t kComPortItem = 2013;
constexpr int32_t kGpsSetupItem = 2004;
constexpr int32_t kDgpsStatusItem = 2019;
enum { kBaud = 0, kNmeaIn = 1, kGpsIn = 2, kNmeaOut = 3, kConfigureNmea = 4, kVsi = 5,
       kMagnavox = 6, kStarlink = 7, kConfigureDgps = 8 };
enum { kFrequency = 0, kBitRate = 1, kAutoTuning = 2, kStatusButton = 3 };
enum { kStatusFrequency = 1, kStatusSnr = 2, kStatusSignal = 3, kStatusBitRate = 5,
       kStatusAge = 8, kStatusId = 10 };

// Record 20's byte offsets.
enum { kBaudByte = 0, kOutputByte = 2, kMagnavoxByte = 3, kStarlinkByte = 4, kInputByte = 10,
       kGpsInputByte = 12 };
// The second port's bytes and the spares, which the screen never changes.
constexpr int kSecondPortBytes[] = {5, 6, 7, 8, 9, 11, 13, 14, 15};

std::vector<uint8_t> CommBytes(const tCommSettings& s) {
  kernel::tMemoryStream stream;
  s.WriteTo(stream);
  std::vector<uint8_t> bytes;
  while (stream.ReadPosition() < stream.WritePosition()) {
    uint8_t b = 0;
    stream.ReadByte(b);
    bytes.push_back(b);
  }
  return bytes;
}

// A unit out of Easy Mode, in land mode, with the memory seeded first.
void Prepare(tUnitRun& unit, const tCommSettings* comm = nullptr) {
  screens_kit::StorePageSettings(unit, false, 0);
  if (comm) screens_kit::SeedSettingsRecord(unit, positioning::kCommSettingsRecord, 0, CommBytes(*comm));
}

bool OpenCommPort(tUnitRun& unit) {
  return ChooseFromMainMenu(unit, {kSystemSetupItem, kComPortItem}) &&
         Front(unit).id == ui::screens::setup::kCommPortWindow;
}

std::string FieldText(const tWindowProbe& w, int index) {
  const tControlProbe* c = w.Control(index);
  return c ? c->text : std::string();
}

bool Checked(const tWindowProbe& w, int index) {
  const tControlProbe* c = w.Control(index);
  return c && c->checked;
}

void WriteSerialPorts(const tUnitRun& unit, const std::string& port0, const std::string& port1) {
  std::ofstream ini(unit.SettingsFile());
  ini << "[SERIAL PORTS]\n";
  if (!port0.empty()) ini << "Port0=" << port0 << "\n";
  if (!port1.empty()) ini << "Port1=" << port1 << "\n";
}

std::string Sentence(const std::string& body) {
  uint8_t sum = 0;
  for (char c : body) sum ^= static_cast<uint8_t>(c);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
  return "$" + body + tail;
}

// ---- Communication Port ---------------------------------------------------------

TEST(CommPortUnit, AFreshUnitShows4800AndEveryBoxOffFromTheMenu) {
  tUnitRun unit;
  Prepare(unit);
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(OpenCommPort(unit));
  const tWindowProbe w = Front(unit);
  EXPECT_EQ(w.title, "Communication Port");
  EXPECT_EQ(w.height, 240);
  const tControlProbe* baud = w.Control(kBaud);
  ASSERT_NE(baud, nullptr);
  EXPECT_EQ(baud->text, "4800");
  EXPECT_EQ(baud->entries, (std::vector<std::string>{"1200", "2400", "4800", "9600", "19200",
                                                     "38400", "57600", "115200"}));
  for (int box : {kNmeaIn, kGpsIn, kNmeaOut, kMagnavox, kStarlink}) {
    EXPECT_FALSE(Checked(w, box)) << box;
    EXPECT_TRUE(w.Control(box)->visible) << box;
  }
  EXPECT_FALSE(w.Control(kVsi)->visible);
  EXPECT_TRUE(w.Control(kConfigureDgps)->visible);
  EXPECT_EQ(w.Labelled("Magnavox DGPS")->index, kMagnavox);
  EXPECT_EQ(unit.Close(), 0);
}

// Each row toggles one box and gives the five boxes after it (NMEA input,
// NMEA GPS input, NMEA output, Magnavox, Starlink); record 20 follows at
// once, and the second port's bytes never move.
TEST(CommPortUnit, BoxTogglesKeepTheRolesExclusiveAndSaveTheFirstPortAtOnce) {
  tCommSettings seeded;
  seeded.nmeaInput = 1;
  seeded.nmeaGpsInput = 1;
  seeded.nmeaOutput = 1;
  seeded.starlinkDgps = 1;
  seeded.secondBaudIndex = 5;
  seeded.secondNmeaOutput = 1;
  seeded.secondMagnavoxDgps = 1;
  seeded.secondNmeaGpsInput = 1;
  seeded.thirdSpare = 1;
  seeded.secondSpare = 1;
  const std::vector<uint8_t> seededBytes = CommBytes(seeded);
  tUnitRun unit;
  Prepare(unit, &seeded);
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(OpenCommPort(unit));

  struct tStep {
    int toggled;
    bool in, gps, out, magnavox, starlink;
  };
  const tStep steps[] = {
      {kMagnavox, false, true, false, true, false},   // clears input, output, Starlink
      {kGpsIn, false, false, false, true, false},     // off: clears nothing
      {kGpsIn, false, true, false, true, false},      // on: clears nothing
      {kNmeaOut, false, true, true, false, false},    // clears Magnavox
      {kStarlink, false, true, true, false, true},    // clears input and Magnavox
      {kNmeaIn, true, true, true, false, false},      // clears both beacons
      {kNmeaIn, false, true, true, false, false},     // off: nothing else
      {kMagnavox, false, true, false, true, false},
  };
  for (const tStep& step : steps) {
    SCOPED_TRACE(step.toggled);
    ASSERT_TRUE(Enter(unit, step.toggled));
    const tWindowProbe w = Front(unit);
    EXPECT_EQ(Checked(w, kNmeaIn), step.in);
    EXPECT_EQ(Checked(w, kGpsIn), step.gps);
    EXPECT_EQ(Checked(w, kNmeaOut), step.out);
    EXPECT_EQ(Checked(w, kMagnavox), step.magnavox);
    EXPECT_EQ(Checked(w, kStarlink), step.starlink);
    const std::vector<uint8_t> bytes = RecordBytes(unit, positioning::kCommSettingsRecord);
    ASSERT_EQ(bytes.size(), 16u);
    EXPECT_EQ(bytes[kInputByte], step.in ? 1 : 0);
    EXPECT_EQ(bytes[kGpsInputByte], step.gps ? 1 : 0);
    EXPECT_EQ(bytes[kOutputByte], step.out ? 1 : 0);
    EXPECT_EQ(bytes[kMagnavoxByte], step.magnavox ? 1 : 0);
    EXPECT_EQ(bytes[kStarlinkByte], step.starlink ? 1 : 0);
    for (int at : kSecondPortBytes) EXPECT_EQ(bytes[at], seededBytes[at]) << "byte " << at;
  }

  // The baud rate is saved the same way: 9600 is index 3.
  ASSERT_TRUE(Choose(unit, kBaud, 3));
  std::vector<uint8_t> bytes = RecordBytes(unit, positioning::kCommSettingsRecord);
  ASSERT_EQ(bytes.size(), 16u);
  EXPECT_EQ(bytes[kBaudByte], 3);
  EXPECT_EQ(bytes[kBaudByte + 1], 0);
  // Saved in memory at once, committed when the screen closes.
  EXPECT_FALSE(Committed(unit, positioning::kCommSettingsRecord));
  Key(unit, tUnitRun::kExit);
  EXPECT_NE(Front(unit).id, ui::screens::setup::kCommPortWindow);
  EXPECT_TRUE(Committed(unit, positioning::kCommSettingsRecord));
  EXPECT_EQ(unit.Close(), 0);
  std::vector<uint8_t> stored;
  ASSERT_TRUE(screens_kit::ReadSettingsRecord(unit, positioning::kCommSettingsRecord, 0, stored));
  EXPECT_EQ(stored, bytes);
}

// Both beacons stored on: NMEA output on clears the Magnavox and leaves the
// Starlink alone.
TEST(CommPortUnit, NmeaOutputClearsTheMagnavoxButNotTheStarlink) {
  tCommSettings seeded;
  seeded.magnavoxDgps = 1;
  seeded.starlinkDgps = 1;
  tUnitRun unit;
  Prepare(unit, &seeded);
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(OpenCommPort(unit));
  ASSERT_TRUE(Enter(unit, kNmeaOut));
  const tWindowProbe w = Front(unit);
  EXPECT_TRUE(Checked(w, kNmeaOut));
  EXPECT_FALSE(Checked(w, kMagnavox));
  EXPECT_TRUE(Checked(w, kStarlink));
  EXPECT_EQ(unit.Close(), 0);
}

// A model whose port set-up offers no DGPS: the window ends where the
// Magnavox box would start, and the stored beacon flags survive a save.
TEST(CommPortUnit, ADgpsLessModelEndsAboveTheBeaconBoxesAndKeepsTheirFlags) {
  std::string model;
  for (int i = 0; i < host::ModelCount() && model.empty(); ++i) {
    if (host::kModelTable[i].CommSetupVariant != 0) model = host::kModelTable[i].Name;
  }
  ASSERT_FALSE(model.empty());
  tCommSettings seeded;
  seeded.magnavoxDgps = 1;
  seeded.starlinkDgps = 1;
  tUnitRun unit(model);
  Prepare(unit, &seeded);
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(OpenCommPort(unit));
  tWindowProbe w = Front(unit);
  EXPECT_EQ(w.y, 0);
  EXPECT_EQ(w.height, 172);
  for (int hidden : {kMagnavox, kStarlink, kConfigureDgps, kVsi}) {
    EXPECT_FALSE(w.Control(hidden)->visible) << hidden;
  }
  ASSERT_TRUE(Enter(unit, kGpsIn));
  const std::vector<uint8_t> bytes = RecordBytes(unit, positioning::kCommSettingsRecord);
  ASSERT_EQ(bytes.size(), 16u);
  EXPECT_EQ(bytes[kGpsInputByte], 1);
  EXPECT_EQ(bytes[kMagnavoxByte], 1);
  EXPECT_EQ(bytes[kStarlinkByte], 1);
  // The focus never lands on a hidden control.
  for (int i = 0; i < 8; ++i) Key(unit, tUnitRun::kDown);
  EXPECT_EQ(Front(unit).focusIndex, kConfigureNmea);
  EXPECT_EQ(unit.Close(), 0);
}

// ---- Configure NMEA -----------------------------------------------------------------

TEST(ConfigureNmeaUnit, AFreshUnitShowsEveryBoxOnAndAnUnchangedCloseStores7F) {
  tUnitRun unit;
  Prepare(unit);
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(OpenCommPort(unit));
  ASSERT_TRUE(Enter(unit, kConfigureNmea));
  tWindowProbe w = Front(unit);
  EXPECT_EQ(w.id, ui::screens::setup::kConfigureNmeaWindow);
  EXPECT_EQ(w.title, "Configure NMEA");
  EXPECT_EQ(w.width, 148);
  EXPECT_EQ(w.height, 124);
  for (int box = 0; box < 5; ++box) EXPECT_TRUE(Checked(w, box)) << box;
  EXPECT_EQ(w.Control(1)->label, "RMC and RMB");
  // Nothing is saved while the pop-up is open.
  ASSERT_TRUE(Enter(unit, 0));
  const std::vector<uint8_t> open = RecordBytes(unit, positioning::kNmeaDgpsSettingsRecord);
  ASSERT_GE(open.size(), 4u);
  EXPECT_EQ(open[0], 0xFF);
  ASSERT_TRUE(Enter(unit, 0));
  Key(unit, tUnitRun::kExit);
  EXPECT_EQ(Front(unit).id, ui::screens::setup::kCommPortWindow);
  const std::vector<uint8_t> bytes = RecordBytes(unit, positioning::kNmeaDgpsSettingsRecord);
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4),
            (std::vector<uint8_t>{0x7F, 0, 0, 0}));
  EXPECT_TRUE(Committed(unit, positioning::kNmeaDgpsSettingsRecord));
  EXPECT_EQ(unit.Close(), 0);
}

// A stored mask with one bit of a pair checks the pair's box; the close
// builds the mask from the boxes alone.
TEST(ConfigureNmeaUnit, ABoxIsCheckedByAnyOfItsBitsAndTheCloseRebuildsTheMask) {
  tUnitRun unit;
  Prepare(unit);
  positioning::tNmeaDgpsSettings nmea;
  nmea.sentenceMask = 0x100 | 0x04 | 0x40;  // RMC, GSV and a bit no box has
  kernel::tMemoryStream stream;
  nmea.WriteTo(stream);
  std::vector<uint8_t> bytes;
  while (stream.ReadPosition() < stream.WritePosition()) {
    uint8_t b = 0;
    stream.ReadByte(b);
    bytes.push_back(b);
  }
  screens_kit::SeedSettingsRecord(unit, positioning::kNmeaDgpsSettingsRecord, 0, bytes);
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(OpenCommPort(unit));
  ASSERT_TRUE(Enter(unit, kConfigureNmea));
  const tWindowProbe w = Front(unit);
  const bool expected[] = {false, true, false, false, true};
  for (int box = 0; box < 5; ++box) EXPECT_EQ(Checked(w, box), expected[box]) << box;
  Key(unit, tUnitRun::kExit);
  const std::vector<uint8_t> after = RecordBytes(unit, positioning::kNmeaDgpsSettingsRecord);
  ASSERT_GE(after.size(), 4u);
  EXPECT_EQ(after[0], 0x66);
  EXPECT_EQ(after[1], 0);
  EXPECT_EQ(unit.Close(), 0);
}

// What the PC side of port 1 receives with NMEA output on and one choice of
// boxes: only those sentences, each one gpsd's decoder takes (it refuses a
// sentence whose checksum is wrong).
struct tSentenceCase {
  const char* name;
  int box;                           // the one box left checked
  std::set<std::string> sentences;   // what may and must come
};

class NmeaOutputUnit : public ::testing::TestWithParam<tSentenceCase> {};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = text.find('$');
  while (start != std::string::npos) {
    const size_t end = text.find("\r\n", start);
    if (end == std::string::npos) break;
    lines.push_back(text.substr(start, end - start));
    start = text.find('$', end);
  }
  return lines;
}

// The sentences gpsdecode took from the log (its trace of every packet it
// accepted).
std::vector<std::string> GpsdecodeAccepted(const std::string& log) {
  char path[] = "/tmp/nmea_output_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return {};
  const bool written = write(fd, log.data(), log.size()) == static_cast<ssize_t>(log.size());
  close(fd);
  std::vector<std::string> accepted;
  if (written) {
    const std::string command = std::string("gpsdecode -D 5 < ") + path + " 2>&1 >/dev/null";
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char line[1024];
      const char* marker = "<= GPS: $";
      while (fgets(line, sizeof line, pipe)) {
        const char* at = std::strstr(line, marker);
        if (at) accepted.push_back(std::string(at + std::strlen(marker) - 1));
      }
      EXPECT_EQ(pclose(pipe), 0) << "is gpsdecode installed?";
    }
  }
  unlink(path);
  for (std::string& s : accepted) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  }
  return accepted;
}

TEST_P(NmeaOutputUnit, OnlyTheChosenSentencesGoOutAndGpsdecodeTakesThemAll) {
  const tSentenceCase& c = GetParam();
  tPtyPeer comm;
  ASSERT_TRUE(comm.Ok());
  tUnitRun unit;
  Prepare(unit);
  WriteSerialPorts(unit, "", comm.Path());
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(app::testing::AwaitNavigationStart(unit));
  ASSERT_TRUE(OpenCommPort(unit));
  ASSERT_TRUE(Choose(unit, kBaud, 3));  // 9600: the sentences every second
  ASSERT_TRUE(Enter(unit, kNmeaOut));
  ASSERT_TRUE(Enter(unit, kConfigureNmea));
  for (int box = 0; box < 5; ++box) {
    if (box == c.box) continue;
    ASSERT_TRUE(Enter(unit, box));
  }
  Key(unit, tUnitRun::kExit);
  ASSERT_EQ(Front(unit).id, ui::screens::setup::kCommPortWindow);
  comm.ReadFor(300);  // what the old choice still sent

  std::string received;
  std::set<std::string> seen;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  unit.RunUntil(20, [&] {
    const std::vector<uint8_t> bytes = comm.ReadFor(5);
    received.append(bytes.begin(), bytes.end());
    seen.clear();
    for (const std::string& line : Lines(received)) seen.insert(line.substr(1, 5));
    return (seen.size() >= c.sentences.size() && Lines(received).size() >= 6) ||
           std::chrono::steady_clock::now() >= end;
  });
  const std::vector<std::string> lines = Lines(received);
  ASSERT_FALSE(lines.empty());
  std::set<std::string> kinds;
  for (const std::string& line : lines) kinds.insert(line.substr(1, 5));
  EXPECT_EQ(kinds, c.sentences);
  std::string log;
  for (const std::string& line : lines) log += line + "\r\n";
  EXPECT_EQ(GpsdecodeAccepted(log), lines);
  EXPECT_EQ(unit.Close(), 0);
}

// A unit that starts with NMEA output on: the PC side of port 1 hears the
// sentences from the first byte on, nothing before the first "$".
TEST(NmeaOutputStartUnit, ThePeerHearsTheFirstSentenceFirst) {
  tPtyPeer comm;
  ASSERT_TRUE(comm.Ok());
  tUnitRun unit;
  tCommSettings output;
  output.nmeaOutput = 1;
  Prepare(unit, &output);
  WriteSerialPorts(unit, "", comm.Path());
  ASSERT_TRUE(unit.Start());
  std::string received;
  unit.RunUntil(20, [&] {
    const std::vector<uint8_t> bytes = comm.ReadFor(5);
    received.append(bytes.begin(), bytes.end());
    return received.find("\r\n") != std::string::npos;
  });
  ASSERT_NE(received.find("\r\n"), std::string::npos) << received.size();
  EXPECT_EQ(received[0], '$') << static_cast<int>(received[0]);
  EXPECT_EQ(received.find('\0'), std::string::npos);
  EXPECT_EQ(unit.Close(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, NmeaOutputUnit,
    ::testing::Values(tSentenceCase{"Gll", 0, {"GPGLL"}}, tSentenceCase{"Gga", 3, {"GPGGA"}},
                      tSentenceCase{"RmcAndRmb", 1, {"GPRMC", "GPRMB"}}),
    [](const ::testing::TestParamInfo<tSentenceCase>& info) { return info.param.name; });

// ---- Configure DGPS ------------------------------------------------------------------

float StoredFrequency(const std::vector<uint8_t>& record19) {
  float f = 0;
  if (record19.size() >= 11) std::memcpy(&f, &record19[7], sizeof f);  // little-endian host
  return f;
}

bool OpenConfigureDgps(tUnitRun& unit) {
  return OpenCommPort(unit) && Enter(unit, kConfigureDgps) &&
         Front(unit).id == ui::screens::setup::kConfigureDgpsWindow;
}

TEST(ConfigureDgpsUnit, AFreshUnitShows299At200BitsWithoutAutoTuning) {
  tUnitRun unit;
  Prepare(unit);
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(OpenConfigureDgps(unit));
  const tWindowProbe w = Front(unit);
  EXPECT_EQ(w.title, "Configure DGPS");
  EXPECT_EQ(w.Control(kFrequency)->text, "299.0");
  EXPECT_EQ(w.Control(kBitRate)->text, "200");
  EXPECT_EQ(w.Control(kBitRate)->entries, (std::vector<std::string>{"25", "50", "100", "200"}));
  EXPECT_FALSE(Checked(w, kAutoTuning));
  EXPECT_EQ(w.Labelled("kHz")->index, 5);
  EXPECT_EQ(w.Labelled("bps")->index, 6);
  EXPECT_EQ(unit.Close(), 0);
}

// Typed frequencies, what the field then shows and record 19 holds.
TEST(ConfigureDgpsUnit, TheFrequencyIsRoundedToHalfKilohertzAndHeldInTheBand) {
  tUnitRun unit;
  Prepare(unit);
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(OpenConfigureDgps(unit));
  // A field still being edited changes nothing.
  ASSERT_TRUE(Enter(unit, kFrequency));
  Key(unit, tUnitRun::kUp);
  ASSERT_TRUE(Front(unit).Control(kFrequency)->editing);
  EXPECT_EQ(Front(unit).Control(kFrequency)->text, "399.0");
  EXPECT_EQ(StoredFrequency(RecordBytes(unit, positioning::kNmeaDgpsSettingsRecord)), 299.0f);
  Key(unit, tUnitRun::kDown);
  Key(unit, tUnitRun::kEnter);
  const struct {
    const char* typed;
    const char* shown;
    float stored;
  } cases[] = {{"300.2", "300.0", 300.0f}, {"300.3", "300.5", 300.5f},
               {"250.0", "283.5", 283.5f}, {"399.9", "325.0", 325.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(TypeNumber(unit, kFrequency, c.typed));
    const tWindowProbe w = Front(unit);
    EXPECT_FALSE(w.Control(kFrequency)->editing);
    EXPECT_EQ(w.Control(kFrequency)->text, c.shown);
    EXPECT_EQ(StoredFrequency(RecordBytes(unit, positioning::kNmeaDgpsSettingsRecord)), c.stored);
  }
  // Bit rate and auto tuning are saved at once too.
  ASSERT_TRUE(Choose(unit, kBitRate, 1));
  ASSERT_TRUE(Enter(unit, kAutoTuning));
  const std::vector<uint8_t> bytes = RecordBytes(unit, positioning::kNmeaDgpsSettingsRecord);
  ASSERT_EQ(bytes.size(), 11u);
  EXPECT_EQ(bytes[4], 1);
  EXPECT_EQ(bytes[5], 1);
  EXPECT_EQ(bytes[6], 0);
  EXPECT_FALSE(Committed(unit, positioning::kNmeaDgpsSettingsRecord));
  Key(unit, tUnitRun::kExit);
  EXPECT_EQ(Front(unit).id, ui::screens::setup::kCommPortWindow);
  EXPECT_TRUE(Committed(unit, positioning::kNmeaDgpsSettingsRecord));
  EXPECT_EQ(unit.Close(), 0);
}

// The Magnavox beacon's tune command: the bit-rate code, the separator and
// the frequency in 0.1 kHz as two six-bit halves.
std::string TuneCommand(int bitRateIndex, int tenthsKhz) {
  return std::string{static_cast<char>(0xD4 + bitRateIndex), static_cast<char>(0xCE),
                     static_cast<char>(0xC0 | (tenthsKhz >> 6)),
                     static_cast<char>(0xC0 | (tenthsKhz & 0x3F))};
}

TEST(ConfigureDgpsUnit, WithTheMagnavoxOnAFrequencyChangeReachesTheBeaconAsItsTuneCommand) {
  tPtyPeer beacon;
  ASSERT_TRUE(beacon.Ok());
  tCommSettings comm;
  comm.magnavoxDgps = 1;
  tUnitRun unit;
  Prepare(unit, &comm);
  WriteSerialPorts(unit, "", beacon.Path());
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(OpenConfigureDgps(unit));
  ASSERT_TRUE(TypeNumber(unit, kFrequency, "300.3"));
  ASSERT_EQ(Front(unit).Control(kFrequency)->text, "300.5");
  const std::string expected = TuneCommand(3, 3005);
  std::string heard;
  unit.RunUntil(10, [&] {
    const std::vector<uint8_t> bytes = beacon.ReadFor(5);
    heard.append(bytes.begin(), bytes.end());
    return heard.find(expected) != std::string::npos;
  });
  EXPECT_NE(heard.find(expected), std::string::npos);
  EXPECT_EQ(unit.Close(), 0);
}

// ---- DGPS Status ---------------------------------------------------------------------

TEST(DgpsStatusUnit, OpenedFromConfigureDgpsItClosesBackToIt) {
  tUnitRun unit;
  Prepare(unit);
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(OpenConfigureDgps(unit));
  ASSERT_TRUE(Enter(unit, kStatusButton));
  tWindowProbe w = Front(unit);
  EXPECT_EQ(w.id, ui::screens::setup::kDgpsStatusWindow);
  EXPECT_EQ(w.focusIndex, -1);
  // The arrows and ENT move nothing.
  for (int32_t key : {tUnitRun::kUp, tUnitRun::kDown, tUnitRun::kLeft, tUnitRun::kRight,
                      tUnitRun::kEnter}) {
    Key(unit, key);
  }
  EXPECT_EQ(Front(unit).id, ui::screens::setup::kDgpsStatusWindow);
  EXPECT_EQ(Front(unit).focusIndex, -1);
  Key(unit, tUnitRun::kExit);
  EXPECT_EQ(Front(unit).id, ui::screens::setup::kConfigureDgpsWindow);
  EXPECT_EQ(unit.Close(), 0);
}

// Without a beacon the data is not valid: dashes under the state's title.
TEST(DgpsStatusUnit, WithoutBeaconDataEveryFieldShowsDashes) {
  tUnitRun unit;
  Prepare(unit);
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(ChooseFromMainMenu(unit, {kGpsSetupItem, kDgpsStatusItem}));
  const tWindowProbe w = Front(unit);
  ASSERT_EQ(w.id, ui::screens::setup::kDgpsStatusWindow);
  const std::set<std::string> titles = {"DGPS On", "Not Responding", "Station Bad",
                                        "Not Enough Data"};
  EXPECT_EQ(titles.count(w.title), 1u) << w.title;
  const struct {
    int index;
    const char* dashes;
  } fields[] = {{kStatusId, "----"}, {kStatusSnr, "--"}, {kStatusAge, "--"},
                {kStatusSignal, "--"}, {kStatusBitRate, "---"}, {kStatusFrequency, "---.-"}};
  for (const auto& f : fields) EXPECT_EQ(w.Control(f.index)->text, f.dashes) << f.index;
  EXPECT_EQ(unit.Close(), 0);
}

// The receiver's fixes carry the age and station of the corrections, the
// Magnavox beacon its signal and frequency blocks: the status shows them,
// the age up to 59 s and "--" from 60 s on.
TEST(DgpsStatusUnit, TheBeaconAndReceiverReportsShowAndAnAgeOfSixtyShowsDashes) {
  tPtyPeer receiver;
  tPtyPeer beacon;
  ASSERT_TRUE(receiver.Ok() && beacon.Ok());
  tCommSettings comm;
  comm.magnavoxDgps = 1;
  tUnitRun unit;
  Prepare(unit, &comm);
  WriteSerialPorts(unit, receiver.Path(), beacon.Path());
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(ChooseFromMainMenu(unit, {kGpsSetupItem, kDgpsStatusItem}));
  ASSERT_EQ(Front(unit).id, ui::screens::setup::kDgpsStatusWindow);

  // The field holds every digit; the screen shows it without leading zeros.
  for (const auto& [age, dashes] : {std::pair<int, bool>{59, false}, {60, true}}) {
    SCOPED_TRACE(age);
    auto ageShown = [&, age = age, dashes = dashes](const tWindowProbe& w) {
      const tControlProbe* field = w.Control(kStatusAge);
      return field && (dashes ? field->text == "--" : field->text != "--" && field->value == age);
    };
    auto showing = [&] {
      const tWindowProbe w = Front(unit);
      return w.id == ui::screens::setup::kDgpsStatusWindow && ageShown(w) &&
             FieldText(w, kStatusId) != "----";
    };
    for (int second = 0; second < 12 && !showing(); ++second) {
      char time[16];
      std::snprintf(time, sizeof time, "1200%02d", (second + age) % 60);
      const std::string fix =
          Sentence(std::string("GPRMC,") + time + ",A,4807.038,N,01131.000,E,000.0,000.0,230324,,") +
          Sentence(std::string("GPGGA,") + time + ",4807.038,N,01131.000,E,2,08,0.9,545.4,M,46.9,M," +
                   std::to_string(age) + ",0123");
      ASSERT_TRUE(receiver.WriteAll(fix.data(), fix.size()));
      // A signal block: strength 194, SNR 7.
      const uint8_t block[] = {0xC5, 0xC3, 0xC2, 0xC7};
      ASSERT_TRUE(beacon.WriteAll(block, sizeof block));
      unit.RunUntil(2, showing);
      beacon.ReadFor(1);
    }
    const tWindowProbe w = Front(unit);
    ASSERT_EQ(w.id, ui::screens::setup::kDgpsStatusWindow) << w.title;
    EXPECT_TRUE(ageShown(w)) << FieldText(w, kStatusAge);
    EXPECT_EQ(w.Control(kStatusId)->value, 123);
    EXPECT_EQ(w.Control(kStatusSignal)->value, 194);
    EXPECT_EQ(w.Control(kStatusSnr)->value, 7);
    EXPECT_EQ(w.title, "Not Enough Data");
  }
  EXPECT_EQ(unit.Close(), 0);
}

// ---- The rules on their own ------------------------------------------------------------

TEST(DgpsRules, BeaconFrequenciesRoundToHalfKilohertzWithinTheBand) {
  const struct {
    double typed;
    float kept;
  } cases[] = {{300.2, 300.0f}, {300.25, 300.5f}, {300.3, 300.5f}, {300.74, 300.5f},
               {300.75, 301.0f}, {250.0, 283.5f}, {283.2, 283.5f}, {283.3, 283.5f},
               {325.2, 325.0f},  {399.9, 325.0f}, {299.0, 299.0f}};
  for (const auto& c : cases)
    EXPECT_EQ(ui::screens::setup::RoundBeaconFrequency(c.typed), c.kept) << c.typed;
}

TEST(DgpsRules, TheTitleFollowsStatesZeroToThreeAndIgnoresOthers) {
  const struct {
    int32_t state;
    const char* title;  // null: unchanged
  } cases[] = {{0, "DGPS On"}, {1, "Not Responding"}, {2, "Station Bad"},
               {3, "Not Enough Data"}, {4, nullptr}, {7, nullptr}, {-1, nullptr}};
  for (const auto& c : cases) {
    tString title = tString::FromText("old");
    const bool changed = ui::screens::setup::DgpsStateTitle(c.state, 0, title);
    EXPECT_EQ(changed, c.title != nullptr) << c.state;
    EXPECT_EQ(title.ToUtf8(), c.title ? c.title : "old") << c.state;
  }
  // The eighth language's titles are in its own bank.
  tString russian;
  ASSERT_TRUE(ui::screens::setup::DgpsStateTitle(1, 7, russian));
  EXPECT_EQ(russian.ToUtf8(), "Нет ответа");
}

}  // namespace
}  // namespace port_setup_unit_test
