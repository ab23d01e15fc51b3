/*
 * Averages position fixes while its dialog is open and turns the mean into a waypoint on request.
 * Each fix event leads to AddFix, which adds the fix's offset from the first one to the sums,
 * updates the texts and draws the next piece of a trace that keeps the mean at its centre. Init
 * switches position pinning off after saving its value, and RestorePinning puts it back on close
 * or on hide. The trace is drawn on an off-screen surface that Paint copies to the window.
 */
#include "ui/screens/waypoints/average_waypoint.h"

#include <cmath>
#include <new>

#include "graphics/display.h"
#include "kernel/numeric.h"
#include "positioning/coord_settings.h"
#include "positioning/gps_client.h"
#include "positioning/gps_settings.h"
#include "positioning/position_text.h"
#include "ui/framework/dialog_template.h"
#include "ui/screens/common/message_boxes.h"
#include "ui/screens/common/screen_base.h"
#include "ui/screens/common/snapshots.h"
#include "ui/screens/waypoints/create_waypoint.h"

namespace ui::screens::waypoints {

namespace {

#include "ui/screens/waypoints/generated/waypoint_texts.inc"

using A = tAverageWaypointDialog;

// clang-format off
constexpr tDialogItem kAverageWaypointItems[] = {
    ScreenItem(kKindButton, A::kSave, A::kSave, A::kSave, A::kSave, A::kSave, 4, 209, 172, 25, kSaveButton),
    TitleItem(A::kTitleItem, kAverageWaypointTitle),
    FixedItem(kKindText, A::kLine1, 4, 157, 112, 16),
    FixedItem(kKindText, A::kLine2, 4, 173, 112, 16),
    FixedItem(kKindText, A::kPointsCaption, 4, 190, 56, 16, kPointsLabel),
    FixedItem(kKindText, A::kPointCount, 61, 189, 56, 16),
};
// clang-format on

const int32_t kAverageEvents[] = {kSystemEventPositionFix};

constexpr int kPositionFont = 19;
constexpr int32_t kSurfaceKind = 2;
constexpr int32_t kFallbackSurfaceKind = 0;
constexpr int kTraceBackground = 5;  // logical colours
constexpr int kTraceLine = 42;
constexpr int kFilledStyle = 0;
constexpr int kTraceLineStyle = 1;
constexpr int kFrameStyle = 8;
// A tenth of a statute mile of ground, in metres: the trace's side at the
// equator.
constexpr double kTraceGroundMetres = 160.9344;
// What of the trace shows, and where.
constexpr int16_t kShownWidth = 133, kShownHeight = 125;
// Trace pixel (x, y) shows at (x - 3, y + 9) of the dialog, so the mean's mark at (76, 88) stands
// on trace pixel (79, 79).
constexpr int16_t kShownFromX = 13, kShownFromY = 17;
constexpr int16_t kShownAtX = 10, kShownAtY = 26;
// The picture covers x 10 to 142 and y 26 to 150, two pixels inside each side of the frame.
constexpr int16_t kFrameLeft = 8, kFrameTop = 24, kFrameRight = 144, kFrameBottom = 152;
// The trace's centre, where the mean lands on the screen.
constexpr int16_t kMeanMarkX = 76, kMeanMarkY = 88;
constexpr int32_t kMeanSymbol = 10000;
constexpr int32_t kUnknownAltitude = -10000;

// b - a the short way round the world.
int32_t EastingStep(int32_t a, int32_t b) {
  // The subtraction is done in 64 bits so that it cannot overflow. Wrapping then makes a step
  // across the date line a short one instead of nearly a whole turn.
  return WrapEasting(static_cast<int32_t>(static_cast<int64_t>(b) - a));
}

}  // namespace

tAverageWaypointDialog::tAverageWaypointDialog(const tDialogRef& opener,
                                               const tDialogRequest* request)
    : tDialog(opener, kAverageWaypointWindow, 0, 0, kScreenWidth, kScreenHeight, false) {
  if (request) request_ = *request;
}

bool OpenAverageWaypoint(tDialog& opener, const tDialogRequest* request) {
  return new (std::nothrow) tAverageWaypointDialog(tDialogRef(&opener), request) != nullptr;
}

void tAverageWaypointDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kAverageWaypointItems);
  SetEventTypes(kAverageEvents, 1);
}

