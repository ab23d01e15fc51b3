#pragma once
// The short unit names the map writes beside its values, in the eleven UI
// languages.

#include <cstdint>

#include "kernel/string.h"
#include "map/layer.h"

namespace map {

enum class tMapUnit : int32_t {
  kFeet,
  kFathoms,
  kMetres,
  kMilesPerHour,
  kKnots,
  kKilometresPerHour,
  kCount
};

// The name in the language (0 .. 10; any other gives English).
tString MapUnitName(int32_t language, tMapUnit unit);

}  // namespace map
