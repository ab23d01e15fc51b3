// Fuzz target: the window framework's settings records (popup help, UI
// language, page settings) and the card screens' label counter (record 75),
// loaded from arbitrary stored bytes. The first input byte chooses which
// record holds the rest (bit 3 the counter). A load must always give a
// usable value (a language the text tables have, an operating mode the unit
// knows, a label "Card 0" .. "Card 999") and leave a record behind that loads
// to the same value (the counter: the next label).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kernel/date_time.h"
#include "kernel/settings_store.h"
#include "kernel/stream.h"
#include "kernel/system_lock.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/system/card_screens.h"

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
  store.record = (data[0] & 8)   ? ui::screens::system::kCardLabelRecord
                 : (data[0] & 4) ? ui::framework::kPageSettingsRecord
                 : (data[0] & 1) ? ui::framework::kLanguageRecord
                                 : ui::framework::kPopupHelpRecord;
  store.present = (data[0] & 2) == 0;
  store.bytes.assign(data + 1, data + size);
  SetSettingsStore(&store);
  {
    ui::framework::tGroupManagerClient client;
    if (store.record == ui::screens::system::kCardLabelRecord) {
      const std::string first = ui::screens::system::NextCardLabel().ToUtf8();
      const int number = std::atoi(first.c_str() + std::min<size_t>(first.size(), 5));
      Check(number >= 0 && number < 1000 && first == "Card " + std::to_string(number));
      // What was stored is the next label's number.
      Check(store.present && store.bytes.size() == 4);
      const int32_t next = static_cast<int32_t>(store.bytes[0] | store.bytes[1] << 8 | store.bytes[2] << 16 |
                                                static_cast<uint32_t>(store.bytes[3]) << 24);
      const int expected = static_cast<int>((next % 1000 + 1000) % 1000);
      Check(ui::screens::system::NextCardLabel().ToUtf8() == "Card " + std::to_string(expected));
    } else if (store.record == ui::framework::kPageSettingsRecord) {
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
