#pragma once
// Record payloads laid out byte by byte for the tests, little-endian, by a
// writer of our own kept apart from the store's stream writers; and the
// bridges between byte vectors and the kernel's memory stream.

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/stream.h"
#include "log_image.h"

namespace userdata_test {

class tByteBuilder {
 public:
  tByteBuilder& U8(uint32_t v) {
    bytes_.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  tByteBuilder& I16(int32_t v) {
    const auto u = static_cast<uint16_t>(v);
    return U8(u & 0xFF).U8(u >> 8);
  }
  tByteBuilder& I32(int64_t v) {
    const auto u = static_cast<uint32_t>(v);
    return U8(u & 0xFF).U8(u >> 8 & 0xFF).U8(u >> 16 & 0xFF).U8(u >> 24);
  }
  tByteBuilder& F32(float v) { return I32(std::bit_cast<uint32_t>(v)); }
  tByteBuilder& F64(double v) {
    const auto u = std::bit_cast<uint64_t>(v);
    return I32(static_cast<uint32_t>(u)).I32(static_cast<uint32_t>(u >> 32));
  }
  // Raw 8-bit text, no count.
  tByteBuilder& Text(const std::string& text) {
    for (char c : text) U8(static_cast<uint8_t>(c));
    return *this;
  }
  // A stream string: its byte count as an int32, then the 8-bit text.
  tByteBuilder& String(const std::string& text) {
    I32(static_cast<int64_t>(text.size()));
    return Text(text);
  }
  tByteBuilder& Bytes(const tBytes& more) {
    bytes_.insert(bytes_.end(), more.begin(), more.end());
    return *this;
  }
  const tBytes& Get() const { return bytes_; }
  operator tBytes() const { return bytes_; }

 private:
  tBytes bytes_;
};

// What write put into a fresh memory stream.
template <class Write>
tBytes Written(Write write) {
  kernel::tMemoryStream stream;
  write(static_cast<kernel::tStream&>(stream));
  const uint8_t* begin = stream.Buffer();
  return begin ? tBytes(begin, begin + stream.WritePosition()) : tBytes();
}

// A stream that reads exactly these bytes (kept alive by the value).
class tReadStream {
 public:
  explicit tReadStream(tBytes bytes) : bytes_(std::move(bytes)) {
    stream_.SetBuffer(bytes_.empty() ? nullptr : bytes_.data(), static_cast<int32_t>(bytes_.size()));
  }
  kernel::tMemoryStream& operator*() { return stream_; }
  kernel::tMemoryStream* operator->() { return &stream_; }
  int32_t Left() const { return stream_.Size() - stream_.ReadPosition(); }

 private:
  tBytes bytes_;
  kernel::tMemoryStream stream_;
};

}  // namespace userdata_test
