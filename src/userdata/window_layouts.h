#pragma once
// The window layouts of the user data store: the screen arrangements of the
// window compositor and the page manager. Up to 15 layout groups (0..14), each
// with a name, a tag and up to 20 layouts (0..19); each layout a name, a tag
// and up to 30 windows (tLayoutWindow); per group its current layout, per
// layout its selected window, and for the whole store the active group. The
// compositor shows the active group's current layout; the mode server lists
// groups as modes and layouts as pages; a menu is a layout of group 0 whose
// windows are its entries.
//
// Three record types carry them, little-endian:
//
//   type 5, a group (written before SetLayoutGroup returns):
//     int16 group, int32 m + m bytes of name (escaped 8-bit text), int16 tag
//   type 6, a layout (written by CommitLayout and CommitAll):
//     int16 group, int16 layout, int32 m + m bytes of name, int16 tag,
//     int16 w, then w windows of 19 bytes (WriteLayoutWindow). The content
//     flag is not kept and the selected window travels in the index.
//   type 8, the index (written only by CommitAll):
//     int16 G, int16 active group (1000: none), then per group in group
//     order: int16 group, int16 L, int16 current layout (none written as 0),
//     then per layout in layout order: int16 layout, int16 selected window
//     (none written as 0).
//
// So the index values (which groups and layouts there are, the current
// layouts, the selected windows and the active group) fall back to their
// last CommitAll after a restart, and "none" comes back as 0 where the index
// writes it so. The repair after the replay puts back -1 for a selected
// window its layout does not have and 1000 for an active group that does not
// exist.
//
// Costs against the layout ceiling (0x8f000): a group 72 plus its name
// length, a layout 168 plus its name length, a window 36; lengths in 16-bit
// units.
//
// Result codes (store_limits.h): 0 done; 1 the group or layout addressed does
// not exist (SetCurrentLayout, SetLayoutValue); 2 not found, over the budget
// or the record not written; 3 a group outside 0..14 (on CommitLayout also a
// missing group or layout); 4 a layout outside 0..19; 5 the layout already
// holds 30 windows. Out values of a failed call are cleared as each call
// says.
//
// Locks: every call takes the store mutex for its whole run, in the caller's
// task.

#include <cstdint>

#include "kernel/string.h"
#include "userdata/data_storage.h"
#include "userdata/layer.h"
#include "userdata/store_containers.h"
#include "userdata/store_entries.h"
#include "userdata/value_types.h"

namespace userdata {

class tWindowLayouts : public tKindKeeper {
 public:
  // Binds itself to the store as the keeper of layouts; unbinds when it goes.
  explicit tWindowLayouts(tDataStorage& store);
  ~tWindowLayouts() override;
  tWindowLayouts(const tWindowLayouts&) = delete;
  tWindowLayouts& operator=(const tWindowLayouts&) = delete;

  // --- Groups --------------------------------------------------------------------------

  // 2 (out 0) when no group is active.
  int32_t GetActiveLayoutGroup(int32_t& group);
  // Not checked; kept until CommitAll writes the index. 0.
  int32_t SetActiveLayoutGroup(int32_t group);
  int32_t GetLayoutGroupCount(int16_t& count);
  // The index of the n-th group in group order (ascending index); 2 (out 0)
  // for n out of range.
  int32_t GetLayoutGroupAt(int16_t n, int32_t& group);
  // The group's place in the group order; 2 (out 0) for a bad or missing group.
  int32_t GetLayoutGroupPosition(int32_t group, int16_t& position);
  // Names the group, creating it when missing, and writes its record at
  // once. 3 for a bad group; 2 over the budget, or when the record store
  // refused the record: the new name and tag then stay in memory and the
  // next CommitAll writes them.
  int32_t SetLayoutGroup(int32_t group, const tString& name, int16_t tag);
  // 2 (empty name, tag 0) for a bad or missing group.
  int32_t GetLayoutGroup(int32_t group, tString& name, int16_t& tag);
  // The group, its layouts and their records go at once; the active group is
  // left as it is.
  void DeleteLayoutGroup(int32_t group);
  // Every group and the index record go; no group is active.
  void DeleteAllLayoutGroups();

  // --- Layouts of a group ------------------------------------------------------------------

