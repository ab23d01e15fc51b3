#pragma once
// The address search (DataSearch command 45, reply 46): a street name, a
// house number and an optional place turned into up to 20 positions, each
// the street's name, the area on that side and two points, 2 m and 20 m
// off the street on the side the number lies.
//
// The street is looked up in the street index of every library the street
// lists take (format version 3 on, no backup base map, at least one name),
// its name brought into the stored form first (InsertDigitSeparators); the
// records whose name equals it or begins with it and a blank are read, and
// every segment of them whose side areas the place admits. Along a segment
// the house-number ranges run from point to point: the range whose control
// stands at point k covers the steps from point k up to the point where
// the next control stands (or the last point). Each range is decoded with
// the running range of the map reader (map::tAddressRange: the first side
// is the left one, a side begins where its last range ended), and a number
// in a valid side's range is placed by linear interpolation along the
// range's drawn length: gap marks and the step after each (a move without
// drawing) count no length, and the placing walks the same steps it
// measures.
//
// Damaged cards: a stream error of a street record, a segment or a name
// record is "no such segment"; a point's range is read only where the
// segment's control list holds one, and a walk ends with the points.
//
// Context: the DataSearch task, inside the map readers' gate for the whole
// call (any task holding no map lock will do).

#include <cstdint>

#include "kernel/position.h"
#include "map/ky5_features.h"
#include "map/ky5_shape.h"
#include "search/data_search_messages.h"
#include "search/layer.h"
#include "search/name_index.h"

namespace search {

inline constexpr int16_t kMostAddressRows = 20;
// One row more than a reply gives: it says that there are more.
inline constexpr int16_t kAddressRowSlots = kMostAddressRows + 1;
// How far the two points of a row lie off the street, in metres.
inline constexpr double kNearOffsetMetres = 2.0;
inline constexpr double kFarOffsetMetres = 20.0;

void FindAddress(const tAddressArgs& request, tAddressAnswer& answer);

// One library's part, over its street index: rows added to the list (its
// kAddressRowSlots rows allocated, its count the rows so far); false once
// it holds kAddressRowSlots.
bool AddAddresses(const tIndexReadContext& library, const tAddressArgs& request,
                  tAddressResultList& rows);

// ---- the pieces, for their tests ---------------------------------------------------

// A range's four numbers and the sides that may hold the house number.
struct tSideNumbers {
  int32_t leftFrom = 0;
  int32_t leftTo = 0;
  int32_t rightFrom = 0;
  int32_t rightTo = 0;
  bool leftValid = false;
  bool rightValid = false;
};

// DecodeAddressRange: the control applied to the running range (whose
// previous ends are the bases), then the numbers and the sides valid for
// house: by parity (kinds 1, 4, 5, 6, 7; kind 2 its right side, kind 3 its
// left side), always (kind 8 both, kind 2 left, kind 3 right); never a side
// from 0, never a side of another kind.
void DecodeAddressRange(const tSegmentControl& control, int32_t house, tAddressRange& running,
                        tSideNumbers& numbers);

// PlaceAddress: the points kNearOffsetMetres and kFarOffsetMetres off the
// street, on the left or the right side, of house within from .. to over
// the steps from point first to point last of the segment, whose drawn
// length is length (world units). False when nothing is placed (no drawn
// length).
bool PlaceAddress(const tLineFeature& segment, int32_t first, int32_t last, int32_t house,
                  double length, int32_t from, int32_t to, bool left, tMercatorPos& near,
                  tMercatorPos& far);

}  // namespace search
