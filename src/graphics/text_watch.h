#pragma once
// Texts that do not fit where they are shown, reported as they happen: a
// text drawn across the edge of its clip (so that a person sees it cut) and
// a word that a wrap had to break because it is wider than the line. Off
// unless a watcher is set; a test sets one to list every misfit of the
// screens it opens. The watcher runs in the drawing task, without a lock of
// the graphics held, and must not draw.

#include <cstdint>

#include "graphics/layer.h"
#include "kernel/string.h"

namespace graphics {

struct tTextMisfit {
  enum tKind { kCut, kBrokenWord };
  tKind kind = kCut;
  tString text;        // the whole text as drawn or as given to the wrap
  int16_t height = 0;  // the font's line height, which names its size
  int16_t need = 0;    // the text's width (cut) or its widest word's (broken)
  int16_t room = 0;    // the clip's room from the text's start (cut) or the line's (broken)
};

using tTextMisfitWatch = void (*)(const tTextMisfit& misfit);

// Null stops the reports.
void SetTextMisfitWatch(tTextMisfitWatch watch);
// Whether a watcher is set: callers skip the measuring otherwise.
bool TextMisfitWatched();
void ReportTextMisfit(const tTextMisfit& misfit);

}  // namespace graphics
