#pragma once
// What the Ky5 reader tests share: library bytes as a file-like stream
// (lenient, zeros past the end, as a card file reads), bytes from hex text,
// and the unit's strings from 8-bit text.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/stream.h"
#include "kernel/string.h"
#include "ky5/ky5_features.h"
#include "ky5/ky5_writer.h"

namespace map_test {

using tBytes = std::vector<uint8_t>;

// A stream holding exactly the bytes, read as a file is: lenient.
class tFileBytes {
 public:
  explicit tFileBytes(const tBytes& bytes, int32_t version = -1) {
    if (!bytes.empty()) {
      stream_.Grow(static_cast<int32_t>(bytes.size()));
      std::memcpy(stream_.Buffer(), bytes.data(), bytes.size());
    }
    stream_.SetLenient(true);
    stream_.SetVersion(version);
  }
  kernel::tMemoryStream& operator*() { return stream_; }
  kernel::tMemoryStream* operator->() { return &stream_; }

 private:
  kernel::tMemoryStream stream_;
};

// "55 AA 05 00" -> bytes; blanks and line breaks are ignored.
inline tBytes Hex(const std::string& text) {
  tBytes out;
  int nibble = -1;
  for (char c : text) {
    int v;
    if (c >= '0' && c <= '9') {
      v = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      v = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      v = c - 'A' + 10;
    } else {
      continue;
    }
    if (nibble < 0) {
      nibble = v;
    } else {
      out.push_back(static_cast<uint8_t>(nibble << 4 | v));
      nibble = -1;
    }
  }
  return out;
}

inline tBytes Concat(std::initializer_list<tBytes> parts) {
  tBytes out;
  for (const tBytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline kernel::tString Text(const std::string& eightBit) {
  return kernel::tString::FromText(eightBit.c_str(), static_cast<int32_t>(eightBit.size()));
}

inline std::string Utf8(const kernel::tString& s) {
  return s.ToUtf8();
}

// A pen one pixel wide in colour 3.
inline ky5::features::tLineStyle PlainPen() {
  ky5::features::tLineStyle s;
  s.masks = {0x13, 0x13};  // widthMode, width, colour
  s.width = 1;
  s.colour = 3;
  return s;
}

// A point style with the icon (0xFFFF none) and a 12-point black label on
// white, the capitals' top on the point.
inline ky5::features::tPointSymbol Labelled(uint16_t icon) {
  ky5::features::tPointSymbol s;
  s.masks = {0x13B, 0x13B};  // visibility, size, text flags, colours, icon
  s.fontSize = 12;
  s.textFlags = 0x01;
  s.textColour = 0;
  s.backColour = 15;
  s.icon = icon;
  return s;
}

}  // namespace map_test
