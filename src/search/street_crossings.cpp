/*
 * Finds the places where one street occurs and the points where two named streets cross, through
 * the street name index of one library after another. Both searches copy the request's sequence,
 * prepare the list with StartRows and then add rows in place. Occurrences start from one exact
 * index entry per library; intersections pair libraries, a library with itself included, and cross
 * the segments of the records bearing the two names. False from the adding functions means the
 * list is full and ends the walk; a name that is not there lets it go on. Rows are written without
 * a bounds check, so a full list must not be passed in again.
 */
#include "search/street_crossings.h"

#include <cstdlib>

#include "kernel/name_search.h"
#include "search/merged_index.h"
#include "search/street_lines.h"

namespace search {

namespace {

using tStreetIndex = merged::tMergedIndex<merged::tStreetNames>;

// The first entry of the index exactly of that name; -1 none.
int32_t FindStreetName(const tIndexReadContext& c, const tString& name) {
  int32_t lo = -1, hi = -1;
  tString low, high;
  SearchSortedNames(name, c.count, false, &c,
                    static_cast<void (*)(const void*, int32_t, tString&)>(&FetchStreetName), lo,
                    low, hi, high);
  // Only lo meeting hi counts as an exact match; the range test then keeps an index past either
  // end, or any index into an empty library, from being used.
  return lo == hi && lo >= 0 && lo < c.count ? lo : -1;
}

// The record at i when it is one of the name.
bool RecordOfName(const tIndexReadContext& c, int32_t i, const tString& name,
                  map::tKy5LinkList& record) {
  // Records of one name stand together in the index, so callers step i upward until this turns
  // false; a record that cannot be read ends the run as well.
  return FetchStreetRecord(c, i, record) && record.name.CompareCollated(name) == 0;
}

// ---- occurrences ------------------------------------------------------------------------

bool KnownOccurrence(const tCrossingStreetList& list, const tCrossingStreet& row) {
  for (int32_t i = 0; i < list.count; ++i) {
    const tCrossingStreet& r = *list.At(i);
    // The position takes no part: several segments of a street with the same place and postal code
    // make one row, which keeps the start of the first segment met.
    if (CompareFindEntries(r.street, row.street) == 0 && SamePlace(r.place, row.place) &&
        r.postalCode.CompareCollated(row.postalCode) == 0) {
      return true;
    }
  }
  return false;
}

// The segments of one street record as rows; false once the list is full.
bool AddOccurrencesOf(const tCrossingStreetsArgs& a, const tIndexReadContext& c,
                      const map::tKy5LinkList& record, tCrossingStreetList& list) {
  for (int32_t k = 0; k < record.links.Count(); ++k) {
    const map::tKy5Link& link = record.links[k];
    tLineFeature segment;
    if (!ReadStreetSegment(*c.source, *c.file, link.definition, link.featureOffset, segment)) {
      continue;
    }
    tCrossingStreet row;
    const int32_t names = SegmentNameReferences(segment).left;
    if (!ReadSegmentPlace(*c.source, *c.file, names, row.postalCode, row.place)) continue;
    // Padding comes before the comparison with choice.text below, so the wanted code is matched
    // against the padded form.
    if (names >= 0) PadPostalCode(row.postalCode);
    row.position = SegmentStart(segment);
    // A kind of 0 limits the rows to the chosen place and a flag of 0 to the chosen postal code;
    // non-zero values lift the limit, and with both at 0 a row must pass both tests.
    if (a.choice.kind == 0 && !SamePlace(row.place, a.choice.place)) continue;
    if (a.choice.flag == 0 && row.postalCode.CompareCollated(a.choice.text) != 0) continue;
    row.street = RowStreet(SegmentLabel(segment), a.street);
    if (KnownOccurrence(list, row)) continue;
    *list.At(list.count++) = row;
    // Tested right after the row is stored, so that the next write cannot land beyond the last
    // row.
    if (list.count >= kMostCrossingStreets) return false;
  }
  return true;
}

// ---- intersections ----------------------------------------------------------------------

struct tIntersections {
  const tStreetIntersectionsArgs& request;
  tStreetIntersectionList& list;

  bool Full() const { return list.count >= kMostStreetIntersections; }

  bool Known(const tMercatorPos& p) const {
    for (int32_t i = 0; i < list.count; ++i) {
      const tMercatorPos& q = list.At(i)->crossing;
      // Widened to 64 bits because the difference of two 32-bit coordinates can overflow:
      // 2000000000 and -2000000000 lie 4000000000 apart. Both axes must be within the limit, which
      // itself still counts as the same crossing.
      if (std::abs(int64_t{q.northing} - p.northing) <= kSameCrossing &&
          std::abs(int64_t{q.easting} - p.easting) <= kSameCrossing) {
        return true;
      }
    }
    return false;
  }

  void Add(tLineCrossing& x, const map::tKy5LinkList& first, const map::tKy5LinkList& second) {
    PadPostalCode(x.postalCode);
    const tIntersectionChoice& choice = request.choice;
    if (choice.kind == 0 && !SamePlace(x.place, choice.place)) return;
    if (choice.flag == 0 && x.postalCode.CompareCollated(choice.text) != 0) return;
    // Looked up after the two filters, so a crossing refused for its place or postal code does not
    // block a later pair of segments at the same point.
    if (Known(x.crossing)) return;
    tStreetIntersection& row = *list.At(list.count++);
    row.first = RowStreet(x.labelA, RecordStreet(first));
    row.second = RowStreet(x.labelB, RecordStreet(second));
    row.place = x.place;
    row.postalCode = x.postalCode;
    row.crossing = x.crossing;
  }

