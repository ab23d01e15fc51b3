/*
 * Turns the unit's live windows and controls into plain values that a test can compare after the
 * unit has moved on, and lets a test act on the stacked window. A snapshot starts in ProbeFront,
 * which has Probe run on a unit task; Probe takes the locks, copies the window's own fields and
 * calls ReadControl for each control, which passes on to ReadLists for the list kinds.
 * WithTopWindow takes the same two locks in the same order, UI lock first and then the window's,
 * and WriteField is built on it. When there is nothing to read, the result keeps its defaults
 * instead of raising an error.
 */
#include "window_probe.h"

#include <algorithm>

#include "kernel/handle.h"
#include "kernel/mutex.h"
#include "ui/controls/buttons.h"
#include "ui/controls/choice_field.h"
#include "ui/controls/combo_box.h"
#include "ui/controls/detail_list.h"
#include "ui/controls/edit_field.h"
#include "ui/controls/entry_fields.h"
#include "ui/controls/list_box.h"
#include "ui/controls/list_control.h"
#include "ui/controls/slider.h"
#include "ui/controls/tree_list.h"
#include "ui/framework/group_manager.h"
#include "ui/framework/message_box.h"
#include "ui/framework/page_manager.h"
#include "ui_task.h"
#include "unit_windows.h"

