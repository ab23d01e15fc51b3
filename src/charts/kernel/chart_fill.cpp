/*
 * Fills areas from a seed point and fills or outlines small polygons on a surface. The seed fill
 * pops a span from a shared stack, widens and draws it, then pushes the open runs it finds on the
 * two neighbouring rows, until the stack is empty or full. The polygon fill collects the edge
 * crossings of each row, has them sorted and paired, and draws the pairs cut to the clip
 * rectangle. Polygons must be initialised before vertices are added, since adding relies on the
 * count and keeps the bounding box that later limits the rows visited.
 */
#include "charts/kernel/chart_fill.h"

#include <algorithm>
#include <cmath>

#include "charts/kernel/chart_draw_state.h"
#include "charts/kernel/surface_raster.h"

namespace charts::kernel {

namespace {

using raster::CheckDrawable;
using raster::InsideClip;
using raster::RowOf;

// A pending span and the range of the span that found it, whose pixels on
// its own row need no second look.
struct FillSpan {
  // The open run as it was found; it may still grow at both ends when it is popped.
  int32_t row, left, length;
  int32_t parentRow, parentLeft, parentRight;
};

// Runs one fill. The fill colour is copied at construction and serves both as the boundary test
// and as the mark of pixels already done, so no separate visited map is kept.
class SpanFill {
 public:
  SpanFill(ChartSurface* s, FillSpan* stack) : s_(s), colour_(s->colour), stack_(stack) {}

  ChartStatus Run(int32_t x, int32_t row) {
    // The seed has no parent, so its parent range x..x - 1 is empty and no pixel is skipped on its
    // account.
    if (!Push({row, x, 1, row, x, x - 1})) return kFillStackFull;
    const uint8_t savedOp = s_->rasterOp;
    // Open() must see a filled pixel as closed. Under XOR, for example, a stored pixel could
    // differ from the colour and be found again, so copy is forced here and the caller's operation
    // is put back on success and on a full stack alike.
    s_->rasterOp = kRasterCopy;
    ChartStatus result = kChartOk;
    while (count_ > 0 && result == kChartOk) {
      const FillSpan span = stack_[--count_];
      result = Widen(span);
    }
    s_->rasterOp = savedOp;
    return result;
  }

 private:
  bool Open(int32_t x, int32_t row) const { return GetSurfacePixel(s_, x, row) != colour_; }

  bool Push(const FillSpan& span) {
    // Refuses once 999 entries are pending, so the last slot of the 1000 stays unused.
    if (count_ + 1 >= kChartFillStackDepth) return false;
    stack_[count_++] = span;
    return true;
  }

  // Grows the span to the boundary or the clip edge on both sides, draws it, then looks for new
  // runs above and below.
  ChartStatus Widen(const FillSpan& span) {
    int32_t left = span.left, right = span.left + span.length - 1;
    // A span found earlier may have been filled meanwhile through another
    // path; its first pixel tells.
    if (!Open(left, span.row)) return kChartOk;
    while (left > s_->clipX0 && Open(left - 1, span.row)) --left;
    while (right < s_->clipX1 && Open(right + 1, span.row)) ++right;
    FillSurfaceRow(s_, left, span.row, right - left + 1);
    // The row the span came from is scanned too, because the widened span may reach past its
    // parent's ends and open pixels may lie there.
    for (int32_t next : {span.row - 1, span.row + 1}) {
      if (next < s_->clipY0 || next > s_->clipY1) continue;
      if (!ScanRow(next, left, right, span)) return kFillStackFull;
    }
    return kChartOk;
  }

  // Pushes every run of open pixels of `row` within left..right.
  bool ScanRow(int32_t row, int32_t left, int32_t right, const FillSpan& from) {
    int32_t x = left;
    while (x <= right) {
      // With a parent of 10..20 and a widened span of 8..25, the scan of the parent's row reads 8,
      // 9 and 21..25 and jumps over the rest.
      if (row == from.parentRow && x >= from.parentLeft && x <= from.parentRight) {
        x = from.parentRight + 1;
        continue;
      }
      if (!Open(x, row)) {
        ++x;
        continue;
      }
      const int32_t start = x;
      while (x <= right && Open(x, row) &&
             !(row == from.parentRow && x >= from.parentLeft && x <= from.parentRight))
        ++x;
      // Here x is one past the run, so x - start is its length. The widened left..right is handed
      // on as the new entry's parent range.
      if (!Push({row, start, x - start, from.row, left, right})) return false;
    }
    return true;
  }

