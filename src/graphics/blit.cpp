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

// The same for sixteen bits: eight bytes of pixel pairs.
uint64_t Nibbles16(uint32_t v) {
  return (uint64_t{kBitNibbles[v >> 8]} << 32) | kBitNibbles[v & 0xFF];
}

// n (1..16) bits from bit b on, left-aligned in sixteen bits; only the bytes
// that hold them are read.
[[gnu::always_inline]] inline uint32_t TakeBits(const uint8_t* bits, int32_t b, int n) {
  const uint8_t* p = bits + (b >> 3);
  const int shift = b & 7;
  uint32_t v = uint32_t{p[0]} << 8;
  if (shift + n > 8) v |= p[1];
  v <<= shift;
  if (shift + n > 16) v |= uint32_t{p[2]} >> (8 - shift);
  return v & (0xFFFF0000u >> n) & 0xFFFF;
}

// Eight rows of eight bits, the first row in the most significant byte and
// each row's first bit its most significant bit, turned so that byte k (from
// the most significant) holds bit k of every row in the same order.
uint64_t Transpose8(uint64_t x) {
  uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
  x ^= t ^ (t << 7);
  t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
  x ^= t ^ (t << 14);
  t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
  return x ^ t ^ (t << 28);
}

// A word whose first byte is its most significant one, as the host keeps it.
uint32_t InMemoryOrder(uint32_t v) {
  return std::endian::native == std::endian::little ? __builtin_bswap32(v) : v;
}
uint16_t InMemoryOrder(uint16_t v) {
  return std::endian::native == std::endian::little ? __builtin_bswap16(v) : v;
}

// The bytes at `at` keep their bits outside m and take pairs' inside it; m
// is in the host's order.
template <class T>
void Blend(uint8_t* at, T m, T pairs) {
  T v;
  std::memcpy(&v, at, sizeof v);
  v = static_cast<T>((v & ~m) | (pairs & m));
  std::memcpy(at, &v, sizeof v);
}

// Writes level into the pixels a mask of count (1..16) nibbles marks, the
// first nibble of the mask (its top four bits) at nibble d. Only the bytes
// that hold those pixels are touched: two word blends that may overlap
// cover them.
[[gnu::always_inline]] inline void PutMask(uint8_t* dst, int32_t d, uint64_t mask, int count,
                                         uint8_t level) {
  const uint8_t pair = static_cast<uint8_t>((level & 15) * 0x11);
  uint8_t* out = dst + (d >> 1);
  if (d & 1) {
    Blend<uint8_t>(out++, static_cast<uint8_t>(mask >> 60), pair);
    mask <<= 4;
    --count;
  }
  const int n = (count + 1) >> 1;
  if (n >= 4) {
    const uint32_t pairs = pair * 0x01010101u;
    Blend(out, InMemoryOrder(static_cast<uint32_t>(mask >> 32)), pairs);
    Blend(out + n - 4, InMemoryOrder(static_cast<uint32_t>(mask >> (64 - 8 * n))), pairs);
  } else if (n >= 2) {
    const uint16_t pairs = static_cast<uint16_t>(pair * 0x0101u);
    Blend(out, InMemoryOrder(static_cast<uint16_t>(mask >> 48)), pairs);
    Blend(out + n - 2, InMemoryOrder(static_cast<uint16_t>(mask >> (64 - 8 * n))), pairs);
  } else if (n == 1) {
    Blend<uint8_t>(out, static_cast<uint8_t>(mask >> 56), pair);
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
  // Sixteen bits of a row at a time into eight bytes of pixel pairs.
  for (int r = 0; r < rows; ++r, dstNibble += dstRowStep, srcBit += srcRowStep) {
    for (int i = 0; i < width; i += 16) {
      const int n = std::min(16, width - i);
      if (const uint32_t v = TakeBits(bits, srcBit + i, n)) {
        PutMask(dst, dstNibble + i, Nibbles16(v), n, level);
      }
    }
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
  if (dstRowStep != 1 && dstRowStep != -1) {
    // Any other layout (text upside down) a pixel at a time.
    for (int j = 0; j < rows; ++j) {
      ExpandBits(dst, dstNibble + j * dstRowStep, bits, srcBit + j * srcRowStep, 1, width,
                 dstBitStep, 1, level);
    }
    return;
  }
  // Rows side by side (text a quarter turn round): blocks of sixteen rows by
  // sixteen bits are turned, eight by eight, so that each destination line
  // gets its pixels left to right as one row of bits.
  const bool rightward = dstRowStep == 1;
  for (int j0 = 0; j0 < rows; j0 += 16) {
    const int across = std::min(16, rows - j0);
    const int32_t left = dstNibble + (rightward ? j0 : -(j0 + across - 1));
    // Line bit t is source row j0 + t going right, counted from the band's
    // far end going left.
    const int32_t firstRow = srcBit + (rightward ? j0 : j0 + across - 1) * srcRowStep;
    const int32_t rowStep = rightward ? srcRowStep : -srcRowStep;
    for (int i0 = 0; i0 < width; i0 += 16) {
      const int lines = std::min(16, width - i0);
      // Line bits 0-7 and 8-15 of lines 0-7 and 8-15.
      uint64_t near0 = 0, far0 = 0, near8 = 0, far8 = 0;
      int32_t at = firstRow + i0;
      for (int t = 0; t < across; ++t, at += rowStep) {
        const uint64_t v = TakeBits(bits, at, lines);
        if (t < 8) {
          near0 |= (v >> 8) << (56 - 8 * t);
          near8 |= (v & 0xFF) << (56 - 8 * t);
        } else {
          far0 |= (v >> 8) << (120 - 8 * t);
          far8 |= (v & 0xFF) << (120 - 8 * t);
        }
      }
      near0 = Transpose8(near0);
      far0 = Transpose8(far0);
      near8 = Transpose8(near8);
      far8 = Transpose8(far8);
      int32_t line = left + i0 * dstBitStep;
      for (int i = 0; i < lines; ++i, line += dstBitStep) {
        const int shift = 56 - 8 * (i & 7);
        const uint64_t nearBits = i < 8 ? near0 : near8, farBits = i < 8 ? far0 : far8;
        const uint32_t v =
            static_cast<uint32_t>(((nearBits >> shift) & 0xFF) << 8 | ((farBits >> shift) & 0xFF));
        if (v) PutMask(dst, line, Nibbles16(v), across, level);
      }
    }
  }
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
