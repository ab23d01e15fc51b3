/*
 * Fills the whole screen with one of four patterns and lets the keys change the pattern, the
 * backlight and the display adjustment. Most keys only change state and ask for a full redraw;
 * Paint then draws the pattern first and the controls after it. A 100 ms hold timer, first started
 * in Refresh and started again by each event, advances the counter that moves pattern 4. Leaving
 * cancels the timer, closes the dialog and, if the test page opened it, has that page open a new
 * one. The tuning step and key latches are file globals, so they outlive a single dialog.
 */
#include "ui/screens/setup/display_test_screen.h"

#include <new>

#include "graphics/display_settings.h"
#include "graphics/surface.h"
#include "host/screen_image.h"
#include "kernel/audio_settings.h"
#include "kernel/system_events.h"
#include "kernel/time_settings.h"
#include "storage/flash_client.h"
#include "ui/controls/slider.h"
#include "ui/framework/dialog_template.h"
#include "ui/screens/setup/setup_common.h"
#include "ui/screens/setup/system_screen_texts.h"

namespace ui::screens::setup {

namespace {

using namespace system_screen_texts;

constexpr int32_t kAnimationMs = 100;
constexpr int16_t kHeldContrast = 10;
constexpr int16_t kSliderScale = 20;
constexpr int16_t kStepGrowth = 3;
constexpr int16_t kStepCeiling = 10;
constexpr int16_t kTuneLeft = 1;
constexpr int16_t kTuneRight = -1;
enum : int16_t { kContrastSlider = 0 };

constexpr int32_t kDisplayTestEvents[] = {kSystemEventHoldTimer};

// Only the hidden slider, which shows the display adjustment.
constexpr tDialogItem kDisplayTestTemplate[] = {
    FixedItem(kKindSlider, kContrastSlider, 10, 135, 100, 75, kContrastLabel),
};

// Pattern 1's frame, the pattern 1 and 3 fill (logical colours) and
// pattern 2's bands (grey levels).
constexpr int kFrameStyle = 0x15;
constexpr int kSolidBoxStyle = 2;  // a box in slot 11
constexpr int kFillColour = 5;
constexpr int kInkColour = 7;
struct tBand {
  int16_t x1, x2;
  int grey;
};
// Both ends are inclusive and count from the window's left edge, so four bands of 45 columns cover
// columns 0 to 179 without gap or overlap.
constexpr tBand kBands[] = {{0, 44, 0}, {45, 89, 8}, {90, 134, 7}, {135, 179, 15}};
constexpr int kBlack = 0;
constexpr int kWhite = 15;
constexpr int kTile = 32;

// Shared by every display test screen of the run.
tDisplayTuning gTuning;
bool gDownLatch = false;
bool gMenuLatch = false;

// Without a system events port this does nothing: the screen still works, but pattern 4 stands
// still.
void StartHoldTimer(int32_t ms) {
  if (tSystemEventsPort* events = GetSystemEventsPort()) events->StartHoldTimer(ms);
}

void CancelHoldTimer() {
  if (tSystemEventsPort* events = GetSystemEventsPort()) events->CancelHoldTimer();
}

void SwitchBacklight(bool on) {
  host::HostBacklightChanged();
  host::SetLcdBacklight(on);
}

}  // namespace

// At v = 1 the result is 0x7F | 0x80000000, bits 0 to 6 and 31, so the band moves one column left
// for each row and each count. v = 0 is handled apart because shifting a 32-bit value by 32 is
// undefined.
uint32_t MovingBandMask(uint16_t count, int row) {
  const uint32_t v = static_cast<uint32_t>(count + row) % 32u;
  const uint32_t band = 0xFFu;
  return v == 0 ? band : (band >> v) | (band << (32u - v));
}

// The step depends on the last direction as well as the key. Held presses in one direction give 3,
// 6, 9 and 12; the ceiling of 10 is tested before adding, so 9 still grows to 12 and 12 stays. A
// press after the opposite direction starts at 3 again.
int16_t TuneDisplayAdjust(tDisplayTuning& tuning, int16_t adjustment, bool left) {
  const int16_t turned = left ? kTuneRight : kTuneLeft;
  if (tuning.direction == turned) {
    tuning.step = kStepGrowth;
  } else if (tuning.step < kStepCeiling) {
    tuning.step = static_cast<int16_t>(tuning.step + kStepGrowth);
  }
  tuning.direction = left ? kTuneLeft : kTuneRight;
  const int32_t moved = left ? adjustment - tuning.step : adjustment + tuning.step;
  // A move that would reach the limit is dropped whole, not shortened: 290 with a step of 9
  // becomes 299, but with a step of 12 it stays 290. The step and direction are already updated by
  // then.
  if (moved > -kDisplayAdjustLimit && moved < kDisplayAdjustLimit) {
    return static_cast<int16_t>(moved);
  }
  return adjustment;
}

// ---- the screen -------------------------------------------------------------------

tDisplayTestDialog::tDisplayTestDialog(const tWindowArgs& a)
    : tDialog(a, kScreenWidth, kScreenHeight) {
  Start();
}

// Only this constructor sets notifyParent_, so a dialog made by the page manager closes without
// opening another.
tDisplayTestDialog::tDisplayTestDialog(const tDialogRef& page)
    : tDialog(page, tWindowId{kDialogWindowKind, kDisplayTestWindow}, 0, 0, kScreenWidth,
              kScreenHeight, false),
      notifyParent_(true) {
  Start();
}

// The light is switched on here to agree with backlight_, which starts as true; the first ENT
// therefore turns it off.
void tDisplayTestDialog::Start() {
  SwitchBacklight(true);
  SetEventTypes(kDisplayTestEvents, 1);
}

void tDisplayTestDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kDisplayTestTemplate);
  if (tSlider* slider = ControlAs<tSlider>(kContrastSlider)) {
    slider->SetRange(-kDisplayAdjustLimit, kDisplayAdjustLimit);
    slider->SetStep(1);
    slider->SetVisible(false);
  }
}

