#pragma once
// The map searches of the search service (subsystem 10), without a screen:
// an item found again by its name at its exact position, the points of a
// category collected in widening circles round a position, and the street
// line nearest a position. They walk every library's block grids over a
// temporary 181 x 241 view of the searched box and test points with the
// query's point routine, on the renderer's query and search fields.
//
// Context: the DataSearch task, on a renderer of its own; the caller counts
// itself in the database's busy count. The walks look at MapSearchStopFlag
// between directory entries.

#include <cstdint>

#include "kernel/handle.h"
#include "kernel/position.h"
#include "kernel/stream.h"
#include "kernel/string.h"
#include "map/ky5_array.h"
#include "map/layer.h"
#include "map/map_renderer.h"

namespace map {

class tKY5Library;
class tPointFeatureHooks;

// The widest radius a category search goes to, in nautical miles.
inline constexpr double kMostSearchRadius = 21566.225702010233;

// The point whose position is exactly point and whose label (exits: their
// exit label), line breaks taken as blanks, is name. False, item empty,
// when none is.
bool FindItemByNameAt(tMapRenderer& r, const tMercatorPos& point, const tString& name,
                      tHandle& item);

// The points of the category (major, and minor unless empty) round point
// (position: the same place as latitude and longitude), in boxes of radius
// 0.3, 0.6, 1.2 ... nautical miles; each point goes once to collector, whose
// answer is the radius still worth searching. Stops there, at upper, or at
// the stop flag. With nameFilter a point must also be named wantedName.
void SearchAround(tMapRenderer& r, const tGeoPos& position, const tMercatorPos& point,
                  const tString& major, const tString& minor, const tString& wantedName,
                  int32_t nameFilter, double (*collector)(void*, const tHandle&), void* context,
                  double upper);

// Every searched map of every library that the modes concern (category
// search: in the view of searchBox; else holding queryWorld), through
// QueryBlockGrid; stops once an item is found.
void SearchMaps(tMapRenderer& r);
// The blocks of the grid at the stream's position (and their sub-block
// grids) that the search concerns, their point entries through the query.
void QueryBlockGrid(tMapRenderer& r, tKY5Library& library, int16_t libraryIndex, tStream& s,
                    uint8_t mapFlags, tPointFeatureHooks& hooks);

// The street line (of libraries of version 3 on, but no backup base map
// while a full base map is loaded; street maps, definitions marked for it)
// nearest point within radius world units: its library and
// its name ids (a reference, a list, or none). False when none is.
bool FindNearestLine(tMapRenderer& r, const tMercatorPos& point, int32_t radius, int16_t& library,
                     tKy5Array<int32_t>& ids);

}  // namespace map
