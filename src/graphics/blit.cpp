// Raster copies, bitmaps, blits between surfaces and scrolling. Copies are
// addressed in nibbles so that any pixel offset works; where source and
// destination share a nibble parity whole bytes are copied.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "graphics/surface.h"
#include "kernel/heap.h"

namespace graphics {

namespace {

uint8_t GetNibble(const uint8_t* block, int32_t n) {
  const uint8_t b = block[n >> 1];
  return (n & 1) ? (b & 15) : (b >> 4);
}

void PutNibble(uint8_t* block, int32_t n, uint8_t level) {
  uint8_t& b = block[n >> 1];
  b = (n & 1) ? static_cast<uint8_t>((b & 0xF0) | (level & 15))
              : static_cast<uint8_t>((b & 0x0F) | ((level & 15) << 4));
}

// The nibble masks of a byte of bits as four bytes of pixel pairs, the
// first bit in the high nibble of the first byte (the most significant byte).
constexpr std::array<uint32_t, 256> kBitNibbles = [] {
  std::array<uint32_t, 256> masks{};
  for (uint32_t v = 0; v < 256; ++v) {
    for (int bit = 0; bit < 8; ++bit) {
      if (v & (0x80u >> bit)) masks[v] |= 0xF0000000u >> (4 * bit);
    }
  }
  return masks;
}();

// n (1..8) bits from bit b on, left-aligned in a byte; only the bytes that
// hold them are read.
uint32_t TakeBits(const uint8_t* bits, int32_t b, int n) {
  const uint8_t* p = bits + (b >> 3);
  const int shift = b & 7;
  uint32_t v = static_cast<uint32_t>(p[0]) << shift;
  if (shift + n > 8) v |= static_cast<uint32_t>(p[1]) >> (8 - shift);
  return v & (0xFF00u >> n) & 0xFF;
}

// One row of bits, the destination stepping one nibble per bit: every set
// bit writes level, a pair of pixels at a time once the row is at a whole
// byte.
void ExpandRow(uint8_t* dst, int32_t d, const uint8_t* bits, int32_t b, int width,
               uint8_t level) {
  if (d & 1) {
    if ((bits[b >> 3] >> (7 - (b & 7))) & 1) PutNibble(dst, d, level);
    ++d, ++b, --width;
  }
  const uint8_t pair = static_cast<uint8_t>((level & 15) * 0x11);
  uint8_t* out = dst + (d >> 1);
  for (; width > 0; out += 4, b += 8, width -= 8) {
    const uint32_t v = TakeBits(bits, b, width < 8 ? width : 8);
    if (v == 0) continue;
    const uint32_t mask = kBitNibbles[v];
    for (int j = 0; j < 4; ++j) {
      const uint8_t m = static_cast<uint8_t>(mask >> (24 - 8 * j));
      if (m) out[j] = static_cast<uint8_t>((out[j] & ~m) | (pair & m));
    }
  }
}

}  // namespace

void tSurface::CopyOpaque(uint8_t* dst, int32_t dstNibble, const uint8_t* src, int32_t srcNibble,
                          int width, int rows, int32_t dstPitch, int32_t srcPitch) {
  if (width <= 0 || rows <= 0) return;
  const bool sameParity = ((dstNibble ^ srcNibble) & 1) == 0;
  for (int r = 0; r < rows; ++r, dstNibble += dstPitch, srcNibble += srcPitch) {
    if (!sameParity) {
      for (int i = 0; i < width; ++i) PutNibble(dst, dstNibble + i, GetNibble(src, srcNibble + i));
      continue;
    }
    int32_t d = dstNibble, s = srcNibble;
    int n = width;
    if (d & 1) {
      PutNibble(dst, d++, GetNibble(src, s++));
      --n;
    }
    if (n >= 2) {
      std::memmove(dst + (d >> 1), src + (s >> 1), static_cast<size_t>(n >> 1));
      d += n & ~1;
      s += n & ~1;
      n &= 1;
    }
    if (n) PutNibble(dst, d, GetNibble(src, s));
  }
}

void tSurface::CopyTransparent(uint8_t* dst, int32_t dstNibble, const uint8_t* src,
                               int32_t srcNibble, int width, int rows, int32_t dstPitch,
                               int32_t srcPitch, uint8_t level2, uint8_t level3) {
  if (width <= 0 || rows <= 0) return;
  for (int r = 0; r < rows; ++r, dstNibble += dstPitch, srcNibble += srcPitch) {
    for (int i = 0; i < width; ++i) {
      uint8_t v = GetNibble(src, srcNibble + i);
      if (v == kTransparentLevel) continue;
      if (v == 2) v = level2;
      if (v == 3) v = level3;
      PutNibble(dst, dstNibble + i, v);
    }
  }
}

void tSurface::ExpandBits(uint8_t* dst, int32_t dstNibble, const uint8_t* bits, int32_t srcBit,
                          int width, int rows, int32_t dstRowStep, int32_t srcRowStep,
                          uint8_t level) {
  if (width <= 0 || rows <= 0) return;
  // A row along the destination (text drawn upright) goes a byte of bits at
  // a time into four bytes of pixel pairs; any other layout steps a pixel
  // at a time.
  const bool alongRow = width > 1;
  for (int r = 0; r < rows; ++r, dstNibble += dstRowStep, srcBit += srcRowStep) {
    if (alongRow) {
      ExpandRow(dst, dstNibble, bits, srcBit, width, level);
      continue;
    }
    if ((bits[srcBit >> 3] >> (7 - (srcBit & 7))) & 1) PutNibble(dst, dstNibble, level);
  }
}

void tSurface::ExpandBitRows(uint8_t* dst, int32_t dstNibble, const uint8_t* bits,
                             int32_t srcBit, int width, int rows, int32_t dstBitStep,
                             int32_t dstRowStep, int32_t srcRowStep, uint8_t level) {
  if (width <= 0 || rows <= 0) return;
  if (dstBitStep == 1) {
    ExpandBits(dst, dstNibble, bits, srcBit, width, rows, dstRowStep, srcRowStep, level);
    return;
  }
  auto oneRow = [&](int j) {
    ExpandBits(dst, dstNibble + j * dstRowStep, bits, srcBit + j * srcRowStep, 1, width,
               dstBitStep, 1, level);
  };
  if ((dstRowStep != 1 && dstRowStep != -1) || (dstBitStep & 1) != 0) {
    for (int j = 0; j < rows; ++j) oneRow(j);
    return;
  }
  // Every bit keeps the byte parity of its row: row j shares its bytes with
  // row j + 1 when it sits in the high nibble going right, or the low one
  // going left.
  const uint8_t pair = static_cast<uint8_t>((level & 15) * 0x11);
  const int32_t byteStep = dstBitStep / 2;
  int j = 0;
  if (((dstNibble & 1) != 0) == (dstRowStep == 1)) oneRow(j++);
  for (; j + 1 < rows; j += 2) {
    const int32_t first = dstNibble + j * dstRowStep;
    // The rows in the byte's high and low nibble.
    const int high = dstRowStep == 1 ? j : j + 1;
    const int low = dstRowStep == 1 ? j + 1 : j;
    uint8_t* out = dst + (std::min(first, first + dstRowStep) >> 1);
    for (int i = 0; i < width; i += 8, out += 8 * byteStep) {
      const int n = std::min(8, width - i);
      const uint32_t a = TakeBits(bits, srcBit + high * srcRowStep + i, n);
      const uint32_t b = TakeBits(bits, srcBit + low * srcRowStep + i, n);
      // Only the bits set in either row.
      for (uint32_t left = a | b; left != 0;) {
        const int k = std::countl_zero(left) - 24;
        left &= ~(0x80u >> k);
        const uint8_t m = static_cast<uint8_t>(((a >> (7 - k)) & 1 ? 0xF0 : 0) |
                                               ((b >> (7 - k)) & 1 ? 0x0F : 0));
        uint8_t& byte = out[k * byteStep];
        byte = static_cast<uint8_t>((byte & ~m) | (pair & m));
      }
    }
  }
  if (j < rows) oneRow(j);
}

void tSurface::DrawBitmap(int x, int y, const tRasterArray& planes, uint8_t level,
                          bool transparent) {
  if (!planes || !raster_.pixels) return;
  const tRaster& p = planes[0];
  if (!p.pixels || p.width <= 0 || p.height <= 0) return;
  const tClipRect& c = attr_.clip;
  const int x1 = std::max<int>(x, c.x1), y1 = std::max<int>(y, c.y1);
  const int x2 = std::min<int>(x + p.width - 1, c.x2), y2 = std::min<int>(y + p.height - 1, c.y2);
  if (x1 > x2 || y1 > y2) return;
  const int32_t dst = raster_.NibbleIndex(x1, y1), src = p.NibbleIndex(x1 - x, y1 - y);
  if (transparent) {
    CopyTransparent(raster_.Bytes(), dst, p.Bytes(), src, x2 - x1 + 1, y2 - y1 + 1, raster_.pitch,
                    p.pitch, level, level);
  } else {
    CopyOpaque(raster_.Bytes(), dst, p.Bytes(), src, x2 - x1 + 1, y2 - y1 + 1, raster_.pitch,
               p.pitch);
  }
}

void tSurface::BlitFrom(int width, int height, const tRaster& source, int sx, int sy, int dx,
                        int dy, bool transparent) {
  if (width <= 0 || height <= 0 || !raster_.pixels) return;
  const uint8_t border = Slot(kSlotFill);
  // The parts that lie off the source are filled, left, right, top, bottom.
  if (sx < 0) {
    const int n = std::min(-sx, width);
    FillBox(dx, dy, dx + n - 1, dy + height - 1, border);
    dx += n;
    sx += n;
    width -= n;
    if (width <= 0) return;
  }
  if (sx + width > source.width) {
    const int n = std::min(sx + width - source.width, width);
    FillBox(dx + width - n, dy, dx + width - 1, dy + height - 1, border);
    width -= n;
    if (width <= 0) return;
  }
  if (sy < 0) {
    const int n = std::min(-sy, height);
    FillBox(dx, dy, dx + width - 1, dy + n - 1, border);
    dy += n;
    sy += n;
    height -= n;
    if (height <= 0) return;
  }
  if (sy + height > source.height) {
    const int n = std::min(sy + height - source.height, height);
    FillBox(dx, dy + height - n, dx + width - 1, dy + height - 1, border);
    height -= n;
    if (height <= 0) return;
  }
  if (!source.pixels) return;
  // The rest, cut to the clip rectangle.
  const tClipRect& c = attr_.clip;
  const int x1 = std::max<int>(dx, c.x1), y1 = std::max<int>(dy, c.y1);
  const int x2 = std::min<int>(dx + width - 1, c.x2), y2 = std::min<int>(dy + height - 1, c.y2);
  if (x1 > x2 || y1 > y2) return;
  const int32_t dst = raster_.NibbleIndex(x1, y1);
  const int32_t src = source.NibbleIndex(sx + (x1 - dx), sy + (y1 - dy));
  if (transparent) {
    CopyTransparent(raster_.Bytes(), dst, source.Bytes(), src, x2 - x1 + 1, y2 - y1 + 1,
                    raster_.pitch, source.pitch, Slot(kSlotColor), Slot(kSlotFill));
  } else {
    CopyOpaque(raster_.Bytes(), dst, source.Bytes(), src, x2 - x1 + 1, y2 - y1 + 1, raster_.pitch,
               source.pitch);
  }
}

void tSurface::Scroll(int x1, int y1, int x2, int y2, int ox, int oy) {
  if ((ox == 0 && oy == 0) || !raster_.pixels) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, Width() - 1);
  y2 = std::min(y2, Height() - 1);
  // Pixels that would land off the raster are not moved.
  x1 = std::max(x1, -ox);
  x2 = std::min(x2, Width() - 1 - ox);
  y1 = std::max(y1, -oy);
  y2 = std::min(y2, Height() - 1 - oy);
  if (x1 > x2 || y1 > y2) return;
  const int width = x2 - x1 + 1;
  uint8_t* bytes = raster_.Bytes();
  // A row moving right would overwrite its own source: it goes through a
  // row buffer (from the program heap, as task code allocates).
  uint8_t* row = nullptr;
  if (ox > 0) {
    row = static_cast<uint8_t*>(MemAlloc(width / 2 + 2));
    if (!row) return;
  }
  auto move = [&](int y) {
    const int32_t src = raster_.NibbleIndex(x1, y), dst = raster_.NibbleIndex(x1 + ox, y + oy);
    if (row) {
      const int32_t tmp = x1 & 1;  // the source's parity keeps the byte copy
      CopyOpaque(row, tmp, bytes, src, width, 1, 0, 0);
      CopyOpaque(bytes, dst, row, tmp, width, 1, 0, 0);
    } else {
      CopyOpaque(bytes, dst, bytes, src, width, 1, 0, 0);
    }
  };
  if (oy > 0) {
    for (int y = y2; y >= y1; --y) move(y);
  } else {
    for (int y = y1; y <= y2; ++y) move(y);
  }
  MemFree(row);
}

}  // namespace graphics
