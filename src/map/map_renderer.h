#pragma once
// tMapRenderer: one draw job's (or query's) view of the map database. It
// chooses the maps and blocks of a slot's view, fills their backgrounds and
// draws through the fixed-point transform and the polygon closing of
// map_drawing.h. The slot's draw list and flags live in the database, from
// one view's preparation to the next; the renderer reads and writes them
// with the slot's drawing mutex held by its caller.

#include <cstdint>

#include "kernel/handle.h"
#include "kernel/mail_address.h"
#include "kernel/stream.h"
#include "kernel/time_settings.h"
#include "map/layer.h"
#include "map/map_database.h"
#include "map/map_draw_list.h"
#include "map/map_drawing.h"
#include "map/map_items.h"
#include "map/map_query_texts.h"
#include "map/map_settings.h"
#include "map/map_view.h"

namespace map {

// Background fill colours of base maps, plain and with land shading.
inline constexpr int kMapBackgroundColour = 48;
inline constexpr int kShadedBackgroundColour = 49;
// One world width in easting units.
inline constexpr int32_t kWorldWidth = 39940650;

// The hooks of the vector-chart drawing, by the layer numbers that run them:
// 278 the first or the second base pass (the chart glue's state decides),
// 398, 900 and 902 one pass each, 901 the chart objects.
enum : int32_t {
  kChartFirstBasePass = 0,
  kChartSecondBasePass = 1,
  kChartPass398 = 2,
  kChartPass900 = 3,
  kChartPass902 = 4,
  kChartObjectPass = 5,
};

class tMapRenderer;
class tPointFeatureHooks;

// The search service's hooks every renderer starts with: the composition
// root sets them once, before the tasks start (null: none).
void SetRendererSearchHooks(tPointFeatureHooks* hooks);
tPointFeatureHooks* RendererSearchHooks();

// Where the features of a block go: the point, line and area drawing.
// Unbound, features are read and passed over.
class tMapFeatureDrawing {
 public:
  virtual ~tMapFeatureDrawing() = default;
  // The feature's data lie at start .. end of the stream.
  virtual void DrawPoints(tMapRenderer& r, tStream& s, const tFeatureDefinition& def,
                          int32_t definition, int64_t start, int64_t end) {}
  virtual void DrawLines(tMapRenderer& r, tStream& s, const tFeatureDefinition& def,
                         int32_t definition, int64_t start, int64_t end) {}
  virtual void DrawAreas(tMapRenderer& r, tStream& s, const tFeatureDefinition& def,
                         int32_t definition, int64_t start, int64_t end) {}
  // After the passes of a layer: the collected points and labels.
  virtual void DrawCollectedPoints(tMapRenderer& r) {}
  // A shown user item, moved by the pixel offset x, y.
  virtual void DrawItem(tMapRenderer& r, int16_t x, int16_t y, const tHandle& item,
                        tImageHalo halo) {}
};

// Where a view's settings come from; the default reads the settings store
// (record 32 for the map settings, record 4 for the units).
class tMapSettingsSource {
 public:
  virtual ~tMapSettingsSource() = default;
  virtual void LoadMap(int16_t slot, tMapSettings& settings);
  virtual void LoadUnits(tUnitsSettings& units);
};

// Opens a library's file for reading; the default opens the storage
// manager's file of the library.
class tMapLibraryFiles {
 public:
  virtual ~tMapLibraryFiles() = default;
  // Null when the file cannot be opened.
  virtual tStream* Open(const tKY5Library& library);
  virtual void Close(tStream* stream);
};

class tMapRenderer {
 public:
  // The settings start as those the slot's view was prepared with.
  tMapRenderer(tMapDatabase& database, int16_t slot, const tMapView& view, tMapDrawTarget& target)
      : slot(slot),
        view(view),
        settings(database.slotSettings[slot]),
        database_(database),
        target_(target) {
    for (uint8_t i = 0; i < 22; ++i) colourMap[i] = i;
    searchHooks = RendererSearchHooks();
  }
  tMapDrawTarget& Target() { return target_; }
  tMapDatabase& Database() { return database_; }

