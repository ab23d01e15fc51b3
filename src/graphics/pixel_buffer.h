#pragma once
// tPixelBuffer: an image in memory as the rest of the system hands it over to
// the display: one byte per pixel, rows of width bytes from the top row down,
// in canvas (portrait) orientation. A pixel byte is a logical colour (0..99,
// through a colour scheme) or a colour value (0..255, through the grey
// table); which one is up to the user of the buffer. Logical colour 0 and
// colour value 255 are transparent in images.
//
// The pixel array is a shared byte array: copies of a buffer share it, and
// whoever holds a buffer may change the bytes in place for every holder.
// Arrays outside the heap (the built-in pictures) are shared without being
// counted and are never freed.
//
// A buffer is used by one task at a time; only the count of its array is
// changed under the system lock, so buffers sharing an array may live in
// different tasks.

#include <cstdint>

#include "graphics/layer.h"
#include "kernel/shared_ptr.h"
#include "kernel/stream.h"

namespace graphics {

// A size packed into one word: width in bits 0-15, height in bits 16-31.
constexpr uint32_t PackSize(int16_t width, int16_t height) {
  return static_cast<uint32_t>(static_cast<uint16_t>(width)) |
         (static_cast<uint32_t>(static_cast<uint16_t>(height)) << 16);
}
constexpr int16_t PackedWidth(uint32_t size) {
  return static_cast<int16_t>(static_cast<uint16_t>(size & 0xFFFFu));
}
constexpr int16_t PackedHeight(uint32_t size) {
  return static_cast<int16_t>(static_cast<uint16_t>(size >> 16));
}

class tPixelBuffer {
 public:
  // No pixels, size 0 x 0.
  tPixelBuffer() = default;
  // Takes one more reference to the byte array (a shared heap array, or
  // constant bytes outside the heap) and the size; nothing is copied.
  tPixelBuffer(uint32_t packedSize, const void* pixels);
  // As SetSize.
  explicit tPixelBuffer(uint32_t packedSize);

  // Copies share the pixel array; assignment releases the old one first.
  tPixelBuffer(const tPixelBuffer&) = default;
  tPixelBuffer& operator=(const tPixelBuffer&) = default;
  tPixelBuffer(tPixelBuffer&&) noexcept = default;
  tPixelBuffer& operator=(tPixelBuffer&&) noexcept = default;
  ~tPixelBuffer() = default;

  // Stores the size. With a width and a height above 0 a fresh array of
  // width x height bytes replaces the old one; otherwise the array is
  // released and the buffer has no pixels. When the array cannot be had the
  // buffer keeps the size but has no pixels: users test Pixels() first.
  void SetSize(uint32_t packedSize);
  // Holds this array instead of the current one (nothing happens when it is
  // the same array). The size is not changed.
  void SetData(const void* pixels);

  void GetSize(int16_t& width, int16_t& height) const {
    width = width_;
    height = height_;
  }
  int16_t Width() const { return width_; }
  int16_t Height() const { return height_; }
  uint32_t PackedSize() const { return PackSize(width_, height_); }
  // The pixel array, or null when the buffer has none.
  uint8_t* Pixels() const { return static_cast<uint8_t*>(pixels_.Get()); }
  // Bytes the size calls for (0 unless both halves are above 0).
  int32_t ByteCount() const;

 private:
  tSharedPtr pixels_;
  int16_t width_ = 0;
  int16_t height_ = 0;
};

// Stream form: width and height as two int16 (width first), then
// width x height pixel bytes in row order. A buffer without pixels but with a
// size writes zero bytes for them, so that the form stays readable.
void WritePixelBuffer(tStream& stream, const tPixelBuffer& buffer);
// Sizes the buffer from the two numbers (as SetSize; numbers the stream
// cannot supply count as 0) and then reads that many bytes; the bytes a short
// stream cannot supply stay as the fresh array had them (zero). When the
// array cannot be had the pixel bytes are skipped.
void ReadPixelBuffer(tStream& stream, tPixelBuffer& buffer);

// Release routine of shared arrays of buffers: destroys each element, then
// frees the block.
void ReleasePixelBufferArray(void* first);

using tPixelBufferArray = tShared<tPixelBuffer, &ReleasePixelBufferArray>;

}  // namespace graphics
