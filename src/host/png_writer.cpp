/*
 * Builds a complete PNG in memory from 8-bit palette indexes. EncodePng checks its arguments, then
 * appends the signature and the IHDR, PLTE, IDAT and IEND chunks in that order, each framed by
 * PutChunk. zlib supplies both the compression and the checksums. On failure the result is false
 * and the output vector is left empty.
 */
#include "host/png_writer.h"

#include <zlib.h>

namespace host {

namespace {

void Put32Big(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  Put32Big(out, static_cast<uint32_t>(data.size()));
  // The stored length counts the data alone, but the CRC runs over type and data, so its start is
  // noted after the length is written. IEND thus has length 0 and a CRC over four bytes.
  size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, out.data() + typeAt, static_cast<uInt>(4 + data.size()));
  Put32Big(out, static_cast<uint32_t>(crc));
}

}  // namespace

bool EncodePng(const uint8_t* pixels, int32_t width, int32_t height, const uint8_t* palette,
               int32_t colours, std::vector<uint8_t>& out) {
  out.clear();
  if (pixels == nullptr || palette == nullptr || width <= 0 || height <= 0) return false;
  if (colours < 1 || colours > 256 || width > 65536 || height > 65536) return false;

  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  out.assign(kSignature, kSignature + 8);

  std::vector<uint8_t> header;
  Put32Big(header, static_cast<uint32_t>(width));
  Put32Big(header, static_cast<uint32_t>(height));
  header.push_back(8);  // bits per index
  header.push_back(3);  // palette colour
  header.push_back(0);  // deflate
  header.push_back(0);  // adaptive filtering
  header.push_back(0);  // not interlaced
  PutChunk(out, "IHDR", header);

  std::vector<uint8_t> plte;
  for (int32_t i = 0; i < colours; ++i) {
    // PLTE wants red, green, blue, so the source bytes are read at offsets 2, 1, 0.
    plte.push_back(palette[4 * i + 2]);
    plte.push_back(palette[4 * i + 1]);
    plte.push_back(palette[4 * i]);
  }
  PutChunk(out, "PLTE", plte);

  // Each row starts with filter type 0 (none).
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(height) * (static_cast<size_t>(width) + 1));
  for (int32_t y = 0; y < height; ++y) {
    raw.push_back(0);
    const uint8_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
    raw.insert(raw.end(), row, row + width);
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) !=
      Z_OK) {
    out.clear();
    return false;
  }
  // compress2 has replaced the worst-case bound in packedSize with the real length; the unused
  // tail must not reach the chunk.
  packed.resize(packedSize);
  PutChunk(out, "IDAT", packed);
  PutChunk(out, "IEND", {});
  return true;
}

}  // namespace host
