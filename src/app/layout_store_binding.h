#pragma once
// The window framework's view of the window layouts (layout_store.h) served
// by the user data store through its client: each call builds a
// tDataStorageClient on the spot, which waits for the store's start and runs
// the keeper's operation under the store mutex in the caller's task. The
// static set-up binds one with SetLayoutStore.

#include "app/layer.h"
#include "ui/framework/layout_store.h"

namespace app {

class tStoreLayouts : public ui::framework::tLayoutStorePort {
 public:
  int32_t GetActiveLayoutGroup(int32_t& group) override;
  void SetActiveLayoutGroup(int32_t group) override;
  int32_t GetLayoutGroup(int32_t group, tString& name, int16_t& value) override;
  int32_t SetLayoutGroup(int32_t group, const tString& name, int16_t value) override;
  int16_t LayoutGroupCount() override;
  int32_t GetLayoutGroupAt(int16_t n, int32_t& group) override;
  void DeleteLayoutGroup(int32_t group) override;
  void DeleteAllLayoutGroups() override;
  int32_t GetCurrentLayout(int32_t group, int32_t& layout) override;
  int32_t SetCurrentLayout(int32_t group, int32_t layout) override;
  int16_t LayoutCount(int32_t group) override;
  int32_t GetLayoutAt(int32_t group, int16_t n, int32_t& layout) override;
  int32_t GetLayoutName(int32_t group, int32_t layout, tString& name, int16_t& value) override;
  int32_t SetLayoutName(int32_t group, int32_t layout, const tString& name,
                        int16_t value) override;
  void DeleteLayout(int32_t group, int32_t layout) override;
  int16_t LayoutWindowCount(int32_t group, int32_t layout) override;
  int32_t GetLayoutWindow(int32_t group, int32_t layout, int16_t n,
                          ui::framework::tLayoutWindowEntry& window) override;
  int32_t AddLayoutWindow(int32_t group, int32_t layout,
                          const ui::framework::tLayoutWindowEntry& window) override;
  int32_t CommitLayout(int32_t group, int32_t layout) override;
};

}  // namespace app
