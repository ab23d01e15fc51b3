// The map page's paint: the drawn map copied into the map area, the pieces
// the page draws itself between two drawings (the newest piece of the trail,
// a new route leg), the cursor lines and the mark of what is under the
// cursor, the route's rubber band, the present position with its heading
// line and the range rings, the frame, the overlays and the information
// boxes, "Active Map" and "Over Zoomed", and the speedometer screen that
// replaces it all.
//
// Lock: the page's, as the compositor's redraw holds it. The EventGenerator's
// lock is taken only to read the blink phase and to publish the cursor.
#include <algorithm>
#include <cmath>

#include "graphics/display.h"
#include "graphics/text_box.h"
#include "graphics/surface.h"
#include "graphics/text_layout.h"
#include "map/plotter_drawing.h"
#include "ui/controls/gauge_spec.h"
#include "ui/pages/data_field_units.h"
#include "ui/pages/data_strip.h"
#include "ui/pages/map_overlay_geometry.h"
#include "ui/pages/map_page.h"
#include "ui/pages/map_page_neighbours.h"
#include "ui/pages/map_page_overlays.h"
#include "ui/pages/map_position_marker.h"
#include "ui/pages/page_search_port.h"
#include "userdata/data_storage_client.h"

namespace ui::pages {

namespace {

// Logical colours.
constexpr int kMapBackground = 38;
constexpr int kDefaultFill = 6;
constexpr int kDefaultText = 7;
constexpr int kDefaultTextBack = 8;
constexpr int kMarkerText = 65;
constexpr int kMarkerTextBack = 66;
constexpr int kCursorLineColour = 40;
constexpr int kCursorGapColour = 39;
constexpr int kDistanceLineColour = 47;
constexpr int kRouteLineColour = 44;
constexpr int kFoundMarkColour = 70;
constexpr int kAreaFrameColour = 38;
constexpr int kRingColour = 46;
constexpr int kStripFill = 5;
constexpr int kStripBox = 2;
constexpr int kOdometerText = 1;
// Styles, fonts and text placements.
constexpr int kPlainRect = 0;
constexpr int kFrameRect = 14;
constexpr int kStripRect = 4;
constexpr int kBoxRect = 21;
constexpr int kSolidLine = 2;
constexpr int kPatternLine = 6;
constexpr int kCursorLineStyle = 4;
constexpr int kThinLine = 1;
constexpr int kSmallCircle = 2;
constexpr int kPlainEllipse = 0;
constexpr int kLabelFont = 9;
constexpr int kMarkFont = 10;
constexpr int kRingFont = 4;
constexpr int kUnitFont = 2;
constexpr int kStripFont = 20;
constexpr int kNarrowStripFont = 19;
constexpr int kBoxFont = 11;
constexpr int kOdometerFont = 19;
constexpr int kActiveMapFlags = 1024;
constexpr int kOverZoomedFlags = 3072;
constexpr int kQuestionFlags = 0x601;
constexpr int kStripTextFlags = 0x800;
constexpr int kMoreFlags = 0x100;
constexpr uint32_t kCursorPattern = 0x0F0F0F0F;
constexpr int kCursorPatternLength = 32;
// All 16 bits set means a line without gaps; DrawTrailPiece then keeps the solid style and sets no
// pattern.
constexpr uint16_t kSolidTrail = 0xFFFF;
constexpr int kTrailPatternLength = 16;
constexpr int kTrailCircleRadius = 3;
constexpr int kGapOpaque = 255;
// The layout whose two maps share one strip; the second map of it draws
// neither the strip nor the destination box.
constexpr int32_t kTwoMapsLayout = 4;
constexpr int16_t kStripRows = 36;
constexpr int16_t kWideStripText = 115;
constexpr int16_t kDestinationBoxRows = 38;
constexpr int32_t kRangeRingsWidest = 399406;
constexpr int kBacklightImage = 190;
constexpr int kDgpsImageList = 0;
constexpr int kDgpsImage = 216;
// The smallest width and height at which the cursor strip is drawn. A narrower page gets the
// distance and bearing in the information box instead, so both places must use the same limit.
constexpr int16_t kFullScreenSide = 180;
constexpr int16_t kOdometerTop = 214;
constexpr int16_t kScreenRight = 179;
constexpr int16_t kScreenBottom = 239;
// The rows the "Active Map" label may use at the page's top.
constexpr int kLabelRows = 30;
// Map options (record 31): the trails, the back surface in one blink
// phase, and the three marks of a point.
constexpr int32_t kOptionTrails = 4;
constexpr int32_t kOptionBlinkBack = 5;
constexpr int32_t kOptionNames = 6;
constexpr int32_t kOptionSymbols = 7;
constexpr int32_t kOptionDistances = 8;
// Map item kinds and the waypoint kind of a point made from a map item.
constexpr int32_t kAirportItemKind = 9;
constexpr int32_t kPlaceItemKind = 1;
constexpr int32_t kExitItemKind = 8;
constexpr int32_t kMapItemWaypoint = 2;

tPoint At(int x, int y) {
  return {static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

int TextWidth(int font, const tString& text) {
  tTextSize size{};
  GetTextExtent(font, text, &size);
  return size.width;
}

// For these kinds the item's own position becomes the cursor's target. With another kind
// CursorTarget goes on to the trail point and then to the cursor itself.
bool TargetItemKind(int32_t kind) {
  return kind == kAirportItemKind || kind == kPlaceItemKind || kind == kExitItemKind;
}

}  // namespace

// ---- the speedometer's dial description ---------------------------------------------

tGaugeSpec SpeedometerGauge(const tString& unitName) {
  // The scale counts in the user's speed unit, not in knots: DrawSpeedometer applies the unit's
  // factor before it sets the value, and passes that unit's name for the caption.
  tGaugeDescription description;
  description.startAngle = kSpeedometerStartAngle;
  description.endAngle = kSpeedometerEndAngle;
  description.minimum = 0;
  description.maximum = kSpeedometerMaximum;
  description.tickStep = kSpeedometerTickStep;
  description.majorInterval = kSpeedometerMajorInterval;
  tGaugeSpec spec(0, description);
  spec.caption1 = tString();
  spec.caption2 = unitName;
  return spec;
}

// ---- Paint --------------------------------------------------------------------------

tPoint tMapPage::MapOrigin() const {
  // The view pixel at the shown offset appears at the area's top-left corner, so adding this
  // origin turns view pixels into canvas pixels. With the area at 5 and an offset of 20 the origin
  // is -15, and view pixel 30 lands at 15.
  return At(areaRect.left - shownView.offsetX, areaRect.top - shownView.offsetY);
}

// Draws from back to front: the map area under its own clip, then the cursor, the frame and the
// overlays under the dialog's. Later steps use what earlier ones leave behind: DrawPresentPosition
// sets fixValid for the DGPS icon, DrawBottomStrip sets the strip's height for the north indicator
// and the scale label, and the north indicator's place decides where the DGPS icon goes.
// Reordering the calls would make them work with the previous paint's values.
void tMapPage::Paint() {
  const bool onTop = IsFullRedraw();
  // Stands ahead of the speedometer branch, so that a paint that is not a full redraw restarts the
  // count of exit presses even while the speedometer is shown.
  if (!onTop) speedometer.exitPressCount = 0;
  if (speedometer.shown) {
    DrawSpeedometer();
    return;
  }
  AskCursorStillUp();
  if (drawing.redrawDeferred) {
    // Cleared before the calls below, so that a deferral raised again during them is kept for the
    // next paint.
    drawing.redrawDeferred = 0;
    RecomputeView();
    RequestDraw();
  }
  tMapPageNeighbours& unit = MapPageNeighbours();
  // Read once and kept, so that the trail piece, the choice of surface and the question mark all
  // go by the same phase within one paint.
  blinkPhase = unit.BlinkPhase() ? 1 : 0;
  // Comes before the canvas is fetched, so the cursor is published even when there is nothing to
  // draw on.
  if (onTop) unit.PublishCursor(cursor.Up(), settings.cursorPos, static_cast<int16_t>(pageIndex));

  tCanvas* canvas = Canvas();
  if (!canvas) return;
  tCanvas& c = *canvas;

  // Rings, markers and the heading line can reach beyond the map area; this clip keeps them off
  // the title and the frame.
  c.SetClipRect(areaRect.left, areaRect.top, areaRect.right, areaRect.bottom);
  if (viewState.tooFarNorth) {
    DrawLatitudeBanner(c, settings.centrePos.northing, At(areaRect.left, areaRect.top),
                       At(areaWidth, areaHeight), Language());
  } else {
    c.SetColor(kSlotFill, kMapBackground);
    // The piece goes into a map surface and not onto this canvas, so it has to be drawn before
    // DrawMapSurface copies that surface. With the blink option on it waits for the phase in which
    // the back surface is shown, as that is the one it is drawn into.
    if (mapOptions.On(kOptionTrails) && (blinkPhase || !mapOptions.On(kOptionBlinkBack)) &&
        trailOptions.recording) {
      DrawTrailPiece();
    }
    DrawMapSurface(c);
    DrawRangeRings(c);
    c.SetColor(kSlotFill, kDefaultFill);
    // Set after the rings, because DrawRangeRings leaves its own colour in the text slot.
    c.SetColor(kSlotText, kMarkerText);
    c.SetColor(kSlotTextBox, kMarkerTextBack);
    DrawPresentPosition(c);
  }

  // Widened to the whole dialog, since the frame, the title and the strip lie outside the map
  // area.
  c.SetClipRect(X(), Y(), Right(), Bottom());
  if (!viewState.tooFarNorth) {
    if (cursor.Up()) DrawCursor(c);
    if (titleShown) {
      c.SetColor(kSlotColor, kAreaFrameColour);
      c.DrawRect(areaRect.left, areaRect.top, areaRect.right, areaRect.bottom, kFrameRect);
    }
    c.SetColor(kSlotText, kDefaultText);
  }
  if (drawFrame) {
    ClearFrameMargins(c);
    // Not the base's flat frame: that fills the dialog and would wipe the map.
    DrawFrameAndTitle(false, static_cast<int16_t>(areaRect.bottom + bottomInset));
  }

  if (drawFrame) DrawFrameBand(*this, c);
  DrawBottomStrip(c);
  DrawNorthIndicator(*this, c, NorthIndicatorRaise());
  DrawScaleLabel(*this, c);
  DrawBacklightIcon(c);
  DrawDgpsIcon(c);
  if (cursor.Up() && !viewState.tooFarNorth) DrawCursorInfoBox(c);

  DrawActiveMapLabel(c);

  c.SetColor(kSlotFill, kDefaultFill);
  c.SetColor(kSlotColor, kDefaultText);
  c.SetColor(kSlotTextBox, kDefaultTextBack);
  c.SetColor(kSlotText, kDefaultText);
  // What the window draws after the page (its save notice) is not held to
  // the label's rows.
  c.SetClipRect(X(), Y(), Right(), Bottom());
}

// The frame's bevels leave the rows between them and the map area as they
// were: cleared here, so that no "Active Map" or "Over Zoomed" of an earlier
// paint stays there.
void tMapPage::ClearFrameMargins(tCanvas& c) {
  c.SetColor(kSlotFill, kDefaultFill);
  // Four rectangles surround the map area without touching it: the top one spans the full width,
  // the side ones start at the area's first row, and the bottom one fills what is left between
  // them. Each is skipped when it would be empty. With the page at row 0 and the area at row 20,
  // the top one clears rows 0 to 19.
  const int bottom = std::min<int>(Bottom(), areaRect.bottom + bottomInset);
  if (areaRect.top > Y()) c.DrawRect(X(), Y(), Right(), areaRect.top - 1, kPlainRect);
  if (areaRect.left > X()) c.DrawRect(X(), areaRect.top, areaRect.left - 1, bottom, kPlainRect);
  if (areaRect.right < Right()) c.DrawRect(areaRect.right + 1, areaRect.top, Right(), bottom, kPlainRect);
  if (areaRect.bottom < bottom) c.DrawRect(areaRect.left, areaRect.bottom + 1, areaRect.right, bottom, kPlainRect);
}

int16_t tMapPage::NorthIndicatorRaise() const {
  int16_t raise = 0;
  if (stripShown) raise = static_cast<int16_t>(raise + stripHeight);
  // The box counts only while the fix is navigating, the same condition under which
  // DrawBottomStrip draws it; otherwise the arrow would be lifted above empty rows.
  if (destinationBoxShown && MapPageNeighbours().ReadFix().navigating) {
    raise = static_cast<int16_t>(raise + kDestinationBoxRows);
  }
  return raise;
}

bool tMapPage::ActiveLayoutWindow(tPoint& topLeft) const {
  return MapPageNeighbours().ActiveLayoutWindow(layoutGroup, layoutIndex, topLeft);
}

void tMapPage::DrawActiveMapLabel(tCanvas& c) {
  if (titleShown || layoutIndex == kTwoMapsLayout || mapWindowCount <= 1) return;
  tPoint active;
  // The active window is told by its place alone: the label shows when that window's top-left
  // corner is this page's own.
  if (!ActiveLayoutWindow(active) || active.x != X() || active.y != Y()) return;
  c.SetColor(kSlotTextBox, kDefaultTextBack);
  c.SelectFont(kLabelFont);
  // The narrow clip is left in force on return; Paint widens it again right after this call.
  c.SetClipRect(X(), Y(), Right(), Y() + kLabelRows - 1);
  c.DrawText(X() + 8, Y() + 5, MapActiveMapText(Language()), kActiveMapFlags, 0);
}

// ---- the map area -------------------------------------------------------------------

void tMapPage::DrawMapSurface(tCanvas& c) {
  const int left = areaRect.left, top = areaRect.top;
  if (!drawing.mapShown) {
    // Until there is a map to show, the area is filled with the background colour that Paint set
    // beforehand.
    c.DrawRect(left, top, areaRect.right, areaRect.bottom, kPlainRect);
    return;
  }
  const map::tMapView* view = shownView.mapView.Get();
  if (viewState.orientation == kPerspective && view) {
    // The perspective view warps mapSurface in both blink phases; the back surface plays a part
    // only in the flat copy below.
    view->WarpPerspective(c, At(left, top), At(areaWidth, areaHeight),
                          At(shownView.offsetX, shownView.offsetY), drawing.mapSurface, true);
  } else {
    // With the blink option on, the two surfaces take turns with the phase. If the one due is
    // absent, the area gets the plain background instead of keeping old pixels.
    const bool back = mapOptions.On(kOptionBlinkBack) && blinkPhase;
    const tHandle& source = back ? drawing.backSurface : drawing.mapSurface;
    if (source) {
      c.BlitFrom(areaWidth, areaHeight, source, shownView.offsetX, shownView.offsetY, left, top, 0);
    } else {
      c.SetColor(kSlotFill, kMapBackground);
      c.DrawRect(left, top, areaRect.right, areaRect.bottom, kPlainRect);
    }
  }
  if (!MapPageNeighbours().OverZoomed(static_cast<int16_t>(pageIndex))) return;
  // A single map and a page with a title show no "Over Zoomed".
  if (titleShown || mapWindowCount <= 1) return;
  c.SelectFont(kLabelFont);
  c.SetColor(kSlotTextBox, kDefaultTextBack);
  int y = top + 3;
  // Below "Active Map" on the active window of the layout: the one whose
  // left edge lies 5 pixels left of the map area.
  tPoint active;
  if (ActiveLayoutWindow(active) && active.x == left - 5) {
    tTextSize label{};
    GetTextExtent(kLabelFont, MapActiveMapText(Language()), &label);
    // Moves down by the height of the other label, so the two do not overlap: a label 12 high
    // takes y from top + 3 to top + 15.
    y += label.height;
  }
  c.DrawText(left + 3, y, MapOverZoomedText(Language()), kOverZoomedFlags, 0);
}

// Extends the trail from the last point drawn to the present fix without a new drawing of the map.
// Each piece starts where the previous one ended, so lastTrailPoint must match what the surface
// already shows.
void tMapPage::DrawTrailPiece() {
  if (!drawing.trackReady || !shownView.viewTrailVisible || !shownView.lastTrailPointValid) return;
  // While a drawing runs the Plotter draws into these surfaces, whose
  // drawing state (colours, patterns, clip) is the surface's own: a piece
  // drawn meanwhile would change it under the Plotter. The finished drawing
  // holds the trail up to its end and sets the last point anew.
  if (drawing.requestPending) return;
  const map::tMapView* view = shownView.mapView.Get();
  if (!view) return;
  tMapPageNeighbours& unit = MapPageNeighbours();
  const tMapPageFix fix = unit.ReadFix();
  const tMercatorPos present = GeoToMercator(fix.position);
  const tHandle& surface =
      mapOptions.On(kOptionBlinkBack) ? drawing.backSurface : drawing.mapSurface;
  // This canvas is on the surface itself, so the view's pixels are used as they are; adding
  // MapOrigin, as DrawViewLine does, would shift the trail.
  tCanvas c(surface);
  shownView.lastTrailFixValid = fix.valid ? 1 : 0;
  uint16_t pattern = kSolidTrail;
  uint8_t colour = 0;
  unit.TrailStyle(shownView.viewTrail, pattern, colour);
  int style = kSolidLine;
  if (pattern != kSolidTrail) {
    c.SetLinePattern(pattern, kTrailPatternLength);
    style = kPatternLine;
  }
  if (fix.valid) {
    tPoint a, b;
    if (view->LineToScreen(shownView.lastTrailPoint, present, a, b)) {
      c.SetColorValue(kSlotColor, colour);
      c.SetColorValue(kSlotGap, kGapOpaque);
      c.DrawLine(a.x, a.y, b.x, b.y, style, true, 0);
    }
  } else {
    // Without a valid fix no line is drawn; a small circle in the trail's colour marks the last
    // point instead.
    tPoint p;
    if (view->WorldToScreenClipped(shownView.lastTrailPoint, p)) {
      c.SetColorValue(kSlotFill, colour);
      c.DrawCircle(p.x, p.y, kTrailCircleRadius, kSmallCircle);
      c.SetColor(kSlotFill, kDefaultFill);
    }
  }
  // Moves on even when the piece was out of view or the fix was not valid, so the next piece
  // starts from here and does not draw over the same stretch.
  shownView.lastTrailPoint = present;
}

// ---- the cursor ---------------------------------------------------------------------

tMercatorPos tMapPage::CursorTarget() const {
  // The first match wins: waypoint, item, trail point, then the bare cursor. An item of another
  // kind does not end the search, so a trail point found with it still counts. The distance line
  // and the route's rubber band both end at this position, which makes them snap to what was
  // found.
  if (waypointFound) return foundWaypoint.position;
  if (itemFound && TargetItemKind(itemKind)) return itemPos;
  if (trailFound) return trailPointPos;
  return settings.cursorPos;
}

void tMapPage::DrawViewLine(tCanvas& c, const tMercatorPos& from, const tMercatorPos& to,
                            int style) {
  const map::tMapView* view = shownView.mapView.Get();
  tPoint a, b;
  if (!view || !view->LineToScreen(from, to, a, b)) return;
  const tPoint o = MapOrigin();
  c.DrawLine(a.x + o.x, a.y + o.y, b.x + o.x, b.y + o.y, style, true, 0);
}

// Draws four arms outwards from the cursor and not two lines across the area. The pattern is set
// anew before each arm, so the dashes begin at the cursor on all four sides.
void tMapPage::DrawCursorLines(tCanvas& c, int x, int y) {
  const int ends[4][2] = {{x, areaRect.top}, {x, areaRect.bottom}, {areaRect.left, y}, {areaRect.right, y}};
  const int oldX = areaRect.left + cursor.LinesX(), oldY = areaRect.top + cursor.LinesY();
  const bool moved = cursor.LinesMoved();
  const int oldEnds[4][2] = {{oldX, areaRect.top}, {oldX, areaRect.bottom}, {areaRect.left, oldY},
                             {areaRect.right, oldY}};
  c.SetColor(kSlotColor, kCursorLineColour);
  c.SetColor(kSlotGap, kCursorGapColour);
  for (int i = 0; i < 4; ++i) {
    c.SetLinePattern(kCursorPattern, kCursorPatternLength);
    c.DrawLine(x, y, ends[i][0], ends[i][1], kCursorLineStyle, true, 0);
    // If the lines have moved since they were last drawn, the same arms are drawn at the old place
    // too, with the same style and pattern.
    if (!moved) continue;
    c.SetLinePattern(kCursorPattern, kCursorPatternLength);
    c.DrawLine(oldX, oldY, oldEnds[i][0], oldEnds[i][1], kCursorLineStyle, true, 0);
  }
}

void tMapPage::DrawCursor(tCanvas& c) {
  if (settings.mode == kMapModeRoute) DrawRouteRubberBand(c);
  const int16_t x = cursor.X(), y = cursor.Y();
  // A cursor outside the area gets no lines, but the distance line and the mark of the found item
  // below are still drawn.
  if (x >= 0 && x <= areaWidth && y >= 0 && y <= areaHeight) {
    DrawCursorLines(c, areaRect.left + x, areaRect.top + y);
    // Has to follow DrawCursorLines, which still needs the previous place from LinesX() and
    // LinesY().
    cursor.LinesDrawnHere();
  }
  c.SetColor(kSlotFill, kDefaultFill);
  if (settings.mode == kMapModeFindDistance) {
    c.SetColor(kSlotColor, kDistanceLineColour);
    // Measures from the chosen item, or from the view's position when none is chosen.
    const tMercatorPos from = settings.itemChosen ? settings.chosenPos : shownView.viewPos;
    DrawViewLine(c, from, CursorTarget(), kThinLine);
  }
  MarkFoundItem(c);
}

void tMapPage::DrawWaypointMark(tCanvas& c, const tWaypoint& waypoint) {
  const map::tMapView* view = shownView.mapView.Get();
  if (!view) return;
  c.SetColor(kSlotImage, kFoundMarkColour);
  const map::tMarkerOptions options{mapOptions.bytes[kOptionNames],
                                    mapOptions.bytes[kOptionSymbols],
                                    mapOptions.bytes[kOptionDistances]};
  map::DrawPointMarker(*view, options, Language(), c, MapOrigin(), waypoint, 0,
                       MercatorToGeo(presentPos), units);
}

void tMapPage::DrawItemHighlighted(tCanvas& c, const tHandle& item) {
  const map::tMapView* view = shownView.mapView.Get();
  if (!view || !item) return;
  // The neighbour draws on a surface handle and not on a canvas, so it gets the canvas's surface
  // and the map's origin separately.
  MapPageNeighbours().DrawItemNow(static_cast<int16_t>(pageIndex), c.SurfaceHandle(), MapOrigin(),
                                  *view, item);
}

void tMapPage::MarkFoundItem(tCanvas& c) {
  const map::tMapView* view = shownView.mapView.Get();
  if (!view) return;
  const tPoint o = MapOrigin();
  tPoint p;
  // One mark at most is drawn, in the order of this chain. An item that was found but has no
  // handle does not end it, so a trail point or an icon can still be marked.
  if (waypointFound) {
    DrawWaypointMark(c, foundWaypoint);
  } else if (itemFound && foundItem) {
    DrawItemHighlighted(c, foundItem);
  } else if (trailFound) {
    if (view->WorldToScreenClipped(trailPointPos, p)) {
      c.SetColor(kSlotImage, kFoundMarkColour);
      c.DrawCircle(p.x + o.x, p.y + o.y, kTrailCircleRadius, kSmallCircle);
    }
  } else if (iconFound) {
    if (view->WorldToScreenClipped(iconRecord.position, p)) {
      c.SetColor(kSlotImage, kFoundMarkColour);
      c.DrawImage(p.x + o.x, p.y + o.y, iconRecord.symbol, tImagePlace::kAnchor, tImageHalo::kRing);
    }
  }
}

// ---- the route's rubber band ---------------------------------------------------------------

bool tMapPage::RouteNeighbour(int16_t point, tWaypoint& waypoint) const {
  userdata::tDataStorageClient store;
  int16_t count = 0;
  int16_t slot = 0;
  if (store.GetRoutePointCount(settings.routeIndex, count) != 0) return false;
  // Callers pass insert - 1 and insert, so -1 comes up at the route's start and count at its end.
  // Both give false, and the caller then leaves out that side.
  if (point < 0 || point >= count) return false;
  // Two lookups: the route's point gives a slot number, and the waypoint is read from that slot.
  // The store's calls return 0 on success, and waypoint is usable only if both succeed.
  return store.GetRoutePoint(settings.routeIndex, point, slot) == 0 &&
         store.GetWaypoint(slot, waypoint) == 0;
}

void tMapPage::MarkRoutePoint(tCanvas& c, const tWaypoint& waypoint, const tHandle& item) {
  // The low byte of the flags holds the waypoint's kind. A point made from a map item is drawn as
  // that item, but without a handle for it the ordinary waypoint mark serves.
  if ((waypoint.flags & 0xFF) == kMapItemWaypoint && item) {
    DrawItemHighlighted(c, item);
  } else {
    DrawWaypointMark(c, waypoint);
  }
}

// Shows the route as it would run with the cursor's target inserted: one leg from the point before
// to the target, one from there to the point after. An insert index of 3 joins points 2 and 3. At
// either end of the route only one leg is drawn.
void tMapPage::DrawRouteRubberBand(tCanvas& c) {
  if (!drawing.trackReady) return;
  const tMercatorPos target = CursorTarget();
  const int16_t insert = static_cast<int16_t>(settings.routeInsertIndex);
  tWaypoint before, after;
  if (RouteNeighbour(static_cast<int16_t>(insert - 1), before)) {
    c.SetColor(kSlotColor, kRouteLineColour);
    DrawViewLine(c, before.position, target, kThinLine);
    MarkRoutePoint(c, before, routeEndItems[0]);
  }
  if (RouteNeighbour(insert, after)) {
    // Set again because MarkRoutePoint draws in between and may leave another colour.
    c.SetColor(kSlotColor, kRouteLineColour);
    DrawViewLine(c, target, after.position, kThinLine);
    MarkRoutePoint(c, after, routeEndItems[1]);
  }
}

// Looks up the map items of both neighbours ahead of painting, so that painting uses the kept
// handles and does not search. Entry 0 belongs to the point before the insert index and entry 1 to
// the point at it; the drawing code relies on that order.
void tMapPage::UpdateRouteEndItems() {
  const int16_t insert = static_cast<int16_t>(settings.routeInsertIndex);
  tPageSearchPort* search = PageSearchPort();
  for (int i = 0; i < 2; ++i) {
    // Emptied first: a neighbour that is missing, of another kind or not found must not keep the
    // item of an earlier one. An empty handle makes the drawing fall back to the waypoint mark.
    routeEndItems[i] = tHandle();
    tWaypoint waypoint;
    if (!RouteNeighbour(static_cast<int16_t>(insert - 1 + i), waypoint)) continue;
    if ((waypoint.flags & 0xFF) != kMapItemWaypoint || !search) continue;
    tHandle item;
    if (search->FindMapItemByName(waypoint.position, waypoint.name, item) == 0) routeEndItems[i] = item;
  }
}

// Adds the leg between the points insert - 1 and insert, with both end marks, to a map surface. It
// needs both neighbours, so nothing is drawn at the route's start or end.
void tMapPage::DrawNewRouteLeg(const tHandle& surface) {
  const int16_t insert = static_cast<int16_t>(settings.routeInsertIndex);
  tWaypoint before, after;
  if (!RouteNeighbour(static_cast<int16_t>(insert - 1), before) || !RouteNeighbour(insert, after)) {
    return;
  }
  const map::tMapView* view = shownView.mapView.Get();
  tCanvas c(surface);
  tPoint a, b;
  // A leg outside the view is no reason to stop, as the marks of its ends are drawn separately
  // below.
  if (view && view->LineToScreen(before.position, after.position, a, b)) {
    c.SetColor(kSlotColor, kRouteLineColour);
    c.DrawLine(a.x, a.y, b.x, b.y, kThinLine, true, 0);
  }
  c.SetColor(kSlotText, kMarkerText);
  c.SetColor(kSlotTextBox, kMarkerTextBack);
  c.SelectImageList(0);
  // The surface holds the whole drawing: its own pixels, no area offset.
  if (!view) return;
  const map::tMarkerOptions options{mapOptions.bytes[kOptionNames],
                                    mapOptions.bytes[kOptionSymbols],
                                    mapOptions.bytes[kOptionDistances]};
  const tWaypoint* ends[2] = {&before, &after};
  for (int i = 0; i < 2; ++i) {
    if ((ends[i]->flags & 0xFF) == kMapItemWaypoint && routeEndItems[i]) {
      MapPageNeighbours().DrawItemNow(static_cast<int16_t>(pageIndex), surface, tPoint{}, *view,
                                      routeEndItems[i]);
    } else {
      c.SetColor(kSlotImage, kFoundMarkColour);
      map::DrawPointMarker(*view, options, Language(), c, tPoint{}, *ends[i], 0,
                           MercatorToGeo(presentPos), units);
    }
  }
}

// ---- the present position and the range rings ------------------------------------------

void tMapPage::DrawPresentPosition(tCanvas& c) {
  tMapPageNeighbours& unit = MapPageNeighbours();
  const tMapPageFix fix = unit.ReadFix();
  // Kept for the question mark below and for DrawDgpsIcon, and stored before the view is checked,
  // so it is up to date even without a view.
  fixValid = fix.valid ? 1 : 0;
  const map::tMapView* view = shownView.mapView.Get();
  if (!view) return;
  if (options.headingLineLength > 0) {
    DrawHeadingLine(c, MapOrigin(), GeoToMercator(fix.position), fix.speed, fix.heading, options,
                    units, Language(), *view);
  }
  tPoint p;
  // Both branches give p in pixels of the map area. The projected position is in the view's pixels
  // and needs the shown offset taken off; the reference point is used as it is. If the projected
  // position is out of view, neither the marker nor the question mark is drawn.
  if (options.viewDestination || aviationSplit || cursor.Up()) {
    tPoint s;
    if (!view->WorldToScreenClipped(shownView.viewPos, s)) return;
    p = At(s.x - shownView.offsetX, s.y - shownView.offsetY);
  } else {
    p = At(shownView.referenceX, shownView.referenceY);
  }
  // Turns the heading into an angle on the rotated view: heading 10 on a view rotated by 90 gives
  // -80, made 280. One addition is enough while both values lie within 0 to 359.
  int32_t angle = shownView.viewHeadingDegrees - view->rotation;
  if (angle < 0) angle += 360;
  DrawPositionMarker(c, At(areaRect.left, areaRect.top), p, angle, false, view, 2, 0, unitsMode);
  // Drawn in one blink phase only, so the question mark flashes over the marker while the fix is
  // not valid.
  if (!fixValid && blinkPhase && p.x >= 0 && p.x < areaWidth && p.y >= 0 && p.y < areaHeight) {
    c.SelectFont(kMarkFont);
    c.DrawText(areaRect.left + p.x, areaRect.top + p.y, tString::FromText("?"), kQuestionFlags, 0);
  }
}

// Lets the position lie up to one view extent outside the view on any side, as rings around a
// centre that is out of view can still reach into it.
bool tMapPage::ProjectNearView(const tMercatorPos& position, tPoint& out) const {
  const map::tMapView* view = shownView.mapView.Get();
  if (!view) return false;
  tMercatorPos p = position;
  view->WorldToView(p);
  view->Rotate(p);
  // Widened to 64 bits so that doubling and negating the extents cannot overflow. With an extent
  // of 1000, values from -1000 to 2000 pass.
  const int64_t n = view->extentNorth, e = view->extentEast;
  if (p.northing < -n || p.northing > 2 * n || p.easting < -e || p.easting > 2 * e) return false;
  tPoint s;
  view->ViewToScreen(p, s);
  out = At(s.x - shownView.offsetX, s.y - shownView.offsetY);
  return true;
}

void tMapPage::DrawRangeRings(tCanvas& c) {
  if (!options.rangeRings) return;
  const map::tMapView* view = shownView.mapView.Get();
  if (!view || view->extentEast > kRangeRingsWidest) return;
  tPoint centre;
  if (cursor.Up()) {
    // With the cursor up the centre is projected from the view's position; otherwise the reference
    // point is taken, as in DrawPresentPosition, so that the rings and the marker share a centre.
    if (!ProjectNearView(shownView.viewPos, centre)) return;
  } else {
    centre = At(shownView.referenceX, shownView.referenceY);
  }
  const int x = areaRect.left + centre.x, y = areaRect.top + centre.y;
  c.SetColor(kSlotColor, kRingColour);
  c.SetColor(kSlotText, kRingColour);
  c.SelectFont(kRingFont);
  // The rings are a quarter of the area's width apart: a width of 176 gives radii of 44, 88, 132
  // and 176. Around a centre in the middle the second ring just reaches the sides, and Paint's
  // clip cuts the outer ones.
  const int b = areaWidth >> 2;
  for (int j = 1; j <= 4; ++j) {
    const int r = j * b;
    c.DrawEllipse(x, y, r, r, kPlainEllipse);
    const tString label = RangeRingLabel(settings.range, units, j);
    // The label is repeated at the ring's top, bottom, left and right, so that some of them stay
    // visible when the others are clipped away. Except at the top, it sits 2 pixels inside the
    // ring.
    c.DrawText(x, y - r, label, 1, 0);
    c.DrawText(x, y + r - 2, label, 257, 0);
    c.DrawText(x - r + 2, y, label, 2, 0);
    c.DrawText(x + r - 2, y, label, 66, 0);
  }
}

// ---- the bottom strip, the icons and the destination box ---------------------------------

void tMapPage::DrawBottomStrip(tCanvas& c) {
  c.SetClipRect(X(), Y(), Right(), Bottom());
  // Zeroed on each call and set again only when the strip is drawn, because the north indicator
  // and the scale label move up by this height.
  stripHeight = 0;
  // The cursor strip takes the place of the data strip and the destination box: this branch
  // returns before either is reached.
  if (cursor.Up() && Width() >= kFullScreenSide && Height() >= kFullScreenSide) {
    stripShown = 1;
    stripHeight = kStripRows;
    const int left = X(), bottom = Bottom();
    c.SetColor(kSlotFill, kStripFill);
    // Both rows are inclusive, so kStripRows - 1 gives 36 rows: with the bottom at 239 they are
    // 204 to 239.
    c.DrawRect(left, bottom - (kStripRows - 1), Right(), bottom, kStripRect);
    c.SetColor(kSlotFill, kDefaultFill);
    // The position lines start at column 4 and the second column at 121, so a text up to 115 wide
    // ends before it. If either line is wider, all four texts take the narrower font and so still
    // match.
    const bool wide = TextWidth(kStripFont, positionLine1) > kWideStripText ||
                      TextWidth(kStripFont, positionLine2) > kWideStripText;
    c.SelectFont(wide ? kNarrowStripFont : kStripFont);
    c.DrawText(left + 121, bottom - 31, distanceText, kStripTextFlags, 0);
    c.DrawText(left + 121, bottom - 15, bearingText, kStripTextFlags, 0);
    c.DrawText(left + 4, bottom - 31, positionLine1, kStripTextFlags, 0);
    c.DrawText(left + 4, bottom - 15, positionLine2, kStripTextFlags, 0);
    c.SelectFont(kUnitFont);
    // The unit follows its value: column 121, a gap of 2 and the value's width in kStripFont. A
    // value 30 wide puts the unit at left + 153.
    c.DrawText(left + 123 + TextWidth(kStripFont, distanceText), bottom - 31, distanceUnitText, 0, 0);
    c.DrawText(left + 123 + TextWidth(kStripFont, bearingText), bottom - 15,
               NorthReferenceText(units, Language()), 0, 0);
    return;
  }
  if (layoutIndex == kTwoMapsLayout && pageIndex == 1) return;
  // The box sits on the dialog's lowest rows by default; a data window replaces this with the
  // place it reports itself.
  tPoint boxPoint = At(X(), Bottom() - kDestinationBoxRows);
  if (dataWindow) {
    DrawDataStrip();
    if (destinationBoxShown) boxPoint = static_cast<tDataPage*>(dataWindow.Get())->GetArrowPosition();
  }
  // Set again after DrawDataStrip, so that the box is held to the dialog whatever clip is in force
  // by then.
  c.SetClipRect(X(), Y(), Right(), Bottom());
  if (!destinationBoxShown) return;
  const tMapPageFix fix = MapPageNeighbours().ReadFix();
  if (!fix.navigating) return;
  DrawDestinationBox(*this, c, boxPoint, fix.destinationDistance, fix.destinationBearing, fix.course);
}

void tMapPage::DrawBacklightIcon(tCanvas& c) {
  if (!MapPageNeighbours().BacklightOn()) return;
  c.DrawImage(X() + leftInset, Y() + topInset, kBacklightImage, tImagePlace::kCorner, tImageHalo::kNone);
}

void tMapPage::DrawDgpsIcon(tCanvas& c) {
  if (!fixValid || !MapPageNeighbours().ReadFix().differential) return;
  const tPoint p = DgpsIconPoint(*this);
  c.SelectImageList(kDgpsImageList);
  c.DrawImage(p.x, p.y, kDgpsImage, tImagePlace::kAnchor, tImageHalo::kNone);
}

// ---- the information boxes ---------------------------------------------------------------

void tMapPage::DrawCursorInfoBox(tCanvas& c) {
  // An exit has a box of its own, drawn ahead of the checks for help, redraw and time that can
  // hold back the ordinary box.
  if (itemFound && itemKind == kExitItemKind) {
    DrawExitBox(c);
    return;
  }
  if (IsShowingHelp()) return;
  const bool somethingFound = (itemFound && (!itemText3.IsEmpty() || !itemInfoText.IsEmpty() || itemHasText)) ||
                              waypointFound || trailFound;
  // A full redraw shows the box only in the distance mode or when something was found; the bare
  // cursor position alone does not bring it up.
  if (!IsWithinRedraw() &&
      !(IsFullRedraw() && (settings.mode == kMapModeFindDistance || somethingFound))) {
    return;
  }
  if (!InfoBoxDue(infoBoxExpired, infoBoxStart, MapPageNeighbours().Now(), settings.mode,
                  settings.popupInfo)) {
    return;
  }
  tString text;
  // A trail point goes ahead of an item here, whereas CursorTarget and MarkFoundItem ask for the
  // item first.
  if (waypointFound) {
    text = foundWaypoint.name;
  } else if (trailFound) {
    text = trailName;
  } else if (itemFound) {
    text = itemInfoText.IsEmpty() ? itemText3 : itemInfoText;
    // Carriage returns become spaces, so the item's text does not carry its own line breaks into
    // the box.
    text.ReplaceUnit(CharUnit('\r'), CharUnit(' '));
  }
  // A page this narrow has no cursor strip, so the distance and the bearing are added as two more
  // lines. An empty distance leaves out both.
  if (Width() < kFullScreenSide) {
    if (!text.IsEmpty()) text.AppendChar('\n');
    if (!distanceText.IsEmpty()) {
      text.Append(distanceText);
      text.AppendChar(' ');
      text.Append(distanceUnitText);
      text.AppendChar('\n');
      text.Append(bearingText);
      text.AppendChar(' ');
      text.Append(NorthReferenceText(units, Language()));
    }
  }
  // The box starts one column right of the dialog's left edge, above the
  // anchor row or else below the anchor's bottom. In the distance mode it
  // stands under row 10, clear of the cursor strip: anchored down to the
  // dialog's bottom, as elsewhere, it would have no room above row 10 and
  // none below the bottom, and never show.
  const bool distanceMode = settings.mode == kMapModeFindDistance;
  const int anchorY = distanceMode ? 10 : Bottom() - 35;
  const int anchorBottom = distanceMode ? anchorY : Bottom();
  tPoint corner{};
  bool drawn = false;
  if (!text.IsEmpty()) {
    drawn = graphics::DrawTextBoxCorner(
        c, text, graphics::tTextBoxRect{X(), anchorY, X(), anchorBottom}, &corner);
  }
  if (itemFound && itemHasText && !itemText2.IsEmpty()) {
    // The second text is stacked on the first: it is anchored at the corner the first box
    // reported, or at the usual row when no first box was drawn.
    const int y1 = drawn ? corner.y : Bottom() - 35;
    tPoint second{};
    graphics::DrawTextBoxCorner(c, itemText2, graphics::tTextBoxRect{X(), y1, X(), Bottom()}, &second);
  }
  c.SetClipRect(X(), Y(), Right(), Bottom());
}

// Measures the title and the row of service icons first, then asks PlaceExitBox for a place at the
// cursor, and draws only if there is one. Drawing uses the measured sizes again, so the two parts
// have to change together.
void tMapPage::DrawExitBox(tCanvas& c) {
  const tString title = ExitBoxTitle(exitDetails.number, exitDetails.mile, Language());
  const tExitServiceIcons icons = CollectExitServices(exitDetails.services, exitDetails.serviceCount);
  tTextSize titleSize{};
  GetTextExtent(kBoxFont, title, &titleSize);
  int rowWidth = 0, rowHeight = 0;
  int16_t widths[kExitBoxMaxServices] = {};
  int16_t heights[kExitBoxMaxServices] = {};
  for (int i = 0; i < icons.count; ++i) {
    // The sizes are kept for the drawing loop below. The arrays have kExitBoxMaxServices entries,
    // so icons.count must not exceed that.
    TheDisplay().GetImageSize(exitDetails.imageList, icons.symbols[i], &widths[i], &heights[i]);
    rowWidth += widths[i];
    rowHeight = std::max<int>(rowHeight, heights[i]);
  }
  const tString more = tString::FromText("...");
  if (icons.more) rowWidth += TextWidth(kBoxFont, more);
  const bool services = icons.count > 0 || icons.more;
  const int w = std::max<int>(titleSize.width, rowWidth);
  // A title 12 high with icons 16 high needs 12 + 16 + 2 = 30; without services the title's height
  // is enough.
  const int h = titleSize.height + (services ? rowHeight + 2 : 0);
  tAreaRect box;
  const tPoint at = At(areaRect.left + cursor.X(), areaRect.top + cursor.Y());
  if (!PlaceExitBox(at, static_cast<int16_t>(w), static_cast<int16_t>(h), box)) {
    return;
  }
  // Taken once the box is sure to be drawn: the lines below change the image list, the clip, the
  // font and three colours, which the rest of the paint should not inherit.
  tCanvasStateSaver saved(c);
  c.SelectImageList(exitDetails.imageList);
  c.SetClipRect(box.left, box.top, box.right, box.bottom);
  c.SetColor(kSlotColor, 12);
  c.SetColor(kSlotFill, 11);
  c.SetColor(kSlotText, 12);
  c.DrawRect(box.left, box.top, box.right, box.bottom, kBoxRect);
  c.SelectFont(kBoxFont);
  c.DrawText(box.left + 2, box.top + 2, title, 0, 0);
  // Icons of different heights stand on a common bottom row. With the box at 50, a title of 12 and
  // a row of 16 it is row 83, and an icon 10 high starts at 83 - 10 + 1 = 74.
  const int rowBottom = box.top + 2 + titleSize.height + 4 + rowHeight - 1;
  int x = box.left + 2;
  for (int i = 0; i < icons.count; ++i) {
    c.DrawImage(x, rowBottom - heights[i] + 1, icons.symbols[i], tImagePlace::kCorner, tImageHalo::kNone);
    x += widths[i];
  }
  if (icons.more) c.DrawText(x, rowBottom, more, kMoreFlags, 0);
}

// ---- the speedometer ---------------------------------------------------------------------

void tMapPage::DrawSpeedometer() {
  // The steps and the units are settled before the canvas is fetched, so they are up to date even
  // when nothing can be drawn.
  const tSpeedometerSteps steps = SpeedometerSteps(speedometer.scale);
  speedometer.step = steps.step;
  speedometer.minor = steps.minor;
  LoadUnitsSettings(units);
  tCanvas* canvas = Canvas();
  if (!canvas) return;
  tCanvas& c = *canvas;
  ui::controls::tDial* dial = speedometer.dial.Get();
  if (dial) {
    dial->SetFont(kOdometerFont);
    // The dial's canvases are made anew on each paint, which is how a change of unit reaches the
    // caption.
    dial->CreateCanvases(SpeedometerGauge(SpeedUnitText(units, Language())));
  }
  c.SetColor(kSlotFill, kStripFill);
  c.SetClipRect(X(), Y(), Right(), Bottom());
  c.DrawRect(X(), Y(), Right(), Bottom(), kPlainRect);

  const double factor = DistanceFactor(units);
  // The same factor converts the speed and the odometer below, so both agree with the unit on the
  // dial: 10 knots at 1.852 show as 18.52.
  const double speed = speedKnots * factor;
  const tString odometer =
      FormatDoublePadded(MapPageNeighbours().ReadFix().odometer * factor, 7, 1, '0');
  bool changed = false;
  if (dial) {
    // The angle is read before the value changes and compared after drawing; a new speed too small
    // to turn the needle leaves changed false, and the window is then not updated at the end.
    const int before = dial->NeedleAngle();
    dial->SetValue(static_cast<float>(speed));
    // The place is packed into one value, x in the low 16 bits and y in the high ones: (2, 3)
    // becomes 0x00030002. Going through uint16_t keeps a negative x from setting the bits that
    // belong to y.
    dial->DrawAt(static_cast<uint16_t>(X()) | (static_cast<uint32_t>(static_cast<uint16_t>(Y())) << 16));
    changed = dial->NeedleAngle() != before;
  }

  c.SetColor(kSlotText, kOdometerText);
  c.SetColor(kSlotFill, kStripBox);
  c.SelectFont(kOdometerFont);
  tTextSize digit{};
  // Mid takes the first and the last index, so this is the first character. Its width is used for
  // every cell, which keeps the boxes equal and the row steady as the digits change.
  GetTextExtent(kOdometerFont, odometer.Mid(0, 0), &digit);
  const int cw = digit.width;
  const int length = odometer.Length();
  // Centres a row of cells cw + 3 wide: 7 characters of width 10 take 91 pixels, and on columns 0
  // to 179 the row starts at 89 - 45 = 44.
  int x = (X() + Right()) / 2 - length * (cw + 3) / 2;
  for (int i = 0; i < length; ++i) {
    // The digit boxes are cut at the screen's last column and row, and at column 0 on the left.
    const int right = std::min(x + cw + 1, static_cast<int>(kScreenRight));
    const int bottom = std::min(kOdometerTop + 1 + digit.height, static_cast<int>(kScreenBottom));
    c.DrawRect(std::max(x, 0), kOdometerTop, right, bottom, kPlainRect);
    c.DrawText(x + 1, kOdometerTop + 1, odometer.Mid(i, i), 0, 0);
    x += cw + 3;
  }
  // The default text and fill colours are put back for whatever is drawn on this canvas next.
  c.SetColor(kSlotText, kDefaultText);
  c.SetColor(kSlotFill, kDefaultFill);
  if (changed) UpdateWindow();
}

}  // namespace ui::pages
