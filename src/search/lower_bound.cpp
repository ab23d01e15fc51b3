#include "search/lower_bound.h"

namespace search {

namespace {

template <class Entry, class Fetch, class Compare>
void LowerBound(const Entry& key, int32_t n, bool wrap, void* context, Fetch fetch, Compare compare,
                int32_t& lowerIndex, Entry& lower, int32_t& upperIndex, Entry& upper) {
  int32_t lo = -1;
  int32_t hi = n;
  // The gap is taken wide: n may be as large as int32 goes.
  while (int64_t{hi} - lo > 1) {
    // The midpoint rounded down.
    const auto mid = static_cast<int32_t>(lo + (int64_t{hi} - lo) / 2);
    Entry entry;
    fetch(context, mid, entry);
    if (compare(entry, key) < 0) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  if (wrap) {
    if (lo == -1) lo = n > 0 ? n - 1 : -1;
    if (hi == n) hi = 0;
  }
  // The outputs may be the key itself: they are written last. Both name
  // the entry at i when it equals the key.
  auto namesTheKey = [&](int32_t i) {
    Entry entry;
    fetch(context, i, entry);
    if (compare(entry, key) != 0) return false;
    lowerIndex = upperIndex = i;
    lower = entry;
    upper = entry;
    return true;
  };
  if (lo >= 0 && namesTheKey(lo)) return;
  if (hi < n && namesTheKey(hi)) return;
  Entry below;
  if (lo >= 0) fetch(context, lo, below);
  Entry above;
  if (hi < n) fetch(context, hi, above);
  lowerIndex = lo;
  lower = below;
  upperIndex = hi;
  upper = above;
}

}  // namespace

void FindEntryLowerBound(const tFindEntry& key, int32_t n, bool wrap, void* context,
                         tFindEntryFetch fetch, int32_t& lowerIndex, tFindEntry& lower,
                         int32_t& upperIndex, tFindEntry& upper) {
  LowerBound(key, n, wrap, context, fetch, CompareFindEntries, lowerIndex, lower, upperIndex,
             upper);
}

void NameQuadLowerBound(const tNameQuad& key, int32_t n, bool wrap, void* context,
                        tNameQuadFetch fetch, int32_t& lowerIndex, tNameQuad& lower,
                        int32_t& upperIndex, tNameQuad& upper) {
  LowerBound(key, n, wrap, context, fetch, CompareNameQuads, lowerIndex, lower, upperIndex, upper);
}

}  // namespace search
