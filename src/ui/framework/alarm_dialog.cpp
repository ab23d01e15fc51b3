#include "ui/framework/alarm_dialog.h"

#include <algorithm>

#include "graphics/text_layout.h"
#include "host/screen_image.h"
#include "kernel/generated/alarm_texts.h"
#include "ui/framework/dialog_template.h"
#include "ui/framework/group_manager_client.h"

namespace ui::framework {

namespace {

// Margins around the text: beside the symbol 37 on the left and 3 on the
// right, without it 6 and 3; 15 above (frame and title) and 3 below. Beside
// the symbol the window is never lower than the symbol.
constexpr int kNarrowExtraWidth = 40;
constexpr int kWideExtraWidth = 9;
constexpr int kExtraHeight = 18;
constexpr int kSymbolHeight = 31;
constexpr int kNarrowTextLeft = 37;
constexpr int kWideTextLeft = 6;
constexpr int kSymbolLeft = 3;
constexpr int kSymbolTop = 15;
// The text's middle lies this far below the window's top plus half of what
// is left of the window under it.
constexpr int kTitleBand = 12;

int16_t Narrow16(int v) {
  return static_cast<int16_t>(v);
}

bool IsAirspaceAlarm(int32_t kind) {
  return kind == kAlarmNearAirspace || kind == kAlarmInsideAirspace ||
         kind == kAlarmApproachingAirspace;
}

}  // namespace

tAlarmDialog::tAlarmDialog(int16_t x, int16_t y, int16_t width, int16_t height,
                           tMailAddress owner, tMutex* lock, const tCanvasRef& canvas,
                           tPageManagerPort* pageManager, int32_t language)
    : tDialog(kAlarmWindow, x, y, width, height, false, owner, lock, canvas, pageManager,
              language) {}

void tAlarmDialog::Init() {
  wide_ = 0;
  SetTitle(UiTextIn(kAlarmTitleTexts, Language()));
  font_ = kTextFont;

  tString text;
  int32_t kind = -1;
  if (!gAlarms->GetTop(text, kind)) {
    SetWindowRect(0, 0, 0, 0);
    return;
  }
  text_ = text;
  shownKind_ = kind;
  if (text.IsEmpty()) return;

  tTextSize size;
  if (WrapText(font_, text, kNarrowWidth, &text_, &size) != 0) {
    tAlarmsClient().ClearAlarm(shownKind_);
    return;
  }
  if (size.height > kNarrowHeightLimit) {
    WrapText(font_, text, kWideWidth, &text_, &size);
    wide_ = 1;
  }
  if (size.height > kWideHeightLimit) {
    // Fitted from the text as raised: the wrapped text's lines are narrow
    // enough already, so fitting that would change nothing.
    int fitted = font_;
    FitText(font_, text, wide_ ? kWideWidth : kNarrowWidth, kWideHeightLimit, &fitted, &text_,
            &size);
    font_ = fitted;
  }

  int width, height;
  if (wide_) {
    width = size.width + kWideExtraWidth;
    height = size.height + kExtraHeight;
  } else {
    width = size.width + kNarrowExtraWidth;
    height = std::max<int>(size.height, kSymbolHeight) + kExtraHeight;
  }
  int left = (kScreenWidth - width) / 2, top = (kScreenHeight - height) / 2;
  if (width > kScreenWidth) {
    width = kScreenWidth;
    left = 0;
  }
  if (height > kScreenHeight) {
    height = kScreenHeight;
    top = 0;
  }
  SetWindowRect(Narrow16(left), Narrow16(top), Narrow16(width), Narrow16(height));
}

void tAlarmDialog::Paint() {
  tCanvas* canvas = Canvas();
  if (Height() <= 0 || !canvas) return;
  DrawFrameAndTitle(true, -1);
  canvas->SelectFont(font_);
  const int left = X(), top = Y();
  const int textY = top + kTitleBand + (Height() - kTitleBand) / 2;
  if (wide_) {
    canvas->DrawText(left + kWideTextLeft, textY, text_, kTextCentreAcross, 0);
  } else {
    canvas->DrawImage(left + kSymbolLeft, top + kSymbolTop, kSymbolImage, tImagePlace::kCorner,
                      tImageHalo::kNone);
    canvas->DrawText(left + kNarrowTextLeft, textY, text_, kTextCentreAcross, 0);
  }
}

void tAlarmDialog::OnEnter(bool press) {
  if (press || !IsAirspaceAlarm(shownKind_)) return;
  tAlarmsClient().ClearAlarm(shownKind_);
  tGroupManagerClient().OpenWindow(kAirspaceStatusWindow);
}

void tAlarmDialog::OnExit(bool press) {
  if (press) return;
  tAlarmsClient().ClearAlarm(shownKind_);
}

}  // namespace ui::framework