namespace screens_kit {

using namespace ui::controls;
using namespace ui::framework;

namespace {

std::string Utf8(const tString& s) {
  return s.ToUtf8();
}

// Takes the first text column only; without one, shownRows stays empty. The end is clipped to the
// row count: with top 8, 5 visible rows and 10 rows in all, rows 8 and 9 are read.
void ReadShownRows(const tListControl& list, tControlProbe& out) {
  const tListColumn* column = nullptr;
  for (int32_t c = 0; c < list.ColumnCount() && !column; ++c) {
    if (list.Column(c)->kind == kTextColumn) column = list.Column(c);
  }
  if (!column) return;
  const int32_t end = std::min(list.GetTop() + list.GetVisibleRows(), list.GetRowCount());
  for (int32_t r = list.GetTop(); r < end; ++r) {
    tString text;
    uint8_t enabled = 1;
    // A stored cell wins over the column's provider. With neither, an empty string is still
    // pushed, so shownRows[i] stays row top + i.
    if (const tTextCell* cell = column->textCells.At(r)) {
      text = cell->text;
    } else if (column->textProvider) {
      column->textProvider(column->context, r, &text, &enabled);
    }
    out.shownRows.push_back(Utf8(text));
  }
}

// The first matching type decides and the rest are skipped. A control of none of these types
// leaves out untouched.
void ReadLists(const tControl& control, tControlProbe& out) {
  if (const auto* list = dynamic_cast<const tListControl*>(&control)) {
    out.rowCount = list->GetRowCount();
    out.firstVisible = list->GetTop();
    out.selected = list->GetSelection();
    out.value = out.selected;
    for (int32_t c = 0; c < list->ColumnCount(); ++c) out.columnTitles.push_back(Utf8(list->Column(c)->title));
    // Goes through every row, on the page or not. Missing cells give an empty text and image -1,
    // so cells[r][c] and cellImages[r][c] keep their row and column.
    for (int32_t r = 0; r < list->GetRowCount(); ++r) {
      std::vector<std::string> row;
      std::vector<int32_t> images;
      for (int32_t c = 0; c < list->ColumnCount(); ++c) {
        const tListColumn* column = list->Column(c);
        const tTextCell* text = column->textCells.At(r);
        const tIconCell* icon = column->iconCells.At(r);
        row.push_back(text ? Utf8(text->text) : std::string());
        int32_t image = icon ? icon->imageIndex : -1;
        // A drawn cell: the image its provider gives at this drawing.
        if (icon && icon->provider) {
          // The provider gets a copy of the cell's image list to write to; only the image index it
          // sets is kept.
          int32_t imageList = icon->imageList;
          icon->provider(icon->context, r, &imageList, &image);
        }
        images.push_back(image);
      }
      out.cells.push_back(row);
      out.cellImages.push_back(images);
    }
    ReadShownRows(*list, out);
  } else if (const auto* box = dynamic_cast<const tListBox*>(&control)) {
    out.rowCount = box->GetCount();
    out.firstVisible = box->GetTop();
    out.selected = box->GetSelection();
    out.value = out.selected;
    for (int32_t i = 0; i < box->Items().Count(); ++i) out.entries.push_back(Utf8(box->Items().TextAt(i)));
    out.text = Utf8(box->GetSelectedText());
  } else if (const auto* combo = dynamic_cast<const tComboBox*>(&control)) {
    // The entries and scroll position come from the combo's inner list, the selection and text
    // from the combo itself.
    const tListBox& list = combo->List();
    out.rowCount = list.GetCount();
    out.firstVisible = list.GetTop();
    out.selected = combo->GetSelection();
    out.value = out.selected;
    for (int32_t i = 0; i < list.Items().Count(); ++i) out.entries.push_back(Utf8(list.Items().TextAt(i)));
    out.text = Utf8(combo->GetText());
  } else if (const auto* choice = dynamic_cast<const tChoiceField*>(&control)) {
    out.rowCount = choice->Count();
    out.selected = choice->GetSelection();
    out.value = out.selected;
    for (int32_t i = 0; i < choice->Items().Count(); ++i) out.entries.push_back(Utf8(choice->Items().TextAt(i)));
    out.text = Utf8(choice->GetText());
  } else if (const auto* tree = dynamic_cast<const tTreeList*>(&control)) {
    out.selected = tree->CurrentLine();
    out.firstVisible = tree->TopLine();
    out.maxChecked = tree->MaxChecked();
    for (const tTreeItem* item = tree->Items().first.Get(); item; item = item->NextInOrder(true)) {
      out.entries.push_back(Utf8(item->text));
      // plain is tested first, so an item without a check box gives -1 whatever its checked flag
      // says.
      out.itemChecks.push_back(item->plain ? -1 : item->checked ? 1 : 0);
    }
    out.rowCount = static_cast<int32_t>(out.entries.size());
  } else if (const auto* details = dynamic_cast<const tDetailList*>(&control)) {
    out.firstVisible = details->GetTopIndex();
    for (const tDetailEntry* entry = details->Entries().first.Get(); entry; entry = entry->next.Get()) {
      // Entries that are not text are skipped and not counted: five entries with two of them not
      // text give a rowCount of 3.
      if (entry->isText) out.lines.push_back(Utf8(entry->text));
    }
    out.rowCount = static_cast<int32_t>(out.lines.size());
  }
}

// These casts are independent, not alternatives: a control fills the fields of each type it
// derives from.
tControlProbe ReadControl(const tDialog& window, int16_t index, const tControl& control) {
  tControlProbe out;
  out.index = index;
  out.kind = control.GetKind();
  out.label = Utf8(control.Text());
  out.visible = control.IsVisible();
  out.enabled = control.IsEnabled();
  out.framed = control.IsFramed();
  if (const auto* focus = dynamic_cast<const tFocusControl*>(&control)) out.focused = focus->HasFocus();
  if (const auto* editable = dynamic_cast<const tEditableControl*>(&control)) out.editing = editable->IsEditing();
  if (const auto* box = dynamic_cast<const tBoxControl*>(&control)) out.checked = box->IsChecked();
  if (const auto* button = dynamic_cast<const tButton*>(&control)) out.pressed = button->IsPressed();
  if (const auto* edit = dynamic_cast<const tEditField*>(&control)) out.text = Utf8(edit->GetText());
  if (const auto* number = dynamic_cast<const tNumberField*>(&control)) out.value = number->GetValue();
  if (const auto* slider = dynamic_cast<const tSlider*>(&control)) out.value = slider->GetValue();
  // Runs last, so for a list kind the selection and text set there replace any value or text set
  // above.
  ReadLists(control, out);
  return out;
}

void Probe(tWindowProbe& out) {
  // Must come before the lock, which is reached through gPageManager. The probe then stays at
  // present == false.
  if (!gPageManager.Built()) return;
  tMutexGuard ui(gPageManager->UiLock());
  // Declared before the window's lock, so on leaving the function that lock is released first and
  // hold after it.
  kernel::tHandleTargetPtr hold;
  const tDialog* window = app::testing::HoldFrontWindow(out.stackDepth, hold);
  if (!window) return;
  tMutexGuard own(*window->Lock());
  out.present = true;
  out.kind = window->Id().kind;
  out.id = window->Id().id;
  out.x = window->X();
  out.y = window->Y();
  out.width = window->Width();
  out.height = window->Height();
  out.title = Utf8(window->Title());
  out.focusIndex = window->FocusIndex();
  // Empty control slots are skipped, so a position in controls can differ from the control's
  // index; look controls up with Control(index).
  for (int16_t i = 0; i < window->ControlCount(); ++i) {
    if (const tControl* control = window->ControlAt(i)) out.controls.push_back(ReadControl(*window, i, *control));
  }
  if (const auto* box = dynamic_cast<const tMessageBox*>(window)) {
    out.messageBox = true;
    out.boxText = Utf8(box->Text());
    out.picture = box->Icon();
    out.exitCloses = box->ExitCloses();
    out.timeoutMs = box->TimeoutMs();
    for (int16_t i = 0; i < box->ButtonCount(); ++i) {
      if (const tControl* button = box->ControlAt(i)) out.buttons.push_back(Utf8(button->Text()));
      // The focus index is compared with the button's control index, as the buttons are the box's
      // first controls. Focus elsewhere leaves focusedButton at 0.
      if (i == window->FocusIndex()) out.focusedButton = box->ButtonNumber(i);
    }
  }
}

}  // namespace

// Searches by the stored index. The pointer leads into this probe's own vector, so it must not
// outlive the probe.
const tControlProbe* tWindowProbe::Control(int index) const {
  for (const tControlProbe& c : controls) {
    if (c.index == index) return &c;
  }
  return nullptr;
}

const tControlProbe* tWindowProbe::Labelled(const std::string& label) const {
  for (const tControlProbe& c : controls) {
    if (c.label == label) return &c;
  }
  return nullptr;
}

// The task writes into this local through a reference, so it has to be finished when RunOnUnitTask
// returns.
tWindowProbe ProbeFront(app::testing::tUnitRun& unit) {
  tWindowProbe probe;
  RunOnUnitTask(unit, [&probe] { Probe(probe); });
  return probe;
}

bool WithTopWindow(app::testing::tUnitRun& unit,
                   const std::function<void(ui::framework::tDialog&)>& body) {
  bool found = false;
  RunOnUnitTask(unit, [&] {
    tMutexGuard ui(ui::framework::gPageManager->UiLock());
    int16_t depth = 0;
    kernel::tHandleTargetPtr hold;
    ui::framework::tDialog* window = app::testing::HoldFrontWindow(depth, hold);
    // At depth 0 the front window is the active layout window, which is not stacked, so body is
    // not run on it.
    if (!window || depth == 0) return;
    tMutexGuard own(*window->Lock());
    found = true;
    body(*window);
  });
  return found;
}

bool WriteField(app::testing::tUnitRun& unit, int16_t index, const std::string& text) {
  bool written = false;
  WithTopWindow(unit, [&](ui::framework::tDialog& window) {
    // A missing control and one that is no edit field both end as null here, and the result stays
    // false.
    auto* field = dynamic_cast<ui::controls::tEditField*>(window.ControlAt(index));
    if (!field) return;
    // A text field looks every unit up in its set, as typing does; other
    // formats take the text as given, out-of-range digits and all.
    const tString typed = tString::FromText(text.c_str());
    // The count is checked before segment 0 is read. That first segment's kind alone picks the
    // setter for the whole text.
    if (field->SegmentCount() > 0 && field->Segment(0).kind == ui::controls::kEntryText) {
      field->SetText(typed);
    } else {
      field->SetTextRaw(typed);
    }
    // Tells that a setter was called, not that the field kept the text unchanged.
    written = true;
  });
  return written;
}

}  // namespace screens_kit
