/*
 * Writes pixels, runs, rectangles, square dots, line segments and arcs into a raster that packs
 * eight 4-bit pixels into each word. Callers reach the raster through the surface, whose colour,
 * raster operation, clip rectangle and pen are the shared state. The nibble and run writers do no
 * clipping, so the operations above them must bring coordinates inside first, either by clamping,
 * by region codes or by a point test. Pen operations and segments take y upwards and turn it into
 * rows before anything is drawn. Arcs are split into chords handed to the line routine, which
 * starts from the pen, so the pen is moved before each chord.
 */
#include "charts/kernel/chart_surface.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

#include "charts/kernel/chart_draw_state.h"
#include "charts/kernel/chart_geodesy.h"
#include "charts/kernel/chart_lines.h"
#include "charts/kernel/chart_numeric.h"
#include "charts/kernel/surface_raster.h"

namespace charts::kernel {

using raster::CheckDrawable;
using raster::InsideClip;
using raster::InsideRaster;

namespace {

constexpr uint32_t kAllNibbles = 0xFFFFFFFFu;

// The product is formed in 64 bits so that a large row times the row length cannot overflow int32.
uint32_t* RowStart(const ChartSurface* s, int32_t row) {
  return s->pixels + static_cast<int64_t>(row) * s->wordsPerRow;
}

// Combines the replicated colour into the nibbles of *word under `mask`,
// with the no-op cases (AND 15, OR 0, XOR 0) left untouched.
inline void CombineMasked(uint32_t* word, uint32_t mask, uint8_t colour, uint8_t rasterOp) {
  // Multiplying by 0x11111111 copies the colour into all eight nibbles, so colour 5 becomes
  // 0x55555555. This needs a colour of at most 15; a larger one would spill into the neighbouring
  // nibbles.
  const uint32_t replicated = colour * 0x11111111u;
  switch (rasterOp) {
    case kRasterCopy:
      *word = (*word & ~mask) | (replicated & mask);
      break;
    // AND must keep the nibbles outside the mask, hence the OR with ~mask, which puts ones there.
    // Colour 0 clears the masked nibbles and colour 15 changes nothing.
    case kRasterAnd:
      if (colour == 0)
        *word &= ~mask;
      else if (colour != 15)
        *word &= replicated | ~mask;
      break;
    case kRasterOr:
      if (colour == 15)
        *word |= mask;
      else if (colour != 0)
        *word |= replicated & mask;
      break;
    case kRasterXor:
      if (colour == 15)
        *word ^= mask;
      else if (colour != 0)
        *word ^= replicated & mask;
      break;
    default:
      break;
  }
}

// n whole words of a run: a copy as bytes of two pixels, the other raster
// ops word by word, their no-op colours left out. Area fills spend most of
// their time here.
void FillWholeWords(uint32_t* words, int64_t n, uint8_t colour, uint8_t rasterOp) {
  // A run that covers just two neighbouring words has no whole word between them, so n is 0 here.
  if (n <= 0) return;
  const uint32_t replicated = colour * 0x11111111u;
  switch (rasterOp) {
    case kRasterCopy:
      // Both nibbles of a byte hold the same colour, so byte order does not matter: colour 5 gives
      // bytes of 0x55.
      std::memset(words, colour * 0x11, static_cast<size_t>(n) * sizeof *words);
      break;
    case kRasterAnd:
      if (colour != 15)
        for (int64_t i = 0; i < n; ++i) words[i] &= replicated;
      break;
    case kRasterOr:
      if (colour != 0)
        for (int64_t i = 0; i < n; ++i) words[i] |= replicated;
      break;
    case kRasterXor:
      if (colour != 0)
        for (int64_t i = 0; i < n; ++i) words[i] ^= replicated;
      break;
    default:
      break;
  }
}

// n > 0 pixels from x on one row, a word at a time.
void FillRun(ChartSurface* s, int32_t x, int32_t row, int64_t n) {
  assert(n > 0 && InsideRaster(s, x, row) && InsideRaster(s, x + n - 1, row));
  uint32_t* line = RowStart(s, row);
  // The end is exclusive and 64-bit. For x = 5 and n = 6 it is 11: the first mask 0xFFF00000
  // covers pixels 5 to 7 of word 0, and the last mask 0x00000FFF covers pixels 8 to 10 of word 1.
  const int64_t end = x + n;
  const int64_t firstWord = x >> 3, endWord = end >> 3;
  const uint32_t firstMask = kAllNibbles << (4 * (x & 7));
  // The word that holds the pixel after the run: none of its nibbles when
  // the run ends on a word boundary, and then it is not touched at all (it
  // may lie past the raster).
  const uint32_t lastMask = (end & 7) == 0 ? 0 : ~(kAllNibbles << (4 * (end & 7)));
  // When the run starts and ends within one word, both masks must apply together; using them in
  // turn would colour pixels outside the run, and XOR would hit some twice.
  if (firstWord == endWord) {
    CombineMasked(line + firstWord, firstMask & lastMask, s->colour, s->rasterOp);
    return;
  }
  CombineMasked(line + firstWord, firstMask, s->colour, s->rasterOp);
  FillWholeWords(line + firstWord + 1, endWord - firstWord - 1, s->colour, s->rasterOp);
  if (lastMask != 0) CombineMasked(line + endWord, lastMask, s->colour, s->rasterOp);
}

// sin and cos of i * pi / 100, rounded to six decimals.
struct ArcTables {
  std::array<double, 200> sine, cosine;
  ArcTables() {
    for (int i = 0; i < 200; ++i) {
      const double a = i * std::numbers::pi / 100.0;
      sine[i] = RoundHalfAway(std::sin(a) * 1e6) / 1e6;
      cosine[i] = RoundHalfAway(std::cos(a) * 1e6) / 1e6;
    }
  }
};

// The tables are built on the first call and shared by later arcs. One step is 1.8 degrees, so 200
// entries make a full turn.
const ArcTables& Arc() {
  static const ArcTables tables;
  return tables;
}

// The arc's constant is this, not pi.
constexpr double kArcPi = 3.1415926;

// round(angle * 100 / kArcPi) + add, mod 200 in 0..199; reduced in double so
// that no angle makes the conversion undefined.
int ArcIndex(double angle, double add) {
  // A quarter turn, 1.5707963, gives 50 with add 0. A negative angle leaves fmod negative and is
  // lifted by one turn: -50 becomes 150.
  double v = std::fmod(RoundHalfAway(angle * 100.0 / kArcPi) + add, 200.0);
  if (v < 0) v += 200.0;
  const int i = static_cast<int>(v);
  return i >= 200 ? 0 : i;
}

// Gives null both for a slot outside the table and for an empty entry, so the font getters need a
// single test to answer 0.
const ChartFont* FontInSlot(int32_t slot) {
  if (slot < 0 || slot >= kChartBitmapFontSlots) return nullptr;
  return ChartBitmapFontTable()[slot];
}

// The region code, on int32 or on double: 1 above y1, else 2 below y0;
// plus 4 right of x1, else 8 left of x0.
template <class T>
int RegionCode(T x, T y, T x0, T y0, T x1, T y1) {
  // Points on the box edges count as inside and give 0. Against the box (0, 0)-(9, 9), the point
  // (12, -1) gives 2 + 4 = 6. Two points that share a bit lie beyond the same edge, which is what
  // lets the clipper reject a segment at once.
  int code = 0;
  if (y > y1)
    code = 1;
  else if (y < y0)
    code = 2;
  if (x > x1)
    code |= 4;
  else if (x < x0)
    code |= 8;
  return code;
}

int Outcode(double x, double y, const ChartSurface* s) {
  return RegionCode<double>(x, y, s->clipX0, s->clipY0, s->clipX1, s->clipY1);
}

}  // namespace

void CombineSurfaceNibble(uint32_t* word, int shift, uint8_t colour, uint8_t rasterOp) {
  raster::CombineUnderMask<uint32_t>(word, static_cast<uint32_t>(colour & 0xF) << shift,
                                     0xFu << shift, rasterOp);
}

// Pixel x = 10 lies in word 1 of its row at shift 8, that is in bits 8 to 11.
void PutSurfacePixel(ChartSurface* s, int32_t x, int32_t row) {
  assert(InsideRaster(s, x, row));
  CombineSurfaceNibble(RowStart(s, row) + (x >> 3), 4 * (x & 7), s->colour, s->rasterOp);
}

uint8_t GetSurfacePixel(const ChartSurface* s, int32_t x, int32_t row) {
  assert(InsideRaster(s, x, row));
  return static_cast<uint8_t>((RowStart(s, row)[x >> 3] >> (4 * (x & 7))) & 0xF);
}

void FillSurfaceRow(ChartSurface* s, int32_t x, int32_t row, int32_t count) {
  if (count == 0) return;
  if (count > 0)
    FillRun(s, x, row, count);
  else
    FillRun(s, static_cast<int32_t>(int64_t{x} + count + 1), row, -int64_t{count});
}

void FillSurfaceColumn(ChartSurface* s, int32_t x, int32_t row, int32_t count) {
  if (count == 0) return;
  // The column is walked downwards whatever the sign of count, so a negative one starts at its
  // topmost row: row 10 with count -3 covers rows 8 to 10.
  const int64_t first = count > 0 ? row : int64_t{row} + count + 1;
  const int64_t n = count > 0 ? count : -int64_t{count};
  assert(InsideRaster(s, x, first) && InsideRaster(s, x, first + n - 1));
  uint32_t* word = RowStart(s, static_cast<int32_t>(first)) + (x >> 3);
  const int shift = 4 * (x & 7);
  for (int64_t i = 0; i < n; ++i, word += s->wordsPerRow)
    CombineSurfaceNibble(word, shift, s->colour, s->rasterOp);
}

// Both extents are inclusive, so dx = 0 and dy = 0 still fill one pixel.
void FillSurfaceRect(ChartSurface* s, int32_t x, int32_t row, int32_t dx, int32_t dy) {
  assert(dx >= 0 && dy >= 0);
  for (int64_t r = row; r <= int64_t{row} + dy; ++r)
    FillRun(s, x, static_cast<int32_t>(r), int64_t{dx} + 1);
}

void PutSurfaceDot(ChartSurface* s, int32_t x, int32_t row) {
  // A line width of 3 gives a reach of 2 and a dot of 5 by 5 pixels; widths below 1 are treated as
  // 1. Clamping to the clip rectangle leaves an empty range when the dot lies wholly outside, and
  // the loops then do nothing.
  const int64_t reach = int64_t{s->lineWidth > 1 ? s->lineWidth : 1} - 1;
  const int64_t x0 = std::max<int64_t>(int64_t{x} - reach, s->clipX0);
  const int64_t x1 = std::min<int64_t>(int64_t{x} + reach, s->clipX1);
  const int64_t r0 = std::max<int64_t>(int64_t{row} - reach, s->clipY0);
  const int64_t r1 = std::min<int64_t>(int64_t{row} + reach, s->clipY1);
  for (int64_t r = r0; r <= r1; ++r)
    for (int64_t i = x0; i <= x1; ++i)
      PutSurfacePixel(s, static_cast<int32_t>(i), static_cast<int32_t>(r));
}

int ChartOutcode(int32_t x, int32_t y, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  return RegionCode(x, y, x0, y0, x1, y1);
}

int ChartOutcodeWrapped(int32_t x, int32_t y, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  // The point and both box sides go through the same wrap, so that the comparisons are made in one
  // range; y needs no wrap.
  if (x1 < x0) {
    x = ChartWrapX(x);
    x0 = ChartWrapX(x0);
    x1 = ChartWrapX(x1);
  }
  return ChartOutcode(x, y, x0, y0, x1, y1);
}

bool ClipSegmentToSurface(const ChartSurface* s, int32_t* x0, int32_t* y0, int32_t* x1,
                          int32_t* y1) {
  // The work is done in double so that repeated cuts do not add up truncation errors; the ends are
  // truncated once, on acceptance.
  double xa = *x0, ya = *y0, xb = *x1, yb = *y1;
  int ca = Outcode(xa, ya, s), cb = Outcode(xb, yb, s);
  // Each pass puts one end on an edge line; four edges, so a few passes end
  // it. The bound only guards against rounding going round in circles.
  for (int pass = 0; pass < 8; ++pass) {
    if ((ca | cb) == 0) {
      *x0 = static_cast<int32_t>(xa);
      *y0 = static_cast<int32_t>(ya);
      *x1 = static_cast<int32_t>(xb);
      *y1 = static_cast<int32_t>(yb);
      return true;
    }
    // This test also protects the divisions below: if one end lies beyond an edge and the other
    // does not, their coordinates on that axis differ and the divisor is not 0.
    if (ca & cb) return false;
    const int code = ca != 0 ? ca : cb;
    double x, y;
    if (code & 1) {
      y = s->clipY1;
      x = xa + (xb - xa) * (y - ya) / (yb - ya);
    } else if (code & 2) {
      y = s->clipY0;
      x = xa + (xb - xa) * (y - ya) / (yb - ya);
    } else if (code & 4) {
      x = s->clipX1;
      y = ya + (yb - ya) * (x - xa) / (xb - xa);
    } else {
      // With clipX0 = 0, the segment (-10, 0)-(10, 20) has code 8 at its first end, which moves to
      // x = 0, y = 0 + 20 * 10 / 20 = 10.
      x = s->clipX0;
      y = ya + (yb - ya) * (x - xa) / (xb - xa);
    }
    if (code == ca) {
      xa = x;
      ya = y;
      ca = Outcode(xa, ya, s);
    } else {
      xb = x;
      yb = y;
      cb = Outcode(xb, yb, s);
    }
  }
  return false;
}

ChartStatus ChartMoveBy(ChartSurface* s, int32_t dx, int32_t dy) {
  if (const ChartStatus check = CheckDrawable(s); check != kChartOk) return check;
  // The pen moves even when the result is outside the clip rectangle; the warning only reports it.
  s->penX = SaturateToInt32(int64_t{s->penX} + dx);
  s->penY = SaturateToInt32(int64_t{s->penY} - dy);
  return InsideClip(s, s->penX, s->penY) ? kChartOk : kDrawOutsideClip;
}

ChartStatus ChartLineBy(ChartSurface* s, int32_t dx, int32_t dy) {
  if (const ChartStatus check = CheckDrawable(s); check != kChartOk) return check;
  // The sign flips because rows grow downwards. Negating in 64 bits lets INT32_MIN saturate
  // instead of overflowing.
  return DrawChartLineBy(s, dx, SaturateToInt32(-int64_t{dy}));
}

ChartStatus DrawChartArc(ChartSurface* s, int32_t dx, int32_t dy, double start, double end,
                         int32_t radius) {
  if (const ChartStatus check = CheckDrawable(s); check != kChartOk) return check;
  if (radius <= 0 || !std::isfinite(start) || !std::isfinite(end)) return kChartOk;
  ResetDashState(s);
  // The centre is fixed before the loop, since the pen is overwritten at every chord.
  const int64_t cx = int64_t{s->penX} + dx, cy = int64_t{s->penY} - dy;
  const ArcTables& arc = Arc();
  auto vertex = [&](int i, int32_t& x, int32_t& row) {
    x = SaturateToInt32(cx + static_cast<int64_t>(RoundHalfAway(radius * arc.cosine[i])));
    row = SaturateToInt32(cy - static_cast<int64_t>(RoundHalfAway(radius * arc.sine[i])));
  };
  // stop is one step past the last vertex. From 0 to a quarter turn, first is 0 and stop is 51, so
  // the loop draws 50 chords, to vertices 1 to 50.
  const int first = ArcIndex(start, 0), stop = ArcIndex(end, 1);
  int32_t x = 0, row = 0;
  vertex(first, x, row);
  for (int i = (first + 1) % 200; i != stop; i = (i + 1) % 200) {
    s->penX = x;
    s->penY = row;
    vertex(i, x, row);
    const ChartStatus line = DrawChartLine(s, x, row);
    // Only errors end the arc; after a warning the remaining chords are still drawn.
    if (IsChartError(line)) return line;
  }
  s->penX = x;
  s->penY = row;
  // The pixel writer does not clip, so this test must come before it.
  if (!InsideClip(s, x, row)) return kDrawOutsideClip;
  PutSurfacePixel(s, x, row);
  return kChartOk;
}

ChartStatus ChartResetDash(ChartSurface* s) {
  if (s == nullptr) return kDrawMissingArgument;
  ResetDashState(s);
  return kChartOk;
}

ChartStatus DrawSurfaceSegment(const ChartSegment* segment) {
  if (segment == nullptr) return kDrawMissingArgument;
  ChartSurface* s = segment->surface;
  if (const ChartStatus check = CheckDrawable(s); check != kChartOk) return check;
  int32_t x0 = segment->x0, x1 = segment->x1;
  int32_t r0 = raster::RowOf(s, segment->y0), r1 = raster::RowOf(s, segment->y1);
  // The clip rectangle is in rows, so y has to be converted before clipping.
  if (segment->clip == 1 && !ClipSegmentToSurface(s, &x0, &r0, &x1, &r1)) return kDrawOutsideClip;
  if (x0 == x1) {
    // The signed difference as the count leaves out the end row in either direction: rows 10 to 7
    // give -3 and fill 8 to 10.
    FillSurfaceColumn(s, x0, r0, static_cast<int32_t>(int64_t{r1} - r0));
    return kChartOk;
  }
  if (r0 == r1) {
    FillSurfaceRow(s, x0, r0, static_cast<int32_t>(int64_t{x1} - x0));
    return kChartOk;
  }
  // Ordered along the major axis, both ends drawn.
  const int64_t dx = int64_t{x1} - x0, dr = int64_t{r1} - r0;
  const bool xMajor = std::abs(dr) < std::abs(dx);
  // Swapping gives the walk the same arguments whichever end came first, so the same pixels are
  // chosen, and XOR drawing of the segment a second time restores them.
  if (xMajor ? x1 < x0 : r1 < r0) {
    std::swap(x0, x1);
    std::swap(r0, r1);
  }
  raster::WalkCursor(s, x0, r0, x1, r1, raster::MajorLength(x0, r0, x1, r1) + 1,
                     [](raster::PixelCursor& c, int64_t) { c.Put(); });
  return kChartOk;
}

int32_t GetChartFontWidth(int32_t slot) {
  const ChartFont* font = FontInSlot(slot);
  return font ? font->cellWidth : 0;
}

int32_t GetChartFontHeight(int32_t slot) {
  const ChartFont* font = FontInSlot(slot);
  return font ? font->cellHeight : 0;
}

int32_t GetChartFontSpacing(int32_t slot) {
  const ChartFont* font = FontInSlot(slot);
  return font ? font->spacing : 0;
}

}  // namespace charts::kernel
