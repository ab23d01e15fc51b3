/*
 * Fills one image list in a single pass over the built-in pictures, then maps consecutive symbol
 * ids onto consecutive images of that list.
 */
#include "graphics/system_image_list.h"

#include "graphics/display.h"
#include "graphics/static_images.h"

namespace graphics {

void FillSystemImageList(tDisplay& display) {
  display.SetImageListSize(kSystemImageList, kSystemImageListSize, kWaypointSymbolCount);
  for (const tStaticImage* image : StaticImages()) {
    if (image->list != kSystemImageList) continue;
    const tPixelBuffer& b = image->buffer;
    // Halves round down: a 15 x 9 picture gets the anchor (7, 4).
    const uint32_t anchor =
        PackSize(static_cast<int16_t>(b.Width() / 2), static_cast<int16_t>(b.Height() / 2));
    if (image->kind == tImageKind::kScheme) {
      display.SetSchemeImage(kSystemImageList, image->index, b, anchor);
    } else {
      display.SetImage(kSystemImageList, image->index, b, anchor);
    }
  }
  // Both runs advance together, so i = 5 makes symbol 10005 name image 81.
  for (int16_t i = 0; i < kWaypointSymbolCount; ++i) {
    display.SetSymbolImage(kSystemImageList, kFirstWaypointSymbolImage + i, kFirstSymbolId + i);
  }
}

}  // namespace graphics
