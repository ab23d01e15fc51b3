/*
 * Puts tide and current stations on the map. DrawStationPoint chooses by the map scale between a
 * plain image and a live symbol; for a live one it first rules out positions off the screen,
 * because evaluating a station reads the library's file. The evaluation reads the station, the
 * constants it points to and the year's factors, and passes them to the bound services. The symbol
 * drawing changes the target's colours, fonts and line ends without putting them back, so
 * DrawStationPoint holds a tSavedDrawState around it.
 */
#include "map/station_symbols.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "kernel/numeric.h"
#include "map/ky5_library.h"
#include "map/ky5_stream.h"
#include "map/map_unit_texts.h"
#include "map/tide_section.h"
#include "positioning/gps_service.h"

namespace map {

namespace {

// ---- the port ----------------------------------------------------------------------

tStationServices gDefaultServices;
// Never null: BindStationServices swaps null for the default object, so StationServices can
// dereference it without a test.
tStationServices* gServices = &gDefaultServices;

// ---- the tide section --------------------------------------------------------------

// Keeps the file's position for the block walk.
class tKeptPosition {
 public:
  // Takes the position at construction and seeks back in the destructor, so the failing returns of
  // the evaluation restore it as well as the successful one.
  explicit tKeptPosition(tStream& s) : s_(s), at_(Ky5Position(s)) {}
  ~tKeptPosition() { Ky5Seek(s_, at_); }
  tKeptPosition(const tKeptPosition&) = delete;
  tKeptPosition& operator=(const tKeptPosition&) = delete;

 private:
  tStream& s_;
  int64_t at_;
};

// ---- symbols -------------------------------------------------------------------------

constexpr int32_t kTideMargin = 52;
constexpr int32_t kCurrentMarginX = 27;
constexpr int32_t kCurrentMarginY = 30;

// Tide heights come in metres and current speeds in knots, so the factors multiply: 2.5 m shows as
// 8.2 feet.
constexpr double kFeetPerMetre = 3.2808;
constexpr double kFathomsPerMetre = 0.5468054531814235;
constexpr double kStatutePerKnot = 1.151;
constexpr double kKilometresPerKnot = 1.8532;

// Height units of the units record's third selection; speed units of its
// first.
constexpr int32_t kHeightFeet = 0;
constexpr int32_t kHeightFathoms = 1;
constexpr int32_t kHeightMetres = 2;
constexpr int32_t kSpeedStatute = 0;
constexpr int32_t kSpeedKnots = 1;
constexpr int32_t kSpeedMetric = 2;

constexpr int kPenSlot = 0;
constexpr int kTextSlot = 1;
constexpr int kTextBackSlot = 2;
constexpr int kFillSlot = 5;
constexpr int kImageSlot = 16;
constexpr int kImageColour = 70;
constexpr int kBlack = 0;
constexpr int kBarGrey = 8;
constexpr int kArrowWhite = 15;
constexpr int kValueFont = 2;
constexpr int kUnitFont = 32;
constexpr int kSpeedFont = 9;
constexpr int kValueFlags = 0x201;
constexpr int kUnitFlags = 0x1;
constexpr int kSpeedFlags = 0x601;
constexpr int kWideLine = 8;
constexpr int kPlainLine = 0;
constexpr int kFilledRect = 0;
constexpr int kFilledTriangle = 2;
// The gauge bar: its columns from the image's anchor, its rows and steps.
constexpr int32_t kBarLeft = -8;
constexpr int32_t kBarRight = -6;
constexpr int32_t kBarHalf = 9;
// Nineteen steps for the nineteen rows y - 9 .. y + 9. A full gauge comes out at y - 10, which
// DrawTideSymbol holds at y - 9.
constexpr double kBarSteps = 19.0;

// The arrow: head (0 .. 2) and shaft (3 .. 6), closed at the eighth point,
// turned about its middle.
constexpr int32_t kArrowPoints = 8;
constexpr tPoint32 kArrow[kArrowPoints] = {{0, 22},  {12, 0}, {24, 22}, {20, 22},
                                           {20, 58}, {4, 58}, {4, 22},  {0, 22}};
constexpr tPoint32 kArrowCentre = {12, 34};

// Turns p about kArrowCentre and returns the offset from there, so the caller only adds the
// station's position. The shift by 16 takes cos and sin as fixed-point values; the products are 64
// bits wide so that they cannot overflow before it. With y growing downward a positive angle turns
// clockwise: at 90 degrees the tip, 34 above the centre, comes to lie to its right.
tPoint32 Turned(tPoint32 p, int32_t cos, int32_t sin) {
  const int64_t dx = p.x - kArrowCentre.x, dy = p.y - kArrowCentre.y;
  const int64_t rx = dx >= 0 ? -32768 : 32768;
  const int64_t ry = dy >= 0 ? -32768 : 32768;
  return {static_cast<int32_t>((dx * cos - dy * sin + rx) >> 16),
          static_cast<int32_t>((dx * sin + dy * cos + ry) >> 16)};
}

void DrawArrowOutline(tMapDrawTarget& t, const tPoint32 (&p)[kArrowPoints]) {
  for (int32_t i = 0; i + 1 < kArrowPoints; ++i) {
    t.DrawLine(p[i].x, p[i].y, p[i + 1].x, p[i + 1].y, kWideLine, true, 0);
  }
}

// Keeps the low 16 bits only, so the arrow must lie near the screen; DrawStationPoint checks that
// before it draws.
tPoint Short(tPoint32 p) {
  return {static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)};
}

tString Formatted(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return tString::FromText(text);
}

// A whole number of degrees in -359 .. 359; anything not finite is 0.
int32_t WholeDegrees(double angle) {
  // Converting a NaN, an infinity or a number beyond int32 to an integer is undefined, hence this
  // test and the fmod before the cast: -370.5 becomes -10.5 and then -10.
  if (!std::isfinite(angle)) return 0;
  return static_cast<int32_t>(std::trunc(std::fmod(angle, 360.0)));
}

}  // namespace

