/*
 * Builds a checkable list of data items and turns the user's choice into either the page's overlay
 * selection or a new layout window. The window's id fixes the mode for the screen's whole life.
 * Init reads the layout and the limits, and Build fills the tree and items_ in parallel, so that a
 * tree item's id finds its field reference. OnListItemChosen looks the item up there and changes
 * only this screen's state. Nothing reaches the stored layout until Close, which then shows the
 * page again.
 */
#include "ui/screens/setup/data_viewer_screen.h"

#include <algorithm>
#include <new>

#include "kernel/mutex.h"
#include "ui/controls/tree_list.h"
#include "ui/framework/dialog_template.h"
#include "ui/framework/group_manager.h"
#include "ui/framework/group_manager_client.h"
#include "ui/pages/data_field_state.h"
#include "ui/screens/common/message_boxes.h"
#include "ui/screens/setup/map_setup_texts.h"
#include "ui/screens/setup/setup_common.h"
#include "userdata/data_storage_client.h"

namespace ui::screens::setup {

namespace {

using namespace map_setup_texts;

// The tree's item index in the template below; the title is item 1.
constexpr int16_t kTree = 0;

constexpr tDialogItem kDataViewerTemplate[] = {
    WithHelp(WithoutCaption(FixedItem(kKindTreeList, kTree, 4, 20, 171, 213)), kDataViewerHelp),
    TitleItem(1, kDataViewerTitle),
};

// Build walks from the first to the last of these by number, so the list's order is the numeric
// order of the groups.
constexpr int32_t kFirstGroup = kGpsFieldGroup;
constexpr int32_t kLastGroup = kInternalFieldGroup;
// A window layout chosen for one item offers two slots.
constexpr int32_t kWindowItemCapacity = 2;
// ChooseOverlay also relies on this number: a position box is one check mark but uses up this many
// slots.
constexpr int32_t kPositionSlots = 4;
// The layout entries whose pages have no room for the arrow.
constexpr int32_t kNoArrowEntries[] = {2, 3, 4, 5, 8, 9, 11};
constexpr int32_t kOverlayLimitPicture = 69;

// What a layout window's content says, as a field reference.
tDataFieldRef ContentOf(const userdata::tLayoutWindow& window) {
  return tDataFieldRef{window.contentId, window.contentFlag, window.contentKind};
}

}  // namespace

// ---- The overlay rules --------------------------------------------------------------

int32_t OverlaySlots(int32_t kind) {
  // An arrow is drawn without a slot of its own, so a selection can hold more entries than the
  // page has slots.
  if (IsPositionBoxKind(kind)) return kPositionSlots;
  if (IsArrowKind(kind)) return 0;
  return 1;
}

// Both results are reset first, so the caller's old values do not matter. A position box, an arrow
// and one other item give used = 4 + 0 + 1 = 5 and arrows = 1.
void CountOverlaySlots(const tDataLayout& selection, int32_t& used, int32_t& arrows) {
  used = 0;
  arrows = 0;
  // The count is held to 0..12 before it bounds the loop, so a stored count outside the array does
  // not lead to a read past it.
  const int16_t count = std::clamp<int16_t>(selection.count, 0, kDataLayoutPlaces);
  for (int16_t i = 0; i < count; ++i) {
    used += OverlaySlots(selection.refs[i].kind);
    if (IsArrowKind(selection.refs[i].kind)) ++arrows;
  }
}

bool MayAddOverlay(int32_t kind, int32_t layoutEntry, int32_t capacity,
                   const tDataLayout& selection) {
  // The selection has its 12 places whatever the slots say: arrows take
  // none, so only the places bound how many of them fit.
  if (selection.count >= kDataLayoutPlaces) return false;
  int32_t used = 0, arrows = 0;
  CountOverlaySlots(selection, used, arrows);
  if (used - arrows >= capacity) return false;
  // With capacity 6 and two single boxes, 4 slots are free and a position box fits. With three
  // single boxes only 3 are free: it is refused, while another single box is still accepted.
  const int32_t free = capacity - used;
  if (IsPositionBoxKind(kind)) return free >= kPositionSlots;
  // An arrow is not measured against the free slots here; the layout entry decides. Entry 4
  // refuses it and entry 6 takes it.
  if (IsArrowKind(kind)) {
    return std::find(std::begin(kNoArrowEntries), std::end(kNoArrowEntries), layoutEntry) ==
           std::end(kNoArrowEntries);
  }
  return free >= 1;
}

bool RemoveOverlay(tDataLayout& selection, int32_t kind) {
  const int16_t count = std::clamp<int16_t>(selection.count, 0, kDataLayoutPlaces);
  for (int16_t i = 0; i < count; ++i) {
    const tDataFieldRef& ref = selection.refs[i];
    // Only entries with source 0 and index 0 match, the form in which ChooseOverlay adds them. An
    // entry of the same kind under another source stays.
    if (ref.source != 0 || ref.index != 0 || ref.kind != kind) continue;
    // The shift covers all the places, not just the counted ones, and the last is then blanked.
    // Removing the first of three entries moves the second and third up and leaves a count of 2.
    for (int16_t j = i; j + 1 < kDataLayoutPlaces; ++j) selection.refs[j] = selection.refs[j + 1];
    selection.refs[kDataLayoutPlaces - 1] = tDataFieldRef{0, 0, kEmptyField};
    selection.count = static_cast<int16_t>(count - 1);
    // Returning at once takes out a single entry, so a duplicate of the kind would remain.
    return true;
  }
  return false;
}

// The window must suit the item because Close stores this id as the new layout window's parameter.
int32_t DataWindowFor(int32_t kind) {
  if (kind == kVoltageField) return kVoltageWindowId;
  if (kind == kCdiField) return kDeviationBarWindowId;
  return kDataWindowId;
}

// ---- The screen -----------------------------------------------------------------------

tDataViewerScreen::tDataViewerScreen(const tWindowArgs& a)
    : tDialog(a, kScreenWidth, kScreenHeight), context_(a.id.id) {
  tLayoutWindowEntry selected;
  // windowIndex_ stays -1 when the group manager has not been built, and Init then works with an
  // empty layout window.
  if (gGroupManager.Built()) gGroupManager->SelectedLayoutWindow(windowIndex_, selected);
}

void tDataViewerScreen::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kDataViewerTemplate);
}

