// The name list pages of merged_names.h: one cursor per taken library
// walks backward from the key and one forward; each row takes the greatest
// (backward) or smallest (forward) entry under the cursors, folding equal
// entries of several libraries into one row, and the page is cut from the
// rows found on both sides.
#include <type_traits>

#include "search/merged_index.h"
#include "search/merged_names.h"
#include "search/page_cursors.h"

namespace search {

namespace {

using namespace merged;

template <class List>
struct tWorkRow {
  typename List::tEntry key;
  tNamePos position;
  int32_t count = 0;
};

template <class List>
using tWorkRows = tShared<tWorkRow<List>>;

// Places fold runs of equal entries of one library into a row; the other
// lists take one entry per library and row.
template <class List>
constexpr bool kRuns = std::is_same_v<List, tCityStreets>;

void ClearMarks(tPageCursorList& cursors) {
  for (tPageCursor* c = cursors.Next(nullptr); c; c = cursors.Next(c)) c->mark = 0;
}

// Fills up to most rows walking in direction (-1 backward, 1 forward) from
// the cursors; the number of rows found.
template <class List>
int32_t Fill(tMergedIndex<List>& index, tPageCursorList& cursors, int32_t direction,
             tWorkRow<List>* rows, int32_t most) {
  using tEntry = typename List::tEntry;
  int32_t filled = 0;
  for (; filled < most; ++filled) {
    int32_t count = 0;
    tEntry best;
    tNamePos bestPosition;
    tPageCursor* next = nullptr;
    for (tPageCursor* cursor = cursors.Next(nullptr); cursor; cursor = next) {
      next = cursors.Next(cursor);
      if (cursor->index < 0 || cursor->index >= cursor->count) {
        cursors.Remove(cursor);
        continue;
      }
      const tIndexReadContext& c = *index.Open(cursor->library);
      // The entries of this cursor's run: the first may be a new best or
      // equal to it; runs go on only while equal.
      int32_t run = 0;
      for (;;) {
        const int32_t at = cursor->index + direction * run;
        if (at < 0 || at >= cursor->count) break;
        tEntry entry;
        List::Fetch(c, at, entry);
        // Backward the greatest entry is the best, forward the smallest.
        const int order = count == 0 ? -direction : List::Compare(entry, best);
        if (run == 0 && order * direction < 0) {
          ClearMarks(cursors);
          count = 1;
          best = entry;
          bestPosition = tNamePos{cursor->library, at};
          run = 1;
        } else if (count > 0 && order == 0) {
          ++count;
          ++run;
        } else {
          break;
        }
        if (!kRuns<List>) break;
      }
      cursor->mark = run;
    }
    if (count == 0) break;
    rows[filled].key = best;
    rows[filled].position = bestPosition;
    rows[filled].count = count;
    for (tPageCursor* cursor = cursors.Next(nullptr); cursor; cursor = cursors.Next(cursor)) {
      cursor->index += direction * cursor->mark;
    }
  }
  return filled;
}

bool AddCursor(tPageCursorList& cursors, int16_t library, int32_t index, int32_t count) {
  tPageCursor* cursor = HeapNew<tPageCursor>();
  if (!cursor) return false;
  cursor->library = library;
  cursor->index = index;
  cursor->count = count;
  cursors.PushBack(cursor);
  return true;
}

template <class List, class Page>
int32_t GetPage(const tNamePos& p, int16_t rows, int16_t keyRow, Page& page, int16_t& rowCount,
                int16_t& keyRowOut) {
  using tEntry = typename List::tEntry;
  tMergedIndex<List> index;
  if (rows < 1 || !index.Valid(p)) return 1;
  int32_t c = rows;
  int32_t wanted = keyRow < 0 ? 0 : keyRow > c - 1 ? c - 1 : keyRow;

  tEntry key;
  index.Read(p, key);
  int32_t keyCount = 0;
  tPageCursorList backward;
  tPageCursorList forward;
  bool built = true;
  index.ForEach([&](int16_t n, tIndexReadContext& library) {
    int32_t lo = 0, hi = 0;
    tEntry lower, upper;
    if (n == p.library) {
      // The key's own library: its cursors start beside the key itself, not
      // beside the first entry equal to it, so that an equal twin in the
      // same library stays a row of its own.
      lo = hi = p.entry;
    } else {
      List::Bound(key, library, lo, lower, hi, upper);
    }
    if (lo == hi) {
      // The library holds the key: it counts in the key row only.
      ++keyCount;
      const int32_t e = lo;
      lo = e - 1;
      hi = e + 1;
      if constexpr (kRuns<List>) {
        // So do the entries after it with the same place name.
        tString name;
        while (hi < library.count) {
          FetchCityStreetName(library, hi, name);
          if (!name.IsEqual(List::Name(key))) break;
          ++keyCount;
          ++hi;
        }
      }
    }
    built = AddCursor(backward, n, lo, library.count) && AddCursor(forward, n, hi, library.count);
    return built;
  });
  if (!built) return 1;

  // The work rows, c - 1 on each side.
  tWorkRows<List> before;
  tWorkRows<List> after;
  int32_t nb = 0;
  int32_t na = 0;
  if (c > 1) {
    before.Assign(HeapNewArray<tWorkRow<List>>(c - 1));
    after.Assign(HeapNewArray<tWorkRow<List>>(c - 1));
    if (!before || !after) return 1;
    nb = Fill(index, backward, -1, before.Get(), c - 1);
    na = Fill(index, forward, 1, after.Get(), c - 1);
  }

  // The page's shape. The first bound leaves the key row one row lower than
  // the last full page would put it, so a page at the end of the list is
  // one row short; the find screens are laid out for that.
  int32_t k = wanted;
  if (k < c - na - 2) k = c - na - 2;
  if (k > nb) k = nb;
  if (na > c - k - 1) na = c - k - 1;
  if (nb > k) nb = k;
  if (c > na + 1 + nb) c = na + 1 + nb;

  Page out;
  if (!out.Allocate(c)) return 1;
  auto put = [&](int32_t row, const tEntry& entry, const tNamePos& at, int32_t count) {
    auto* r = out.At(row);
    r->key = entry;
    r->library = at.library;
    r->entry = at.entry;
    r->count = count;
  };
  for (int32_t row = 0; row < k; ++row) {
    const tWorkRow<List>& w = before[k - 1 - row];
    put(row, w.key, w.position, w.count);
  }
  put(k, key, p, keyCount);
  for (int32_t row = k + 1; row < c; ++row) {
    const tWorkRow<List>& w = after[row - k - 1];
    put(row, w.key, w.position, w.count);
  }
  page = out;
  rowCount = static_cast<int16_t>(c);
  keyRowOut = static_cast<int16_t>(k);
  return 0;
}

}  // namespace

int32_t GetStreetNames(const tNamePos& position, int16_t rows, int16_t keyRow,
                       tNameEntryList& page, int16_t& rowCount, int16_t& keyRowOut) {
  return GetPage<tStreetNames>(position, rows, keyRow, page, rowCount, keyRowOut);
}

int32_t GetCityStreets(const tNamePos& position, int16_t rows, int16_t keyRow,
                       tCityStreetList& page, int16_t& rowCount, int16_t& keyRowOut) {
  return GetPage<tCityStreets>(position, rows, keyRow, page, rowCount, keyRowOut);
}

int32_t GetHighwayNames(const tNamePos& position, int16_t rows, int16_t keyRow,
                        tNameEntryList& page, int16_t& rowCount, int16_t& keyRowOut) {
  return GetPage<tHighwayNames>(position, rows, keyRow, page, rowCount, keyRowOut);
}

}  // namespace search
