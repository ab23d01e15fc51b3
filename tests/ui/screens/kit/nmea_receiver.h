#pragma once
// A GPS receiver on the unit's port 0 (a pseudo-terminal): a thread of the
// test writes RMC and GGA sentences of the fix set last, four times a
// second, so the unit holds a valid fix for as long as the test needs one
// (the GPS service's own fix, which it publishes every second the line is
// silent, is never valid). Attach before tUnitRun::Start; the feeding
// stops when the receiver goes.

#include <atomic>
#include <mutex>
#include <thread>

#include "support/pty_peer.h"
#include "unit_fixture.h"

namespace screens_kit {

class tNmeaReceiver {
 public:
  tNmeaReceiver();
  ~tNmeaReceiver();
  tNmeaReceiver(const tNmeaReceiver&) = delete;
  tNmeaReceiver& operator=(const tNmeaReceiver&) = delete;

  // Names the receiver's line as port 0 in the unit's emulator settings;
  // false when the pseudo-terminal could not be had.
  bool Attach(const app::testing::tUnitRun& unit);
  // The fix fed from now on: degrees, and the altitude above the geoid in
  // metres (the unit keeps feet); valid false feeds a "void" fix.
  void SetFix(double latitudeDegrees, double longitudeDegrees, double altitudeMetres,
              bool valid = true);
  // The GGA's geoid separation in metres (0.0 until set), as a receiver
  // writes it beside the altitude above mean sea level.
  void SetGeoidSeparation(double metres);

 private:
  void Feed();

  tPtyPeer line_;
  std::mutex mutex_;
  double latitude_ = 0, longitude_ = 0, altitude_ = 0, separation_ = 0;
  bool valid_ = false;
  bool set_ = false;
  std::atomic<bool> stop_{false};
  std::thread feeder_;
};

}  // namespace screens_kit