// The contrast is set on the LCD alone here; the stored display settings take the same value only
// when LEFT or RIGHT is pressed.
void tDisplayTestDialog::Init() {
  host::SetLcdContrast(kHeldContrast);
}

void tDisplayTestDialog::Refresh() {
  tDialog::Refresh();
  StartHoldTimer(kAnimationMs);
}

// The type needs no test, as the hold timer is the one event registered in Start. The counter runs
// on under every pattern, but only pattern 4 depends on it and is redrawn. Its wrap from 65535 to
// 0 does not show, since 65536 is a multiple of the 32-row tile.
void tDisplayTestDialog::OnSystemEvent(int32_t) {
  ++counter_;
  StartHoldTimer(kAnimationMs);
  if (pattern_ == kLastTestPattern) RequestFullRedraw();
}

void tDisplayTestDialog::ShowPattern(int32_t pattern) {
  pattern_ = pattern;
  RequestFullRedraw();
}

// Acts on the release and wraps, so UP on pattern 1 shows pattern 4.
void tDisplayTestDialog::OnUp(bool press) {
  if (!press) ShowPattern(pattern_ == kFirstTestPattern ? kLastTestPattern : pattern_ - 1);
}

void tDisplayTestDialog::OnDown(bool press) {
  // Only a release whose press this screen saw.
  if (press) {
    gDownLatch = true;
  } else if (gDownLatch) {
    gDownLatch = false;
    ShowPattern(pattern_ == kLastTestPattern ? kFirstTestPattern : pattern_ + 1);
  }
}

// As with DOWN, a release counts only after a press has set the latch, so a stray release of the
// key that led here does not change the pattern.
void tDisplayTestDialog::OnMenuKey(bool press) {
  if (press) {
    gMenuLatch = true;
  } else if (gMenuLatch) {
    gMenuLatch = false;
    ShowPattern(kFirstTestPattern);
  }
}

// Acts on the release, so holding the key switches the light once.
void tDisplayTestDialog::OnEnter(bool press) {
  if (press) return;
  backlight_ = !backlight_;
  SwitchBacklight(backlight_);
}

// Runs on each press, so a held key that repeats its press moves further each time. The release
// clears the step but keeps the direction; the next press gives a step of 3 either way.
void tDisplayTestDialog::Tune(bool press, bool left) {
  if (!press) {
    gTuning.step = 0;
    return;
  }
  const int16_t adjustment = TuneDisplayAdjust(gTuning, host::GetDisplayAdjust(), left);
  host::SetDisplayAdjust(adjustment);
  graphics::tDisplaySettings display;
  // The stored settings are loaded first so that saving them changes the contrast and leaves the
  // other loaded values as they are.
  graphics::LoadDisplaySettings(display);
  display.contrast = kHeldContrast;
  graphics::SaveDisplaySettings(display);
  if (tSlider* slider = ControlAs<tSlider>(kContrastSlider)) {
    // With the adjustment kept within 299 either way, the product stays within 5980 and fits 16
    // bits.
    slider->SetValue(static_cast<int16_t>(adjustment * kSliderScale));
  }
  RequestFullRedraw();
}

void tDisplayTestDialog::OnLeft(bool press) {
  Tune(press, true);
}

