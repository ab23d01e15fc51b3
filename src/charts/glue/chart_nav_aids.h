#pragma once
// The nav aids of a first-generation chart: each nav-aid text of the cell
// (buoys, beacons, lights, radar beacons, tanks) read into its class (mark
// kind, colours, light) and shown as a symbol of image list 2. The coast
// pass collects the symbols of the window into the window's label table
// after the land is drawn (a mark on land is shown as a light or a plain
// mark); the symbol pass draws the table on the window canvas on top of
// the chart picture.
//
// Context: the drawing task, under the glue's engine-wide mutex.

#include <cstdint>

#include "charts/glue/chart_object_pass.h"
#include "charts/kernel/chart_status.h"
#include "charts/kernel/chart_surface.h"
#include "map/map_database.h"

namespace charts::glue {

// The image list of the chart symbols on the window canvas.
inline constexpr int32_t kChartSymbolImageList = 2;
// How far beyond the window a nav aid is still collected, in pixels.
inline constexpr int32_t kNavAidMargin = 32;

// Mark kinds.
enum : int32_t {
  kNavAidPlain = 0,
  kNavAidMarker = 1,   // "!"
  kNavAidMooring = 2,  // "MB"
  kNavAidBuoy = 3,     // one colour
  kNavAidBanded = 4,   // two or three colours
  kNavAidLight = 5,
  kNavAidRacon = 6,
  kNavAidLeadingLights = 7,
  kNavAidTank = 8,
};
// Lights: none, lit, a white light.
enum : int32_t { kUnlit = 0, kLit = 1, kWhiteLight = 2 };
inline constexpr int32_t kNoColour = -1;

struct NavAidClass {
  bool onLand = false;
  int32_t kind = kNavAidPlain;
  int32_t colour1 = 0, colour2 = kNoColour, colour3 = kNoColour;
  int32_t light = kUnlit;
  int32_t lightColour = 0;
};

// Whether a chart surface point (kernel coordinates) lies on land: the first
// of the point, the pixels right, left, above and below it that is not 0 (the
// coastline's colour) decides, land being 11 with Fill Land With Gray and 15
// without.
bool NavAidOnLand(bool fillLandWithGray, int32_t x, int32_t y, const kernel::ChartSurface* s);

// The class of a nav-aid text at a chart surface point. The mark's prefix
// (case-insensitive) gives kind and colours, a light character ("FL", "F",
// "ISO", "Q", "VQ", "OC") a light, and the character after the light's
// group its colour ("W" a white light); a plain mark with a light is a
// light; a mooring, buoy or banded mark on land is a light when lit, else
// plain.
NavAidClass ClassifyNavAid(const kernel::ChartSurface* s, const char* text, int32_t x, int32_t y,
                           bool fillLandWithGray);

// The symbol of a class (an image of image list 2).
int32_t NavAidSymbol(const NavAidClass& c);

// Adds the nav aids of the context's current map (text kind 3) that lie in
// the renderer's window grown by 32 pixels on every side to the window's
// label table, while it holds fewer than 100 entries: the symbol, the
// screen position and the text. Nothing without a table. Stops with the
// renderer's stop flag, at the layer's end or on an error (answered).
kernel::ChartStatus CollectNavAidLabels(const ChartObjectPass& pass);

// Draws each entry of the window's label table, in order, as its image of
// image list 2 at its screen position on the renderer's canvas.
void DrawNavAidLabels(const ChartObjectPass& pass);

// The window's label table (the slot's), or null.
map::tLabelTable* WindowLabelTable(const ChartObjectPass& pass);

// The screen pixel of the view's centre (the rotation reference), which the
// chart view's origin stands for.
graphics::tPoint32 ChartViewOriginOnScreen(const map::tMapView& view);
// A map pixel's screen position: the view origin's screen position plus the
// pixel's offset from the context view's origin, y downwards.
graphics::tPoint32 ChartPixelOnScreen(const ChartObjectPass& pass, int32_t x, int32_t y);

}  // namespace charts::glue
