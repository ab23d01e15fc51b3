/*
 * Sizes, shares and streams a raster's block of packed pixels; loading goes through SetSize, so
 * the old block is let go before new bytes arrive.
 */
#include "graphics/raster.h"

namespace graphics {

bool tRaster::SetSize(uint32_t packed, bool exchange) {
  int16_t lo = static_cast<int16_t>(packed & 0xFFFF);
  int16_t hi = static_cast<int16_t>(packed >> 16);
  int16_t w = exchange ? hi : lo;
  int16_t h = exchange ? lo : hi;
  pixels.Reset();
  if (w <= 0 || h <= 0) {
    width = height = 0;
    stride = pitch = 0;
    return true;
  }
  width = w;
  height = h;
  // Rounds up so an odd width keeps its last pixel: width 5 gives stride 3 and pitch 6.
  stride = (w + 1) / 2;
  pitch = 2 * stride;
  void* block = AllocArrayBlock(stride * h, 1);
  // The new size stays set here although no block is held.
  if (!block) return false;
  pixels.Assign(block);
  return true;
}

void tRaster::Adopt(int16_t w, int16_t h, const tSharedPtr& block) {
  width = w > 0 ? w : 0;
  height = h > 0 ? h : 0;
  stride = (width + 1) / 2;
  pitch = 2 * stride;
  pixels = block;
}

void tRaster::WriteTo(tStream& s) const {
  s.WriteShort(width);
  s.WriteShort(height);
  const uint8_t* b = Bytes();
  for (int32_t i = 0, n = b ? height * stride : 0; i < n; ++i) s.WriteByte(b[i]);
}

bool tRaster::ReadFrom(tStream& s) {
  int16_t w = 0, h = 0;
  s.ReadShort(w);
  s.ReadShort(h);
  // Without the uint16_t step a negative width would sign-extend over the height bits.
  if (!SetSize(static_cast<uint16_t>(w) | (static_cast<uint32_t>(static_cast<uint16_t>(h)) << 16),
               false))
    return false;
  uint8_t* b = Bytes();
  for (int32_t i = 0, n = b ? height * stride : 0; i < n; ++i) s.ReadByte(b[i]);
  return true;
}

}  // namespace graphics