void tDisplayTestDialog::OnRight(bool press) {
  Tune(press, false);
}

void tDisplayTestDialog::OnExit(bool press) {
  if (press) return;
  CancelHoldTimer();
  // Closed first: the compositor closes the topmost window of this id, which
  // must not be the new one.
  const tDialogRef page = Parent();
  Close();
  if (notifyParent_) {
    // The cast yields null when the parent is gone or is some other dialog, and then nothing is
    // reopened.
    if (auto* test = dynamic_cast<tDisplayTestPage*>(page.Get())) test->Reopen();
  }
}

// Paints the window white, then draws the black parts of each row as horizontal runs instead of
// single pixels. The 32-bit mask repeats every 32 columns, so a run may cross from one tile into
// the next.
void tDisplayTestDialog::PaintMovingBand(tCanvas& canvas) {
  canvas.SetColorValue(kSlotFill11, kWhite);
  canvas.DrawRect(X(), Y(), Right(), Bottom(), kSolidBoxStyle);
  canvas.SetColorValue(kSlotColor, kBlack);
  for (int y = Y(); y <= Bottom(); ++y) {
    const uint32_t mask = MovingBandMask(counter_, (y - Y()) % kTile);
    for (int x = X(); x <= Right(); ++x) {
      if (!(mask & (1u << ((x - X()) % kTile)))) continue;
      int end = x;
      while (end < Right() && (mask & (1u << ((end + 1 - X()) % kTile)))) ++end;
      canvas.DrawHLine(x, y, end);
      // The loop's own increment then continues after the run just drawn.
      x = end;
    }
  }
}

void tDisplayTestDialog::Paint() {
  tCanvas* canvas = Canvas();
  if (!canvas) return;
  // Drawing is clipped to this window's rectangle, since the canvas is shared with other windows.
  canvas->SetClipRect(X(), Y(), Right(), Bottom());
  PaintPattern(*canvas);
  DrawControls();
}

void tDisplayTestDialog::PaintPattern(tCanvas& canvas) {
  // The fill slots also draw the highlights of the windows shown after
  // this one on the shared canvas: they go back as they were.
  const graphics::tCanvasStateSaver keep(canvas);
  switch (pattern_) {
    case 1: {
      canvas.SetColor(kSlotFill, kFillColour);
      canvas.SetColor(kSlotColor, kInkColour);
      canvas.DrawRect(X(), Y(), Right(), Bottom(), kFrameStyle);
      const int middleY = (Y() + Bottom()) / 2;
      const int middleX = (X() + Right()) / 2;
      canvas.DrawHLine(X(), middleY, Right());
      canvas.DrawVLine(middleX, Y(), Bottom());
      break;
    }
    case 2:
      for (const tBand& band : kBands) {
        canvas.SetColorValue(kSlotFill11, band.grey);
        canvas.DrawRect(X() + band.x1, Y(), X() + band.x2, Bottom(), kSolidBoxStyle);
      }
      break;
    case 3:
      canvas.SetColor(kSlotFill11, kFillColour);
      canvas.DrawRect(X(), Y(), Right(), Bottom(), kSolidBoxStyle);
      break;
    default:
      PaintMovingBand(canvas);
      break;
  }
}

// ---- the page ---------------------------------------------------------------------

tDisplayTestPage::tDisplayTestPage(const tWindowArgs& a) : tDialog(a) {}

// Opening the page overwrites the stored sound and units settings with fixed values, so the test
// starts from the same state each time.
void tDisplayTestPage::Init() {
  tSoundSettings sounds;
  sounds.keyPressSounds = true;
  sounds.alarmSounds = true;
  sounds.alarmStyle = 0;
  sounds.volume = 1024;
  SaveSoundSettings(sounds);
  SaveUnitsSettings(GetDefaultUnits());
  Reopen();
}

// The counter goes from 0 to 1 and back to 0 within one call, so every call finds it at 0 and
// tries to open a screen. If the allocation fails, no screen opens and the page stays as it is.
void tDisplayTestPage::Reopen() {
  storage::tFlashClient().SetPollPaused(false);
  if (counter_ == 0) new (std::nothrow) tDisplayTestDialog(tDialogRef(this));
  ++counter_;
  if (counter_ == 1) counter_ = 0;
}

tDialog* MakeDisplayTestDialog(const tWindowArgs& args) {
  return new (std::nothrow) tDisplayTestDialog(args);
}

tDialog* MakeDisplayTestPage(const tWindowArgs& args) {
  return new (std::nothrow) tDisplayTestPage(args);
}

}  // namespace ui::screens::setup
