#pragma once
// The GPS service's receiver link for fuzz targets: everything sent is
// taken and dropped; the mode and the communication settings are the
// target's.

#include "positioning/gps_service.h"

namespace fuzz {

class tGpsLink : public positioning::tGpsReceiverLink {
 public:
  bool SendReceiverCommand(const kernel::tString&) override { return true; }
  bool SendReceiverText(const kernel::tString&) override { return true; }
  bool SendReceiverMessage(const positioning::tReceiverMessage&) override { return true; }
  bool OutputSentence(const kernel::tString&) override { return true; }
  bool SendVersion(const kernel::tString&) override { return true; }
  bool ReceiverNmeaMode() override { return nmeaMode; }
  bool LastSourceWasOne() override { return true; }
  positioning::tCommSettings CommSettings() override { return comm; }
  bool nmeaMode = true;
  positioning::tCommSettings comm;
};

}  // namespace fuzz