void tDataViewerScreen::Init() {
  focusItem_ = 0;
  {
    tDataFieldState& state = DataFieldState();
    // The guard covers just the copy of one flag, so the navigation state is not locked during the
    // store calls and the tree's building.
    tMutexGuard guard(state.Lock());
    timeValid_ = state.Navigation().timeValid;
  }
  userdata::tDataStorageClient store;
  store.GetActiveLayoutGroup(group_);
  store.GetCurrentLayout(group_, layout_);
  userdata::tLayoutWindow window;
  if (windowIndex_ < 0 || store.GetLayoutWindow(group_, layout_, windowIndex_, window) != 0) {
    // A failed read may leave the window partly filled, so it is put back to its defaults before
    // its place and size are taken.
    window = userdata::tLayoutWindow();
  }
  origin_[0] = window.originX;
  origin_[1] = window.originY;
  size_[0] = window.width;
  size_[1] = window.height;
  // Kept for Close, which falls back on it when nothing has been chosen.
  previous_ = window.contentKind == kEmptyField ? tDataFieldRef() : ContentOf(window);

  tTreeList* tree = ControlAs<tTreeList>(kTree);
  if (Overlays()) {
    pageKind_ = kViewerStripMode;
    // The capacity comes from the layout here, while a single window item uses a fixed one. Build
    // needs the selection loaded below to set the check marks.
    capacity_ = MaxDataBoxes(layout_);
    layoutEntry_ = LayoutEntryOfCurrentWindow();
    LoadDataLayout(layoutEntry_, selection_);
    if (tree) tree->SetCheckMode(1);
  } else {
    pageKind_ = kViewerPairMode;
    capacity_ = kWindowItemCapacity;
    if (tree) tree->SetCheckMode(tTreeList::kSingleChoice);
  }
  if (tree) {
    tree->SetMaxChecked(static_cast<int16_t>(capacity_));
    tree->SetListFont(kControlFont);
    tree->SetChooseOnEnter(true);
  }
  Build();
  // Has to follow Build, which fills the tree and sets focusItem_. With several selected items the
  // last one found is the line shown.
  if (tree) tree->SetCurrentLine(focusItem_, true);
}

