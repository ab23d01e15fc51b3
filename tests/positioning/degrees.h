#pragma once

#include "kernel/position.h"

namespace positioning::test {

// A position written in degrees, as the oracles and tables give them.
inline kernel::tGeoPos Deg(double latitude, double longitude) {
  return kernel::tGeoPos{latitude * kernel::kDegree, longitude * kernel::kDegree};
}

}  // namespace positioning::test
