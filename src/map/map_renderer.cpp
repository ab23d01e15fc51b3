/*
 * Chooses which maps, and which blocks of them, a view needs, then draws their features layer by
 * layer. PrepareView loads the slot's settings and either hands the view to the chart or runs
 * SelectMaps, SelectBlocks and FillMapBackgrounds, leaving the result in the database's draw list
 * for that slot. DrawLayer later walks that list once per pass and lets DrawBlock decode records
 * and pass each feature to the feature drawer. Each block node carries a read cursor between those
 * calls, so after a preparation the layers have to be drawn in ascending order. Every map library
 * is opened just for the walk that needs it and closed afterwards.
 */
#include "map/map_renderer.h"

#include <algorithm>
#include <utility>

#include "map/ky5_stream.h"
#include "storage/file_handle.h"

namespace map {

namespace {

// Only a starting value. The first candidate in SelectMaps wins because nothing has won yet or
// because it is the first preferred one, so this number is never compared with a real limit.
constexpr float kNoBestMap = 1e10f;
constexpr uint8_t kChartSource = 1;
// Maps of this source are left out by DrawMapOutlines, and in RemoveCoveredBlocks they can cover
// blocks of background overlays even when they are overlays themselves.
constexpr uint8_t kOutlineOnlySource = 2;
constexpr int kMapOutlineColour = 69;

// The pointer is kept as given and nothing here frees it, so the hooks must outlive their use or
// be replaced with null first.
tPointFeatureHooks* gSearchHooks = nullptr;

tMercatorRect EntryRect(const tMapIndexEntry& e) {
  return {e.corner1, e.corner2};
}

// The lower limit is excluded and the upper included, so ranges that meet do not overlap: at scale
// 10 a map for 5 to 10 is drawable and one for 10 to 20 is not.
bool Drawable(const tMapIndexEntry& e, float s) {
  return e.drawLower < s && s <= e.drawUpper;
}

bool Preferred(const tMapIndexEntry& e, float s) {
  return e.preferLower < s && s <= e.preferUpper;
}

// Shared edges count as inside. Eastings are compared as they stand, with no wrap at the date
// line.
bool Inside(const tMercatorRect& b, const tMercatorRect& outer) {
  return b.first.northing >= outer.first.northing && b.second.northing <= outer.second.northing &&
         b.first.easting >= outer.first.easting && b.second.easting <= outer.second.easting;
}

// Rewinds a node and all nodes below it to the start of their data. It copies dataStart, so it
// must run after the grid has been read.
void ResetNode(tBlockNode& node) {
  node.savedPosition = -1;
  node.currentLayer = -1;
  node.readHeader = true;
  node.readPosition = node.dataStart;
  for (int32_t i = 0; i < node.childCount; ++i) ResetNode(node.childNodes[i]);
}

}  // namespace

void SetRendererSearchHooks(tPointFeatureHooks* hooks) {
  gSearchHooks = hooks;
}

tPointFeatureHooks* RendererSearchHooks() {
  return gSearchHooks;
}

void tMapSettingsSource::LoadMap(int16_t slot, tMapSettings& settings) {
  LoadMapSettings(slot, settings);
}

void tMapSettingsSource::LoadUnits(tUnitsSettings& units) {
  LoadUnitsSettings(units);
}

// The three slot flags are cleared first because the later steps only ever raise them. SelectMaps
// has to come before SelectBlocks, which fills its entries, and the backgrounds come last because
// removing covered blocks can drop whole maps from the list.
void tMapRenderer::PrepareView() {
  database_.overzoom[slot] = false;
  database_.extraSection[slot] = false;
  database_.chartTakesOver[slot] = false;
  tMapSettings& copy = database_.slotSettings[slot];
  settingsSource_->LoadMap(slot, copy);
  settings = copy;
  // With detail switched off the chart is never asked, so such a view always goes through map
  // selection.
  if (settings.chartChoice == kChartChoiceCharts && settings.detailLevel != kDetailOff) {
    database_.chartTakesOver[slot] = database_.BoundPorts().ChartCoversView(*this);
  }
  if (database_.chartTakesOver[slot]) {
    database_.drawCount[slot] = 0;
    database_.drawList[slot].Reset();
  } else {
    SelectMaps();
    // Whether covered blocks go is the first pane's choice, whatever the
    // slot.
    tMapSettings first;
    // Slot 0 has just been loaded into the copy, so only the other slots need a second load.
    if (slot == 0) {
      first = copy;
    } else {
      settingsSource_->LoadMap(0, first);
    }
    SelectBlocks(database_.BoundPorts().ModelMapFlag(), first.chartChoice);
    FillMapBackgrounds();
  }
  database_.prepared[slot] = true;
}

void tMapRenderer::LoadUnits() {
  settingsSource_->LoadUnits(units_);
  unitsLoaded_ = true;
}

// Rebuilds the list that DrawShownItems draws. If the allocation fails or nothing is shown, the
// count stays at zero and there is simply nothing to draw.
void tMapRenderer::CollectVisibleItems() {
  visibleCount = 0;
  visibleItems.Reset();
  // The smaller of the two counts is used so that a stored count larger than the array cannot
  // index past its end.
  const int16_t shown =
      static_cast<int16_t>(std::min<int32_t>(database_.shownCount, database_.shownItems.Count()));
  if (shown <= 0 || !visibleItems.Allocate(shown)) return;
  const tViewRect& m = view.marginRect;
  for (int16_t i = 0; i < shown; ++i) {
    const tHandle& item = database_.shownItems[i];
    // Only the place kinds carry a world position.
    const int32_t kind = MapItemKind(item);
    if (kind != kMapItemPlace && kind != kMapItemPoint && kind != kMapItemAirport) continue;
    const auto* place = static_cast<const tPlaceItem*>(MapItemOf(item));
    tMercatorPos p{place->north, place->east};
    // The position is turned into view coordinates in place, on a local copy, because marginRect
    // is expressed in them and the item itself must keep its world position.
    view.WorldToView(p);
    if (p.northing < m.northMin || p.northing > m.northMax || p.easting < m.eastMin ||
        p.easting > m.eastMax) {
      continue;
    }
    visibleItems[visibleCount++] = item;
  }
}

void tMapRenderer::DrawShownItems() {
  if (database_.chartTakesOver[slot]) return;
  for (int16_t i = 0; i < visibleCount; ++i) features_->DrawItem(*this, 0, 0, visibleItems[i], tImageHalo::kNone);
}

// The object pass runs whenever charts are chosen, even over ordinary maps. The other passes run
// only when the chart has taken the view over.
void tMapRenderer::RunChartPass(int32_t pass) {
  const bool due = pass == kChartObjectPass ? settings.chartChoice == kChartChoiceCharts
                                            : database_.chartTakesOver[slot];
  if (due) database_.BoundPorts().RunChartPass(*this, pass);
}

// Returns null when the library is gone or the index is out of range, so a non-null result also
// proves that the library exists. The pointer leads into the library's own index and is usable
// only while that library stays loaded.
const tMapIndexEntry* tMapRenderer::MapEntry(const tMapDrawEntry& entry) const {
  const tKy5LibraryRef lib = database_.Library(entry.library);
  if (!lib.Get() || entry.mapIndex < 0 || entry.mapIndex >= lib->mapIndex.Count()) return nullptr;
  return lib->mapIndex.At(entry.mapIndex);
}

// Works in two walks: the first finds the source of the best base map at the reference point, the
// second collects all drawable maps of that source plus overlays of any source. The list ends up
// empty if memory runs out.
void tMapRenderer::SelectMaps() {
  int16_t& count = database_.drawCount[slot];
  tMapDrawList& list = database_.drawList[slot];
  const bool chart = database_.chartTakesOver[slot];
  count = 0;
  list.Reset();
  tMapDrawList fresh;
  if (!fresh.Allocate(kMostDrawnMaps)) return;

  // With detail off, only libraries that have an extra section still take part. The bounding box
  // test spares the walk through the index of libraries outside the view.
  auto libraryTaken = [&](const tKY5Library& lib) {
    if (settings.detailLevel == kDetailOff && lib.description.extraSectionOffset == 0) {
      return false;
    }
    return view.RectInViewWrapped({lib.description.corner1, lib.description.corner2});
  };

  // First walk: the best map at the view's reference point.
  float best = kNoBestMap, bestLower = 0;
  bool won = false, preferredHit = false;
  uint8_t source = 0;
  for (int16_t l = 0; l < database_.libraryCount; ++l) {
    const tKy5LibraryRef lib = database_.Library(l);
    if (!lib.Get() || !libraryTaken(*lib)) continue;
    for (int32_t m = 0; m < lib->mapIndex.Count(); ++m) {
      const tMapIndexEntry& e = lib->mapIndex[m];
      if (!(e.flags & kMapDrawable) || e.overlay != 0) continue;
      if (chart && e.source != kChartSource) continue;
      if (!view.RectContainsReference(EntryRect(e))) continue;
      const float s = Scale(e.flags);
      bool wins = false;
      // Once a preferred map is found, only another preferred one with a smaller upper limit can
      // replace it. At scale 10, a map preferred for 6 to 12 beats one preferred for 6 to 20.
      if (preferredHit) {
        wins = Preferred(e, s) && e.preferUpper < best;
      } else if (Preferred(e, s)) {
        wins = true;
        preferredHit = true;
      } else if (Drawable(e, s)) {
        // Without a preferred map, the limit nearest to the scale on the same side wins. At scale
        // 10, an upper limit of 8 replaces 5, and 15 replaces 20, but 20 does not replace 8.
        wins = !won || (s <= e.preferUpper && e.preferUpper < best) ||
               (s > e.preferUpper && e.preferUpper > best);
      }
      if (wins) {
        won = true;
        best = e.preferUpper;
        bestLower = e.preferLower;
        source = e.source;
      }
    }
  }
  // The view is zoomed in further than the winning map prefers.
  if (won && view.groundPerPixel < bestLower) database_.overzoom[slot] = true;

  // Second walk: every drawable map of that source, and the overlays.
  for (int16_t l = 0; l < database_.libraryCount && count < kMostDrawnMaps; ++l) {
    const tKy5LibraryRef lib = database_.Library(l);
    if (!lib.Get() || !libraryTaken(*lib)) continue;
    for (int32_t m = 0; m < lib->mapIndex.Count() && count < kMostDrawnMaps; ++m) {
      const tMapIndexEntry& e = lib->mapIndex[m];
      if (!(e.flags & kMapDrawable)) continue;
      if (chart && e.source != kChartSource) continue;
      if (e.overlay == 0 && e.source != source) continue;
      if (!view.RectInViewWrapped(EntryRect(e)) || !Drawable(e, Scale(e.flags))) continue;
      tMapDrawEntry& d = fresh[count++];
      d.library = l;
      d.mapIndex = m;
      if (lib->description.extraSectionOffset != 0) database_.extraSection[slot] = true;
    }
  }
  // A full list is moved over whole. A shorter one is copied into an array of its exact size, so
  // the slot does not hold on to the maximum allocation.
  if (count == kMostDrawnMaps) {
    list = std::move(fresh);
  } else if (count > 0 && list.Allocate(count)) {
    for (int16_t i = 0; i < count; ++i) list[i] = fresh[i];
  } else {
    count = 0;
  }
}

// Reads one grid in two stages: first all offset records, keeping those of blocks in view, then
// the kept blocks' own data to find nested grids. Any early return after the reset leaves the
// caller with no children, never with a partly filled list.
void tMapRenderer::ReadBlockGrid(tStream& s, tKY5Library& library, int16_t& childCount,
                                 tKy5Array<tBlockNode>& children, bool descend) {
  childCount = 0;
  children.Reset();
  if (gridDepth_ >= kMostGridDepth) return;
  // Counts the nesting level for as long as the call lasts. The destructor lowers it again on
  // every return path, which keeps the depth check above right for sibling grids.
  struct tDepth {
    int32_t& depth;
    explicit tDepth(int32_t& d) : depth(++d) {}
    ~tDepth() { --depth; }
  } depth(gridDepth_);
  tMercatorPos origin;
  int32_t width = 0, height = 0, count = 0;
  int16_t columns = 0, rows = 0;
  ReadKy5Position(s, origin);
  s.ReadInt(width).ReadInt(height).ReadShort(columns).ReadShort(rows);
  s.ReadVarUInt(count);
  // A grid without blocks, or one whose block size would divide by zero or
  // walk backwards, holds nothing to draw.
  if (Ky5Failed(s) || count <= 0 || width <= 0 || height <= 0 || columns <= 0 || rows <= 0) return;

  // The extra 2 leaves room for a partly visible block at each end. An extent of 1000 over blocks
  // 300 high gives 3 + 2 = 5 rows.
  int64_t rowsIn = view.extentNorth / height + 2;
  int64_t colsIn = view.extentEast / width + 2;
  // A rotated view reaches over more ground than its plain extents, so both directions are widened
  // to the span of the margin rectangle.
  if (view.rotationSin != 0.0f) {
    const int64_t diag =
        (static_cast<int64_t>(view.marginRect.eastMax) - view.marginRect.eastMin) / width + 2;
    rowsIn = std::max(rowsIn, diag);
    colsIn = std::max(colsIn, diag);
  }
  const int32_t limit =
      static_cast<int32_t>(std::min<int64_t>({rowsIn * colsIn, count, int64_t{kMostBlocksInView}}));

  // Blocks are held here first because their offsets count from the end of the record table, a
  // position known only after the last record has been read.
  struct tKept {
    tMercatorRect rect;
    int32_t offset;
    int32_t length;
  };
  tKy5Array<tKept> kept;
  if (!kept.Allocate(limit)) return;
  int32_t taken = 0, read = 0;
  const int64_t northEnd = static_cast<int64_t>(view.origin.northing) + view.viewRect.northMax;
  auto clamp = [](int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  bool pastNorth = false;
  // The records stop at the stored count even where the grid has more
  // cells. A file stream reads zeros past its end and never fails, so the
  // end of the file is watched here.
  const int64_t fileEnd = Ky5FileSize(s);
  bool cut = false;
  for (int32_t r = 0; r < rows && read < count && !cut && !Ky5Failed(s); ++r) {
    // Computed in 64 bits because row times height can pass the 32-bit range. The clamp brings the
    // edges back to the limits instead of letting them wrap round.
    const int64_t north = origin.northing + int64_t{r} * height;
    // Rows run northwards, so once one starts beyond the view all later ones do too.
    pastNorth = pastNorth || north > northEnd;
    const tMercatorRect row = {
        {clamp(north), origin.easting},
        {clamp(north + height), clamp(origin.easting + int64_t{columns} * width)}};
    const bool rowInView = !pastNorth && view.RectInViewWrapped(row);
    for (int32_t c = 0; c < columns && read < count && !Ky5Failed(s); ++c, ++read) {
      if (Ky5Position(s) >= fileEnd || recordsLeft_ <= 0) {
        cut = true;
        break;
      }
      // The budget is shared by all grids of one map, nested ones included, and is refilled in
      // ReadEntryBlocks. It bounds the work a file with huge counts can cause.
      --recordsLeft_;
      int32_t offset = 0, length = 0;
      // Records have variable length, so those of blocks out of view must be read as well;
      // skipping them would lose the place of the next record and the base.
      s.ReadVarUInt(offset).ReadVarUInt(length);
      if (!rowInView || taken >= limit) continue;
      const int64_t east = origin.easting + int64_t{c} * width;
      const tMercatorRect block = {{clamp(north), clamp(east)},
                                   {clamp(north + height), clamp(east + width)}};
      if (!view.RectInView(block)) continue;
      // A length of zero becomes offset -1. The node then keeps its rectangle but gets no data
      // range.
      kept[taken++] = {block, length == 0 ? -1 : offset, length};
    }
  }
  // After a cut or a read error the end of the table is unknown, so no offset could be resolved
  // and the whole grid is given up.
  if (Ky5Failed(s) || cut || taken == 0) return;
  const int64_t base = Ky5Position(s);
  if (!children.Allocate(taken)) return;
  childCount = static_cast<int16_t>(taken);
  for (int32_t i = 0; i < taken; ++i) {
    tBlockNode& node = children[i];
    node.rectangle = kept[i].rect;
    if (kept[i].offset < 0) continue;
    node.dataStart = clamp(base + kept[i].offset);
    // This range holds only the block's directory of records. Feature data and nested grids lie
    // behind it, at offsets counted from dataEnd.
    node.dataEnd = clamp(int64_t{node.dataStart} + kept[i].length);
  }
  if (!descend) return;
  for (int32_t i = 0; i < taken; ++i) {
    tBlockNode& node = children[i];
    if (node.dataStart < 0 || !Ky5Seek(s, node.dataStart)) continue;
    // From version 2 on, a nested grid is looked for only in the first record, and it is read
    // without descending further. Older files may name one in any directory entry and may nest
    // again, up to the depth limit.
    if (library.header.version >= 2) {
      int32_t n = 0, definition = 0, offset = 0, length = 0;
      s.ReadVarUInt(n).ReadVarUInt(definition).ReadVarUInt(offset).ReadVarUInt(length);
      if (Ky5Failed(s) || n <= 0) continue;
      const tKy5DefinitionRef def = library.GetFeatureDefinition(definition);
      if (!def.Get() || def->type != static_cast<uint16_t>(tFeatureType::kSubBlock)) continue;
      if (!Ky5Seek(s, int64_t{node.dataEnd} + offset)) continue;
      ReadBlockGrid(s, library, node.childCount, node.childNodes, false);
    } else {
      tBlockDirectory directory;
      ReadBlockDirectory(s, directory, node.dataEnd);
      if (Ky5Failed(s)) continue;
      // ReadBlockGrid moves the stream, so the position behind the directory is noted once and
      // each entry seeks from it.
      const int64_t after = Ky5Position(s);
      for (int32_t k = 0; k < directory.entries.Count(); ++k) {
        const tBlockDirectoryEntry& e = directory.entries[k];
        const tKy5DefinitionRef def = library.GetFeatureDefinition(e.definition);
        if (!def.Get() || def->type != static_cast<uint16_t>(tFeatureType::kSubBlock)) continue;
        if (!Ky5Seek(s, after + e.offset)) continue;
        ReadBlockGrid(s, library, node.childCount, node.childNodes, true);
      }
    }
  }
}

// Resets the depth and the record budget for each map, so one costly map does not use up the share
// of the next.
void tMapRenderer::ReadEntryBlocks(tStream& s, tMapDrawEntry& entry) {
  const tKy5LibraryRef lib = database_.Library(entry.library);
  const tMapIndexEntry* e = MapEntry(entry);
  entry.blockCount = 0;
  entry.blocks.Reset();
  gridDepth_ = 0;
  recordsLeft_ = kMostBlockRecords;
  if (!e || !Ky5Seek(s, e->blockGridOffset)) return;
  ReadBlockGrid(s, *lib, entry.blockCount, entry.blocks, true);
}

void tMapRenderer::SelectBlocks(bool modelMapFlag, int32_t chartChoice0) {
  for (int16_t i = 0; i < database_.drawCount[slot]; ++i) {
    tMapDrawEntry& entry = database_.drawList[slot][i];
    const tKy5LibraryRef lib = database_.Library(entry.library);
    if (!lib.Get()) continue;
    tStream* file = files_->Open(*lib);
    if (!file) continue;
    ReadEntryBlocks(*file, entry);
    files_->Close(file);
  }
  // Covered blocks stay only when the flag is set and the first pane has chosen neither card maps
  // nor charts.
  if (!modelMapFlag || chartChoice0 == kChartChoiceCardMaps || chartChoice0 == kChartChoiceCharts) {
    RemoveCoveredBlocks();
  }
  // The cursors are set last, once the nodes have reached their final places in the arrays.
  ResetBlockCursors();
}

// The caller owns the stream and must give it back through Close, which relies on it being the
// file type created here. A failed open frees the object and returns null.
tStream* tMapLibraryFiles::Open(const tKY5Library& library) {
  storage::tFile* file = HeapNew<storage::tFile>();
  if (!file) return nullptr;
  if (!file->Open(library.fileId, true)) {
    DeleteObject<storage::tFile>(file);
    return nullptr;
  }
  file->SetVersion(library.header.version);
  return file;
}

void tMapLibraryFiles::Close(tStream* stream) {
  auto* file = static_cast<storage::tFile*>(stream);
  file->Close();
  DeleteObject<storage::tFile>(file);
}

// Draws one layer in all its passes, then the points collected on the way. A layer that is not in
// the database's table draws nothing at all, while one listed with zero passes still reaches the
// collected points.
void tMapRenderer::DrawLayer() {
  if (settings.landShading) {
    colourMap[7] = 15;
    colourMap[15] = 7;
  }
  int32_t passes = -1;
  for (int16_t i = 0; i < database_.layerCount; ++i) {
    if (database_.layers[i].layer == static_cast<uint16_t>(layerNumber)) {
      passes = database_.layers[i].passes;
      break;
    }
  }
  if (passes < 0) return;
  secondSweep = false;
  pathOpen = false;
  for (int32_t p = 0; p < passes; ++p) {
    pass = static_cast<uint8_t>(p);
    DrawLayerPass();
  }
  if (pathOpen) {
    // Areas are filled once as one path; the second sweep draws only
    // their borders over the fill.
    target_.FillPath();
    secondSweep = true;
    for (int32_t p = 0; p < passes; ++p) {
      pass = static_cast<uint8_t>(p);
      DrawLayerPass();
    }
  }
  // Marks that no numbered pass is running; DrawLayerPass exempts this value from its pass limit.
  pass = 255;
  features_->DrawCollectedPoints(*this);
}

// Draws the current layer and pass for every map in the list. In query mode it takes each map's
// first listed layer instead, since DrawBlock then reads through all layers itself, and it stops
// at the first hit.
void tMapRenderer::DrawLayerPass() {
  const int16_t count = database_.drawCount[slot];
  if (count > 0) target_.SelectImageList(kMapIconList);
  for (int16_t i = 0; i < count && !(queryMode && queryFound); ++i) {
    tMapDrawEntry& entry = database_.drawList[slot][i];
    const tMapIndexEntry* e = MapEntry(entry);
    if (!e) continue;
    tKy5LibraryRef lib = database_.Library(entry.library);
    for (int32_t k = 0; k < e->layers.Count(); ++k) {
      const tLayerEntry& listed = e->layers[k];
      if (queryMode) layerNumber = static_cast<int16_t>(listed.layer);
      // The listed layers are expected in ascending order, so a higher one means that this map
      // lacks the layer.
      if (layerNumber < listed.layer) break;
      if (layerNumber != listed.layer) continue;
      if (pass >= listed.passes && pass != 255) break;
      // The difference of two 32-bit northings may not fit in 32 bits, so it is taken in 64 and
      // checked before it is narrowed.
      const int64_t extent = static_cast<int64_t>(e->corner2.northing) - e->corner1.northing;
      if (extent <= 0 || extent > INT32_MAX ||
          !transform.Set(view, static_cast<int32_t>(extent), e->unit)) {
        break;
      }
      tStream* file = files_->Open(*lib);
      if (!file) break;
      for (int16_t b = 0; b < entry.blockCount; ++b) {
        DrawBlock(entry.blocks[b], *file, *lib, entry.library, e->flags);
      }
      files_->Close(file);
      break;
    }
  }
}

// Draws nested blocks first, then this block's records for the current layer. Records are ordered
// by layer, so reading stops at the first higher one and its position is saved. With records of
// layers 1, 1 and 3, layer 1 stops at the third record, further passes of layer 1 end there too,
// and layer 3 resumes from it. Query mode ignores the cursor and reads from the start.
void tMapRenderer::DrawBlock(tBlockNode& block, tStream& s, tKY5Library& library,
                             int16_t libraryIndex, uint8_t mapFlags) {
  if (block.dataStart == -1) return;
  for (int16_t c = 0; c < block.childCount; ++c) {
    DrawBlock(block.childNodes[c], s, library, libraryIndex, mapFlags);
  }
  // A file stream reads zeros past its end: the block ends there at the
  // latest.
  int64_t end = std::min<int64_t>(block.dataEnd, Ky5FileSize(s));
  if (!queryMode) {
    // Moves on to the saved record once its layer is reached or the current one is finished. If
    // layer 3 is done and 5 is saved, layer 4 moves the cursor to 5 and then returns below,
    // because 4 is less than 5.
    if (block.savedPosition != -1 &&
        (layerNumber >= block.savedLayer ||
         (block.currentLayer != -1 && layerNumber > block.currentLayer))) {
      block.currentLayer = block.savedLayer;
      block.readPosition = block.savedPosition;
      block.readHeader = false;
      block.savedPosition = -1;
    }
    if (block.savedPosition != -1) end = std::min<int64_t>(end, block.savedPosition);
    if (block.readPosition >= end || layerNumber < block.currentLayer ||
        (block.currentLayer != -1 && layerNumber > block.currentLayer)) {
      return;
    }
  }
  if (!Ky5Seek(s, queryMode ? block.dataStart : block.readPosition)) return;
  // The record count stands only at the start of the data. A resumed position is already past it,
  // and reading it there would swallow part of a record. The loop is bounded by position, so the
  // value is not used.
  if (queryMode || block.readHeader) {
    int32_t n = 0;
    s.ReadVarUInt(n);
  }
  this->libraryIndex = libraryIndex;
  const float scale = Scale(mapFlags);
  featureLibrary = &library;
  featureMapFlags = mapFlags;
  const tKy5Array<uint8_t>* enable = libraryIndex < database_.enableFlags.Count()
                                         ? database_.enableFlags.At(libraryIndex)
                                         : nullptr;
  while (Ky5Position(s) < end && !Ky5Failed(s)) {
    const int64_t header = Ky5Position(s);
    int32_t definition = 0, offset = 0, length = 0;
    s.ReadVarUInt(definition).ReadVarUInt(offset).ReadVarUInt(length);
    // A record that did not advance the stream would keep the loop running for ever.
    if (Ky5Failed(s) || Ky5Position(s) <= header) return;
    const tKy5DefinitionRef def = Definition(library, libraryIndex, definition);
    if (!def.Get() || def->type == static_cast<uint16_t>(tFeatureType::kSubBlock)) continue;
    if (queryMode) {
      layerNumber = static_cast<int16_t>(def->layer);
    } else if (def->layer > layerNumber) {
      block.savedPosition = static_cast<int32_t>(header);
      block.savedLayer = static_cast<int16_t>(def->layer);
      return;
    }
    // Definitions without an entry in the library's flag table count as switched off.
    const uint8_t flags =
        enable && definition >= 0 && definition < enable->Count() ? (*enable)[definition] : 0;
    if (!(flags & kEnableDrawn)) continue;
    if (!queryMode &&
        (def->startLayer > layerNumber || def->layer < layerNumber || pass >= def->passes)) {
      continue;
    }
    if (!(def->lower < scale && scale <= def->upper)) continue;
    const int64_t start = int64_t{block.dataEnd} + offset;
    const int64_t stop = start + length;
    const int64_t resume = Ky5Position(s);
    switch (static_cast<tFeatureType>(def->type)) {
      case tFeatureType::kPoint:
        // Points and lines were drawn in the first sweep. Only areas take part in the second,
        // which adds their borders.
        if (!secondSweep) features_->DrawPoints(*this, s, *def, definition, start, stop);
        break;
      case tFeatureType::kLine:
        if (!secondSweep) features_->DrawLines(*this, s, *def, definition, start, stop);
        break;
      case tFeatureType::kArea:
        features_->DrawAreas(*this, s, *def, definition, start, stop);
        break;
      default:
        break;
    }
    if (queryMode && queryFound) return;
    // Drawing moves the stream to the feature's data, so it must return to the next record here.
    Ky5Seek(s, resume);
  }
}

// Keeps the definitions of one library at a time, each fetched on first use. Switching library
// drops them all, and if the new table cannot be allocated the lookup goes straight to the
// library.
tKy5DefinitionRef tMapRenderer::Definition(tKY5Library& library, int16_t libraryIndex, int32_t n) {
  if (n < 0 || n >= library.definitionCount) return library.GetFeatureDefinition(n);
  if (definitionsOf_ != libraryIndex) {
    definitions_.Reset();
    definitionsOf_ = -1;
    if (!definitions_.Allocate(library.definitionCount)) return library.GetFeatureDefinition(n);
    definitionsOf_ = libraryIndex;
  }
  tKy5DefinitionRef& cached = definitions_[n];
  if (!cached.Get()) cached = library.GetFeatureDefinition(n);
  return cached;
}

void tMapRenderer::DrawMapOutlines() {
  if (settings.detailLevel == kDetailOff || !settings.outlines || database_.chartTakesOver[slot]) {
    return;
  }
  target_.SetColor(0, kMapOutlineColour);
  for (int16_t l = 0; l < database_.libraryCount; ++l) {
    const tKy5LibraryRef lib = database_.Library(l);
    if (!lib.Get() || lib->onDevice0) continue;
    if (!view.RectInViewWrapped({lib->description.corner1, lib->description.corner2})) continue;
    for (int32_t m = 0; m < lib->mapIndex.Count(); ++m) {
      const tMapIndexEntry& e = lib->mapIndex[m];
      if (e.outline.Count() < 1 || e.source == kOutlineOnlySource) continue;
      bool lifted = false;
      for (int32_t i = 0; i + 1 < e.outline.Count(); ++i) {
        const tMercatorPos& a = e.outline[i];
        const tMercatorPos& b = e.outline[i + 1];
        // A doubled point lifts the pen over its pair and the next.
        if (a.Equals(b)) {
          lifted = true;
          continue;
        }
        // Points A, B, B, C, D draw A to B, skip the doubled pair and B to C, then go on with C to
        // D.
        if (lifted) {
          lifted = false;
          continue;
        }
        tScreenSegment first, second;
        view.LineToScreenTwice(a, b, first, second);
        for (const tScreenSegment* seg : {&first, &second}) {
          if (seg->visible)
            target_.DrawLine(seg->from.x, seg->from.y, seg->to.x, seg->to.y, 0, false, 0);
        }
      }
    }
  }
}

// Drops blocks that lie wholly within a map of another library earlier in the list, so earlier
// entries win and the first is never touched. The test uses that map's full rectangle, not the
// blocks it has left. Overlays lose blocks only if their library is a background one.
void tMapRenderer::RemoveCoveredBlocks() {
  int16_t& count = database_.drawCount[slot];
  tMapDrawList& list = database_.drawList[slot];
  // Running backwards means that closing the gap after a removed map shifts only entries already
  // handled.
  for (int16_t i = static_cast<int16_t>(count - 1); i >= 1; --i) {
    tMapDrawEntry& di = list[i];
    const tMapIndexEntry* ei = MapEntry(di);
    if (!ei) continue;
    const tKy5LibraryRef libI = database_.Library(di.library);
    if (ei->overlay != 0 && !libI->isBackground) continue;
    for (int16_t b = 0; b < di.blockCount;) {
      bool covered = false;
      for (int16_t j = static_cast<int16_t>(i - 1); j >= 0 && !covered; --j) {
        if (list[j].library == di.library) continue;
        const tMapIndexEntry* ej = MapEntry(list[j]);
        if (!ej) continue;
        covered = (ej->overlay == 0 || (ei->overlay != 0 && ej->source == kOutlineOnlySource)) &&
                  Inside(di.blocks[b].rectangle, EntryRect(*ej));
      }
      if (!covered) {
        ++b;
        continue;
      }
      // The next block slides into place b, so b must not advance after a removal.
      for (int16_t k = b; k + 1 < di.blockCount; ++k) di.blocks[k] = di.blocks[k + 1];
      --di.blockCount;
    }
    if (di.blockCount == 0) {
      for (int16_t k = i; k + 1 < count; ++k) list[k] = list[k + 1];
      --count;
    }
  }
  if (count == 0) list.Reset();
}

void tMapRenderer::ResetBlockCursors() {
  for (int16_t i = 0; i < database_.drawCount[slot]; ++i) {
    tMapDrawEntry& d = database_.drawList[slot][i];
    for (int16_t b = 0; b < d.blockCount; ++b) ResetNode(d.blocks[b]);
  }
}

// Takes a rectangle relative to the view origin and clips it to the margin before the conversion,
// which keeps far corners from producing huge screen values. One that misses the margin adds
// nothing and does not start a path.
void tMapRenderer::FillRectangle(tMercatorRect r, bool& pathBegun) {
  const tViewRect& m = view.marginRect;
  if (r.second.northing < m.northMin || r.first.northing > m.northMax ||
      r.second.easting < m.eastMin || r.first.easting > m.eastMax) {
    return;
  }
  r.first.northing = std::max(r.first.northing, m.northMin);
  r.first.easting = std::max(r.first.easting, m.eastMin);
  r.second.northing = std::min(r.second.northing, m.northMax);
  r.second.easting = std::min(r.second.easting, m.eastMax);
  // The corners go round the rectangle in order; any other order would make the outline cross
  // itself.
  const tMercatorPos corners[4] = {{r.first.northing, r.first.easting},
                                   {r.second.northing, r.first.easting},
                                   {r.second.northing, r.second.easting},
                                   {r.first.northing, r.second.easting}};
  tPoint32 screen[4];
  for (int i = 0; i < 4; ++i) {
    transform.ToScreen(view, corners[i].northing, corners[i].easting, screen[i].x, screen[i].y);
    screen[i].x >>= transform.resolutionShift;
    screen[i].y >>= transform.resolutionShift;
  }
  if (!pathBegun) {
    target_.BeginPath();
    pathBegun = true;
  }
  tPolygonCloser closer(view, target_);
  closer.Begin(screen[0], 0);
  for (int i = 1; i < 4; ++i) closer.Add(screen[i]);
  closer.Add(screen[0]);
  closer.End(0);
}

void tMapRenderer::FillMapBackgrounds() {
  target_.SetColor(5, settings.landShading ? kShadedBackgroundColour : kMapBackgroundColour);
  bool pathBegun = false;
  for (int16_t i = 0; i < database_.drawCount[slot]; ++i) {
    const tMapIndexEntry* e = MapEntry(database_.drawList[slot][i]);
    if (!e || e->overlay != 0) continue;
    const int64_t extent = static_cast<int64_t>(e->corner2.northing) - e->corner1.northing;
    // The transform must be set for each map before FillRectangle, which uses it to convert the
    // corners.
    if (extent <= 0 || extent > INT32_MAX ||
        !transform.Set(view, static_cast<int32_t>(extent), e->unit)) {
      continue;
    }
    tMercatorRect r = EntryRect(*e);
    view.SubtractOrigin(r.first);
    view.SubtractOrigin(r.second);
    FillRectangle(r, pathBegun);
    // The copy one world width away, for views across the date line.
    const int64_t shift = r.second.easting < 1 ? kWorldWidth : -kWorldWidth;
    auto moved = [&](int32_t east) {
      return static_cast<int32_t>(std::clamp<int64_t>(east + shift, INT32_MIN, INT32_MAX));
    };
    r.first.easting = moved(r.first.easting);
    r.second.easting = moved(r.second.easting);
    FillRectangle(r, pathBegun);
    if (pathBegun) target_.FillPath();
  }
}

}  // namespace map
