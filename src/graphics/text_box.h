#pragma once
// Text boxes: a short text in a small framed, filled box on the screen,
// beside a rectangle (the help text of a focused control) or centred under
// a point (the window system's hints). The text is wrapped to the screen's
// width, the box is placed so that it stays on the screen and drawn in fixed
// colours. The canvas's drawing state (clip, colours, font) is as it was
// when the call returns, so the window's drawing after the box is not
// clipped to it.
//
// Each returns true when the box was drawn or the text is empty, false when
// the box does not fit, the canvas has no surface or the text cannot be laid
// out.

#include "graphics/canvas.h"
#include "graphics/layer.h"
#include "kernel/string.h"

namespace graphics {

struct tTextBoxRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// Beside the rectangle, which must lie on the 180 x 240 screen: right of it
// (moved left to end at the last column when it would not fit), above it, or
// below it when there is no room above.
bool DrawTextBox(tCanvas& canvas, const tString& text, const tTextBoxRect& rect, int font);
// The same in the default font, giving the box's top-left corner.
bool DrawTextBoxCorner(tCanvas& canvas, const tString& text, const tTextBoxRect& rect,
                       tPoint* corner);
// Centred on the point's x, its top at the point's y (moved up to end at the
// last row when it would not fit), in the default font.
bool DrawCentredTextBox(tCanvas& canvas, const tString& text, tPoint point);

}  // namespace graphics
