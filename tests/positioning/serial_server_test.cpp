// The SerialServer's settings records, how it sets up its ports for them,
// its timer, and what it writes: output sentences, receiver commands, the
// version reply and serial data blocks (their CRCs checked with crcmod).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/model_table.h"
#include "kernel/interrupt.h"
#include "kernel/service_ports.h"
#include "kernel/stream.h"
#include "kernel/tests_service.h"
#include "serial_server_fixture.h"
#include "support/fake_settings_store.h"

namespace positioning::testing {
namespace serial_server_test {
namespace {

tBytes Written(const tCommSettings& s) {
  tMemoryStream stream;
  s.WriteTo(stream);
  return tBytes(stream.Buffer(), stream.Buffer() + stream.WritePosition());
}

tBytes Written(const tNmeaDgpsSettings& s) {
  tMemoryStream stream;
  s.WriteTo(stream);
  return tBytes(stream.Buffer(), stream.Buffer() + stream.WritePosition());
}

// Takes the settings by value and reads the payload over them, so a field the record does not
// reach shows what the caller had put there.
template <class tSettings>
tSettings ReadOver(tSettings settings, const tBytes& payload) {
  tMemoryStream stream;
  tFakeSettingsStore::PutPayload(stream, payload);
  settings.ReadFrom(stream);
  return settings;
}

// ---- Records 19 and 20 ---------------------------------------------------------------

TEST(CommSettings, RecordTwentyMapsItsSixteenBytesAndReadsBackByteForByte) {
  // Every flag byte a value of its own (2 is on too, and kept as 2).
  const tBytes stored = {0x05, 0x00, 0x11, 0x12, 0x13, 0x07, 0x00, 0x14, 0x15,
                         0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C};
  tFakeSettingsStore store;
  store.records[std::make_pair(kCommSettingsRecord, 0)] = stored;
  tCommSettings s;
  LoadCommSettings(s);
  EXPECT_EQ(s.baudIndex, 5);
  EXPECT_EQ(s.nmeaOutput, 0x11);
  EXPECT_EQ(s.magnavoxDgps, 0x12);
  EXPECT_EQ(s.starlinkDgps, 0x13);
  EXPECT_EQ(s.secondBaudIndex, 7);
  EXPECT_EQ(s.secondNmeaOutput, 0x14);
  EXPECT_EQ(s.secondMagnavoxDgps, 0x15);
  EXPECT_EQ(s.secondStarlinkDgps, 0x16);
  EXPECT_EQ(s.nmeaInput, 0x17);
  // secondNmeaGpsInput is byte 11 and nmeaGpsInput byte 12, so here the second comes first, unlike
  // the two baud indices.
  EXPECT_EQ(s.secondNmeaGpsInput, 0x18);
  EXPECT_EQ(s.nmeaGpsInput, 0x19);
  EXPECT_EQ(s.firstSpare, 0x1A);
  // In the record the spares stand in the order first, third, second: bytes 13, 14 and 15.
  EXPECT_EQ(s.thirdSpare, 0x1B);
  EXPECT_EQ(s.secondSpare, 0x1C);
  EXPECT_EQ(Written(s), stored);
  // Found whole: nothing stored back.
  EXPECT_EQ(store.Ops(), std::vector<tFakeSettingsStore::tOp>{tFakeSettingsStore::tOp::kLoad});
}

TEST(CommSettings, ReadingClearsTheFirstAndThirdSpareFlagsFirst) {
  tCommSettings held;
  held.firstSpare = held.secondSpare = held.thirdSpare = 1;
  // An old record of twelve bytes ends before the spare flags.
  const tBytes whole = Written(tCommSettings{});
  const tBytes shortRecord(whole.begin(), whole.begin() + 12);
  const tCommSettings read = ReadOver(held, shortRecord);
  EXPECT_EQ(read.firstSpare, 0);
  EXPECT_EQ(read.thirdSpare, 0);
  // secondSpare is not cleared before the read, so with byte 15 absent the held 1 stays.
  EXPECT_EQ(read.secondSpare, 1);
}

TEST(CommSettings, MissingOrShortRecordsAreStoredWithTheDefaultsFilledIn) {
  tFakeSettingsStore store;
  tCommSettings s;
  // Set so that the load has something to replace: without a record the defaults must win over
  // what s held.
  s.nmeaOutput = 1;
  LoadCommSettings(s);
  EXPECT_EQ(s, tCommSettings{});
  const tBytes defaults = {0x02, 0x00, 0, 0, 0, 0x03, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(store.records[std::make_pair(kCommSettingsRecord, 0)], defaults);

  // Three bytes cover the baud index and nmeaOutput; the other fields come out as defaults and the
  // record goes back in its full sixteen bytes.
  store.records[std::make_pair(kCommSettingsRecord, 0)] = {0x04, 0x00, 0x01};
  LoadCommSettings(s);
  EXPECT_EQ(s.baudIndex, 4);
  EXPECT_EQ(s.nmeaOutput, 1);
  EXPECT_EQ(store.records[std::make_pair(kCommSettingsRecord, 0)],
            (tBytes{0x04, 0x00, 0x01, 0, 0, 0x03, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// A baud index outside the eleven rates of the table (an old or damaged
// record) would open the port at whatever lies behind the table.
TEST(CommSettings, ABaudIndexOutsideTheTableReadsAsItsFieldsDefault) {
  struct tCase {
    int16_t first;
    int16_t second;
    int32_t wantFirst;
    int32_t wantSecond;
  };
  // Valid indices are 0 to 10. 11 and -1 lie just outside and give 2 and 3, the two fields' own
  // defaults; 10 and 0 are the limits and stay; the last case takes the ends of the 16-bit range.
  const tCase cases[] = {{11, -1, 2, 3}, {10, 0, 10, 0}, {-32768, 32767, 2, 3}};
  for (const tCase& c : cases) {
    tBytes record = Written(tCommSettings{});
    // Both indices are patched low byte first: 11 becomes 0B 00 and -1 becomes FF FF.
    record[0] = static_cast<uint8_t>(c.first);
    record[1] = static_cast<uint8_t>(c.first >> 8);
    record[5] = static_cast<uint8_t>(c.second);
    record[6] = static_cast<uint8_t>(c.second >> 8);
    const tCommSettings s = ReadOver(tCommSettings{}, record);
    EXPECT_EQ(s.baudIndex, c.wantFirst) << c.first;
    EXPECT_EQ(s.secondBaudIndex, c.wantSecond) << c.second;
  }
  EXPECT_EQ(BaudRateOf(7), 115200);
  EXPECT_EQ(BaudRateOf(10), 921600);
  // Beyond the table the fallback index decides: 4800 when none is given, 9600 for the second
  // port's default.
  EXPECT_EQ(BaudRateOf(11), 4800);
  EXPECT_EQ(BaudRateOf(-1, kDefaultSecondBaudIndex), 9600);
}

TEST(NmeaDgpsSettings, RecordNineteenHasElevenBytesAndItsDefaults) {
  tFakeSettingsStore store;
  tNmeaDgpsSettings s;
  LoadNmeaDgpsSettings(s);
  EXPECT_EQ(s, tNmeaDgpsSettings{});
  // Mask -1, no automatic tuning, index 3, 299.0 as a little-endian float.
  EXPECT_EQ(store.records[std::make_pair(kNmeaDgpsSettingsRecord, 0)],
            (tBytes{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x03, 0x00, 0x00, 0x80, 0x95, 0x43}));

  tNmeaDgpsSettings other;
  other.sentenceMask = 0x15;
  other.automaticTuning = 1;
  other.bitRateIndex = 1;
  other.frequency = 310.5f;
  EXPECT_EQ(ReadOver(tNmeaDgpsSettings{}, Written(other)), other);
  EXPECT_EQ(other.BitRate(), 50);
  EXPECT_EQ(other.FrequencyCode(), 3105);

  // An index beyond the four bit rates is the default's.
  tBytes bad = Written(other);
  // Byte 5 is the low byte of the bit rate index, after four bytes of mask and one of tuning; 9 is
  // past the last index, 3.
  bad[5] = 9;
  EXPECT_EQ(ReadOver(tNmeaDgpsSettings{}, bad).bitRateIndex, kDefaultBeaconBitRateIndex);
}

// ---- Ports ----------------------------------------------------------------------------

using SerialServerPortsTest = SerialServerTest;

const std::string kRmc =
    WireSentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");

int32_t gTestMode = 0;
int32_t TestMode() {
  return gTestMode;
}

TEST_F(SerialServerPortsTest, NmeaGpsInputClosesTheReceiverPortOutsideTheUnitsTestMode) {
  StartServer();
  EXPECT_TRUE(ports_->IsOpen(kReceiverPort));
  tCommSettings gpsOnComm;
  gpsOnComm.nmeaGpsInput = 1;
  Apply(gpsOnComm);
  EXPECT_FALSE(ports_->IsOpen(kReceiverPort));
  // Cleared: back at 4800.
  Apply(tCommSettings{}, false);
  EXPECT_TRUE(WaitUntil([&] { return ports_->IsOpen(kReceiverPort); }, kReadMs));

  gTestMode = 1;
  server_->SetTestModeSource(&TestMode);
  tCommSettings second;
  second.secondNmeaGpsInput = 1;
  Apply(second, false);
  EXPECT_TRUE(ports_->IsOpen(kReceiverPort));
  // The settings stay the same and the mode alone differs, so the second Apply must ask the source
  // again.
  gTestMode = 0;
  Apply(second, false);
  // Checked at once, as the port must be closed when ApplyCommSettings returns; an opening, by
  // contrast, is waited for.
  EXPECT_FALSE(ports_->IsOpen(kReceiverPort));
}

TEST_F(SerialServerPortsTest, TheCommunicationPortOpensWithTheReaderOfItsRole) {
  StartServer();
  EXPECT_FALSE(ports_->IsOpen(kCommPort));

  tCommSettings beacon;
  beacon.starlinkDgps = 1;
  beacon.nmeaInput = 1;  // the beacon takes the port
  Apply(beacon);
  ASSERT_TRUE(peer_->Write(1, tBytes{0xC5, 0xC0, 0xC1, 0xC2}));
  // A beacon post and not an NMEA one shows that the beacon reader got the bytes.
  EXPECT_EQ(Posts(1), std::vector<std::string>{"beacon signal 1 quality 2 code 0 0.0 kHz"});

  // The port goes straight from the beacon reader to the sentence reader, with no empty settings
  // in between; nmeaOutput alone is enough to have sentences read.
  tCommSettings nmea;
  nmea.nmeaOutput = 1;
  nmea.baudIndex = 3;
  Apply(nmea);
  ASSERT_TRUE(peer_->Write(1, kRmc));
  EXPECT_EQ(Posts(1), std::vector<std::string>{"nmea 1 " + kRmc});

  Apply(tCommSettings{}, false);
  EXPECT_FALSE(ports_->IsOpen(kCommPort));
  EXPECT_FALSE(server_->TimerWanted());
}

// The key echo and the debug trace write to port 1 whatever it is for; a
// port 1 without a role of its own stays open for them, for output only.
TEST_F(SerialServerPortsTest, TheCommunicationPortStaysOpenForTheDiagnosticOutputs) {
  StartServer();
  // Switched on before Apply, since the port's role is decided there; with default settings the
  // port would otherwise stay closed.
  SetDebugOutput(true);
  Apply(tCommSettings{});
  EXPECT_TRUE(ports_->IsOpen(kCommPort));
  EXPECT_FALSE(server_->TimerWanted());
  ASSERT_TRUE(peer_->Write(1, kRmc));
  // Gives the sentence 300 ms to turn up on the receiver line, which also gives the service time
  // to post: Posts(0) waits for nothing and takes what is there.
  EXPECT_TRUE(peer_->ReadFor(0, SerialServerTest::kQuietMs).empty());
  EXPECT_TRUE(Posts(0).empty());
  // Applied again (as the start-up does twice), the port is kept as it is,
  // with what it holds to send: a key echo written meanwhile goes out.
  Apply(tCommSettings{}, false);
  ASSERT_TRUE(ports_->Write(kCommPort, "echo", 4));
  EXPECT_EQ(peer_->Read(1, 4, kReadMs), Text("echo"));
}

TEST_F(SerialServerPortsTest, APortThatDoesNotOpenIsTracedAndWantsNoTimer) {
  StartServer();
  // Registered first, so that the empty timer log below means no timer was wanted and not that
  // there was nobody to ask.
  gComponentRegistry->Register(kEventGeneratorId, kDefaultComponentOrder, tMailAddress{90, 1},
                               tComponentInfo());
  DeliverServerMail();
  ports_->SetDevicePath(kCommPort, "/nonexistent/serial");
  tCommSettings s;
  s.nmeaInput = 1;
  server_->ApplyCommSettings(s);
  EXPECT_FALSE(ports_->IsOpen(kCommPort));
  EXPECT_EQ(TraceLinesWith("SerialServer: port 1 did not open").size(), 1u);
  EXPECT_FALSE(server_->TimerWanted());
  EXPECT_TRUE(timers_.log.empty());
}

TEST_F(SerialServerPortsTest, ReservedPortsKeepTheCommunicationPortAndTheirOutput) {
  StartServer();
  tCommSettings s;
  s.nmeaOutput = 1;
  Apply(s);
  server_->SetPortsReserved(true);
  // Empty settings close port 1 in the role test above; while the ports are reserved they leave it
  // open.
  Apply(tCommSettings{}, false);
  EXPECT_TRUE(ports_->IsOpen(kCommPort));
  tString rmc = tString::FromText("$GPRMC,1");
  EXPECT_FALSE(server_->OutputSentence(rmc));
  EXPECT_TRUE(peer_->ReadFor(1, kQuietMs).empty());
}

// ---- Timer ----------------------------------------------------------------------------

TEST_F(SerialServerPortsTest, TheOneSecondTimerRunsOnTheEventGeneratorWhileAPortWantsIt) {
  StartServer();
  const std::string own = "@" + std::to_string(serverBox_->Address().index);
  tCommSettings s;
  s.nmeaOutput = 1;
  Apply(s);
  // No EventGenerator yet: nothing to start it on.
  EXPECT_TRUE(server_->TimerWanted());
  EXPECT_TRUE(timers_.log.empty());

  gComponentRegistry->Register(kEventGeneratorId, kDefaultComponentOrder, tMailAddress{90, 1},
                               tComponentInfo());
  // The registration reaches the server as a notice in its mailbox, and handling that starts the
  // timer still wanted.
  DeliverServerMail();
  EXPECT_EQ(timers_.log, std::vector<std::string>{"start 1000 " + own});

  timers_.log.clear();
  Apply(tCommSettings{}, false);
  EXPECT_EQ(timers_.log, std::vector<std::string>{"stop 1000 " + own});

  timers_.log.clear();
  Apply(s);
  // A repeated notice stops the timer before starting it again, so the log holds Apply's start and
  // then a stop and a start.
  server_->OnComponentNotice(kEventGeneratorId);
  EXPECT_EQ(timers_.log,
            (std::vector<std::string>{"start 1000 " + own, "stop 1000 " + own, "start 1000 " + own}));
}

TEST_F(SerialServerPortsTest, TimerTicksReachTheServiceThroughItsMailbox) {
  StartServer();
  {
    tInterruptGuard bracket;
    for (int i = 0; i < 5; ++i) {
      // Code 1 with 1000, the timer's period in ms, is the tick; five of them stand for five
      // seconds, with no need to wait that long.
      tMessageRef tick(new tEventMessage(1, 1000));
      PostMail(serverBox_->Address(), tick, 12000);
    }
    // Mail of its own component and unknown codes are ignored.
    tMessageRef own(new tMessage(kSerialServerId, 1));
    PostMail(serverBox_->Address(), own, 12000);
    tMessageRef other(new tEventMessage(2, 1000));
    PostMail(serverBox_->Address(), other, 12000);
  }
  // Nothing is sorted out at the mailbox: 5 ticks, 1 own message and 1 unknown code all wait for
  // Dispatch.
  EXPECT_EQ(serverBox_->QueueCount(), 7);
  DeliverServerMail();
  // Five seconds without RTCM: the receiver takes corrections from anywhere.
  const std::string anywhere = WireSentence("PSRF109,1,-1");
  EXPECT_EQ(peer_->Read(0, anywhere.size(), kReadMs), Text(anywhere));
  EXPECT_TRUE(peer_->ReadFor(0, kQuietMs).empty());
}

// ---- Output -----------------------------------------------------------------------------

TEST_F(SerialServerPortsTest, OutputSentencesGoOutOnlyWithNmeaOutputOnAndNothingBridged) {
  StartServer();
  tCommSettings input;
  input.nmeaInput = 1;
  Apply(input);
  const tString body = tString::FromText("GPGLL,4916.45,N,12311.12,W,225444,A");
  const tString sentence = tString::FromText("$") + body;
  EXPECT_FALSE(tSerialServerClient().OutputSentence(sentence));

  // The port keeps its reader: it is not opened again, so nothing it still
  // had to send is dropped.
  tCommSettings output;
  output.nmeaOutput = 1;
  Apply(output, false);
  // The sentence refused earlier was not kept for later.
  EXPECT_TRUE(peer_->ReadFor(1, kQuietMs).empty());
  EXPECT_TRUE(tSerialServerClient().OutputSentence(sentence));
  // The sentence was given as "$" and body; the server adds the star, the two check digits and CR
  // LF.
  const std::string expected = WireSentence(body.ToUtf8());
  EXPECT_EQ(peer_->Read(1, expected.size(), kReadMs), Text(expected));

  // A bridge on port 1 shuts off output sentences even though nmeaOutput is still on.
  server_->SetBridge(true, kCommPort);
  EXPECT_FALSE(server_->OutputSentence(sentence));
  EXPECT_TRUE(peer_->ReadFor(1, kQuietMs).empty());
}

TEST_F(SerialServerPortsTest, ReceiverCommandsAreFinishedAndWrittenToTheReceiverPort) {
  StartServer();
  EXPECT_TRUE(tSerialServerClient().SendReceiverCommand(tString::FromText("$PSRF109,2,-1")));
  const std::string expected = WireSentence("PSRF109,2,-1");
  EXPECT_EQ(peer_->Read(0, expected.size(), kReadMs), Text(expected));
}

TEST_F(SerialServerPortsTest, AVersionReplyOfNinetyNineCharactersIsWrittenAndOfAHundredIsNot) {
  StartServer();
  gTests.Build();
  host::SetProgramFileName("Coast350");
  tCommSettings s;
  s.nmeaOutput = 1;
  Apply(s);
  const std::string head = "$Version v260-Build: PC-Win32,Coast350,";
  // The limit counts the CR LF too: the head has 39 characters, so 99 - 39 - 2 leaves 58 for the
  // text.
  const size_t fill = 99 - head.size() - 2;
  const std::string longest = head + std::string(fill, 'v') + "\r\n";
  ASSERT_EQ(longest.size(), 99u);
  EXPECT_TRUE(server_->SendVersion(tString::FromText(std::string(fill, 'v').c_str())));
  EXPECT_EQ(peer_->Read(1, longest.size(), kReadMs), Text(longest));

  EXPECT_FALSE(server_->SendVersion(tString::FromText(std::string(fill + 1, 'v').c_str())));
  EXPECT_TRUE(peer_->ReadFor(1, kQuietMs).empty());
  gTests.Destroy();
}

// crcmod's catalogue functions as the oracle of the block's two checks.
std::vector<unsigned> CrcmodChecks(const tBytes& header, const tBytes& data) {
  // Hex yields only digits and a to f, so the arguments need no quoting. Neither may be empty, or
  // the shell would drop it and argv would come up short.
  const std::string command =
      "/usr/bin/python3 -c 'import sys, crcmod.predefined as p\n"
      "h = bytes.fromhex(sys.argv[1]); d = bytes.fromhex(sys.argv[2])\n"
      "print(p.mkCrcFun(\"crc-8-maxim\")(h), p.mkCrcFun(\"crc-16\")(d))' " +
      Hex(header) + " " + Hex(data);
  std::vector<unsigned> out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  unsigned a = 0;
  unsigned b = 0;
  // Both numbers must parse, or the result stays empty and the caller's size check fails the test
  // before any comparison.
  if (std::fscanf(p, "%u %u", &a, &b) == 2) out = {a, b};
  pclose(p);
  return out;
}

TEST_F(SerialServerPortsTest, ADataBlockCarriesItsLengthAndTwoChecksCrcmodAgreesWith) {
  if (std::system("/usr/bin/python3 -c 'import crcmod' >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "python3-crcmod is not installed";
  }
  StartServer();
  tCommSettings s;
  s.nmeaOutput = 1;
  Apply(s);
  struct tCase {
    tBytes data;
    tBytes header;  // the first eight bytes
  };
  tBytes block256(256);
  // 7 is odd, so the 256 steps modulo 256 give each byte value once: 3, 10, 17 and so on.
  for (size_t i = 0; i < block256.size(); ++i) block256[i] = static_cast<uint8_t>(i * 7 + 3);
  // Bytes 3 to 5 hold the data length, high byte first: 00 01 00 is 256 and 00 00 09 is 9.
  const tCase cases[] = {
      {block256, {0xAA, 0x55, 0x07, 0x00, 0x01, 0x00, 0x00, 0x00}},
      {Text("123456789"), {0xAA, 0x55, 0x07, 0x00, 0x00, 0x09, 0x00, 0x00}},
  };
  for (const tCase& c : cases) {
    EXPECT_TRUE(server_->SendDataBlock(c.data.data(), static_cast<int32_t>(c.data.size())));
    // Eleven bytes go around the data: eight of header, their one-byte check and the two-byte
    // check at the end.
    const tBytes block = peer_->Read(1, c.data.size() + 11, kReadMs);
    ASSERT_EQ(block.size(), c.data.size() + 11);
    EXPECT_EQ(tBytes(block.begin(), block.begin() + 8), c.header);
    EXPECT_EQ(tBytes(block.begin() + 9, block.end() - 2), c.data);
    const std::vector<unsigned> checks = CrcmodChecks(c.header, c.data);
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_EQ(block[8], checks[0]);
    // The data check goes out high byte first, after the data it covers; the header check in
    // block[8] covers the eight bytes before it.
    EXPECT_EQ(block[block.size() - 2] << 8 | block[block.size() - 1], checks[1]);
  }
  // The catalogue's check value of CRC-16/ARC, most significant byte first.
  const tBytes tail = {0xBB, 0x3D};
  // This part rests on the known value for "123456789" and not on crcmod; the 20 bytes read are 9
  // of data and 11 around them.
  EXPECT_TRUE(server_->SendDataBlock(reinterpret_cast<const uint8_t*>("123456789"), 9));
  const tBytes again = peer_->Read(1, 20, kReadMs);
  EXPECT_EQ(tBytes(again.end() - 2, again.end()), tail);

  // Nothing for an empty block, nor for one whose length does not fit 3 bytes.
  EXPECT_FALSE(server_->SendDataBlock(block256.data(), 0));
  // 0x1000000 is one more than three bytes hold. The buffer has 256 bytes, so the length must be
  // refused before the data is read.
  EXPECT_FALSE(server_->SendDataBlock(block256.data(), 0x1000000));
  EXPECT_TRUE(peer_->ReadFor(1, kQuietMs).empty());
}

// ---- Saving --------------------------------------------------------------------------------

std::vector<std::string>* gConfigureLog = nullptr;
// Notes what the server still holds while the receiver is told, so one log line proves the order
// of the two steps. gConfigureLog must point to a log before a save calls this.
void RecordReceiverDgps(const tCommSettings& s) {
  gConfigureLog->push_back("receiver dgps " + std::to_string(s.AnyBeacon()) + " server had " +
                           std::to_string(gSerialServer->CommSettings().secondMagnavoxDgps));
}

// The receiver hears of the beacon (on either port) before the ports change.
TEST_F(SerialServerPortsTest, SavingRecordTwentyTellsTheReceiverThenReopensThePorts) {
  tFakeSettingsStore store;
  std::vector<std::string> log;
  gConfigureLog = &log;
  SetReceiverDgpsConfigurator(&RecordReceiverDgps);
  tCommSettings s;
  s.secondMagnavoxDgps = 1;
  s.nmeaOutput = 1;
  SaveCommSettings(s);
  // The 1 is AnyBeacon for secondMagnavoxDgps alone; the 0 shows the server had not taken the
  // settings yet.
  EXPECT_EQ(log, std::vector<std::string>{"receiver dgps 1 server had 0"});
  EXPECT_EQ(gSerialServer->CommSettings(), s);
  EXPECT_EQ(store.records[std::make_pair(kCommSettingsRecord, 0)], Written(s));
  // Saving writes the record without committing it.
  EXPECT_TRUE(store.committed.empty());
  EXPECT_TRUE(WaitUntil([&] { return ports_->IsOpen(kCommPort); }, kReadMs));

  tNmeaDgpsSettings d;
  d.frequency = 300.0f;
  SaveNmeaDgpsSettings(d);
  EXPECT_EQ(gSerialServer->NmeaDgpsSettings(), d);
  EXPECT_EQ(store.records[std::make_pair(kNmeaDgpsSettingsRecord, 0)], Written(d));

  // The configurator would outlive the test and write to its local log, so it is taken out before
  // that goes.
  SetReceiverDgpsConfigurator(nullptr);
}

}  // namespace
}  // namespace serial_server_test
}  // namespace positioning::testing
