#pragma once
// Image list 0, the system images: the built-in control parts, message icons,
// waypoint symbols, position arrows and compass pictures. The page manager
// fills it once at start-up.

#include "graphics/layer.h"

namespace graphics {

class tDisplay;

// Sizes list 0 (261 images, 44 symbols), stores each built-in picture of the
// list at its index with its anchor at half its width and height (scheme
// pictures with SetSchemeImage, colour-value pictures with SetImage) and lets
// symbols 10000..10043 name the waypoint symbols, images 76..119.
void FillSystemImageList(tDisplay& display);

}  // namespace graphics
