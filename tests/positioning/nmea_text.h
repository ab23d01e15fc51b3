#pragma once
// Test helpers for NMEA sentences: byte texts to and from tStrings (one
// bank-0 unit per byte, no bank escapes), and a checksum writer of the tests'
// own, independent of the product's.

#include <cstdio>
#include <string>

#include "kernel/string.h"

namespace nmea_text {

inline kernel::tString Units(const std::string& bytes) {
  kernel::tString s;
  for (char c : bytes) s.AppendChar(c);
  return s;
}

inline std::string Bytes(const kernel::tString& s) {
  std::string bytes;
  for (int i = 0; i < s.Length(); ++i) bytes += static_cast<char>(kernel::UnitChar(s.At(i)));
  return bytes;
}

// "$" + body + "*hh\r\n".
inline std::string Finished(const std::string& body) {
  unsigned sum = 0;
  for (char c : body) sum ^= static_cast<unsigned char>(c);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
  return "$" + body + tail;
}

inline kernel::tString Sentence(const std::string& body) {
  return Units(Finished(body));
}

}  // namespace nmea_text
