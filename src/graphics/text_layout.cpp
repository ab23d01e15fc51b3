/*
 * Measures, wraps and fits texts by adding up the advance and spacing of their units. A wrap is
 * one tWrapper pass: Run splits the text at its line feeds, Paragraph decides between which words
 * a line ends, Place cuts a word too wide for its line, and Size is read once Run is done. Fitting
 * measures or wraps the text afresh at each lower font index until a result is accepted, and a
 * misfit watcher hears only of the wrap that is kept. The functions that take a font index work on
 * the same helpers and hold no state between calls.
 */
#include "graphics/text_layout.h"

#include <algorithm>
#include <utility>

#include "graphics/text_watch.h"

namespace graphics {

namespace {

constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kBlank = 32;
constexpr uint8_t kHyphen = 45;

bool IsLineFeed(tUnit u) {
  return UnitChar(u) == kLineFeed;
}
bool IsBlank(tUnit u) {
  return UnitChar(u) == kBlank;
}
bool IsSeparator(tUnit u) {
  const uint8_t c = UnitChar(u);
  return c == kBlank || c == kHyphen || c == kLineFeed;
}

// What a unit counts on a line: its advance + the spacing.
int UnitWidth(const tFont& font, tUnit u) {
  return font.Glyph(u).advance + font.spacing;
}

// Sizes are summed in int and saturate here instead of wrapping round: 40000 becomes 32767, not a
// negative width.
int16_t Narrow(int32_t v) {
  if (v > INT16_MAX) return INT16_MAX;
  if (v < INT16_MIN) return INT16_MIN;
  return static_cast<int16_t>(v);
}

// The first line counts the full font height, each further one a line advance: height 12 and
// advance 14 give 12 + 2 * 14 = 40 for three lines.
int TextHeight(const tFont& font, int lines) {
  return font.height + (lines - 1) * font.LineAdvance();
}

// Builds the wrapped text and keeps the width of its widest line.
class tWrapper {
 public:
  // The font and the output are held by reference and must outlive the wrapper. Place tests
  // whether the output is empty, so it has to be empty when Run starts.
  tWrapper(const tFont& font, int width, tString* out) : font_(font), width_(width), out_(*out) {}

  void Run(const tString& text) {
    const int n = text.Length();
    int i = 0;
    while (true) {
      // One paragraph: up to a line feed of the text or the end.
      int end = i;
      while (end < n && !IsLineFeed(text.At(end))) ++end;
      // Called for an empty stretch too, so two line feeds in a row leave an empty line between
      // them.
      Paragraph(text, i, end);
      if (end >= n) break;
      NewLine(text.At(end));
      i = end + 1;
    }
  }

  // The width of the widest word that had to be broken, 0 when none was.
  int BrokenWord() const { return brokenWord_; }

  tTextSize Size() const {
    tTextSize s;
    // NewLine records only finished lines, so the one still open is compared here.
    s.width = Narrow(std::max(widest_, LineWidth()));
    s.height = Narrow(TextHeight(font_, lines_));
    return s;
  }

 private:
  // line_ includes the spacing after the last unit, which is not part of the visible width. An
  // empty line gives 0, where MeasureText would give minus one spacing.
  int LineWidth() const { return lineUnits_ > 0 ? std::max(0, line_ - font_.spacing) : 0; }

  void Append(tUnit u) {
    out_.AppendUnit(u);
    line_ += UnitWidth(font_, u);
    ++lineUnits_;
  }

  // The finished line's width has to be recorded before the counters are cleared. The line feed
  // itself adds no width.
  void NewLine(tUnit lineFeed) {
    widest_ = std::max(widest_, LineWidth());
    out_.AppendUnit(lineFeed);
    ++lines_;
    line_ = 0;
    lineUnits_ = 0;
  }

  // Places units first..end - 1 from the current position, cutting before
  // any unit that would overflow the line. A unit that overflows an empty
  // line still gets a line feed before it at the very start of the text.
  void Place(const tString& text, int first, int end) {
    for (int k = first; k < end; ++k) {
      const tUnit u = text.At(k);
      // On an empty line after a line feed the unit is placed even if it overflows; another feed
      // would gain no room.
      if (line_ + UnitWidth(font_, u) > width_ && (lineUnits_ > 0 || out_.IsEmpty())) {
        // With k > first the cut falls inside the word, so its whole width, leading blanks
        // included, is noted. A cut before the first unit only moves the word down.
        if (k > first) brokenWord_ = std::max(brokenWord_, Measure(text, first, end) - font_.spacing);
        NewLine(MakeUnit(0, kLineFeed));
      }
      Append(u);
    }
  }

  int Measure(const tString& text, int first, int end) const {
    int w = 0;
    for (int k = first; k < end; ++k) w += UnitWidth(font_, text.At(k));
    return w;
  }

