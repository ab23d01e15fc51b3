#include "app/compositor_binding.h"

#include <atomic>

#include "app/test_switches.h"
#include "host/model_table.h"
#include "kernel/alarms.h"
#include "kernel/settings_store.h"
#include "kernel/tests_service.h"
#include "navigation/event_generator_client.h"
#include "positioning/comm_settings.h"
#include "storage/flash_client.h"
#include "storage/flash_manager.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/menu_commands.h"
#include "userdata/data_storage_client.h"
#include "userdata/data_storage_task.h"
#include "userdata/settings_groups.h"

namespace app {

using ui::framework::gGroupManager;
using ui::framework::tGroupManagerClient;

void tCompositorBinding::StartOneShotTimer(int32_t delayMs, int16_t tag, tMailAddress address) {
  navigation::tEventGeneratorClient().StartOneShotTimer(delayMs, static_cast<uint16_t>(tag),
                                                        address);
}

void tCompositorBinding::StartPeriodicTimer(int32_t periodMs, tMailAddress address) {
  navigation::tEventGeneratorClient().StartPeriodicTimer(periodMs, address);
}

bool tCompositorBinding::BlinkPhase() {
  return navigation::gEventGenerator.Built() && navigation::gEventGenerator->BlinkPhase();
}

void tCompositorBinding::PowerDown() {
  navigation::tEventGeneratorClient().PowerDown();
}

void tCompositorBinding::CommitAll() {
  userdata::tDataStorageClient().CommitAll();
}

void tCompositorBinding::ListenForMedia(tMailAddress address) {
  storage::tFlashClient().AddMediaListener(0, address);
}

bool tCompositorBinding::DemoMode() {
  bool on = false;
  userdata::LoadDemoMode(on);
  return on;
}

void tCompositorBinding::StoreTestSerialSettings(int32_t sentenceMask, bool commit) {
  // The rig's port, the record's first seven fields: 4800 bd (index 2),
  // NMEA output and NMEA input on, no NMEA GPS input, no beacon, the first
  // spare flag clear. The second port's fields stay as stored.
  positioning::tCommSettings comm;
  positioning::LoadCommSettings(comm);
  comm.baudIndex = 2;
  comm.nmeaOutput = 1;
  comm.nmeaGpsInput = 0;
  comm.nmeaInput = 1;
  comm.magnavoxDgps = 0;
  comm.starlinkDgps = 0;
  comm.firstSpare = 0;
  positioning::tNmeaDgpsSettings nmea;
  positioning::LoadNmeaDgpsSettings(nmea);
  nmea.sentenceMask = sentenceMask;
  positioning::SaveNmeaDgpsSettings(nmea);
  positioning::SaveCommSettings(comm);
  if (commit) CommitSettingsRecord(positioning::kCommSettingsRecord, 0);
}

void tCompositorBinding::EraseRecordStore() {
  if (userdata::gUserData.Built()) userdata::gUserData->records.Erase();
}

void tCompositorBinding::ClearCardIconShown() {
  if (storage::gFlash.Built()) storage::gFlash->ClearCardIconShown();
}

namespace {
// The card icon the storage manager asked for, -1 for none. Asked for under
// the device lock, taken by the compositor's task.
std::atomic<int16_t> gWantedCardIcon{-1};
}  // namespace

// Under the device lock: drawing here would take the compositor's drawing
// lock after the device lock, the reverse of every screen that asks the
// storage manager while it draws. The next frame draws it.
void tCompositorBinding::DrawCardIcon(int16_t image) {
  gWantedCardIcon.store(image, std::memory_order_relaxed);
}

bool tCompositorBinding::TakeCardIcon(int16_t& image, int16_t& x, int16_t& y) {
  const int16_t wanted = gWantedCardIcon.exchange(-1, std::memory_order_relaxed);
  if (wanted < 0) return false;
  image = wanted;
  x = storage::tFlashManager::kCardIconX;
  y = storage::tFlashManager::kCardIconY;
  return true;
}

bool tCompositorBinding::Ready() {
  return gGroupManager.Built() && gGroupManager->AlarmsAllowed();
}

int32_t tCompositorBinding::LanguageIndex() {
  return gGroupManager.Built() ? gGroupManager->Language() : 0;
}

void tCompositorBinding::OpenWindow(int32_t kind, int32_t id) {
  tGroupManagerClient().OpenWindow({kind, id});
}

void tCompositorBinding::CloseWindow(int32_t kind, int32_t id) {
  tGroupManagerClient().CloseWindow({kind, id});
}

void tCompositorBinding::RequestPowerOff() {
  tGroupManagerClient().PowerOff();
}

void tCompositorBinding::RequestRedraw(int32_t level) {
  tGroupManagerClient().RequestUpdate(level);
}

void tCompositorBinding::RequestUpdate(tMailAddress, int16_t kind) {
  // The EventGenerator's kinds are the compositor's levels.
  tGroupManagerClient().RequestUpdate(kind);
}

bool tCompositorBinding::HasMapItem() {
  return navigation::gEventGenerator.Built() &&
         navigation::gEventGenerator->Navigation().HasMapItem();
}

int16_t tCompositorBinding::CountFocusableWindows() {
  return gGroupManager.Built() ? gGroupManager->CountFocusableWindows() : 0;
}

void tCompositorBinding::LeaveTransferMode() {
  gTestSwitches.SetTestMode(kTestModeNormal);
  if (gGroupManager.Built()) gGroupManager->SetTestMode(kTestModeNormal);
  if (gAlarms.Built()) gAlarms->SetEnabled(true);
  tTestsClient().SetTestFlag(false);
  CommitSettingsRecord(kTestFlagRecord, 0);
  const int32_t group = ui::framework::ModelPageGroup();
  userdata::tDataStorageClient store;
  store.SetActiveLayoutGroup(group);
  store.SetCurrentLayout(group, 0);
  tGroupManagerClient().Start();
}

}  // namespace app
