/*
 * Lets the user walk through modes and pages, showing each choice at once rather than on
 * confirmation. Init takes the starting mode and page from the layout store and either closes
 * again at once or leaves the window open. The arrow handlers then move mode_ and page_ and send
 * the chosen layout out through tGroupManagerClient. Paint draws that same state and also renews
 * severalWindows_, which the PAGES key acts on later.
 */
#include "ui/framework/pages_dialog.h"

#include <atomic>

#include "graphics/text_box.h"
#include "host/model_table.h"
#include "ui/framework/dialog_template.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/layout_store.h"
#include "ui/framework/page_texts.h"
#include "ui/framework/window_ports.h"

namespace ui::framework {

namespace {

// Null while unbound. Readers load it once into a local, so the null test and the call use the
// same pointer.
std::atomic<tPagesWindowPort*> gPagesWindowPort{nullptr};

constexpr int kMainGroupFeature = 4;
constexpr int32_t kTextStyle = 0x800;
constexpr int32_t kSelectedTextFull = 4;
constexpr int32_t kSelectedTextPartial = 20;
constexpr int kTabRectStyle = 4;
constexpr int kCurrentTabStyle = 24;
constexpr int kListFrameStyle = 24;
constexpr int kHighlightFull = 2;
constexpr int kHighlightPartial = 3;
// The list frame starts 26 below the top while a tab is 31 high, so the frame's upper edge runs
// through the lowest 5 rows of the tabs.
constexpr int kTabListOverlap = 26;
constexpr int kFirstRowOffset = 31;
constexpr int kHintGap = 10;

}  // namespace

void SetPagesWindowPort(tPagesWindowPort* port) {
  gPagesWindowPort.store(port);
}

// SetResizeMode clears the flag of the whole unit, so making this window ends resizing even when
// Init closes it again at once.
tPagesDialog::tPagesDialog(const tWindowArgs& args) : tDialog(args, 1, 1) {
  SetFocusable(true);
  SetResizeMode(false);
}

// Null when mode_ is -1 or past the server's count; callers test for that before using the mode.
const tMode* tPagesDialog::Mode() const {
  if (mode_ < 0 || mode_ >= gModeServer->ModeCount()) return nullptr;
  return &gModeServer->ModeAt(mode_);
}

// The height follows the mode's list: a listHeight of 80 gives 116, and no mode gives just the 36
// extra.
void tPagesDialog::Place() {
  const tMode* mode = Mode();
  const int16_t width = gModeServer->WindowWidth();
  const int16_t height = static_cast<int16_t>((mode ? mode->listHeight : 0) + kExtraHeight);
  SetWindowRect(static_cast<int16_t>((CanvasWidth() - width) / 2), kTop, width, height);
}

// Leaves page_ at -1 when there is no mode or the mode has no pages, which the step methods take
// as nothing to show. Place comes last because the height depends on the mode.
void tPagesDialog::SelectStoredPage() {
  const tMode* mode = Mode();
  page_ = -1;
  if (mode && mode->pageCount > 0) {
    int32_t layout = 0;
    LayoutStore().GetCurrentLayout(mode->group, layout);
    page_ = mode->FindPage(layout);
    if (page_ < 0) page_ = 0;
  }
  Place();
}

void tPagesDialog::Init() {
  keyState_ = 0;
  int32_t group = 0;
  LayoutStore().GetActiveLayoutGroup(group);
  mode_ = gModeServer->FindMode(group);
  // The active group may belong to no listed mode; the first mode then stands in.
  if (mode_ < 0 && gModeServer->ModeCount() > 0) mode_ = 0;
  SelectStoredPage();

  if (gModeServer->ModeCount() == 0) {
    // Nothing to list or show.
    Close();
  } else if (gModeServer->ModeCount() == 1) {
    // Also on a main-group model: the step to the other mode would show
    // the same page again, and PAGES would never leave it.
    OnDown(true);
    // OnDown acts on the press alone; the release only completes the key pair.
    OnDown(false);
    Close();
  } else if (host::GetModelFeature(kMainGroupFeature) != 0) {
    // From mode 0 of three this wraps to mode 2 and shows the page stored for that mode's group.
    OnLeft(true);
    OnLeft(false);
    Close();
  }
}

void tPagesDialog::ShowSelectedPage() {
  const tMode* mode = Mode();
  if (!mode || page_ < 0) return;
  tGroupManagerClient().ShowPage(mode->group, mode->pages[page_].layout);
}

void tPagesDialog::StepPage(int16_t step, bool passOverTwoMaps) {
  const tMode* mode = Mode();
  if (!mode || page_ < 0 || mode->pageCount <= 1) {
    PlayKeyClick();
    return;
  }
  const int16_t n = mode->pageCount;
  // Adding n keeps the left side of % from going negative: with 4 pages, UP on page 0 gives (0 - 1
  // + 4) % 4 = 3.
  page_ = static_cast<int16_t>((page_ + step + n) % n);
  if (passOverTwoMaps && mode->pages[page_].layout == kTwoMapsLayout) {
    tPagesWindowPort* port = gPagesWindowPort.load();
    // An unbound port counts as no map item. The second step goes the same way as the first, so in
    // a mode of two pages it returns to the page it started from.
    if (!port || !port->HasMapItem()) page_ = static_cast<int16_t>((page_ + step + n) % n);
  }
  ShowSelectedPage();
}

void tPagesDialog::StepMode(int16_t step) {
  const int16_t n = gModeServer->ModeCount();
  if (n == 0) {
    PlayKeyClick();
    return;
  }
  mode_ = static_cast<int16_t>(((mode_ < 0 ? 0 : mode_) + step + n) % n);
  // The page is read afresh from the store, so each mode reopens at its own current page, and the
  // window is resized for the new list.
  SelectStoredPage();
  // A mode without pages has nothing to show.
  if (page_ < 0) {
    // mode_ has already moved, so the empty mode stays selected while the page on screen is left
    // as it was.
    PlayKeyClick();
    return;
  }
  ShowSelectedPage();
}

void tPagesDialog::OnUp(bool press) {
  if (press) StepPage(-1, false);
}

void tPagesDialog::OnDown(bool press) {
  if (press) StepPage(1, true);
}

void tPagesDialog::OnLeft(bool press) {
  if (press) StepMode(-1);
}

void tPagesDialog::OnRight(bool press) {
  if (press) StepMode(1);
}

void tPagesDialog::OnEnter(bool press) {
  if (!press) Close();
}

// Stepping has already shown the page, so EXIT, like ENT, only closes and does not bring back the
// earlier page.
void tPagesDialog::OnExit(bool press) {
  if (!press) Close();
}

void tPagesDialog::OnPagesKey(bool press) {
  if (press) return;
  // Holds what the last Paint found, so the key does what the hint on screen promised.
  if (severalWindows_) {
    Close();
    tGroupManagerClient().NextActiveWindow();
  } else {
    PlayKeyClick();
  }
}

// The hidden sequence is ZIN, ZOUT, ZIN; the window it asks for is not
// built, so completing it opens nothing.
void tPagesDialog::SequenceKey(bool press, tSequenceKey key) {
  if (!press) {
    // The key's release ends its click-once guard.
    tDialog::OnZoomInKey(false);
    return;
  }
  PlayKeyClickOnce();
  // keyState_ counts the keys matched so far. The arrow keys do not touch it, so they may come
  // between the steps.
  if (keyState_ == 0 && key == tSequenceKey::kZoomIn) {
    keyState_ = 1;
  } else if (keyState_ == 1 && key == tSequenceKey::kZoomOut) {
    keyState_ = 2;
  } else if (keyState_ == 2 && key == tSequenceKey::kZoomIn) {
    keyState_ = 0;
    Close();
    tGroupManagerClient().OpenWindow(kHiddenSequenceWindowId);
  } else {
    // A wrong key is not tried as a new beginning: after ZIN, ZIN the state is 0, and a third ZIN
    // is needed to reach 1.
    keyState_ = 0;
  }
}

void tPagesDialog::OnZoomInKey(bool press) {
  SequenceKey(press, tSequenceKey::kZoomIn);
}

void tPagesDialog::OnZoomOutKey(bool press) {
  SequenceKey(press, tSequenceKey::kZoomOut);
}

// This key matches no step, so pressing it always resets the sequence.
void tPagesDialog::OnWaypointKey(bool press) {
  SequenceKey(press, tSequenceKey::kWaypoint);
}

void tPagesDialog::SetupKeyRepeat() {
  RepeatArrowKeys();
}

void tPagesDialog::Paint() {
  tCanvas* canvas = Canvas();
  const tMode* current = Mode();
  if (!canvas) return;
  const int left = X(), top = Y(), right = Right(), bottom = Bottom();
  const bool full = IsFullRedraw();
  const int highlight = full ? kHighlightFull : kHighlightPartial;
  const int32_t selectedText = kTextStyle + (full ? kSelectedTextFull : kSelectedTextPartial);
  canvas->SetClipRect(left, top, right, bottom);
  canvas->SelectFont(kPagesWindowFont);

  const int16_t modes = gModeServer->ModeCount();
  int tabLeft = left, currentTabLeft = -1, currentTabRight = -1;
  if (modes > 1) {
    for (int16_t i = 0; i < modes; ++i) {
      const tMode& mode = gModeServer->ModeAt(i);
      // Right edges are inclusive: a tab 60 wide at x 10 covers 10 to 69, and the next starts at
      // 70.
      const int tabRight = tabLeft + mode.tabWidth - 1;
      const int tabBottom = top + kTabHeight - 1;
      if (i == mode_) {
        canvas->DrawRect(tabLeft, top, tabRight, tabBottom, kCurrentTabStyle);
        canvas->DrawRect(tabLeft + 7, top + 7, tabRight - 7, top + 23, highlight);
        canvas->DrawText(tabLeft + 8, top + 8, mode.name, selectedText, 0);
        currentTabLeft = tabLeft;
        currentTabRight = tabRight;
      } else {
        canvas->DrawRect(tabLeft, top, tabRight, tabBottom, kTabRectStyle);
        canvas->DrawText(tabLeft + 8, top + 8, mode.name, kTextStyle, 0);
      }
      tabLeft = tabRight + 1;
    }
  }

  if (current && current->pageCount > 0) {
    const int listTop = top + kTabListOverlap;
    canvas->DrawRect(left, listTop, right, bottom, kListFrameStyle);
    if (modes > 1 && currentTabLeft >= 0) {
      // The current tab opens into the list.
      canvas->SetColor(0, 1);
      canvas->SetPixel(currentTabLeft + 1, listTop);
      canvas->SetPixel(currentTabRight - 3, listTop);
      canvas->SetColor(0, 4);
      canvas->SetPixel(currentTabLeft + 3, listTop);
      canvas->SetPixel(currentTabRight - 1, listTop);
    }
    int row = top + kFirstRowOffset;
    for (int16_t i = 0; i < current->pageCount; ++i, row += kPageRowHeight) {
      const tModePage& page = current->pages[i];
      if (i == page_) {
        canvas->DrawRect(left + 5, row, right - 5, row + 16, highlight);
        canvas->DrawText(left + 8, row + 1, page.name, selectedText, 0);
      } else {
        canvas->DrawText(left + 8, row + 1, page.name, kTextStyle, 0);
      }
    }
  }

  tPagesWindowPort* port = gPagesWindowPort.load();
  // Renewed at every paint that has a canvas, since the page behind the window changes with each
  // step.
  severalWindows_ = port && port->CountFocusableWindows() > 1 ? 1 : 0;
  if (severalWindows_) {
    // Below the window, outside its clip.
    canvas->SetClipRect(0, 0, CanvasWidth() - 1, CanvasHeight() - 1);
    DrawCentredTextBox(*canvas, UiTextIn(kNextWindowHint, Language()),
                       tPoint{90, static_cast<int16_t>(bottom + kHintGap)});
  }
}

}  // namespace ui::framework