  // Layer 0: loads the slot's map settings, lets a covering vector chart
  // take over, else chooses the maps and blocks and fills their
  // backgrounds.
  void PrepareView();

  // Fills the slot's draw list from the libraries in view: the best map by
  // the preferred ranges picks the source; every map of that source (and
  // every overlay) drawable at this scale follows, at most 50.
  void SelectMaps();
  // Builds the block tree of every draw-list entry from its library's
  // file, then drops covered blocks and resets the cursors. modelMapFlag
  // and the chart choice of settings entry 0 decide whether covered blocks
  // are dropped.
  void SelectBlocks(bool modelMapFlag, int32_t chartChoice0);
  // Draws every pass of layerNumber, the areas' second sweep when a fill
  // path is open, and then the collected points (pass 255).
  void DrawLayer();
  void DrawLayerPass();
  // The features of one block for the current layer and pass, resuming at
  // the block's cursor.
  void DrawBlock(tBlockNode& block, tStream& s, tKY5Library& library, int16_t libraryIndex,
                 uint8_t mapFlags);
  // The same over a stream that holds the library file.
  void ReadEntryBlocks(tStream& s, tMapDrawEntry& entry);
  // Reads the grid at the stream's position and keeps the blocks in view as
  // the node's children (at most the count that can be in view, and 2500);
  // descend: also the sub-block grids of the kept blocks. A grid whose
  // records run past the end of the file keeps nothing; so does one nested
  // deeper than kMostGridDepth, or read after a map's block records passed
  // kMostBlockRecords (old files nest grids without a bound of their own).
  void ReadBlockGrid(tStream& s, tKY5Library& library, int16_t& childCount,
                     tKy5Array<tBlockNode>& children, bool descend);
  // Drops the blocks of a later map that an earlier map of another library
  // already covers, and maps left without blocks.
  void RemoveCoveredBlocks();
  // Every block's cursor back to the start of its data.
  void ResetBlockCursors();
  // Fills the area of every base map of the draw list in the land colour.
  void FillMapBackgrounds();

  // The outline of every map in view, in colour 69, unless the detail is
  // Off, outlines are switched off or the chart takes over.
  void DrawMapOutlines();

  // The shown items that lie in the margin rectangle, into visibleItems.
  // The caller holds the database mutex.
  void CollectVisibleItems();
  // Draws the visible items unless the chart takes over.
  void DrawShownItems();
  // One of the kChart... hooks through the chart drawing, when its
  // condition holds: the chart takes over (the base passes), or the slot's
  // chart choice is the vector chart (the object pass).
  void RunChartPass(int32_t pass);

  // The units of measure, loaded on first use.
  void LoadUnits();
  const tUnitsSettings& Units() {
    if (!unitsLoaded_) LoadUnits();
    return units_;
  }
  // Units given by the caller instead of loaded.
  tUnitsSettings& EditUnits() {
    unitsLoaded_ = true;
    return units_;
  }

  // The map index entry of a draw-list entry; null when either is gone.
  const tMapIndexEntry* MapEntry(const tMapDrawEntry& entry) const;
  float Scale(uint8_t flags) const {
    return EffectiveScale(view.groundPerPixel, flags, settings.detailLevel);
  }

  void SetFeatureDrawing(tMapFeatureDrawing* drawing) { features_ = drawing; }
  void SetLibraryFiles(tMapLibraryFiles* files) { files_ = files; }
  // Null: the settings store.
  void SetSettingsSource(tMapSettingsSource* source) {
    settingsSource_ = source ? source : &storeSettings_;
  }

