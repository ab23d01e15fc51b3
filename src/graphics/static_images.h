#pragma once
// The program's 153 built-in pictures. Each is a global tPixelBuffer made by
// the static set-up from constant pixel bytes that lie outside the heap, so
// holding, copying and dropping it never counts or frees anything.
//
// 124 of them belong in image list 0 (the system images: control parts,
// message icons, waypoint symbols, position arrows, compass pictures) and 27
// in image list 2 (the map icons); two are built without a place in any list.
// The page manager fills list 0 from this table, the map drawing list 2; the
// anchors, the order of storing and the symbol table are theirs.
//
// The pixel sources are text pixel maps and small drawing routines, written
// with the tools of graphics/picture_source.h in static_images_*.cpp.

#include <cstdint>
#include <span>

#include "graphics/layer.h"
#include "graphics/pixel_buffer.h"

namespace graphics {

enum class tImageKind : uint8_t {
  kScheme,       // pixel bytes are logical colours (stored with SetSchemeImage)
  kColourValue,  // pixel bytes are colour values (stored with SetImage)
};

inline constexpr int16_t kNoImageList = -1;

struct tStaticImage {
  int16_t list;  // 0, 2, or kNoImageList
  int16_t index;
  tImageKind kind;
  tPixelBuffer buffer;
};

inline constexpr int32_t kStaticImageCount = 153;
inline constexpr int16_t kSystemImageList = 0;
inline constexpr int16_t kMapIconList = 2;
// Image list 0 holds 261 entries (index 260 is a pattern a screen builds at
// run time) and 44 symbols, 10000..10043, naming images 76..119.
inline constexpr int16_t kSystemImageListSize = 261;
inline constexpr int16_t kWaypointSymbolCount = 44;
inline constexpr int16_t kFirstWaypointSymbolImage = 76;
inline constexpr int16_t kMapIconCount = 27;

// Every built-in picture: list 0 by index, then list 2 by index, then the
// pictures of no list.
std::span<const tStaticImage* const> StaticImages();
// The picture at an index of list 0 or 2; null for an index no built-in
// picture takes.
const tStaticImage* FindStaticImage(int16_t list, int16_t index);

}  // namespace graphics
