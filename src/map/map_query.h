#pragma once
// Pieces of the map query at the cursor and of the map searches that stand
// on their own: the search service's stop flags, the pixel distance from the
// query point to a line segment (with the quadrant the segment lies in,
// which the contour interpolation keeps one line for), and the names of a
// feature through the library's name links.

#include <atomic>
#include <cstdint>
#include <span>

#include "graphics/canvas.h"
#include "kernel/stream.h"
#include "kernel/string.h"
#include "map/ky5_tables.h"
#include "map/layer.h"
#include "map/map_draw_list.h"
#include "map/map_items.h"
#include "map/map_renderer.h"

namespace map {

class tKY5Library;

// The search service's (subsystem 10) two stop requests, one per kind of
// walk, so that a point query starting never wipes a stop still meant for a
// queued category search. The walk of the query at the cursor (QueryItemAt)
// looks at the point-query flag; the category and name searches
// (SearchAround, FindItemByNameAt, QueryBlockGrid) at the map-search flag.
// A walk stops early between features once its flag is set; the service
// sets and clears them. Any thread: the service stores a flag with release
// order after what goes with it, the walks load it with acquire order.
std::atomic<bool>& PointQueryStopFlag();
std::atomic<bool>& MapSearchStopFlag();

// Quadrants round the query point, screen y downwards.
enum tQueryQuadrant : int32_t {
  kQuadrantUpperRight = 0,
  kQuadrantUpperLeft = 1,
  kQuadrantLowerLeft = 2,
  kQuadrantLowerRight = 3,
};

// The squared pixel distance from q to the segment ab drawn with a pen of
// penWidth pixels: beside the segment, the perpendicular distance less half
// the width (at least 0); beyond its ends, the distance to the nearer end
// with each component less half the width (each at least 0). Rounded.
// quadrant: where the segment's point nearest q lies round q (a point on q
// counts as upper right).
int32_t SegmentPixelDistance(tPoint a, tPoint b, tPoint q, int32_t penWidth,
                             int32_t& quadrant);

// The names of the feature whose name id is index: name link index gives
// the place of its name record in the name index (locality, county,
// region, country) and its text in the feature name table. A number
// outside its table leaves that output empty. Reads through s, the
// library's open file.
void ReadFeatureNames(const tKY5Library& library, tStream& s, int32_t index, tString& name,
                      tNameIndexEntry& record);

// The outlines of an airport item found by the query (a runway or an
// airspace, kind 9): from every map of the draw list that lies in the item's
// library (library, its list entry's number, is that library), the
// directory of every top-level block with data; the directory entries of
// the item's definition, when that is an area kind; every area there whose
// link pair equals the item's gives its rings to the item's ring list, and
// the item's ring unit becomes the map's coordinate unit. Rings already in
// the list stay. Context: the caller holds the slot's drawing mutex.
void CollectLinkedRings(tKY5Library& library, std::span<const tMapDrawEntry> maps,
                        tMapLibraryFiles& files, tAirportItem& item);

// ---- the query at the cursor ---------------------------------------------------------

class tPointFeatureHooks;

struct tQueryAnswer {
  bool found = false;
  tHandle item;
  tString name;
  tString secondLabel;
  tString text;
  int32_t kind = 14;
  int32_t subtype = 11;
};

// The one item nearest the cursor at world (moved by offset pixels, the
// cursor symbol's hot spot): a shown item within pointRadius first, else
// the points, lines and areas of the slot's draw list (points within
// pointRadius, categorised points at half their distance, lines within
// lineRadius, the area of the highest layer that holds the point), else
// the elevation between the contour lines round it. When the vector chart
// takes over the view (and the detail is not off) the chart engine
// answers. Context: the caller holds the slot's drawing mutex and has the
// visible items collected; see QueryItemAtLocked.
tQueryAnswer QueryItemAt(tMapRenderer& r, const tMercatorPos& world, tPoint offset,
                         int16_t pointRadius, int16_t lineRadius);
// The same taking the slot's drawing mutex, then counting itself in the
// database's busy count (never the other way round: a reload holds every
// slot mutex while it waits for the count to empty).
tQueryAnswer QueryItemAtLocked(tMapRenderer& r, const tMercatorPos& world, tPoint offset,
                               int16_t pointRadius, int16_t lineRadius);

// The query-mode work of the feature routines: test the features of one
// header (stream position .. end) against the query point instead of
// drawing them.
void QueryPointFeatures(tMapRenderer& r, tStream& s, const tFeatureDefinition& definition,
                        int32_t definitionIndex, int64_t end, tPointFeatureHooks& hooks);
void QueryLineFeatures(tMapRenderer& r, tStream& s, const tFeatureDefinition& definition,
                       int32_t definitionIndex, int64_t end);
void QueryAreaFeatures(tMapRenderer& r, tStream& s, const tFeatureDefinition& definition,
                       int32_t definitionIndex, int64_t start, int64_t end);

}  // namespace map