  void Paragraph(const tString& text, int begin, int end) {
    // The first word.
    int i = begin;
    while (i < end && !IsSeparator(text.At(i))) ++i;
    Place(text, begin, i);
    while (i < end) {
      // Only a blank or a hyphen can come here, since Run ends paragraphs at line feeds. Of
      // several blanks in a row the first is the separator and the rest belong to the next word.
      const tUnit separator = text.At(i++);
      // The next word, with the blanks that lead it.
      int j = i;
      while (j < end && IsBlank(text.At(j))) ++j;
      while (j < end && !IsSeparator(text.At(j))) ++j;
      const int separatorWidth = UnitWidth(font_, separator);
      // No width test here: the closing hyphen stays with its word even when it passes the limit.
      if (!IsBlank(separator) && i == end) {
        Append(separator);  // a hyphen that ends the text ends its word
        break;
      }
      // The sum includes the spacing after the last unit. At width 50, a line of 30 and a
      // separator of 4 leave room for a word of 16, but one of 17 goes to the next line.
      if (line_ + separatorWidth + Measure(text, i, j) <= width_) {
        Append(separator);
        Place(text, i, j);
      } else {
        if (IsBlank(separator)) {
          // The feed takes the bank of the separator, while a cut inside a word uses bank 0.
          NewLine(MakeUnit(UnitBank(separator), kLineFeed));
        } else {
          Append(separator);  // a hyphen stays at the end of its line
          NewLine(MakeUnit(UnitBank(separator), kLineFeed));
        }
        Place(text, i, j);
      }
      i = j;
    }
  }