void tDataViewerScreen::OnUpdate() {
  Build();
}

// Compares the whole reference, source and index included, so the same kind from another source
// does not appear checked. For a window item nothing is marked in advance.
bool tDataViewerScreen::Selected(const tDataFieldRef& ref) const {
  if (!Overlays()) return false;
  const int16_t count = std::clamp<int16_t>(selection_.count, 0, kDataLayoutPlaces);
  return std::any_of(selection_.refs, selection_.refs + count,
                     [&](const tDataFieldRef& entry) { return entry == ref; });
}

void tDataViewerScreen::Append(const tDataFieldRef& ref) {
  // Grows by half plus one; the one gets an empty array started. The sizes run 1, 2, 4, 7, 11, 17.
  // If the allocation fails, the reference is not recorded.
  if (itemCount_ >= items_.Count()) {
    const int32_t n = items_.Count();
    tDataViewerItems grown;
    if (!grown.Allocate(n + n / 2 + 1)) return;
    for (int32_t i = 0; i < n; ++i) grown.Set(i, items_.At(i));
    items_ = grown;
  }
  items_.Set(itemCount_++, ref);
}

// Starts from nothing each time, so a refresh picks up sources that have come or gone. Overlay
// check marks return from selection_, which holds the changes not yet stored.
void tDataViewerScreen::Build() {
  tTreeList* tree = ControlAs<tTreeList>(kTree);
  if (!tree) return;
  tree->Clear();
  items_ = tDataViewerItems();
  itemCount_ = 0;
  builtChecked_ = 0;
  for (int32_t group = kFirstGroup; group <= kLastGroup; ++group) {
    const int32_t sources = DataSourceCount(group);
    if (sources == 0) {
      tree->AddPlainRootItem(UiTextIn(kNoDevicesText, Language()));
      // The "no devices" line gets an empty record too; without it, every later item's id would
      // point one record too far.
      Append(tDataFieldRef());
      continue;
    }
    for (int32_t source = 0; source < sources; ++source) {
      int32_t first = 0, last = 0;
      DataSourceKindRange(group, source, first, last);
      const tDataSourceKey key = DataSourceKey(group, source);
      // The range is half open: last itself is not an item of this source.
      for (int32_t i = first; i < last; ++i) {
        const tDataValue value = DataSourceValue(group, source, i);
        const tDataFieldRef ref{key.id, key.index, value.kind};
        const bool selected = Selected(ref);
        if (selected) focusItem_ = static_cast<int16_t>(itemCount_);
        // An item left out adds neither a line nor a record, which keeps the two in step.
        if (!IsDataFieldAvailable(value.kind, layout_, pageKind_, timeValid_)) continue;
        // A source's own text goes before the general field name.
        tree->AddRootItem(value.hasText ? value.text : DataFieldName(value.kind, Language()),
                          selected);
        if (selected) ++builtChecked_;
        Append(ref);
      }
    }
  }
}

void tDataViewerScreen::OnListItemChosen(int16_t) {
  tTreeList* tree = ControlAs<tTreeList>(kTree);
  tTreeItem* item = tree ? tree->GetCurrentItem() : nullptr;
  if (!item) return;
  // The state before this key press; ChooseOverlay takes true as a request to remove.
  const bool checked = item->checked;
  const int32_t index = item->id;
  // Every item has its record; one past them would be an empty record.
  chosen_ = index < itemCount_ ? items_.At(index) : tDataFieldRef();
  if (chosen_.kind == kEmptyField || item->plain) {
    // "No devices detected..." has no check mark to change.
    UpdateWindow();
    return;
  }
  if (!Overlays()) {
    // One item at a time: checking it clears the one checked before.
    for (tTreeItem* other = tree->Items().first.Get(); other; other = other->NextInOrder(false)) {
      if (other != item) other->checked = false;
    }
    item->checked = !checked;
    UpdateWindow();
    return;
  }
  ChooseOverlay(checked);
  UpdateWindow();
}

