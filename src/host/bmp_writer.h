#pragma once
// Palettised pictures as Windows BMP files: file header, 40-byte information
// header, palette, bottom-up rows padded to four bytes; little-endian fields.

#include <cstdint>
#include <string>
#include <vector>

#include "host/layer.h"

namespace host {

// `pixels` holds `height` rows of `width` bytes, top row first, each a palette
// index; `depth` is 1, 2, 4 or 8 bits per pixel (index bits above the depth
// are dropped); `palette` holds `colours` entries of four bytes (blue, green,
// red, unused). False, and nothing produced, for any other depth or an empty
// picture.
bool EncodeBmp(const uint8_t* pixels, int32_t height, int32_t width, int32_t depth,
               const uint8_t* palette, int32_t colours, std::vector<uint8_t>& out);

// Writes the same bytes to `path`, creating or replacing it. On a failure no
// file is left behind.
bool WriteBmpFile(const char* path, const uint8_t* pixels, int32_t height, int32_t width,
                  int32_t depth, const uint8_t* palette, int32_t colours);

}  // namespace host
