#include "graphics/alarm_dialog.h"

#include <algorithm>

#include "graphics/text_layout.h"
#include "host/screen_image.h"
#include "kernel/generated/alarm_texts.h"
#include "kernel/alarms.h"
#include "kernel/service_ports.h"

namespace graphics {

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

// The dialog base's frame and title: flat frame, title bar filled, title in
// its own font and emphasised.
constexpr int kFlatFrameStyle = 4;
constexpr int kTitleFillStyle = 2;
constexpr int kTitleTextFlags = kTextEmphasis;
constexpr int kTitleFont = 9;

int16_t Narrow16(int v) {
  return static_cast<int16_t>(v);
}

}  // namespace

tAlarmDialog::tAlarmDialog(int16_t x, int16_t y, int16_t width, int16_t height)
    : rect_{x, y, width, height} {}

void tAlarmDialog::Init() {
  wide_ = 0;
  tWindowManagerPort* windows = GetWindowManagerPort();
  int32_t language = windows ? windows->LanguageIndex() : 0;
  // The language comes from a stored record; a damaged one must not index
  // past the table.
  if (language < 0 || language >= kLanguageCount) language = 0;
  title_ = tString::FromText(kAlarmTitleTexts[language]);
  font_ = kTextFont;

  tString text;
  int32_t kind = -1;
  if (!gAlarms->GetTop(text, kind)) {
    rect_ = tRect{};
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
  rect_ = {Narrow16(left), Narrow16(top), Narrow16(width), Narrow16(height)};
}

void tAlarmDialog::DrawFrameAndTitle(tCanvas& canvas) {
  const int x = rect_.x, y = rect_.y;
  const int right = x + rect_.width - 1, bottom = y + rect_.height - 1;
  canvas.DrawRect(x, y, right, bottom, kFlatFrameStyle);
  if (!title_.IsEmpty()) {
    canvas.SelectFont(kTitleFont);
    canvas.SetClipRect(x + 3, y + 3, right - 3, y + 14);
    canvas.DrawRect(x + 3, y + 3, right - 3, y + 14, kTitleFillStyle);
    canvas.DrawText(x + 4, y + 8, title_, kTitleTextFlags | kTextCentreAcross, 0);
    canvas.SelectFont(kTextFont);
  }
  canvas.SetClipRect(x, y, right, bottom);
}

void tAlarmDialog::Paint(tCanvas& canvas) {
  if (rect_.height <= 0) return;
  DrawFrameAndTitle(canvas);
  canvas.SelectFont(font_);
  const int left = rect_.x, top = rect_.y;
  const int textY = top + kTitleBand + (rect_.height - kTitleBand) / 2;
  if (wide_) {
    canvas.DrawText(left + kWideTextLeft, textY, text_, kTextCentreAcross, 0);
  } else {
    canvas.DrawImage(left + kSymbolLeft, top + kSymbolTop, kSymbolImage, tImagePlace::kCorner,
                     tImageHalo::kNone);
    canvas.DrawText(left + kNarrowTextLeft, textY, text_, kTextCentreAcross, 0);
  }
}

void tAlarmDialog::OnEnter(bool press) {
  if (press) return;
  if (shownKind_ != kAlarmNearAirspace && shownKind_ != kAlarmInsideAirspace &&
      shownKind_ != kAlarmApproachingAirspace)
    return;
  tAlarmsClient().ClearAlarm(shownKind_);
  if (tWindowManagerPort* windows = GetWindowManagerPort())
    windows->OpenWindow(kAirspaceStatusWindowKind, kAirspaceStatusWindowId);
}

void tAlarmDialog::OnExit(bool press) {
  if (press) return;
  tAlarmsClient().ClearAlarm(shownKind_);
}

}  // namespace graphics