void tAverageWaypointDialog::Init() {
  northingSum_ = eastingSum_ = altitudeSum_ = 0;
  points_ = altitudeSamples_ = 0;
  remainderX_ = remainderY_ = 0;

  positioning::tGpsClient gps;
  // The user's value has to be read before it is overwritten with 0, and pinningOff_ then marks
  // that a restore is owed.
  LoadPositionPinning(gps, savedPinning_);
  SavePositionPinning(gps, 0);
  pinningOff_ = true;

  LoadCoordContext(context_);
  for (int16_t line : {kLine1, kLine2}) {
    if (tControl* c = ControlAt(line)) c->SetFont(kPositionFont);
  }
  ShowTexts();

  // The trace is a nicety: without a surface the count and the mean go on.
  if (TheDisplay().CreateSurface(kTraceSize, kTraceSize, false, kSurfaceKind, surface_) != 0) {
    TheDisplay().CreateSurface(kTraceSize, kTraceSize, false, kFallbackSurfaceKind, surface_);
  }
  if (!surface_) return;
  trace_.Attach(surface_);
  trace_.SetColor(kSlotFill, kTraceBackground);
  trace_.SetColor(kSlotColor, kTraceLine);
  trace_.SetClipRect(0, 0, kTraceSize - 1, kTraceSize - 1);
  trace_.DrawRect(0, 0, kTraceSize - 1, kTraceSize - 1, kFilledStyle);
}

// The sums hold offsets from first_, not absolute coordinates, so fixes on both sides of the date
// line average to a point between them. Offsets of 0, 4 and 5 give 3. The test for no points
// avoids a division by zero.
tMercatorPos tAverageWaypointDialog::MeanOffset() const {
  if (points_ == 0) return {};
  return {RoundToInt(northingSum_ / points_), RoundToInt(eastingSum_ / points_)};
}

tMercatorPos tAverageWaypointDialog::Mean() const {
  tMercatorPos mean = MeanOffset();
  mean.northing += first_.northing;
  mean.easting = WrapEasting(
      static_cast<int32_t>(static_cast<int64_t>(first_.easting) + mean.easting));
  return mean;
}

// Altitude has its own count because AddFix takes an altitude even from a fix whose position is
// not valid, and a position without an altitude.
int32_t tAverageWaypointDialog::MeanAltitude() const {
  if (altitudeSamples_ == 0) return kUnknownAltitude;
  return RoundToInt(altitudeSum_ / altitudeSamples_);
}

void tAverageWaypointDialog::ShowTexts() {
  tString line1, line2;
  // Before the first point first_ is not set, so there is no mean to show.
  if (points_ > 0) {
    FormatPositionText(context_, MercatorToGeo(Mean()), line1, line2);
  } else {
    FormatBlankPosition(context_, line1, line2);
  }
  if (tControl* c = ControlAt(kLine1)) c->SetText(line1);
  if (tControl* c = ControlAt(kLine2)) c->SetText(line2);
  if (tControl* c = ControlAt(kPointCount)) c->SetText(tString::FromInt(points_));
}

void tAverageWaypointDialog::OnSystemEvent(int32_t type) {
  if (type != kSystemEventPositionFix || IsClosed()) return;
  AddFix();
}

void tAverageWaypointDialog::AddFix() {
  const tFixSnapshot fix = FixSnapshot();
  if (fix.altitudeValid) {
    altitudeSum_ += fix.altitude;
    ++altitudeSamples_;
  }
  if (!fix.valid) return;
  const tGeoPos geo{fix.latitude, fix.longitude};
  tMercatorPos position = GeoToMercator(geo);
  WrapMercatorX(position);
  // The first valid fix becomes the origin for the rest, and its own offset is 0.
  if (points_ == 0) first_ = position;
  const tMercatorPos offset{position.northing - first_.northing,
                            EastingStep(first_.easting, position.easting)};
  northingSum_ += offset.northing;
  eastingSum_ += offset.easting;
  ++points_;
  ShowTexts();
  // TraceStep needs the scale that StartTrace sets up, so this has to come first.
  if (points_ == 1) StartTrace(geo);
  if (HasTrace()) TraceStep(offset);
  UpdateWindow();
}

// A Mercator map stretches lengths by 1/cos(latitude), so the side grows with the latitude to
// cover the same ground: 161 at the equator, 322 at 60 degrees.
void tAverageWaypointDialog::StartTrace(const tGeoPos& first) {
  // At a pole the square would outgrow the world: half of it is plenty.
  const double across = kTraceGroundMetres / std::cos(first.latitude);
  const int32_t side = RoundToInt(std::fmin(std::fabs(across), kMaxEasting));
  const int32_t half = side / 2;
  tMercatorPos low{first_.northing - half, WrapEasting(first_.easting - half)};
  // Adding the whole side after taking half away keeps an odd side exact: 161 reaches 80 one way
  // and 81 the other.
  tMercatorPos high{first_.northing - half + side, WrapEasting(first_.easting - half + side)};
  view_.Setup(low, high, tPoint{kTraceSize, kTraceSize}, 0, first_, 1.0f);
  previous_ = tMercatorPos();
  const tMercatorPos mean = MeanOffset();
  lastEast_ = static_cast<float>(mean.easting) * view_.scaleX;
  lastNorth_ = -static_cast<float>(mean.northing) * view_.scaleY;
}

