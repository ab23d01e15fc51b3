#pragma once
// Serial lines for the NMEA fuzz targets: the fuzzer's bytes as one unit each
// (bank 0), and a line finished with a checksum of its own, since random
// bytes seldom carry a right one.

#include <cstddef>
#include <cstdint>

#include "kernel/string.h"
#include "positioning/nmea_codec.h"

namespace fuzz {

inline kernel::tString LineUnits(const uint8_t* bytes, size_t count) {
  kernel::tString s;
  s.SetCapacity(static_cast<int>(count + 8));
  for (size_t i = 0; i < count; ++i) s.AppendUnit(kernel::MakeUnit(0, bytes[i]));
  return s;
}

// The line without its CR LF, finished with a checksum of its own.
inline kernel::tString WithChecksum(const kernel::tString& line) {
  kernel::tString s = line;
  while (s.Length() > 0 && (kernel::UnitChar(s.At(s.Length() - 1)) == '\n' ||
                            kernel::UnitChar(s.At(s.Length() - 1)) == '\r')) {
    s.Delete(s.Length() - 1, s.Length() - 1);
  }
  positioning::FinishNmeaSentence(s);
  return s;
}

}  // namespace fuzz
