#pragma once
// tWedgeSlider: a vertical slider for a small integer value, drawn as a
// striped wedge that widens towards the top, a narrow track down its middle
// and a thumb that slides along the track. In editing mode UP and DOWN step
// the value, faster while the key is held; LEFT and RIGHT do nothing. The
// wedge is banded in three height zones of two colours each.
//
// A range that is empty (maximum not above minimum) keeps the thumb at the
// bottom of the track, and a step of 0 or less moves nothing.

#include <cstdint>

#include "ui/controls/focus_control.h"
#include "ui/controls/layer.h"

namespace ui::controls {

class tWedgeSlider : public tEditableControl {
 public:
  tWedgeSlider(uint32_t position, uint32_t size, const tCanvasRef& canvas);

  int GetKind() const override { return kKindWedgeSlider; }
  // The active flag makes no difference to the look.
  void Draw(bool active) override;

  bool OnDown(bool pressed) override;
  bool OnUp(bool pressed) override;
  bool OnLeft(bool pressed) override { return pressed; }
  bool OnRight(bool pressed) override { return pressed; }
  void SetEditing(bool on) override;
  void CancelEdit() override;

  int16_t GetValue() const { return value_; }
  // Clamped to the range.
  void SetValue(int16_t value);
  // The value is left as it is, inside the range or not.
  void SetRange(int16_t minimum, int16_t maximum);
  void SetStep(int16_t step);

  // Recomputes the track's length and ends.
  void Layout();
  // Recomputes the thumb's place on the track.
  void UpdateThumb();

  int16_t Minimum() const { return minimum_; }
  int16_t Maximum() const { return maximum_; }
  int16_t Step() const { return step_; }
  int16_t ThumbTop() const { return thumbTop_; }
  int16_t ThumbLeft() const { return thumbLeft_; }
  int16_t TrackTop() const { return trackTop_; }
  int16_t TrackBottom() const { return trackBottom_; }
  int16_t TrackLength() const { return trackLength_; }
  int16_t WedgeCentre() const { return wedgeCentre_; }
  int16_t LowerZoneTop() const { return lowerZoneTop_; }
  int16_t UpperZoneBottom() const { return upperZoneBottom_; }
  int16_t UpStep() const { return upStep_; }
  int16_t DownStep() const { return downStep_; }

 protected:
  // A moved or resized slider places its wedge, zones, track and thumb
  // again.
  void OnLayout() override;

 private:
  // The wedge, thumb column and zones for the rectangle.
  void PlaceParts();
  // One press of a held key: the first few presses step by the step, later
  // ones by one more each time, up to five steps.
  void Accelerate(int16_t* keyStep, int16_t* repeats) const;

  int16_t minimum_ = 0;
  int16_t maximum_ = 10;
  int16_t value_ = 5;
  int16_t savedValue_ = 5;
  int16_t step_ = 1;
  int16_t thumbTop_ = 0;
  int16_t trackBottom_ = 0;
  int16_t trackLength_ = 0;
  int16_t trackTop_ = 0;
  int16_t wedgeCentre_ = 0;
  int16_t thumbLeft_ = 0;
  int16_t lowerZoneTop_ = 0;
  int16_t upperZoneBottom_ = 0;
  int16_t upStep_ = 1;
  int16_t upRepeats_ = 0;
  int16_t downStep_ = 1;
  int16_t downRepeats_ = 0;
};

}  // namespace ui::controls
