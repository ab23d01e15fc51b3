/*
 * Shows a chart item as headings in an upper list with the chosen heading's lines in a lower one.
 * Init fetches the whole answer into list_ in one request, and after that ShowDetails works from
 * this copy each time the selection changes. The two kinds of screen share the code and differ in
 * template, database request, empty text and how an entry without lines is treated. Rows of the
 * upper list must keep the order of list_.entries, because the selected row is used as the index.
 */
#include "ui/screens/tools/chart_item_screens.h"

#include <algorithm>

#include "map/database_service.h"
#include "ui/controls/detail_list.h"
#include "ui/controls/list_box.h"
#include "ui/framework/dialog_template.h"
#include "ui/screens/common/screen_base.h"
#include "ui/screens/tools/generated/station_screen_texts.h"

namespace ui::screens::tools {

namespace {

using D = tChartItemDialog;

const tDialogItem kObjectInfoItems[D::kControlCount] = {
    ScreenItem(kKindListBox, D::kList, D::kList, D::kDetails, D::kList, D::kList, 6, 14, 169, 113,
               kObjectsLabel),
    ScreenItem(kKindDetailList, D::kDetails, D::kList, D::kDetails, D::kDetails, D::kDetails, 4,
               132, 169, 102, kPropertiesLabel),
    TitleItem(D::kTitle, kObjectInformationTitle),
};

const tDialogItem kPortInfoItems[D::kControlCount] = {
    ScreenItem(kKindListBox, D::kList, D::kList, D::kDetails, D::kList, D::kList, 3, 17, 174, 109,
               kServiceCategoriesLabel),
    ScreenItem(kKindDetailList, D::kDetails, D::kList, D::kDetails, D::kDetails, D::kDetails, 3,
               137, 174, 100, kDetailedServicesLabel),
    TitleItem(D::kTitle, kPortInformationTitle),
};

// The details: one line per item in font 10, 17 pixels apart.
constexpr int kDetailFont = 10;
constexpr int16_t kDetailLineHeight = 17;

}  // namespace

tChartItemDialog::tChartItemDialog(const tDialogRef& parent, tKind kind, const tHandle& item)
    : tDialog(parent,
              tWindowId{kDialogWindowKind,
                        kind == tKind::kObjects ? kObjectInfoWindow : kPortInfoWindow},
              0, 0, kScreenWidth, kScreenHeight, false),
      kind_(kind),
      item_(item) {
  SetFocusable(true);
}

void tChartItemDialog::Create() {
  // Binding comes first, so the dialog has its control storage when the template is built.
  controls_.Bind(*this);
  BuildFromTemplate(kind_ == tKind::kObjects ? kObjectInfoItems : kPortInfoItems);
}

int16_t tChartItemDialog::EntryCount() const {
  // A count of 40 with 25 entries carried gives 25, and a count of -1 gives 0.
  return static_cast<int16_t>(std::clamp<int32_t>(list_.count, 0, list_.entries.Count()));
}

void tChartItemDialog::Init() {
  map::tDatabaseClient database;
  const int32_t result = kind_ == tKind::kObjects ? database.GetChartObjectList(item_, list_)
                                                  : database.GetChartObjectDetails(item_, list_);
  // Replaces whatever a failed request may have left, so that title and entry count are both
  // empty.
  if (result != 0) list_ = map::tChartDetailsList();
  SetTitle(list_.title);

  auto* list = static_cast<tListBox*>(ControlAt(kList));
  if (list) {
    list->Clear();
    const int16_t count = EntryCount();
    if (count == 0) {
      list->AddItem(UiTextIn(kind_ == tKind::kObjects ? kNoObjectsText : kNoServicesText, Language()));
      list->SetEnabled(false);
    }
    // Added in entry order without gaps, so row i stands for entry i; ShowDetails relies on it.
    for (int16_t i = 0; i < count; ++i) list->AddItem(list_.entries[i].heading);
  }
  ShowDetails();
}

void tChartItemDialog::OnControlChanged(int16_t index) {
  if (index == kList) ShowDetails();
}

void tChartItemDialog::ShowDetails() {
  auto* details = static_cast<tDetailList*>(ControlAt(kDetails));
  if (!details) return;
  details->Clear();
  details->SetListFont(kDetailFont);
  details->SetLineHeight(kDetailLineHeight);
  details->SetNoWrap(true);
  const auto* list = static_cast<const tListBox*>(ControlAt(kList));
  const int16_t count = EntryCount();
  // With the placeholder row selected this may be 0, but count is 0 as well, so the range test
  // below leaves entry null.
  const int16_t chosen = list ? list->GetSelection() : 0;
  const map::tChartDetailsEntry* entry =
      chosen >= 0 && chosen < count ? &list_.entries[chosen] : nullptr;
  // The lines the entry really carries, at most its count.
  const int32_t lines =
      entry ? std::clamp<int32_t>(entry->lineCount, 0, entry->lines.Count()) : 0;
  if (kind_ == tKind::kObjects) {
    // An object without attribute lines disables the details, which get one empty row; the next
    // object that has lines enables them again.
    details->SetEnabled(lines > 0);
    if (lines == 0) details->AddItem(tString(), true, 0);
    for (int32_t i = 0; i < lines; ++i) details->AddItem(entry->lines[i], true, 0);
  } else if (count == 0) {
    details->AddItem(tString(), true, 0);
  } else {
    // A category without services leaves the list empty but selectable.
    for (int32_t i = 0; i < lines; ++i) details->AddItem(entry->lines[i], true, 0);
  }
  UpdateWindow();
}

}  // namespace ui::screens::tools