  // 2 (out 0) for a bad or missing group or one without a current layout.
  int32_t GetCurrentLayout(int32_t group, int32_t& layout);
  // The layout is not checked; 1 for a bad or missing group.
  int32_t SetCurrentLayout(int32_t group, int32_t layout);
  // 0, with count 0 for a bad or missing group.
  int32_t GetLayoutCount(int32_t group, int16_t& count);
  // The index of the n-th layout of the group in ascending order; 2 (out 0)
  // for a bad group or n.
  int32_t GetLayoutAt(int32_t group, int16_t n, int32_t& layout);
  // 2 (out 0) for a bad or missing group or layout.
  int32_t GetLayoutPosition(int32_t group, int32_t layout, int16_t& position);
  // Creates group and layout when missing; 3 bad group, 4 bad layout, 2 over
  // the budget. The layout is not marked unstored: a rename alone reaches
  // the record store with the layout's next change of windows.
  int32_t SetLayoutName(int32_t group, int32_t layout, const tString& name, int16_t tag);
  // 2 (empty name, tag 0) for a bad or missing layout.
  int32_t GetLayoutName(int32_t group, int32_t layout, tString& name, int16_t& tag);
  // The selected window; 2 (out 0) for a bad or missing layout or none
  // selected.
  int32_t GetLayoutValue(int32_t group, int32_t layout, int16_t& selected);
  // Not checked against the windows; 1 for a bad or missing layout.
  int32_t SetLayoutValue(int32_t group, int32_t layout, int16_t selected);
  // The layout and its record go at once; the group's current layout is left
  // as it is.
  void DeleteLayout(int32_t group, int32_t layout);

  // --- Windows of a layout -----------------------------------------------------------------

  // 0, with count 0 for a missing layout.
  int32_t GetLayoutWindowCount(int32_t group, int32_t layout, int16_t& count);
  // 2 (tLayoutWindow::Empty()) for a bad or missing layout or window.
  int32_t GetLayoutWindow(int32_t group, int32_t layout, int16_t n, tLayoutWindow& window);
  // Appends a copy of the window, creating group and layout when missing;
  // index is the new window's. 3 bad group, 4 bad layout, 5 (index 0) the
  // layout holds 30 windows, 2 over the budget. The layout waits, unstored,
  // for CommitLayout.
  int32_t AddLayoutWindow(int32_t group, int32_t layout, const tLayoutWindow& window, int16_t& index);
  // Window n goes and the last window takes its place (the order of the
  // others changes so); the layout waits, unstored, for CommitLayout.
  void DeleteLayoutWindow(int32_t group, int32_t layout, int16_t n);
  // Writes an unstored layout (a stored one answers 0 at once). 3 for a bad
  // or missing group or layout; 2 when the record store refused the record
  // (the layout stays unstored and the next commit tries again).
  int32_t CommitLayout(int32_t group, int32_t layout);

  // --- Keeper hooks (store mutex held) ---------------------------------------------------------

  void ReplayRecord(const tRecordKey& key, int32_t offset, tStream& data) override;
  bool MoveRecord(const tRecordKey& key, int32_t newOffset, int32_t oldOffset, tStream& data) override;
  void DeleteAll() override;
  // Every unstored layout, and every group whose name was refused.
  void CommitUnstored() override;
  // Writes the layout index.
  void CommitIndex() override;
  void RepairAfterReplay() override;

  // Where the current layout index record lies (-1: none), for tests.
  int32_t IndexRecordOffset() const { return index_.offset; }

 private:
  static bool IsGroupIndex(int32_t group) { return group >= 0 && group < kMaxLayoutGroups; }
  static bool IsLayoutIndex(int32_t layout) { return layout >= 0 && layout < kMaxLayouts; }

  tLayoutGroup* Group(int32_t group) const;
  tWindowLayout* Layout(int32_t group, int32_t layout) const;
  // The group, or a new one put into its slot and the group order; null
  // when it does not fit the budget or the heap.
  tLayoutGroup* FindOrAddGroup(int32_t group);
  tWindowLayout* FindOrAddLayout(tLayoutGroup& owner, int32_t layout);
  // Sets a name, taking the change of its length from the budget; false
  // over the budget.
  bool Rename(tString& name, const tString& newName);
  // The group's name and tag, the group created when missing; null when
  // refused.
  tLayoutGroup* NameGroup(int32_t group, const tString& name, int16_t tag);
  // Writes the group's record now; false when refused (the group is then
  // marked unstored).
  bool StoreGroup(int32_t group, tLayoutGroup& entry);
  int16_t GroupCount() const { return static_cast<int16_t>(groupOrder_.Count()); }
  void RenumberGroups();
  static void RenumberLayouts(tLayoutGroup& entry);
  static int32_t LayoutCost(const tWindowLayout& layout);

  void ReplayGroupRecord(const tRecordKey& key, int32_t offset, tStream& data);
  void ReplayLayoutRecord(const tRecordKey& key, int32_t offset, tStream& data);
  // Applies the index as far as it is sound; false when it is rejected.
  bool ReadLayoutIndexRecord(tStream& data);

  tDataStorage& store_;
  int32_t activeGroup_ = kNoLayoutGroup;
  tShared<tLayoutGroup> groups_[kMaxLayoutGroups];
  // The group indices in use, ascending.
  tIntVector groupOrder_;
  // The index record (type 8).
  tRecordLink index_;
};

}  // namespace userdata
