#pragma once
// The 4-bit grey raster: two pixels per byte, the even pixel of a pair in bits
// 4-7, rows of (width + 1) / 2 bytes from y = 0 downward. Surfaces, image
// planes and fill patterns are all rasters.

#include <cstdint>

#include "graphics/layer.h"
#include "kernel/shared_ptr.h"
#include "kernel/stream.h"

namespace graphics {

struct tRaster {
  tSharedPtr pixels;   // stride x height bytes, or none
  int16_t width = 0;   // pixels per row
  int16_t height = 0;  // rows
  int32_t stride = 0;  // bytes per row
  int32_t pitch = 0;   // 2 x stride: a row in nibbles

  // Sizes from a packed size (width in bits 0-15, height in bits 16-31, the
  // halves exchanged when asked) and allocates a zeroed block when both are
  // above 0; otherwise the raster has no size and no block. False when the
  // block was wanted but could not be had.
  bool SetSize(uint32_t packed, bool exchange);
  // Sizes and takes an existing block (which must hold stride x height bytes).
  void Adopt(int16_t w, int16_t h, const tSharedPtr& block);

  uint8_t* Bytes() const { return pixels.AtByte(0); }
  // The byte that holds pixel (x, y); *shift is 4 for an even x, 0 for odd.
  uint8_t* ByteAt(int x, int y, int* shift) const {
    *shift = (x & 1) ? 0 : 4;
    return Bytes() + y * stride + (x >> 1);
  }
  uint8_t* End() const { return Bytes() + height * stride; }
  // Nibble index of pixel (x, y) within the block.
  int32_t NibbleIndex(int x, int y) const { return y * pitch + x; }

  bool Contains(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height && Bytes() != nullptr;
  }
  // Pixel access; (x, y) must lie in the raster.
  uint8_t Get(int x, int y) const {
    const uint8_t b = Bytes()[y * stride + (x >> 1)];
    return (x & 1) ? (b & 15) : (b >> 4);
  }
  void Put(int x, int y, uint8_t level) {
    uint8_t* b = Bytes() + y * stride + (x >> 1);
    *b = (x & 1) ? static_cast<uint8_t>((*b & 0xF0) | (level & 15))
                 : static_cast<uint8_t>((*b & 0x0F) | ((level & 15) << 4));
  }

  // Stream form: width, height (int16 each), then height x stride bytes.
  void WriteTo(tStream& s) const;
  // Reads the size first, then the bytes one by one (bytes the stream cannot
  // give stay 0). False when the block could not be had.
  bool ReadFrom(tStream& s);
};

// The planes of an image (a shared array of rasters); the first is the picture.
using tRasterArray = tShared<tRaster>;

}  // namespace graphics
