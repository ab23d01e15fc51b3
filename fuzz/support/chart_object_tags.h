#pragma once
// What the chart targets know of the object record tags.

#include <cstdint>

namespace fuzz {

// The line and area forms, whose objects carry parts to read.
inline bool HasGeometry(uint16_t tag) {
  switch (tag) {
    case 24:
    case 25:
    case 26:
    case 32:
    case 33:
    case 34:
      return true;
    default:
      return false;
  }
}

}  // namespace fuzz
