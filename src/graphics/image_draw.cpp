// Images of the display's image lists. The entry is looked up and copied
// under the display mutex (the lists are shared by every task); drawing
// happens outside it on the caller's surface.
#include "graphics/surface.h"

namespace graphics {

namespace {

// The ring drawn around an image with a halo: every offset within two
// pixels, one diagonally.
constexpr int kHaloOffsets[12][2] = {{0, 1},  {0, -1}, {0, -2}, {0, 2},   {1, 0}, {1, 1},
                                     {1, -1}, {-1, 0}, {-1, 1}, {-1, -1}, {2, 0}, {-2, 0}};

constexpr int kFirstSymbol = 10000;

}  // namespace

void tSurface::DrawImage(int x, int y, int index, tImagePlace place, tImageHalo halo) {
  tImageList* list = attr_.imageList;
  if (!list || index < 0) return;
  tImageEntry entry;
  {
    tDisplayLock lock(display_);
    if (index >= kFirstSymbol) {
      const int symbol = index - kFirstSymbol;
      if (symbol >= display_.SymbolCount(list)) return;
      index = display_.SymbolImage(list, symbol);
    }
    if (index < 0 || index >= display_.ImageCount(list)) return;
    if (!display_.GetImageEntry(list, index, &entry)) return;
  }
  if (!entry.planes || !entry.planes[0].pixels) return;
  const tRaster& picture = entry.planes[0];
  // The canvas point is the image's top-left corner: the raster's last
  // column.
  x += 1 - picture.width;
  if (place == tImagePlace::kAnchor) {
    x += entry.anchorY;
    y -= entry.anchorX;
  }
  if (halo == tImageHalo::kRing) {
    tRaster* silhouette = HeapNewArray<tRaster>(1);
    tRasterArray planes(silhouette);
    if (silhouette &&
        silhouette->SetSize(
            static_cast<uint16_t>(picture.width) |
                (static_cast<uint32_t>(static_cast<uint16_t>(picture.height)) << 16),
            false) &&
        silhouette->pixels) {
      const uint8_t ring = Slot(kSlotImage);
      for (int py = 0; py < picture.height; ++py)
        for (int px = 0; px < picture.width; ++px)
          silhouette->Put(px, py,
                          picture.Get(px, py) == kTransparentLevel ? kTransparentLevel : ring);
      for (const auto& o : kHaloOffsets) DrawBitmap(x + o[0], y + o[1], planes, ring, true);
    }
  }
  DrawBitmap(x, y, entry.planes, entry.level, true);
}

void tSurface::DrawPixelBuffer(int x, int y, const uint8_t* pixels, int width, int height) {
  if (!pixels || !raster_.pixels) return;
  // Canvas column i, row j of the picture is surface pixel (x - j, y + i).
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i) {
      const uint8_t v = pixels[j * width + i];
      if (v == 255) continue;
      const int sx = x - j, sy = y + i;
      if (!attr_.clip.Contains(sx, sy)) continue;
      raster_.Put(sx, sy, v == 254 ? Slot(kSlotColor) : display_.GreyLevel(v));
    }
}

}  // namespace graphics
