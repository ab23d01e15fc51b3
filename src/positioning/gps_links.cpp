// The GPS service's default neighbours below the composition root: the
// SerialServer as its receiver link and the user data store as the home of
// received waypoints.
#include "kernel/mutex.h"
#include "kernel/system_lock.h"
#include "positioning/gps_service.h"
#include "positioning/serial_server.h"
#include "userdata/data_storage_client.h"
#include "platform/thread.h"

namespace positioning {

namespace {

class tSerialServerLink : public tGpsReceiverLink {
 public:
  bool SendReceiverCommand(const tString& sentence) override {
    return tSerialServerClient().SendReceiverCommand(sentence);
  }
  bool SendReceiverText(const tString& text) override {
    if (!gSerialServer.Built()) return false;
    tMutexGuard guard(gSerialServer->Mutex());
    return gSerialServer->SendReceiverText(text);
  }
  bool SendReceiverMessage(const tReceiverMessage& message) override {
    return tSerialServerClient().SendReceiverMessage(message);
  }
  bool OutputSentence(const tString& sentence) override {
    return tSerialServerClient().OutputSentence(sentence);
  }
  bool SendVersion(const tString& text) override {
    if (!gSerialServer.Built()) return false;
    tMutexGuard guard(gSerialServer->Mutex());
    return gSerialServer->SendVersion(text);
  }
  bool ReceiverNmeaMode() override {
    return !gSerialServer.Built() || gSerialServer->ReceiverPortNmeaMode();
  }
  bool LastSourceWasOne() override {
    return !gSerialServer.Built() || gSerialServer->LastSourceWasOne();
  }
  tCommSettings CommSettings() override {
    return gSerialServer.Built() ? gSerialServer->CommSettings() : tCommSettings();
  }
};

class tUserDataWaypoints : public tGpsWaypointStore {
 public:
  int32_t Count(int16_t& count) override { return tDataStorageClient().GetWaypointCount(count); }
  int32_t SlotAt(int16_t n, int16_t& slot) override {
    return tDataStorageClient().GetWaypointSlot(n, slot);
  }
  int32_t Get(int16_t slot, tWaypoint& waypoint) override {
    return tDataStorageClient().GetWaypoint(slot, waypoint);
  }
  int32_t Add(const tWaypoint& waypoint, int16_t& slot) override {
    return tDataStorageClient().AddWaypoint(waypoint, slot);
  }
  int32_t Set(int16_t slot, const tWaypoint& waypoint) override {
    return tDataStorageClient().SetWaypoint(slot, waypoint);
  }
};

}  // namespace

tGpsReceiverLink& SerialServerReceiverLink() {
  // The first use registers the object's destructor under the C library's
  // exit lock: a task ended in there would leave the process unable to exit.
  platform::NoParkRegion region;
  static tSerialServerLink link;
  return link;
}

tGpsWaypointStore& UserDataWaypointStore() {
  // The first use registers the object's destructor under the C library's
  // exit lock: a task ended in there would leave the process unable to exit.
  platform::NoParkRegion region;
  static tUserDataWaypoints store;
  return store;
}

}  // namespace positioning
