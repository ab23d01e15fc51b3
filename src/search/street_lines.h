#pragma once
// The street searches' view of a street's segments: a segment (a line
// feature that a street record links to) read from its library file, the
// steps of its point list in world units, its box, the crossing of two
// segments, and the place texts of its name record. Used by the street
// occurrences and intersections (street_crossings.h) and the address search
// (address_search.h).
//
// Points. The first point of a segment is absolute, every further one a step
// from the one before, both in the feature's coordinate unit: a world point
// is the stored value times the unit, summed in 32-bit two's complement as
// the unit does. A step of (0, 0) is a gap mark: the step after it moves
// without drawing, so no line joins the points round the gap.
//
// Damaged cards: a segment whose definition is missing or no line, whose
// offset lies outside the file, or whose record does not read whole is "no
// such segment"; a name record that cannot be read gives empty texts. The
// file stays usable for the next read in every case.
//
// Context: the caller's task, inside the map readers' gate; the stream is
// the library's file, which the caller keeps open for the call.

#include <cstdint>

#include "kernel/position.h"
#include "kernel/stream.h"
#include "kernel/string.h"
#include "map/ky5_features.h"
#include "map/ky5_library.h"
#include "map/ky5_records.h"
#include "search/layer.h"
#include "search/search_records.h"

namespace search {

// Postal codes in rows are at least this long, zeros in front.
inline constexpr int kPostalCodeDigits = 5;
// A postal code padded on the left with '0' to kPostalCodeDigits; a longer
// one stays as it is.
void PadPostalCode(tString& code);

// The list with n fresh rows and a count of 0; false, and no rows, when
// the heap has no room.
template <class tList>
bool StartRows(tList& list, int32_t n) {
  if (!list.Allocate(n)) {
    list.Clear();
    return false;
  }
  list.count = 0;
  return true;
}

// All four texts equal by collation.
bool SamePlace(const tNameQuad& x, const tNameQuad& y);

// ---- segments ------------------------------------------------------------------

// A line feature read through a street record's link: a copy of its
// definition's prototype, the library number set, read from the library's
// feature data base + offset. False: no such segment.
bool ReadStreetSegment(const tKY5Library& library, tStream& file, int32_t definition,
                       int32_t offset, tLineFeature& segment);

// The name references of a segment: with field 0x80 a first (left) and a
// second (right) reference, with 0x40 one for both sides; -1 none.
struct tSegmentNames {
  int32_t left = -1;
  int32_t right = -1;
  bool twoSides = false;
};
tSegmentNames SegmentNameReferences(const tLineFeature& segment);

// The postal code and the four place texts (locality, county, region,
// country) of name reference `reference` of the library; both empty for -1.
// False, both empty, when the file could not be read there (the caller
// treats the segment as none).
bool ReadSegmentPlace(const tKY5Library& library, tStream& file, int32_t reference,
                      tString& postalCode, tNameQuad& place);

// The label a row names a segment by: its names joined by blanks (the map
// texts through the map database; empty without one).
tString SegmentLabel(tLineFeature& segment);

// A street record's street: its name, second text and type numbers (the
// type byte's high and low four bits).
tFindEntry RecordStreet(const tKy5LinkList& record);
// The street a row names: the segment's label with an empty second text
// and no type numbers, or without a label the record's street.
tFindEntry RowStreet(const tString& label, const tFindEntry& record);

// The first point times the unit; (0, 0) for a segment without points.
tMercatorPos SegmentStart(const tLineFeature& segment);

// ---- steps ----------------------------------------------------------------------

enum class tStepKind : uint8_t { kDrawn, kGapMark, kJump };

// The steps of a segment's point list in order, in world units. A point
// list the feature did not keep positions of has no steps.
class tStepWalk {
 public:
  explicit tStepWalk(const tLineFeature& segment);

  // To the next step; false past the last point.
  bool Next();
  // The point the step ends at (1 .. count - 1).
  int32_t Point() const { return index_; }
  tStepKind Kind() const { return kind_; }
  const tMercatorPos& From() const { return from_; }
  const tMercatorPos& To() const { return to_; }
  // The step in world units (To - From).
  const tMercatorPos& Delta() const { return delta_; }
  // Whether the segment has a first point at all.
  bool HasPoints() const { return count_ > 0; }

 private:
  const tLineFeature& segment_;
  int32_t count_ = 0;
  int32_t index_ = 0;
  uint16_t unit_ = 1;
  tStepKind kind_ = tStepKind::kDrawn;
  tMercatorPos from_;
  tMercatorPos to_;
  tMercatorPos delta_;
};

// The value times the unit, in 32-bit two's complement.
tMercatorPos TimesUnit(const tMercatorPos& stored, uint16_t unit);

// ---- boxes and crossings -----------------------------------------------------------

// The smallest and largest northing and easting of a segment's points, in
// world units; empty for a segment without points.
struct tSegmentBox {
  bool empty = true;
  int32_t lowN = 0;
  int32_t lowE = 0;
  int32_t highN = 0;
  int32_t highE = 0;

  void Widen(const tMercatorPos& p);
  // Touching boxes are not disjoint; an empty box is disjoint from all.
  bool Disjoint(const tSegmentBox& other) const;
};

tSegmentBox BoxOfSegment(const tLineFeature& segment);

// GetSegmentBox: the box of the segment a link names; false (no box) when
// there is no such segment.
bool GetSegmentBox(const tKY5Library& library, tStream& file, int32_t definition, int32_t offset,
                   tSegmentBox& box);

// The crossing of the lines a1-a2 and b1-b2 when it lies on both (ends
// included), rounded to whole units. Boxes apart on an axis and parallel
// lines (equal gradients, a vertical line's 4294967294) have none, and so
// has a crossing that is not a finite point within the 32-bit range.
bool CrossSteps(const tMercatorPos& a1, const tMercatorPos& a2, const tMercatorPos& b1,
                const tMercatorPos& b2, tMercatorPos& crossing);

// The first crossing of a drawn step of a with a drawn step of b, a's steps
// outside, b's inside, in order. Eastings are taken as they are (not
// brought into the world range).
bool CrossSegments(const tLineFeature& a, const tLineFeature& b, tMercatorPos& crossing);

// IntersectLineFeatures: both segments read through their links, then the
// first crossing; with one, a's place texts and postal code (empty when a
// has no name record; no crossing when that record cannot be read). The labels are given whenever
// the segment was read.
struct tLineCrossing {
  bool found = false;
  tMercatorPos crossing;
  tNameQuad place;
  tString postalCode;
  tString labelA;
  tString labelB;
};
void IntersectLineFeatures(const tKY5Library& libraryA, tStream& fileA, int32_t definitionA,
                           int32_t offsetA, const tKY5Library& libraryB, tStream& fileB,
                           int32_t definitionB, int32_t offsetB, tLineCrossing& out);

}  // namespace search
