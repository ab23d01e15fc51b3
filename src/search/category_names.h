#pragma once
// The alphabetical lists of distinct names of a category (a chain name
// once, however many branches carry it), merged over the sort lists of
// every loaded library: DataSearch command 64 (SearchByName, reply 63: a
// page around a typed text with the best matching row marked) and the
// find screens' synchronous scroll of such a page (ScrollSearchResults).
//
// Both stand on name cursors (page_cursors.h): OpenNameCursors places a
// backward and a forward cursor in every used category list (the selection
// rule of category_ranges.h, the list's position moreover positive) at the
// text; StepNameCursors yields the next distinct name in one direction
// over the cursors of one side: its first record, how many records carry
// it over all libraries, and whether those counted one by one lie at one
// place (within 2 world units of the first). A long run of one name in one
// list is counted by probes 2, 4, 8 ... records ahead and bisection.
//
// Record counts come from the card: a list is cut to the records that lie
// inside its file, and a record the reader refuses ends its cursor.
//
// Context: the caller holds the map readers' gate for the whole walk
// (merged::tReadersGate); SearchByName and ScrollSearchResults take it.

#include <cstdint>

#include "kernel/string.h"
#include "search/category_ranges.h"
#include "search/data_search_messages.h"
#include "search/layer.h"
#include "search/nearest_items.h"
#include "search/page_cursors.h"
#include "search/search_records.h"

namespace search {

// Rows a walk appends to: count grows by one per row, up to the array's
// size.
struct tNameRows {
  tRowArray<tCategoryResult> rows;
  int32_t count = 0;

  bool Reserve(int32_t n) { return n < 1 || rows.Allocate(n); }
};

// One used entry's pair of cursors, its names read through file (the
// library's open file): the backward one just before the text (before the
// first name equal to it), the forward one at the first name not before it.
// False, and no cursors, when the list's position is not positive or the
// range is empty.
bool PlaceNameCursors(const tCategoryRange& range, tStream& file, const tString& text,
                      tCategoryCursorList& backward, tCategoryCursorList& forward);

// False only when cancelled (checkCancel: the name search's cancel, looked
// at after every used entry).
bool OpenNameCursors(bool checkCancel, const tCategoryChoice& choice, const tString& text,
                     tCategoryCursorList& backward, tCategoryCursorList& forward);

// Appends the next name in direction (+1 or -1); false when every cursor of
// the list is exhausted (or the rows are full).
bool StepNameCursors(int32_t direction, tCategoryCursorList& cursors, tNameRows& out,
                     tNearestItemSource& items);

// How many leading units two names share (exactly), up to the shorter.
int32_t SharedPrefix(const tString& a, const tString& b);

// Command 64; the answer is filled here and posted by the caller.
void SearchByName(const tSearchByNameArgs& request, tSearchByNameAnswer& answer);

// Moves page by amount names (negative: towards the start) into out (which
// may be page itself); moved: the names actually moved, signed. Always 0.
int32_t ScrollSearchResults(const tCategoryChoice& choice, const tCategoryResultList& page,
                            int16_t amount, tCategoryResultList& out, int16_t& moved);

}  // namespace search
