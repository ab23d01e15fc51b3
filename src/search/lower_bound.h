#pragma once
// The binary search over a sorted name index (a library's street, highway or
// city-street index, read entry by entry from its file): where a key stands
// among the n entries, in the order of its key type (CompareFindEntries,
// CompareNameQuads).
//
// The outputs are two neighbouring positions: lower, the last entry before
// the key, and upper, the first entry not before it (-1 and n, with empty
// entries, past the ends). When the entry at lower or at upper compares
// equal to the key, both outputs name that entry; without wrap that is the
// first entry equal to the key. With wrap, lower -1 becomes n - 1 and upper
// n becomes 0 before the equality checks, so a key equal to every entry
// names the last one.
//
// Entries are read through the caller's fetch routine every time they are
// needed, never kept between calls: at most ceil(log2(n + 1)) + 4 fetches.
// Runs on the caller's task; the caller keeps the map readers' gate when the
// index is a map file.

#include <cstdint>

#include "search/layer.h"
#include "search/search_records.h"

namespace search {

// Reads entry index (0 <= index < n) of the index behind context into entry.
using tFindEntryFetch = void (*)(void* context, int32_t index, tFindEntry& entry);
using tNameQuadFetch = void (*)(void* context, int32_t index, tNameQuad& entry);

void FindEntryLowerBound(const tFindEntry& key, int32_t n, bool wrap, void* context,
                         tFindEntryFetch fetch, int32_t& lowerIndex, tFindEntry& lower,
                         int32_t& upperIndex, tFindEntry& upper);
void NameQuadLowerBound(const tNameQuad& key, int32_t n, bool wrap, void* context,
                        tNameQuadFetch fetch, int32_t& lowerIndex, tNameQuad& lower,
                        int32_t& upperIndex, tNameQuad& upper);

}  // namespace search
