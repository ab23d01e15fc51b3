#pragma once
// A settings record's stream built byte by byte, apart from the screens'
// own writers: little-endian int32s, bytes, and strings as a 32-bit count
// and the 8-bit text.

#include <cstdint>
#include <string>
#include <vector>

namespace street_records {

struct tRecordBytes {
  std::vector<uint8_t> bytes;
  tRecordBytes& Int(int32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return *this;
  }
  tRecordBytes& Byte(uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  tRecordBytes& Text(const std::string& s) {
    Int(static_cast<int32_t>(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  // A street as the find screens store it: name, type, prefix, suffix.
  tRecordBytes& Street(const std::string& name, const std::string& type, uint8_t prefix,
                       uint8_t suffix) {
    return Text(name).Text(type).Byte(prefix).Byte(suffix);
  }
  tRecordBytes& Quad(const std::string& a, const std::string& b, const std::string& c,
                     const std::string& d) {
    return Text(a).Text(b).Text(c).Text(d);
  }
};

}  // namespace street_records
