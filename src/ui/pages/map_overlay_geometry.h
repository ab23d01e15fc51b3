#pragma once
// The numbers behind the map page's overlays, apart from any canvas: the
// marker's angle, the north indicator's step, the heading line's time marks
// and their texts, the destination box's distance and label, where a
// callout box goes, which of a highway exit's services get an icon, and the
// speedometer's steps. The overlays draw what these compute, so tests can
// check the numbers without reading pixels.
//
// Pure functions: no lock.

#include <cstdint>

#include "kernel/string.h"
#include "kernel/time_settings.h"
#include "map/map_points.h"
#include "ui/pages/layer.h"
#include "ui/pages/map_page.h"

namespace ui::pages {

// "1:30:00", "4:00", "1:02:05": hours only when there are any, the minutes
// two digits wide behind them, the seconds always two digits wide.
tString FormatDuration(int32_t seconds);

// The angle the position marker is drawn at: within 5 degrees of north
// (exclusive) the marker stands straight up, so a heading that wavers
// around north does not make it flicker.
int32_t MarkerAngle(int32_t degrees);

// The north indicator's next step (0..15, 22.5 degrees each) for a view
// rotated by rotationDegrees: the indicator keeps its step until north has
// moved more than 12 degrees away from it, then takes the nearest one.
int16_t NextNorthIndex(int16_t current, int32_t rotationDegrees);

// The heading line's time marks: the time T (seconds) a boat at speed
// covers the distance d (nautical miles) in, halved from 8 hours until d
// fits the line (a 225 s step becomes 240 s), and whether the mark at
// 1.5 d still lies on the line.
struct tHeadingTimeMarks {
  int32_t seconds = 0;
  double distance = 0;  // nautical miles
  bool oneAndHalf = false;
};
// speedKnots above 0; lineNm the line's length in nautical miles.
tHeadingTimeMarks ChooseTimeMarks(double speedKnots, double lineNm);

// Where the north indicator's "N" and arrow image go in the map area:
// from 28 pixels inside its bottom-right corner, raised by raise (the
// cursor strip and the destination box), the arrow 18 pixels from the "N"
// towards north (index steps of 22.5 degrees); then the pair is moved to
// end 7 pixels from the area's top-right corner.
struct tNorthIndicatorPlace {
  tPoint text;
  tPoint image;
};
tNorthIndicatorPlace PlaceNorthIndicator(const tAreaRect& area, int16_t index, int16_t raise);

// The label of range ring j (1..4): j quarters of the view's range (in
// metres) in the user's distance unit, with one decimal.
tString RangeRingLabel(double rangeMetres, const tUnitsSettings& units, int32_t ring);

// The heading line's marks stand on the side that the line's normal n
// (10 pixels, from the line's screen angle U in radians) points to, the
// same side whatever the heading: n is turned round when it points left.
tPoint HeadingMarkNormal(double screenAngle);
// The sixteen distance marks along the line from s over the screen vector
// v: every fourth a half mark of width 1, the eighth and sixteenth a full
// mark carrying the distance label at its end, the rest a third mark of
// width 0. Marks whose foot lies outside x -1000..1179 or y -1000..1239
// are left out.
struct tHeadingMark {
  tPoint from;
  tPoint to;
  int16_t width = 0;
  int16_t index = 0;  // 1..16 along the line
  bool labelled = false;
};
inline constexpr int kHeadingMarkCount = 16;
int HeadingDistanceMarks(tPoint s, tPoint v, tPoint n, tHeadingMark (&out)[kHeadingMarkCount]);
// A point of the heading line's marks lies within the bounds above.
bool HeadingMarkInBounds(int32_t x, int32_t y);

// The destination box's distance: below 0.1 of the distance unit (and not
// in the aviation units mode 2) in feet or metres, rounded; otherwise the
// distance unit with one decimal below 100, followed by the unit's name
// up to 999.
tString DestinationDistanceText(double distanceNm, const tUnitsSettings& units,
                                int32_t unitsMode, int32_t language);
// The destination box's label from the full "Go to:" text of the language:
// its first two units and ":" when the third is a blank, else its first
// four units. (Mode 2 shows "To:" instead; the caller chooses.)
tString ShortGoToLabel(const tString& goTo);

// The two-map layout's "Active Map" and "Over Zoomed".
tString MapActiveMapText(int32_t language);
tString MapOverZoomedText(int32_t language);
// The banner that replaces the map beyond the latitude limit: "Too far
// north." (a northing above 0) or "Too far south.", a line feed and "Map not
// available.".
tString LatitudeBannerText(int32_t northing, int32_t language);
// The destination box's label: "To:" in the aviation units mode 2, else
// the language's "Go to:" shortened by ShortGoToLabel.
tString DestinationLabel(int32_t unitsMode, int32_t language);

// The cursor information box's expiry: the first paint after a key starts
// the clock (start 0 means not started; every key clears both), the box
// goes 3000 ms after that except in the distance mode 3, and it shows only
// with the popup information on or in mode 3. Returns whether the box is
// drawn at this paint; now is the tick count in milliseconds.
inline constexpr uint32_t kInfoBoxShowMs = 3000;
inline constexpr int32_t kMapModeDistance = 3;
bool InfoBoxDue(uint8_t& expired, uint32_t& start, uint32_t now, int32_t mode, bool popupInfo);

// A callout box beside point p for a text of w x h pixels: left of the
// point when the point lies in the left half (p.x - 2 < 90), else right;
// the pointer runs from p to the box's near corners. drawn is false when
// less than 3 pixels of the box remain on the screen either way.
struct tCalloutPlacement {
  tAreaRect box;
  tPoint tip;
  tPoint nearTop;
  tPoint nearBottom;
  bool drawn = false;
};
tCalloutPlacement PlaceCallout(tPoint p, int16_t w, int16_t h);

// Clips r to the rectangle (a, b), edges inclusive; an empty result keeps
// its left and top (right = left, bottom = top). Returns
// kIntersectEmptyX / kIntersectEmptyY for the directions in which nothing
// of r remained.
inline constexpr uint32_t kIntersectEmptyX = 1;
inline constexpr uint32_t kIntersectEmptyY = 2;
uint32_t IntersectRect(tAreaRect& r, tPoint a, tPoint b);

// The highway exit box shows at most five distinct services; a sixth
// distinct one ends the walk and shows "..." instead.
inline constexpr int kExitBoxMaxServices = 5;
struct tExitServiceIcons {
  int32_t symbols[kExitBoxMaxServices] = {};
  int16_t count = 0;
  bool more = false;
};
tExitServiceIcons CollectExitServices(const int32_t* services, int32_t count);

// The exit box's title: "Exit " and the exit's number, or "Mile " and
// the mile marker when the exit has no number.
tString ExitBoxTitle(const tString& number, const tString& mile, int32_t language);
// The exit box for content of w x h pixels (2 pixels of margin all round)
// 20 pixels off the cursor's screen point: right of and above it, moved
// left to end at the screen's right edge, below the cursor when there is no
// room above. False when it would start left of the screen or reach its
// bottom.
bool PlaceExitBox(tPoint cursor, int16_t w, int16_t h, tAreaRect& box);

// The speedometer's major step (the scale's hundreds over 10, at least 10)
// and minor step (a fifth of it).
struct tSpeedometerSteps {
  int16_t step = 10;
  int16_t minor = 2;
};
tSpeedometerSteps SpeedometerSteps(int32_t scale);

}  // namespace ui::pages
