/*
 * Draws the GPS receiver's state and lets the arrow keys and the page menu lead to other GPS
 * dialogs. Paint takes one tSatelliteView from ReadSatelliteView, which asks the bound query or
 * else copies the navigation state, and draws the whole page from that copy. SatelliteSlot joins
 * the report's satellite and channel entries into one slot, which feeds both the signal bar and
 * the point on the sky plot. OnUpdate loads the units, the time format and the GPS-off flag that
 * Paint relies on, so it has to run before the page shows the user's settings.
 */
#include "ui/pages/satellite_page.h"

#include <atomic>
#include <cmath>
#include <new>

#include "kernel/numeric.h"
#include "kernel/tests_service.h"
#include "kernel/unit_factors.h"
#include "navigation/event_generator.h"
#include "positioning/gps_client.h"
#include "ui/framework/dialog_template.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/menu_server.h"
#include "ui/pages/data_field_units.h"

namespace ui::pages {

namespace {

#include "ui/pages/generated/satellite_page_texts.inc"

const int32_t kSatelliteEvents[] = {kSystemEventBlink, kSystemEventGpsSatellites,
                                    kSystemEventPositionFix};

// The pop-up's place on the screen.
constexpr int16_t kPopupTop = 20;
constexpr int16_t kPopupWidth = 180;
constexpr int16_t kPopupHeight = 201;

// The page menu's GPS entries (menu item, order).
struct tMenuEntry {
  int32_t item;
  int16_t order;
};
constexpr tMenuEntry kGpsEntries[] = {{2006, 400}, {2063, 405}, {2008, 401},
                                      {2019, 403}, {2052, 406}, {2049, 407}};

// The sky plot: its centre and radius, the elevation scale (pixels per
// radian, the horizon at 48 pixels) and the box the satellites stay in.
constexpr int kPlotX = 56;
constexpr int kPlotY = 65;
constexpr int kPlotRadius = 48;
constexpr double kPixelsPerRadian = 30.557749073643905;
// The box reaches 53 pixels from the centre each way (56 - 53 = 3, 65 + 53 = 118), 5 more than the
// plot's radius.
constexpr int kPlotLeft = 3, kPlotRight = 109, kPlotTop = 12, kPlotBottom = 118;
constexpr int kNorthImage = 189;

// At this pitch the twelfth frame spans x 160 to 170, which still fits the 180 pixels of the
// pop-up.
constexpr int kBarPitch = 14;
constexpr int kBarMaximum = 39;

// Text placement flags.
constexpr int kCentreAlong = 0x1;
constexpr int kCentreAcross = 0x2;
constexpr int kCapsTop = 0x800;
constexpr int kTimeFlags = 0x44;      // end along, emphasised
constexpr int kPrnFlags = 0x403;      // outlined, centred both ways
constexpr int kFineStyle = 2;         // a solid line
constexpr int kFilledCircle = 3;
constexpr int kOpenCircle = 0;
constexpr int kBarFrameStyle = 21;
constexpr int kPlainFill = 0;

// (Scheme) colours.
constexpr int kInk = 7;
constexpr int kPlotFill = 5;
constexpr int kPlotLines = 86;
constexpr int kUsedSatellite = 83;
constexpr int kUnusedSatellite = 84;
constexpr int kSatelliteText = 85;
constexpr int kBackground = 6;

std::atomic<tSatelliteViewQuery> gViewQuery{nullptr};
std::atomic<tSatelliteDialogOpener> gOpener{nullptr};

void OpenDialog(int32_t id) {
  const tWindowId window{kDialogWindowKind, id};
  if (const tSatelliteDialogOpener opener = gOpener.load()) {
    opener(window);
  } else {
    tGroupManagerClient().OpenWindow(window);
  }
}

// Without an event generator the view keeps its defaults, so Paint finds neither a fix nor a valid
// time.
tSatelliteView UnitView() {
  tSatelliteView view;
  if (!gEventGenerator.Built()) return view;
  tEventGenerator& events = *gEventGenerator;
  // Held until the return, so that the fix, the time and the satellite report all belong to the
  // same moment.
  tMutexGuard guard(events.Lock());
  tNavigationResults& results = events.Results();
  const tNavigationResult data = results.CurrentData();
  view.fix = data.positionValid != 0;
  view.threeD = data.altitudeValid != 0;
  view.differential = data.differential != 0;
  view.simulating = data.simulated != 0;
  view.epe = data.epe;
  const tPresentTime now = results.PresentTime();
  view.timeValid = now.valid;
  view.localTime = now.local;
  view.report = results.SatelliteReport();
  view.receiverResponding = results.ReceiverWatchdog() > 0;
  return view;
}

bool IsWaas(int16_t prn) {
  return prn >= kFirstWaasPrn && prn <= kLastWaasPrn;
}

tString Ui(tUiText text, int32_t language) {
  return UiTextIn(text, language);
}

}  // namespace

void SetSatelliteDialogOpener(tSatelliteDialogOpener opener) {
  gOpener = opener;
}

void SetSatelliteViewQuery(tSatelliteViewQuery query) {
  gViewQuery = query;
}

tSatelliteView ReadSatelliteView() {
  // Loaded once into a local: the null test and the call then use the same pointer even if the
  // query is replaced in between.
  const tSatelliteViewQuery query = gViewQuery.load();
  return query ? query() : UnitView();
}

// An index outside the channels gives the default slot, whose PRN 0 is what the drawing code
// treats as empty.
tSatelliteSlot SatelliteSlot(const navigation::tSatelliteReport& report, int i) {
  tSatelliteSlot slot;
  if (i < 0 || i >= kGpsChannelCount) return slot;
  slot.prn = report.satellites[i].prn;
  slot.azimuth = report.satellites[i].azimuth;
  slot.elevation = report.satellites[i].elevation;
  slot.snr = report.channels[i].snr;
  slot.used = report.channels[i].usedB != 0;
  return slot;
}

// A signal of 15 gives 0 and one of 50 reaches the full 39. The division cuts towards zero, yet 14
// still comes out negative (-39 / 35 = -1), so it draws no bar.
int SatelliteBarHeight(int snr) {
  const int h = (39 * snr - 585) / 35;
  return h > kBarMaximum ? kBarMaximum : h;
}

// The distance from the centre grows as the satellite sinks: overhead is (56, 65), and due north
// on the horizon is 48 pixels up, at (56, 17). Screen y runs downwards, hence the minus before the
// cosine.
tPoint SkyPlotPoint(double azimuth, double elevation) {
  const double rho = (M_PI / 2 - elevation) * kPixelsPerRadian;
  int x = RoundToInt(kPlotX + std::sin(azimuth) * rho);
  int y = RoundToInt(kPlotY - std::cos(azimuth) * rho);
  // An elevation below the horizon would land outside the circle; the clamp keeps such a point in
  // the box.
  x = x < kPlotLeft ? kPlotLeft : x > kPlotRight ? kPlotRight : x;
  y = y < kPlotTop ? kPlotTop : y > kPlotBottom ? kPlotBottom : y;
  return tPoint{static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

double GetEpeInUserUnits(double epeFeet, const tUnitsSettings& units) {
  return epeFeet * UnitFactor(units.distance + 3) * 0.00016457883369381117;
}

// Loads the units and reads the view anew on each call. Paint uses the other overload, with the
// units and the view it already holds.
double GetEpeInUserUnits() {
  tUnitsSettings units;
  LoadUnitsSettings(units);
  return GetEpeInUserUnits(ReadSatelliteView().epe, units);
}

// ---- the window -----------------------------------------------------------------------

tSatellitePage::tSatellitePage(const tWindowArgs& a) : tDialog(a) {
  // The pop-up sets its own rectangle; the Status page's window keeps the one it was created with.
  if (a.id.id == kSatellitePopupWindow) SetWindowRect(0, kPopupTop, kPopupWidth, kPopupHeight);
  SetFocusable(true);
  SetTitle(Ui(kSatellitesTitle, Language()));
  SetEventTypes(kSatelliteEvents,
                static_cast<int16_t>(sizeof kSatelliteEvents / sizeof kSatelliteEvents[0]));
}

// The first two presses raise upCount to 2 and the third opens the dialog. The count is not reset
// here, so each later press opens it again.
void tSatellitePage::OnUp(bool press) {
  tDialog::OnUp(press);
  if (!press) return;
  if (upCount >= 2) {
    // Gives the base class its release ahead of the dialog's opening, without waiting for the key
    // to come up.
    tDialog::OnUp(false);
    OpenDialog(kInitializeGpsWindow);
  } else {
    ++upCount;
  }
}

// The base class sees both press and release first, so the focus moves even when the release goes
// on to open a dialog.
void tSatellitePage::OnDown(bool press) {
  tDialog::OnDown(press);
  if (press) return;
  if (downRightCount >= 2) {
    OpenDialog(kSatelliteListWindow);
  } else {
    ++downRightCount;
  }
}

void tSatellitePage::OnRight(bool press) {
  // The right arrow moves the focus as the down arrow does.
  tDialog::OnDown(press);
  if (press) return;
  // The count is shared, but the last key picks the dialog: down, down, right opens the simulator,
  // while right, right, down opens the satellite list.
  if (downRightCount >= 2) {
    OpenDialog(kSimulatorWindow);
  } else {
    ++downRightCount;
  }
}

// The pop-up closes on the release. The page window stays open and just clicks on the press.
void tSatellitePage::OnExit(bool press) {
  if (IsPopup()) {
    if (!press) Close();
  } else if (press) {
    PlayKeyClick();
  }
}

void tSatellitePage::OnActivate() {
  // The defaults stand in while there is no page manager; in easy mode the menu gets none of the
  // GPS entries.
  tPageSettings settings = ui::framework::DefaultPageSettings();
  if (ui::framework::gPageManager.Built()) settings = ui::framework::gPageManager->Settings();
  if (settings.easyMode) return;
  for (const tMenuEntry& e : kGpsEntries) {
    tMenuServerClient().AddPageMenuItem(tWindowId{kMenuEntryWindowKind, e.item}, e.order);
  }
}

void tSatellitePage::OnUpdate() {
  // Cleared before the query, so the GPS counts as on if the call leaves the value untouched.
  gpsOff = 0;
  tGpsClient().GetUseIndoors(gpsOff);
  LoadUnitsSettings(units);
  tDateTimeFormat format;
  LoadDateTimeFormat(format);
  timeFormat = format.timeFormat;
}

void tSatellitePage::Init() {
  SetTitle(Ui(kSatellitesTitle, Language()));
}

void tSatellitePage::DrawSkyPlot(tCanvas& canvas) {
  const int x0 = X(), y0 = Y();
  canvas.SetColor(0, kInk);
  canvas.SetColor(5, kPlotFill);
  // The filled disc goes down first, as it would cover the lines and the inner circle.
  canvas.DrawCircle(x0 + kPlotX, y0 + kPlotY, kPlotRadius, kFilledCircle);
  canvas.SelectFont(10);
  canvas.DrawText(x0 + 8, y0 + 30, Ui(kNorthLetter, Language()), kCapsTop, 0);
  canvas.DrawImage(x0 + 8, y0 + 21, kNorthImage, tImagePlace::kAnchor, tImageHalo::kNone);
  canvas.SetColor(0, kPlotLines);
  // The cross and the diagonals stop just inside the rim: 47 pixels from the centre along the
  // axes, and 33 each way on the diagonals, which is about 46.7.
  canvas.DrawLine(x0 + 56, y0 + 18, x0 + 56, y0 + 112, kFineStyle, true, 0);
  canvas.DrawLine(x0 + 9, y0 + 65, x0 + 103, y0 + 65, kFineStyle, true, 0);
  canvas.DrawLine(x0 + 23, y0 + 32, x0 + 89, y0 + 98, kFineStyle, true, 0);
  canvas.DrawLine(x0 + 23, y0 + 98, x0 + 89, y0 + 32, kFineStyle, true, 0);
  // Half the radius, 24 pixels, is where an elevation of 45 degrees falls.
  canvas.DrawCircle(x0 + kPlotX, y0 + kPlotY, kPlotRadius / 2, kOpenCircle);
}

void tSatellitePage::DrawBar(tCanvas& canvas, int i, const tSatelliteSlot& slot) {
  const int x0 = X() + kBarPitch * i, y0 = Y();
  canvas.SetColor(5, kPlotFill);
  canvas.DrawRect(x0 + 6, y0 + 130, x0 + 16, y0 + 171, kBarFrameStyle);
  // An empty slot still shows its frame, so the row keeps its full number of columns.
  if (slot.prn == 0) return;
  canvas.SelectFont(9);
  if (IsWaas(slot.prn)) {
    canvas.DrawImage(x0 + 11, y0 + 180, kWaasImage, tImagePlace::kAnchor, tImageHalo::kNone);
  } else {
    // Written down the column: a one-digit PRN shows a unit of code 0 under
    // its digit.
    tString label = tString::FromInt(slot.prn);
    // Makes At(1) valid for every number: 7 becomes the digit and the 0 unit, while for 23 both
    // digits come before the added unit.
    label.AppendUnit(0);
    canvas.DrawText(x0 + 7, y0 + 174, tString::FromUnit(label.At(0)), kCapsTop, 0);
    canvas.DrawText(x0 + 7, y0 + 183, tString::FromUnit(label.At(1)), kCapsTop, 0);
  }
  const int h = SatelliteBarHeight(slot.snr);
  if (h >= 0) {
    canvas.SetColor(5, slot.used ? kUsedSatellite : kUnusedSatellite);
    // The bar grows upwards from a fixed foot. At the full 39 its top is y 131, one pixel inside
    // the frame that starts at 130.
    canvas.DrawRect(x0 + 7, y0 + 170 - h, x0 + 15, y0 + 170, kPlainFill);
  }
  if (slot.used) {
    canvas.DrawImage(x0 + 11, y0 + 122, kWaasImage, tImagePlace::kAnchor, tImageHalo::kNone);
  }
}

void tSatellitePage::DrawSatellites(tCanvas& canvas, const tSatelliteView& view) {
  const int x0 = X(), y0 = Y();
  canvas.SetColor(0, kSatelliteText);
  canvas.SetColor(1, kInk);
  for (int i = 0; i < kGpsChannelCount; ++i) {
    const tSatelliteSlot slot = SatelliteSlot(view.report, i);
    DrawBar(canvas, i, slot);
    // Written as a negated test so that an elevation that is not a number is skipped too. The
    // satellite's bar has been drawn by then.
    if (slot.prn == 0 || !(slot.elevation > 0)) continue;
    const tPoint p = SkyPlotPoint(slot.azimuth, slot.elevation);
    if (IsWaas(slot.prn)) {
      canvas.DrawImage(x0 + p.x, y0 + p.y, kWaasImage, tImagePlace::kAnchor, tImageHalo::kNone);
    } else {
      canvas.SelectFont(9);
      // Set anew for each satellite, since this colour slot carries the used or unused state of
      // the PRN being written.
      canvas.SetColor(1, slot.used ? kUsedSatellite : kUnusedSatellite);
      canvas.SetColor(2, kPlotFill);
      canvas.DrawText(x0 + p.x, y0 + p.y, tString::FromInt(slot.prn), kPrnFlags, 0);
    }
  }
}

void tSatellitePage::Paint() {
  tCanvas* canvasPtr = Canvas();
  if (!canvasPtr) return;
  tCanvas& canvas = *canvasPtr;
  const int x0 = X(), y0 = Y(), w = Width();
  const tSatelliteView view = ReadSatelliteView();

  DrawFrameAndTitle(true);
  if (view.timeValid) {
    tString time;
    FormatTime(view.localTime, time, timeFormat, ' ', false);
    canvas.SelectFont(10);
    canvas.DrawText(x0 + 175, y0 + 1, time, kTimeFlags, 0);
  }
  DrawSkyPlot(canvas);

  const int32_t language = Language();
  // The message takes the place of the bars, and everything below is left out. When both
  // conditions hold, simulating decides the text.
  if (view.simulating || gpsOff) {
    canvas.SelectFont(13);
    canvas.DrawText(x0 + w / 2, y0 + 145,
                    Ui(view.simulating ? kSatSimulatingText : kGpsOffText, language), kCentreAlong,
                    0);
    // Both ways out of Paint after the plot put colour slot 5 back to the background, because the
    // plot and the bars change it.
    canvas.SetColor(5, kBackground);
    return;
  }

  tString fixText = Ui(kNoFixText, language);
  if (view.fix) {
    fixText = Ui(view.threeD ? kFix3dText : kFix2dText, language);
    if (view.differential) fixText.AppendChar('+');
  }
  canvas.SelectFont(11);
  canvas.SetColor(1, kInk);
  canvas.DrawText(x0 + 120, y0 + 20, fixText, kCapsTop, 0);
  canvas.SelectFont(10);
  canvas.DrawText(x0 + 120, y0 + 42, Ui(kEpeLabel, language), kCapsTop, 0);
  tString epe = tString::FromText("---");
  // The error is shown only with a fix, rounded to a whole unit; otherwise the dashes stay.
  if (view.fix) {
    epe = tString::FromInt(RoundToInt(GetEpeInUserUnits(view.epe, units)));
    epe.AppendChar(' ');
    epe.Append(SmallDistanceUnitText(units, language));
  }
  canvas.DrawText(x0 + 120, y0 + 55, epe, kCapsTop, 0);

  DrawSatellites(canvas, view);

  bool burnIn = false;
  tTestsClient().GetTestFlag(burnIn);
  if (burnIn) {
    tString line = tString::FromText("GPSBurnintest:\n");
    if (!view.receiverResponding) line.Append(tString::FromText("Not "));
    line.Append(tString::FromText("Responding"));
    canvas.SelectFont(11);
    canvas.DrawText(x0 + w / 2, y0 + 145, line, kCentreAlong, 0);
  }

  const tString waas = Ui(kWaasLegend, language);
  tTextSize size;
  // Measured in font 9, the font the legend is drawn with below, so the image lands 8 pixels after
  // the end of the text in any language.
  GetTextExtent(9, waas, &size);
  canvas.DrawImage(x0 + 121 + size.width, y0 + 103, kWaasImage, tImagePlace::kAnchor,
                   tImageHalo::kNone);
  canvas.SelectFont(9);
  canvas.SetColor(1, kInk);
  canvas.DrawText(x0 + 113, y0 + 103, waas, kCentreAcross, 0);
  canvas.SetColor(5, kBackground);
}

// Serves both windows, which the constructor tells apart by id; null when memory runs out.
tDialog* MakeSatellitePage(const tWindowArgs& args) {
  return new (std::nothrow) tSatellitePage(args);
}

}  // namespace ui::pages
