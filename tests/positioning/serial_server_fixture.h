#pragma once
// The SerialServer on real serial ports whose far ends a Python peer plays
// (line 0: the GPS receiver, line 1: the PC or the DGPS beacon). The test
// thread plays the tasks (the kernel runs no task, so the service's mutex
// only counts); the ports' reader threads run the receive callbacks inside
// the interrupt bracket, as in the unit. The GPS service is a mailbox
// registered as component 9, and the EventGenerator a recording timer port.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/serial_ports.h"
#include "kernel/component_registry.h"
#include "kernel/debug_trace.h"
#include "kernel/mailbox.h"
#include "kernel/system_lock.h"
#include "positioning/gps_messages.h"
#include "positioning/serial_server.h"
#include "serial_peer.h"
#include "support/task_harness.h"

namespace positioning::testing {

// Frames written by the test's own hand: sync, id, count, flags, header
// check (plus headerError), the words and, when asked, their check.
inline tBytes Frame(uint16_t id, const std::vector<uint16_t>& words, bool dataCheck = true,
                    int headerError = 0, uint16_t flags = 0) {
  const uint16_t count = static_cast<uint16_t>(words.size());
  const uint16_t header[4] = {0x81FF, id, count, flags};
  uint16_t sum = 0;
  for (uint16_t w : header) sum = static_cast<uint16_t>(sum + w);
  tBytes out;
  auto put = [&](uint16_t w) {
    out.push_back(static_cast<uint8_t>(w & 0xFF));
    out.push_back(static_cast<uint8_t>(w >> 8));
  };
  for (uint16_t w : header) put(w);
  put(static_cast<uint16_t>(0x10000 - sum + headerError));
  uint16_t dataSum = 0;
  for (uint16_t w : words) {
    put(w);
    dataSum = static_cast<uint16_t>(dataSum + w);
  }
  if (dataCheck) put(static_cast<uint16_t>(0x10000 - dataSum));
  return out;
}

inline tBytes Concat(std::initializer_list<tBytes> parts) {
  tBytes out;
  for (const tBytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline tBytes Text(const std::string& s) {
  return tBytes(s.begin(), s.end());
}

// "$<body>*hh\r\n" with the checksum worked out here.
inline std::string WireSentence(const std::string& body) {
  unsigned sum = 0;
  for (char c : body) sum ^= static_cast<unsigned char>(c);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
  return "$" + body + tail;
}

// The sentences a receiver sends in one second, at 12:35:<second> on 23
// March 2024 and at 48 degrees 7.0<second> minutes N, 11 degrees 31 minutes
// E: fix, DOP, three of satellites in view, the maker's extension and the
// RMC that closes the epoch; about 480 bytes, more than a line buffer holds.
inline std::vector<std::string> WireEpoch(int second) {
  char time[16];
  char latitude[16];
  std::snprintf(time, sizeof time, "1235%02d", second);
  std::snprintf(latitude, sizeof latitude, "4807.0%02d", second);
  const std::string t = time;
  const std::string position = std::string(latitude) + ",N,01131.000,E";
  return {WireSentence("GPGGA," + t + "," + position + ",1,08,0.9,545.4,M,46.9,M,,"),
          WireSentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1"),
          WireSentence("GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00"),
          WireSentence("GPGSV,3,2,11,14,25,170,00,16,57,208,39,18,67,296,40,19,40,246,00"),
          WireSentence("GPGSV,3,3,11,22,42,067,42,24,14,311,43,27,05,244,00,,,,"),
          WireSentence("PBVNE,12.5,,,,,Build: 7"),
          WireSentence("GPRMC," + t + ",A," + position + ",022.4,084.4,230324,003.1,W")};
}

inline std::string Joined(const std::vector<std::string>& sentences) {
  std::string out;
  for (const std::string& s : sentences) out += s;
  return out;
}

class tRecordingTimers : public tPeriodicTimerPort {
 public:
  void StartPeriodicTimer(int32_t periodMs, tMailAddress owner) override {
    log.push_back("start " + std::to_string(periodMs) + " @" + std::to_string(owner.index));
  }
  void StopPeriodicTimer(int32_t periodMs, tMailAddress owner) override {
    log.push_back("stop " + std::to_string(periodMs) + " @" + std::to_string(owner.index));
  }
  std::vector<std::string> log;
};

inline std::atomic<uint32_t> gSerialTestNow{0};
inline uint32_t SerialTestClock() {
  return gSerialTestNow.load();
}

class SerialServerTest : public ::testing::Test {
 protected:
  static constexpr int kReadMs = 3000;
  // How long a line stays quiet before a test says nothing came.
  static constexpr int kQuietMs = 300;

  void SetUp() override {
    EnableSystemLock(true);
    gMailboxRegistry.Clear();
    gComponentRegistry.Build();
    ResetDebugTrace();
    gSerialTestNow = 0;
    peer_ = std::make_unique<tSerialPeer>(2);
    ASSERT_TRUE(peer_->Ok());
    ports_ = std::make_unique<host::tSerialPorts>();
    ports_->SetDevicePath(kReceiverPort, peer_->Path(0).c_str());
    ports_->SetDevicePath(kCommPort, peer_->Path(1).c_str());
    gpsBox_ = std::make_unique<tMailbox>();
    serverBox_ = std::make_unique<tMailbox>();
    // The program's one server, which the clients call.
    server_ = &gSerialServer.Build(*ports_, &SerialTestClock);
    server_->SetPeriodicTimerPort(&timers_);
  }

  void TearDown() override {
    // The reader threads end before the object their callbacks use.
    ports_.reset();
    gSerialServer.Destroy();
    serverBox_.reset();
    gpsBox_.reset();
    peer_.reset();
    ResetDebugTrace();
    gComponentRegistry.Destroy();
    gMailboxRegistry.Clear();
    EnableSystemLock(false);
  }

  // Start-up as the task table runs it, with the GPS service registered:
  // port 0 opens (waited for here) and the notices are handled.
  void StartServer() {
    server_->SetOwnAddress(serverBox_->Address());
    gComponentRegistry->Register(kGpsId, kDefaultComponentOrder, gpsBox_->Address(),
                                 tComponentInfo());
    server_->Start();
    ASSERT_TRUE(WaitUntil([&] { return ports_->IsOpen(kReceiverPort); }, kReadMs));
    DeliverServerMail();
  }

  // Hands what reached the service's mailbox to its dispatcher, as the
  // Initialization task does.
  void DeliverServerMail() {
    std::vector<tMessageRef> mail;
    tMessageRef m;
    while (serverBox_->Take(m) == kMailOk) mail.push_back(std::move(m));
    for (tMessageRef& message : mail) server_->Dispatch(*message);
  }

  // Opens the communication port for the settings and waits until it is open.
  void Apply(const tCommSettings& settings, bool commPortOpens = true) {
    server_->ApplyCommSettings(settings);
    if (commPortOpens) {
      ASSERT_TRUE(WaitUntil([&] { return ports_->IsOpen(kCommPort); }, kReadMs));
    }
  }

  static std::string Describe(const tMessage& m) {
    if (auto* s = dynamic_cast<const tGpsSentence*>(&m)) {
      return "nmea " + std::to_string(s->port) + " " + s->sentence.ToUtf8();
    }
    if (auto* f = dynamic_cast<const tGpsReceiverMessage*>(&m)) {
      std::string d = "frame " + std::to_string(f->id) + " w" + std::to_string(f->count);
      for (int i = 0; i < f->count; ++i) d += " " + std::to_string(*f->words.AtWord(i));
      return d;
    }
    if (auto* b = dynamic_cast<const tGpsBeaconStatus*>(&m)) {
      char text[96];
      std::snprintf(text, sizeof text, "beacon signal %d quality %d code %d %.1f kHz", b->signal,
                    b->quality, b->bitRateCode, static_cast<double>(b->frequency));
      return text;
    }
    return "code " + std::to_string(m.code);
  }

  // Waits for n posts to the GPS service and takes every one there is.
  std::vector<std::string> Posts(size_t n) {
    WaitUntil([&] { return static_cast<size_t>(gpsBox_->QueueCount()) >= n; }, kReadMs);
    std::vector<std::string> out;
    tMessageRef m;
    while (gpsBox_->Take(m) == kMailOk) out.push_back(Describe(*m));
    return out;
  }

  // Waits until the condition on the server holds (the reader thread has
  // handled a chunk).
  template <class Pred>
  void Await(Pred pred) {
    ASSERT_TRUE(WaitUntil(pred, kReadMs));
  }

  // The receiver port speaks binary from here on.
  void EnterBinaryMode() {
    ASSERT_TRUE(peer_->Write(0, tBytes{0xFF, 0x81}));
    Await([&] { return !server_->ReceiverPortNmeaMode(); });
  }

  std::vector<std::string> TraceLinesWith(const std::string& part) {
    std::vector<std::string> out;
    for (const std::string& line : PeekDebugTraceLines()) {
      if (line.find(part) != std::string::npos) out.push_back(line);
    }
    return out;
  }

  std::unique_ptr<tSerialPeer> peer_;
  std::unique_ptr<host::tSerialPorts> ports_;
  std::unique_ptr<tMailbox> gpsBox_;
  std::unique_ptr<tMailbox> serverBox_;
  tSerialServer* server_ = nullptr;
  tRecordingTimers timers_;
};

}  // namespace positioning::testing
