/*
 * Answers counts, look-ups, ordinals and letter steps on three merged name lists by asking each
 * library's own sorted index in turn and combining the answers. The templates hold the algorithms,
 * while the list types supply how an index is opened, read and compared. Each template first
 * builds a tMergedIndex, whose gate keeps library numbers steady for that call. Libraries are
 * visited in ascending order, and strict comparisons let the earliest one win a tie.
 */
#include "search/merged_names.h"

#include "search/merged_index.h"

namespace search {

namespace {

using namespace merged;

// Reduces a comparison result to -1, 0 or 1; -7 gives 0 - 1 = -1.
int Sign(int v) { return (v > 0) - (v < 0); }

// Adds the index sizes without reading an entry, so a name held by two libraries counts twice.
template <class List>
int32_t Count(int32_t& count) {
  tMergedIndex<List> index;
  int32_t sum = 0;
  index.ForEach([&](int16_t, tIndexReadContext& c) {
    sum += c.count;
    return true;
  });
  count = sum;
  return 0;
}

// Each index is sorted, so its entry 0 is its smallest and the only one to compare. Open passes
// over empty indexes, so entry 0 exists.
template <class List>
int32_t First(tNamePos& first) {
  tMergedIndex<List> index;
  typename List::tEntry best;
  bool found = false;
  index.ForEach([&](int16_t n, tIndexReadContext& c) {
    typename List::tEntry entry;
    List::Fetch(c, 0, entry);
    // Equal first entries: the earliest library stays.
    if (!found || List::Compare(entry, best) < 0) {
      best = entry;
      first = tNamePos{n, 0};
      found = true;
    }
    return true;
  });
  return found ? 0 : 1;
}

template <class List>
int32_t Locate(const typename List::tEntry& key, tNamePos& found) {
  tMergedIndex<List> index;
  bool located = false;
  index.ForEach([&](int16_t n, tIndexReadContext& c) {
    int32_t lo = 0, hi = 0;
    typename List::tEntry lower, upper;
    List::Bound(key, c, lo, lower, hi, upper);
    // Bound gives lo == hi on an equal entry; otherwise the key falls between them, with lo -1
    // before the first entry and hi the count after the last.
    if (lo != hi) return true;
    found = tNamePos{n, lo};
    located = true;
    return false;
  });
  return located ? 0 : 1;
}

// The text searches: a whole-name match in the earliest library, else the
// smallest following name. False when no library has a name at or after
// the key.
template <class List>
bool FindText(const typename List::tEntry& key, tNamePos& found) {
  tMergedIndex<List> index;
  const tString& name = List::Name(key);
  tString best;
  bool any = false;
  index.ForEach([&](int16_t n, tIndexReadContext& c) {
    int32_t lo = 0, hi = 0;
    typename List::tEntry lower, upper;
    List::Bound(key, c, lo, lower, hi, upper);
    // Outside the index stand empty entries, which an empty text would
    // match: only entries of the index count.
    if (hi < c.count && List::Name(upper).CompareCollated(name) == 0) {
      // Replaces a following name noted from an earlier library: a whole match wins wherever it is
      // found.
      found = tNamePos{n, hi};
      any = true;
      return false;
    }
    // An entry of the same name stands at lo when the key's other fields sort after it.
    if (lo >= 0 && List::Name(lower).CompareCollated(name) == 0) {
      found = tNamePos{n, lo};
      any = true;
      return false;
    }
    // An empty name at hi: the key lies beyond this library's last entry.
    const tString& following = List::Name(upper);
    if (!following.IsEmpty() && (!any || following.CompareCollated(best) < 0)) {
      best = following;
      found = tNamePos{n, hi};
      any = true;
    }
    return true;
  });
  return any;
}

// Sums what each library holds before the key. For entry 4 of library 1, an equal entry at 2 in
// library 0 adds 3, and one at 5 in library 2 adds only 5, giving 12.
template <class List>
int32_t Ordinal(const tNamePos& p, int32_t& ordinal) {
  tMergedIndex<List> index;
  if (!index.Valid(p)) return 1;
  typename List::tEntry key;
  index.Read(p, key);
  int32_t before = 0;
  bool seenOwn = false;
  index.ForEach([&](int16_t n, tIndexReadContext& c) {
    if (n == p.library) {
      before += p.entry;
      seenOwn = true;
      return true;
    }
    int32_t lo = 0, hi = 0;
    typename List::tEntry lower, upper;
    List::Bound(key, c, lo, lower, hi, upper);
    // An equal entry counts before the key only in an earlier library.
    if (lo == hi && seenOwn) --lo;
    if (lo >= 0) before += lo + 1;
    return true;
  });
  ordinal = before;
  return 0;
}

// Whether the letter step takes candidate c over the best so far b, for
// names compared over t units with the current name s0.
bool TakeStep(bool forward, const tString& c, const tString& b, const tString& s0, int32_t t) {
  // Forward from M, P beats T as the nearer letter, and T beats A, which lies beyond the wrap. A
  // candidate that leaves the first t units unchanged never displaces one that changes them.
  const int rc = Sign(c.CompareCollated(s0, t));
  const int x = Sign(b.CompareCollated(s0));
  const bool smaller = c.CompareCollated(b) < 0;
  if (rc == 0) return b.CompareCollated(s0, t) == 0 && smaller;
  if (forward) {
    if (rc > 0) return x <= 0 || smaller;
    return x <= 0 && smaller;
  }
  // Backward: below the current letter the nearest wins; wrapped round, the
  // greatest.
  if (rc < 0 && x >= 0) return true;
  if (rc > 0 && x < 0) return false;
  // Both names now lie on the same side. From M backward, Fa beats Da by its greater letter, and
  // Fa beats Fb as the first name of that letter.
  const int z = Sign(c.CompareCollated(b, t));
  return z > 0 || (z == 0 && smaller);
}

template <class List>
int32_t Step(bool forward, const tNamePos& p, int16_t cursor, tNamePos& to) {
  tMergedIndex<List> index;
  if (!index.Valid(p)) return 1;
  typename List::tEntry best;
  index.Read(p, best);
  // A copy, because best is overwritten during the walk while every library must step from the
  // same name.
  const tString s0 = List::Name(best);
  const int32_t t = int32_t{cursor} + 1;
  bool found = false;
  index.ForEach([&](int16_t n, tIndexReadContext& c) {
    // -1 marks a library that does not hold the current entry.
    const int32_t own = n == p.library ? p.entry : -1;
    const int32_t i = AdvanceNameLetter(forward, c.count, own, s0, cursor, &c, List::kFetchName);
    if (i < 0) return true;
    typename List::tEntry candidate;
    List::Fetch(c, i, candidate);
    bool take;
    if (!found) {
      // Until a candidate is found, best is still the starting entry, which must not compete.
      take = true;
    } else if (List::Name(candidate).CompareCollated(List::Name(best)) == 0) {
      take = List::Compare(candidate, best) < 0;
    } else {
      take = TakeStep(forward, List::Name(candidate), List::Name(best), s0, t);
    }
    if (take) {
      best = candidate;
      found = true;
      to = tNamePos{n, i};
    }
    return true;
  });
  return 0;
}

}  // namespace

// ---- street names ---------------------------------------------------------------------

int32_t CountStreetNames(int32_t& count) { return Count<tStreetNames>(count); }
int32_t GetFirstStreetName(tNamePos& first) { return First<tStreetNames>(first); }
int32_t LocateStreetName(const tFindEntry& key, tNamePos& found) {
  return Locate<tStreetNames>(key, found);
}
int32_t FindStreetName(const tString& text, tNamePos& found) {
  tFindEntry key;
  // Turns 5TH into 5, separator, TH, while 5 TH stays as typed.
  InsertDigitSeparators(text, key.name);
  FindText<tStreetNames>(key, found);
  return 0;
}
int32_t GetStreetNameOrdinal(const tNamePos& position, int32_t& ordinal) {
  return Ordinal<tStreetNames>(position, ordinal);
}
int32_t StepStreetName(bool forward, const tNamePos& position, int16_t cursor, tNamePos& to) {
  return Step<tStreetNames>(forward, position, cursor, to);
}

// ---- places ----------------------------------------------------------------------------

int32_t CountCityStreets(int32_t& count) { return Count<tCityStreets>(count); }
int32_t GetFirstCityStreet(tNamePos& first) { return First<tCityStreets>(first); }
// The whole key places the search in each index, but a match needs only text 1.
int32_t FindCityStreet(const tNameQuad& key, tNamePos& found) {
  return FindText<tCityStreets>(key, found) ? 0 : 1;
}
int32_t GetCityStreetOrdinal(const tNamePos& position, int32_t& ordinal) {
  return Ordinal<tCityStreets>(position, ordinal);
}
int32_t StepCityStreet(bool forward, const tNamePos& position, int16_t cursor, tNamePos& to) {
  return Step<tCityStreets>(forward, position, cursor, to);
}

// ---- highways --------------------------------------------------------------------------

int32_t CountHighwayNames(int32_t& count) { return Count<tHighwayNames>(count); }
int32_t GetFirstHighwayName(tNamePos& first) { return First<tHighwayNames>(first); }
// A highway index entry leads to a street record, so the key has the same fields as for street
// names.
int32_t LocateHighwayName(const tFindEntry& key, tNamePos& found) {
  return Locate<tHighwayNames>(key, found);
}
int32_t GetHighwayNameOrdinal(const tNamePos& position, int32_t& ordinal) {
  return Ordinal<tHighwayNames>(position, ordinal);
}
int32_t StepHighwayName(bool forward, const tNamePos& position, int16_t cursor, tNamePos& to) {
  return Step<tHighwayNames>(forward, position, cursor, to);
}

}  // namespace search