// ---- the port ----------------------------------------------------------------------

int32_t tStationServices::LocalSeconds() {
  // The GPS service is asked only once it is built; until then the time is 0, the start of 2000.
  return gGps.Built() ? gGps->GetTimeSeconds() : 0;
}

int32_t tStationServices::DaylightSavingOffset() {
  return gGps.Built() ? gGps->GetDaylightSavingOffset() : 0;
}

bool tStationServices::PredictTide(const tTideStationRecord&, const tTideConstants&,
                                   const tTideYearFactors&, const tDateTime&, tTidePrediction&) {
  return false;
}

bool tStationServices::PredictCurrent(const tCurrentStationRecord&, const tCurrentConstants&,
                                      const tTideYearFactors&, const tDateTime&, tCurrentValue&) {
  return false;
}

// Only the pointer is kept, so a bound object must outlive its binding.
void BindStationServices(tStationServices* services) {
  gServices = services ? services : &gDefaultServices;
}

tStationServices& StationServices() {
  return *gServices;
}

tDateTime StationTime() {
  tStationServices& s = StationServices();
  // With daylight saving in force, 14:00 on the clock is evaluated as 13:00.
  return tDateTime(s.LocalSeconds() - s.DaylightSavingOffset());
}

// ---- evaluation ----------------------------------------------------------------------

bool EvaluateTideStation(tStream& file, const tKY5Library& library, int32_t number,
                         const tDateTime& when, tTidePrediction& out) {
  tKeptPosition kept(file);
  tKy5RecordRun tables[kTideLists];
  tTideStationRecord station;
  tTideConstants constants;
  tTideYearFactors year;
  // The order matters: the station record holds the index of its constants, and both are read
  // through the tables located first. The first failure ends the chain.
  if (!LocateTideTables(file, library, tables) ||
      !ReadTideRecord(file, tables[kTideStations], number, ReadTideStationRecord, station) ||
      !ReadTideRecord(file, tables[kTideConstants], station.constants, ReadTideConstants,
                      constants) ||
      !ReadYearFactors(file, tables[kTideYears], when.year, year)) {
    return false;
  }
  // Predicted into a local, so out keeps its old value when there is no answer.
  tTidePrediction p;
  if (!StationServices().PredictTide(station, constants, year, when, p)) return false;
  out = p;
  return true;
}

// Runs the same steps as EvaluateTideStation on the current tables; here the index of the
// constants is the third word of the station record.
bool EvaluateCurrentStation(tStream& file, const tKY5Library& library, int32_t number,
                            const tDateTime& when, tCurrentValue& out) {
  tKeptPosition kept(file);
  tKy5RecordRun tables[kTideLists];
  tCurrentStationRecord station;
  tCurrentConstants constants;
  tTideYearFactors year;
  if (!LocateTideTables(file, library, tables) ||
      !ReadTideRecord(file, tables[kCurrentStations], number, ReadCurrentStationRecord, station) ||
      !ReadTideRecord(file, tables[kCurrentConstants], station.words[2], ReadCurrentConstants,
                      constants) ||
      !ReadYearFactors(file, tables[kTideYears], when.year, year)) {
    return false;
  }
  tCurrentValue c;
  if (!StationServices().PredictCurrent(station, constants, year, when, c)) return false;
  out = c;
  return true;
}

