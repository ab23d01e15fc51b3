/*
 * Prepares the chart view for a newly set kernel context: it resets the view transform, registers
 * the drawing data, centres the view on the chart's bounds, and sizes the area fill mask.
 * ChartViewInit runs these steps in order under the engine mutex and leaves at the first error,
 * without undoing what was already set. The results go to the shared glue object and the
 * workspace, so both must exist beforehand.
 */
#include "charts/glue/chart_view_setup.h"

#include <cmath>

#include "charts/glue/chart_catalogue.h"
#include "charts/glue/chart_data_port.h"
#include "charts/glue/chart_glue.h"
#include "charts/glue/chart_symbols.h"
#include "charts/glue/chart_workspace.h"
#include "charts/kernel/chart_header.h"
#include "charts/kernel/chart_layers.h"
#include "charts/kernel/chart_projection.h"
#include "charts/kernel/chart_view.h"
#include "kernel/mutex.h"

namespace charts::glue {

using namespace charts::kernel;

namespace {

constexpr int64_t kDegreeUnits = 10000000;  // degrees x 10^7
constexpr int64_t kCoarseStep = 10000;      // the centre is kept in 10^-3 degree
constexpr int64_t kCoarseTurn = 360000;     // 360 degrees in 10^-3 degree
constexpr int64_t kCoarseHalfTurn = 180000;
// The view symbol sets of the mode the drawing passes set.
constexpr int32_t kViewColourMode = 0;

// Adds the parts as they come, so a negative angle needs every part negative: -10 degrees and -30
// minutes give -105000000. The cast cuts towards zero.
int64_t DegreeUnits(double degrees, double minutes, double seconds) {
  return static_cast<int64_t>((degrees + minutes / 60.0 + seconds / 3600.0) * kDegreeUnits);
}

// Whole degrees and minutes of degrees x 10^7.
void SplitDegrees(int64_t value, double& degrees, double& minutes, double& seconds) {
  // The division cuts towards zero, so degrees and minutes share the value's sign: -105000000
  // gives -10 and -30. Any fraction stays in the minutes, which is why the seconds are 0.
  const int64_t whole = value / kDegreeUnits;
  degrees = static_cast<double>(whole);
  minutes = (static_cast<double>(value) / kDegreeUnits - static_cast<double>(whole)) * 60.0;
  seconds = 0.0;
}

}  // namespace

ChartStatus ChartViewReset() {
  if (!gChartGlue.Built()) return kDrawMissingArgument;
  ChartViewTransform* view = &gChartGlue->viewTransform;
  ChartStatus status = ChartInitViewTransform(view);
  // Each step runs only after a plain kChartOk, so a warning ends the chain as well. No lock is
  // taken here; ChartViewInit calls this with the engine mutex held.
  if (status == kChartOk) status = ChartSetViewRotation(view, 0.0);
  if (status == kChartOk) status = ChartSetViewOrigin(view, kChartViewOrigin, kChartViewOrigin);
  return status;
}

ChartStatus ChartViewRefreshScale(ChartKernelContext* context) {
  if (!context) return kChart2MissingArgument;
  double scale = 0.0;
  const ChartStatus status = GetMapScale(context, &scale);
  if (IsChartError(status)) return status;
  // Reached only when the scale was read, so an error leaves the former range in place. The glue
  // object must already be built, as it is not checked here.
  gChartGlue->view.range = scale;
  return kChartOk;
}

ChartStatus ChartViewInit(ChartKernelContext* context) {
  // Must come before the guard, because the mutex itself lives in the glue object.
  if (!context || !gChartGlue.Built()) return kChart2MissingArgument;
  ::kernel::tMutexGuard guard(gChartGlue->engineMutex);
  tChartGlue& g = *gChartGlue;
  context->viewWidth = kMaxChartViewWidth;
  context->viewHeight = kMaxChartViewHeight;
  ChartStatus status = ChartViewReset();
  if (IsChartError(status)) return status;
  status = RegisterChartViewData(&g.pass.chart, kViewColourMode);
  if (IsChartError(status)) return status;

  ChartInfo info{};
  status = ReadChartInfo(ChartFileWord(ChartContextSlot(context), 0), &info);
  // Stricter than the checks around it: a warning also ends the set-up here, before the corners
  // are used.
  if (status != kChartOk) return status;
  const ChartPoint lowerLeft{info.lowerLeftX, info.lowerLeftY};
  const ChartPoint upperRight{info.upperRightX, info.upperRightY};
  ChartDegMin bottomLeft{}, topRight{};
  status = ChartToDegMin(&lowerLeft, &bottomLeft);
  if (IsChartError(status)) return status;
  status = ChartToDegMin(&upperRight, &topRight);
  if (IsChartError(status)) return status;

  // Integer arithmetic in 10^-3 degree, as the view has always kept it.
  const int64_t top = DegreeUnits(topRight.latitudeDegrees, topRight.latitudeMinutes,
                                  topRight.latitudeSeconds);
  const int64_t bottom = DegreeUnits(bottomLeft.latitudeDegrees, bottomLeft.latitudeMinutes,
                                     bottomLeft.latitudeSeconds);
  const int64_t left = DegreeUnits(bottomLeft.longitudeDegrees, bottomLeft.longitudeMinutes,
                                   bottomLeft.longitudeSeconds);
  const int64_t right = DegreeUnits(topRight.longitudeDegrees, topRight.longitudeMinutes,
                                    topRight.longitudeSeconds);
  // Each edge is cut to 10^-3 degree before averaging: 55.5 and 54.5 degrees become 55500 and
  // 54500, and the centre 55000.
  const int64_t centreLatitude = (top / kCoarseStep + bottom / kCoarseStep) / 2;
  int64_t centreLongitude = 0;
  if (right < left) {
    // Across the 180° meridian: the centre lies on the date-line side.
    const int64_t span = right / kCoarseStep - left / kCoarseStep + kCoarseTurn;
    // Half the span is taken back from the right edge. From 160 to -170 degrees the span is 30000
    // and the centre -185000, which the next line wraps to 175000, or 175 degrees east.
    centreLongitude = right / kCoarseStep - span / 2;
    if (centreLongitude < -kCoarseHalfTurn) centreLongitude += kCoarseTurn;
  } else {
    centreLongitude = (right / kCoarseStep + left / kCoarseStep) / 2;
  }
  ChartGlobalView& view = g.view;
  SplitDegrees(centreLatitude * kCoarseStep, view.latitudeDegrees, view.latitudeMinutes,
               view.latitudeSeconds);
  SplitDegrees(centreLongitude * kCoarseStep, view.longitudeDegrees, view.longitudeMinutes,
               view.longitudeSeconds);
  const double topDegrees = topRight.latitudeDegrees + topRight.latitudeMinutes / 60.0;
  const double bottomDegrees = bottomLeft.latitudeDegrees + bottomLeft.latitudeMinutes / 60.0;
  // Half the chart's height in minutes of latitude, seconds left out. Adding 0.05 before the floor
  // lifts a value just short of a whole minute: 29.97 gives 30, but 29.9 gives 29. The scale read
  // below replaces this range and, if it fails, leaves it standing.
  view.range = std::floor((topDegrees - bottomDegrees) / 2.0 * 60.0 + 0.05);
  view.value1 = 0;
  view.value2 = kChartViewValue2;

  status = ChartViewRefreshScale(context);
  if (IsChartError(status)) return status;
  int32_t width = kMaxChartViewWidth, height = kMaxChartViewHeight;
  status = GetChartViewSize(context, &width, &height);
  if (IsChartError(status)) return status;
  // The workspace is only looked up, not made, so it has to be there before this call; its raster
  // backs the fill mask, which takes the size just obtained.
  ChartWorkspace* w = ChartWorkspaceIfMade();
  if (w == nullptr) return kChart2MissingArgument;
  status = InitAreaFillMask(&w->fillMask, width, height, w->workRaster);
  if (IsChartError(status)) return status;
  return kChartOk;
}

}  // namespace charts::glue
