#pragma once
// Chart files written byte by byte for the chart title tests: little-endian
// words and one-byte characters at given offsets, the file growing to hold
// them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace chart_file_bytes {

using tBytes = std::vector<uint8_t>;

inline void Put16(tBytes& b, size_t at, int32_t v) {
  if (b.size() < at + 2) b.resize(at + 2);
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

inline void PutText(tBytes& b, size_t at, const std::string& text) {
  if (b.size() < at + text.size()) b.resize(at + text.size());
  for (size_t i = 0; i < text.size(); ++i) b[at + i] = static_cast<uint8_t>(text[i]);
}

}  // namespace chart_file_bytes
