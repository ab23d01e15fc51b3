/*
 * Builds a complete BMP image in memory and, if asked, saves it to disk. EncodeBmp checks its
 * input and the total size first, then appends headers, palette and packed rows in file order
 * through the little-endian Put helpers. WriteBmpFile encodes before it opens the file, so bad
 * input never touches an existing one.
 */
#include "host/bmp_writer.h"

#include <unistd.h>

#include <cstdio>

namespace host {

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFFu);
  Put16(out, v >> 16);
}

}  // namespace

bool EncodeBmp(const uint8_t* pixels, int32_t height, int32_t width, int32_t depth,
               const uint8_t* palette, int32_t colours, std::vector<uint8_t>& out) {
  out.clear();
  if (depth != 1 && depth != 2 && depth != 4 && depth != 8) return false;
  if (pixels == nullptr || width <= 0 || height <= 0) return false;
  if (colours < 0 || colours > 65536 || (colours > 0 && palette == nullptr)) return false;
  // Keeps every size below 2^31, as the signed header fields need.
  const uint64_t rowBytes = ((static_cast<uint64_t>(width) * depth + 31) / 32) * 4;
  // Rows are rounded up to whole 32-bit units: 10 pixels at 4 bits are 40 bits, so 8 bytes.
  const uint64_t imageSize = rowBytes * static_cast<uint64_t>(height);
  // 54 is the 14-byte file header plus the 40-byte information header; with 256 colours the pixels
  // start at 1078.
  const uint64_t offset = static_cast<uint64_t>(colours) * 4 + 54;
  if (imageSize + offset > 0x7FFFFFFFu) return false;

  out.reserve(static_cast<size_t>(imageSize + offset));
  out.push_back('B');
  out.push_back('M');
  Put32(out, static_cast<uint32_t>(imageSize + offset));
  Put16(out, 0);
  Put16(out, 0);
  Put32(out, static_cast<uint32_t>(offset));

  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(width));
  // A positive height tells readers that the bottom row comes first, which the row loop below must
  // match.
  Put32(out, static_cast<uint32_t>(height));
  Put16(out, 1);
  Put16(out, static_cast<uint32_t>(depth));
  Put32(out, 0);
  Put32(out, static_cast<uint32_t>(imageSize));
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, static_cast<uint32_t>(colours));
  Put32(out, static_cast<uint32_t>(colours));

  for (int32_t i = 0; i < colours; ++i) {
    out.push_back(palette[4 * i]);
    out.push_back(palette[4 * i + 1]);
    out.push_back(palette[4 * i + 2]);
    out.push_back(0);
  }

  const uint32_t mask = (1u << depth) - 1;
  const int perByte = 8 / depth;
  for (int32_t row = height - 1; row >= 0; --row) {
    const uint8_t* src = pixels + static_cast<size_t>(row) * static_cast<size_t>(width);
    size_t start = out.size();
    uint32_t acc = 0;
    int filled = 0;
    for (int32_t x = 0; x < width; ++x) {
      // The leftmost pixel ends up in the highest bits: at depth 4, indices 1 and 2 give 0x12.
      acc = (acc << depth) | (src[x] & mask);
      if (++filled == perByte) {
        out.push_back(static_cast<uint8_t>(acc));
        acc = 0;
        filled = 0;
      }
    }
    // Left-aligns a partly filled last byte: at depth 1, pixels 1, 0, 1 give 5, shifted by 5 to
    // 0xA0.
    if (filled != 0) out.push_back(static_cast<uint8_t>(acc << (depth * (perByte - filled))));
    while (out.size() - start < rowBytes) out.push_back(0);
  }
  return true;
}

bool WriteBmpFile(const char* path, const uint8_t* pixels, int32_t height, int32_t width,
                  int32_t depth, const uint8_t* palette, int32_t colours) {
  std::vector<uint8_t> bytes;
  if (path == nullptr || !EncodeBmp(pixels, height, width, depth, palette, colours, bytes)) {
    return false;
  }
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Closed even after a short write, and its result counts because buffered data may fail only
  // here.
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) unlink(path);
  return ok;
}

}  // namespace host