  // The segments of one record of each name; false once the list is full.
  bool Cross(const tIndexReadContext& ca, const map::tKy5LinkList& first,
             const tKy5Array<tSegmentBox>& boxes, const tIndexReadContext& cb,
             const map::tKy5LinkList& second) {
    for (int32_t k = 0; k < second.links.Count(); ++k) {
      const map::tKy5Link& b = second.links[k];
      tSegmentBox box;
      if (!GetSegmentBox(*cb.source, *cb.file, b.definition, b.featureOffset, box)) continue;
      for (int32_t j = 0; j < boxes.Count(); ++j) {
        // Boxes that do not touch rule out a crossing, which spares reading and intersecting both
        // lines. boxes[j] belongs to first.links[j], so the two must keep the same order.
        if (boxes[j].Disjoint(box)) continue;
        const map::tKy5Link& a = first.links[j];
        tLineCrossing x;
        IntersectLineFeatures(*ca.source, *ca.file, a.definition, a.featureOffset, *cb.source,
                              *cb.file, b.definition, b.featureOffset, x);
        if (!x.found) continue;
        Add(x, first, second);
        // Add does not test for room itself; this check after each call keeps its next write
        // inside the list.
        if (Full()) return false;
      }
    }
    return true;
  }

  // Every record of the first name from ia on in A against every record of
  // the second name from ib on in B; false once the list is full.
  bool Libraries(const tIndexReadContext& ca, int32_t ia, const tIndexReadContext& cb, int32_t ib) {
    map::tKy5LinkList first;
    for (int32_t ra = ia; ra < ca.count && RecordOfName(ca, ra, request.first, first); ++ra) {
      tKy5Array<tSegmentBox> boxes;
      const int32_t n = first.links.Count();
      // A record without links needs no boxes. When there is no room for them this pair of
      // libraries is left, and true lets the search go on with the next pair.
      if (n > 0 && !boxes.Allocate(n)) return true;
      // The boxes are made once per first record and serve all the second records crossed with it
      // below.
      for (int32_t j = 0; j < n; ++j) {
        const map::tKy5Link& a = first.links[j];
        GetSegmentBox(*ca.source, *ca.file, a.definition, a.featureOffset, boxes[j]);
      }
      map::tKy5LinkList second;
      for (int32_t rb = ib; rb < cb.count && RecordOfName(cb, rb, request.second, second); ++rb) {
        if (!Cross(ca, first, boxes, cb, second)) return false;
      }
    }
    return true;
  }
};

}  // namespace

bool AddStreetOccurrences(const tIndexReadContext& c, const tCrossingStreetsArgs& a,
                          tCrossingStreetList& list) {
  int32_t lo = -1, hi = -1;
  tFindEntry lower, upper;
  FindEntryLowerBound(a.street, c.count, false, const_cast<tIndexReadContext*>(&c),
                      static_cast<void (*)(void*, int32_t, tFindEntry&)>(&FetchStreetEntry), lo,
                      lower, hi, upper);
  // Unlike the search by name alone, the whole key (name, second text, a and b) must match, so a
  // single record is read. A library without it answers true, as the list is not full.
  if (lo != hi || lo < 0 || lo >= c.count) return true;
  map::tKy5LinkList record;
  if (!FetchStreetRecord(c, lo, record)) return true;
  return AddOccurrencesOf(a, c, record, list);
}

bool AddStreetIntersections(const tIndexReadContext& ca, const tIndexReadContext& cb,
                            const tStreetIntersectionsArgs& a, tStreetIntersectionList& list) {
  const int32_t ia = FindStreetName(ca, a.first);
  // The second lookup is skipped when the first name is missing; ib is then -1 too, and one test
  // covers both names.
  const int32_t ib = ia < 0 ? -1 : FindStreetName(cb, a.second);
  if (ib < 0) return true;
  tIntersections search{a, list};
  return search.Libraries(ca, ia, cb, ib);
}

void FindCrossingStreets(const tCrossingStreetsArgs& a, tCrossingStreetsAnswer& answer) {
  // Set before the rows are prepared, so the answer carries its sequence even when StartRows
  // fails.
  answer.sequence = a.sequence;
  tCrossingStreetList& list = answer.list;
  if (!StartRows(list, kMostCrossingStreets)) return;
  tStreetIndex index;
  index.ForEach([&](int16_t, tIndexReadContext& c) { return AddStreetOccurrences(c, a, list); });
}

void FindStreetIntersections(const tStreetIntersectionsArgs& a,
                             tStreetIntersectionsAnswer& answer) {
  answer.sequence = a.sequence;
  tStreetIntersectionList& list = answer.list;
  if (!StartRows(list, kMostStreetIntersections)) return;
  tStreetIndex index;
  bool full = false;
  index.ForEach([&](int16_t, tIndexReadContext& ca) {
    // A library without the first name pairs with none.
    if (FindStreetName(ca, a.first) < 0) return true;
    // The inner walk covers the libraries from the start again, since the second street may be in
    // any of them, ca's own included. Its result goes through full, which ends the outer walk too.
    index.ForEach([&](int16_t, tIndexReadContext& cb) {
      full = !AddStreetIntersections(ca, cb, a, list);
      return !full;
    });
    return !full;
  });
}

}  // namespace search
