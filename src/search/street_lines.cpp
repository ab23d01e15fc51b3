#include "search/street_lines.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "map/map_database.h"
#include "map/map_query.h"

namespace search {

namespace {

// A vertical step's gradient, so that two vertical steps compare parallel.
constexpr double kVerticalGradient = 4294967294.0;

int32_t Wrap32(uint32_t v) {
  return static_cast<int32_t>(v);
}

// Reads bounded by the end of the file: a read that fails fails alone and
// the file stays usable for the next one.
template <class Read>
bool BoundedRead(tStream& s, Read read) {
  if (Ky5Failed(s)) return false;
  map::tKy5Bound bound(s, Ky5FileSize(s));
  read();
  return bound.Finish();
}

double Gradient(const tMercatorPos& p1, const tMercatorPos& p2) {
  const int64_t de = int64_t{p2.easting} - p1.easting;
  if (de == 0) return kVerticalGradient;
  return static_cast<double>(int64_t{p2.northing} - p1.northing) / static_cast<double>(de);
}

// Both ends of one on one side of both ends of the other.
bool Apart(int32_t a1, int32_t a2, int32_t b1, int32_t b2) {
  const int32_t lowA = std::min(a1, a2), highA = std::max(a1, a2);
  const int32_t lowB = std::min(b1, b2), highB = std::max(b1, b2);
  return highA < lowB || lowA > highB;
}

bool Within(int32_t v, int32_t end1, int32_t end2) {
  return v >= std::min(end1, end2) && v <= std::max(end1, end2);
}

// A value of double as a whole 32-bit number, halves away from zero; false
// when it is no finite number in the range.
bool ToInt32(double v, int32_t& out) {
  if (!std::isfinite(v)) return false;
  const double r = std::round(v);
  if (r < static_cast<double>(std::numeric_limits<int32_t>::min()) ||
      r > static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return false;
  }
  out = static_cast<int32_t>(r);
  return true;
}

}  // namespace

void PadPostalCode(tString& code) {
  if (code.Length() < kPostalCodeDigits) code.PadLeft(kPostalCodeDigits, '0');
}

bool SamePlace(const tNameQuad& x, const tNameQuad& y) {
  return x.text1.CompareCollated(y.text1) == 0 && x.text2.CompareCollated(y.text2) == 0 &&
         x.text3.CompareCollated(y.text3) == 0 && x.text4.CompareCollated(y.text4) == 0;
}

// ---- segments ------------------------------------------------------------------

bool ReadStreetSegment(const tKY5Library& library, tStream& file, int32_t definition,
                       int32_t offset, tLineFeature& segment) {
  // A number outside the library's definitions names none (the library's
  // own look-up would give definition 0 instead).
  if (definition < 0 || definition >= library.definitionCount) return false;
  const tKy5DefinitionRef d = const_cast<tKY5Library&>(library).GetFeatureDefinition(definition);
  if (!d || !d->Line()) return false;
  const int64_t at = int64_t{library.recordArea} + offset;
  if (Ky5Failed(file) || offset < 0 || at >= Ky5FileSize(file) || !Ky5Seek(file, at)) return false;
  return map::ReadLineInstance(file, *d, library.libraryNumber, Ky5FileSize(file), segment);
}

tSegmentNames SegmentNameReferences(const tLineFeature& segment) {
  tSegmentNames names;
  const int32_t fields = segment.InstanceFields();
  if (fields & 0x80) {
    names.left = segment.pair80[0];
    names.right = segment.pair80[1];
    names.twoSides = true;
  } else if (fields & 0x40) {
    names.left = names.right = segment.number40;
  }
  return names;
}

bool ReadSegmentPlace(const tKY5Library& library, tStream& file, int32_t reference,
                      tString& postalCode, tNameQuad& place) {
  postalCode = tString();
  place = tNameQuad();
  if (reference < 0) return true;
  tString code;
  map::tNameIndexEntry record;
  if (!BoundedRead(file, [&] { map::ReadFeatureNames(library, file, reference, code, record); })) {
    return false;
  }
  postalCode = code;
  place.text1 = record.texts[0];
  place.text2 = record.texts[1];
  place.text3 = record.texts[2];
  place.text4 = record.texts[3];
  return true;
}

tString SegmentLabel(tLineFeature& segment) {
  if (!map::gMapDatabase.Built()) return segment.label;
  // Unit -1: a line with a value is no street; its names are its label.
  return segment.GetLabel(*map::gMapDatabase, -1);
}

tFindEntry RecordStreet(const tKy5LinkList& record) {
  tFindEntry street;
  street.name = record.name;
  street.second = record.second;
  street.a = record.type >> 4;
  street.b = record.type & 0xF;
  return street;
}

tFindEntry RowStreet(const tString& label, const tFindEntry& record) {
  if (label.IsEmpty()) return record;
  tFindEntry street;
  street.name = label;
  return street;
}

tMercatorPos TimesUnit(const tMercatorPos& stored, uint16_t unit) {
  return {Wrap32(static_cast<uint32_t>(stored.northing) * unit),
          Wrap32(static_cast<uint32_t>(stored.easting) * unit)};
}

tMercatorPos SegmentStart(const tLineFeature& segment) {
  const tMercatorPos* first = segment.shape.PositionAt(0);
  return first ? TimesUnit(*first, segment.shape.unit) : tMercatorPos();
}

// ---- steps ----------------------------------------------------------------------

tStepWalk::tStepWalk(const tLineFeature& segment) : segment_(segment) {
  const tFeatureShape& shape = segment.shape;
  unit_ = shape.unit;
  const tMercatorPos* first = shape.PositionAt(0);
  if (!first) return;
  count_ = shape.count;
  to_ = TimesUnit(*first, unit_);
}

bool tStepWalk::Next() {
  if (index_ + 1 >= count_) return false;
  const tMercatorPos* step = segment_.shape.PositionAt(index_ + 1);
  if (!step) {
    count_ = index_;
    return false;
  }
  ++index_;
  const bool gap = step->northing == 0 && step->easting == 0;
  kind_ = gap                            ? tStepKind::kGapMark
          : kind_ == tStepKind::kGapMark ? tStepKind::kJump
                                         : tStepKind::kDrawn;
  from_ = to_;
  delta_ = TimesUnit(*step, unit_);
  to_ = from_ + delta_;
  return true;
}

// ---- boxes and crossings -----------------------------------------------------------

void tSegmentBox::Widen(const tMercatorPos& p) {
  if (empty) {
    lowN = highN = p.northing;
    lowE = highE = p.easting;
    empty = false;
    return;
  }
  lowN = std::min(lowN, p.northing);
  highN = std::max(highN, p.northing);
  lowE = std::min(lowE, p.easting);
  highE = std::max(highE, p.easting);
}

bool tSegmentBox::Disjoint(const tSegmentBox& o) const {
  if (empty || o.empty) return true;
  return highN < o.lowN || lowN > o.highN || highE < o.lowE || lowE > o.highE;
}

tSegmentBox BoxOfSegment(const tLineFeature& segment) {
  tSegmentBox box;
  tStepWalk walk(segment);
  if (!walk.HasPoints()) return box;
  box.Widen(walk.To());
  while (walk.Next()) box.Widen(walk.To());
  return box;
}

bool GetSegmentBox(const tKY5Library& library, tStream& file, int32_t definition, int32_t offset,
                   tSegmentBox& box) {
  box = tSegmentBox();
  tLineFeature segment;
  if (!ReadStreetSegment(library, file, definition, offset, segment)) return false;
  box = BoxOfSegment(segment);
  return true;
}

bool CrossSteps(const tMercatorPos& a1, const tMercatorPos& a2, const tMercatorPos& b1,
                const tMercatorPos& b2, tMercatorPos& crossing) {
  if (Apart(a1.northing, a2.northing, b1.northing, b2.northing) ||
      Apart(a1.easting, a2.easting, b1.easting, b2.easting)) {
    return false;
  }
  if (Gradient(a1, a2) == Gradient(b1, b2)) return false;
  // The crossing of the two lines, from exact cross products, as a point
  // along a. Rounded rather than truncated: a crossing on an end or on a
  // vertical step lies exactly on a whole unit, which a truncated value
  // computed from the gradients can miss by one, and a northing computed
  // from a truncated easting on a steep step misses by up to the gradient.
  using tWide = __int128;
  const tWide daN = tWide{a2.northing} - a1.northing, daE = tWide{a2.easting} - a1.easting;
  const tWide dbN = tWide{b2.northing} - b1.northing, dbE = tWide{b2.easting} - b1.easting;
  const tWide wN = tWide{b1.northing} - a1.northing, wE = tWide{b1.easting} - a1.easting;
  const tWide denominator = daE * dbN - daN * dbE;
  const tWide numerator = wE * dbN - wN * dbE;
  if (denominator == 0) return false;
  const double t = static_cast<double>(numerator) / static_cast<double>(denominator);
  tMercatorPos p;
  if (!ToInt32(a1.northing + t * static_cast<double>(daN), p.northing) ||
      !ToInt32(a1.easting + t * static_cast<double>(daE), p.easting)) {
    return false;
  }
  if (!Within(p.northing, a1.northing, a2.northing) ||
      !Within(p.northing, b1.northing, b2.northing) || !Within(p.easting, a1.easting, a2.easting) ||
      !Within(p.easting, b1.easting, b2.easting)) {
    return false;
  }
  crossing = p;
  return true;
}

bool CrossSegments(const tLineFeature& a, const tLineFeature& b, tMercatorPos& crossing) {
  tStepWalk stepsA(a);
  while (stepsA.Next()) {
    if (stepsA.Kind() != tStepKind::kDrawn) continue;
    tStepWalk stepsB(b);
    while (stepsB.Next()) {
      if (stepsB.Kind() != tStepKind::kDrawn) continue;
      if (CrossSteps(stepsA.From(), stepsA.To(), stepsB.From(), stepsB.To(), crossing)) return true;
    }
  }
  return false;
}

void IntersectLineFeatures(const tKY5Library& libraryA, tStream& fileA, int32_t definitionA,
                           int32_t offsetA, const tKY5Library& libraryB, tStream& fileB,
                           int32_t definitionB, int32_t offsetB, tLineCrossing& out) {
  out = tLineCrossing();
  tLineFeature a;
  if (!ReadStreetSegment(libraryA, fileA, definitionA, offsetA, a)) return;
  out.labelA = SegmentLabel(a);
  tLineFeature b;
  if (!ReadStreetSegment(libraryB, fileB, definitionB, offsetB, b)) return;
  out.labelB = SegmentLabel(b);
  if (!CrossSegments(a, b, out.crossing)) return;
  out.found =
      ReadSegmentPlace(libraryA, fileA, SegmentNameReferences(a).left, out.postalCode, out.place);
}

}  // namespace search
