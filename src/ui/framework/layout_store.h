#pragma once
// The window layouts as the window framework sees them: layout groups
// (0..14) with a name and a 16-bit value, each with layouts (0..19) with a
// name, a value and their windows. Group 0 holds the menus (one layout per
// menu, one window per entry), group 1 "Main" the pages of the page ring.
//
// The layouts live in the user data store, a later subsystem: the
// composition root binds the store's keeper of layouts here. Unbound, every
// read finds nothing (counts 0, results 2) and every write is dropped.
//
// Results are the store's: 0 done, 2 not found or over the budget, 3 a bad
// group, 4 a bad layout, 5 a full layout.
//
// Context: tasks; each call takes the store's mutex for its run.

#include <cstdint>

#include "kernel/string.h"
#include "ui/framework/layer.h"
#include "ui/framework/window_id.h"

namespace ui::framework {

inline constexpr int32_t kMenuLayoutGroup = 0;
inline constexpr int32_t kMainLayoutGroup = 1;

// One window of a layout: its id, placement and the three values it is
// made with.
struct tLayoutWindowEntry {
  tWindowId window;
  int16_t x = 0;
  int16_t y = 0;
  int16_t width = 0;
  int16_t height = 0;
  tWindowParams params{0, 0, 35};
};

class tLayoutStorePort {
 public:
  virtual ~tLayoutStorePort() = default;

  // 2 (out 0) when no group is active.
  virtual int32_t GetActiveLayoutGroup(int32_t& group) = 0;
  virtual void SetActiveLayoutGroup(int32_t group) = 0;
  // 2 (empty name, value 0) for a missing group.
  virtual int32_t GetLayoutGroup(int32_t group, tString& name, int16_t& value) = 0;
  virtual int32_t SetLayoutGroup(int32_t group, const tString& name, int16_t value) = 0;
  virtual int16_t LayoutGroupCount() = 0;
  // The n-th group in ascending order; 2 for n out of range.
  virtual int32_t GetLayoutGroupAt(int16_t n, int32_t& group) = 0;
  virtual void DeleteLayoutGroup(int32_t group) = 0;
  virtual void DeleteAllLayoutGroups() = 0;

  // 2 (out 0) for a missing group or one without a current layout.
  virtual int32_t GetCurrentLayout(int32_t group, int32_t& layout) = 0;
  virtual int32_t SetCurrentLayout(int32_t group, int32_t layout) = 0;
  // 0 for a missing group.
  virtual int16_t LayoutCount(int32_t group) = 0;
  // The n-th layout of the group in ascending order; 2 for n out of range.
  virtual int32_t GetLayoutAt(int32_t group, int16_t n, int32_t& layout) = 0;
  // 2 (empty name, value 0) for a missing layout.
  virtual int32_t GetLayoutName(int32_t group, int32_t layout, tString& name,
                                int16_t& value) = 0;
  virtual int32_t SetLayoutName(int32_t group, int32_t layout, const tString& name,
                                int16_t value) = 0;
  virtual void DeleteLayout(int32_t group, int32_t layout) = 0;

  // 0 for a missing layout.
  virtual int16_t LayoutWindowCount(int32_t group, int32_t layout) = 0;
  virtual int32_t GetLayoutWindow(int32_t group, int32_t layout, int16_t n,
                                  tLayoutWindowEntry& window) = 0;
  virtual int32_t AddLayoutWindow(int32_t group, int32_t layout,
                                  const tLayoutWindowEntry& window) = 0;
  // Writes the layout to the non-volatile store.
  virtual int32_t CommitLayout(int32_t group, int32_t layout) = 0;
};

// Binds the store's layouts (null unbinds).
void SetLayoutStore(tLayoutStorePort* store);
// The bound layouts, or one that holds nothing and keeps nothing.
tLayoutStorePort& LayoutStore();

}  // namespace ui::framework
