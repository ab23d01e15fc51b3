/*
 * Lets the user pick one symbol from a grid, keeping the choice as a column and a row rather than
 * as a symbol id. The constructor turns the incoming id into a cell, and OnEnter turns the marked
 * cell back into an id for the result function. The four arrow handlers share Move, which changes
 * the mark and asks for an update. Paint then draws the grid and the mark afresh from those two
 * fields, using each symbol's id as its image id.
 */
#include "ui/screens/waypoints/symbol_dialog.h"

#include <new>

#include "graphics/text_box.h"
#include "kernel/date_time.h"
#include "ui/framework/dialog_template.h"
#include "ui/screens/common/screen_base.h"

namespace ui::screens::waypoints {

namespace {

#include "ui/screens/waypoints/generated/symbol_names.inc"
#include "ui/screens/waypoints/generated/waypoint_texts.inc"

// In grid order: symbol 10000 + i is kSymbolNames[i].
constexpr tUiText kSymbolNames[kSymbolCount] = {
    kSymbolName0,  kSymbolName1,  kSymbolName2,  kSymbolName3,  kSymbolName4,  kSymbolName5,
    kSymbolName6,  kSymbolName7,  kSymbolName8,  kSymbolName9,  kSymbolName10, kSymbolName11,
    kSymbolName12, kSymbolName13, kSymbolName14, kSymbolName15, kSymbolName16, kSymbolName17,
    kSymbolName18, kSymbolName19, kSymbolName20, kSymbolName21, kSymbolName22, kSymbolName23,
    kSymbolName24, kSymbolName25, kSymbolName26, kSymbolName27, kSymbolName28, kSymbolName29,
    kSymbolName30, kSymbolName31, kSymbolName32, kSymbolName33, kSymbolName34, kSymbolName35,
    kSymbolName36, kSymbolName37, kSymbolName38, kSymbolName39, kSymbolName40, kSymbolName41,
};

// Offsets from the window's corner. The last column starts at 10 + 5 * 27 = 145 and the last row
// at 25 + 6 * 28 = 193.
constexpr int16_t kCellLeft = 10, kCellTop = 25;
constexpr int16_t kCellPitchX = 27, kCellPitchY = 28;
constexpr int16_t kCellSize = 24;
constexpr int kCellFrameStyle = 8;
constexpr int kFilledStyle = 0;
constexpr int kPaintSlot = 5;
constexpr int kGridColour = 5;
constexpr int kMarkActiveColour = 10;
constexpr int kMarkInactiveColour = 14;
constexpr int kRestColour = 6;

}  // namespace

// Ids 10000 to 10041 give 0 to 41; 10042 gives -1.
int16_t SymbolIndex(int32_t symbol) {
  const int32_t index = symbol - kFirstSymbol;
  return index >= 0 && index < kSymbolCount ? static_cast<int16_t>(index) : int16_t{-1};
}

tString SymbolName(int32_t symbol, int32_t language) {
  const int16_t index = SymbolIndex(symbol);
  return index < 0 ? tString() : UiTextIn(kSymbolNames[index], language);
}

tSymbolDialog::tSymbolDialog(const tDialogRef& opener, int32_t symbol, tSymbolResultFn result)
    : tDialog(opener, kSelectSymbolWindow, 0, 0, kScreenWidth, kScreenHeight, false),
      result_(result) {
  const int16_t index = SymbolIndex(symbol);
  // Index 0 and the -1 of an unknown id both keep the fields' initial 0, 0. Symbol 10015 has index
  // 15, so column 3, row 2.
  if (index > 0) {
    column_ = static_cast<int16_t>(index % kColumns);
    row_ = static_cast<int16_t>(index / kColumns);
  }
}

void tSymbolDialog::Init() {
  SetTitle(UiTextIn(kSelectSymbolTitle, Language()));
}

void tSymbolDialog::Move(bool press, int16_t columns, int16_t rows) {
  // A held key at an edge clicks once per press.
  if (!press) {
    ClearKeyClicked();
    return;
  }
  const int16_t column = static_cast<int16_t>(column_ + columns);
  const int16_t row = static_cast<int16_t>(row_ + rows);
  // Tested before anything is stored, so the mark stays inside the grid; Paint and OnEnter compute
  // a symbol id from it without checking again.
  if (column < 0 || column >= kColumns || row < 0 || row >= kRows) {
    PlayKeyClickOnce();
    return;
  }
  // A successful move also rearms the click, so a held key that later reaches the edge is heard
  // there.
  ClearKeyClicked();
  column_ = column;
  row_ = row;
  UpdateWindow();
}

void tSymbolDialog::OnLeft(bool press) {
  Move(press, -1, 0);
}

void tSymbolDialog::OnRight(bool press) {
  Move(press, 1, 0);
}

void tSymbolDialog::OnUp(bool press) {
  Move(press, 0, -1);
}

void tSymbolDialog::OnDown(bool press) {
  Move(press, 0, 1);
}

void tSymbolDialog::OnEnter(bool press) {
  // Acting on the release alone, and not once closed, keeps a repeated key event from delivering a
  // second result.
  if (press || IsClosed()) return;
  // Inverse of the constructor's split: row 2, column 3 gives 10000 + 2 * 6 + 3 = 10015.
  const int32_t symbol = kFirstSymbol + row_ * kColumns + column_;
  // The opener may be the window below, which the result function changes:
  // this dialog is down first.
  const tDialogRef opener(Parent());
  Close();
  if (result_) result_(opener, symbol);
}

void tSymbolDialog::Paint() {
  tCanvas* canvas = Canvas();
  if (!canvas) return;
  DrawFrameAndTitle(true, -1);
  canvas->SetColor(kPaintSlot, kGridColour);
  for (int16_t r = 0; r < kRows; ++r) {
    for (int16_t c = 0; c < kColumns; ++c) {
      const int x = X() + kCellLeft + kCellPitchX * c;
      const int y = Y() + kCellTop + kCellPitchY * r;
      canvas->DrawRect(x, y, x + kCellSize, y + kCellSize, kCellFrameStyle);
      canvas->DrawImage(x + 2, y + 2, kFirstSymbol + r * kColumns + c, tImagePlace::kCorner,
                        tImageHalo::kNone);
    }
  }
  const int x = X() + kCellLeft + kCellPitchX * column_;
  const int y = Y() + kCellTop + kCellPitchY * row_;
  canvas->SetColor(kPaintSlot, IsFullRedraw() ? kMarkActiveColour : kMarkInactiveColour);
  // Four filled bars frame the marked cell from outside, leaving its symbol uncovered. Sideways
  // they reach x - 2 and x + 26, just short of the next cell at x + 27; a wider mark or a smaller
  // pitch would paint over the neighbours.
  canvas->DrawRect(x - 2, y - 2, x + 26, y - 1, kFilledStyle);
  canvas->DrawRect(x - 2, y + 25, x + 26, y + 26, kFilledStyle);
  canvas->DrawRect(x - 2, y, x - 1, y + 24, kFilledStyle);
  canvas->DrawRect(x + 25, y, x + 26, y + 24, kFilledStyle);
  canvas->SetColor(kPaintSlot, kRestColour);
  if (IsShowingHelp()) {
    // The box is placed against the cell with its mark bars included, not the bare cell.
    tTextBoxRect beside;
    beside.left = x - 2;
    beside.top = y - 2;
    beside.right = x + 26;
    beside.bottom = y + 26;
    DrawTextBox(*canvas, SymbolName(kFirstSymbol + row_ * kColumns + column_, Language()), beside,
                kControlFont);
  }
}

bool OpenSymbolDialog(const tDialogRef& parent, int32_t symbol, tSymbolResultFn result) {
  // The nothrow form makes a failed allocation come back as null, and so as false, instead of
  // throwing.
  return new (std::nothrow) tSymbolDialog(parent, symbol, result) != nullptr;
}

}  // namespace ui::screens::waypoints
