// Fuzz target: the window framework's settings records (popup help, UI
// language, page settings) loaded from arbitrary stored bytes. The first
// input byte chooses which record holds the rest. A load must always give a
// usable value (a language the text tables have, an operating mode the unit
// knows) and leave a record behind that loads to the same value.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "kernel/date_time.h"
#include "kernel/settings_store.h"
#include "kernel/stream.h"
#include "kernel/system_lock.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/page_manager.h"

namespace {

using namespace kernel;

void Check(bool ok) {
  if (!ok) std::abort();
}

// One record's bytes, handed back as the store hands them over.
class tOneRecordStore : public tSettingsStore {
 public:
  int32_t record = -1;
  std::vector<uint8_t> bytes;
  bool present = false;

  int32_t LoadSettingsRecord(int32_t id, int32_t entry, tStream& stream) override {
    stream.SetReadPosition(0);
    stream.SetWritePosition(0);
    auto& memory = static_cast<tMemoryStream&>(stream);
    if (id != record || entry != 0 || !present) {
      memory.Grow(0);
      return kSettingsNoRecord;
    }
    if (!bytes.empty()) stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    memory.Grow(static_cast<int32_t>(bytes.size()));
    memory.ClearReadPastEnd();
    stream.SetReadPosition(0);
    return kSettingsOk;
  }
  int32_t SaveSettingsRecord(int32_t id, int32_t entry, tStream& stream) override {
    Check(id == record && entry == 0);
    bytes.assign(stream.Buffer(), stream.Buffer() + stream.WritePosition());
    present = true;
    return kSettingsOk;
  }
  int32_t CommitSettingsRecord(int32_t, int32_t) override { return kSettingsOk; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  EnableSystemLock(true);
  tOneRecordStore store;
  store.record = (data[0] & 4)   ? ui::framework::kPageSettingsRecord
                 : (data[0] & 1) ? ui::framework::kLanguageRecord
                                 : ui::framework::kPopupHelpRecord;
  store.present = (data[0] & 2) == 0;
  store.bytes.assign(data + 1, data + size);
  SetSettingsStore(&store);
  {
    ui::framework::tGroupManagerClient client;
    if (store.record == ui::framework::kPageSettingsRecord) {
      ui::framework::tPageManager manager;
      ui::framework::tPageSettings first, second;
      manager.LoadSettings(first);
      manager.LoadSettings(second);
      Check(second == first);
      Check(store.present && store.bytes.size() >= 8);
      Check(first.easyMode <= 1);
      Check(first.operatingMode == ui::framework::kLandMode || first.operatingMode == ui::framework::kAviationMode ||
            first.operatingMode == ui::framework::kAviationMode3);
    } else if (store.record == ui::framework::kLanguageRecord) {
      int32_t first = -1, second = -1;
      client.LoadLanguageSetting(first);
      Check(first >= 0 && first < kLanguageCount);
      client.LoadLanguageSetting(second);
      Check(second == first);
    } else {
      bool first = false, second = false;
      client.LoadPopupHelpSetting(first);
      client.LoadPopupHelpSetting(second);
      Check(second == first);
    }
  }
  SetSettingsStore(nullptr);
  EnableSystemLock(false);
  return 0;
}
