/*
 * Builds the global tGps afresh for each test and wires it to doubles that record what it sends
 * and answer what it asks, with time that moves only when a test moves it. A test feeds sentences
 * or calls the service directly, then looks in the doubles for outgoing traffic and in the inbox
 * for notices. Tick, host time and last position are globals because the service is handed plain
 * functions that read them, so SetUp has to reset them or one test's values would leak into the
 * next. The service is given the addresses of the doubles and of the inbox, so it is destroyed
 * before they go.
 */
#pragma once
// The GPS service alone: its own tick and host time, a recording receiver
// link, recording neighbours, waypoints in memory and settings in memory.
// The test thread plays the Initialization task (the kernel runs no task, so
// the mutex only counts); notices go to a mailbox the test reads.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "kernel/component_registry.h"
#include "kernel/debug_trace.h"
#include "kernel/mailbox.h"
#include "kernel/system_lock.h"
#include "kernel/tests_service.h"
#include "nmea_text.h"
#include "positioning/gps_service.h"
#include "support/fake_settings_store.h"

namespace positioning::testing {

using nmea_text::Bytes;
using nmea_text::Sentence;

inline std::atomic<uint32_t> gGpsTestNow{100000};
inline uint32_t GpsTestTick() {
  return gGpsTestNow.load();
}

// 2024-03-23 09:00:00 UTC, host offset 0.
inline constexpr int64_t kHostUnixSeconds = 1711184400;
inline tGps::tHostTime gGpsTestHost{kHostUnixSeconds, 0};
inline tGps::tHostTime GpsTestHostTime() {
  return gGpsTestHost;
}

inline userdata::tLastPosition gGpsTestLastPosition;
inline void GpsTestLastPosition(userdata::tLastPosition& out) {
  out = gGpsTestLastPosition;
}

class tRecordingLink : public tGpsReceiverLink {
 public:
  bool SendReceiverCommand(const tString& sentence) override {
    // Works on a copy because the parameter is const; the recorded bytes are the finished
    // sentence, so tests either cut it at the '*' or match only its start.
    tString s = sentence;
    FinishNmeaSentence(s);
    receiver.push_back(Bytes(s));
    return true;
  }
  bool SendReceiverText(const tString& text) override {
    receiver.push_back(Bytes(text));
    return true;
  }
  bool SendReceiverMessage(const tReceiverMessage& message) override {
    std::vector<uint16_t> words;
    // Unpacked through Word into a plain vector, so that a test can compare a whole message with a
    // list of numbers.
    for (int i = 0; i < message.count; ++i) words.push_back(message.Word(i));
    messages.push_back({message.id, words});
    return true;
  }
  bool OutputSentence(const tString& sentence) override {
    tString s = sentence;
    FinishNmeaSentence(s);
    output.push_back(Bytes(s));
    return true;
  }
  bool SendVersion(const tString& text) override {
    versions.push_back(Bytes(text));
    return true;
  }
  bool ReceiverNmeaMode() override { return nmeaMode; }
  bool LastSourceWasOne() override { return lastSourceWasOne; }
  tCommSettings CommSettings() override { return comm; }

  std::vector<std::string> receiver;
  std::vector<std::string> output;
  std::vector<std::string> versions;
  std::vector<std::pair<int16_t, std::vector<uint16_t>>> messages;
  // True selects sentences, false binary messages; a test flips it on the link, and the service
  // asks for it through ReceiverNmeaMode.
  bool nmeaMode = true;
  bool lastSourceWasOne = true;
  tCommSettings comm;
};

class tRecordingNeighbours : public tGpsNeighbours {
 public:
  void PostSystemEvent(int32_t type) override { events.push_back(type); }
  void RefreshScreen() override { ++refreshes; }
  int32_t WindowTestMode() override { return testMode; }

