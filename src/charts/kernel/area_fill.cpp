#include "charts/kernel/area_fill.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "charts/kernel/chart_lines.h"
#include "charts/kernel/chart_numeric.h"
#include "charts/kernel/surface_raster.h"

namespace charts::kernel {

namespace {

constexpr int32_t kClean = -1;

bool Usable(const AreaFillMask* mask) {
  return mask != nullptr && mask->bits != nullptr;
}

bool IsClean(const AreaFillMask* mask) {
  return mask->dirtyX0 == kClean && mask->dirtyY0 == kClean && mask->dirtyX1 == kClean &&
         mask->dirtyY1 == kClean;
}

void MarkClean(AreaFillMask* mask) {
  mask->dirtyX0 = mask->dirtyY0 = mask->dirtyX1 = mask->dirtyY1 = kClean;
}

void SwapEdges(AreaEdgeTable* e, int32_t a, int32_t b) {
  std::swap(e->lowerY[a], e->lowerY[b]);
  std::swap(e->upperY[a], e->upperY[b]);
  std::swap(e->x[a], e->x[b]);
  std::swap(e->xStep[a], e->xStep[b]);
}

void CopyEdge(AreaEdgeTable* e, int32_t to, int32_t from) {
  e->lowerY[to] = e->lowerY[from];
  e->upperY[to] = e->upperY[from];
  e->x[to] = e->x[from];
  e->xStep[to] = e->xStep[from];
}

// `key` points at one of the table's own arrays, so it follows the swaps.
template <class Key>
void Sift(AreaEdgeTable* edges, const Key* key, int32_t root, int32_t count) {
  for (;;) {
    int32_t largest = root;
    const int64_t left = 2 * int64_t{root} + 1, right = left + 1;
    if (left < count && key[left] > key[largest]) largest = static_cast<int32_t>(left);
    if (right < count && key[right] > key[largest]) largest = static_cast<int32_t>(right);
    if (largest == root) return;
    SwapEdges(edges, root, largest);
    root = largest;
  }
}

template <class Key>
void Build(AreaEdgeTable* edges, const Key* key, int32_t count) {
  for (int32_t root = count / 2 - 1; root >= 0; --root) Sift(edges, key, root, count);
}

template <class Key>
void HeapSort(AreaEdgeTable* edges, const Key* key, int32_t count) {
  Build(edges, key, count);
  for (int32_t end = count - 1; end > 0; --end) {
    SwapEdges(edges, 0, end);
    Sift(edges, key, 0, end);
  }
}

// A crossing's column: rounded half up, toward +infinity for negative x too.
int64_t ColumnOf(int64_t x) {
  return (x + (int64_t{1} << (kAreaFixedShift - 1))) >> kAreaFixedShift;
}

// The pairs of one row into the mask. Columns are cut to [lo, hi]; the right
// column of a pair is exclusive, so a span that runs past the mask still
// covers its last column.
void SpanRow(const int64_t* xs, int32_t count, int32_t y, AreaFillMask* mask, bool grow) {
  if (y < mask->shownY0 || y > mask->shownY1 || count < 2) return;
  int64_t lo = mask->shownX0, hi = mask->shownX1;
  if (!grow) {
    // Only the dirty rectangle is cleared again: a ring whose points leave
    // the box it came with must not leave bits outside it.
    if (y < mask->dirtyY0 || y > mask->dirtyY1) return;
    lo = std::max<int64_t>(lo, mask->dirtyX0);
    hi = std::min<int64_t>(hi, mask->dirtyX1);
  }
  if (lo > hi) return;
  for (int32_t i = 0; i + 1 < count; i += 2) {
    int64_t left = ColumnOf(xs[i]), right = ColumnOf(xs[i + 1]);
    if (left > hi || right <= lo) continue;
    left = std::max(left, lo);
    right = std::min(right, hi + 1);
    if (left >= right) continue;
    XorMaskSpan(mask, y, static_cast<int32_t>(left), static_cast<int32_t>(right));
    if (grow) {
      mask->dirtyX0 = std::min(mask->dirtyX0, static_cast<int32_t>(left));
      mask->dirtyX1 = std::max(mask->dirtyX1, static_cast<int32_t>(right - 1));
      mask->dirtyY0 = std::min(mask->dirtyY0, y);
      mask->dirtyY1 = std::max(mask->dirtyY1, y);
    }
  }
}

// Inverts rows of the shown part whole when every crossing on them lies
// outside its columns [lo, hi]: a row with an odd number of crossings left
// of the columns and one at least right of them pairs the last left one
// with the first right one across all the columns, and any other row puts
// no span on them. The crossings are those the scan would compute (x at
// lower y plus the whole steps), so the bits are the scan's. False, with
// the mask untouched, when a crossing falls among the columns or the rows
// are too many to count.
bool InvertCoveredRows(AreaFillMask* mask, bool grow) {
  int64_t lo = mask->shownX0, hi = mask->shownX1;
  int32_t y0 = mask->shownY0, y1 = mask->shownY1;
  if (!grow) {
    lo = std::max<int64_t>(lo, mask->dirtyX0);
    hi = std::min<int64_t>(hi, mask->dirtyX1);
    y0 = std::max(y0, mask->dirtyY0);
    y1 = std::min(y1, mask->dirtyY1);
  }
  if (lo > hi || y0 > y1 || int64_t{y1} - y0 >= kAreaCoverRows) return false;
  const int32_t rows = y1 - y0 + 1;
  std::fill_n(mask->coverLeft, rows + 1, 0);
  std::fill_n(mask->coverRight, rows + 1, 0);
  const AreaEdgeTable& e = mask->edges;
  for (int32_t i = 0; i < mask->edgeCount; ++i) {
    if (e.upperY[i] <= y0 || e.lowerY[i] > y1) continue;
    const int32_t a = std::max(e.lowerY[i], y0), b = std::min(e.upperY[i] - 1, y1);
    // x is linear in the row, so its columns lie between those of the ends.
    const int64_t ca = ColumnOf(e.x[i] + (int64_t{a} - e.lowerY[i]) * e.xStep[i]);
    const int64_t cb = ColumnOf(e.x[i] + (int64_t{b} - e.lowerY[i]) * e.xStep[i]);
    int32_t* change = nullptr;
    if (std::max(ca, cb) <= lo)
      change = mask->coverLeft;
    else if (std::min(ca, cb) > hi)
      change = mask->coverRight;
    else
      return false;
    ++change[a - y0];
    --change[b - y0 + 1];
  }
  int32_t left = 0, right = 0;
  for (int32_t r = 0; r < rows; ++r) {
    left += mask->coverLeft[r];
    right += mask->coverRight[r];
    if (left % 2 == 0 || right == 0) continue;
    const int32_t y = y0 + r;
    XorMaskSpan(mask, y, static_cast<int32_t>(lo), static_cast<int32_t>(hi + 1));
    if (grow) {
      mask->dirtyX0 = std::min(mask->dirtyX0, static_cast<int32_t>(lo));
      mask->dirtyX1 = std::max(mask->dirtyX1, static_cast<int32_t>(hi));
      mask->dirtyY0 = std::min(mask->dirtyY0, y);
      mask->dirtyY1 = std::max(mask->dirtyY1, y);
    }
  }
  return true;
}

// Bits lo .. hi (0..31, lo <= hi) of a word.
uint32_t BitRange(int lo, int hi) {
  return (~0u << lo) & (~0u >> (31 - hi));
}

using RunPainter = void (*)(ChartSurface*, int32_t, int32_t, int32_t);

// The maximal runs of set bits of one mask row between columns cx0 and cx1,
// each painted on surface row `row`. All-zero and all-ones words are taken
// whole; a run never continues past cx1.
void PaintMaskRow(const uint32_t* words, int32_t cx0, int32_t cx1, ChartSurface* s, int32_t row,
                  RunPainter paint) {
  bool open = false;
  int32_t start = 0;
  auto close = [&](int32_t last) {
    paint(s, start, row, last - start + 1);
    open = false;
  };
  const int32_t wa = cx0 >> 5, wb = cx1 >> 5;
  for (int32_t w = wa; w <= wb; ++w) {
    const int lowBit = w == wa ? (cx0 & 31) : 0;
    const int topBit = w == wb ? (cx1 & 31) : 31;
    const uint32_t range = BitRange(lowBit, topBit);
    const uint32_t v = words[w] & range;
    const int32_t base = w * 32;
    if (v == 0) {
      if (open) close(base - 1);
      continue;
    }
    if (v == range) {
      if (!open) {
        open = true;
        start = base + lowBit;
      }
      continue;
    }
    for (int b = lowBit; b <= topBit;) {
      const uint32_t rest = v >> b;
      if (rest & 1) {
        if (!open) {
          open = true;
          start = base + b;
        }
        b += std::countr_one(rest);
        if (b <= topBit) close(base + b - 1);
      } else {
        if (open) close(base + b - 1);
        if (rest == 0) break;
        b += std::countr_zero(rest);
      }
    }
  }
  if (open) close(cx1);
}

}  // namespace

ChartStatus InitAreaFillMask(AreaFillMask* mask, int32_t width, int32_t height, uint32_t* raster) {
  if (mask == nullptr || raster == nullptr) return kDrawMissingArgument;
  if (width <= 0) return kDrawBadWidth;
  if (height <= 0) return kDrawBadHeight;
  mask->bits = raster;
  mask->bitsPerWord = 32;
  mask->wordsPerRow = static_cast<int32_t>((int64_t{width} + 31) / 32);
  mask->rows = height;
  mask->rasterBytes = SaturateToInt32(int64_t{mask->wordsPerRow} * height * 4);
  mask->x0 = mask->y0 = 0;
  mask->x1 = width - 1;
  mask->y1 = height - 1;
  std::fill_n(raster, static_cast<size_t>(mask->wordsPerRow) * static_cast<size_t>(height), 0u);
  MarkClean(mask);
  mask->edgeCount = mask->nextPending = mask->activeCount = 0;
  mask->clipState = kAreaNothingVisible;
  return ShowAreaMaskPart(mask, nullptr);
}

ChartStatus ShowAreaMaskPart(AreaFillMask* mask, const AreaBox* box) {
  if (!Usable(mask)) return kDrawMissingArgument;
  const AreaBox shown = box ? *box : AreaBox{mask->x0, mask->y0, mask->x1, mask->y1};
  mask->shownX0 = std::max(std::min(shown.x0, shown.x1), mask->x0);
  mask->shownY0 = std::max(std::min(shown.y0, shown.y1), mask->y0);
  mask->shownX1 = std::min(std::max(shown.x0, shown.x1), mask->x1);
  mask->shownY1 = std::min(std::max(shown.y0, shown.y1), mask->y1);
  return kChartOk;
}

ChartStatus BeginAreaFill(AreaFillMask* mask, const AreaBox* box, int32_t clearFlag) {
  if (!Usable(mask)) return kDrawMissingArgument;
  if (clearFlag != 0) ClearAreaMask(mask);
  ResetAreaEdges(mask);
  if (box == nullptr) {
    mask->clipState = kAreaNoBox;
    mask->dirtyX0 = mask->x1;
    mask->dirtyX1 = mask->x0;
    mask->dirtyY0 = mask->y1;
    mask->dirtyY1 = mask->y0;
    return kChartOk;
  }
  const int32_t bx0 = std::min(box->x0, box->x1), bx1 = std::max(box->x0, box->x1);
  const int32_t by0 = std::min(box->y0, box->y1), by1 = std::max(box->y0, box->y1);
  const int32_t sx0 = mask->shownX0, sy0 = mask->shownY0, sx1 = mask->shownX1,
                sy1 = mask->shownY1;
  const int a = ChartOutcode(bx0, by0, sx0, sy0, sx1, sy1);
  const int b = ChartOutcode(bx1, by1, sx0, sy0, sx1, sy1);
  if (sx0 > sx1 || sy0 > sy1 || (a & b) != 0) {
    mask->clipState = kAreaNothingVisible;
    MarkClean(mask);
  } else if (a == 0 && b == 0) {
    mask->clipState = kAreaBoxInside;
    mask->dirtyX0 = bx0;
    mask->dirtyY0 = by0;
    mask->dirtyX1 = bx1;
    mask->dirtyY1 = by1;
  } else {
    mask->clipState = kAreaBoxPartlyInside;
    mask->dirtyX0 = std::max(bx0, sx0);
    mask->dirtyY0 = std::max(by0, sy0);
    mask->dirtyX1 = std::min(bx1, sx1);
    mask->dirtyY1 = std::min(by1, sy1);
  }
  return kChartOk;
}

ChartStatus AddAreaRing(AreaFillMask* mask, const int32_t* points, int32_t count) {
  if (!Usable(mask)) return kDrawMissingArgument;
  if (int64_t{count} + mask->edgeCount > kAreaEdgeLimit) return kAreaTooManyEdges;
  if (count < 2 || mask->clipState == kAreaNothingVisible) return kChartOk;
  if (points == nullptr) return kDrawMissingArgument;
  AreaEdgeTable* edges = &mask->edges;
  for (int32_t k = 0; k + 1 < count; ++k) {
    const int32_t* p = points + 2 * static_cast<int64_t>(k);
    const int32_t i = mask->edgeCount;
    if (!AddAreaEdge(edges, i, p[0], p[1], p[2], p[3])) continue;
    ++mask->edgeCount;
    // An edge from below the mask starts on its bottom row, its x there
    // taken from the end points: a truncated step summed over millions of
    // rows would drift by whole pixels.
    if (edges->lowerY[i] < mask->y0 && edges->upperY[i] > mask->y0) {
      const bool firstLower = p[1] < p[3];
      const int64_t xl = firstLower ? p[0] : p[2], xu = firstLower ? p[2] : p[0];
      const int64_t rows = int64_t{mask->y0} - edges->lowerY[i];
      const int64_t dy = int64_t{edges->upperY[i]} - edges->lowerY[i];
      const __int128 along = static_cast<__int128>(rows) * (xu - xl) * (1 << kAreaFixedShift) / dy;
      edges->x[i] = xl * (1 << kAreaFixedShift) + static_cast<int64_t>(along);
      edges->lowerY[i] = mask->y0;
    }
  }
  return kChartOk;
}

int32_t AddAreaEdge(AreaEdgeTable* edges, int32_t index, int32_t xa, int32_t ya, int32_t xb,
                    int32_t yb) {
  if (ya == yb) return 0;
  if (ya > yb) {
    std::swap(xa, xb);
    std::swap(ya, yb);
  }
  const int64_t dy = int64_t{yb} - ya;
  edges->lowerY[index] = ya;
  edges->upperY[index] = yb;
  edges->x[index] = int64_t{xa} * (1 << kAreaFixedShift);
  edges->xStep[index] = (int64_t{xb} - xa) * (1 << kAreaFixedShift) / dy;
  return 1;
}

ChartStatus RasteriseAreaEdges(AreaFillMask* mask) {
  if (!Usable(mask)) return kDrawMissingArgument;
  AreaEdgeTable* edges = &mask->edges;
  const int32_t count = mask->edgeCount;
  if (count <= 0) {
    ResetAreaEdges(mask);
    return kAreaNothingToFill;
  }
  const bool grow = mask->clipState == kAreaNothingVisible || mask->clipState == kAreaNoBox;
  if (InvertCoveredRows(mask, grow)) {
    ResetAreaEdges(mask);
    return kChartOk;
  }
  // Rows below the shown part set nothing: the first row scanned takes up
  // the edges that began below it, each at its x there.
  int32_t y = std::max(SortEdgesByLowerY(edges, count), mask->shownY0);
  mask->nextPending = mask->activeCount = 0;
  while ((mask->activeCount > 0 || mask->nextPending < count) && y <= mask->shownY1) {
    // Rows with nothing active are passed over to the next edge's start.
    if (mask->activeCount == 0 && edges->lowerY[mask->nextPending] > y) {
      y = edges->lowerY[mask->nextPending];
      if (y > mask->shownY1) break;
    }
    ActivateEdges(edges, count, y, &mask->nextPending, &mask->activeCount);
    RetireEdges(edges, mask->activeCount, y, &mask->activeCount);
    SortActiveByX(edges, mask->activeCount);
    if (grow)
      FillRowSpansGrowing(edges->x, mask->activeCount, y, mask);
    else
      FillRowSpans(edges->x, mask->activeCount, y, mask);
    StepActiveEdges(edges, mask->activeCount);
    ++y;
  }
  ResetAreaEdges(mask);
  return kChartOk;
}

int32_t SortEdgesByLowerY(AreaEdgeTable* edges, int32_t count) {
  if (count <= 0) return 0;
  HeapSort(edges, edges->lowerY, count);
  return edges->lowerY[0];
}

void ActivateEdges(AreaEdgeTable* edges, int32_t count, int32_t y, int32_t* nextPending,
                   int32_t* activeCount) {
  int32_t next = *nextPending, active = *activeCount;
  while (next < count && edges->lowerY[next] <= y) {
    // An edge that ends at or below this row would be retired at once; its
    // x is never needed, and stepping it this far could leave the range.
    if (edges->upperY[next] > y) {
      CopyEdge(edges, active, next);
      // Whole rows below the first: the same sum the row steps would make.
      // The edge spans them, so the product stays within its own x range.
      edges->x[active] += (int64_t{y} - edges->lowerY[active]) * edges->xStep[active];
      ++active;
    }
    ++next;
  }
  *nextPending = next;
  *activeCount = active;
}

void RetireEdges(AreaEdgeTable* edges, int32_t activeCount, int32_t y, int32_t* activeOut) {
  int32_t kept = 0;
  for (int32_t i = 0; i < activeCount; ++i) {
    if (edges->upperY[i] <= y) continue;
    if (kept != i) CopyEdge(edges, kept, i);
    ++kept;
  }
  *activeOut = kept;
}

void SortActiveByX(AreaEdgeTable* edges, int32_t activeCount) {
  // Most rows keep the order of the row before; only the crossings' values
  // reach the mask, so an ordered list is left as it stands.
  if (activeCount > 1 && !std::is_sorted(edges->x, edges->x + activeCount))
    HeapSort(edges, edges->x, activeCount);
}

void StepActiveEdges(AreaEdgeTable* edges, int32_t activeCount) {
  for (int32_t i = 0; i < activeCount; ++i) edges->x[i] += edges->xStep[i];
}

void BuildEdgeHeap(AreaEdgeTable* edges, const int32_t* key, int32_t count) {
  Build(edges, key, count);
}
void BuildEdgeHeap(AreaEdgeTable* edges, const int64_t* key, int32_t count) {
  Build(edges, key, count);
}
void SiftEdgeDown(AreaEdgeTable* edges, const int32_t* key, int32_t root, int32_t count) {
  Sift(edges, key, root, count);
}
void SiftEdgeDown(AreaEdgeTable* edges, const int64_t* key, int32_t root, int32_t count) {
  Sift(edges, key, root, count);
}

void FillRowSpans(const int64_t* xs, int32_t count, int32_t y, AreaFillMask* mask) {
  SpanRow(xs, count, y, mask, false);
}

void FillRowSpansGrowing(const int64_t* xs, int32_t count, int32_t y, AreaFillMask* mask) {
  SpanRow(xs, count, y, mask, true);
}

void XorMaskSpan(AreaFillMask* mask, int32_t y, int32_t xa, int32_t xb) {
  if (xa >= xb) return;
  uint32_t* row = mask->bits + static_cast<int64_t>(mask->y1 - y) * mask->wordsPerRow;
  const int32_t last = xb - 1;
  const int32_t wa = xa >> 5, wb = last >> 5;
  if (wa == wb) {
    row[wa] ^= BitRange(xa & 31, last & 31);
    return;
  }
  row[wa] ^= ~0u << (xa & 31);
  for (int32_t w = wa + 1; w < wb; ++w) row[w] = ~row[w];
  row[wb] ^= ~0u >> (31 - (last & 31));
}

ChartStatus PaintAreaMask(AreaFillMask* mask, ChartSurface* surface, int32_t colour) {
  if (!Usable(mask)) return kDrawMissingArgument;
  if (const ChartStatus check = raster::CheckDrawable(surface); check != kChartOk) return check;
  if (colour < 0 || colour > 15) return kDrawBadColour;
  if (mask->clipState == kAreaNothingVisible || IsClean(mask) || mask->dirtyX0 > mask->dirtyX1 ||
      mask->dirtyY0 > mask->dirtyY1)
    return kAreaNothingToFill;
  // Surface rows are mask rows; the clip rectangle is in surface rows.
  const int32_t cx0 = std::max({mask->dirtyX0, surface->clipX0, mask->x0});
  const int32_t cx1 = std::min({mask->dirtyX1, surface->clipX1, mask->x1});
  const int32_t r0 = std::max({mask->y1 - mask->dirtyY1, surface->clipY0, 0});
  const int32_t r1 = std::min({mask->y1 - mask->dirtyY0, surface->clipY1, mask->rows - 1});
  if (cx0 > cx1 || r0 > r1) return kDrawOutsideClip;
  const RunPainter paint = surface->dashEnabled ? FillPatternedRow : FillSurfaceRow;
  const uint8_t kept = surface->colour;
  surface->colour = static_cast<uint8_t>(colour);
  for (int32_t r = r0; r <= r1; ++r)
    PaintMaskRow(mask->bits + static_cast<int64_t>(r) * mask->wordsPerRow, cx0, cx1, surface, r,
                 paint);
  surface->colour = kept;
  return kChartOk;
}

ChartStatus ClearAreaMask(AreaFillMask* mask) {
  if (!Usable(mask)) return kDrawMissingArgument;
  if (IsClean(mask)) return kAreaNothingToFill;
  const int32_t cx0 = std::max(mask->dirtyX0, mask->x0);
  const int32_t cx1 = std::min(mask->dirtyX1, mask->x1);
  const int32_t r0 = mask->y1 - std::min(mask->dirtyY1, mask->y1);
  const int32_t r1 = mask->y1 - std::max(mask->dirtyY0, mask->y0);
  if (cx0 <= cx1 && r0 <= r1) {
    for (int32_t r = r0; r <= r1; ++r) {
      uint32_t* row = mask->bits + static_cast<int64_t>(r) * mask->wordsPerRow;
      std::fill(row + (cx0 >> 5), row + (cx1 >> 5) + 1, 0u);
    }
  }
  MarkClean(mask);
  return kChartOk;
}

ChartStatus ResetAreaEdges(AreaFillMask* mask) {
  if (mask == nullptr) return kDrawMissingArgument;
  mask->edgeCount = mask->nextPending = mask->activeCount = 0;
  return kChartOk;
}

}  // namespace charts::kernel
