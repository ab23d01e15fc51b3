#pragma once
// Record store files laid out byte by byte for the tests: an encoder of our
// own, written from the file format alone and kept apart from the store's
// writer, so that a fault in one is not repeated in the other.
//
// Record: 5A, type, 16-bit little-endian data length, data, then the
// complement of the 16-bit sum of the bytes before it, little-endian.

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace userdata_test {

inline constexpr int32_t kFileBytes = 262144;
inline constexpr int32_t kSector = 4096;

using tBytes = std::vector<uint8_t>;

inline tBytes EncodeRecord(uint8_t type, const tBytes& data) {
  tBytes r = {0x5A, type, static_cast<uint8_t>(data.size() & 0xFF),
              static_cast<uint8_t>(data.size() >> 8)};
  r.insert(r.end(), data.begin(), data.end());
  uint32_t sum = 0;
  for (uint8_t b : r) sum += b;
  const uint16_t check = static_cast<uint16_t>(~sum);
  r.push_back(static_cast<uint8_t>(check & 0xFF));
  r.push_back(static_cast<uint8_t>(check >> 8));
  return r;
}

// A payload that names an item and a version of it, padded to size bytes
// (at least 8) with bytes that depend on both, so that a record holding the
// wrong bytes is seen.
// Fills n (at least 8) bytes in place, allocating nothing: for task bodies.
inline void FillItemPayload(uint8_t* p, size_t n, uint16_t item, uint32_t version) {
  p[0] = static_cast<uint8_t>(item);
  p[1] = static_cast<uint8_t>(item >> 8);
  for (int i = 0; i < 4; ++i) p[2 + i] = static_cast<uint8_t>(version >> (8 * i));
  p[6] = static_cast<uint8_t>(n & 0xFF);
  p[7] = static_cast<uint8_t>(n >> 8);
  uint32_t x = item * 2654435761u ^ version * 40503u;
  for (size_t i = 8; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    p[i] = static_cast<uint8_t>(x >> 16);
  }
}

inline tBytes ItemPayload(uint16_t item, uint32_t version, int32_t size) {
  tBytes p(static_cast<size_t>(size < 8 ? 8 : size));
  FillItemPayload(p.data(), p.size(), item, version);
  return p;
}

// The item, version and soundness of a payload made by ItemPayload.
struct tItemValue {
  uint16_t item = 0;
  uint32_t version = 0;
  bool intact = false;
};
// Allocates nothing: for task bodies.
inline tItemValue ReadItemPayload(const uint8_t* p, size_t n) {
  tItemValue v;
  if (n < 8) return v;
  v.item = static_cast<uint16_t>(p[0] | p[1] << 8);
  for (int i = 0; i < 4; ++i) v.version |= static_cast<uint32_t>(p[2 + i]) << (8 * i);
  if (p[6] != static_cast<uint8_t>(n & 0xFF) || p[7] != static_cast<uint8_t>(n >> 8)) return v;
  uint32_t x = v.item * 2654435761u ^ v.version * 40503u;
  for (size_t i = 8; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    if (p[i] != static_cast<uint8_t>(x >> 16)) return v;
  }
  v.intact = true;
  return v;
}
inline tItemValue ReadItemPayload(const tBytes& p) {
  return ReadItemPayload(p.data(), p.size());
}

// A whole file: erased to begin with.
class tLogImage {
 public:
  tLogImage() : bytes(kFileBytes, 0xFF) {}

  // Places a record; returns the offset after it.
  int32_t Put(int32_t offset, uint8_t type, const tBytes& data) {
    return PutBytes(offset, EncodeRecord(type, data));
  }
  int32_t PutBytes(int32_t offset, const tBytes& b) {
    for (size_t i = 0; i < b.size(); ++i) bytes.at(static_cast<size_t>(offset) + i) = b[i];
    return offset + static_cast<int32_t>(b.size());
  }
  void Fill(int32_t offset, int32_t count, uint8_t value) {
    for (int32_t i = 0; i < count; ++i) bytes.at(static_cast<size_t>(offset + i)) = value;
  }
  // Back-to-back valid records of type 9 covering [from, to) exactly (at
  // least 6 bytes); returns their offsets.
  std::vector<int32_t> FillWithRecords(int32_t from, int32_t to) {
    std::vector<int32_t> offsets;
    while (from < to) {
      int32_t left = to - from;
      int32_t size = left <= kSector ? left : kSector;
      if (left - size > 0 && left - size < 6) size = kSector - 8;
      offsets.push_back(from);
      from = Put(from, 9, tBytes(static_cast<size_t>(size - 6), 0x33));
    }
    return offsets;
  }

  void Save(const std::string& path, int32_t length = kFileBytes) const {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(bytes.data(), 1, static_cast<size_t>(length), f);
    std::fclose(f);
  }
  // An empty file at path.
  static void Touch(const std::string& path) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) std::fclose(f);
  }
  static tBytes LoadFile(const std::string& path) {
    tBytes b;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return b;
    uint8_t chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) b.insert(b.end(), chunk, chunk + n);
    std::fclose(f);
    return b;
  }

  tBytes bytes;
};

}  // namespace userdata_test
