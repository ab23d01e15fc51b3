#pragma once
// tShadedBar: a value on a small range, shown either as a wedge that widens
// upwards and is shaded line by line, or as a row of blocks that rise to the
// right. Three zones split the range; only the zone that holds the value
// lights up, up to the value. Screens construct it directly (dialog templates
// do not know it).

#include <cstdint>

#include "ui/controls/control.h"
#include "ui/controls/layer.h"

namespace ui::controls {

enum tShadedBarStyle : int16_t {
  kShadedWedge = 1,
  kShadedBlocks = 2,
};

class tShadedBar : public tControl {
 public:
  tShadedBar(uint32_t position, uint32_t size, const tCanvasRef& canvas);

  int GetKind() const override { return kKindShadedBar; }
  void Draw(bool active) override;

  int16_t GetValue() const { return value_; }
  // Not above the maximum.
  void SetValue(int16_t v);
  // Recomputes the wedge and splits the range into thirds.
  void SetRange(int16_t minimum, int16_t maximum);
  void ResetZones();
  void SetZones(int16_t aStart, int16_t aEnd, int16_t bStart, int16_t bEnd, int16_t cStart,
                int16_t cEnd);
  // Range valid := maximum >= minimum; returns the maximum.
  int16_t CheckRange();
  // Zones valid := every zone ends at or after its start.
  void CheckZones();
  // 1 (wedge) or 2 (blocks); anything else is the wedge.
  void SetStyle(int16_t style);
  // The wedge's rows from the control's rectangle.
  void UpdateWedge();

  int16_t Minimum() const { return minimum_; }
  int16_t Maximum() const { return maximum_; }
  int16_t Style() const { return style_; }
  bool RangeValid() const { return rangeValid_ != 0; }
  bool ZonesValid() const { return zonesValid_ != 0; }
  int16_t WedgeBottom() const { return wedgeBottom_; }
  int16_t WedgeHeight() const { return wedgeHeight_; }
  int16_t WedgeTop() const { return wedgeTop_; }
  int16_t BlockCount() const { return blockCount_; }
  int16_t BlockStep() const { return blockStep_; }
  int16_t FirstBlockExtra() const { return firstBlockExtra_; }
  // Zone 0 is A, 1 B, 2 C.
  int16_t ZoneStart(int zone) const { return zones_[zone][0]; }
  int16_t ZoneEnd(int zone) const { return zones_[zone][1]; }

  // The level a wedge row stands for.
  int RowLevel(int y) const;
  // The raw colour a wedge row at y is drawn in, and the colour of the
  // block that stands for a level.
  uint8_t RowColour(int y) const;
  uint8_t BlockColour(int level) const;

 private:
  enum tPair : int { kPairZoneC, kPairZoneB, kPairZoneA, kPairEmpty, kPairOther, kPairs };
  // The pair of the first zone (C, B, A) that holds both the level and the
  // value, else the other pair.
  int ZonePair(int level) const;
  void DrawRow(int x, int y);
  void DrawWedge(tCanvas& c);
  void DrawBlocks(tCanvas& c);

  int16_t minimum_ = 0;
  int16_t maximum_ = 10;
  int16_t wedgeBottom_ = 0;
  int16_t wedgeHeight_ = 0;
  int16_t wedgeTop_ = 0;
  // A, B and C: start and end each.
  int16_t zones_[3][2] = {{0, 3}, {3, 6}, {6, 10}};
  uint8_t rangeValid_ = 1;
  uint8_t zonesValid_ = 1;
  int16_t value_ = 5;
  // First byte for odd rows, second for even rows: zone C, B, A, empty,
  // other.
  uint8_t pairs_[kPairs][2] = {
      {0x00, 0x0F}, {0x00, 0x07}, {0x00, 0x08}, {0x00, 0x00}, {0x00, 0x08}};
  int16_t style_ = kShadedWedge;
  int16_t firstBlockExtra_ = 0;
  int16_t blockStep_ = 0;
  int16_t blockCount_ = 0;
};

}  // namespace ui::controls
