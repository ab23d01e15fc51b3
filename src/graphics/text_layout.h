#pragma once
// Measuring, wrapping and fitting texts in the bitmap fonts, and the
// display's text operations over the font table. Fonts are constant data:
// everything here may run in any task at the same time, without a lock.
//
// Text metrics (H height, g line gap, s spacing, l lead, c cap height):
// - a unit counts its glyph's advance + s (an unmapped unit counts 0);
// - code 10 of any bank ends a line;
// - a line measures the sum of its units less one s; a text measures its
//   widest line, H + (lines - 1) x (H + g - l) high.

#include <cstdint>

#include "graphics/fonts.h"
#include "graphics/layer.h"
#include "kernel/string.h"

namespace graphics {

// Placement and drawing flags of DrawText.
enum tTextFlag : int {
  kTextCentreAlong = 0x1,   // centred along the text on the point
  kTextCentreAcross = 0x2,  // the text's cell centred across on the point
  kTextEmphasis = 0x4,      // emphasised levels (and no shadow)
  kTextAltEmphasis = 0x10,  // the second emphasis / selection colours
  kTextShadow = 0x20,       // a shadow one pixel beside the text
  kTextEndAlong = 0x40,     // the last pixel column on the point
  kTextEndAcross = 0x80,    // the cell ends on the point
  kTextCapsBottom = 0x100,  // the bottom of the capitals on the point
  kTextCapsCentre = 0x200,  // the capitals centred on the point
  kTextOutline = 0x400,     // glyph outlines first, in slot 2
  kTextCapsTop = 0x800,     // the top of the capitals on the point
};

struct tTextSize {
  int16_t width = 0;
  int16_t height = 0;
};

// A text's size and where a range of its units lies: the offset of unit
// `first` from the text's origin (x along its line, y the top of that line)
// and the width and height of units first..last on that line.
struct tTextRange {
  tTextSize size;
  int16_t offsetX = 0, offsetY = 0;
  int16_t width = 0, height = 0;
};

// ---- in one font ------------------------------------------------------

// 0 x 0 for no font; an empty text measures (-s) x H.
tTextSize MeasureText(const tFont* font, const tString& text);
// first and last are unit indexes; the range ends at the end of first's
// line. A range of no units is 0 wide.
tTextRange MeasureTextRange(const tFont* font, const tString& text, int first, int last);
// Breaks the text into lines of at most width pixels (line feeds, code 10,
// inserted) and gives the result's size: the widest line less its last
// spacing (0 for empty lines) by H + (lines - 1) x (H + g - l). No font: an
// empty text and 0 x 0.
//
// Words are cut at blanks, hyphens and line feeds. A word joins the line
// when the line so far + the separator (s + its advance) + the word (with
// the blanks that lead it) is at most width; otherwise a line feed takes
// the blank's place, or follows the hyphen, which stays on the line. A word
// wider than width by itself is cut before the unit that would overflow; a
// unit wider than width by itself gets a line feed before it even at the
// start of the text. Line feeds of the text are kept.
tTextSize WrapText(const tFont* font, const tString& text, int width, tString* out);

// ---- over the font table (the display's text operations) ---------------

// 0 and the four metrics; 1 with all four 0 for a font that is not valid.
int GetFontMetrics(int font, int16_t* height, int16_t* lead, int16_t* capHeight,
                   int16_t* outlineMargin);
// 0 and the text's size; 1 and 0 x 0 for a font that is not valid.
int GetTextExtent(int font, const tString& text, tTextSize* size);
// 0 and the text's size, the offset (x, y) of unit first and the width and
// height of units first..last; 1 with everything 0 for a font that is not
// valid.
int GetTextExtentWrapped(int font, const tString& text, int first, int last, tTextSize* size,
                         tTextSize* offset, tTextSize* rangeSize);
// 0, the wrapped text and its size; 1 with an empty text and 0 x 0 for a
// font that is not valid.
int WrapText(int font, const tString& text, int width, tString* out, tTextSize* size);
// Wraps into width in the font and each smaller one of its family until the
// wrapped height is below heightLimit; when none is, the given font and the
// text unwrapped.
void WrapTextToFit(int font, const tString& text, int width, int heightLimit, int* outFont,
                   tString* out, tTextSize* size);
// Fonts 0..26: steps down the family while the text is too wide (and at
// most three times too wide); when that is not enough, wraps it in the
// given font and steps down until the wrapped text fits width and height.
// The text is never shortened. Fonts 27..33 (and fonts that are not valid)
// stay, with the text unchanged and its size.
void FitText(int font, const tString& text, int width, int height, int* outFont, tString* out,
             tTextSize* size);
// The font of the start font's family whose capitals are nearest the
// target height without passing it (stepping down past fonts whose capitals
// are not below it, or up while the next one's are not above it), then
// smaller while the text is wider than width. A font that is not valid is
// returned as it is.
int ChooseFontForHeight(const tString& text, int font, int target, int width);

// The same fitting over any font table (the surface's fonts come through the
// display).
using tFontSource = const tFont* (*)(void* context, int index);
void FitTextIn(tFontSource lookup, void* context, int font, const tString& text, int width,
               int height, int* outFont, tString* out, tTextSize* size);

}  // namespace graphics
