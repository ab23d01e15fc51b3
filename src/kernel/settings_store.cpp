/*
 * Passes settings operations on to the store bound in one atomic pointer, and answers by itself
 * while none is bound.
 */
#include "kernel/settings_store.h"

#include <atomic>

namespace kernel {

namespace {
std::atomic<tSettingsStore*> gStore{nullptr};
}  // namespace

void SetSettingsStore(tSettingsStore* store) {
  gStore.store(store);
}

tSettingsStore* GetSettingsStore() {
  return gStore.load();
}

int32_t LoadSettingsRecord(int32_t record, int32_t entry, tStream& stream) {
  // The pointer is read once into a local, so unbinding between the test and the call cannot make
  // the call go through null.
  tSettingsStore* store = gStore.load();
  return store ? store->LoadSettingsRecord(record, entry, stream) : kSettingsNoRecord;
}

int32_t SaveSettingsRecord(int32_t record, int32_t entry, tStream& stream) {
  tSettingsStore* store = gStore.load();
  return store ? store->SaveSettingsRecord(record, entry, stream) : kSettingsOk;
}

int32_t CommitSettingsRecord(int32_t record, int32_t entry) {
  tSettingsStore* store = gStore.load();
  return store ? store->CommitSettingsRecord(record, entry) : kSettingsOk;
}

}  // namespace kernel
