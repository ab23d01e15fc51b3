#pragma once
// Readers of a first-generation cell's blocks for the layer drivers: the
// level window of a view, the block directory and the label blocks.
//
// Block directory, at the cell's data offset + 4: up to 255 entries of four
// bytes {u24 block position, u8 block code}; code 255 ends it.
//
// Label blocks, one after another from the label block's position: u16 size
// (the block ends at the size word's position + size; size 0 ends the
// blocks), u8 base x / 256, u8 base y / 256, then labels to the block's end.
// A label: u8 flags (bit 7 kept), u8 level bits, u8 x and u8 y from the
// base, u8 placement (bit 7 and bits 0..1 are flags), u8 offsets (bits 0..2
// x / 4, bit 3 its sign; bits 4..6 y / 4, bit 7 its sign), then a 7-bit text
// whose last byte has bit 7 set.

#include <cstdint>

#include "charts/glue/chart_data_port.h"
#include "charts/kernel/chart_status.h"
#include "charts/kernel/map_context.h"

namespace charts::kernel {

inline constexpr ChartStatus kChart1BlockNotListed = 0x10008003;
inline constexpr ChartStatus kChart1LabelsFull = 0x10008004;

inline constexpr int32_t kMostBlockEntries = 255;
inline constexpr uint32_t kEndOfBlocks = 255;
// The longest label text a label list takes; the rest of a longer text is
// passed over.
inline constexpr uint32_t kMostLabelCharacters = 255;
// The words a label list keeps after each label's text: x, y, flags,
// offset x, offset y.
inline constexpr uint32_t kLabelTailWords = 5;
// A call stops after a label once fewer than this many words are left.
inline constexpr uint32_t kLabelListReserve = 10;

// The level window of a first-generation view: the level relative to the
// cell's shift s, and the window's origin and size in stored units (cell
// units shifted right by s, arithmetically). 0x8003 for a missing argument.
ChartStatus ChartViewWindow(const MapContext* map, ChartView* view);

// Places the cursor (the cell's file word) at the block of a code in the
// block directory of the map's cell. 0x10008003 and position 0 when the
// code is not listed; 0x8003 for a missing argument.
ChartStatus ChartFindLayerBlock(glue::ChartContext* cursor, const MapContext* map,
                                uint32_t code);

// Where a label walk stands in its block, for the next call.
struct LabelBlockState {
  uint32_t baseX;
  uint32_t baseY;
  uint32_t blockEnd;
};

// Reads the labels of the blocks inside the view's window into a list of
// `capacity` words: list[0] is the count of words that follow; then per
// label its text bytes four to a word (the first byte lowest, the last word
// filled with zeros, every byte as stored, the last one's bit 7 included),
// then x, y (relative to the window, in level units), flags (bit 0 placement
// bit 7, bits 1..2 placement bits 0..1, bit 7 the label's), offset x and
// offset y.
//
// With first = 1 the walk starts at the cursor's block header; with first
// = 0 it goes on from the cursor and the block state a full list left. A
// label that would not fit the list is left for the next call (a label too
// long for an empty list is passed over). A text ends at its block's end
// even without its last-byte mark, and keeps at most 255 characters.
//
// Returns 0x80000000 at the block of size 0; 0x10008004 when the list is
// full (more than capacity - 10 words after a label, or a label that does
// not fit); 0x8003 for a missing argument.
ChartStatus ReadChartLabels(const ChartView* view, glue::ChartContext* cursor,
                            LabelBlockState* state, int32_t first, uint32_t* list,
                            uint32_t capacity);

}  // namespace charts::kernel