// ---- symbols -------------------------------------------------------------------------

bool TideSymbolMayBeVisible(const tMapRenderer& r, tPoint32 at) {
  const int32_t w = r.view.screenSize.x, h = r.view.screenSize.y;
  return at.x - kTideMargin <= w && at.x + kTideMargin >= 0 && at.y - kTideMargin <= h &&
         at.y + kTideMargin >= 0;
}

bool CurrentArrowMayBeVisible(const tMapRenderer& r, tPoint32 at) {
  const int32_t w = r.view.screenSize.x, h = r.view.screenSize.y;
  return at.x - kCurrentMarginX <= w && at.x + kCurrentMarginX >= 0 &&
         at.y - kCurrentMarginY <= h && at.y + kCurrentMarginY >= 0;
}

bool DrawTideSymbol(tMapRenderer& r, tPoint32 at, const tTideValue& now, const tTideValue& highest,
                    const tTideValue& lowest, tImageHalo halo) {
  // The present height and at least one of the extremes must be valid.
  if (now.valid == 0 || (highest.valid == 0 && lowest.valid == 0)) return false;
  tMapDrawTarget& t = r.Target();
  const int32_t x = at.x, y = at.y;
  double value = 0;
  tMapUnit unit = tMapUnit::kCount;  // none
  // Heights are shown in the depth unit of the units record.
  switch (r.Units().depth) {
    case kHeightFeet:
      value = now.height * kFeetPerMetre;
      unit = tMapUnit::kFeet;
      break;
    case kHeightFathoms:
      value = now.height * kFathomsPerMetre;
      unit = tMapUnit::kFathoms;
      break;
    case kHeightMetres:
      value = now.height;
      unit = tMapUnit::kMetres;
      break;
    default:
      break;
  }
  t.SelectImageList(kStationImageList);
  t.SetColor(kImageSlot, kImageColour);
  t.DrawImage(x, y, now.valid == kTideFalling ? kTideGaugeFallingImage : kTideGaugeImage, halo);
  // A NaN fails both comparisons and gets no text. Values between -10 and 10 show one decimal,
  // others none: 4.26 gives 4.3 and 12.4 gives 12.
  if (value > -100 && value < 1000) {
    t.SelectFont(kValueFont);
    t.SetColorValue(kTextSlot, kBlack);
    t.DrawText(value >= 200 ? x + 5 : x + 4, y,
               Formatted(value > -10 && value < 10 ? "%.1f" : "%.0f", value), kValueFlags, 0);
  }
  if (unit != tMapUnit::kCount) {
    t.SelectFont(kUnitFont);
    t.SetColorValue(kTextSlot, kBlack);
    t.DrawText(x + 4, y + 6, MapUnitName(r.language, unit), kUnitFlags, 0);
  }
  // Equal extremes leave the bar without a scale: it is not drawn.
  const double low = lowest.height, high = highest.height;
  if (high != low && std::isfinite(high - low)) {
    double g = now.height;
    if (!(g >= low)) g = low;
    if (g > high) g = high;
    // Rounds the height's share of the range to whole steps. With low 0.5, high 4.5 and height 2.5
    // it is 2 * 19 / 4 + 0.5 = 10 steps, which puts the top row at y - 1 over the fixed bottom y +
    // 9. The clamp keeps the cast within int32.
    const double steps =
        std::clamp(std::trunc((g - low) * kBarSteps / (high - low) + 0.5), -1000.0, 1000.0);
    int32_t top = std::max(y - static_cast<int32_t>(steps) + kBarHalf, y - kBarHalf);
    int32_t left = x + kBarLeft, right = x + kBarRight, bottom = y + kBarHalf;
    left = std::max(left, 0);
    right = std::min(right, r.view.screenSize.x - 1);
    top = std::max(top, 0);
    bottom = std::min(bottom, r.view.screenSize.y - 1);
    if (left <= right && top <= bottom) {
      t.SetColorValue(kFillSlot, kBarGrey);
      t.DrawRect(left, top, right, bottom, kFilledRect);
      t.SetColorValue(kPenSlot, kBlack);
      t.DrawLine(left, top, right, top, kPlainLine, true, 0);
    }
  }
  return true;
}

