#include "ui/pages/map_page_overlays.h"

#include <algorithm>
#include <cmath>

#include "graphics/text_layout.h"
#include "ui/pages/data_field_units.h"
#include "ui/pages/map_overlay_geometry.h"
#include "ui/pages/map_position_marker.h"

namespace ui::pages {

namespace {

constexpr int kSlotColor = 0;
constexpr int kSlotText = 1;
constexpr int kSlotTextBack = 2;
constexpr int kSlotFill = 5;
constexpr int kFrameColour = 3;
constexpr int kFrameStyle = 11;
constexpr int kBannerColour = 38;
constexpr int kDefaultFill = 6;
constexpr int kBannerFont = 9;
constexpr int kLabelFont = 4;
constexpr int kNorthFont = 10;
constexpr int kTextCentred = 3;
constexpr int kTextOnBox = 0x500;
constexpr int kTextAnchoredBelow = 0x601;
constexpr int kLabelText = 7;
constexpr int kLabelBack = 8;
constexpr int kPointerFilled = 2;

}  // namespace

void DrawFrameBand(const tMapPage& page, tCanvas& canvas) {
  if (!page.drawFrame) return;
  canvas.SetColor(kSlotColor, kFrameColour);
  const int left = page.X(), top = page.Y(), right = page.Right();
  canvas.DrawLine(left + 2, top + page.frameBand - 1, right - 2, top + page.frameBand - 1, 0, true, 0);
  canvas.DrawRect(left + 3, top + page.frameBand, right - 3, page.areaRect.bottom + 2, kFrameStyle);
}

void DrawLatitudeBanner(tCanvas& canvas, int32_t northing, tPoint point, tPoint size,
                        int32_t language) {
  canvas.SelectFont(kBannerFont);
  canvas.SetColor(kSlotFill, kBannerColour);
  canvas.DrawRect(point.x, point.y, point.x + size.x - 1, point.y + size.y - 1, 0);
  canvas.SetColor(kSlotFill, kDefaultFill);
  canvas.DrawText(point.x + size.x / 2, point.y + size.y / 2, LatitudeBannerText(northing, language),
                  kTextCentred, 0);
}

void DrawScaleLabel(const tMapPage& page, tCanvas& canvas) {
  tString text = page.scaleText;
  tUnitsSettings units = page.units;
  if (page.chartScaleActive) units.distance = 1;
  text.Append(DistanceUnitText(units, page.Language()));
  int y = page.areaRect.bottom - 2;
  if (page.stripShown) y -= page.stripHeight + 1;
  canvas.SetColor(kSlotText, kLabelText);
  canvas.SetColor(kSlotTextBack, kLabelBack);
  canvas.SelectFont(kLabelFont);
  canvas.DrawText(page.areaRect.left + 2, y, text, kTextOnBox, 0);
}

void DrawNorthIndicator(tMapPage& page, tCanvas& canvas, int16_t raise) {
  const map::tMapView* view = page.shownView.mapView.Get();
  if (view == nullptr || page.viewOrientation == kNorthUp) {
    page.northShown = 0;
    return;
  }
  page.northIndex = NextNorthIndex(page.northIndex, view->rotation);
  const tNorthIndicatorPlace place = PlaceNorthIndicator(page.areaRect, page.northIndex, raise);
  page.northTextPos = place.text;
  page.northImagePos = place.image;
  page.northInUpperHalf = place.text.y < page.Height() / 2;
  page.northShown = 1;
  canvas.SelectFont(kNorthFont);
  canvas.DrawText(place.text.x, place.text.y, tString::FromText("N"), kTextAnchoredBelow, 0);
  canvas.DrawImage(place.image.x, place.image.y, page.northImages[page.northIndex], tImagePlace::kAnchor,
                   tImageHalo::kNone);
}

void DrawDestinationBox(const tMapPage& page, tCanvas& canvas, tPoint p, double distanceNm,
                        double bearing, double course) {
  constexpr int kBoxHeight = 38;
  constexpr int kBoxStyle = 21;
  constexpr int kBoxFill = 5;
  constexpr int kBoxFrame = 7;
  constexpr double kDegreesPerRadian = 57.29577951308232;
  canvas.SetColor(kSlotFill, kBoxFill);
  canvas.SetColor(kSlotColor, kBoxFrame);
  canvas.DrawRect(p.x, p.y, page.Right(), p.y + kBoxHeight, kBoxStyle);
  canvas.SelectFont(kNorthFont);
  canvas.DrawText(p.x + 3, p.y, DestinationLabel(page.unitsMode, page.Language()), 0, 0);
  canvas.DrawText(p.x + 3, p.y + 22,
                  DestinationDistanceText(distanceNm, page.units, page.unitsMode, page.Language()), 0, 0);
  DrawDestinationArrow(canvas, static_cast<int32_t>(std::lround((bearing - course) * kDegreesPerRadian)),
                       tPoint{static_cast<int16_t>(p.x + 33), static_cast<int16_t>(p.y + 13)});
}

tPoint DgpsIconPoint(const tMapPage& page) {
  constexpr int kCornerGap = 7;
  if (page.titleShown) {
    return {static_cast<int16_t>(page.X() + page.Width() - 10), static_cast<int16_t>(page.Y() + 9)};
  }
  const int16_t top = static_cast<int16_t>(page.areaRect.top + kCornerGap);
  if (page.northShown && page.northInUpperHalf) {
    const int16_t x = std::min(page.northTextPos.x, page.northImagePos.x);
    return {static_cast<int16_t>(x - 14), top};
  }
  return {static_cast<int16_t>(page.areaRect.right - kCornerGap), top};
}

void DrawCallout(tCanvas& canvas, tPoint p, const tString& text, int32_t font, int32_t colour,
                 int32_t boxColour) {
  tTextSize size{};
  GetTextExtent(font, text, &size);
  const tCalloutPlacement place = PlaceCallout(p, static_cast<int16_t>(size.width),
                                               static_cast<int16_t>(size.height));
  if (!place.drawn) return;
  canvas.SetColorValue(kSlotFill, boxColour);
  canvas.DrawRect(place.box.left, place.box.top, place.box.right, place.box.bottom, 0);
  const tPoint pointer[3] = {place.tip, place.nearTop, place.nearBottom};
  canvas.DrawPolygon(pointer, kPointerFilled, 0, tPoint{}, 0, 0);
  canvas.SetColorValue(kSlotText, colour);
  canvas.SelectFont(font);
  canvas.DrawText(place.box.left + 2, place.box.top + 2, text, 0, 0);
}

}  // namespace ui::pages
