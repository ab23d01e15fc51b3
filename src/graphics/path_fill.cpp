// Filling closed paths with the edge mask (even-odd rule).
//
// Every edge toggles, on each row it crosses, the mask bits from the leftmost
// pixel of its run on that row to the row's end; the start row is left out
// and the end row counted. A vertex where the path turns back vertically is
// toggled a second time by the next edge (so it counts twice), a pass-through
// vertex once. After all edges a bit is set exactly where an odd number of
// crossings lie at or to its left. Horizontal runs that no toggle covers are
// drawn directly.
//
// Crossings left of the raster toggle the whole row, crossings right of it
// nothing, rows above and below it are skipped: a path may reach off the
// surface and is filled where it lies on it.
#include <cstring>

#include "graphics/surface.h"

namespace graphics {

namespace {
int Sign(int v) {
  return (v > 0) - (v < 0);
}
}  // namespace

void tSurface::BeginPath() {
  if (!mask_ && !AllocateEdgeMask()) return;
  ClearEdgeMask();
  path_.firstRow = Height() + 1;
  path_.lastRow = -1;
  attr_.fillMode = kFillPathBegun;
}

void tSurface::ResetPath(int mode) {
  path_.lastDir = 0;
  path_.firstDir = 0;
  path_.hasPrev = false;
  path_.hasFirst = false;
  attr_.fillMode = attr_.fillPattern ? mode : kFillSolid;
}

void tSurface::ToggleRow(int x, int y) {
  if (!mask_ || y < 0 || y >= Height() || x >= Width()) return;
  if (y < path_.firstRow) path_.firstRow = y;
  if (y > path_.lastRow) path_.lastRow = y;
  if (x < 0) x = 0;
  uint32_t* row = mask_.At<uint32_t>(y * maskWords_);
  int word = x >> 5;
  row[word] ^= ~0u << (x & 31);
  for (++word; word < maskWords_; ++word) row[word] = ~row[word];
}

bool tSurface::MaskBit(int x, int y) const {
  if (!mask_ || x < 0 || y < 0 || x >= Width() || y >= Height()) return false;
  return (*mask_.At<uint32_t>(y * maskWords_ + (x >> 5)) >> (x & 31)) & 1;
}

void tSurface::PatternPixel(int x, int y) {
  if (!attr_.fillPattern) return;
  const tRaster& p = attr_.fillPattern[0];
  if (p.width <= 0 || p.height <= 0 || !p.pixels) return;
  const uint8_t level =
      p.Get(((x % p.width) + p.width) % p.width, ((y % p.height) + p.height) % p.height);
  if (level != kTransparentLevel) PutPixel(x, y, level);
}

void tSurface::PatternSpan(int x1, int y, int x2) {
  if (x1 < 0) x1 = 0;
  if (x2 > Width() - 1) x2 = Width() - 1;
  if (y < 0 || y >= Height()) return;
  for (int x = x1; x <= x2; ++x) PatternPixel(x, y);
}

void tSurface::PathSpan(int x1, int y, int x2) {
  if (attr_.fillMode == kFillSolid)
    SpanH(x1, y, x2, Slot(kSlotFill));
  else
    PatternSpan(x1, y, x2);
}

void tSurface::PathLineTo(int x, int y) {
  const int px = path_.prevX, py = path_.prevY;
  const bool hadPrev = path_.hasPrev;
  path_.prevX = x;
  path_.prevY = y;
  path_.hasPrev = true;
  if (!hadPrev) return;

  if (y == py) {
    PathSpan(px < x ? px : x, y, px < x ? x : px);
    return;
  }
  const int sy = Sign(y - py), sx = Sign(x - px);
  const int64_t dy = y > py ? int64_t{y} - py : int64_t{py} - y;
  const int64_t dx = x > px ? int64_t{x} - px : int64_t{px} - x;
  const bool reverses = path_.lastDir == -sy;
  int col = px, row = py;
  if (dy >= dx) {
    int64_t err = -dy - (sx < 0 ? 1 : 0);
    if (reverses) ToggleRow(px, py);
    while (row != y) {
      err += 2 * dx;
      row += sy;
      if (err >= 0) {
        col += sx;
        err -= 2 * dy;
      }
      ToggleRow(col, row);
    }
  } else if (sx > 0) {
    int64_t err = -dx - (sy < 0 ? 1 : 0);
    if (reverses) ToggleRow(px, py);
    while (col != x) {
      err += 2 * dy;
      ++col;
      if (err >= 0) {
        row += sy;
        ToggleRow(col, row);
        err -= 2 * dx;
      }
    }
  } else {
    int64_t err = -dx - (sy < 0 ? 1 : 0);
    // Find where the start row's run ends: col becomes the first column of
    // the next row.
    do {
      err += 2 * dy;
      --col;
    } while (err < 0);
    if (reverses)
      ToggleRow(col + 1, py);
    else if (col + 1 < px)
      PathSpan(col + 1, py, px - 1);
    row += sy;
    err -= 2 * dx;
    while (col != x) {
      err += 2 * dy;
      if (err >= 0) {
        ToggleRow(col, row);
        row += sy;
        err -= 2 * dx;
      }
      --col;
    }
    ToggleRow(x, row);
  }
  path_.lastDir = static_cast<int16_t>(sy);
  if (path_.firstDir == 0) {
    path_.firstDir = path_.lastDir;
    path_.firstX = px;
    path_.firstY = py;
    path_.hasFirst = true;
  }
}

void tSurface::ClosePath() {
  if (path_.firstDir != 0 && path_.firstDir != path_.lastDir && path_.hasFirst)
    ToggleRow(path_.firstX, path_.firstY);
}

void tSurface::FillPath() {
  if (!mask_ || attr_.fillMode == kFillPathBegun || !raster_.pixels) return;
  const int w = Width();
  const int first = path_.firstRow < 0 ? 0 : path_.firstRow;
  const int last = path_.lastRow >= Height() ? Height() - 1 : path_.lastRow;
  if (attr_.fillMode == kFillSolid) {
    const uint8_t level = Slot(kSlotFill) & 15;
    const uint8_t both = static_cast<uint8_t>(level * 0x11);
    for (int y = first; y <= last; ++y) {
      const uint32_t* row = mask_.At<uint32_t>(y * maskWords_);
      uint8_t* bytes = raster_.Bytes() + y * raster_.stride;
      for (int word = 0; word < maskWords_; ++word) {
        uint32_t bits = row[word];
        if (!bits) continue;
        const int x0 = word * 32;
        if (bits == ~0u && x0 + 32 <= w) {
          std::memset(bytes + x0 / 2, both, 16);
          continue;
        }
        // Pixels beyond the raster's width carry no meaning.
        if (w - x0 < 32) bits &= (1u << (w - x0)) - 1;
        for (int k = 0; bits; ++k, bits >>= 2) {
          uint8_t* b = bytes + x0 / 2 + k;
          switch (bits & 3) {
            case 3:
              *b = both;
              break;
            case 1:
              *b = static_cast<uint8_t>((*b & 0x0F) | (level << 4));
              break;
            case 2:
              *b = static_cast<uint8_t>((*b & 0xF0) | level);
              break;
            default:
              break;
          }
        }
      }
    }
    return;
  }
  for (int y = first; y <= last; ++y)
    for (int x = 0; x < w; ++x)
      if (MaskBit(x, y)) PatternPixel(x, y);
}

}  // namespace graphics
