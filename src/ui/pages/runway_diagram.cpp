/*
 * Draws an airport's runways as lines scaled to fit a rectangle, and reports the area they cover.
 * Both entry points go through RunwayEnds, which copies the end positions and works out extent and
 * minimum. Drawing asks for a lone runway's missing ends to be filled in from its name, while
 * GetRunwayBounds leaves that to its caller. The extent then sets the scale and centre that turn
 * positions into pixels.
 */
#include "ui/pages/runway_diagram.h"

#include <vector>

#include "graphics/canvas.h"
#include "kernel/numeric.h"

namespace ui::pages {

namespace {

// Solid, its width and round ends the canvas's line-end size.
constexpr int kRunwayLineStyle = 8;
// The marked end's name: centred on the end.
constexpr int kEndNameFlags = 0x403;
// Stands in for an axis with no extent, so that the other axis decides the scale.
constexpr float kNoScale = 1e10f;
constexpr float kMarkedShrink = 0.75f;
// The length a lone runway without position data is drawn with.
constexpr int32_t kLoneRunwayLength = 65536;

struct tRunwayEnds {
  tMercatorPos end[2];
};

// Four zeros mean no position; a single nonzero coordinate is enough to count as one.
bool HasPosition(const tMercatorPos& a, const tMercatorPos& b) {
  return a.northing != 0 || a.easting != 0 || b.northing != 0 || b.easting != 0;
}

// The number an end's name starts with ("09" 9, "27L" 27); 0 without one.
int32_t RunwayNumber(const tString& name) {
  int32_t number = 0;
  for (int i = 0; i < name.Length(); ++i) {
    const tUnit unit = name.At(i);
    const uint8_t c = UnitChar(unit);
    if (UnitBank(unit) != 0 || c < '0' || c > '9') break;
    number = number * 10 + (c - '0');
    // Stops long digit runs before the next multiplication could overflow.
    if (number > 36000) break;
  }
  return number;
}

// The ends as drawn: the record's, with a lone runway without position
// data filled in on request. The record itself is left alone: its runway
// list is shared with the map item it came from.
std::vector<tRunwayEnds> RunwayEnds(const map::tAirportDetails& airport, bool fillInLone,
                                    tMercatorPos& extent, tMercatorPos& minimum) {
  const int32_t count = airport.runways.Count();
  std::vector<tRunwayEnds> ends(static_cast<size_t>(count > 0 ? count : 0));
  int32_t heading = 0;
  for (int32_t i = 0; i < count; ++i) {
    const map::tRunway& r = airport.runways[i];
    ends[static_cast<size_t>(i)] = tRunwayEnds{{r.end1, r.end2}};
    if (!HasPosition(r.end1, r.end2) && fillInLone) heading = 10 * RunwayNumber(r.end1Name);
  }
  // The second pass runs only after a lone runway was filled in, to measure its new ends.
  for (int pass = 0; pass < 2; ++pass) {
    bool any = false;
    int64_t maxN = 0, maxE = 0, minN = 0, minE = 0;
    for (const tRunwayEnds& r : ends) {
      // Counting the zeros of a runway without position would stretch the bounds to the origin.
      if (!HasPosition(r.end[0], r.end[1])) continue;
      for (const tMercatorPos& p : r.end) {
        // The first point seeds all four limits, since starting from zero would pull the origin
        // in.
        if (!any) {
          maxN = minN = p.northing;
          maxE = minE = p.easting;
          any = true;
          continue;
        }
        if (p.northing > maxN) maxN = p.northing;
        if (p.northing < minN) minN = p.northing;
        if (p.easting > maxE) maxE = p.easting;
        if (p.easting < minE) minE = p.easting;
      }
    }
    extent = {SaturateToInt(maxN - minN), SaturateToInt(maxE - minE)};
    minimum = {static_cast<int32_t>(minN), static_cast<int32_t>(minE)};
    if (pass > 0 || !fillInLone || count != 1 || extent.northing != 0 || extent.easting != 0) break;
    // The first end stays put and the second lies along the heading: "09" gives 90 degrees, so
    // cosine 0 north and a positive sine east.
    ends[0].end[1] = {IntCosDeg(heading), IntSinDeg(heading)};
  }
  return ends;
}

}  // namespace

void GetRunwayBounds(const map::tAirportDetails& airport, tMercatorPos& extent,
                     tMercatorPos& minimum, bool fillInLone) {
  RunwayEnds(airport, fillInLone, extent, minimum);
}

void DrawAirportDiagram(tCanvasRef canvas, tPoint origin, tPoint size,
                        const map::tAirportDetails& airport, int32_t markedRunway,
                        int32_t markedEnd) {
  tCanvas* c = canvas.Get();
  const int32_t count = airport.runways.Count();
  if (!c || count <= 0) return;
  tMercatorPos extent, minimum;
  const std::vector<tRunwayEnds> ends = RunwayEnds(airport, true, extent, minimum);
  if (extent.northing <= 0 && extent.easting <= 0) return;
  const int64_t centreN = minimum.northing + extent.northing / 2;
  const int64_t centreE = minimum.easting + extent.easting / 2;
  const int32_t cx = origin.x + size.x / 2;
  const int32_t cy = origin.y + size.y / 2;
  float scale = kNoScale;
  if (extent.easting > 0) scale = static_cast<float>(size.x) / static_cast<float>(extent.easting);
  const float northScale = extent.northing > 0
                               ? static_cast<float>(size.y) / static_cast<float>(extent.northing)
                               : kNoScale;
  // The smaller scale fits both axes: 100 by 80 pixels over 2000 east and 1000 north gives 0.05
  // and 0.08, so 0.05, or 0.0375 with a marked end.
  if (northScale < scale) scale = northScale;
  const bool marked = markedRunway >= 0;
  if (marked) scale *= kMarkedShrink;
  const auto pixel = [&](const tMercatorPos& p) {
    return tPoint{static_cast<int16_t>(RoundToInt(static_cast<double>(p.easting - centreE) * scale) + cx),
                  static_cast<int16_t>(cy - RoundToInt(static_cast<double>(p.northing - centreN) * scale))};
  };
  for (const tRunwayEnds& r : ends) {
    const tPoint a = pixel(r.end[0]);
    const tPoint b = pixel(r.end[1]);
    c->DrawLine(a.x, a.y, b.x, b.y, kRunwayLineStyle, true, 0);
  }
  if (marked && markedRunway < count) {
    const map::tRunway& r = airport.runways[markedRunway];
    // Any value but 0 selects the second end.
    const int end = markedEnd == 0 ? 0 : 1;
    const tPoint at = pixel(ends[static_cast<size_t>(markedRunway)].end[end]);
    c->DrawText(at.x, at.y, end == 0 ? r.end1Name : r.end2Name, kEndNameFlags, 0);
  }
}

}  // namespace ui::pages
