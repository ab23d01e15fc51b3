// The latitude/longitude grid layer: lines at a spacing fitted to the view
// (about one line every 120 pixels at most), on the user's datum, labelled
// with the user's position format shortened to what the spacing needs.

#include <cmath>
#include <numbers>

#include "map/map_settings.h"
#include "map/plotter_drawing.h"
#include "positioning/coord_settings.h"
#include "positioning/datum.h"
#include "positioning/position_text.h"

namespace map {

namespace {

// Angles are in radians throughout, as tGeoPos holds them, so the spacing rows below are written
// as multiples of these factors.
constexpr double kDegree = std::numbers::pi / 180.0;
constexpr double kMinute = kDegree / 60.0;
constexpr double kSecond = kMinute / 60.0;
constexpr double kHalfPi = std::numbers::pi / 2.0;

// Rows of spacings, largest first, each ended by -1.
constexpr double kSpacing0[] = {60 * kDegree,
                                30 * kDegree,
                                15 * kDegree,
                                10 * kDegree,
                                5 * kDegree,
                                2 * kDegree,
                                1 * kDegree,
                                0.5 * kDegree,
                                0.2 * kDegree,
                                0.1 * kDegree,
                                0.05 * kDegree,
                                0.02 * kDegree,
                                0.01 * kDegree,
                                0.005 * kDegree,
                                0.002 * kDegree,
                                0.001 * kDegree,
                                -1};
// Whole degrees first, then minutes, and decimal fractions of a minute at the end, so that the
// finest lines still fall on short values in degrees and minutes.
constexpr double kSpacing1[] = {
    60 * kDegree, 30 * kDegree,  15 * kDegree,  10 * kDegree,  5 * kDegree, 2 * kDegree,
    1 * kDegree,  30 * kMinute,  15 * kMinute,  10 * kMinute,  5 * kMinute, 2 * kMinute,
    1 * kMinute,  0.5 * kMinute, 0.2 * kMinute, 0.1 * kMinute, -1};
// The same degrees and minutes, but ending in whole seconds.
constexpr double kSpacing2[] = {
    60 * kDegree, 30 * kDegree, 15 * kDegree, 10 * kDegree, 5 * kDegree, 2 * kDegree,
    1 * kDegree,  30 * kMinute, 15 * kMinute, 10 * kMinute, 5 * kMinute, 2 * kMinute,
    1 * kMinute,  30 * kSecond, 15 * kSecond, 10 * kSecond, 5 * kSecond, -1};
// The coarse steps differ from the other rows here: 12, 6 and 3 degrees in place of 15, 10, 5 and
// 2.
constexpr double kSpacing3[] = {
    60 * kDegree, 30 * kDegree, 12 * kDegree, 6 * kDegree, 3 * kDegree, 1 * kDegree,
    30 * kMinute, 15 * kMinute, 10 * kMinute, 5 * kMinute, 2 * kMinute, 1 * kMinute,
    30 * kSecond, 15 * kSecond, 10 * kSecond, 5 * kSecond, -1};
// Indexed by the coordinate system number, so the order of the rows must stay as it is.
constexpr const double* kSpacingRows[] = {kSpacing0, kSpacing1, kSpacing2, kSpacing3};

enum : int {
  kGridColour = 45,
  kLabelTextColour = 65,
  kLabelBoxColour = 66,
  kGridFont = 9,
  kGridLineStyle = 4,
  kLabelFlags = 0x609,
};

// The length test makes a text that is too short count as having no zero there, so ShortenGridText
// can probe fixed places without reading past the end.
bool IsDigitZero(const tString& s, int i) {
  return i < s.Length() && s.At(i) == CharUnit('0');
}
bool IsBlank(const tString& s, int i) {
  return i < s.Length() && s.At(i) == CharUnit(' ');
}

// Takes a point on the user's datum; geo is a copy because DatumToWgs84 changes it in place.
tMercatorPos ToWorld(int32_t datum, tGeoPos geo) {
  DatumToWgs84(datum, geo);
  return GeoToMercator(geo);
}

}  // namespace

// Takes the first, and so the largest, spacing that is not above the target: for 0.7 degrees, row
// 0 gives 0.5 degrees. A target below the whole row gets its smallest entry, the one before the
// -1, and an unknown table number uses row 2.
double GridSpacing(int32_t table, double target) {
  const double* row = kSpacingRows[table >= 0 && table <= 3 ? table : 2];
  int i = 0;
  for (; row[i] >= 0; ++i) {
    if (row[i] <= target) return row[i];
  }
  return row[i - 1];
}

// Works on fixed places in the text: degrees in 2 to 4, fractions or minutes from 6 on. The tail
// is cut before the head, since removing the hemisphere letter shifts every place. In system 0, "N
// 47.12500" has zeros at 10 and 9 but not at 8, so 9 to 10 go, then 0 to 2, leaving "47.125".
void ShortenGridText(int32_t system, tString& t) {
  auto zero = [&](int i) { return IsDigitZero(t, i); };
  if (system == 0 && zero(10)) {
    if (!zero(9)) {
      t.Delete(10, 10);
    } else if (!zero(8)) {
      t.Delete(9, 10);
    } else if (!zero(7)) {
      t.Delete(8, 10);
    } else if (!zero(6)) {
      t.Delete(7, 10);
    } else {
      t.Delete(5, 10);
    }
  } else if (system == 1 && zero(11)) {
    if (!zero(10)) {
      t.Delete(11, 11);
    } else if (!zero(9)) {
      // Places 9 to 11 hold the decimals of the minutes. When they are all zero, the minutes go
      // too if they are 00; otherwise only the decimal point and decimals go.
      t.Delete(10, 11);
    } else if (zero(6) && zero(7)) {
      t.Delete(6, 12);
    } else {
      t.Delete(8, 11);
    }
  } else if (system == 2 && zero(12)) {
    // Seconds of 00.0 are dropped whole, together with minutes of 00; any other seconds lose just
    // the ".0".
    if (zero(9) && zero(10)) {
      if (zero(6) && zero(7)) {
        t.Delete(6, 13);
      } else {
        t.Delete(9, 13);
      }
    } else {
      t.Delete(11, 12);
    }
  }
  if (IsBlank(t, 2)) {
    t.Delete(0, IsBlank(t, 3) ? 3 : 2);
  } else {
    t.Delete(0, 1);
  }
}

int16_t GridLabelAngle(int16_t r) {
  if (r <= 90) return r;
  // Angles above 90 are turned back by half turns: 91 gives -89, 270 gives 90 and 271 gives -89.
  // Values past 359 work too, which the longitude labels need: 359 + 90 = 449 gives 89.
  const uint16_t turns = static_cast<uint16_t>(static_cast<uint16_t>(r - 91) / 180);
  return static_cast<int16_t>(r - 180 - 180 * turns);
}

void DrawGridLayer(tPlotJob& job) {
  if (!job.options[kShowGrid] || job.view.extentEast > kGridMaxExtentEast) return;
  tCanvas& canvas = job.canvas;
  canvas.SetLinePattern(0x0F0F0F0F, 32);
  canvas.SetColor(kSlotColor, kGridColour);
  canvas.SetColorValue(kSlotGap, 255);
  canvas.SetColor(kSlotText, kLabelTextColour);
  canvas.SetColor(kSlotTextBox, kLabelBoxColour);
  canvas.SelectFont(kGridFont);

  tCoordSettings coords;
  LoadCoordSettings(coords);
  tUnitsSettings units;
  LoadUnitsSettings(units);
  const int32_t format = coords.system;
  // System 3 has its own spacing row but is labelled as system 2, because ShortenGridText knows
  // only 0 to 2. An unknown system uses 2 for both.
  const int32_t table = format >= 0 && format <= 3 ? format : 2;
  const int32_t labels = format == 0 ? 0 : format == 1 ? 1 : 2;
  const int32_t datum = coords.datum;
  // The label points are already on the datum: their values are printed as
  // they stand.
  tCoordContext context = MakeCoordContext(coords, labels, units.distance2, job.language);
  context.datum = kWgs84Datum;

  const tMapView& view = job.view;
  const tGeoPos sw = MercatorToGeo(view.origin);
  const tGeoPos ne = MercatorToGeo(view.farCorner);
  // The angle that 120 pixels cover. With a screenSize.y of 239, a view 0.5 degrees high gives
  // 0.25 degrees, for which row 0 chooses 0.2.
  const double latTarget = (ne.latitude - sw.latitude) * 120.0 / (view.screenSize.y + 1);
  // The difference is wrapped so that a view across the 180 degree meridian, from 179 to -179,
  // counts as 2 degrees wide and not -358.
  const double lonTarget =
      WrapLongitude(ne.longitude - sw.longitude) * 120.0 / (view.screenSize.x + 1);
  const double b = GridSpacing(table, latTarget);
  const double c = GridSpacing(table, lonTarget);

  tMercatorPos low{view.marginRect.northMin, view.marginRect.eastMin};
  tMercatorPos high{view.marginRect.northMax, view.marginRect.eastMax};
  view.ViewToWorld(low);
  view.ViewToWorld(high);
  tGeoPos south = MercatorToGeo(low);
  tGeoPos north = MercatorToGeo(high);
  // The edges move to the user's datum before rounding, so the lines fall on round values of that
  // datum; ToWorld takes each point back for drawing.
  Wgs84ToDatum(datum, south);
  Wgs84ToDatum(datum, north);
  // South and west round down to a whole step, north and east up. With b = 0.2 degrees, edges at
  // 47.13 and 47.55 become 47.0 and 47.6. The clamps keep the latitudes between the poles.
  const double phi0 = std::max(std::floor(south.latitude / b) * b, -kHalfPi);
  const double lambda0 = WrapLongitude(std::floor(south.longitude / c) * c);
  const double phi1 = std::min(std::ceil((north.latitude - phi0) / b) * b + phi0, kHalfPi);
  // Longitudes are handled as offsets east of lambda0, since plain comparison fails across 180
  // degrees. From 179.3 to -179.6 with c = 0.5, lambda0 is 179.0, the span 1.4 rounds up to 1.5
  // and lambda1 becomes -179.5.
  double span = WrapLongitude(north.longitude - lambda0);
  const double lambda1 = WrapLongitude(std::ceil(span / c) * c + lambda0);
  span = WrapLongitude(lambda1 - lambda0);

  const int16_t latAngle = GridLabelAngle(view.rotation);
  const int16_t lonAngle = GridLabelAngle(static_cast<int16_t>(view.rotation + 90));
  tString part1, part2, part3;
  bool hemisphere = true;
  // The context was made for the system in labels, so the text has the layout that ShortenGridText
  // cuts.
  auto label = [&](const tGeoPos& at, bool latitude) {
    FormatPosition(context, at, part1, part2, part3, hemisphere, ' ', kContextSystem);
    tString text = latitude ? part1 : part2;
    ShortenGridText(labels, text);
    return text;
  };
  // Parallels and meridians are straight in a Mercator picture, so the two ends are enough.
  auto drawLine = [&](const tGeoPos& a, const tGeoPos& z) {
    tPoint sa, sz;
    if (view.LineToScreen(ToWorld(datum, a), ToWorld(datum, z), sa, sz)) {
      canvas.DrawLine(sa.x, sa.y, sz.x, sz.y, kGridLineStyle, false, 0);
    }
  };
  auto drawLabel = [&](const tGeoPos& at, const tString& text, int16_t angle) {
    tPoint s;
    if (view.WorldToScreenClipped(ToWorld(datum, at), s)) {
      canvas.DrawText(s.x, s.y, text, kLabelFlags, angle);
    }
  };

  // Starts at 1 and stops before phi1 because both bounds lie on or outside the area's edges. Each
  // latitude is computed from i, so rounding errors do not add up from line to line.
  for (int32_t i = 1;; ++i) {
    const double phi = phi0 + i * b;
    if (!(phi < phi1)) break;
    drawLine({phi, lambda0}, {phi, lambda1});
    // One text serves the whole parallel. Its labels stand half a step between the meridians,
    // clear of the crossings: at 0.25, 0.75 and 1.25 degrees for c = 0.5 and a span of 1.5.
    const tString text = label({phi, WrapLongitude(lambda0 + c / 2)}, true);
    for (int32_t k = 0;; ++k) {
      const double offset = c / 2 + k * c;
      if (!(offset < span)) break;
      drawLabel({phi, WrapLongitude(lambda0 + offset)}, text, latAngle);
    }
  }
  for (int32_t i = 1;; ++i) {
    const double offset = i * c;
    if (!(offset < span)) break;
    const double lambda = WrapLongitude(lambda0 + offset);
    drawLine({phi0, lambda}, {phi1, lambda});
    const tString text = label({phi0 + b / 2, lambda}, false);
    for (int32_t k = 0;; ++k) {
      const double phi = phi0 + b / 2 + k * b;
      if (!(phi < phi1)) break;
      drawLabel({phi, lambda}, text, lonAngle);
    }
  }
}

}  // namespace map
