#pragma once
// tDial: the round analog instrument of the data pages. A scale of ticks and
// numbers (or letters) on an arc, up to six coloured bands, one or two
// needles, a hub and a block of captions.
//
// Pages make a dial in code with its size, set it up once from a tGaugeSpec
// (CreateCanvases) and then, whenever the value changes, SetValue and DrawAt.
// The static face is drawn once into a surface of the dial's own size; the
// needles are redrawn into a second one for every value; both reach the
// page's canvas by transparent blits, so whatever the page drew around and
// behind the dial shows through.
//
// Angles are whole degrees counted clockwise from the top (the canvas's own
// ring sectors count from the left).

#include <cstdint>

#include "ui/controls/control.h"
#include "ui/controls/gauge_spec.h"
#include "ui/controls/layer.h"

namespace ui::controls {

// The dial's colour values (through the grey table), by what they colour.
enum tDialColour : int {
  kDialFaceOutline = 0,
  kDialFaceFill,
  kDialInnerDisc,
  kDialNeedleFill,
  kDialNeedleOutline,
  kDialMinorTick,  // also the edge of a major tick
  kDialMajorTick,
  kDialSpare,
  kDialNumbers,  // also the captions and the second needle's fill
  kDialNumberOutline,
  kDialReadout,
  kDialColours
};

// How the scale sweeps from its start angle to its end angle.
enum tDialOrientation : int32_t {
  kSweepClockwiseWrapping = 0,  // start >= end: through the top
  kSweepBackwards = 1,          // start >= end, reversed
  kSweepClockwise = 2,          // start < end
  kSweepBackwardsWrapping = 3,  // start < end, reversed: through the top
};

class tDial : public tControl {
 public:
  // Packed as width in bits 0-15 and height in bits 16-31; the dial sits at
  // (0, 0) until it is drawn somewhere.
  tDial(uint32_t size, const tCanvasRef& canvas);
  ~tDial() override;

  int GetKind() const override { return kKindDial; }

  // Makes the two surfaces, takes the gauge's description, lays the dial
  // out and draws its face. May be called again with another description.
  void CreateCanvases(const tGaugeSpec& spec);
  // Limited to the scale's range.
  void SetValue(float value);
  float Value() const { return value_; }
  // Puts the dial on the page's canvas with the top-left corner of its used
  // area at the position (x in bits 0-15, y in bits 16-31).
  void DrawAt(uint32_t position);
  void GetSpec(tGaugeSpec* out) const { *out = spec_; }
  // The value as seven characters of digits, each in a box, centred on
  // (x, y) of the canvas; leading characters are dropped until the row fits
  // 80 % of the dial's smaller side.
  void DrawDigitReadout(tCanvas& canvas, int x, int y) const;

  // ---- layout, for the page and for checking --------------------------------
  int32_t Orientation() const { return orientation_; }
  int32_t Sweep() const { return sweep_; }
  // The angle of a value on the scale, not folded (an empty range puts
  // every value at the start angle).
  double AngleOf(double value) const;
  // Whether a direction (0..359) lies within the swept range.
  bool IsOnScale(int angle) const;
  // The needle's angle for the current value, folded into 0..359.
  int NeedleAngle() const;
  // The outline of needle 0 (or 1, the second needle of style 3) at the
  // given angle: the corners in drawing order. Returns their count, 3 for
  // the triangle, 5 for the blade, 9 for the arrow, 0 for no such needle.
  int NeedleOutline(int needle, int angle, tPoint corners[9]) const;
  // The label the scale writes at the value v (a major tick's value).
  tString LabelFor(int64_t v) const;

  int16_t HubRadius() const { return hub_; }
  int16_t OuterRadius() const { return outer_; }
  int16_t InnerRadius() const { return inner_; }
  int16_t TickRadius() const { return tick_; }
  int16_t MajorTickRadius() const { return majorTick_; }
  int16_t NumberRadius() const { return number_; }
  int16_t CaptionRadius() const { return caption_; }
  tPoint Centre() const { return {cx_, cy_}; }
  bool InThousands() const { return thousands_ != 0; }
  // The area of the dial's surfaces that its drawing uses: its top-left
  // corner and size.
  tPoint UsedOffset() const { return usedOffset_; }
  int16_t UsedWidth() const { return usedWidth_; }
  int16_t UsedHeight() const { return usedHeight_; }
  tRect CaptionBlock() const { return captionBlock_; }
  uint8_t ColourValue(int colour) const { return colours_[colour]; }

  // x percent of a length, as the needles take it: the product is formed
  // exactly and scaled by the single-precision hundredth, then truncated
  // (90 % of 100 is 89).
  static int PercentOf(int x, int percent);
  // A number's leading digit and its power of ten (1 below 10).
  static void SplitLeadingDigit(int32_t n, int32_t* digit, int32_t* power);

 private:
  void ApplyColourSet();
  void SetOrientation();
  void Layout();
  void LayFace();
  void DrawFace();
  void DrawCaptions(tCanvas& c);
  void DrawBands(tCanvas& c);
  void DrawScale(tCanvas& c);
  void DrawNeedles();
  // The caption block's lines: caption 1, caption 2 and "x1000", those present.
  int CaptionLines(tString lines[3]) const;
  // Text height of the dial's font, less the lead.
  int LineHeight() const;
  // Point at radius r and angle a (clockwise from the top).
  tPoint At(int r, int a) const;
  // The radius the face's ticks and bands end at.
  int FaceRadius() const { return spec_.compact ? inner_ : outer_; }

  tHandle faceSurface_;
  tHandle needleSurface_;
  tCanvasRef faceCanvas_;
  tCanvasRef needleCanvas_;
  tGaugeSpec spec_;
  int32_t orientation_ = kSweepClockwiseWrapping;
  int32_t sweep_ = 0;
  uint8_t colours_[kDialColours] = {};
  int16_t hub_ = 0;
  int16_t outer_ = 0;      // R
  int16_t inner_ = 0;      // R2, the inner disc
  int16_t tick_ = 0;       // T
  int16_t majorTick_ = 0;  // where major ticks start
  int16_t number_ = 0;
  int16_t caption_ = 0;
  float value_ = 0.0f;
  tPoint usedOffset_;
  int16_t cx_ = 0, cy_ = 0;
  int16_t usedWidth_ = 0, usedHeight_ = 0;
  int16_t captionWidth_ = 0, captionHeight_ = 0;
  tRect captionBlock_;
  uint8_t thousands_ = 0;
};

}  // namespace ui::controls
