#pragma once
// tBarGauge: a display-only bar filled to a percentage, in a sunken frame,
// with the control's caption as a label above or below it and the percent
// written on it. Two alarm thresholds can colour the part of the fill above
// them. The bar is drawn solid, as a row of segments, or as a scale with a
// marker at the value; it fills from the left, upwards or downwards.
//
// Dialog templates build it (kind 2); screens then set the fields through
// the setters below.

#include <cstdint>

#include "ui/controls/control.h"
#include "ui/controls/layer.h"

namespace ui::controls {

enum tBarStyle : int32_t {
  kBarSolid = 0,
  kBarSegmented = 1,
  kBarScale = 2,
};

enum tBarOrientation : int32_t {
  kBarHorizontal = 0,  // fills from the left
  kBarRising = 1,      // fills upwards from the bottom
  kBarFalling = 2,     // fills downwards from the top
};

enum tBarThreshold : int {
  kLowerThreshold = 0,
  kUpperThreshold = 1,
};

class tBarGauge : public tControl {
 public:
  tBarGauge(uint32_t position, uint32_t size, const tCanvasRef& canvas);

  int GetKind() const override { return kKindBarGauge; }
  void Draw(bool active) override;
  // Moves the gauge to the position (x in bits 0-15, y in bits 16-31),
  // keeping its size, clips the canvas to it and draws it.
  void DrawAt(bool active, uint32_t position);

  void SetStyle(int32_t style) { style_ = style; }
  // kLowerThreshold or kUpperThreshold, in percent; other indexes do nothing.
  void SetThreshold(int index, int16_t percent);
  // The logical colour of a percent: above the upper threshold the alarm
  // colour, above the lower one the warning colour (while thresholds are
  // on), else the normal colour.
  int ColourForValue(int percent) const;

  void SetValue(int16_t percent) { value_ = percent; }
  void SetThresholdsOn(bool on) { thresholdsOn_ = on ? 1 : 0; }
  // 0: the label above the bar; anything else: below.
  void SetLabelPosition(int32_t position) { labelPosition_ = position; }
  void SetPercentShown(bool on) { percentShown_ = on ? 1 : 0; }
  void SetOrientation(int32_t orientation) { orientation_ = orientation; }
  void SetNormalColour(int32_t logical) { normalColour_ = logical; }
  void SetSegmentCount(int16_t count) { segmentCount_ = count; }

  int16_t Value() const { return value_; }
  int32_t Style() const { return style_; }
  bool ThresholdsOn() const { return thresholdsOn_ != 0; }
  int16_t LowerThreshold() const { return lowerThreshold_; }
  int16_t UpperThreshold() const { return upperThreshold_; }
  int32_t LabelPosition() const { return labelPosition_; }
  bool PercentShown() const { return percentShown_ != 0; }
  int32_t Orientation() const { return orientation_; }
  int32_t NormalColour() const { return normalColour_; }
  int16_t SegmentCount() const { return segmentCount_; }
  // As the last drawing laid them out.
  tRect InnerBar() const { return tRect(innerX1_, innerY1_, innerX2_, innerY2_); }
  int16_t LabelHeight() const { return labelHeight_; }

 private:
  // Pixels the fill reaches along the bar, and the bar's length.
  int Extent() const;
  int Fill(int extent) const;
  void DrawSolid(tCanvas& c, int extent, int fill);
  void DrawSegments(tCanvas& c, int extent, int fill);
  void DrawScale(tCanvas& c, int fill);
  // The scale's marker, kept inside the gauge.
  void DrawMarker(tCanvas& c, int x1, int y1, int x2, int y2);
  void DrawPercent(tCanvas& c, int x, int y);
  // The part from a to b pixels along the bar, in a logical colour.
  void DrawPart(tCanvas& c, int a, int b, int logical);
  // The font's text height, less the lead.
  int LineHeight() const;

  int16_t innerX1_ = 0, innerY1_ = 0, innerX2_ = 0, innerY2_ = 0;
  int16_t labelHeight_ = 0;
  uint8_t thresholdsOn_ = 0;
  int16_t lowerThreshold_ = 50;
  int16_t upperThreshold_ = 75;
  int16_t value_ = 0;
  int32_t style_ = kBarSolid;
  int32_t labelPosition_ = 0;
  uint8_t percentShown_ = 1;
  int32_t orientation_ = kBarHorizontal;
  int32_t normalColour_ = 10;
  int16_t segmentCount_ = 20;
};

}  // namespace ui::controls
