/*
 * Sizes, draws and answers for a message box. The constructor packs the non-empty button texts
 * together and picks a key-sequence row; Create then fits font, text and icon into a window
 * rectangle and makes the button controls, and Paint relies on the font, wrapped text and sizes
 * that Create left behind. Refresh starts the time-out and OnHide cancels it. A button, the timer
 * or a permitted EXIT calls Close first and then passes a result to the parent through Report.
 */
#include "ui/framework/message_box.h"

#include <algorithm>

#include "graphics/fonts.h"
#include "graphics/text_layout.h"
#include "kernel/system_events.h"
#include "ui/controls/buttons.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/key_server.h"

namespace ui::framework {

namespace {

// Ends every key sequence.
constexpr int16_t kSequenceEnd = 19;

constexpr int16_t kSequenceA[] = {kKeyMenu,    kKeyZoomIn, kKeyRight, kKeyEnter, kKeyUp,
                                  kKeyPages,   kKeyDown,   kKeyLeft,  kKeyZoomOut, kKeyMenu,
                                  kKeyRight,   kKeyUp,     kKeyPages, kKeyExit,  kSequenceEnd};
constexpr int16_t kSequenceB[] = {kKeyZoomIn, kKeyMenu, kKeyUp, kKeyEnter, kKeyLeft,
                                  kSequenceEnd};

// Ties a parent's window id to the keys watched in its boxes. The keys must end in kSequenceEnd,
// because Watch knows no length and stops at that value; no real key of a sequence may equal it.
struct tKeySequence {
  int32_t parentId;
  const int16_t* keys;
  // The window (kind 1) a completed sequence opens; negative for none.
  int16_t target;
};

// Window 1014 is not built by the page manager's factory: the request
// opens nothing, as on the unit.
constexpr tKeySequence kKeySequences[] = {
    {2036, kSequenceA, -1},
    {1, kSequenceA, 6},
    {1001, kSequenceB, 1014},
};

constexpr int32_t kHoldTimerTypes[] = {kSystemEventHoldTimer};

// Layout, in pixels.
constexpr int kScreenLimitWidth = 180;
constexpr int kScreenLimitHeight = 240;
constexpr int kMinButtonWidth = 37;
constexpr int kMinButtonHeight = 13;
constexpr int kButtonPadding = 8;
constexpr int kButtonGap = 4;
// Wrap widths and margins belong together: 127 plus the icon margin of 49 makes 176, and 168 plus
// the plain margin of 12 makes 180, so neither layout passes the screen limit.
constexpr int kIconWrapWidth = 127;
constexpr int kPlainWrapWidth = 168;
constexpr int kIconHeightLimit = 120;
constexpr int kPlainMargin = 12;
constexpr int kIconMargin = 49;
constexpr int kTitleMargin = 12;
constexpr int kTitleWrapMargin = 24;
constexpr int kIconWrapMargin = 25;
constexpr int kIconHeight = 31;
constexpr int kTitleBand = 24;
constexpr int kIconLeft = 6;
constexpr int kIconTop = 18;
constexpr int kIconTextIndent = 43;
constexpr int kPlainTextIndent = 6;
constexpr int kTextDrop = 6;

int16_t Narrow16(int v) {
  return static_cast<int16_t>(v);
}

int TextWidth(int font, const tString& text) {
  tTextSize size{};
  GetTextExtent(font, text, &size);
  return size.width;
}

}  // namespace

tMessageBox::tMessageBox(const tDialogRef& parent, const tString& title, const tString& text,
                         int32_t icon, int32_t timeoutMs, int32_t exitCloses,
                         int32_t defaultButton, const tString& button1, const tString& button2,
                         const tString& button3, const tString& button4, uint8_t reportTimeout)
    : tDialog(parent, kMessageBoxWindow, 0, 0, 1, 1, false) {
  // The unwrapped text is kept apart from text_, because Create may wrap up to three times at
  // different widths and must start from the original each time.
  message_ = text;
  text_ = text;
  icon_ = icon;
  noIcon_ = icon == kNoIcon ? 1 : 0;
  timeoutMs_ = timeoutMs;
  exitCloses_ = static_cast<uint8_t>(exitCloses);
  reportTimeout_ = reportTimeout;
  if (timeoutMs_ != 0) SetEventTypes(kHoldTimerTypes, 1);
  SetTitle(title);

  const int32_t parentId = parent ? parent->Id().id : -1;
  // The first matching row wins. Without a match watcherRow_ stays -1 and Watch ignores the keys.
  for (int16_t row = 0; row < static_cast<int16_t>(std::size(kKeySequences)); ++row) {
    if (kKeySequences[row].parentId == parentId) {
      watcherRow_ = row;
      break;
    }
  }

  const tString* texts[kMaxButtons] = {&button1, &button2, &button3, &button4};
  const int16_t chosen = static_cast<int16_t>(defaultButton);
  for (int16_t n = 0; n < kMaxButtons; ++n) {
    if (texts[n]->IsEmpty()) continue;
    // The focus index counts made buttons, not texts, so it is taken before buttonCount_ grows.
    // With only texts 2 and 4 given and a default of 4, the focus goes to index 1, whose entry in
    // buttonNumbers_ is 4.
    if (n + 1 == chosen) SetFocusIndex(buttonCount_);
    buttonTexts_[buttonCount_] = *texts[n];
    buttonNumbers_[buttonCount_] = static_cast<int16_t>(n + 1);
    ++buttonCount_;
  }
  SetControls(buttons_.controls, nullptr, buttonCount_);
  if (buttonCount_ == 0) DropParent();
}

void tMessageBox::Create() {
  font_ = kStartFont;
  int bw = 0, bh = 0, rowWidth = 0;
  // All buttons share the size of the largest text. Three buttons at the minimum are 37 + 8 = 45
  // wide and make a row of 49 * 3 + 4 = 151, which fits; four make 200 and go on to the fallback.
  for (;;) {
    bw = kMinButtonWidth;
    bh = kMinButtonHeight;
    for (int16_t i = 0; i < buttonCount_; ++i) {
      tTextSize size{};
      GetTextExtent(font_, buttonTexts_[i], &size);
      bw = std::max<int>(bw, size.width);
      bh = std::max<int>(bh, size.height);
    }
    bw += kButtonPadding;
    bh += kButtonPadding;
    rowWidth = (bw + kButtonGap) * buttonCount_ + kButtonGap;
    if (rowWidth < kScreenLimitWidth) break;
    // Four buttons never fit: stop at the family's smallest font and share
    // the screen's width between them.
    if (!FontEntry(font_ - 1)) {
      // For four buttons this gives (180 - 1 - 4) / 4 - 4 = 39 pixels each and a row of 176. The
      // count cannot be zero here, since an empty row is 4 wide and has already left the loop.
      bw = (kScreenLimitWidth - 1 - kButtonGap) / buttonCount_ - kButtonGap;
      rowWidth = (bw + kButtonGap) * buttonCount_ + kButtonGap;
      break;
    }
    --font_;
  }
  buttonWidth_ = Narrow16(bw);
  buttonHeight_ = Narrow16(bh);
  SetControls(buttons_.controls, buttonCount_ > 0 ? buttons_.focusTable : nullptr, buttonCount_);

  tTextSize size{};
  WrapText(font_, message_, kIconWrapWidth, &text_, &size);
  if (size.height > kIconHeightLimit || noIcon_) {
    WrapText(font_, message_, kPlainWrapWidth, &text_, &size);
    noIcon_ = 1;
  }
  int contentWidth = size.width + (noIcon_ ? kPlainMargin : kIconMargin);

  const int titleWidth =
      std::min(TextWidth(kDefaultTitleFont, Title()) + kTitleMargin, kPlainWrapWidth);
  if (titleWidth > contentWidth) {
    contentWidth = titleWidth;
    // The two margins add up to the 49 of kIconMargin. A title 120 wide asks for 132, so text
    // beside an icon is wrapped again at 132 - 24 - 25 = 83.
    const int wrapWidth = titleWidth - kTitleWrapMargin - (noIcon_ ? 0 : kIconWrapMargin);
    WrapText(font_, message_, wrapWidth, &text_, &size);
  }

  int textHeight = size.height;
  if (!noIcon_) textHeight = std::max(textHeight, kIconHeight);
  int width = std::max(rowWidth, contentWidth);
  int height = textHeight + kTitleBand + (buttonCount_ > 0 ? bh + kButtonGap : 0);
  width = std::min(width, kScreenLimitWidth);
  height = std::min(height, kScreenLimitHeight);
  const int x = (CanvasWidth() >> 1) - (width >> 1);
  const int y = (CanvasHeight() >> 1) - (height >> 1);
  SetWindowRect(Narrow16(x), Narrow16(y), Narrow16(width), Narrow16(height));

  // rowWidth includes a gap at both ends, so the first button starts one gap inside the centred
  // row. Bottom() below depends on SetWindowRect having run.
  int bx = x + (width - rowWidth) / 2 + kButtonGap;
  const int by = Bottom() - bh - 3;
  for (int16_t i = 0; i < buttonCount_; ++i) {
    auto* button = new tButton(PackPoint(bx, by), PackPoint(bw, bh), CanvasRef());
    buttons_.controls[i] = tControlRef(button);
    button->SetFont(font_);
    button->SetText(buttonTexts_[i]);
    // The end buttons name themselves as the neighbour beyond the row, so the focus does not wrap
    // round.
    SetFocusNeighbours(i, i, i, Narrow16(i > 0 ? i - 1 : 0),
                       Narrow16(i + 1 < buttonCount_ ? i + 1 : i));
    bx += bw + kButtonGap;
  }
}

void tMessageBox::Paint() {
  tDialog::Paint();
  tCanvas* canvas = Canvas();
  if (!canvas) return;
  canvas->SetClipRect(X(), Y(), Right(), Bottom());
  canvas->SelectFont(font_);
  int indent = kPlainTextIndent;
  if (!noIcon_) {
    canvas->DrawImage(X() + kIconLeft, Y() + kIconTop, icon_, tImagePlace::kCorner,
                      tImageHalo::kNone);
    indent = kIconTextIndent;
  }
  // The text is centred in the height left above the button row, so the band must match what
  // Create added for the buttons.
  const int band = buttonCount_ > 0 ? buttonHeight_ + kButtonGap : 0;
  canvas->DrawText(X() + indent, Y() + (Height() - band) / 2 + kTextDrop, text_,
                   kTextCentreAcross, 0);
}

void tMessageBox::Refresh() {
  if (timeoutMs_ != 0) {
    if (tSystemEventsPort* events = GetSystemEventsPort()) events->StartHoldTimer(timeoutMs_);
  }
  OnUpdate();
}

void tMessageBox::OnHide() {
  if (tSystemEventsPort* events = GetSystemEventsPort()) events->CancelHoldTimer();
}

void tMessageBox::OnSystemEvent(int32_t type) {
  Close();
  if (reportTimeout_) Report(0);
}

void tMessageBox::OnButtonPressed(int16_t index) {
  // The object must outlive Close, because the button number and the parent are still read after
  // it.
  Close();
  if (index >= 0 && index < buttonCount_) Report(buttonNumbers_[index]);
}

void tMessageBox::Report(int16_t result) {
  if (const tDialogRef& parent = Parent()) parent->OnMessageBoxResult(result);
}

void tMessageBox::OnExit(bool press) {
  // EXIT acts on release, unlike the other keys here, and does not go on to tDialog. A box that
  // EXIT may not close only clicks.
  if (press) return;
  Watch(kKeyExit);
  if (exitCloses_) {
    Close();
    if (buttonCount_ > 0) Report(0);
  } else {
    PlayKeyClick();
  }
}

void tMessageBox::OnUp(bool press) {
  if (press) Watch(kKeyUp);
  tDialog::OnUp(press);
}
void tMessageBox::OnDown(bool press) {
  if (press) Watch(kKeyDown);
  tDialog::OnDown(press);
}
void tMessageBox::OnLeft(bool press) {
  if (press) Watch(kKeyLeft);
  tDialog::OnLeft(press);
}
void tMessageBox::OnRight(bool press) {
  if (press) Watch(kKeyRight);
  tDialog::OnRight(press);
}
void tMessageBox::OnEnter(bool press) {
  if (press) Watch(kKeyEnter);
  tDialog::OnEnter(press);
}
void tMessageBox::OnPagesKey(bool press) {
  if (press) Watch(kKeyPages);
  tDialog::OnPagesKey(press);
}
void tMessageBox::OnMenuKey(bool press) {
  if (press) Watch(kKeyMenu);
  tDialog::OnMenuKey(press);
}
void tMessageBox::OnZoomInKey(bool press) {
  if (press) Watch(kKeyZoomIn);
  tDialog::OnZoomInKey(press);
}
void tMessageBox::OnZoomOutKey(bool press) {
  if (press) Watch(kKeyZoomOut);
  tDialog::OnZoomOutKey(press);
}

// The position never rests on the end mark, because completing a sequence sets it back to 0. With
// kSequenceB, pressing zoom in twice and then menu leaves it at 0: the second zoom in resets it
// and menu is not the first key.
void tMessageBox::Watch(int16_t key) {
  if (watcherRow_ < 0) return;
  const tKeySequence& row = kKeySequences[watcherRow_];
  // A wrong key restarts the sequence; it is not tried as its first key.
  if (row.keys[watcherPosition_] != key) {
    watcherPosition_ = 0;
    return;
  }
  ++watcherPosition_;
  if (row.keys[watcherPosition_] != kSequenceEnd) return;
  watcherPosition_ = 0;
  if (row.target >= 0) tGroupManagerClient().OpenWindow({kDialogWindowKind, row.target});
}

}  // namespace ui::framework
