#pragma once
// What the coordinate field needs of the national grids: the valid area of
// each grid row, which limits the easting and northing digits that can be
// entered in that grid's coordinate format. The grid table belongs to the
// positioning code, which implements this port and hands it to
// LoadCoordinateGridLimits (ui/controls/coordinate_field.h) once at start-up,
// before any screen runs.

#include <cstdint>

#include "ui/controls/layer.h"

namespace ui::controls {

// Rows of the national grid table; row g is coordinate format 8 + g.
inline constexpr int kCoordinateGridRowCount = 9;
inline constexpr int kFirstGridCoordinateFormat = 8;

// A grid's valid area in metres, limits included.
struct tCoordinateGridLimits {
  int32_t minimumEasting = 0;
  int32_t maximumEasting = 0;
  int32_t minimumNorthing = 0;
  int32_t maximumNorthing = 0;
};

class tCoordinateGridPort {
 public:
  virtual ~tCoordinateGridPort() = default;
  // The valid area of grid row 0..8.
  virtual tCoordinateGridLimits GridLimits(int32_t row) const = 0;
};

}  // namespace ui::controls
