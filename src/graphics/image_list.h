#pragma once
// Image lists: the display's 100 numbered lists of pictures, each entry held
// in the surfaces' own format (4-bit grey levels, landscape) so that drawing
// an image is a plain copy of rows. Symbols name entries of a list by id
// 10000 + i (the user waypoint symbols of list 0).
//
// The lists belong to the display object and change only under its mutex;
// see display.h for the operations that fill them.

#include <cstdint>

#include "graphics/colour_scheme.h"
#include "graphics/layer.h"
#include "graphics/pixel_buffer.h"
#include "graphics/raster.h"
#include "kernel/shared_ptr.h"

namespace kernel {
class tStream;
}  // namespace kernel

namespace graphics {

inline constexpr int32_t kFirstSymbolId = 10000;
// The level that stored images draw their placeholder levels 2 and 3 in
// until a caller says otherwise.
inline constexpr uint8_t kImageSubstituteLevel = 2;

struct tImage {
  // The picture as one plane of the surface format; none for an empty entry.
  tRasterArray raster;
  // Scheme images only: the logical-colour picture they were made from
  // (sharing its pixels), converted again on a scheme change.
  tPixelBuffer source;
  // The point that the canvas places at the drawing position when asked to.
  int16_t anchorX = 0;
  int16_t anchorY = 0;
  uint8_t substituteLevel = 0;
  // Sum of the source bytes, or of the raster bytes without a source; looked
  // at before the bytes when images are matched.
  int16_t checksum = 0;

  bool IsEmpty() const { return !raster; }
  bool HasSource() const { return source.Pixels() != nullptr; }
  // Size in canvas order (the raster's sides exchanged); 0 x 0 when empty.
  void GetCanvasSize(int16_t* width, int16_t* height) const;
  // True when both hold the same picture: same kind (with or without a
  // source), equal checksums, and equal size and bytes of the source, or of
  // the raster for images without one.
  bool SamePicture(const tImage& other) const;
};

struct tImageList {
  int16_t imageCount = 0;
  tShared<tImage> images;  // imageCount entries
  int16_t symbolCount = 0;
  tSharedPtr symbols;  // symbolCount int32 image indexes; entry i is symbol 10000 + i

  tImage* At(int32_t index) const { return &images[index]; }
  // Grows to at least the given counts, keeping every entry; smaller counts
  // change nothing. False (nothing changed) when memory ran out.
  bool Grow(int16_t images, int16_t symbols);
  // No images and no symbols.
  void Clear();
};

// Builds the grey level of every byte value for ConvertPixels: colour values
// straight through the grey table, or logical colours through a scheme first
// (a byte above 99 takes the level of colour value 0).
void ColorValueLevels(const uint8_t grey[kGreyTableSize], uint8_t levels[256]);
void LogicalColorLevels(const uint8_t grey[kGreyTableSize], const uint8_t scheme[kLogicalColors],
                        uint8_t levels[256]);

// Turns w x h pixel bytes (canvas orientation: rows of w bytes, top row
// first) into one plane of the surface format, w rows of h pixels: raster row
// i is canvas column i read from the bottom up. Null when w or h is not above
// 0 or memory ran out.
tRasterArray ConvertPixels(const uint8_t* pixels, int16_t w, int16_t h, const uint8_t levels[256]);

// The 16-bit sum of n bytes.
int16_t ByteSum(const uint8_t* bytes, int32_t n);

// A symbol id in a stream: one little-endian int32. Reading from a stream
// with fewer than four bytes left leaves the symbol as it was.
void WriteSymbol(tStream& stream, int32_t symbol);
void ReadSymbol(tStream& stream, int32_t& symbol);

}  // namespace graphics
