/*
 * Holds one atomic pointer to the bound layout store and hands out a reference through it, falling
 * back to a built-in store that keeps nothing. Callers of LayoutStore therefore need no null
 * check, before a store is bound or after a null unbinds it. The pointer is read anew on each
 * call, so two calls in a row can reach different stores.
 */
#include "ui/framework/layout_store.h"

#include <atomic>

namespace ui::framework {

namespace {

enum : int32_t { kNotFound = 2 };

// Until the store has started: nothing to read, nowhere to write.
class tNoLayouts : public tLayoutStorePort {
 public:
  int32_t GetActiveLayoutGroup(int32_t& group) override {
    // Cleared besides returning 2, so a caller that ignores the result goes on with group 0.
    group = 0;
    return kNotFound;
  }
  void SetActiveLayoutGroup(int32_t) override {}
  int32_t GetLayoutGroup(int32_t, tString& name, int16_t& value) override {
    name = tString();
    value = 0;
    return kNotFound;
  }
  int32_t SetLayoutGroup(int32_t, const tString&, int16_t) override { return kNotFound; }
  int16_t LayoutGroupCount() override { return 0; }
  int32_t GetLayoutGroupAt(int16_t, int32_t& group) override {
    group = 0;
    return kNotFound;
  }
  void DeleteLayoutGroup(int32_t) override {}
  void DeleteAllLayoutGroups() override {}
  int32_t GetCurrentLayout(int32_t, int32_t& layout) override {
    layout = 0;
    return kNotFound;
  }
  int32_t SetCurrentLayout(int32_t, int32_t) override { return kNotFound; }
  int16_t LayoutCount(int32_t) override { return 0; }
  int32_t GetLayoutAt(int32_t, int16_t, int32_t& layout) override {
    layout = 0;
    return kNotFound;
  }
  int32_t GetLayoutName(int32_t, int32_t, tString& name, int16_t& value) override {
    name = tString();
    value = 0;
    return kNotFound;
  }
  int32_t SetLayoutName(int32_t, int32_t, const tString&, int16_t) override { return kNotFound; }
  void DeleteLayout(int32_t, int32_t) override {}
  int16_t LayoutWindowCount(int32_t, int32_t) override { return 0; }
  int32_t GetLayoutWindow(int32_t, int32_t, int16_t, tLayoutWindowEntry& window) override {
    window = tLayoutWindowEntry();
    return kNotFound;
  }
  int32_t AddLayoutWindow(int32_t, int32_t, const tLayoutWindowEntry&) override {
    return kNotFound;
  }
  int32_t CommitLayout(int32_t, int32_t) override { return kNotFound; }
};

// Has no data members, so tasks can share it without a lock.
tNoLayouts gNoLayouts;
std::atomic<tLayoutStorePort*> gLayoutStore{nullptr};

}  // namespace

void SetLayoutStore(tLayoutStorePort* store) {
  // The store is not owned: it must outlive both its binding and the references LayoutStore gave
  // out.
  gLayoutStore.store(store);
}

tLayoutStorePort& LayoutStore() {
  // Loaded once, so the null test and the dereference see the same pointer.
  tLayoutStorePort* store = gLayoutStore.load();
  return store ? *store : gNoLayouts;
}

}  // namespace ui::framework