  const tFont& font_;
  const int width_;
  tString& out_;
  int line_ = 0;       // units of the current line, each advance + s
  // Kept apart from line_, which can still be 0 after units that count no width.
  int lineUnits_ = 0;  // units on the current line
  int widest_ = 0;
  int lines_ = 1;
  int brokenWord_ = 0;
};

// Wraps as WrapText does and tells a watcher of a word the wrap broke.
tTextSize WrapWatched(const tFont* font, const tString& text, int width, tString* out) {
  // Without a font or a watcher the plain wrap gives the same text and size.
  if (!font || !TextMisfitWatched()) return WrapText(font, text, width, out);
  const tString source = text;  // the output may be the text itself
  tString wrapped;
  tWrapper wrapper(*font, width, &wrapped);
  wrapper.Run(source);
  *out = std::move(wrapped);
  if (wrapper.BrokenWord() > 0) {
    tTextMisfit misfit;
    misfit.kind = tTextMisfit::kBrokenWord;
    misfit.text = source;
    misfit.height = font->height;
    misfit.need = Narrow(wrapper.BrokenWord());
    misfit.room = Narrow(width);
    ReportTextMisfit(misfit);
  }
  return wrapper.Size();
}

const tFont* TableLookup(void* /*context*/, int index) {
  return FontEntry(index);
}

}  // namespace

tTextSize MeasureText(const tFont* font, const tString& text) {
  tTextSize size;
  if (!font) return size;
  // Starts below any line width so that a negative one survives: an empty text with spacing 1
  // measures -1, not 0.
  int widest = INT32_MIN, line = 0, lines = 1;
  for (int i = 0, n = text.Length(); i < n; ++i) {
    const tUnit u = text.At(i);
    if (IsLineFeed(u)) {
      widest = std::max(widest, line - font->spacing);
      line = 0;
      ++lines;
      continue;
    }
    line += UnitWidth(*font, u);
  }
  // The last line has no line feed to close it.
  widest = std::max(widest, line - font->spacing);
  size.width = Narrow(widest);
  size.height = Narrow(TextHeight(*font, lines));
  return size;
}

tTextRange MeasureTextRange(const tFont* font, const tString& text, int first, int last) {
  tTextRange r;
  if (!font) return r;
  r.size = MeasureText(font, text);
  const int n = text.Length();
  // A first beyond the text gives the position after its last unit. last needs no clamp, as the
  // loop below also stops at n.
  first = std::clamp(first, 0, n);
  int x = 0, y = 0;
  for (int i = 0; i < first; ++i) {
    const tUnit u = text.At(i);
    if (IsLineFeed(u)) {
      x = 0;
      y += font->LineAdvance();
    } else {
      x += UnitWidth(*font, u);
    }
  }
  int w = 0, units = 0;
  // Stops at the first line feed, so a range that starts on one has no units and is 0 wide.
  for (int i = first; i <= last && i < n && !IsLineFeed(text.At(i)); ++i, ++units)
    w += UnitWidth(*font, text.At(i));
  r.offsetX = Narrow(x);
  r.offsetY = Narrow(y);
  r.width = Narrow(units > 0 ? std::max(0, w - font->spacing) : 0);
  r.height = font->height;
  return r;
}

tTextSize WrapText(const tFont* font, const tString& text, int width, tString* out) {
  // Built apart, so that the output may be the text itself.
  tString wrapped;
  tTextSize size;
  if (font) {
    tWrapper wrapper(*font, width, &wrapped);
    wrapper.Run(text);
    size = wrapper.Size();
  }
  *out = std::move(wrapped);
  return size;
}

int GetFontMetrics(int font, int16_t* height, int16_t* lead, int16_t* capHeight,
                   int16_t* outlineMargin) {
  const tFont* f = FontEntry(font);
  if (!f) {
    *height = *lead = *capHeight = *outlineMargin = 0;
    return 1;
  }
  *height = f->height;
  *lead = static_cast<int8_t>(f->lead);
  *capHeight = static_cast<int8_t>(f->capHeight);
  *outlineMargin = static_cast<int8_t>(f->outlineMargin);
  return 0;
}

int GetTextExtent(int font, const tString& text, tTextSize* size) {
  const tFont* f = FontEntry(font);
  *size = MeasureText(f, text);
  // MeasureText accepts a null font, so the size is already 0 x 0 when this returns 1.
  return f ? 0 : 1;
}

int GetTextExtentWrapped(int font, const tString& text, int first, int last, tTextSize* size,
                         tTextSize* offset, tTextSize* rangeSize) {
  const tFont* f = FontEntry(font);
  const tTextRange r = MeasureTextRange(f, text, first, last);
  *size = r.size;
  *offset = {r.offsetX, r.offsetY};
  *rangeSize = {r.width, r.height};
  return f ? 0 : 1;
}

int WrapText(int font, const tString& text, int width, tString* out, tTextSize* size) {
  const tFont* f = FontEntry(font);
  *size = WrapWatched(f, text, width, out);
  return f ? 0 : 1;
}

void WrapTextToFit(int font, const tString& text, int width, int heightLimit, int* outFont,
                   tString* out, tTextSize* size) {
  const tString source = text;  // the output may be the text itself
  *size = {};
  *outFont = font;
  for (int f = font; FontEntry(f); --f) {
    // Trial wraps use the unreported form; the accepted font is wrapped once more through
    // WrapWatched. The height must be below the limit, so one equal to it moves on to the next
    // font.
    const tTextSize wrapped = WrapText(FontEntry(f), source, width, out);
    if (wrapped.height < heightLimit) {
      *outFont = f;
      *size = WrapWatched(FontEntry(f), source, width, out);
      return;
    }
  }
  *out = source;
  *size = MeasureText(FontEntry(font), source);
}

void FitTextIn(tFontSource lookup, void* context, int font, const tString& input, int width,
               int height, int* outFont, tString* out, tTextSize* size) {
  const tString text = input;  // the output may be the text itself
  *outFont = font;
  // The index is checked before the lookup, so the source is only asked for entries inside the
  // table.
  const tFont* f = font >= 0 && font < kFontTableSize ? lookup(context, font) : nullptr;
  if (font > kLastFittedFont || !f) {
    *out = text;
    *size = MeasureText(f, text);
    return;
  }
  auto present = [&](int i) { return i >= 0 && i < kFontTableSize && lookup(context, i); };
  int i = font;
  tTextSize s = MeasureText(f, text);
  // The ratio is tested before every step. At width 100 a text of 250 tries smaller fonts, while
  // one of 320 goes straight to wrapping.
  while (s.width > width && present(i - 1) && s.width <= 3 * width) {
    --i;
    s = MeasureText(lookup(context, i), text);
  }
  // An unwrapped text is accepted on its width alone; height counts only for the wrapped one.
  if (s.width <= width) {
    *outFont = i;
    *out = text;
    *size = s;
    return;
  }
  // Wrapping starts again from the requested font, since a text too wide for one line may fit at
  // that size on several.
  i = font;
  s = WrapText(lookup(context, i), text, width, out);
  // Ends at the last font present even if the text still does not fit; that last wrap is then the
  // result.
  while ((s.width > width || s.height > height) && present(i - 1)) {
    --i;
    s = WrapText(lookup(context, i), text, width, out);
  }
  if (TextMisfitWatched()) s = WrapWatched(lookup(context, i), text, width, out);
  *outFont = i;
  *size = s;
}

void FitText(int font, const tString& text, int width, int height, int* outFont, tString* out,
             tTextSize* size) {
  FitTextIn(&TableLookup, nullptr, font, text, width, height, outFont, out, size);
}

int ChooseFontForHeight(const tString& text, int font, int target, int width) {
  if (!FontEntry(font)) return font;
  // Dereferences the entry, so it may only be given an index that FontEntry has accepted.
  auto cap = [](int f) { return static_cast<int>(FontEntry(f)->capHeight); };
  int result = font;
  if (cap(font) > target) {
    while (FontEntry(result - 1)) {
      // Equal capitals do not stop the descent: from 12 with target 9, a font of 9 is passed and
      // one of 7 is taken. The climb below does accept an equal height.
      if (cap(result) < target) break;
      --result;
    }
  } else {
    while (FontEntry(result + 1)) {
      if (cap(result + 1) > target) break;
      ++result;
    }
  }
  while (FontEntry(result - 1) && MeasureText(FontEntry(result), text).width > width) --result;
  return result;
}

}  // namespace graphics
