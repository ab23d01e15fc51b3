#include "search/address_search.h"

#include <algorithm>
#include <cmath>

#include "kernel/name_search.h"
#include "map/ky5_tables.h"
#include "search/merged_index.h"
#include "search/name_index.h"
#include "search/street_lines.h"

namespace search {

namespace {

using tStreetIndex = merged::tMergedIndex<merged::tStreetNames>;

int32_t Sum32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

bool SameParity(int32_t a, int32_t b) {
  return ((a ^ b) & 1) == 0;
}

bool Between(int32_t h, int32_t from, int32_t to) {
  return h >= std::min(from, to) && h <= std::max(from, to);
}

double StepLength(const tMercatorPos& d) {
  return std::hypot(static_cast<double>(d.northing), static_cast<double>(d.easting));
}

int32_t Truncated(double v) {
  // Offsets of a few hundred units at most; a value outside the 32-bit
  // range (a latitude at a pole) is cut to it.
  if (!(v > -2147483648.0)) return INT32_MIN;
  if (!(v < 2147483647.0)) return INT32_MAX;
  return static_cast<int32_t>(v);
}

// A stored street name matches the typed one when it equals it or begins
// with it and a blank.
bool NameMatches(const tString& stored, const tString& typed) {
  if (stored.CompareCollated(typed) == 0) return true;
  const int32_t n = typed.Length();
  return stored.Length() > n && UnitChar(stored.At(n)) == ' ' &&
         stored.CompareCollated(typed, n) == 0;
}

// The place record at an area offset of a street link.
bool ReadAreaRecord(const tKY5Library& library, tStream& file, int32_t offset,
                    map::tNameIndexEntry& record) {
  const int64_t at = int64_t{library.nameIndexData} + offset;
  if (library.nameIndexData <= 0 || Ky5Failed(file) || at >= Ky5FileSize(file) ||
      !Ky5Seek(file, at)) {
    return false;
  }
  map::tKy5Bound bound(file, Ky5FileSize(file));
  map::ReadNameIndexEntry(file, record);
  return bound.Finish();
}

// MatchSegmentArea: whether a segment with these side areas may hold the
// requested place: always without areas or without a place name and third
// text; else when a side's record has the place name (or, without one, the
// third text).
bool MatchSegmentArea(const tKY5Library& library, tStream& file, int32_t left, int32_t right,
                      const tNameQuad& area) {
  if (left < 0 || right < 0) return true;
  if (area.text1.IsEmpty() && area.text3.IsEmpty()) return true;
  auto admits = [&](int32_t offset) {
    map::tNameIndexEntry record;
    if (!ReadAreaRecord(library, file, offset, record)) return false;
    return area.text1.IsEmpty() ? record.texts[2].CompareCollated(area.text3) == 0
                                : record.texts[0].CompareCollated(area.text1) == 0;
  };
  return admits(left) || (right != left && admits(right));
}

// What one search holds while it walks the segments.
struct tAddressContext {
  tAddressContext(int32_t h, const tNameQuad& a, tAddressResultList& r)
      : house(h), area(a), rows(r) {}

  int32_t house = 0;
  const tNameQuad& area;
  tAddressResultList& rows;
  tFindEntry street;
  tString label;
  tNameQuad leftNames;
  tNameQuad rightNames;
  tString leftText;
  tString rightText;
  bool leftMatches = false;
  bool rightMatches = false;

  bool Full() const { return rows.count >= kAddressRowSlots; }

  // The segment's side names: false when they cannot be read.
  bool ReadSides(const tKY5Library& library, tStream& file, const tLineFeature& segment) {
    leftNames = rightNames = tNameQuad();
    leftText = rightText = tString();
    leftMatches = rightMatches = false;
    const tSegmentNames names = SegmentNameReferences(segment);
    if (!ReadSegmentPlace(library, file, names.right, rightText, rightNames)) return false;
    if (names.right >= 0) rightMatches = SamePlace(rightNames, area);
    if (!names.twoSides) {
      leftMatches = rightMatches;
      return true;
    }
    if (!ReadSegmentPlace(library, file, names.left, leftText, leftNames)) return false;
    if (names.left >= 0) leftMatches = SamePlace(leftNames, area);
    return true;
  }

