#pragma once
// Point features, their symbols and labels, and the label machinery the
// other feature drawing shares: the text style of a point style, one label
// with its offset turned with the view, the layer's list of collected
// points (point features and the names placed along lines) drawn in the
// label pass, and the words of exit labels.
//
// In a perspective view (the renderer's collectLabels) symbols and labels
// are not drawn but appended to the database's label list, which is drawn
// after the picture is warped.
//
// Everything here runs in the drawing job's task on its own renderer.

#include <cstdint>

#include "kernel/handle.h"
#include "kernel/position.h"
#include "kernel/string.h"
#include "map/ky5_features.h"
#include "map/layer.h"
#include "map/map_renderer.h"

namespace map {

// A layer's point list holds at most this many entries; more are dropped.
inline constexpr int32_t kMostPointEntries = 300;
// The DrawText flags every label starts from.
inline constexpr int32_t kLabelBaseFlags = 0x408;

// ---- words on the map ---------------------------------------------------------------

// The words of exit labels (the unit names are map/map_unit_texts.h's).
enum class tMapText : int32_t {
  kExit,
  kMile,
};
// The word in a UI language (0 .. 10; any other gives English).
tString MapText(tMapText text, int32_t language);

// ---- what point drawing asks of others ----------------------------------------------

// The search service's category items; the composition root binds them.
// Unbound a category names no item.
class tPointFeatureHooks {
 public:
  virtual ~tPointFeatureHooks() = default;
  // The information item of a point that names an extra category of its
  // library.
  virtual tHandle BuildCategoryItem(tKY5Library& library, const tPointFeature& point) {
    return tHandle();
  }
  // The map query's details: a point's address (field mask 0x80) and an
  // airspace's airport details. Unbound they add nothing.
  virtual void FillAddressDetails(tKY5Library& library, const tPointFeature& point,
                                  tPlaceItem& item) {}
  virtual void AddAirportDetails(tKY5Library& library, const tKy5AirportRecord& record,
                                 tAirportItem& item) {}
};

// ---- text style and labels ---------------------------------------------------------------

struct tTextStyle {
  bool hasText = false;
  int32_t flags = kLabelBaseFlags;  // DrawText placement flags
  bool hasIcon = false;
  int32_t icon = kNoMapSymbol;
};

// The font of a style's font size.
int32_t LabelFont(uint16_t fontSize);

// Selects the style's font and colours on the target (and keeps them as
// the label style of queued texts). Without a library the icon is none.
tTextStyle SetTextStyle(tMapRenderer& r, tKY5Library* library, int32_t definition,
                        const tPointSymbol& style);

// An angle folded into -90 .. 90 by half turns.
int32_t FoldLabelAngle(int32_t angle);

// Draws one label at (x, y) moved by the style's label offset, turned with
// the angle (plus the view's rotation when addViewRotation), or queues it
// in perspective.
void DrawLabel(tMapRenderer& r, const tString& text, const tPointSymbol& style, int32_t x,
               int32_t y, int32_t flags, bool addViewRotation, int32_t angle);

// Draws a symbol at (x, y) of the map icon list, or queues it.
void DrawMapSymbol(tMapRenderer& r, int32_t x, int32_t y, int32_t icon);

// ---- collected points --------------------------------------------------------------------

// Appends an entry to the layer's point list while it holds fewer than
// kMostPointEntries; false when it was dropped.
bool AddPointEntry(tMapRenderer& r, const tString& text, int32_t icon, int32_t library,
                   int16_t definition, int16_t x, int16_t y, int16_t angle);

// The label pass of a layer: every collected entry with the point style of
// its definition; the list is emptied afterwards.
void DrawCollectedPoints(tMapRenderer& r);

// ---- point features ---------------------------------------------------------------------

// Draws the point features of one feature header, whose records lie from
// the stream's position to end; station points draw their station symbols
// (map/station_symbols.h).
void DrawPointFeatures(tMapRenderer& r, tStream& s, const tFeatureDefinition& definition,
                       int32_t definitionIndex, int64_t end, tPointFeatureHooks& hooks);

// "Exit" and the exit number, or "Mile" and the mile number when the exit
// has no number.
tString ExitLabel(const tString& exitNumber, int32_t mile, int32_t language);

// Whether a shown item in view stands at the world position with the name.
bool IsShownItemHere(const tMapRenderer& r, const tMercatorPos& position, const tString& name);

}  // namespace map
