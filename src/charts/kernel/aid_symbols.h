#pragma once
// The symbol rules of aids to navigation and of lights: which image of which
// image set a buoy, beacon, daymark, topmark, light float or vessel, fog
// signal, radar or radio aid, or a light is drawn with, and the image's
// anchor.
//
// Aids: by class code, colour list, buoy and beacon shape, cardinal
// category, marking system, topmark shape and radar station category, in two
// rule sets: symbol set 2 gives shape- and colour-specific images in a large
// scale set (20) and a small scale set (27), symbol set 1 one plain image per
// kind of aid. Aids without a rule of their own take glyph 17 of the general
// point symbols (set 22). Large scale is a display scale of at most 2.0 (the
// current second-generation map's, to three decimals).
//
// Lights: a glyph of set 24 by the first colour, the first category and, in
// symbol set 2, whether the light stands with a buoy or beacon of its group.
//
// Anchors come from the anchor table registered with the chosen image set
// (chart_draw_state.h): a glyph the table does not reach has no anchor of
// its own.
//
// Context: the task that draws the point layer, under the glue's engine-wide
// mutex (the image set table is the kernel's single instance). Nothing here
// keeps state.

#include <cstdint>

#include "charts/kernel/chart_draw_state.h"
#include "charts/kernel/chart_status.h"

namespace charts {
struct ChartKernelContext;
}

namespace charts::kernel {

// A list attribute keeps at most this many values.
inline constexpr int kPointListValues = 15;
// An attribute the object lacks.
inline constexpr uint8_t kNoPointValue = 255;
inline constexpr uint8_t kNoGlyph = 255;
inline constexpr uint8_t kNoImageSet = 255;

// The image sets of the rules.
inline constexpr uint8_t kLargeAidSet = 20;
inline constexpr uint8_t kGeneralPointSet = 22;
inline constexpr uint8_t kLightSet = 24;
inline constexpr uint8_t kSmallAidSet = 27;

// The floating flag of a light that stands with a buoy or beacon of its
// group; a light standing alone is given its own class code.
inline constexpr uint8_t kLightFloating = 16;
inline constexpr uint8_t kLightsClass = 71;

// The first four bytes of an object's point symbol: image set, glyph
// (kNoGlyph: no symbol) and the two scale bytes, always 1 and 1.
struct PointSymbol {
  uint8_t imageSet;
  uint8_t glyph;
  uint8_t xScale;
  uint8_t yScale;
};

// What the rules know of one buoy, beacon or other aid. The colour list holds
// the first `colourCount` values (a count above kPointListValues counts as
// kPointListValues; values past the count are never looked at). The single
// values are kNoPointValue when the object lacks them.
struct AidEntry {
  uint8_t classCode;
  uint8_t colours[kPointListValues];
  uint8_t colourCount;
  uint8_t radarStationCategory;  // CATRAS
  uint8_t topmarkShape;          // TOPSHP
  uint8_t markingSystem;         // MARSYS
  uint8_t buoyShape;             // BOYSHP
  uint8_t beaconShape;           // BCNSHP
  uint8_t cardinalCategory;      // CATCAM
};

// What the rules and the sector drawing know of one light: the first values
// of its COLOUR, CATLIT and LITVIS lists (kNoPointValue = none), its sector
// limits in degrees (-1.0 = none) and whether it has a sector.
struct LightEntry {
  uint8_t colours[kPointListValues];
  uint8_t categories[kPointListValues];
  uint8_t visibilities[kPointListValues];
  double sector1;
  double sector2;
  uint8_t sectorFlag;
};

// The anchor of a glyph in the anchor table registered with an image set;
// false (out left) when the set has none or the table does not reach the
// glyph.
bool RegisteredAnchor(uint8_t set, uint8_t glyph, ChartImageAnchor& out);

// The class code and no attribute: no colours, every single value and list
// value kNoPointValue.
void InitAidEntry(AidEntry* entry, uint8_t classCode);
// Every list value kNoPointValue, no sectors (-1.0), no sector flag.
void InitLightEntry(LightEntry* entry);

// The aid rules. Symbol set 1 or 2; the display scale is the context's
// (GetMapScale). A display scale that cannot be had, a symbol set other
// than 1 and 2, or no entry: image set and glyph kNoImageSet / kNoGlyph and
// the anchor left as it was. Otherwise the anchor (when given) is written
// when the glyph is not kNoGlyph, the set is 20, 27 or 22 and the set's
// registered anchor table reaches the glyph; else it is left.
PointSymbol LookUpObjectStyle(ChartKernelContext* context, uint8_t classCode,
                              const AidEntry* entry, ChartImageAnchor* anchor,
                              int32_t symbolSet);
// LookUpObjectStyle into `head`. kChartOk; kChart2MissingArgument without a
// head or an entry (nothing written).
ChartStatus GetAidSymbol(ChartKernelContext* context, PointSymbol* head,
                         ChartImageAnchor* anchor, uint8_t classCode, const AidEntry* entry,
                         int32_t symbolSet);

// The light rules: symbol set 2 looks at the floating flag, any other
// symbol set takes the rules of set 1. Always image set 24; the anchor (when
// given) is always written, (0, 0) when set 24's registered anchor table does
// not reach the glyph. No entry counts as a light without colour or
// category.
PointSymbol LookUpLightStyle(uint8_t floatingFlag, const LightEntry* entry,
                             ChartImageAnchor* anchor, int32_t symbolSet);
// LookUpLightStyle into `head`. kChartOk; kChart2MissingArgument without a
// head or an entry (nothing written).
ChartStatus GetLightSymbol(PointSymbol* head, ChartImageAnchor* anchor, uint8_t floatingFlag,
                           const LightEntry* entry, int32_t symbolSet);

}  // namespace charts::kernel