void tDataViewerScreen::ChooseOverlay(bool checked) {
  tTreeList* tree = ControlAs<tTreeList>(kTree);
  tTreeItem* item = tree->GetCurrentItem();
  // Counted before the change, since the limit below is for the selection as it stands.
  CountOverlaySlots(selection_, used_, arrows_);
  // The tree counts check marks and the page counts slots. With 2 marks at the last build using 2
  // of 4 slots, the limit is 2 - 2 + 4 = 4. For a position box it drops by 3 to 1, as its one mark
  // costs 4 slots; for an arrow it rises to 5.
  int32_t limit = builtChecked_ - used_ + capacity_;
  if (IsPositionBoxKind(chosen_.kind)) limit -= kPositionSlots - 1;
  if (IsArrowKind(chosen_.kind)) limit += 1;
  tree->SetMaxChecked(static_cast<int16_t>(std::clamp<int32_t>(limit, 0, INT16_MAX)));
  if (checked) {
    RemoveOverlay(selection_, chosen_.kind);
    item->checked = false;
    return;
  }
  if (!MayAddOverlay(chosen_.kind, layoutEntry_, capacity_, selection_)) {
    ShowLimitBox();
    return;
  }
  // Overlays are stored by kind alone, under source 0 and index 0. MayAddOverlay has refused a
  // full selection, so count is still a free place here.
  selection_.refs[selection_.count] = tDataFieldRef{0, 0, chosen_.kind};
  selection_.count = static_cast<int16_t>(selection_.count + 1);
  item->checked = true;
}

void tDataViewerScreen::ShowLimitBox() {
  ShowPictureBox(*this, UiTextIn(kOverlayLimitTitle, Language()),
                 UiTextIn(kOverlayLimitText, Language()), kOverlayLimitPicture);
  PlayKeyClick();
}

void tDataViewerScreen::Close() {
  tDialog::Close();
  // chosen_ is empty when nothing was picked or when the last pick was the "no devices" line.
  if (chosen_.kind == kEmptyField) chosen_ = previous_;
  if (Overlays()) {
    SaveDataLayout(layoutEntry_, selection_);
    // The selection is saved first, so the page is shown again with the new overlays already
    // stored.
    tGroupManagerClient().ShowPage(group_, layout_);
    return;
  }
  userdata::tDataStorageClient store;
  userdata::tLayoutWindow window;
  // The new window takes over the place and size read in Init; only its kind, parameter and
  // content differ.
  window.kind = kPageWindowKind;
  window.parameter = DataWindowFor(chosen_.kind);
  window.originX = origin_[0];
  window.originY = origin_[1];
  window.width = size_[0];
  window.height = size_[1];
  window.contentId = chosen_.source;
  window.contentFlag = chosen_.index;
  window.contentKind = chosen_.kind;
  int16_t added = -1;
  store.AddLayoutWindow(group_, layout_, window, added);
  store.DeleteLayoutWindow(group_, layout_, windowIndex_);
  store.CommitLayout(group_, layout_);
  tGroupManagerClient().ShowPage(group_, layout_);
  // The new window is found by its origin rather than by the index AddLayoutWindow gave, as a
  // window has been deleted since. The page must be shown before it can be chosen there.
  tGroupManagerClient().ConfigureWindowAt(origin_[0], origin_[1]);
}

tDialog* MakeDataViewerScreen(const tWindowArgs& args) {
  return new (std::nothrow) tDataViewerScreen(args);
}

}  // namespace ui::screens::setup