  ChartSurface* s_;
  uint8_t colour_;
  int32_t count_ = 0;
  FillSpan* stack_;
};

// One stack for every fill: the engine-wide mutex lets one run at a time.
FillSpan gFillStack[kChartFillStackDepth];

// Half away from zero.
int32_t RoundAway(double v) {
  return static_cast<int32_t>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

}  // namespace

ChartStatus ChartFill(ChartSurface* s, int32_t x, int32_t y) {
  if (ChartStatus st = CheckDrawable(s); st != kChartOk) return st;
  const int32_t row = RowOf(s, y);
  if (!InsideClip(s, x, row)) return kDrawOutsideClip;
  if (GetSurfacePixel(s, x, row) == s->colour) return kChartOk;
  SpanFill fill(s, gFillStack);
  return fill.Run(x, row);
}

ChartStatus ChartFillGuarded(ChartSurface* s, int32_t x, int32_t y) {
  if (ChartStatus st = CheckDrawable(s); st != kChartOk) return st;
  const int32_t row = RowOf(s, y);
  if (!InsideClip(s, x, row)) return kDrawOutsideClip;
  for (int32_t dr = -1; dr <= 1; ++dr)
    for (int32_t dx = -1; dx <= 1; ++dx) {
      if (dr == 0 && dx == 0) continue;
      const int64_t nx = int64_t{x} + dx, nr = int64_t{row} + dr;
      // Neighbours outside the clip rectangle are not read, so a seed at its edge is judged by the
      // remaining ones.
      if (InsideClip(s, nx, nr) &&
          GetSurfacePixel(s, static_cast<int32_t>(nx), static_cast<int32_t>(nr)) == s->colour)
        return kChartOk;
    }
  return ChartFill(s, x, y);
}

ChartStatus ChartPolygonInit(ChartPolygon* p) {
  if (p == nullptr) return kDrawMissingArgument;
  *p = ChartPolygon{};
  return kChartOk;
}

ChartStatus ChartPolygonAdd(ChartPolygon* p, int32_t x, int32_t y) {
  if (p == nullptr) return kDrawMissingArgument;
  if (p->count >= kChartPolygonVertices) return kPolygonTooManyVertices;
  // The first vertex sets the box outright; merging it with the zeros left by the initialisation
  // would stretch the box to the origin.
  if (p->count == 0) {
    p->minX = p->maxX = x;
    p->minY = p->maxY = y;
  } else {
    p->minX = std::min(p->minX, x);
    p->maxX = std::max(p->maxX, x);
    p->minY = std::min(p->minY, y);
    p->maxY = std::max(p->maxY, y);
  }
  p->x[p->count] = x;
  p->y[p->count] = y;
  ++p->count;
  return kChartOk;
}

ChartStatus ChartPairCrossings(int32_t* crossings, int32_t count, int32_t* spanCount) {
  *spanCount = 0;
  if (count > kChartPolygonCrossings) return kPolygonTooManyCrossings;
  // Insertion sort, in place: 9, 2, 7, 4 becomes 2, 4, 7, 9 and so the spans 2..4 and 7..9.
  for (int32_t i = 1; i < count; ++i) {
    const int32_t v = crossings[i];
    int32_t j = i;
    for (; j > 0 && crossings[j - 1] > v; --j) crossings[j] = crossings[j - 1];
    crossings[j] = v;
  }
  if (count % 2 != 0) return kPolygonOddCrossings;
  if (count / 2 > kChartPolygonSpans) return kPolygonTooManySpans;
  *spanCount = count / 2;
  return kChartOk;
}

ChartStatus ChartFillPolygon(ChartSurface* s, const ChartPolygon* p) {
  if (ChartStatus st = CheckDrawable(s); st != kChartOk) return st;
  if (p == nullptr) return kDrawMissingArgument;
  const int32_t n = p->count;
  if (n < 2) return kChartOk;
  int32_t rows[kChartPolygonVertices];
  for (int32_t i = 0; i < n; ++i) rows[i] = RowOf(s, p->y[i]);
  // Rows grow downwards while y grows upwards, so the largest y gives the top row.
  const int32_t top = std::max(RowOf(s, p->maxY), s->clipY0);
  const int32_t bottom = std::min(RowOf(s, p->minY), s->clipY1);
  // One more than the limit, so that an overflowing row is still counted.
  int32_t crossings[kChartPolygonCrossings + 1];
  for (int32_t row = top; row <= bottom; ++row) {
    int32_t count = 0;
    int32_t firstEdgeCrossing = 0;
    bool firstFromEdge0 = false;
    // Never equal to i - 1, as i starts at 0.
    int32_t lastEdge = -2;
    for (int32_t i = 0; i < n && count <= kChartPolygonCrossings; ++i) {
      const int32_t j = (i + 1) % n;
      // A level edge adds no crossing, which also keeps the division below from a zero divisor;
      // the edges beside it supply its ends.
      if (rows[i] == rows[j]) continue;
      // Both end rows belong to the edge, so a vertex lying on a row is met by two edges; the
      // tests below decide whether it counts twice.
      if (row < std::min(rows[i], rows[j]) || row > std::max(rows[i], rows[j])) continue;
      // From the edge's lower end (the larger row).
      const int32_t a = rows[i] > rows[j] ? i : j, b = a == i ? j : i;
      const double t = static_cast<double>(int64_t{row} - rows[a]) / (int64_t{rows[b]} - rows[a]);
      const int32_t c =
          RoundAway(p->x[a] + t * (static_cast<double>(p->x[b]) - static_cast<double>(p->x[a])));
      // The edge meets the previous one at their shared vertex i: counted
      // again only at a local top or bottom, where the outline turns back.
      auto extreme = [&](int32_t v) {
        const int32_t prev = (v + n - 1) % n, next = (v + 1) % n;
        return (int64_t{p->y[v]} - p->y[prev]) * (int64_t{p->y[next]} - p->y[v]) < 1;
      };
      // Only a crossing of the edge just before shares vertex i with this
      // one; the first edge's shares vertex 0 with the last.
      bool add = true;
      if (count > 0 && lastEdge == i - 1 && crossings[count - 1] == c) add = extreme(i);
      // Edge 0's crossing is usually no longer the latest in the array when the last edge is
      // reached, hence the copy kept in firstEdgeCrossing.
      if (add && i == n - 1 && firstFromEdge0 && firstEdgeCrossing == c) add = extreme(0);
      if (!add) continue;
      if (count == 0 && i == 0) {
        firstFromEdge0 = true;
        firstEdgeCrossing = c;
      }
      crossings[count++] = c;
      lastEdge = i;
    }
    int32_t spans = 0;
    if (ChartStatus st = ChartPairCrossings(crossings, count, &spans); st != kChartOk) return st;
    for (int32_t k = 0; k < spans; ++k) {
      const int32_t x0 = std::max(crossings[2 * k], s->clipX0);
      const int32_t x1 = std::min(crossings[2 * k + 1], s->clipX1);
      // A span wholly outside the clip rectangle ends up with x0 above x1 and is dropped.
      if (x0 <= x1) FillSurfaceRow(s, x0, row, x1 - x0 + 1);
    }
  }
  return kChartOk;
}

ChartStatus ChartOutlinePolygon(ChartSurface* s, const ChartPolygon* p) {
  if (ChartStatus st = CheckDrawable(s); st != kChartOk) return st;
  if (p == nullptr) return kDrawMissingArgument;
  ChartStatus warning = kChartOk;
  for (int32_t i = 0; i < p->count; ++i) {
    const int32_t j = (i + 1) % p->count;
    // The result is not needed: the surface has been checked, and a start outside the clip
    // rectangle must not end the outline.
    ChartMoveTo(s, p->x[i], p->y[i]);
    const ChartStatus st = ChartLineTo(s, p->x[j], p->y[j]);
    if (IsChartError(st)) return st;
    // A later line that succeeds does not clear an earlier warning.
    if (st != kChartOk) warning = st;
  }
  return warning;
}

}  // namespace charts::kernel
