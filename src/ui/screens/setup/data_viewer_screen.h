#pragma once
// The Data Viewer (windows (1, 7) and (1, 28)): one list of every data item
// the unit can show, source by source over the field groups 0..5, where
// the user picks what a data display shows.
//
// - (1, 7), the data page's "Customize": the checked items are the page's
//   overlays, kept per layout entry in record 66 and stored when the screen
//   closes. The window layout gives the overlay slots ("Position" takes 4,
//   "Dest. Arrow" none, any other 1); an overlay that does not fit, or one
//   more than the 12 places of the selection, is refused with the "Overlay
//   Limit" box.
// - (1, 28), opened by the window-select mode's ENT on a layout window: the
//   one item the window is to show. On close the window is replaced by a
//   data window of the kind that suits the item (2002 the deviation bar,
//   2003 the voltage, 2000 any other) at the same place and size, the
//   layout committed and shown again, and the new window chosen for the
//   next edit. Closing without a choice keeps the window's item.
//
// Context: the window's event handling, on the compositor's task, under
// its lock. The navigation values are read under the EventGenerator's
// mutex, the layouts through the user data store.

#include <cstdint>

#include "ui/framework/dialog.h"
#include "ui/framework/page_manager.h"
#include "ui/pages/data_field_sources.h"
#include "ui/pages/data_layout.h"
#include "ui/screens/setup/layer.h"

namespace ui::screens::setup {

inline constexpr int32_t kDataViewerOverlaysWindow = 7;
inline constexpr int32_t kDataViewerWindowItemWindow = 28;

// The data windows a layout window becomes.
inline constexpr int32_t kDataWindowId = 2000;
inline constexpr int32_t kDeviationBarWindowId = 2002;
inline constexpr int32_t kVoltageWindowId = 2003;

// ---- The overlay rules, pure functions of their arguments ----------------------

// The slots an overlay of the kind takes.
int32_t OverlaySlots(int32_t kind);
// The slots the selection's entries take, and how many are "Dest. Arrow".
void CountOverlaySlots(const tDataLayout& selection, int32_t& used, int32_t& arrows);
// Whether one more overlay of the kind fits a page of that capacity whose
// selection is as given, on the layout entry (record 66's entry).
bool MayAddOverlay(int32_t kind, int32_t layoutEntry, int32_t capacity,
                   const tDataLayout& selection);
// Takes the first {0, 0, kind} entry out, the later ones moving up; false
// when there is none.
bool RemoveOverlay(tDataLayout& selection, int32_t kind);
// The data window an item of the kind is shown in.
int32_t DataWindowFor(int32_t kind);

class tDataViewerScreen : public tDialog {
 public:
  explicit tDataViewerScreen(const tWindowArgs& args);

  void Create() override;
  void Init() override;
  void OnUpdate() override;
  void OnListItemChosen(int16_t index) override;
  void Close() override;

 private:
  bool Overlays() const { return context_ == kDataViewerOverlaysWindow; }
  void Build();
  void Append(const tDataFieldRef& ref);
  bool Selected(const tDataFieldRef& ref) const;
  void ChooseOverlay(bool checked);
  void ShowLimitBox();

  tDialogControls<2> controls_;
  int32_t context_;
  tDataFieldRef previous_;
  tDataFieldRef chosen_;
  int16_t focusItem_ = 0;
  tDataViewerItems items_;
  int32_t itemCount_ = 0;
  int32_t capacity_ = 0;
  int32_t used_ = 0;
  int32_t arrows_ = 0;
  int16_t builtChecked_ = 0;
  int32_t pageKind_ = kViewerStripMode;
  int32_t group_ = 0;
  int32_t layout_ = 0;
  int16_t windowIndex_ = -1;
  bool timeValid_ = false;
  int16_t origin_[2] = {0, 0};
  int16_t size_[2] = {0, 0};
  int32_t layoutEntry_ = kOtherLayoutEntry;
  tDataLayout selection_;
};

tDialog* MakeDataViewerScreen(const tWindowArgs& args);

}  // namespace ui::screens::setup
