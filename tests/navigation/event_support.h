#pragma once
// Recording stand-ins for the EventGenerator's tests: windows that log the
// system events delivered to them, an update port that logs the compositor's
// update requests, and reading what a timer owner's mailbox received.

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kernel/mailbox.h"
#include "kernel/service_ports.h"
#include "kernel/system_events.h"
#include "navigation/event_generator.h"

namespace navigation {

// Lives on the program heap, like every window: a broadcast holds it by
// reference count, so a test holds it through a tShared as well.
class tRecordingWindow : public tEventWindow {
 public:
  tRecordingWindow(std::string name, std::vector<int32_t> types, tMailAddress address,
                   std::vector<std::string>* log)
      : name_(std::move(name)), types_(std::move(types)), address_(address), log_(log) {}
  ~tRecordingWindow() override {
    if (destroyed) *destroyed = true;
  }

  bool WantsSystemEvent(int32_t type) const override {
    return std::find(types_.begin(), types_.end(), type) != types_.end();
  }
  void DeliverSystemEvent(int32_t type) override {
    log_->push_back(name_ + ":" + std::to_string(type));
    if (onDeliver) onDeliver(type);
  }
  tMailAddress WindowSystemAddress() const override { return address_; }

  std::function<void(int32_t)> onDeliver;
  bool* destroyed = nullptr;

 private:
  std::string name_;
  std::vector<int32_t> types_;
  tMailAddress address_;
  std::vector<std::string>* log_;
};
using tWindowRef = tShared<tRecordingWindow>;

inline tWindowRef NewWindow(std::string name, std::vector<int32_t> types, int16_t addressIndex,
                            std::vector<std::string>* log) {
  return tWindowRef(new tRecordingWindow(std::move(name), std::move(types),
                                         tMailAddress{addressIndex, 1}, log));
}

// "u<address index>/<kind>" per request.
class tRecordingUpdates : public tWindowUpdatePort {
 public:
  void RequestUpdate(tMailAddress from, int16_t kind) override {
    log.push_back("u" + std::to_string(from.index) + "/" + std::to_string(kind));
  }
  std::vector<std::string> log;
};

// A timer owner's message: code and event field (timer id or period).
struct tDelivered {
  int16_t code;
  int32_t value;
  bool operator==(const tDelivered&) const = default;
};

// Takes every queued message. For the test thread while no task runs, or
// inside the interrupt bracket.
inline std::vector<tDelivered> Drain(tMailbox& box) {
  std::vector<tDelivered> out;
  tMessageRef m;
  while (box.Take(m) == kMailOk) {
    auto* event = dynamic_cast<tEventMessage*>(m.Get());
    out.push_back({m->code, event ? event->event : -99999});
  }
  return out;
}

}  // namespace navigation
