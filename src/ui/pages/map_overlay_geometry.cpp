/*
 * Turns positions, speeds, distances and units settings into the integers and strings that the map
 * page's overlays draw. The functions keep no state between calls: where a result depends on
 * earlier paints, the caller passes the earlier value in, as with the step in NextNorthIndex or
 * the two expiry variables in InfoBoxDue. Boxes built here have inclusive edges, so a width is
 * right - left + 1.
 */
#include "ui/pages/map_overlay_geometry.h"

#include <algorithm>
#include <cmath>

#include "kernel/numeric.h"

#include "ui/pages/data_field_units.h"

namespace ui::pages {

namespace {

constexpr int16_t kScreenRight = 179;
constexpr int16_t kScreenBottom = 239;
constexpr int16_t kScreenMiddleX = 90;
// Slightly more than half a step (11.25 degrees), so a north that wavers about the border between
// two steps does not switch the arrow back and forth.
constexpr int32_t kNorthHysteresis = 12;
constexpr int32_t kAviationUnitsMode = 2;

void AppendTwoDigits(tString& text, int32_t value) {
  if (value < 10) text.AppendChar('0');
  text.AppendInt(value);
}

}  // namespace

tString FormatDuration(int32_t seconds) {
  tString text;
  const int32_t hours = seconds / 3600;
  if (hours > 0) {
    text.AppendInt(hours);
    text.AppendChar(':');
  }
  const int32_t minutes = (seconds % 3600) / 60;
  // A text that is not empty means hours were written, and then the minutes need their leading
  // zero: 65 s gives 1:05, 3665 s gives 1:01:05.
  if (text.Length() > 0) {
    AppendTwoDigits(text, minutes);
  } else {
    text.AppendInt(minutes);
  }
  text.AppendChar(':');
  AppendTwoDigits(text, seconds % 60);
  return text;
}

int32_t MarkerAngle(int32_t degrees) {
  if ((degrees > -5 && degrees < 5) || (degrees > 355 && degrees < 365)) return 0;
  return degrees;
}

int16_t NextNorthIndex(int16_t current, int32_t rotationDegrees) {
  // North lies opposite the view's turn. Brought into 0..359 first: a view
  // may carry any rotation, and the step must stay an index of the sixteen
  // arrow images.
  int32_t north = (360 - rotationDegrees) % 360;
  if (north < 0) north += 360;
  // The step's angle in whole degrees (step 1 gives 22) is taken from north and the difference
  // folded to the shorter way round: north 350 against step 0 becomes -10, within the hysteresis.
  int32_t diff = north - current * 45 / 2;
  diff %= 360;
  if (diff > 180) diff -= 360;
  if (diff < -180) diff += 360;
  if (diff <= kNorthHysteresis && diff >= -kNorthHysteresis) return current;
  // Rounds to the nearest step in integers. North 13 gives 97 / 90 = 1; 349 and above give 16,
  // which is step 0 again.
  int32_t index = (north * 4 + 45) / 90;
  if (index > 15) index -= 16;
  return static_cast<int16_t>(index);
}

tHeadingTimeMarks ChooseTimeMarks(double speedKnots, double lineNm) {
  // The speed arrives as a float and the distances stay floats, so that 60
  // knots make exactly 4 nm in four minutes.
  const float speed = static_cast<float>(speedKnots);
  float distance = speed * 8.0f;
  int32_t seconds = 28800;
  // The test on seconds ends the loop when even the shortest time does not fit. At 60 knots on a 5
  // nm line the distance halves from 480 nm down to 3.75 nm at 225 s, is then set to 4 nm at 240
  // s, and fits.
  while (distance > lineNm && seconds > 1) {
    distance /= 2;
    seconds /= 2;
    // Halving from 8 hours reaches an odd count only at 225 s; four minutes
    // read better on the line.
    if ((seconds & 1) != 0 && seconds > 100) {
      seconds = 240;
      distance = speed * 0.06666667f;
    }
  }
  tHeadingTimeMarks marks;
  marks.seconds = seconds;
  marks.distance = distance;
  marks.oneAndHalf = 1.5 * distance <= lineNm;
  return marks;
}

tNorthIndicatorPlace PlaceNorthIndicator(const tAreaRect& area, int16_t index, int16_t raise) {
  constexpr int32_t kCornerInset = 28;
  constexpr int32_t kArrowDistance = 18;
  constexpr int32_t kEdgeGap = 7;
  int32_t tx = area.right - kCornerInset;
  int32_t ty = area.bottom - kCornerInset - raise;
  const int32_t angle = index * 45 / 2;
  int32_t ix = tx + ((IntSinDeg(angle) * kArrowDistance) >> 16);
  int32_t iy = ty + ((-IntCosDeg(angle) * kArrowDistance) >> 16);
  // The smaller gap moves both points, so the outer one ends 7 pixels from the edge and their
  // offset stays. With the right edge at 179 and step 0, both x are 151, the gap is 21 and both
  // end at 172.
  const int32_t right = std::min(area.right - tx - kEdgeGap, area.right - ix - kEdgeGap);
  if (right > 0) {
    tx += right;
    ix += right;
  }
  const int32_t up = std::min(ty - area.top - kEdgeGap, iy - area.top - kEdgeGap);
  if (up > 0) {
    ty -= up;
    iy -= up;
  }
  return {{static_cast<int16_t>(tx), static_cast<int16_t>(ty)},
          {static_cast<int16_t>(ix), static_cast<int16_t>(iy)}};
}

tString RangeRingLabel(double rangeMetres, const tUnitsSettings& units, int32_t ring) {
  constexpr double kNmPerMetre = 0.0005399568034573858;
  const double quarter = rangeMetres * DistanceFactor(units) * kNmPerMetre / 4;
  return tString::FromDouble(ring * quarter, 1);
}

tPoint HeadingMarkNormal(double screenAngle) {
  tPoint n{static_cast<int16_t>(std::lround(10 * std::cos(screenAngle))),
           static_cast<int16_t>(std::lround(10 * std::sin(screenAngle)))};
  if (n.x < 0) n = {static_cast<int16_t>(-n.x), static_cast<int16_t>(-n.y)};
  return n;
}

bool HeadingMarkInBounds(int32_t x, int32_t y) {
  return x >= -1000 && x <= 1179 && y >= -1000 && y <= 1239;
}

// Skipped marks leave no gap in out: the count covers the packed entries, and index keeps the
// place on the line. labelled is only ever set to true here, so the array must come in with its
// default values.
int HeadingDistanceMarks(tPoint s, tPoint v, tPoint n, tHeadingMark (&out)[kHeadingMarkCount]) {
  int count = 0;
  for (int i = 1; i <= kHeadingMarkCount; ++i) {
    const int32_t x = s.x + i * v.x / kHeadingMarkCount;
    const int32_t y = s.y + i * v.y / kHeadingMarkCount;
    if (!HeadingMarkInBounds(x, y)) continue;
    tHeadingMark& m = out[count++];
    m.from = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
    m.index = static_cast<int16_t>(i);
    int divisor = 3;
    m.width = 0;
    if (i % 8 == 0) {
      divisor = 1;
      m.width = 1;
      m.labelled = true;
    } else if (i % 4 == 0) {
      divisor = 2;
      m.width = 1;
    }
    m.to = {static_cast<int16_t>(x + n.x / divisor), static_cast<int16_t>(y + n.y / divisor)};
  }
  return count;
}

tString DestinationDistanceText(double distanceNm, const tUnitsSettings& units,
                                int32_t unitsMode, int32_t language) {
  const double value = distanceNm * DistanceFactor(units);
  if (value < 0.1 && unitsMode != kAviationUnitsMode) {
    tString text;
    text.AppendInt(static_cast<int32_t>(std::lround(std::fabs(distanceNm * SmallDistanceFactor(units)))));
    text.Append(SmallDistanceUnitText(units, language));
    return text;
  }
  tString text = FormatNumber(value, 5, value < 100 ? 1 : 0);
  if (value <= 999) text.Append(DistanceUnitText(units, language));
  return text;
}

tString ShortGoToLabel(const tString& goTo) {
  if (goTo.Length() >= 3 && goTo.At(2) == CharUnit(' ')) {
    tString label = goTo.Mid(0, 1);
    label.AppendChar(':');
    return label;
  }
  return goTo.Mid(0, (goTo.Length() < 4 ? goTo.Length() : 4) - 1);
}

// The unsigned subtraction stays right when the tick count wraps. With start 1000, a paint at 4000
// is still in time; one at 4001 sets expired and is the last to show the box outside the distance
// mode.
bool InfoBoxDue(uint8_t& expired, uint32_t& start, uint32_t now, int32_t mode, bool popupInfo) {
  const bool distanceMode = mode == kMapModeDistance;
  if (expired != 0 && !distanceMode) return false;
  if (start == 0) {
    start = now;
    expired = 0;
  } else if (now - start > kInfoBoxShowMs) {
    // Drawn once more; the next paint leaves it out.
    expired = 1;
  }
  return popupInfo || distanceMode;
}

uint32_t IntersectRect(tAreaRect& r, tPoint a, tPoint b) {
  uint32_t empty = 0;
  if (a.x > r.left) r.left = a.x;
  if (a.y > r.top) r.top = a.y;
  if (b.x < r.right) r.right = b.x;
  if (b.y < r.bottom) r.bottom = b.y;
  if (r.right < r.left) {
    r.right = r.left;
    empty |= kIntersectEmptyX;
  }
  if (r.bottom < r.top) {
    r.bottom = r.top;
    empty |= kIntersectEmptyY;
  }
  return empty;
}

tCalloutPlacement PlaceCallout(tPoint p, int16_t w, int16_t h) {
  tCalloutPlacement c;
  c.tip = p;
  // The box measures w + 5 by h + 5 pixels. Point (100, 120) with w 40 and h 10 gives x 108..152
  // and y 93..107.
  const int16_t top = static_cast<int16_t>(p.y - h - 17);
  const int16_t bottom = static_cast<int16_t>(p.y - 13);
  if (p.x - 2 < kScreenMiddleX) {
    c.box = {static_cast<int16_t>(p.x - w - 12), top, static_cast<int16_t>(p.x - 8), bottom};
    c.nearTop = {c.box.right, top};
    c.nearBottom = {c.box.right, bottom};
  } else {
    c.box = {static_cast<int16_t>(p.x + 8), top, static_cast<int16_t>(p.x + w + 12), bottom};
    c.nearTop = {c.box.left, top};
    c.nearBottom = {c.box.left, bottom};
  }
  // Clips a copy: box keeps its full size even when part of it is off the screen.
  tAreaRect visible = c.box;
  const uint32_t empty = IntersectRect(visible, tPoint{0, 0}, tPoint{kScreenRight, kScreenBottom});
  c.drawn = empty == 0 && visible.right - visible.left + 1 >= 3 && visible.bottom - visible.top + 1 >= 3;
  return c;
}

tExitServiceIcons CollectExitServices(const int32_t* services, int32_t count) {
  tExitServiceIcons icons;
  for (int32_t i = 0; i < count; ++i) {
    bool seen = false;
    for (int16_t j = 0; j < icons.count; ++j) seen = seen || icons.symbols[j] == services[i];
    // Tested before the limit, so a repeat of one of the five kept services does not set more.
    if (seen) continue;
    if (icons.count == kExitBoxMaxServices) {
      icons.more = true;
      break;
    }
    icons.symbols[icons.count++] = services[i];
  }
  return icons;
}

tString ExitBoxTitle(const tString& number, const tString& mile, int32_t language) {
  const bool numbered = number.Length() > 0;
  tString title = map::MapText(numbered ? map::tMapText::kExit : map::tMapText::kMile, language);
  title.AppendChar(' ');
  title.Append(numbered ? number : mile);
  return title;
}

bool PlaceExitBox(tPoint cursor, int16_t w, int16_t h, tAreaRect& box) {
  constexpr int32_t kCursorGap = 20;
  constexpr int32_t kMargins = 4;
  const int32_t width = w + kMargins, height = h + kMargins;
  // Cursor (150, 30) with w 60 and h 20: the box, 64 wide, would start at 171 and is pulled left
  // to 116..179; above the cursor it would start at -14, so it goes below, to 51..74.
  int32_t left = cursor.x + kCursorGap + 1;
  if (left + width - 1 > kScreenRight) left = kScreenRight + 1 - width;
  if (left < 0) return false;
  int32_t top = cursor.y - kCursorGap - height;
  if (top < 0) top = cursor.y + kCursorGap + 1;
  if (top + height - 1 > kScreenBottom) return false;
  box = {static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(left + width - 1),
         static_cast<int16_t>(top + height - 1)};
  return true;
}

tSpeedometerSteps SpeedometerSteps(int32_t scale) {
  tSpeedometerSteps steps;
  int32_t step = (scale - scale % 100) / 10;
  // Keeps the minor step at 2 or more: scale 250 gives steps 20 and 4, scale 90 gives 10 and 2.
  if (step < 10) step = 10;
  steps.step = static_cast<int16_t>(step);
  steps.minor = static_cast<int16_t>(step / 5);
  return steps;
}

}  // namespace ui::pages
