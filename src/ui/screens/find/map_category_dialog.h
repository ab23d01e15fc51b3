#pragma once
// tMapCategoryDialog: one screen in two forms, told apart by the window id.
//
// - "Map Categories" (1, 2035): the user switches on and off what the map
//   draws: the user's own waypoints (with their names and symbols), icons
//   and trails, which are bytes of the map options (settings record 31,
//   both map windows), and every category and subcategory of the loaded
//   maps, which are the store's map category switches. The switch tree is
//   committed, the map rescanned and "user data changed" broadcast when the
//   screen closes after a change; the map options are saved at once.
// - "Map Places" (1, 2036): the user picks a map category and optionally a
//   subcategory; ENT opens Find By for it, handing on the screen's request
//   (Select Point's, or the standard one from the menu).
//
// The list shows the categories; the Subcategory field below it steps with
// LEFT and RIGHT wherever the focus is, its first entry standing for the
// whole category. Each form reopens on the rows the user left it on, for as
// long as the program runs.
//
// Context: the window's event handling, on the compositor's task, under its
// lock.

#include <cstdint>
#include <vector>

#include "kernel/string.h"
#include "ui/framework/dialog.h"
#include "ui/framework/dialog_request.h"
#include "ui/framework/dialog_template.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/find/layer.h"

namespace ui::screens::find {

inline constexpr int32_t kMapCategoriesWindow = 2035;
inline constexpr int32_t kMapPlacesWindow = 2036;

// The switch lists' on mark: character 0x80 of bank 0.
inline constexpr tUnit kOnMarkUnit = 0x8000;

class tMapCategoryDialog : public tDialog {
 public:
  // The page manager's: the form of the window id, the standard request.
  explicit tMapCategoryDialog(const tWindowArgs& args);
  // Map Places over parent with the opener's request (copied) and its
  // 8-bit value, kept as given.
  tMapCategoryDialog(const tDialogRef& parent, const tDialogRequest& request, uint8_t value);

  enum : int16_t { kList = 0, kTitle = 1, kSubcategory = 2, kControlCount = 3 };

  void Close() override;
  void OnLeft(bool press) override;
  void OnRight(bool press) override;
  void OnExit(bool press) override;
  void OnWaypointKey(bool press) override;
  // Rebuilds the list and the Subcategory field, keeping the rows.
  void OnUpdate() override;
  void OnControlChanged(int16_t index) override;
  void OnListItemChosen(int16_t index) override;
  void Create() override;
  void Init() override;

 private:
  enum : int32_t { kPlacesForm = 0, kCategoriesForm = 1 };

  bool IsCategoriesForm() const { return form_ == kCategoriesForm; }
  int32_t FixedRows() const;
  // The rows of the list; the category names in list order go to categories_.
  void FillList(int32_t fixedRows);
  // The field's entries for the selected row; their names to subcategories_.
  void FillSubcategories(int32_t row, int32_t fixedRows);
  void StepSubcategory(bool press, bool forward);
  // Which of the list and the field shows as the one the user works.
  void HighlightList(bool list);
  void ToggleFixedRow(int32_t row, int16_t subcategory);
  void ToggleCategory(const tString& category, int16_t subcategory);
  tString Text(tUiText text) const;

  tDialogControls<kControlCount> controls_;
  tDialogRequest request_;
  uint8_t value_ = 0;
  std::vector<tString> categories_;
  std::vector<tString> subcategories_;
  int32_t lastRow_ = -1;
  tString lastCategory_;
  uint8_t changed_ = 0;
  uint8_t firstRefresh_ = 1;
  int32_t form_ = kPlacesForm;
};

tDialog* MakeMapCategoryDialog(const tWindowArgs& args);

// Opens Map Places over parent with the request and value; false when it
// could not be made.
bool OpenMapPlaces(tDialog& parent, const tDialogRequest& request, uint8_t value);

}  // namespace ui::screens::find
