#pragma once
// The maps and blocks a drawing slot draws for its current view: the draw
// list the renderer chooses at the start of every view, and the block tree
// of each chosen map with the per-block cursor that lets each layer resume
// reading where the previous one stopped.

#include <cstdint>

#include "kernel/position.h"
#include "map/ky5_array.h"
#include "map/layer.h"

namespace map {

inline constexpr int16_t kMostDrawnMaps = 50;
inline constexpr int32_t kMostBlocksInView = 2500;
// Bounds on reading one map's block grids: nesting, and the block records
// read in all (a few per block of a real map).
inline constexpr int32_t kMostGridDepth = 8;
inline constexpr int32_t kMostBlockRecords = 1 << 22;

struct tBlockNode {
  int16_t childCount = 0;
  tKy5Array<tBlockNode> childNodes;
  int32_t dataStart = -1;  // -1: no data
  int32_t dataEnd = -1;
  tMercatorRect rectangle;  // used while blocks are chosen
  // The layer cursor (ResetBlockCursors).
  int32_t savedPosition = -1;
  int16_t savedLayer = 0;
  int16_t currentLayer = -1;
  bool readHeader = true;
  int32_t readPosition = -1;
};

struct tMapDrawEntry {
  int16_t blockCount = 0;
  tKy5Array<tBlockNode> blocks;
  int16_t library = 0;
  int32_t mapIndex = 0;
};

using tMapDrawList = tKy5Array<tMapDrawEntry>;

}  // namespace map
