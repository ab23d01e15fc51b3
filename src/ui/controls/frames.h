#pragma once
// The static frames of the dialogs: tPictureCtrl, a frame with its caption
// set into the top edge (a group box), and tTextCtrl, a line of static text.
// Neither takes the focus.

#include "ui/controls/control.h"
#include "ui/controls/layer.h"

namespace ui::controls {

class tPictureCtrl : public tControl {
 public:
  tPictureCtrl(uint32_t position, uint32_t size, const tCanvasRef& canvas)
      : tControl(position, size, canvas) {}

  int GetKind() const override { return kKindPicture; }
  void Draw(bool active) override;
};

enum tTextAlignment : int32_t { kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2 };

class tTextCtrl : public tControl {
 public:
  tTextCtrl(uint32_t position, uint32_t size, const tCanvasRef& canvas)
      : tControl(position, size, canvas) {}

  int GetKind() const override { return kKindText; }
  void Draw(bool active) override;

  int32_t Alignment() const { return alignment_; }
  void SetAlignment(int32_t alignment) { alignment_ = alignment; }

 private:
  int32_t alignment_ = kAlignLeft;
};

}  // namespace ui::controls
