#pragma once
// The families of built-in pictures, one source file each; static_images.cpp
// gathers them into one table.

#include <span>

#include "graphics/layer.h"
#include "graphics/picture_source.h"
#include "graphics/static_images.h"

namespace graphics {

namespace static_images {

// Control parts, small marks and the two pictures of no list.
std::span<const tStaticImage> Controls();
// Message icons, card pictures, markers, compass and sky pictures.
std::span<const tStaticImage> Icons();
// The position arrow and its 16 headings.
std::span<const tStaticImage> Arrows();
// The 44 user waypoint symbols.
std::span<const tStaticImage> WaypointSymbols();
// The 27 map icons of list 2.
std::span<const tStaticImage> MapIcons();

// A table entry over a picture's constant bytes. The buffer keeps pointing
// at them, so the picture must be a constexpr object of static storage,
// never a temporary.
template <int W, int H>
tStaticImage Entry(int16_t list, int16_t index, tImageKind kind,
                   const pictures::tPicture<W, H>& picture) {
  return tStaticImage{list, index, kind, tPixelBuffer(PackSize(W, H), picture.pixels.data())};
}
// Entries of list 0 (scheme and colour-value pictures) and of list 2.
template <int W, int H>
tStaticImage Scheme(int16_t index, const pictures::tPicture<W, H>& picture) {
  return Entry(kSystemImageList, index, tImageKind::kScheme, picture);
}
template <int W, int H>
tStaticImage Values(int16_t index, const pictures::tPicture<W, H>& picture) {
  return Entry(kSystemImageList, index, tImageKind::kColourValue, picture);
}
template <int W, int H>
tStaticImage MapIcon(int16_t index, const pictures::tPicture<W, H>& picture) {
  return Entry(kMapIconList, index, tImageKind::kColourValue, picture);
}

}  // namespace static_images

}  // namespace graphics
