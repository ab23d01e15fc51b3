#pragma once
// Line features: the style of a definition for the scale and pass, the
// canvas pen a line style gives, and the drawing of one feature header's
// lines, whose names are placed along them as entries of the layer's point
// list for its label pass.
//
// Points arrive as deltas and are turned into sub-pixel screen deltas with
// the drawing transform; they are summed until a segment is at least a
// pixel long, so a dense line costs one canvas call per pixel of length at
// most. The sums are 64-bit and reach the canvas saturated.

#include <cstdint>

#include "map/ky5_array.h"
#include "map/ky5_features.h"
#include "map/layer.h"
#include "map/map_renderer.h"

namespace map {

// The widest line drawn, in pixels.
inline constexpr int32_t kMostLineWidth = 400;
// Label positions kept on one line feature.
inline constexpr int32_t kMostLineLabels = 30;

// The style entry for the effective scale and the pass (255 takes any
// entry), or null. Entries with rising pass numbers are variants of one
// scale band and share its upper limit; the band below starts where the
// previous band's last variant ends.
template <class Entry>
const Entry* ChooseStyleEntry(const tKy5Array<Entry>& styles, float scale, int32_t pass) {
  const int32_t n = styles.Count();
  if (n == 0) return nullptr;
  float upper = styles[0].upper;
  for (int32_t i = 0; i < n; ++i) {
    const Entry& e = styles[i];
    if (e.lower < scale && scale <= upper && (pass == 255 || e.level == pass || e.level == 255)) {
      return &e;
    }
    if (i + 1 < n && e.level >= styles[i + 1].level) upper = e.lower;
  }
  return nullptr;
}

// Canvas line styles of the pen.
inline constexpr int32_t kLineKindWide = 8;
inline constexpr int32_t kLineKindCrossed = 9;  // 9 .. 11: a base line with cross marks
inline constexpr int32_t kLineKindPatternedWide = 12;

// Sums of sub-pixel screen deltas are held to +-2^60: far inside int64
// whatever a line holds, far outside any screen.
inline constexpr int64_t kMostSubPixels = int64_t{1} << 60;

// The sub-pixel screen delta of a map delta by the four coefficients of a
// transform (map/map_drawing.h), each component held to +-kMostSubPixels.
void ScreenDelta(int64_t east, int64_t north, int64_t eastToX, int64_t northToX, int64_t northToY,
                 int64_t eastToY, int64_t& dx, int64_t& dy);

struct tLinePen {
  uint16_t width = 0;
  int32_t kind = 0;
};

// Sets the target's pen from the style; false, when the line is not to be
// drawn at this scale (no width left).
bool SetLineStyle(tMapRenderer& r, const tLineStyle& style, tLinePen& pen);

// Draws the line features of one feature header, whose records lie from
// the stream's position to end.
void DrawLineFeatures(tMapRenderer& r, tStream& s, const tFeatureDefinition& definition,
                      int32_t definitionIndex, int64_t end);

}  // namespace map
