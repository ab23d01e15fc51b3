#pragma once
// The coordinate context a screen fills from the coordinate settings before
// it turns positions into text or text into positions: the system shown, the
// datum in force and the Map Fix and Loran-C choices. The conversions of this
// folder read only what they need of it.

#include <cstdint>

#include "positioning/layer.h"

namespace positioning {

// Coordinate systems 0..17; 18 in a system argument stands for the
// context's own.
inline constexpr int32_t kCoordSystemCount = 18;
inline constexpr int32_t kContextSystem = 18;

struct tCoordContext {
  int32_t system = 1;    // coordinate system 0..17
  int32_t gridRow = 0;   // national grid row of the system (GridIndexOfSystem)
  int32_t datum = 0;     // datum index; 0 is WGS 84
  int32_t mapFixNorthing = 0;  // the Map Fix point
  int32_t mapFixEasting = 0;
  int32_t mapFixScale = 0;     // map scale denominator; 0: Map Fix not set up
  int32_t mapFixUnit = 0;      // 0 inches, 1 centimetres
  int16_t loranGri = 9610;     // group repetition interval of the chain
  uint8_t loranSecondary1 = 'X';
  uint8_t loranSecondary2 = 'Y';
  int32_t language = 0;        // user-interface language 0..10
};

}  // namespace positioning
