#pragma once
// tControl: the base of every user-interface control. It keeps the control's
// rectangle on its dialog's canvas, the caption with the font it is drawn in
// and its measured size, and the flags the dialog reads to decide how the
// control takes the keys. Dialogs build controls from their templates by kind
// number (GetKind); pages create some of them in code.

#include <cstdint>

#include "graphics/canvas.h"
#include "kernel/heap.h"
#include "kernel/shared_ptr.h"
#include "kernel/string.h"
#include "ui/controls/layer.h"

namespace ui::controls {

// The canvas a dialog shares with its controls. tCanvas is not a heap object
// of its own kind, so the last holder destroys it in place and frees the block.
using tCanvasRef = tShared<tCanvas, &DeleteObject<tCanvas>>;

// A canvas made on the program heap for sharing; empty when memory ran out.
tCanvasRef MakeSharedCanvas(const tHandle& surface);

// A rectangle record: two corners, edges included.
struct tRect {
  int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;

  tRect() = default;
  tRect(int a, int b, int c, int d)
      : x1(static_cast<int16_t>(a)),
        y1(static_cast<int16_t>(b)),
        x2(static_cast<int16_t>(c)),
        y2(static_cast<int16_t>(d)) {}
  // Corners packed as x in bits 0-15 and y in bits 16-31.
  tRect(uint32_t corner1, uint32_t corner2)
      : x1(static_cast<int16_t>(corner1 & 0xFFFF)),
        y1(static_cast<int16_t>(corner1 >> 16)),
        x2(static_cast<int16_t>(corner2 & 0xFFFF)),
        y2(static_cast<int16_t>(corner2 >> 16)) {}
  bool operator==(const tRect&) const = default;
};

// The controls' drawing conveniences over the canvas.
inline void DrawRectangle(tCanvas& canvas, const tRect& r, int style) {
  canvas.DrawRect(r.x1, r.y1, r.x2, r.y2, style);
}
inline void DrawLineBetween(tCanvas& canvas, tPoint a, tPoint b, int style, bool clip, int extra) {
  canvas.DrawLine(a.x, a.y, b.x, b.y, style, clip, extra);
}

// The dialog template kinds.
enum tControlKind : int {
  kKindPicture = 0,
  kKindText = 1,
  kKindBarGauge = 2,
  kKindScrollBar = 3,
  kKindButton = 4,
  kKindCheckBox = 5,
  kKindRadioButton = 6,
  kKindComboBox = 7,
  kKindListBox = 8,
  kKindListControl = 9,
  kKindSlider = 10,
  kKindChoiceField = 11,
  kKindDetailList = 12,
  kKindWedgeSlider = 13,
  kKindSpinField = 14,
  kKindPatternField = 15,
  kKindNumberField = 16,
  kKindCoordinateField = 17,
  kKindTimeField = 18,
  kKindTextField = 19,
  kKindDialogTitle = 20,
  kKindDial = 21,
  kKindTreeList = 22,
  kKindShadedBar = 23,
};

// Every control's font unless a template or a screen chooses another.
inline constexpr int kControlFont = 11;

class tControl : public tHeapObject {
 public:
  // Position and size packed as x (width) in bits 0-15, y (height) in 16-31.
  tControl(uint32_t position, uint32_t size, const tCanvasRef& canvas);
  virtual ~tControl();
  tControl(const tControl&) = delete;
  tControl& operator=(const tControl&) = delete;

  virtual int GetKind() const = 0;
  // active: whether the owning dialog is the active window.
  virtual void Draw(bool active) {}
  virtual tRect GetRect() const { return tRect(x1_, y1_, x2_, y2_); }

  void SetFont(int font);
  // Fits the caption into the control, wrapping it or choosing a smaller
  // font of the family when it does not fit as it stands.
  void SetText(const tString& text);
  void SetRect(uint32_t corner1, uint32_t corner2);

  int16_t X1() const { return x1_; }
  int16_t Y1() const { return y1_; }
  int16_t X2() const { return x2_; }
  int16_t Y2() const { return y2_; }
  int16_t Width() const { return width_; }
  int16_t Height() const { return height_; }
  const tString& Text() const { return text_; }
  int Font() const { return font_; }
  int16_t CapHeight() const { return capHeight_; }
  int16_t Lead() const { return lead_; }
  int16_t TextWidth() const { return textWidth_; }
  int16_t TextHeight() const { return textHeight_; }
  tCanvas* Canvas() const { return canvas_.Get(); }
  const tCanvasRef& CanvasRef() const { return canvas_; }

  bool IsEnabled() const { return enabled_ != 0; }
  void SetEnabled(bool on) { enabled_ = on ? 1 : 0; }
  bool IsVisible() const { return visible_ != 0; }
  void SetVisible(bool on) { visible_ = on ? 1 : 0; }
  bool IsFocusable() const { return focusable_ != 0; }
  bool IsEntryControl() const { return entryControl_ != 0; }
  bool IsFramed() const { return framed_ != 0; }

 protected:
  // Called by SetRect once the rectangle changed.
  virtual void OnLayout() {}
  // Lets a control with the entry-control flag narrow the caption's limits.
  virtual void AdjustCaptionLimits(int16_t* widthLimit, int16_t* heightLimit) const {}
  // The caption in the control's font at (x, y) with the text flags.
  void DrawCaption(int x, int y, int flags) const;

  int16_t x1_, y1_, x2_, y2_;
  int16_t width_, height_;
  tCanvasRef canvas_;
  tString text_;
  int32_t font_ = -1;
  int16_t capHeight_ = 0;
  int16_t lead_ = 0;
  int16_t textWidth_ = 0;
  int16_t textHeight_ = 0;
  uint8_t enabled_ = 1;
  uint8_t visible_ = 1;
  uint8_t focusable_ = 0;
  uint8_t entryControl_ = 0;
  uint8_t framed_ = 0;

 private:
  void ReadMetrics();
};

}  // namespace ui::controls