  // AddAddressResult.
  void Add(bool left, const tMercatorPos& near, const tMercatorPos& far) {
    const bool matches = left ? leftMatches : rightMatches;
    const bool ownLeft = left && !leftNames.text1.IsEmpty();
    const tNameQuad& names = ownLeft ? leftNames : rightNames;
    const tString& text = ownLeft ? leftText : rightText;
    if (!matches && !area.text1.IsEmpty() && names.text1.CompareCollated(area.text1) != 0) return;
    for (int32_t i = 0; i < rows.count; ++i) {
      const tAddressResult& r = *rows.At(i);
      if (r.second == near && r.houseNumber == house) return;
    }
    if (Full()) return;
    tAddressResult& row = *rows.At(rows.count++);
    row.houseNumber = house;
    row.street = RowStreet(label, street);
    row.place = names;
    row.text = text;
    row.first = far;
    row.second = near;
  }

  // The range from point first to point last with its numbers: true when
  // the number was placed on a side.
  bool PlaceInRange(const tLineFeature& segment, int32_t first, int32_t last, double length,
                    const tSideNumbers& n) {
    bool placed = false;
    tMercatorPos near, far;
    if (n.leftValid && Between(house, n.leftFrom, n.leftTo) &&
        PlaceAddress(segment, first, last, house, length, n.leftFrom, n.leftTo, true, near, far)) {
      Add(true, near, far);
      placed = true;
    }
    if (n.rightValid && Between(house, n.rightFrom, n.rightTo) &&
        PlaceAddress(segment, first, last, house, length, n.rightFrom, n.rightTo, false, near,
                     far)) {
      Add(false, near, far);
      placed = true;
    }
    return placed;
  }

