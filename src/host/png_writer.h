#pragma once
// Palettised pictures as PNG (8 bits per pixel, colour type 3), the format
// most programs take an image from the clipboard in.

#include <cstdint>
#include <vector>

#include "host/layer.h"

namespace host {

// `pixels`: `height` rows of `width` palette indexes, top row first.
// `palette`: `colours` entries of four bytes (blue, green, red, unused), 1..256.
bool EncodePng(const uint8_t* pixels, int32_t width, int32_t height, const uint8_t* palette,
               int32_t colours, std::vector<uint8_t>& out);

}  // namespace host
