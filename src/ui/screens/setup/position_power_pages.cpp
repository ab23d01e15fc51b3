/*
 * Draws a position page, with the location in one or two coordinate systems, and a power page with
 * a battery gauge. The position page works from cached text: OnUpdate reads the settings and
 * prepares labels and contexts, FormatLines turns the latest fix into lines, and Paint only draws
 * them. A new fix formats the lines again, while a blink event merely repaints. The power page
 * keeps nothing and reads its values anew at each paint, which the blink event asks for.
 */
#include "ui/screens/setup/position_power_pages.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "graphics/display.h"
#include "navigation/event_generator.h"
#include "positioning/coord_settings.h"
#include "positioning/gps_client.h"
#include "positioning/gps_settings.h"
#include "positioning/position_text.h"
#include "ui/framework/menu_server.h"
#include "ui/pages/data_pane.h"
#include "ui/screens/common/screen_base.h"
#include "ui/screens/common/snapshots.h"
#include "ui/screens/setup/coord_system_screen.h"
#include "ui/screens/setup/system_screen_texts.h"

namespace ui::screens::setup {

namespace {

using namespace system_screen_texts;

constexpr int16_t kTallBox = 110;
constexpr int16_t kShortBox = 64;
constexpr int32_t kAviationPageMode = 2;
constexpr int kBoxStyle = 8;
constexpr int kLabelFont = 4;
constexpr int kLineFont = 20;
constexpr int kInk = 7;

constexpr int32_t kPositionEvents[] = {kSystemEventBlink, kSystemEventPositionFix};
constexpr int32_t kPowerEvents[] = {kSystemEventBlink};

struct tPageMenuEntry {
  int32_t item;
  int16_t order;
};
// Coordinate System, Datum Selection, Set Local Time, Units of Measure.
constexpr tPageMenuEntry kPositionMenu[] = {{2007, 400}, {2011, 402}, {2012, 403}, {2036, 404}};

// The battery gauge.
constexpr int32_t kEmptyReading = 200;
constexpr int32_t kFullReading = 290;
constexpr int32_t kBarPixels = 120;
constexpr int kGaugeFrameStyle = 0x15;
constexpr int kBarStyle = 2;  // a box in slot 11
constexpr int kBacklightImage = 190;

int32_t PageMode() {
  // Before the page manager exists the mode reads as 0, which is not the aviation mode.
  return gPageManager.Built() ? gPageManager->Settings().operatingMode : 0;
}

bool BlinkOn() {
  // Without an event generator the phase counts as off, so position lines without a valid fix stay
  // hidden.
  return navigation::gEventGenerator.Built() && navigation::gEventGenerator->BlinkPhase();
}

}  // namespace

// Readings are limited to 200 to 290 and spread over 120 pixels, with fractions cut off: 245 gives
// 45 * 120 / 90 = 60, and 201 gives 1. At 200 or below the length is 0, from 290 upward it is 120.
int16_t BatteryBarLength(int32_t reading) {
  const int32_t v = std::clamp(reading, kEmptyReading, kFullReading);
  return static_cast<int16_t>((v - kEmptyReading) * kBarPixels / (kFullReading - kEmptyReading));
}

// ---- Position ---------------------------------------------------------------------

tPositionPage::tPositionPage(const tWindowArgs& a) : tDialog(a) {
  SetTitle(UiTextIn(kPositionTitle, Language()));
  SetEventTypes(kPositionEvents, static_cast<int16_t>(std::size(kPositionEvents)));
}

bool tPositionPage::FullHeight() const {
  return Height() >= kScreenHeight;
}

bool tPositionPage::ShowsSecondSystem() const {
  // Decides both whether the second pair of lines is formatted and whether it is drawn, so that
  // Paint does not show lines FormatLines has left out.
  return hasSecond_ && FullHeight() && PageMode() != kAviationPageMode;
}

void tPositionPage::OnActivate() {
  for (const tPageMenuEntry& e : kPositionMenu) {
    tMenuServerClient().AddPageMenuItem(tWindowId{kMenuEntryWindowKind, e.item}, e.order);
  }
}

void tPositionPage::OnUpdate() {
  // A page of reduced height and the aviation mode both leave room for the first system only,
  // hence the short box.
  boxHeight_ = !FullHeight() || PageMode() == kAviationPageMode ? kShortBox : kTallBox;
  tCoordSettings settings;
  LoadCoordSettings(settings);
  label1_ = CoordSystemName(settings.system, Language());
  label1_.AppendChar(':');
  first_ = WorkingCoordContext(settings, settings.system, Language());
  // A second system outside the list is none.
  hasSecond_ = settings.secondSystem >= 0 && settings.secondSystem < kCoordSystemCount;
  // The second context is prepared only for a full-height page with a valid second system.
  // ShowsSecondSystem asks for both of these as well before second_ is used.
  if (hasSecond_ && FullHeight()) {
    label2_ = CoordSystemName(settings.secondSystem, Language());
    label2_.AppendChar(':');
    second_ = WorkingCoordContext(settings, settings.secondSystem, Language());
  }
  // Comes last because it formats with the contexts set above.
  FormatLines();
}

void tPositionPage::FormatLines() {
  const tFixSnapshot fix = FixSnapshot();
  tGeoPos position;
  position.latitude = fix.latitude;
  position.longitude = fix.longitude;
  FormatPositionText(first_, position, line1a_, line1b_);
  if (ShowsSecondSystem()) FormatPositionText(second_, position, line2a_, line2b_);
}

void tPositionPage::OnSystemEvent(int32_t type) {
  // A blink does not move the position, so only a fix event needs new text; both events repaint.
  if (type == kSystemEventPositionFix) FormatLines();
  UpdateWindow();
}

void tPositionPage::Paint() {
  DrawFrameAndTitle(true);
  tCanvas* canvas = Canvas();
  if (!canvas) return;
  const int x1 = X(), y1 = Y();
  canvas->SetColor(0, kInk);
  canvas->DrawRect(x1 + 3, y1 + 16, Right() - 3, y1 + boxHeight_, kBoxStyle);
  canvas->SelectFont(kLabelFont);
  canvas->DrawText(x1 + 7, y1 + 20, label1_, 0, 0);
  const bool second = hasSecond_ && FullHeight();
  if (second) canvas->DrawText(x1 + 7, y1 + 66, label2_, 0, 0);
  // Without a fix the lines blink.
  if (!FixSnapshot().valid && !BlinkOn()) return;
  canvas->SelectFont(kLineFont);
  canvas->DrawText(x1 + 7, y1 + 34, line1a_, 0, 0);
  canvas->DrawText(x1 + 7, y1 + 49, line1b_, 0, 0);
  if (ShowsSecondSystem()) {
    canvas->DrawText(x1 + 7, y1 + 80, line2a_, 0, 0);
    canvas->DrawText(x1 + 7, y1 + 95, line2b_, 0, 0);
  }
}

// ---- Power ------------------------------------------------------------------------

tPowerPage::tPowerPage(const tWindowArgs& a) : tDialog(a) {
  SetEventTypes(kPowerEvents, static_cast<int16_t>(std::size(kPowerEvents)));
}

void tPowerPage::OnSystemEvent(int32_t) {
  // The repeated repaint is what keeps the gauge, the title and the backlight mark up to date, as
  // Paint reads all of them itself.
  UpdateWindow();
}

void tPowerPage::Paint() {
  positioning::tGpsPowerSettings power;
  positioning::tGpsClient gps;
  positioning::LoadGpsPowerSettings(gps, power);
  tString title = UiTextIn(kPowerTitle, Language());
  // Mode 0 shows the plain title. Otherwise the update period follows in whole seconds: 5000 ms
  // reads as 5, and 1500 ms as 1, because the division drops the rest.
  if (power.mode != 0) {
    title.Append(tString::FromText(" - "));
    title.Append(tString::FromInt(power.updatePeriodMs / 1000));
    title.Append(UiTextIn(kSecondUpdatesText, Language()));
  }
  // Has to precede DrawFrameAndTitle, which would otherwise draw the title of the previous paint.
  SetTitle(title);
  DrawFrameAndTitle(true);
  tCanvas* canvas = Canvas();
  if (!canvas) return;
  // The bar's fill slot also fills the highlights drawn after this page.
  const graphics::tCanvasStateSaver keep(*canvas);
  const int x1 = X(), y1 = Y();
  const pages::tBatteryReading battery = pages::ReadBattery();
  canvas->SetColor(0, kInk);
  canvas->SelectFont(kControlFont);
  if (battery.externalPower) {
    canvas->DrawText(x1 + 80, y1 + 29, UiTextIn(kExternalPowerText, Language()),
                     kTextCentreAlong | kTextCentreAcross, 0);
  } else {
    canvas->DrawText(x1 + 7, y1 + 21, UiTextIn(kEmptyMark, Language()), 0, 0);
    canvas->DrawText(x1 + 146, y1 + 21, UiTextIn(kFullMark, Language()), 0, 0);
    canvas->DrawRect(x1 + 20, y1 + 19, x1 + 141, y1 + 39, kGaugeFrameStyle);
    const int16_t bar = BatteryBarLength(battery.reading);
    // The bar starts one pixel inside the frame and ends at x1 + 20 + bar, so the full 120 reaches
    // x1 + 140, just inside the frame's edge at x1 + 141. A length of 0 would put the right edge
    // left of the left one, so nothing is drawn.
    if (bar > 0) {
      canvas->SetColor(kSlotFill11, kInk);
      canvas->DrawRect(x1 + 21, y1 + 20, x1 + 20 + bar, y1 + 38, kBarStyle);
    }
  }
  // Starts at 0, so the image appears only if the display reports a backlight level other than 0.
  uint8_t backlight = 0;
  TheDisplay().GetBacklight(&backlight);
  if (backlight)
    canvas->DrawImage(x1 + 161, y1 + 20, kBacklightImage, tImagePlace::kCorner, tImageHalo::kNone);
}

// Like MakePowerPage, returns null instead of throwing when the memory for the page cannot be had.
tDialog* MakePositionPage(const tWindowArgs& args) {
  return new (std::nothrow) tPositionPage(args);
}

tDialog* MakePowerPage(const tWindowArgs& args) {
  return new (std::nothrow) tPowerPage(args);
}

}  // namespace ui::screens::setup