bool DrawCurrentArrow(tMapRenderer& r, tPoint32 at, const tCurrentValue& current, bool halo) {
  tMapDrawTarget& t = r.Target();
  // The view's rotation comes off the direction: a current towards 90 on a view rotated by 30 is
  // drawn at 60.
  const int32_t angle = WholeDegrees(double{current.direction} - r.view.rotation);
  const int32_t cos = IntCosDeg(angle), sin = IntSinDeg(angle);
  tPoint32 p[kArrowPoints];
  for (int32_t i = 0; i < kArrowPoints; ++i) {
    const tPoint32 d = Turned(kArrow[i], cos, sin);
    p[i] = {at.x + d.x, at.y + d.y};
  }
  // The outlines lie on top of one another with shrinking line ends, 9, 5 and 3, so the halo has
  // to be drawn first to show only around the white arrow.
  if (halo) {
    t.SetLineEndSize(9);
    t.SetColor(kPenSlot, kImageColour);
    DrawArrowOutline(t, p);
  }
  t.SetLineEndSize(5);
  t.SetColorValue(kPenSlot, kArrowWhite);
  DrawArrowOutline(t, p);
  t.SetColorValue(kFillSlot, kArrowWhite);
  const tPoint head[3] = {Short(p[0]), Short(p[1]), Short(p[2])};
  // The shaft's four corners are filled as two triangles that share the diagonal from p[3] to
  // p[5].
  const tPoint shaft1[3] = {Short(p[3]), Short(p[4]), Short(p[5])};
  const tPoint shaft2[3] = {Short(p[5]), Short(p[6]), Short(p[3])};
  t.DrawPolygon(head, kFilledTriangle);
  t.DrawPolygon(shaft1, kFilledTriangle);
  t.DrawPolygon(shaft2, kFilledTriangle);
  double speed = -1;
  tMapUnit unit = tMapUnit::kKnots;
  switch (r.Units().distance) {
    case kSpeedStatute:
      speed = std::fabs(current.speed * kStatutePerKnot);
      unit = tMapUnit::kMilesPerHour;
      break;
    case kSpeedKnots:
      speed = std::fabs(current.speed);
      break;
    case kSpeedMetric:
      speed = std::fabs(current.speed * kKilometresPerKnot);
      unit = tMapUnit::kKilometresPerHour;
      break;
    default:  // a unit without a name: no text
      break;
  }
  if (speed >= 0 && speed < 100) {
    tString text = Formatted(speed < 10 ? "%.1f" : "%.0f", speed);
    text.AppendChar(' ');
    text.Append(MapUnitName(r.language, unit));
    // Runs the label along the shaft and folds the angle into -90 .. 90, so that it never stands
    // on its head: an arrow at 200 gives -110 and then 70.
    int32_t textAngle = 90 - angle;
    while (textAngle > 90) textAngle -= 180;
    while (textAngle < -90) textAngle += 180;
    t.SelectFont(kSpeedFont);
    t.SetColorValue(kTextSlot, kBlack);
    t.SetColorValue(kTextBackSlot, kArrowWhite);
    t.DrawText(at.x, at.y + 1, text, kSpeedFlags, textAngle);
  }
  // Drawn after the fill and the label so that neither covers this thin edge.
  t.SetLineEndSize(3);
  t.SetColorValue(kPenSlot, kBarGrey);
  DrawArrowOutline(t, p);
  return true;
}

bool DrawStationPoint(tMapRenderer& r, tStream& file, const tPointFeature& point, tPoint32 at) {
  const int32_t fields = point.InstanceFields();
  const bool tide = (fields & kTideStationPoint) != 0;
  if (!tide && !(fields & kCurrentStationPoint)) return false;
  tMapDrawTarget& t = r.Target();
  if (r.view.groundPerPixel >= kLiveStationsBelow) {
    tSavedDrawState saved(t);
    t.SelectImageList(kStationImageList);
    t.DrawImage(at.x, at.y, tide ? kTideStationImage : kCurrentStationImage, tImageHalo::kNone);
    return true;
  }
  // True although nothing is drawn: the point is a station, and false would have the point drawing
  // put its usual symbol there.
  if (!r.featureLibrary) return true;
  if (tide) {
    tTidePrediction p;
    if (!TideSymbolMayBeVisible(r, at) ||
        !EvaluateTideStation(file, *r.featureLibrary, point.tideStation, StationTime(), p)) {
      return true;
    }
    tSavedDrawState saved(t);
    DrawTideSymbol(r, at, p.now, p.highest, p.lowest, tImageHalo::kNone);
    return true;
  }
  tCurrentValue c;
  if (!CurrentArrowMayBeVisible(r, at) ||
      !EvaluateCurrentStation(file, *r.featureLibrary, point.currentStation, StationTime(), c)) {
    return true;
  }
  tSavedDrawState saved(t);
  DrawCurrentArrow(r, at, c, false);
  return true;
}

}  // namespace map
