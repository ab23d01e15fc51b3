#pragma once
// The street search's bodies over the street segments of the map libraries
// (street_lines.h): where a street of a name occurs (DataSearch command 37,
// reply 38) and where two named streets cross (command 35, reply 36).
//
// Both take every library of the list, in list order, whose street index
// the street-name lists take (format version 3 on, no backup base map, at
// least one name), through one file each, inside the map readers' gate for
// the whole call.
//
// Occurrences: the exact street (name, second text, a, b) in each library;
// one row per distinct (row street, four place texts, postal code) among its
// segments, the row street being the segment's label or, without one, the
// requested street; at most 50 rows, the 50th ending the search. The
// choice's kind 0 keeps only segments of its place (all four texts), its
// flag 0 only those of its postal code; the postal code is padded to five
// digits with leading zeros (empty for a segment without a name record).
//
// Intersections: every record of the first name in library A against every
// record of the second name in library B, for every pair (A = B too); the
// first street's segment boxes once per record, a crossing test for each
// pair of segments whose boxes touch or overlap; the crossing's place and
// postal code are the first segment's, the code always padded to five;
// crossings within 2 units in both axes of an earlier row are one; at most
// 10 rows, the 10th ending the search.
//
// Context: the DataSearch task (any task holding no map lock will do).

#include "search/data_search_messages.h"
#include "search/layer.h"
#include "search/name_index.h"

namespace search {

inline constexpr int16_t kMostCrossingStreets = 50;
inline constexpr int16_t kMostStreetIntersections = 10;
// Crossings this close in both axes are one place.
inline constexpr int32_t kSameCrossing = 2;

void FindCrossingStreets(const tCrossingStreetsArgs& request, tCrossingStreetsAnswer& answer);
void FindStreetIntersections(const tStreetIntersectionsArgs& request,
                             tStreetIntersectionsAnswer& answer);

// One library's part of each, over its street index (the list's rows
// allocated, its count the rows so far): false once the list is full.
bool AddStreetOccurrences(const tIndexReadContext& library, const tCrossingStreetsArgs& request,
                          tCrossingStreetList& list);
// The first name's records in library A against the second name's in B.
bool AddStreetIntersections(const tIndexReadContext& a, const tIndexReadContext& b,
                            const tStreetIntersectionsArgs& request, tStreetIntersectionList& list);

}  // namespace search
