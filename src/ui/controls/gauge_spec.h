#pragma once
// tGaugeSpec: everything a round dial needs to lay out its face: the scale
// (angles, range, ticks, numbers or letters), the coloured bands, the needle
// style, the captions and the colours. Pages fill a tGaugeDescription in code
// and make the tGaugeSpec from it; a tGaugeSpec also travels in streams.

#include <cstdint>

#include "kernel/string.h"
#include "ui/controls/layer.h"

namespace kernel {
class tStream;
}  // namespace kernel

namespace ui::controls {

// Two groups of three bands each: group 1 is bands 0..2, group 2 bands 3..5.
inline constexpr int kGaugeBands = 6;
inline constexpr int kGaugeBandsPerGroup = 3;

// The plain record pages write their dials down in. The captions are 8-bit
// texts with character-bank markers; null counts as empty.
struct tGaugeDescription {
  const char* caption1 = nullptr;
  const char* caption2 = nullptr;
  int32_t startAngle = 0;
  int32_t endAngle = 0;
  int32_t minimum = 0;
  int32_t maximum = 0;
  int32_t tickStep = 0;
  int32_t majorInterval = 0;
  int32_t letterSet = 0;
  int32_t reversed = 0;
  int32_t needleStyle = 0;
  int32_t window = 0;
  uint8_t bandOn[kGaugeBands] = {};
  int32_t bandFrom[kGaugeBands] = {};
  int32_t bandTo[kGaugeBands] = {};
  int32_t boxedNumbers = 0;
  int32_t colourSet = 0;
  int32_t captionPosition = 0;
  uint8_t compact = 0;
};

// Where the caption block sits against the dial's centre.
enum tGaugeCaptionPosition : int32_t {
  kCaptionAbove = 0,
  kCaptionBelow = 1,
  kCaptionRight = 2,
  kCaptionLeft = 3,
};

// The kind whose numbers are written in thousands and whose needle is short.
inline constexpr int32_t kGaugeKindThousands = 2;

struct tGaugeSpec {
  tGaugeSpec() = default;
  explicit tGaugeSpec(int32_t kind) : kind(kind) {}
  tGaugeSpec(int32_t kind, const tGaugeDescription& d);

  int32_t kind = 0;
  tString caption1;
  tString caption2;
  // Degrees, 0 at the top, clockwise.
  int32_t startAngle = 0;
  int32_t endAngle = 0;
  // The values at the start and the end of the scale.
  int32_t minimum = 0;
  int32_t maximum = 0;
  // Value distance between ticks; 0 counts as 1.
  int32_t tickStep = 0;
  // Every value divisible by it gets a major tick and a number.
  int32_t majorInterval = 0;
  // 1: the face fills the control; 0: only the area the arc needs.
  uint8_t compact = 0;
  // 0 numbers; 1..4 letters at fixed points of the scale.
  int32_t letterSet = 0;
  // Non-zero: the scale runs counter-clockwise from the start angle.
  int32_t reversed = 0;
  int32_t needleStyle = 0;
  // Non-zero: no needles; 1 also gives a compact dial a sunken window.
  int32_t window = 0;
  // Above 0: outlined numbers and darker ticks on a compact dial.
  int32_t boxedNumbers = 0;
  int32_t colourSet = 0;
  int32_t captionPosition = kCaptionAbove;
  uint8_t bandOn[kGaugeBands] = {};
  int32_t bandFrom[kGaugeBands] = {};
  int32_t bandTo[kGaugeBands] = {};

  bool operator==(const tGaugeSpec& other) const;
};

// The stream form of a tGaugeSpec, field by field: kind, window, boxed numbers, colour
// set and needle style (16 bits each), the two captions, the angles, range,
// tick step and major interval (32 bits each), letter set, reversed and
// caption position (16 bits each), compact (a byte), then each band's on
// byte, from and to. Reading takes the same order; fields a short stream
// cannot give keep their values.
tStream& WriteGaugeSpec(tStream& stream, const tGaugeSpec& spec);
tStream& ReadGaugeSpec(tStream& stream, tGaugeSpec& spec);

}  // namespace ui::controls
