/*
 * Browses category sort lists by name, merging the ranges a choice covers into rows of one name
 * each. A binary search places two cursors in each list around the search text, one to walk back
 * and one to walk forward. StepNameCursors merges the cursors of one direction: each call turns
 * the nearest name into a row and moves the cursors holding it past their records of that name.
 * SearchByName fills a page from both directions around the text, and ScrollSearchResults shifts a
 * page by stepping on from its edge row. Both take the readers' gate before any cursor is made.
 */
#include "search/category_names.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "kernel/name_search.h"
#include "kernel/time_settings.h"
#include "map/map_database.h"
#include "positioning/coord_settings.h"
#include "search/merged_index.h"
#include "search/search_cancel.h"
#include "storage/file_handle.h"

namespace search {

namespace {

tCategoryRecordRef RecordAt(const tCategoryCursor& c, int32_t n) {
  return tCategoryRecordRef{c.library, c.listBase, c.listValue, n};
}

// Both ends matter, since a backward cursor runs down to -1. A count of 0 puts every position
// outside, which is how a cursor is ended early.
bool Inside(const tCategoryCursor& c, int32_t n) {
  return n >= 0 && n < c.count;
}

tCategoryCursor* NewCursor(const tCategoryRange& range, int32_t position) {
  tCategoryCursor* c = HeapNew<tCategoryCursor>();
  if (!c) return nullptr;
  c->library = range.library;
  c->listBase = range.listBase;
  c->listValue = range.listValue;
  c->position = position;
  c->count = range.end;
  c->step = 0;
  return c;
}

// The name of record n of a cursor's list; false when the reader refuses it.
bool NameAt(const tCategoryCursor& c, int32_t n, tString& name) {
  // The reader leaves the string as it was on failure, so without this a refused record would keep
  // the previous name.
  name.Clear();
  return ReadCategoryRecordRefName(RecordAt(c, n), name);
}

// The first record ahead of from (in direction d, from holding name) whose
// name is not exactly name, or the first record past the list's end: probes
// 2, 4, 8 ... records ahead, then bisection between the last equal probe and
// the first different one.
int32_t EndOfRun(const tCategoryCursor& c, int32_t from, int32_t d, const tString& name) {
  const int32_t last = d > 0 ? c.count - 1 : 0;
  int32_t equal = from;
  // One past the last record counts as different without being read, so a run reaching the list's
  // end returns that index.
  int32_t different = last + d;
  tString probe;
  for (int64_t ahead = 2;; ahead *= 2) {
    int64_t at = from + ahead * d;
    if ((d > 0 && at > last) || (d < 0 && at < last)) at = last;
    const int32_t p = static_cast<int32_t>(at);
    if (p == equal) break;
    if (NameAt(c, p, probe) && probe.IsEqual(name)) {
      equal = p;
      if (p == last) break;
    } else {
      different = p;
      break;
    }
  }
  while (std::abs(different - equal) > 1) {
    // The division rounds towards equal in both directions, so mid lies strictly between the two
    // bounds and the loop ends.
    const int32_t mid = equal + (different - equal) / 2;
    if (NameAt(c, mid, probe) && probe.IsEqual(name)) {
      equal = mid;
    } else {
      different = mid;
    }
  }
  return equal + d;
}

struct tBest {
  bool have = false;
  tString name;
  tCategoryRecordRef record;
  int32_t total = 0;
  uint8_t onePlace = 1;
  tHandle firstItem;
  bool firstKnown = false;
  tMercatorPos firstAt;
};

bool PositionOf(tNearestItemSource& items, const tHandle& item, tMercatorPos& at) {
  map::tMapItemInfo info;
  if (!items.InfoOf(item, info)) return false;
  at.northing = info.north;
  at.easting = info.east;
  return true;
}

// While the flag holds, a record of the best name more than 2 units off the
// first clears it.
void CheckOnePlace(tBest& best, const tCategoryRecordRef& record, tNearestItemSource& items) {
  // The first record's item is made only once a second record shares its name, and is kept for
  // later comparisons and for the row. If either position cannot be had, the flag stays as it is.
  if (!best.onePlace) return;
  if (!best.firstKnown) {
    items.ItemOfRecord(best.record, best.firstItem);
    best.firstKnown = true;
  }
  tHandle item;
  items.ItemOfRecord(record, item);
  tMercatorPos first, at;
  if (!PositionOf(items, best.firstItem, first) || !PositionOf(items, item, at)) return;
  // Widened to 64 bits because the difference of two 32-bit coordinates can overflow.
  const int64_t dn = static_cast<int64_t>(at.northing) - first.northing;
  const int64_t de = static_cast<int64_t>(at.easting) - first.easting;
  if (dn > kSamePlaceUnits || dn < -kSamePlaceUnits || de > kSamePlaceUnits ||
      de < -kSamePlaceUnits) {
    best.onePlace = 0;
  }
}

}  // namespace

bool PlaceNameCursors(const tCategoryRange& range, tStream& file, const tString& text,
                      tCategoryCursorList& backward, tCategoryCursorList& forward) {
  if (range.listValue <= 0 || range.end < 1) return false;
  const tCategoryNameList names{range.library, &file, range.listBase, range.listValue};
  int32_t low = 0, high = 0;
  tString lowName, highName;
  SearchSortedNames(text, range.end, false, &names, &FetchCategoryRecordName, low, lowName, high,
                    highName);
  // A shared index goes to the forward cursor alone, so that no record is walked from both sides:
  // 5 and 5 become 4 and 5. From 0 the backward cursor starts at -1 and the first walk drops it.
  if (low == high) --low;
  tCategoryCursor* back = NewCursor(range, low);
  if (back) backward.PushBack(back);
  tCategoryCursor* ahead = NewCursor(range, high);
  if (ahead) forward.PushBack(ahead);
  return true;
}

bool OpenNameCursors(bool checkCancel, const tCategoryChoice& choice, const tString& text,
                     tCategoryCursorList& backward, tCategoryCursorList& forward) {
  return ForEachUsedEntry(choice, nullptr, [&](const map::tKY5Library&, tStream& file, int32_t,
                                               const tCategoryRange& range) {
    // An empty range is skipped and the walk goes on; only a pending cancel, when asked for, makes
    // the callback return false.
    if (!PlaceNameCursors(range, file, text, backward, forward)) return true;
    return !(checkCancel && SearchCancel().NameSearchCancelled());
  });
}

// Finds the nearest name in one walk over the cursors, with step holding how many records each
// would consume. Positions move only after the row is written, so a cursor holding a farther name
// stays put and keeps its cached name for the next call. Returns false when the rows are full or
// no cursor has a name left.
bool StepNameCursors(int32_t direction, tCategoryCursorList& cursors, tNameRows& out,
                     tNearestItemSource& items) {
  const int32_t d = direction < 0 ? -1 : 1;
  if (out.count >= out.rows.Size()) return false;
  tBest best;
  tString name;
  for (tCategoryCursor* c = cursors.Next(nullptr); c;) {
    tCategoryCursor* next = cursors.Next(c);
    if (!Inside(*c, c->position + c->step * d)) {
      cursors.Remove(c);
      c = next;
      continue;
    }
    int32_t run = 0;  // equal names in a row from this cursor
    while (Inside(*c, c->position + c->step * d)) {
      const int32_t n = c->position + c->step * d;
      // The cached name belongs to the record at position, so it serves only while step is 0; it
      // saves opening the file again for a cursor that did not move.
      if (c->step == 0 && c->name.Length() > 0) {
        name = c->name;
      } else if (!NameAt(*c, n, name)) {
        // A record the reader refuses ends this cursor: the next walk drops it.
        c->count = 0;
        break;
      } else if (c->step == 0) {
        c->name = name;
      }
      // Multiplying by d makes a negative order mean nearer in either direction: the smallest name
      // going forward, the largest going back.
      const int order = best.have ? name.CompareCollated(best.name) * d : -1;
      if (order < 0) {
        // Cursors that counted records of the beaten name must not move past them, so their steps
        // are taken back.
        for (tCategoryCursor* o = cursors.Next(nullptr); o; o = cursors.Next(o)) o->step = 0;
        best = tBest();
        best.have = true;
        best.name = name;
        best.record = RecordAt(*c, n);
        best.total = 1;
        c->step = 1;
        run = 1;
        continue;
      }
      if (order > 0) break;
      ++best.total;
      ++c->step;
      ++run;
      CheckOnePlace(best, RecordAt(*c, n), items);
      // From the third equal name on, the run's end is searched instead of reading each record.
      // Two records must remain on either side, which keeps the first probe inside the list.
      if (run >= 3 && n >= 2 && c->count - 1 - n >= 2) {
        const int32_t end = EndOfRun(*c, n, d, name);
        // Record n is already counted, hence the -1: with n 10 and end 21, the 10 records 11 to 20
        // are added.
        const int32_t more = (end - n) * d - 1;
        best.total += more;
        c->step += more;
      }
    }
    c = next;
  }
  if (!best.have) return false;
  tCategoryResult& row = *out.rows.At(out.count);
  row = tCategoryResult();
  row.name = best.name;
  row.library = best.record.library;
  row.listBase = best.record.sortListBase;
  row.listValue = best.record.sortListValue;
  row.record = best.record.recordNumber;
  if (best.firstKnown) {
    row.item = best.firstItem;
  } else {
    items.ItemOfRecord(best.record, row.item);
  }
  map::tMapItemInfo info;
  if (items.InfoOf(row.item, info)) {
    row.value = static_cast<int32_t>(info.value);
    row.itemClass = info.imageList;
    row.icon = info.symbol;
  }
  row.count = best.total;
  row.onePlace = best.onePlace;
  ++out.count;
  for (tCategoryCursor* c = cursors.Next(nullptr); c; c = cursors.Next(c)) {
    if (c->step == 0) continue;
    // The cached name was that of the old position and would be wrong after the move.
    c->name.Clear();
    c->position += c->step * d;
    // Left at 0, so that the next walk's exhaustion test sees the cursor
    // where it now stands.
    c->step = 0;
  }
  return true;
}

// Compares characters exactly, so case counts: "Main" and "Market" share 2.
int32_t SharedPrefix(const tString& a, const tString& b) {
  const int32_t n = std::min(a.Length(), b.Length());
  int32_t k = 0;
  while (k < n && a.At(k) == b.At(k)) ++k;
  return k;
}

namespace {

bool NameSearchCancelled() {
  return SearchCancel().NameSearchCancelled();
}

}  // namespace

void SearchByName(const tSearchByNameArgs& request, tSearchByNameAnswer& answer) {
  SearchCancel().StartNameSearch(static_cast<uint32_t>(request.requestNumber));
  const tItemSettings settings;
  tMapDatabaseItems items(settings);
  answer = tSearchByNameAnswer();
  // Stays 1 through every early return; only a finished page sets 0.
  answer.status = 1;
  const merged::tReadersGate gate;
  tCategoryChoice choice;
  choice.sortList = request.sortList;
  choice.major = request.category;
  choice.minor = request.subcategory;
  choice.useMinor = request.useSubcategory != 0;
  tCategoryCursorList backward, forward;
  if (gate.Open() && !OpenNameCursors(true, choice, request.name, backward, forward)) return;

  int32_t wanted = std::max<int32_t>(request.pageSize, 0);
  const int32_t before = std::max<int32_t>(request.rowsBefore, 0);
  // Budget of steps for both directions, one more than the page so that the match can be chosen
  // from either side. A step that finds nothing uses it up too.
  int32_t n = wanted + 1;
  tNameRows back, ahead;
  // The backward rows may have to take the whole budget when the forward side runs out.
  if (!back.Reserve(std::max(before + 1, wanted + 1)) || !ahead.Reserve(wanted + 1)) return;
  for (int32_t k = 0; k < before + 1; ++k) {
    --n;
    if (!StepNameCursors(-1, backward, back, items)) break;
    if (NameSearchCancelled()) return;
  }
  while (n > 0) {
    --n;
    if (StepNameCursors(+1, forward, ahead, items)) {
      if (NameSearchCancelled()) return;
      continue;
    }
    while (n > 0 && StepNameCursors(-1, backward, back, items)) {
      --n;
      if (NameSearchCancelled()) return;
    }
    break;
  }

  int32_t b = back.count;
  const int32_t f = ahead.count;
  // An empty side gets -1, below even a prefix of 0, so the other side wins.
  const int32_t aheadShared = f > 0 ? SharedPrefix(ahead.rows.At(0)->name, request.name) : -1;
  const int32_t backShared = b > 0 ? SharedPrefix(back.rows.At(0)->name, request.name) : -1;
  int32_t selected = 0;
  // Page size 10 with 3 rows before gives 4 rows back and 7 ahead. If the ahead row matches
  // better, the farthest back row goes and the match is row 3; otherwise the nearest back row is
  // the match, also row 3, and the last ahead row is cut. Ties go to the back row.
  if (aheadShared > backShared) {
    if (b + f > wanted) --b;
    selected = b;
  } else {
    selected = b - 1;
  }
  if (b + f < wanted) wanted = b + f;
  if (selected < 0) selected = 0;
  // Runs after the clamp to 0, so an empty page ends with match row -1.
  if (selected >= wanted) selected = wanted - 1;

  if (wanted > 0 && !answer.list.Allocate(wanted)) return;
  int32_t k = 0;
  // Back rows were collected nearest first, so they are copied in reverse to give list order.
  for (int32_t i = b - 1; i >= 0 && k < wanted; --i) *answer.list.At(k++) = *back.rows.At(i);
  for (int32_t i = 0; i < f && k < wanted; ++i) *answer.list.At(k++) = *ahead.rows.At(i);
  answer.rowCount = static_cast<int16_t>(wanted);
  answer.matchRow = static_cast<int16_t>(selected);
  answer.status = 0;
}

int32_t ScrollSearchResults(const tCategoryChoice& choice, const tCategoryResultList& page,
                            int16_t amount, tCategoryResultList& out, int16_t& moved) {
  moved = 0;
  const int32_t size = page.count;
  if (size < 1) {
    out = page;
    return 0;
  }
  const tItemSettings settings;
  tMapDatabaseItems items(settings);
  const bool ahead = amount >= 0;
  const tString anchor = (ahead ? page.At(size - 1) : page.At(0))->name;
  const int32_t wanted = ahead ? amount : -static_cast<int32_t>(amount);
  tNameRows fresh;
  int32_t steps = 0;
  {
    const merged::tReadersGate gate;
    tCategoryCursorList backward, forward;
    if (gate.Open() && fresh.Reserve(wanted + 1)) {
      OpenNameCursors(false, choice, anchor, backward, forward);
      tCategoryCursorList& side = ahead ? forward : backward;
      // Going forward the first name is the anchor's own.
      if (ahead && StepNameCursors(+1, side, fresh, items)) fresh.count = 0;
      while (steps < wanted && StepNameCursors(ahead ? +1 : -1, side, fresh, items)) ++steps;
    }
  }
  tCategoryResultList result;
  // On failure out is left unwritten and moved stays 0.
  if (!result.Allocate(size)) return 0;
  if (ahead) {
    int32_t k = 0;
    // With 5 rows and 2 steps, rows 2 to 4 become 0 to 2 and the new rows fill 3 and 4.
    for (int32_t i = steps; i < size; ++i) *result.At(k++) = *page.At(i);
    for (int32_t j = 0; j < steps && k < size; ++j) *result.At(k++) = *fresh.rows.At(j);
  } else {
    // With 5 rows and 2 steps, rows 0 to 2 become 2 to 4; the nearest new name goes to row 1 and
    // the farther one to row 0.
    for (int32_t i = 0; i + steps < size; ++i) *result.At(i + steps) = *page.At(i);
    for (int32_t j = 0; j < steps; ++j) {
      if (steps - 1 - j < size) *result.At(steps - 1 - j) = *fresh.rows.At(j);
    }
  }
  out = result;
  moved = static_cast<int16_t>(ahead ? steps : -steps);
  return 0;
}

}  // namespace search
