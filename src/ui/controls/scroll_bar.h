#pragma once
// tScrollBar: a bar with an arrow box at each end and a thumb on the track
// between them that shows which part of a range is visible. It only draws;
// lists hold one or two as members and dialogs build them from templates.

#include "ui/controls/control.h"
#include "ui/controls/layer.h"

namespace ui::controls {

// A bar's width across, which is also the length of each arrow box.
inline constexpr int kScrollBarWidth = 11;

class tScrollBar : public tControl {
 public:
  tScrollBar(uint32_t position, uint32_t size, const tCanvasRef& canvas, bool vertical);

  int GetKind() const override { return kKindScrollBar; }
  void Draw(bool active) override;

  // The length of each arrow box and the width of a bar.
  static int16_t ScrollBarWidth() { return kScrollBarWidth; }

  void SetRange(int32_t a, int32_t b);
  void SetMinThumb(int16_t n);
  void SetVisibleRange(int32_t first, int32_t last);
  // Places the thumb on the track for the current range and rectangle.
  void UpdateThumb();

  void SetThumbHighlight(bool on) { thumbHighlight_ = on ? 1 : 0; }
  bool IsVertical() const { return vertical_ != 0; }
  int32_t Minimum() const { return minimum_; }
  int32_t Maximum() const { return maximum_; }
  int32_t FirstVisible() const { return firstVisible_; }
  int32_t LastVisible() const { return lastVisible_; }
  bool NoRoom() const { return noRoom_ != 0; }
  // Pixels from the end of the first arrow box.
  int16_t ThumbStart() const { return thumbStart_; }
  int16_t ThumbEnd() const { return thumbEnd_; }

 private:
  int16_t arrowSize_ = kScrollBarWidth;
  uint8_t vertical_;
  uint8_t thumbHighlight_ = 0;
  int32_t minimum_ = 0;
  int32_t maximum_ = 100;
  int32_t firstVisible_ = 0;
  int32_t lastVisible_ = 0;
  int16_t minThumb_ = 8;
  uint8_t noRoom_ = 0;
  int16_t thumbStart_ = 0;
  int16_t thumbEnd_ = 0;
};

}  // namespace ui::controls