  tMailAddress mailAddress;
  int16_t slot;
  int16_t chartIndex = 0;
  bool collectLabels = false;
  int32_t language = 0;
  int16_t layerNumber = 0;
  uint8_t pass = 0;
  bool secondSweep = false;
  bool pathOpen = false;
  bool queryMode = false;
  bool queryFound = false;
  uint8_t colourMap[22];
  tMapView view;
  tMapSettings settings;
  tMapTransform transform;
  int16_t visibleCount = 0;
  tHandleArray visibleItems;
  // Lines, points and labels.
  // The list position of the library whose block is being drawn.
  int16_t libraryIndex = -1;
  // Pixels run along lines since the last line label.
  int32_t lineLabelCounter = 0;
  // Whether the names of the last line definition drawn are shown, for its
  // library, layer and pass (the answer decodes its name definitions).
  int32_t lineLabelsKey[4] = {-1, -1, -1, -1};
  bool lineLabelsShown = false;
  // Set by the database to abandon the job.
  bool cancel = false;
  // What the chart drawing takes of its draw job: the window's work
  // surface, whether the picture lies on a background, and whether it is
  // copied into the window after every pass (the Plotter's intermediate
  // pictures).
  tHandle workSurface;
  bool onBackground = false;
  bool copyEachPass = false;
  // The point features and line names of the layer, for its label pass.
  tGrowableArray<tPointEntry> pointList;
  // A symbol was just queued for the perspective picture: the label that
  // follows goes into its entry.
  bool labelContinued = false;
  // The label style last chosen, for queued text entries.
  int32_t labelFont = 0;
  uint8_t labelTextColour = 0;
  uint8_t labelBackColour = 0;

  // Areas and stations.
  // The library and map flags of the block whose features are being drawn.
  tKY5Library* featureLibrary = nullptr;
  uint8_t featureMapFlags = 0;
  // The open fill path's definition, mapped fill colour and pattern.
  int16_t pathDefinition = -1;
  uint8_t pathColour = 0;
  int32_t pathPattern = -1;
  // Sets the canvas pen for an area border's line style and gives the line
  // kind; false when the border is not drawn at this scale. Unbound, no
  // border is drawn.
  bool (*borderPen)(tMapRenderer& r, const tLineStyle& style, int32_t& lineKind) = nullptr;

  // Query and search.
  // queryFound stops the block walk (a name search met its item, or the
  // search service's stop flag); found: the query has chosen an item.
  bool found = false;
  tPoint queryScreen;
  tPoint queryOffset;
  tPoint queryPoint;
  int32_t pointBest = 0;
  int32_t lineBest = 0;
  tMercatorPos queryWorld;
  tHandle current;
  int16_t bestLayer = 0;
  tContourSlot contourSlots[kContourSlotCount];
  tString resultText;
  bool nameAtPosition = false;
  bool categorySearch = false;
  int32_t nameFilter = 0;
  tString wantedName;
  tString majorCategory;
  tString minorCategory;
  tMercatorRect searchBox;
  tMercatorRect previousBox;
  double searchLimit = 0;
  // SearchAround's: receives every point found, returns the new limit.
  double (*collector)(void* context, const tHandle& item) = nullptr;
  void* collectorContext = nullptr;
  // The search service's details and category items; null: none added.
  tPointFeatureHooks* searchHooks = nullptr;
  tMapLibraryFiles& Files() { return *files_; }

 private:
  void FillRectangle(tMercatorRect r, bool& pathBegun);
  // A definition of the library at libraryIndex, decoded once per job: a
  // block's features alternate between a few definitions, which the
  // library's one-entry cache would decode again at every feature.
  tKy5DefinitionRef Definition(tKY5Library& library, int16_t libraryIndex, int32_t n);

  tMapDatabase& database_;
  tMapDrawTarget& target_;
  tMapFeatureDrawing noFeatures_;
  tMapFeatureDrawing* features_ = &noFeatures_;
  tMapLibraryFiles storageFiles_;
  tMapLibraryFiles* files_ = &storageFiles_;
  tMapSettingsSource storeSettings_;
  tMapSettingsSource* settingsSource_ = &storeSettings_;
  tUnitsSettings units_;
  bool unitsLoaded_ = false;
  tKy5Array<tKy5DefinitionRef> definitions_;
  int16_t definitionsOf_ = -1;
  // Of the map whose blocks are being read.
  int32_t gridDepth_ = 0;
  int32_t recordsLeft_ = kMostBlockRecords;
};

}  // namespace map