  std::vector<int32_t> events;
  int refreshes = 0;
  int32_t testMode = 0;
};

// Slots as the user data store has them: the lowest free one is taken; 3
// when every slot is used.
class tMemoryWaypoints : public tGpsWaypointStore {
 public:
  explicit tMemoryWaypoints(size_t capacity = 1000) : slots(capacity) {}
  int32_t Count(int16_t& count) override {
    count = 0;
    for (const auto& s : slots) count = static_cast<int16_t>(count + (s ? 1 : 0));
    return 0;
  }
  int32_t SlotAt(int16_t n, int16_t& slot) override {
    for (size_t i = 0; i < slots.size(); ++i) {
      // n counts used slots only, from 0: the short circuit leaves it alone on empty ones. With
      // slots 0 and 3 used and n = 1, slot 0 lowers n to 0 and slot 3 is the answer.
      if (slots[i] && n-- == 0) {
        slot = static_cast<int16_t>(i);
        return 0;
      }
    }
    return 2;
  }
  int32_t Get(int16_t slot, tWaypoint& waypoint) override {
    // The sign is tested before the cast, since a negative slot would turn into a huge size_t. An
    // empty slot gives the same 2 as one out of range.
    if (slot < 0 || static_cast<size_t>(slot) >= slots.size() || !slots[slot]) return 2;
    waypoint = *slots[slot];
    return 0;
  }
  int32_t Add(const tWaypoint& waypoint, int16_t& slot) override {
    for (size_t i = 0; i < slots.size(); ++i) {
      if (!slots[i]) {
        slots[i] = waypoint;
        slot = static_cast<int16_t>(i);
        return 0;
      }
    }
    // 0 is also a real slot, so only the return code tells a full store from a waypoint put in
    // slot 0.
    slot = 0;
    return 3;
  }
  int32_t Set(int16_t slot, const tWaypoint& waypoint) override {
    if (slot < 0 || static_cast<size_t>(slot) >= slots.size() || !slots[slot]) return 2;
    slots[slot] = waypoint;
    // Counts successful overwrites only; Add and refused calls leave it alone.
    ++sets;
    return 0;
  }
  int16_t Used() {
    int16_t n;
    Count(n);
    return n;
  }

  std::vector<std::optional<tWaypoint>> slots;
  int sets = 0;
};

class GpsServiceTest : public ::testing::Test {
 protected:
  static constexpr uint16_t kTag = 7;

  void SetUp() override {
    EnableSystemLock(true);
    gMailboxRegistry.Clear();
    ResetDebugTrace();
    gGpsTestNow = 100000;
    gGpsTestHost = {kHostUnixSeconds, 0};
    gGpsTestLastPosition = userdata::tLastPosition();
    // The inbox has to exist before Make, which subscribes its address.
    inbox_ = std::make_unique<tMailbox>();
    Make();
  }

  void TearDown() override {
    SetReceiverDgpsConfigurator(nullptr);  // bound by Start
    // Destroyed while the inbox still exists, because the subscriptions hold its address.
    gGps.Destroy();
    gTests.Destroy();
    inbox_.reset();
    ResetDebugTrace();
    gMailboxRegistry.Clear();
    EnableSystemLock(false);
  }

  // A fresh service, subscribed on every list.
  void Make() {
    // A test may call this again for a service without history. The doubles and the inbox are
    // kept, so what they recorded before stays in them.
    gps_ = &gGps.Build(&GpsTestTick, &GpsTestHostTime);
    gps_->SetReceiverLink(&link_);
    gps_->SetNeighbours(&neighbours_);
    gps_->SetWaypointStore(&waypoints_);
    gps_->SetLastPositionSource(&GpsTestLastPosition);
    for (int32_t list = 0; list < tGps::kListCount; ++list) {
      gps_->Subscribe(list, kTag, inbox_->Address());
    }
  }

  // Unsigned addition wraps: 0xFFFFF000 plus 10000 gives 5904, which lets a test cross the end of
  // the tick.
  void Advance(uint32_t ms) { gGpsTestNow += ms; }

  void Feed(const std::string& body, int32_t port = 0) { gps_->OnSentence(Sentence(body), port); }

  // Everything the subscribers got since the last look.
  std::vector<tMessageRef> Mail() {
    std::vector<tMessageRef> out;
    tMessageRef m;
    while (inbox_->Take(m) == kMailOk) out.push_back(std::move(m));
    return out;
  }

  template <class tNotice>
  std::vector<const tNotice*> Notices(const std::vector<tMessageRef>& mail) {
    // The pointers borrow from mail, which must outlive them; notices of other types are skipped.
    std::vector<const tNotice*> out;
    for (const tMessageRef& m : mail) {
      if (auto* n = dynamic_cast<const tNotice*>(m.Get())) out.push_back(n);
    }
    return out;
  }

  std::vector<tGpsFix> Fixes() {
    std::vector<tGpsFix> out;
    // Empties the inbox, so notices that are not fixes are lost to a later Mail. The named vector
    // keeps the messages alive while the fixes are copied out.
    const auto mail = Mail();
    for (const auto* n : Notices<tGpsFixNotice>(mail)) out.push_back(n->fix);
    return out;
  }

  tFakeSettingsStore store_;
  tRecordingLink link_;
  tRecordingNeighbours neighbours_;
  tMemoryWaypoints waypoints_;
  std::unique_ptr<tMailbox> inbox_;
  tGps* gps_ = nullptr;
};

}  // namespace positioning::testing