// The mean stays at the centre, so when it moves, the picture is scrolled the opposite way and the
// new segment is drawn relative to the new mean. If the mean goes east, dx turns negative and the
// picture moves left.
void tAverageWaypointDialog::TraceStep(const tMercatorPos& offset) {
  const tMercatorPos mean = MeanOffset();
  const float east = static_cast<float>(mean.easting) * view_.scaleX;
  const float north = -static_cast<float>(mean.northing) * view_.scaleY;
  remainderX_ += lastEast_ - east;
  remainderY_ += lastNorth_ - north;
  lastEast_ = east;
  lastNorth_ = north;

  // Only whole pixels can be scrolled; the fraction is carried over, or a slow drift would be
  // lost. Three moves of 0.4 give 0, then 1 with -0.2 left, then 0 with 0.2 left.
  const int32_t dx = RoundToInt(remainderX_);
  const int32_t dy = RoundToInt(remainderY_);
  remainderX_ -= static_cast<float>(dx);
  remainderY_ -= static_cast<float>(dy);
  constexpr int16_t last = kTraceSize - 1;
  if (dx != 0 || dy != 0) {
    // The canvas counts a scroll's vertical step upward.
    trace_.ScrollRect(tPoint{0, 0}, tPoint{last, last}, dx, -dy);
    // What the move uncovers is background, not a copy of what stood there.
    if (dx > 0) trace_.DrawRect(0, 0, dx - 1, last, kFilledStyle);
    // With dx at -3 the last three columns are cleared; with dy at 2, rows 0 and 1.
    if (dx < 0) trace_.DrawRect(last + 1 + dx, 0, last, last, kFilledStyle);
    if (dy > 0) trace_.DrawRect(0, 0, last, dy - 1, kFilledStyle);
    if (dy < 0) trace_.DrawRect(0, last + 1 + dy, last, last, kFilledStyle);
  }

  // Both ends are shifted so that the mean falls on the middle of the view: an offset equal to the
  // mean becomes (halfNorth, halfEast).
  const int32_t halfNorth = view_.extentNorth / 2, halfEast = view_.extentEast / 2;
  tMercatorPos from{previous_.northing - mean.northing + halfNorth,
                    previous_.easting - mean.easting + halfEast};
  tMercatorPos to{offset.northing - mean.northing + halfNorth,
                  offset.easting - mean.easting + halfEast};
  // Stored whether or not the segment is drawn, so the next one starts at this fix.
  previous_ = offset;
  tPoint a, b;
  if (view_.ViewSegmentToScreen(from, to, a, b)) {
    trace_.DrawLine(a.x, a.y, b.x, b.y, kTraceLineStyle, true, 0);
  }
}

void tAverageWaypointDialog::Paint() {
  tDialog::Paint();
  tCanvas* canvas = Canvas();
  if (!canvas) return;
  canvas->SetClipRect(X(), Y(), Right(), Bottom());
  canvas->DrawRect(X() + kFrameLeft, Y() + kFrameTop, X() + kFrameRight, Y() + kFrameBottom,
                   kFrameStyle);
  if (surface_) {
    canvas->BlitFrom(kShownWidth, kShownHeight, surface_, kShownFromX, kShownFromY,
                     X() + kShownAtX, Y() + kShownAtY, 0);
  }
  // Drawn last, so that the trace does not cover the mark.
  canvas->DrawImage(X() + kMeanMarkX, Y() + kMeanMarkY, kMeanSymbol, tImagePlace::kAnchor,
                    tImageHalo::kNone);
}

void tAverageWaypointDialog::OnButtonPressed(int16_t index) {
  if (index != kSave) return;
  if (points_ == 0) {
    ShowErrorBox(*this, UiTextIn(kNoPointsTaken, Language()));
    return;
  }
  // Closing first puts the pinning back before the next screen is opened.
  Close();
  // No "user data changed" here: the point information screen follows.
  AddWaypointAndShowIt(*this, Mean(), MeanAltitude(), request_, false);
}

// Clearing the flag makes a further call do nothing, so Close and OnHide can both call this
// without writing the setting twice.
void tAverageWaypointDialog::RestorePinning() {
  if (!pinningOff_) return;
  pinningOff_ = false;
  positioning::tGpsClient gps;
  SavePositionPinning(gps, savedPinning_);
}

void tAverageWaypointDialog::Close() {
  if (IsClosed()) return;
  RestorePinning();
  tDialog::Close();
}

void tAverageWaypointDialog::OnHide() {
  // Taken down without its close (with every window, at power-off).
  RestorePinning();
}

}  // namespace ui::screens::waypoints
