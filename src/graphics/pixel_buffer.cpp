#include "graphics/pixel_buffer.h"

#include <algorithm>

namespace graphics {

tPixelBuffer::tPixelBuffer(uint32_t packedSize, const void* pixels)
    : pixels_(const_cast<void*>(pixels)),
      width_(PackedWidth(packedSize)),
      height_(PackedHeight(packedSize)) {}

tPixelBuffer::tPixelBuffer(uint32_t packedSize) {
  SetSize(packedSize);
}

int32_t tPixelBuffer::ByteCount() const {
  if (width_ <= 0 || height_ <= 0) return 0;
  return int32_t{width_} * int32_t{height_};
}

void tPixelBuffer::SetSize(uint32_t packedSize) {
  width_ = PackedWidth(packedSize);
  height_ = PackedHeight(packedSize);
  // A negative half is no more an image than a zero one: converting it
  // would walk rows and columns that do not exist.
  const int32_t bytes = ByteCount();
  if (bytes == 0) {
    pixels_.Reset();
    return;
  }
  // The old array goes even when no new one can be had, so a failed
  // allocation never leaves bytes of the wrong size behind.
  pixels_.Reset();
  if (void* fresh = AllocArrayBlock(bytes, 1)) pixels_.Assign(fresh);
}

void tPixelBuffer::SetData(const void* pixels) {
  pixels_.Assign(const_cast<void*>(pixels));
}

void WritePixelBuffer(tStream& stream, const tPixelBuffer& buffer) {
  stream.WriteShort(buffer.Width()).WriteShort(buffer.Height());
  const int32_t bytes = buffer.ByteCount();
  if (bytes == 0) return;
  if (const uint8_t* pixels = buffer.Pixels()) {
    stream.Write(pixels, bytes);
    return;
  }
  static constexpr uint8_t kZeros[256] = {};
  for (int32_t left = bytes; left > 0; left -= static_cast<int32_t>(sizeof kZeros)) {
    stream.Write(kZeros, std::min(left, static_cast<int32_t>(sizeof kZeros)));
  }
}

void ReadPixelBuffer(tStream& stream, tPixelBuffer& buffer) {
  int16_t width = 0;
  int16_t height = 0;
  stream.ReadShort(width).ReadShort(height);
  buffer.SetSize(PackSize(width, height));
  const int32_t bytes = buffer.ByteCount();
  if (bytes == 0) return;
  if (uint8_t* pixels = buffer.Pixels()) {
    stream.Read(pixels, bytes);
    return;
  }
  // No room for the pixels: step over them so the stream stays in step.
  uint8_t scratch[256];
  for (int32_t left = bytes; left > 0; left -= static_cast<int32_t>(sizeof scratch)) {
    stream.Read(scratch, std::min(left, static_cast<int32_t>(sizeof scratch)));
  }
}

void ReleasePixelBufferArray(void* first) {
  DeleteObject<tPixelBuffer>(first);
}

}  // namespace graphics
