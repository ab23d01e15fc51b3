/*
 * Runs a compass or course deviation page with a small plotted map under it. Readings are taken
 * under the data field lock into the snapshot `pending`, which becomes `shown` when the plot made
 * for it is finished, so that symbols and map picture belong to the same position. Layout sets the
 * sizes and forgets earlier plots, an idle plot tracker makes the page want a plot, Update submits
 * it and OnPlotDone puts it on show. While a plot is out, further updates are merged into one that
 * runs at its end. The zoom keys change the scale through the alarm settings, and left and right
 * turn the OBS course.
 */
#include "ui/pages/navigation_page.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "graphics/text_layout.h"
#include "kernel/mutex.h"
#include "kernel/unit_factors.h"
#include "map/map_settings.h"
#include "navigation/navigation_client.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/menu_commands.h"
#include "ui/framework/menu_server.h"
#include "ui/framework/message_box.h"
#include "ui/framework/page_keys.h"
#include "ui/pages/data_field_drawings.h"
#include "ui/pages/data_layout.h"
#include "ui/pages/data_strip.h"
#include "ui/pages/map_page.h"
#include "ui/pages/map_page_neighbours.h"
#include "ui/pages/map_page_services.h"

namespace ui::pages {

namespace {

#include "ui/pages/generated/navigation_page_texts.inc"

const int32_t kNavigationEvents[] = {kSystemEventBlink,        kSystemEventUserData,
                                     kSystemEventTarget,       kSystemEventPositionFix,
                                     kSystemEventPlotDone,     kSystemEventPlotProgress,
                                     kSystemEventPlotIdle};

constexpr double kOneDegree = 0.017453292519943295;
constexpr double kDegreesPerRadian = 57.29577951308232;
// The nautical mile in metres as the unit table has it.
constexpr double kMetresPerMile = 1851.9999999942988;
// Half the smallest gap in the scale table, so a scale that went through a unit conversion is
// still matched to its own entry.
constexpr double kScaleTolerance = 0.005;
constexpr int kNameLimit = 20;
constexpr int kScaleTextLimit = 4;
constexpr int16_t kFullWidth = 180;

// The map's background and the surfaces the Plotter draws into.
constexpr int32_t kMapBackground = 38;

// Key rows of the held-key intervals.
constexpr int32_t kLeftKeyRow = 2;
constexpr int32_t kRightKeyRow = 3;
constexpr int32_t kZoomInKeyRow = 9;
constexpr int32_t kZoomOutKeyRow = 10;
constexpr int32_t kObsRepeatMs = 100;
constexpr int32_t kZoomRepeatMs = 200;

// Page menu entries (menu item, order).
struct tMenuEntry {
  int32_t item;
  int16_t order;
};
constexpr tMenuEntry kShowMapEntry{2069, 100};
constexpr tMenuEntry kNavigationEntries[] = {{2002, 200}, {2021, 201}, {2001, 202}, {2085, 204}};
constexpr int16_t kAnswerYes = 1;

const char* const* const kCompassLabels[12] = {
    kCompassLabel0, kCompassLabel1, kCompassLabel2, kCompassLabel3,
    kCompassLabel4, kCompassLabel5, kCompassLabel6, kCompassLabel7,
    kCompassLabel8, kCompassLabel9, kCompassLabel10, kCompassLabel11,
};

// Delete includes its last index, so the characters from limit to the end go: "10.00" cut to 4 is
// "10.0".
tString Cut(const tString& text, int limit) {
  tString out = text;
  if (out.Length() > limit) out.Delete(limit, out.Length() - 1);
  return out;
}

int32_t RoundToInt32(double value) {
  return static_cast<int32_t>(value < 0 ? value - 0.5 : value + 0.5);
}

// -XTE / scale x fullScale, held to limit. The degenerate cases (no error,
// an error that is not a number, a scale of 0 the alarm screen accepts)
// are the deflection bar's: the centre, or full scale on the error's side.
double CourseDeviation(double crossTrack, double scale, double fullScale, double limit) {
  double d;
  // Written as a negation so that a scale that is not a number is caught together with 0 and
  // negative ones.
  if (!(scale > 0) || !std::isfinite(scale) || !std::isfinite(crossTrack)) {
    d = CdiDeflection(crossTrack, 0, fullScale);
  } else {
    // An error of 0.125 at a scale of 0.25 and a full scale of 1 gives -0.5: the mark moves to the
    // side opposite the error's sign.
    d = -crossTrack / scale * fullScale;
  }
  if (d > limit) d = limit;
  if (d < -limit) d = -limit;
  return d;
}

tString ScaleText(double shown) {
  // A value that is not finite is shown as 0.00, so the text is a plain number in each case.
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", std::isfinite(shown) ? shown : 0.0);
  return Cut(tString::FromText(text), kScaleTextLimit);
}

class tUnitNavigationPageServices final : public tNavigationPageServices {
 public:
  void GetObsState(uint8_t& on, double& course) override {
    // Both results get a value before the client is asked, so the caller's variables are defined
    // whatever the call writes.
    on = 0;
    course = 0;
    navigation::tNavigationClient().GetObsState(on, course);
  }
  void SetObsCourse(double course) override { navigation::tNavigationClient().SetObsCourse(course); }
  // Asks a yes or no question when question is set and otherwise shows an error. The result tells
  // whether the box could be created, not what was answered.
  bool OpenObsBox(tDialog& page, bool question) override {
    using ui::framework::tMessageBox;
    using ui::framework::tPageKeyText;
    const int32_t language = page.Language();
    const tString none;
    if (question) {
      return new (std::nothrow) tMessageBox(
                 tDialogRef(&page),
                 ui::framework::MenuMessageText(ui::framework::tMenuMessageText::kWarningTitle,
                                                language),
                 tString::FromText(kObsQuestionText), tMessageBox::kQuestionIcon, 0, 1, 0,
                 ui::framework::PageKeyText(tPageKeyText::kYes, language),
                 ui::framework::PageKeyText(tPageKeyText::kNo, language), none, none, 0) != nullptr;
    }
    return new (std::nothrow) tMessageBox(
               tDialogRef(&page), ui::framework::PageKeyText(tPageKeyText::kError, language),
               tString::FromText(kObsErrorText), tMessageBox::kErrorIcon, 0, 1, 0, none, none,
               none, none, 0) != nullptr;
  }
};

tUnitNavigationPageServices gUnitServices;
tNavigationPageServices* gBound = nullptr;

}  // namespace

// Ascending, in the user's distance unit. StepCdiScale searches by walking along it and depends on
// that order.
const double kCdiScaleTable[kCdiScaleCount] = {0.01, 0.02, 0.03, 0.04, 0.05, 0.06, 0.08, 0.1,
                                               0.15, 0.2,  0.3,  0.4,  0.5,  0.6,  0.8,  1,
                                               1.5,  2,    3,    4,    5,    6,    8,    9};

// The pointer is kept and not owned, so the object must live as long as it is bound. Null brings
// back the unit's own services.
void SetNavigationPageServices(tNavigationPageServices* services) {
  gBound = services;
}

tNavigationPageServices& NavigationPageServices() {
  return gBound ? *gBound : gUnitServices;
}

// A language outside the tables falls back to the first one.
tString NavigationPageText(tNavText text, int32_t language) {
  if (language < 0 || language >= kLanguageCount) language = 0;
  const char* const* table = kNavGoingToText;
  switch (text) {
    case tNavText::kGoingTo:
      break;
    case tNavText::kGoingHome:
      table = kNavGoingHomeText;
      break;
    case tNavText::kTrack:
      table = kNavTrackLabel;
      break;
    case tNavText::kBearing:
      table = kNavBearingLabel;
      break;
    case tNavText::kCourse:
      table = kNavCourseLabel;
      break;
    case tNavText::kObs:
      table = kNavObsLabel;
      break;
    case tNavText::kCrossTrack:
      table = kNavCrossTrackLabel;
      break;
  }
  return tString::FromText(table[language]);
}

tString CompassLabel(int i, int32_t language) {
  // Of the 36 marks round the card, one in three has a label: 27 gives label 9, while 28 gives an
  // empty text.
  if (i < 0 || i >= 36 || i % 3 != 0) return tString();
  if (language < 0 || language >= kLanguageCount) language = 0;
  return tString::FromText(kCompassLabels[i / 3][language]);
}

// Finds the next entry clearly below shown when zooming in, or clearly above it when zooming out;
// shown need not be an entry. From 0.25, zooming in gives 0.2 and zooming out 0.3. From 0.3,
// zooming in also gives 0.2, because 0.3 itself lies within the tolerance.
tCdiScaleStep StepCdiScale(double shown, bool zoomIn) {
  int16_t index;
  bool changed;
  if (zoomIn) {
    index = kCdiScaleCount - 1;
    // A scale above the table, such as 12, skips the walk and comes in to the top entry, 9.
    if (shown < kCdiScaleTable[index] + kScaleTolerance) {
      do {
        --index;
      } while (index > 0 && kCdiScaleTable[index] > shown - kScaleTolerance);
    }
    // At the smallest entry the walk ends on the scale already shown, so nothing has changed. The
    // negation makes a scale that is not a number count as changed, which leads back to a table
    // entry.
    changed = !(shown <= kCdiScaleTable[index]);
  } else {
    index = 0;
    if (shown > kScaleTolerance) {
      do {
        ++index;
      } while (index < kCdiScaleCount - 1 && kCdiScaleTable[index] < shown + kScaleTolerance);
    }
    // Zooming out from 12 ends at 9, which would be a step in, so it counts as no change.
    changed = !(shown >= kCdiScaleTable[index]);
  }
  return tCdiScaleStep{changed, index, kCdiScaleTable[index]};
}

// Brings an angle into the range from 0 up to, but not including, a full turn: -90 degrees becomes
// 270. A value that is not finite becomes 0.
double NormaliseAngle(double radians) {
  if (!std::isfinite(radians)) return 0;
  if (radians >= kTwoPi || radians < 0) radians = std::fmod(radians, kTwoPi);
  if (radians < 0) radians += kTwoPi;
  // fmod of a value a hair below a whole turn may round up to it.
  if (radians >= kTwoPi) radians -= kTwoPi;
  return radians;
}

// Expects a course from 0 to below a full turn, since one correction is made at most. One step
// left of north gives 359 degrees.
double StepObsCourse(double course, bool right) {
  double c = right ? course + kOneDegree : course - kOneDegree;
  if (c < 0) c += kTwoPi;
  // 359 degrees and one more is north, not a hair below a full turn.
  if (c >= kTwoPi - 1e-9) c -= kTwoPi;
  // Taking off a full turn from a value a hair below it leaves a tiny negative number, which is
  // north.
  if (c < 0) c = 0;
  return c;
}

// Works from its input alone, without locks or page state, so the caller must have gathered one
// consistent reading. Angles come in as radians; the track goes out as whole degrees and the
// others stay radians.
void FillNavSnapshot(const tSnapshotInput& in, tNavSnapshot& out) {
  const tNavigationReading& r = in.reading;
  out.position = GeoToMercator(r.position);
  // The remainder is taken after rounding, so 359.6 degrees becomes 0 and not 360.
  int32_t degrees = std::isfinite(r.track) ? RoundToInt32(r.track * kDegreesPerRadian) % 360 : 0;
  if (degrees < 0) degrees += 360;
  out.trackDegrees = static_cast<uint16_t>(degrees);
  out.alongTrack = r.alongTrack;
  // The card turns against the track: at a track of 90 degrees it stands at 270, which brings east
  // to the top.
  out.cardRotation = NormaliseAngle(kTwoPi - in.cardTrack);
  out.fixValid = r.fix ? 1 : 0;
  out.navigating = r.navigating ? 1 : 0;
  const double scale = r.cdiScale;
  out.scaleText = ScaleText(scale * in.unitFactor);
  // Without a destination the fields of the leg are cleared, so that nothing of an earlier one
  // stays on the page.
  if (!r.navigating) {
    out.relBearing = 0;
    out.relCourse = 0;
    out.deviation = 0;
    out.toWaypointPx = kFarAlongTrack;
    out.anchorAlarmOn = 0;
    out.manOverboard = 0;
    out.destinationName = tString();
    return;
  }
  // Relative to the track, and brought back into one turn: a bearing of 10 degrees on a track of
  // 350 gives 20.
  out.relBearing = NormaliseAngle(r.bearing - r.track);
  out.relCourse = NormaliseAngle(r.course - r.track);
  // The deviation presentation gets a fraction of full scale, the card gets pixels. With a
  // diameter of 120, full scale is 30 pixels, so an error of half the scale moves the mark by 15.
  const double fullScale = in.deviationPresentation ? 1.0 : in.cardDiameter / 4.0;
  out.deviation = CourseDeviation(r.crossTrack, scale, fullScale, in.deviationLimit);
  // The card spans four scales, as SmallMapExtent makes the map do. With a diameter of 120 and a
  // scale of 0.25, the reach is 1 and a waypoint 0.5 ahead lies 60 pixels away; one beyond the
  // reach gets the far value.
  const double reach = 4 * scale;
  if (!(scale > 0) || !std::isfinite(r.alongTrack) || std::fabs(r.alongTrack) > reach) {
    out.toWaypointPx = kFarAlongTrack;
  } else {
    out.toWaypointPx = in.cardDiameter * r.alongTrack / reach;
  }
  out.anchorAlarmOn = r.anchorAlarm ? 1 : 0;
  out.manOverboard = r.manOverboard ? 1 : 0;
  out.destinationName = Cut(in.destinationName, kNameLimit);
}

// Gives the Mercator size of a map four scales wide. A scale of 0.25 is one nautical mile, 1852 m,
// which at latitude 60 needs an east extent of about 3704.
tSmallMapExtent SmallMapExtent(const tMercatorPos& position, double scale, int16_t width,
                               int16_t height) {
  tSmallMapExtent e;
  if (BeyondLatitudeLimit(position)) {
    e.offPlot = true;
  } else if (!(scale > 0) || !std::isfinite(scale) || width < 2 || height < 2) {
    e.offPlot = true;
  } else {
    const double latitude = MercatorToGeo(position).latitude;
    const double east = 4 * scale * kMetresPerMile / std::cos(latitude);
    if (east < 0) {
      e.offPlot = true;
    } else {
      // Near the latitude limit a large scale would span more than the
      // world; the view stops at one world width.
      e.east = east > kWorldWidth ? kWorldWidth : static_cast<int32_t>(east);
    }
  }
  // The extent stays defined when there is nothing to plot, but it says nothing about the map
  // then: offPlot has to be tested first.
  if (e.offPlot) e.east = 185;
  if (width >= 2) {
    // The product is formed in 64 bits, because rows times an extent near the width of the world
    // does not fit in 32. The test for a width of 2 keeps the divisor above 0.
    e.north = static_cast<int32_t>(static_cast<int64_t>(height - 1) * e.east / (width - 1));
  }
  return e;
}

// Places the card, texts, marks and map from the window size and the height of font 11. With 180
// by 240, a font height of 10, no deviation and no destination, ry is 91 and rx is 55, so the
// radius is 55, the centre lies at 95, the diameter is 109 and the destination text is at 218.
tNavLayout ComputeNavLayout(bool deviationPresentation, bool navigating, int16_t left,
                            int16_t top, int16_t width, int16_t height, int16_t h11) {
  tNavLayout l;
  const int W = width, H = height;
  int ry, rx;
  if (deviationPresentation) {
    ry = (H - 14) / 2 - h11 - 6;
    rx = W == kFullWidth ? 89 : W / 2 - 4;
  } else if (navigating) {
    ry = (H - 2) / 2 - h11 - 25;
    rx = (W - 2) / 2 - 31;
  } else {
    ry = H / 2 - h11 - 19;
    rx = W / 2 - 35;
  }
  // The smaller of the two radii is taken, so that the card fits both ways.
  int r = ry < rx ? ry : rx;
  // A page too small for a card draws a point of one.
  if (r < 0) r = 0;
  int centre;
  int a;
  if (deviationPresentation) {
    centre = W == kFullWidth ? H - r - 18 : r + 36;
    a = r + centre + 16;
  } else {
    centre = r + 40;
    a = 2 * r + 86;
  }
  l.radius = static_cast<int16_t>(r);
  l.centreOffsetY = static_cast<int16_t>(centre);
  l.destinationTextY = static_cast<int16_t>(a + (H - a) / 2);
  l.cardDiameter = static_cast<int16_t>(2 * r - 1);
  // Two thirds of the diameter: about 72.7 for a diameter of 109.
  l.deviationLimit = 2.0f * static_cast<float>(2 * r - 1) * 0.33333334f;
  const int m = deviationPresentation ? r + 3 : r + 27;
  // A mark at 45 degrees on the circle would stand at 0.707 of m; 0.73 and 0.74 put it slightly
  // further out.
  const int diagonal = deviationPresentation ? (m * 73) / 100 : (m * 74) / 100;
  l.markOffsets[0] = tPoint{0, static_cast<int16_t>(m)};
  l.markOffsets[1] = tPoint{static_cast<int16_t>(m), 0};
  l.markOffsets[2] = tPoint{static_cast<int16_t>(diagonal), static_cast<int16_t>(diagonal)};
  // With a radius of 0 the side is -1, which WantPlot and SmallMapExtent both turn down because it
  // is below 2.
  const int side = (2 * r - 1) | 1;
  l.mapRect = tNavRect{static_cast<int16_t>(W / 2 - r + left),
                       static_cast<int16_t>(top + centre - r), static_cast<int16_t>(side),
                       static_cast<int16_t>(side)};
  return l;
}

// ---- the window ---------------------------------------------------------------------------

tDialog* MakeNavigationPage(const tWindowArgs& args) {
  // Null when there is no memory for the page.
  return new (std::nothrow) tNavigationPage(args);
}

tNavigationPage::tNavigationPage(const tWindowArgs& a) : tDialog(a) {
  SetEventTypes(kNavigationEvents,
                static_cast<int16_t>(sizeof kNavigationEvents / sizeof kNavigationEvents[0]));
  SetFocusable(true);
  landscape = Width() > kFullWidth ? 1 : 0;
  // Has its counterpart in OnHide, which takes the page out of the count again.
  MapPageNeighbours().AddPlotUser();
}

// The plot tracker counted the page out at OnHide.
tNavigationPage::~tNavigationPage() = default;

void tNavigationPage::Init() {
  // The size before Layout shortens the window for the strip; each later layout starts from it.
  savedWidth = Width();
  savedHeight = Height();
}

void tNavigationPage::SetupKeyRepeat() {
  tGroupManagerClient client;
  client.SetKeyRepeat(Id(), kZoomInKeyRow, true, kZoomRepeatMs);
  client.SetKeyRepeat(Id(), kZoomOutKeyRow, true, kZoomRepeatMs);
  client.SetKeyRepeat(Id(), kLeftKeyRow, true, kObsRepeatMs);
  client.SetKeyRepeat(Id(), kRightKeyRow, true, kObsRepeatMs);
}

void tNavigationPage::OnActivate() {
  const tPageSettings settings = MapPageNeighbours().PageSettings();
  // In easy mode the page adds no menu entries, except in the two aviation modes.
  if (settings.easyMode && settings.operatingMode != ui::framework::kAviationMode &&
      settings.operatingMode != ui::framework::kAviationMode3) {
    return;
  }
  ui::framework::tMenuServerClient menus;
  auto add = [&](const tMenuEntry& e) {
    menus.AddPageMenuItem(tWindowId{kMenuEntryWindowKind, e.item}, e.order);
  };
  // The models whose map page offers "Show Nav Steer" step between their
  // pages through the menu: this is their way back to the map.
  if (MapPageNeighbours().SecondPageRing()) add(kShowMapEntry);
  for (const tMenuEntry& e : kNavigationEntries) add(e);
  if (tDialog* strip = dataStrip.Get()) strip->HandleEvent(kEventActivated);
}

// ---- layout -------------------------------------------------------------------------------

void tNavigationPage::OnUpdate() {
  Layout();
}

void tNavigationPage::Layout() {
  // Stands in for Init when no size has been saved yet.
  if (savedWidth == 0 && savedHeight == 0) {
    savedWidth = Width();
    savedHeight = Height();
  }
  // The window is brought back to full size first. An earlier layout may have cut it at the strip,
  // and the new strip would otherwise be placed in the shortened window.
  SetWindowRect(X(), Y(), savedWidth, savedHeight);
  int16_t h11 = 0, lead = 0, capHeight = 0, outline = 0;
  GetFontMetrics(11, &h11, &lead, &capHeight, &outline);
  const tPageSettings settings = MapPageNeighbours().PageSettings();
  operatingMode = settings.operatingMode;
  easyMode = settings.easyMode;
  const bool deviation = DeviationPresentation();

  const tDialogRef strip =
      CreateDataStrip(*this, LayoutEntryOfCurrentWindow(), deviation ? kStripTop : kStripBottom);
  // CreateDataStrip may hand back the strip the page already holds; the reference is replaced when
  // it is another one.
  if (strip.Get() != dataStrip.Get()) dataStrip = strip;
  int16_t height = savedHeight;
  if (tDialog* s = dataStrip.Get()) {
    s->HandleEvent(kEventOpen);
    // A strip at the bottom ends the page at its own top edge: with the page at 20 and the strip
    // at 260, 240 rows remain. A strip at the top leaves the height alone.
    if (!deviation) {
      const int top = s->Y() - Y();
      if (top >= 0 && top < height) height = static_cast<int16_t>(top);
    }
  }
  SetWindowRect(X(), Y(), savedWidth, height);

  bool navigating = false;
  {
    tDataFieldState& state = DataFieldState();
    // The lock covers the reading of this one flag and is released before the layout work.
    tMutexGuard guard(state.Lock());
    navigating = state.Navigation().navigating;
  }
  const tNavLayout l = ComputeNavLayout(deviation, navigating, X(), Y(), Width(), Height(), h11);
  cardRadiusX = cardRadiusY = l.radius;
  cardDiameter = cardDiameterY = l.cardDiameter;
  centreOffsetY = l.centreOffsetY;
  destinationTextY = l.destinationTextY;
  deviationLimit = l.deviationLimit;
  for (int i = 0; i < 3; ++i) markOffsets[i] = l.markOffsets[i];
  if (mapRect.width != l.mapRect.width || mapRect.height != l.mapRect.height) {
    // A surface of the old size would not fit the new place.
    mapSurface = tHandle();
  }
  mapRect = l.mapRect;

  // Must be loaded before Update below, because the snapshot uses the distance and heading units.
  LoadUnitsSettings(units);
  map::tMapOptions options;
  // Loaded, changed and saved again, so that options not named here keep their values. The map
  // settings below are handled in the same way.
  map::LoadMapOptions(kNavigationMapPane, options);
  for (int32_t i = 1; i <= 4; ++i) options.bytes[i] = 0;
  options.bytes[5] = 1;
  options.bytes[6] = 0;
  map::SaveMapOptions(kNavigationMapPane, options);
  map::tMapSettings mapSettings;
  map::LoadMapSettings(kNavigationMapPane, mapSettings);
  mapSettings.detailLevel = 0;
  mapSettings.outlines = 0;
  map::SaveMapSettings(kNavigationMapPane, mapSettings);
  userdata::LoadTrailOptions(trailOptions);

  // The pictures start afresh. A plot the idle tracker takes now is asked
  // for only after that, so that it is still the one in flight when it ends
  // (and by the units and map options just set).
  plotOutstanding = 0;
  plotSubmitted = 0;
  mapReady = 0;
  mapShown = 0;
  if (MapPageNeighbours().PlotTrackerIdle()) WantPlot();
  // With plotSubmitted at 0 this takes a fresh snapshot and shows it at once, without waiting for
  // a plot.
  Update();
  if (tDialog* s = dataStrip.Get()) s->HandleEvent(kEventSettingsChanged);
  ReadObsState();
}

// ---- update -------------------------------------------------------------------------------

double tNavigationPage::TakeSnapshot() {
  tSnapshotInput in;
  in.deviationPresentation = DeviationPresentation();
  in.cardDiameter = cardDiameter;
  in.deviationLimit = deviationLimit;
  in.unitFactor = kernel::UnitFactor(units.distance);
  tDataFieldState& state = DataFieldState();
  // Held to the end of the function, so that the reading, the destination name and the magnetic
  // conversion belong to the same state.
  tMutexGuard guard(state.Lock());
  in.reading = state.Navigation();
  if (in.reading.navigating) in.destinationName = state.DestinationName();
  in.cardTrack = units.heading == 1 ? state.ToMagnetic(in.reading.track) : in.reading.track;
  FillNavSnapshot(in, pending);
  // The scale is returned separately, in nautical miles, because the snapshot holds it as a text
  // in the user's unit.
  return in.reading.cdiScale;
}

void tNavigationPage::Update() {
  // Only an update asked for while a plot is out waits for its end: one
  // marked for good would keep the tracker's next idle notice from
  // starting the plot it wants.
  if (plotOutstanding) {
    // OnPlotDone runs the update. Leaving here also keeps pending as it was when the plot was
    // submitted.
    updateRequested = 1;
    return;
  }
  updateRequested = 0;
  // Once a plot has been submitted, a new snapshot is taken only when another plot is wanted, so
  // pending does not run ahead of the pictures.
  if (newPlotWanted || !plotSubmitted) scaleNm = TakeSnapshot();

  const tSmallMapExtent extent =
      SmallMapExtent(pending.position, scaleNm, mapRect.width, mapRect.height);
  offPlot = extent.offPlot ? 1 : 0;
  if (offPlot) {
    pending.mapView = map::tMapViewPtr();
  } else {
    const int16_t w = mapRect.width, h = mapRect.height;
    // The share of the extent left of pixel w / 2, so that the position falls on that pixel. With
    // w = 109 it is 54 / 108, exactly half; with w = 110 it is 55 / 109.
    const float a = static_cast<float>(extent.east) * static_cast<float>(w / 2) /
                    static_cast<float>(w - 1);
    const float b = static_cast<float>(extent.north) * static_cast<float>(h / 2) /
                    static_cast<float>(h - 1);
    // Both sums stay well inside 32 bits: an easting and at most one world
    // width.
    const int32_t left = WrapEasting(pending.position.easting - RoundToInt32(a));
    const int32_t right = WrapEasting(left + extent.east);
    const int64_t top = static_cast<int64_t>(pending.position.northing) + RoundToInt32(b);
    const int64_t bottom = top - extent.north;
    map::tMapView view;
    view.Setup(tMercatorPos{static_cast<int32_t>(bottom), left},
               tMercatorPos{static_cast<int32_t>(top), right}, tPoint{w, h},
               static_cast<int16_t>(pending.trackDegrees), pending.position, 1.0f);
    pending.mapView = map::NewSharedMapView(view);
  }

  const tMapPageFix fix = MapPageNeighbours().ReadFix();
  pending.trailVisible =
      fix.activeTrail >= 0 && MapPageNeighbours().TrailVisible(fix.activeTrail) ? 1 : 0;

  // Until the first plot is submitted there is no picture to agree with, so the page follows the
  // newest data. After that, OnPlotDone does the copying.
  if (!plotSubmitted) shown = pending;

  // If the surface is missing or the position cannot be plotted, newPlotWanted stays set and a
  // later Update tries again.
  if (newPlotWanted && !offPlot && mapSurface) {
    newPlotWanted = 0;
    tPlotJob job;
    job.client = Owner();
    job.pane = kNavigationMapPane;
    job.surface = mapSurface;
    job.view = pending.mapView;
    job.background = kMapBackground;
    // The first plot may appear while it grows; later ones are not progressive. This must be read
    // before plotSubmitted is set below.
    job.progressive = plotSubmitted ? 0 : 1;
    job.width = mapRect.width;
    job.height = mapRect.height;
    plotRequestId = static_cast<uint16_t>(MapPageServices().SubmitPlot(job));
    plotOutstanding = 1;
    plotSubmitted = 1;
  }
}

// ---- system events ------------------------------------------------------------------------

void tNavigationPage::WantPlot() {
  // The surface is made when it is first needed, and again after Layout has dropped one of another
  // size.
  if (!mapSurface && mapRect.width >= 2 && mapRect.height >= 2) {
    MapPageServices().CreateSurface(mapRect.width, mapRect.height, mapSurface);
  }
  newPlotWanted = 1;
}

void tNavigationPage::OnPlotIdle() {
  WantPlot();
  // A waiting request means that a plot is still out; OnPlotDone will run that update, and the
  // plot wanted here goes with it.
  if (!updateRequested) Update();
}

void tNavigationPage::OnPlotProgress() {
  // Layout and StepScale clear plotOutstanding to disown a plot, so news of it ends here.
  if (!plotOutstanding) return;
  if (MapPageServices().TakePlotProgress(static_cast<int16_t>(plotRequestId))) {
    mapReady = 1;
    UpdateWindow();
  }
}

void tNavigationPage::OnPlotDone() {
  tMapPageServices& services = MapPageServices();
  if (!plotOutstanding || !services.PlotCompleted(static_cast<int16_t>(plotRequestId))) return;
  // Update leaves pending alone while a plot is out, so this is still the snapshot the finished
  // picture was made from.
  shown = pending;
  bool continuing = false;
  bool have = false;
  // The trail point goes into shown after the copy, which would otherwise overwrite it.
  services.LastTrailPoint(shown.trailStart, continuing, have);
  shown.trailPointValid = have ? 1 : 0;
  shown.trailOn = continuing ? 1 : 0;
  mapReady = 1;
  mapShown = 1;
  // Has to be cleared before Update, which would otherwise just note another request and return.
  plotOutstanding = 0;
  if (updateRequested) Update();
  UpdateWindow();
}

void tNavigationPage::OnSystemEvent(int32_t type) {
  switch (type) {
    case kSystemEventPositionFix:
      Update();
      UpdateWindow();
      break;
    case kSystemEventPlotProgress:
      OnPlotProgress();
      break;
    case kSystemEventPlotDone:
      OnPlotDone();
      break;
    case kSystemEventPlotIdle:
      OnPlotIdle();
      break;
    case kSystemEventUserData:
    case kSystemEventTarget:
      // A changed target or user data can change the OBS state too, so it is read before the page
      // is redrawn.
      ReadObsState();
      Update();
      UpdateWindow();
      break;
    default:
      // The blink phase: nothing.
      break;
  }
}

void tNavigationPage::OnHide() {
  // The request is handed over with its surface while the page still holds it; the reference is
  // let go last.
  MapPageServices().RestartPlot(static_cast<int16_t>(plotRequestId), mapSurface);
  MapPageNeighbours().RemovePlotUser();
  mapSurface = tHandle();
}

// ---- keys ---------------------------------------------------------------------------------

void tNavigationPage::StepScale(bool zoomIn) {
  double nauticalMiles = 0;
  {
    tDataFieldState& state = DataFieldState();
    tMutexGuard guard(state.Lock());
    nauticalMiles = state.Navigation().cdiScale;
  }
  const double factor = kernel::UnitFactor(units.distance);
  // The reading is in nautical miles and the table in the user's unit. With a factor of 1.852, a
  // scale of 0.25 is shown as 0.463, a step in gives 0.4, and 0.4 / 1.852, about 0.216, is stored.
  const tCdiScaleStep step = StepCdiScale(nauticalMiles * factor, zoomIn);
  if (!step.changed) {
    PlayKeyClick();
    return;
  }
  scaleIndex = step.index;
  userdata::tNavAlarmSettings alarms;
  userdata::LoadNavAlarmSettings(alarms);
  // The page has no scale of its own to save: the step is written as the off-course distance of
  // the alarm settings, so the zoom keys change that alarm's distance too.
  alarms.offCourseDistance = step.value / factor;
  userdata::SaveNavAlarmSettings(alarms);
  // Disowns a plot made at the old scale: its end will be ignored, and Update takes a new snapshot
  // instead of waiting.
  plotOutstanding = 0;
  plotSubmitted = 0;
  mapReady = 0;
  mapShown = 0;
  Update();
  UpdateWindow();
}

void tNavigationPage::OnZoomInKey(bool press) {
  if (press) {
    StepScale(true);
  } else {
    tDialog::OnZoomInKey(false);
  }
}

void tNavigationPage::OnZoomOutKey(bool press) {
  if (press) {
    StepScale(false);
  } else {
    tDialog::OnZoomOutKey(false);
  }
}

void tNavigationPage::ReadObsState() {
  NavigationPageServices().GetObsState(obsOn, obsCourse);
}

void tNavigationPage::StepObs(bool right, bool press) {
  if (!press) {
    ClearKeyClicked();
    return;
  }
  // The course can be turned in the deviation presentation; elsewhere the key merely clicks.
  if (!DeviationPresentation()) {
    PlayKeyClick();
    return;
  }
  tNavigationPageServices& services = NavigationPageServices();
  // With OBS off the key opens a box instead of turning the course: the question when navigating,
  // the error when not.
  if (!obsOn) {
    if (questionOpen) return;
    bool navigating = false;
    {
      tDataFieldState& state = DataFieldState();
      tMutexGuard guard(state.Lock());
      navigating = state.Navigation().navigating;
    }
    // Only the question has an answer to wait for, so questionOpen is set for it alone; it keeps a
    // held key from opening a second box.
    if (services.OpenObsBox(*this, navigating) && navigating) {
      questionOpen = 1;
      SetChildResults(true);
    }
    return;
  }
  // The page's own copy is stepped and then sent, so a repeating key goes on from the last step
  // without reading the state back.
  obsCourse = StepObsCourse(obsCourse, right);
  services.SetObsCourse(obsCourse);
  UpdateWindow();
}

void tNavigationPage::OnLeft(bool press) {
  StepObs(false, press);
}

void tNavigationPage::OnRight(bool press) {
  StepObs(true, press);
}

void tNavigationPage::OnChildResult(int16_t result) {
  // Cleared before the answer is looked at, so that after a no the keys can open the question
  // again.
  questionOpen = 0;
  SetChildResults(false);
  if (result != kAnswerYes) return;
  tNavigationPageServices& services = NavigationPageServices();
  services.GetObsState(obsOn, obsCourse);
  double course = 0;
  {
    tDataFieldState& state = DataFieldState();
    tMutexGuard guard(state.Lock());
    // OBS starts from the course of the present leg, so switching it on does not move the course
    // by itself.
    course = state.Navigation().course;
  }
  services.SetObsCourse(course);
  obsOn = 1;
  obsCourse = course;
  Refresh();
  UpdateWindow();
}

}  // namespace ui::pages