  // WalkAddressRanges.
  void Walk(const tLineFeature& segment) {
    const tFeatureShape& shape = segment.shape;
    const tSegmentControl* control = shape.ControlAt(0);
    if (!control || control->kind == 0 || control->run == 0) return;
    tAddressRange running;
    tSideNumbers numbers;
    DecodeAddressRange(*control, house, running, numbers);
    int32_t first = 0;
    double length = 0;
    // Whether the last step that was no gap mark ended a range with the
    // number placed: its end is the next range's start, where the same
    // number would be placed again.
    bool previousPlaced = false;
    tStepWalk walk(segment);
    while (!Full() && walk.Next()) {
      const int32_t k = walk.Point();
      if (walk.Kind() == tStepKind::kDrawn) length += StepLength(walk.Delta());
      const bool lastPoint = k + 1 >= shape.count;
      const tSegmentControl* next = lastPoint ? nullptr : shape.ControlAt(k);
      if (!lastPoint && !next) {
        if (walk.Kind() != tStepKind::kGapMark) previousPlaced = false;
        continue;
      }
      const bool placed = !previousPlaced && PlaceInRange(segment, first, k, length, numbers);
      previousPlaced = placed;
      if (!next) return;
      DecodeAddressRange(*next, house, running, numbers);
      first = k;
      length = 0;
    }
  }
};

}  // namespace

void DecodeAddressRange(const tSegmentControl& control, int32_t house, tAddressRange& running,
                        tSideNumbers& n) {
  running.Apply(control);
  n = tSideNumbers();
  if (control.kind < 1 || control.kind > 8) return;
  n.leftFrom = running.firstStart;
  n.leftTo = Sum32(running.firstStart, running.firstSpan);
  n.rightFrom = running.secondStart;
  n.rightTo = Sum32(running.secondStart, running.secondSpan);
  const bool leftAlways = control.kind == 2 || control.kind == 8;
  const bool rightAlways = control.kind == 3 || control.kind == 8;
  n.leftValid = n.leftFrom != 0 && (leftAlways || SameParity(n.leftFrom, house));
  n.rightValid = n.rightFrom != 0 && (rightAlways || SameParity(n.rightFrom, house));
}

bool PlaceAddress(const tLineFeature& segment, int32_t first, int32_t last, int32_t house,
                  double length, int32_t from, int32_t to, bool left, tMercatorPos& near,
                  tMercatorPos& far) {
  if (!(length > 0)) return false;
  const double g =
      from == to ? 0.5 : (static_cast<double>(house) - from) / (static_cast<double>(to) - from);
  double along = 0;
  tStepWalk walk(segment);
  while (walk.Next()) {
    const int32_t k = walk.Point();
    if (k <= first) continue;
    if (k > last) break;
    // Gap marks and the moves after them are walked without length, as
    // the range's length was measured.
    if (walk.Kind() != tStepKind::kDrawn) continue;
    const tMercatorPos& d = walk.Delta();
    const double step = StepLength(d);
    if ((along + step) / length < g) {
      along += step;
      continue;
    }
    const double w = (g * length - along) / step;
    const tMercatorPos on =
        walk.From() + tMercatorPos{Truncated(w * d.northing), Truncated(w * d.easting)};
    // Ground metres to Mercator units at the point's latitude.
    const double k1 = 1.0 / (std::cos(MercatorToGeo(on).latitude) * step);
    auto offset = [&](double metres) {
      const tMercatorPos across{Truncated(metres * d.easting * k1),
                                Truncated(metres * d.northing * k1)};
      // Left of the direction of travel: north of an eastward step.
      tMercatorPos p = on;
      if (left) {
        p += tMercatorPos{across.northing, 0};
        p -= tMercatorPos{0, across.easting};
      } else {
        p -= tMercatorPos{across.northing, 0};
        p += tMercatorPos{0, across.easting};
      }
      WrapMercatorX(p);
      return p;
    };
    near = offset(kNearOffsetMetres);
    far = offset(kFarOffsetMetres);
    return true;
  }
  return false;
}

bool AddAddresses(const tIndexReadContext& c, const tAddressArgs& a, tAddressResultList& rows) {
  tString typed;
  InsertDigitSeparators(a.street.name, typed);
  tAddressContext context(a.houseNumber, a.place, rows);
  int32_t lo = -1, hi = -1;
  tString low, high;
  SearchSortedNames(typed, c.count, false, &c,
                    static_cast<void (*)(const void*, int32_t, tString&)>(&FetchStreetName), lo,
                    low, hi, high);
  // Names before the first candidate are passed over; after it the first
  // name that does not match ends the library.
  for (int32_t i = std::max(lo, 0); i < c.count && !context.Full(); ++i) {
    map::tKy5LinkList record;
    if (!FetchStreetRecord(c, i, record) || !NameMatches(record.name, typed)) {
      if (i < hi) continue;
      break;
    }
    context.street = RecordStreet(record);
    for (int32_t k = 0; k < record.links.Count() && !context.Full(); ++k) {
      const map::tKy5Link& link = record.links[k];
      if (!MatchSegmentArea(*c.source, *c.file, link.left, link.right, a.place)) continue;
      tLineFeature segment;
      if (!ReadStreetSegment(*c.source, *c.file, link.definition, link.featureOffset, segment) ||
          !context.ReadSides(*c.source, *c.file, segment)) {
        continue;
      }
      context.label = SegmentLabel(segment);
      context.Walk(segment);
    }
  }
  return !context.Full();
}

void FindAddress(const tAddressArgs& a, tAddressAnswer& answer) {
  answer.sequence = static_cast<int16_t>(a.sequence);
  tAddressResultList& rows = answer.list;
  rows.more = 0;
  if (!StartRows(rows, kAddressRowSlots)) return;
  tStreetIndex index;
  index.ForEach([&](int16_t, tIndexReadContext& c) { return AddAddresses(c, a, rows); });
  if (rows.count > kMostAddressRows) {
    rows.count = kMostAddressRows;
    rows.more = 1;
  }
}

}  // namespace search
