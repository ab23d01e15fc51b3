/*
 * Draws a cell's line layers and fills its land on the pass's chart surface, one chunk of words at
 * a time. Each chunk is read into a buffer, turned in place when the view is turned, and then
 * walked entry by entry to plot, stroke or fill. The read cursors, the rotation carry and the pen
 * outlive the chunk callbacks, so a polyline cut by a chunk's end goes on in the next one; the
 * chunks must therefore be handled in order.
 */
#include "charts/glue/chart_strokes.h"

#include "charts/glue/chart_catalogue.h"
#include "charts/glue/chart_records.h"
#include "charts/kernel/chart_draw_state.h"
#include "charts/kernel/chart_fill.h"
#include "charts/kernel/chart_numeric.h"

namespace charts::glue {

using kernel::ChartStatus;
using kernel::ChartSurface;
using kernel::IsChartError;
using kernel::kChartOk;

namespace {

bool IsMoveTo(const int32_t* entry) {
  return entry[0] == 0 && entry[1] == 0;
}

// Zero counts as positive, so the result is never 0 and the coastline's side pixels and lines are
// shifted even for a horizontal or vertical step.
int32_t Sign(int32_t d) {
  return d < 0 ? -1 : 1;
}

int32_t Add(int32_t a, int32_t b) {
  return kernel::SaturateToInt32(int64_t{a} + b);
}

// Keeps the first error of a row of drawing calls; warnings (a point off
// the clip rectangle) let the drawing go on.
class Strokes {
 public:
  explicit Strokes(ChartSurface* s) : s_(s) {}
  void Plot(int32_t x, int32_t y) { Keep(kernel::ChartPlot(s_, x, y)); }
  void MoveTo(int32_t x, int32_t y) { Keep(kernel::ChartMoveTo(s_, x, y)); }
  void LineTo(int32_t x, int32_t y) { Keep(kernel::ChartLineTo(s_, x, y)); }
  void StepStart() { Keep(kernel::ChartSetPatternPhase(s_, 0)); }
  // The three pixels beside a polyline's end, towards (sx, sy).
  void Corner(int32_t x, int32_t y, int32_t sx, int32_t sy) {
    // From (10, 20) towards (1, -1) this plots (11, 20), (10, 19) and (11, 19).
    Plot(Add(x, sx), y);
    Plot(x, Add(y, sy));
    Plot(Add(x, sx), Add(y, sy));
  }
  bool Failed() const { return IsChartError(status_); }
  ChartStatus Status() const { return status_; }

