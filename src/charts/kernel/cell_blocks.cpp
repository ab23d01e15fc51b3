/*
 * Walks the blocks of a first-generation cell to hand over the labels of one view. ChartViewWindow
 * brings the map's window into stored units, ChartFindLayerBlock puts a cursor at the block of a
 * code, and ReadChartLabels follows the chain of label blocks from the cursor. The walk keeps
 * nothing of its own between calls: the cursor and the LabelBlockState held by the caller say
 * where it stands. After a full list both must come back unchanged, with first = 0.
 */
#include "charts/kernel/cell_blocks.h"

#include <algorithm>

#include "charts/glue/kernel_calls.h"
#include "charts/kernel/chart_numeric.h"

namespace charts::kernel {

using glue::ChartContext;
using glue::ChartStreamReadByte;
using glue::ChartStreamReadWord;

namespace {

constexpr uint32_t kDirectoryLead = 4;
constexpr uint32_t kLastTextByte = 0x80;
// The x, y, placement and offsets bytes, which follow the flags and level bits.
constexpr uint32_t kLabelHeadRest = 4;

// A shift the 32-bit grid can take.
int32_t UsableShift(int32_t shift) {
  return std::clamp(shift, 0, 31);
}

// Shifts right by d, or left by -d, as unsigned 32-bit values; a shift of
// 32 or more leaves nothing.
uint32_t ToLevel(uint32_t v, int32_t d) {
  if (d >= 32 || d <= -32) return 0;
  return d >= 0 ? v >> d : v << -d;
}

// The bit a label's level byte needs to be shown: d = 3 gives 8. Differences below 1 share bit 0;
// from 8 on the bit lies above the byte, so no label passes.
uint32_t LevelMask(int32_t d) {
  if (d < 1) return 1;
  return d < 32 ? uint32_t{1} << d : 0;
}

// The end counts from the size word itself: size 40 at position 1000 gives 1040. Size 0 leaves the
// state as it was.
bool ReadBlockHeader(ChartContext& cursor, LabelBlockState& state) {
  const uint32_t sizeAt = cursor.offset;
  const uint32_t size = ChartStreamReadWord(cursor);
  if (size == 0) return false;
  state.blockEnd = sizeAt + size;
  state.baseX = uint32_t{ChartStreamReadByte(cursor)} << 8;
  state.baseY = uint32_t{ChartStreamReadByte(cursor)} << 8;
  return true;
}

// The base corner alone decides for the whole block: with x = 300 and width 600, bases 512 and 768
// are inside, 256 and 1024 are not.
bool Outside(const LabelBlockState& state, const ChartView& view) {
  const uint32_t x = static_cast<uint32_t>(view.x);
  const uint32_t y = static_cast<uint32_t>(view.y);
  return state.baseX < x || state.baseX >= x + static_cast<uint32_t>(view.width) ||
         state.baseY < y || state.baseY >= y + static_cast<uint32_t>(view.height);
}

// The bytes of a text up to and including the one with bit 7 set, ending
// at the block's end when none has it; the first kMostLabelCharacters are
// kept.
struct LabelText {
  uint8_t bytes[kMostLabelCharacters];
  uint32_t length = 0;
};

// Reads on after the kept characters run out, so the cursor still ends behind the text; a null
// text is only passed over.
void ReadText(ChartContext& cursor, uint32_t blockEnd, LabelText* text) {
  while (cursor.offset < blockEnd) {
    const uint8_t c = ChartStreamReadByte(cursor);
    if (text && text->length < kMostLabelCharacters) text->bytes[text->length++] = c;
    if (c & kLastTextByte) return;
  }
}

struct Label {
  LabelText text;
  uint32_t x, y, flags;
  int32_t offsetX, offsetY;
};

// Reads one label; false when its level bits leave it out at this level.
bool ReadLabel(ChartContext& cursor, const LabelBlockState& state, const ChartView& view,
               uint32_t mask, Label& label) {
  const uint32_t flags = ChartStreamReadByte(cursor);
  const uint32_t levels = ChartStreamReadByte(cursor);
  if ((levels & mask) == 0) {
    // The cursor must reach the next label even when this one is left out, so the rest of the head
    // and the text are still consumed.
    cursor.offset += kLabelHeadRest;
    ReadText(cursor, state.blockEnd, nullptr);
    return false;
  }
  const uint32_t x = state.baseX + ChartStreamReadByte(cursor);
  const uint32_t y = state.baseY + ChartStreamReadByte(cursor);
  const uint32_t placement = ChartStreamReadByte(cursor);
  const uint32_t offsets = ChartStreamReadByte(cursor);
  const int32_t d = view.levelDifference;
  // The origin comes off before the shift: x = 770 in a window from 512 gives 258, and 129 at d =
  // 1.
  label.x = ToLevel(x - static_cast<uint32_t>(view.x), d);
  label.y = ToLevel(y - static_cast<uint32_t>(view.y), d);
  // Flags 0x80 with placement 0x82 give 0x80 | 1 | 4 = 0x85.
  label.flags = (flags & 0x80) | (placement >> 7) | (placement & 3) << 1;
  // Sign and magnitude, in steps of 4: offsets 0x9B gives x = -12 and y = -4.
  label.offsetX = static_cast<int32_t>(offsets & 7) * 4;
  if (offsets & 8) label.offsetX = -label.offsetX;
  label.offsetY = static_cast<int32_t>((offsets >> 4) & 7) * 4;
  if (offsets & 0x80) label.offsetY = -label.offsetY;
  // The caller reuses one Label for the whole walk, and ReadText appends.
  label.text.length = 0;
  ReadText(cursor, state.blockEnd, &label.text);
  return true;
}

uint32_t TextWords(const LabelText& text) {
  return (text.length + 3) / 4;
}

// Appends without a bounds check; the caller has compared the size with the capacity. A text of 5
// bytes takes 2 words, so the count grows by 7.
void WriteLabel(const Label& label, uint32_t* list) {
  uint32_t& count = list[0];
  uint32_t* out = list + 1 + count;
  const uint32_t words = TextWords(label.text);
  for (uint32_t w = 0; w < words; ++w) {
    uint32_t word = 0;
    for (uint32_t k = 0; k < 4; ++k) {
      const uint32_t i = 4 * w + k;
      if (i < label.text.length) word |= uint32_t{label.text.bytes[i]} << (8 * k);
    }
    *out++ = word;
  }
  *out++ = label.x;
  *out++ = label.y;
  *out++ = label.flags;
  *out++ = static_cast<uint32_t>(label.offsetX);
  *out++ = static_cast<uint32_t>(label.offsetY);
  count += words + kLabelTailWords;
}

}  // namespace

ChartStatus ChartViewWindow(const MapContext* map, ChartView* view) {
  if (!map || !view) return kChart1MissingArgument;
  // Only the shifts use the clamped value; the level difference takes the cell's shift as stored.
  const int32_t shift = UsableShift(map->cell.shift);
  view->levelDifference = SaturateToInt32(int64_t{map->level.level} - map->cell.shift);
  view->x = map->window.originX >> shift;
  view->y = map->window.originY >> shift;
  view->width = map->level.viewWidth >> shift;
  view->height = map->level.viewHeight >> shift;
  return kChartOk;
}

ChartStatus ChartFindLayerBlock(ChartContext* cursor, const MapContext* map, uint32_t code) {
  if (!cursor || !map) return kChart1MissingArgument;
  cursor->file = map->cell.file;
  // A second context reads the directory, so the caller's cursor moves only to the result. The
  // position found is used as it stands, without adding the data offset.
  ChartContext directory{map->cell.file, map->cell.dataOffset + kDirectoryLead};
  for (int32_t i = 0; i < kMostBlockEntries; ++i) {
    const uint32_t b0 = ChartStreamReadByte(directory);
    const uint32_t b1 = ChartStreamReadByte(directory);
    const uint32_t b2 = ChartStreamReadByte(directory);
    const uint32_t entryCode = ChartStreamReadByte(directory);
    // Tested before the wanted code, so asking for 255 finds nothing.
    if (entryCode == kEndOfBlocks) break;
    if (entryCode == code) {
      cursor->offset = b0 | b1 << 8 | b2 << 16;
      return kChartOk;
    }
  }
  cursor->offset = 0;
  return kChart1BlockNotListed;
}

ChartStatus ReadChartLabels(const ChartView* view, ChartContext* cursor, LabelBlockState* state,
                            int32_t first, uint32_t* list, uint32_t capacity) {
  if (!view || !cursor || !state || !list || capacity < 1) return kChart1MissingArgument;
  list[0] = 0;
  const uint32_t mask = LevelMask(view->levelDifference);
  // Labels the list may still take after one: more than this many words
  // in it ends the call.
  const int64_t fullAt = int64_t{capacity} - kLabelListReserve;
  Label label;
  // Skips the header read once, to go on inside the block of the last call. If that block was used
  // up, the loop below does nothing and the next header follows.
  bool inBlock = first == 0;
  for (;;) {
    if (!inBlock) {
      if (!ReadBlockHeader(*cursor, *state)) return kChartOk;
      if (Outside(*state, *view)) {
        cursor->offset = state->blockEnd;
        continue;
      }
    }
    inBlock = false;
    while (cursor->offset < state->blockEnd) {
      const uint32_t labelAt = cursor->offset;
      if (!ReadLabel(*cursor, *state, *view, mask, label)) continue;
      // Counts the count word too, in 64 bits so the sum cannot wrap.
      const uint64_t needed = uint64_t{1} + list[0] + TextWords(label.text) + kLabelTailWords;
      if (needed > capacity) {
        // Left for the next call, unless even an empty list cannot hold it.
        if (list[0] == 0) continue;
        // Back to the label's first byte; the block state still fits, so the next call reads it
        // whole.
        cursor->offset = labelAt;
        return kChart1LabelsFull;
      }
      WriteLabel(label, list);
      // With capacity 100 the call ends once the count passes 90. The signed compare lets a
      // capacity below 10 end it after one label.
      if (int64_t{list[0]} > fullAt) return kChart1LabelsFull;
    }
    // A label cut off by the block's end can carry the cursor past it; the next header is found
    // from the end alone.
    cursor->offset = state->blockEnd;
  }
}

}  // namespace charts::kernel
