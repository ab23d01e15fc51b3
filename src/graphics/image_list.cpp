/*
 * Turns byte-per-pixel pictures into packed 4-bit rasters, and compares, stores and counts them in
 * growable lists. A conversion takes two steps: one of the level functions fills a 256-entry
 * table, then ConvertPixels looks up each pixel in it while turning the picture on its side.
 * Nothing here takes a lock, so callers that change a list must already hold the display mutex.
 */
#include "graphics/image_list.h"

#include <cstring>

#include "kernel/stream.h"

namespace graphics {

void tImage::GetCanvasSize(int16_t* width, int16_t* height) const {
  if (!raster) {
    *width = *height = 0;
    return;
  }
  *width = raster[0].height;
  *height = raster[0].width;
}

bool tImage::SamePicture(const tImage& other) const {
  if (checksum != other.checksum) return false;
  // A colour-value picture and a logical-colour one are never the same
  // picture, whatever their bytes: one is converted again on a scheme change
  // and the other must not be.
  if (HasSource() != other.HasSource()) return false;
  // Sources are compared instead of rasters, because the raster also depends on the grey table and
  // scheme used to convert it.
  if (HasSource()) {
    if (source.Width() != other.source.Width() || source.Height() != other.source.Height()) {
      return false;
    }
    // Shared pixels need no byte comparison.
    if (source.Pixels() == other.source.Pixels()) return true;
    return std::memcmp(source.Pixels(), other.source.Pixels(),
                       static_cast<size_t>(source.ByteCount())) == 0;
  }
  // Two empty images do not match each other, even with equal checksums.
  if (!raster || !other.raster) return false;
  const tRaster& a = raster[0];
  const tRaster& b = other.raster[0];
  if (a.width != b.width || a.height != b.height) return false;
  if (a.Bytes() == b.Bytes()) return true;
  if (!a.Bytes() || !b.Bytes()) return false;
  return std::memcmp(a.Bytes(), b.Bytes(), static_cast<size_t>(a.stride) * a.height) == 0;
}

// Both blocks are allocated before either member changes, so a failure on the symbols also leaves
// the images as they were.
bool tImageList::Grow(int16_t newImages, int16_t newSymbols) {
  tShared<tImage> grownImages;
  if (newImages > imageCount) {
    tImage* block = HeapNewArray<tImage>(newImages);
    if (!block) return false;
    grownImages.Assign(block);
    for (int16_t i = 0; i < imageCount; ++i) block[i] = images[i];
  }
  tSharedPtr grownSymbols;
  if (newSymbols > symbolCount) {
    void* block = AllocArrayBlock(newSymbols, sizeof(int32_t));
    if (!block) return false;
    grownSymbols.Assign(block);
    if (symbolCount > 0) {
      std::memcpy(block, symbols.Get(), static_cast<size_t>(symbolCount) * sizeof(int32_t));
    }
  }
  if (grownImages) {
    images = grownImages;
    imageCount = newImages;
  }
  if (grownSymbols) {
    symbols = grownSymbols;
    symbolCount = newSymbols;
  }
  return true;
}

void tImageList::Clear() {
  imageCount = 0;
  symbolCount = 0;
  images.Reset();
  symbols.Reset();
}

void ColorValueLevels(const uint8_t grey[kGreyTableSize], uint8_t levels[256]) {
  // The mask keeps a level within four bits; a larger one would spill into the neighbouring pixel
  // when ConvertPixels ORs it into a byte.
  for (int v = 0; v < 256; ++v) levels[v] = grey[v] & 15;
}

void LogicalColorLevels(const uint8_t grey[kGreyTableSize], const uint8_t scheme[kLogicalColors],
                        uint8_t levels[256]) {
  // The range test also keeps the index inside the scheme table.
  for (int v = 0; v < 256; ++v) levels[v] = (v < kLogicalColors ? grey[scheme[v]] : grey[0]) & 15;
}

tRasterArray ConvertPixels(const uint8_t* pixels, int16_t w, int16_t h, const uint8_t levels[256]) {
  if (!pixels || w <= 0 || h <= 0) return {};
  tRaster* planes = HeapNewArray<tRaster>(1);
  if (!planes) return {};
  tRasterArray out(planes);
  tRaster& r = planes[0];
  // Landscape: as many rows as the picture is wide, each as long as it is high.
  if (!r.SetSize(static_cast<uint16_t>(h) | (static_cast<uint32_t>(static_cast<uint16_t>(w)) << 16),
                 false)) {
    return {};
  }
  for (int i = 0; i < w; ++i) {
    uint8_t* row = r.Bytes() + static_cast<size_t>(i) * r.stride;
    for (int j = 0; j < h; ++j) {
      // For w = 2, h = 3 and i = 1, j = 0, 1, 2 read bytes 5, 3 and 1: the right column from the
      // bottom up. They land in the high half of row byte 0, its low half, and the high half of
      // byte 1.
      const uint8_t level = levels[pixels[static_cast<size_t>(h - 1 - j) * w + i]];
      // The block starts zeroed, so the unused half of an odd row's last byte stays 0.
      row[j >> 1] |= (j & 1) ? level : static_cast<uint8_t>(level << 4);
    }
  }
  return out;
}

int16_t ByteSum(const uint8_t* bytes, int32_t n) {
  uint32_t sum = 0;
  for (int32_t i = 0; i < n; ++i) sum += bytes[i];
  // Keeps the low 16 bits: a sum of 40000 comes back as -25536, which is harmless as checksums are
  // compared only for equality here.
  return static_cast<int16_t>(static_cast<uint16_t>(sum));
}

void WriteSymbol(tStream& stream, int32_t symbol) {
  stream.WriteInt(symbol);
}

void ReadSymbol(tStream& stream, int32_t& symbol) {
  stream.ReadInt(symbol);
}

}  // namespace graphics