 private:
  void Keep(ChartStatus s) {
    // Only the status is held back: later drawing calls still run after an error.
    if (IsChartError(s) && !Failed()) status_ = s;
  }
  ChartSurface* s_;
  ChartStatus status_ = kChartOk;
};

// Walks a polyline buffer's entries: move-tos as surface points, steps as
// they are.
template <class OnMove, class OnStep>
void ForEachEntry(const int32_t* buffer, int32_t tileX, int32_t tileY, OnMove onMove,
                  OnStep onStep) {
  // buffer[0] counts the words after it, so end is one past the last word: a count of 7 gives 8.
  const int32_t end = 1 + buffer[0];
  for (int32_t i = 1; i + kStepWords <= end;) {
    // A zero pair with too few words left for a whole move-to is handed on as a step of (0, 0), so
    // no position is read beyond the end.
    if (IsMoveTo(buffer + i) && i + kMoveToWords <= end) {
      // The look-ahead stays inside this buffer: onMove gets null when the move-to is the last
      // entry or another move-to follows it.
      const int32_t* next =
          i + kMoveToWords + kStepWords <= end ? buffer + i + kMoveToWords : nullptr;
      onMove(kernel::SaturateToInt32(int64_t{buffer[i + 3]} - tileX),
             kernel::SaturateToInt32(int64_t{buffer[i + 4]} - tileY), i == 1,
             next && !IsMoveTo(next) ? next : nullptr);
      i += kMoveToWords;
    } else {
      onStep(buffer[i], buffer[i + 1]);
      i += kStepWords;
    }
  }
}

}  // namespace

ChartStatus ChartStrokePolylines(ChartSurface* s, const int32_t* buffer, int32_t tileX,
                                 int32_t tileY, StrokePen* pen) {
  if (!s || !buffer || !pen) return kernel::kDrawMissingArgument;
  Strokes out(s);
  ForEachEntry(
      buffer, tileX, tileY,
      [&](int32_t x, int32_t y, bool first, const int32_t*) {
        // The buffer's first move-to closes nothing: an earlier chunk's last point was plotted
        // when its call ended, and before the first chunk the pen holds no point.
        if (!first) out.Plot(pen->x, pen->y);
        pen->x = x;
        pen->y = y;
        out.MoveTo(x, y);
      },
      [&](int32_t dx, int32_t dy) {
        out.StepStart();
        pen->x = Add(pen->x, dx);
        pen->y = Add(pen->y, dy);
        out.LineTo(pen->x, pen->y);
      });
  // Runs even if the polyline goes on in the next chunk, whose steps then start from the position
  // left in the pen.
  out.Plot(pen->x, pen->y);
  return out.Status();
}

ChartStatus ChartStrokePolylinesRotated(ChartSurface* s, const int32_t* buffer, int32_t kind,
                                        int32_t tileX, int32_t tileY, StrokePen* pen) {
  if (!s || !buffer || !pen) return kernel::kDrawMissingArgument;
  const bool coast = kind == kCoastlineKind;
  Strokes out(s);
  // The end pixels lie ahead of the last step, the start pixels behind the first. A single
  // coastline step (5, -3) from (10, 20) adds (9, 20), (10, 21) and (9, 21) at its start, and (16,
  // 17), (15, 16) and (16, 16) at its end.
  auto endOfPolyline = [&] {
    out.Plot(pen->x, pen->y);
    if (coast) out.Corner(pen->x, pen->y, Sign(pen->lastDx), Sign(pen->lastDy));
  };
  ForEachEntry(
      buffer, tileX, tileY,
      [&](int32_t x, int32_t y, bool first, const int32_t* firstStep) {
        if (!first) endOfPolyline();
        out.Plot(x, y);
        if (coast) {
          const int32_t dx = firstStep ? firstStep[0] : 0;
          const int32_t dy = firstStep ? firstStep[1] : 0;
          out.Corner(x, y, -Sign(dx), -Sign(dy));
        }
        pen->x = x;
        pen->y = y;
        // Clears the previous polyline's direction, so one without steps gets its end pixels
        // towards (1, 1).
        pen->lastDx = pen->lastDy = 0;
        out.MoveTo(x, y);
      },
      [&](int32_t dx, int32_t dy) {
        out.StepStart();
        const int32_t x0 = pen->x, y0 = pen->y;
        const int32_t x1 = Add(x0, dx), y1 = Add(y0, dy);
        out.LineTo(x1, y1);
        if (coast) {
          const int32_t sx = Sign(dx), sy = Sign(dy);
          // The two side lines keep the step's own length and slope: (10, 20) to (15, 17) is
          // repeated as (11, 20) to (16, 17) and (10, 19) to (15, 16).
          out.MoveTo(Add(x0, sx), y0);
          out.LineTo(Add(x1, sx), y1);
          out.MoveTo(x0, Add(y0, sy));
          out.LineTo(x1, Add(y1, sy));
          // Brings the surface back to the path, because the next step's first line starts from
          // the surface's current position.
          out.MoveTo(x1, y1);
        }
        pen->x = x1;
        pen->y = y1;
        pen->lastDx = dx;
        pen->lastDy = dy;
      });
  endOfPolyline();
  return out.Status();
}

ChartStatus ChartStrokeLayer(const ChartObjectPass& pass, int32_t kind) {
  ChartStatus status;
  const kernel::MapContext* map = PassMap(pass, &status);
  if (!map) return status;
  const kernel::ChartViewTransform& view = pass.context->view;
  const bool turned = ChartViewTurned(view);
  ChartContext cursor{};
  PolylineReadState state{};
  RotationCarry carry{};
  StrokePen pen;
  return ForEachChunk(
      pass,
      [&](int32_t start, int32_t* buffer) {
        return ReadPolylines(map, &cursor, &state, start, kind, buffer, kChartChunkWords);
      },
      [&](int32_t* buffer) {
        if (!turned) {
          return ChartStrokePolylines(pass.surface, buffer, view.tileOriginX, view.tileOriginY,
                                      &pen);
        }
        // Turning comes before stroking, since the tile origin is subtracted from the turned
        // positions.
        RotatePolylines(buffer, &view, &carry);
        return ChartStrokePolylinesRotated(pass.surface, buffer, kind, view.tileOriginX,
                                           view.tileOriginY, &pen);
      });
}

ChartStatus ChartFillLand(const ChartObjectPass& pass) {
  ChartStatus status;
  const kernel::MapContext* map = PassMap(pass, &status);
  if (!map) return status;
  const kernel::ChartViewTransform& view = pass.context->view;
  const bool turned = ChartViewTurned(view);
  ChartContext cursor{};
  uint32_t end = 0;
  return ForEachChunk(
      pass,
      [&](int32_t start, int32_t* buffer) {
        return ReadSeedPoints(map, &cursor, &end, start, buffer, kChartChunkWords);
      },
      [&](int32_t* buffer) {
        if (turned) RotateSeedPoints(buffer, &view);
        // Seeds are pairs, y before x. A last word without its partner is ignored: a count of 5
        // gives two seeds. The stop flag is checked before each fill.
        for (int32_t i = 1; i + 1 <= buffer[0] && !pass.Stopped(); i += 2) {
          const int32_t x = pass.SurfaceX(buffer[i + 1]), y = pass.SurfaceY(buffer[i]);
          const ChartStatus filled = turned ? kernel::ChartFillGuarded(pass.surface, x, y)
                                            : kernel::ChartFill(pass.surface, x, y);
          if (IsChartError(filled)) return filled;
        }
        return kChartOk;
      });
}

}  // namespace charts::glue
