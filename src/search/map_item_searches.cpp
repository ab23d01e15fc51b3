/*
 * Answers two kinds of nearest-place request from the loaded map libraries, gathering the places
 * in one tNearestSearch that keeps the rows and sends the replies. Each request starts that search
 * first, then holds the map readers' gate until it returns, so the library list stays put while it
 * is read. A category request collects its record ranges, then walks the maps, scans the ranges or
 * does both; a text request only walks. Once a cancel is seen between stages, no final reply goes
 * out.
 */
#include "search/map_item_searches.h"

#include <algorithm>

#include "graphics/canvas.h"
#include "kernel/time_settings.h"
#include "map/ky5_array.h"
#include "map/map_database.h"
#include "map/map_drawing.h"
#include "map/map_renderer.h"
#include "map/map_search.h"
#include "positioning/coord_settings.h"
#include "search/category_ranges.h"
#include "search/merged_index.h"
#include "search/search_cancel.h"
#include "storage/file_handle.h"

namespace search {

namespace {

// A range with its scan state: open turns false at the first record that yields no position, and
// later passes skip the range.
struct tScanRange {
  tCategoryRange range;
  bool open = true;
};

bool Cancelled() {
  return SearchCancel().MapSearchCancelled();
}

// The used entries of every library, in table position order and, within
// one position, in library order (the order the scan offers them). On the
// program heap: the task may be parked at any kernel call.
struct tScanRanges {
  tKy5Array<tScanRange> all;
  int32_t count = 0;
};

// Sums the category counts as an upper bound, allocates once, then fills. With no categories or no
// memory longest stays 0, so the caller skips both walk and scan.
void UsedRanges(map::tMapDatabase& db, const tCategoryChoice& choice, const tString* name,
                tScanRanges& out, int32_t& longest) {
  longest = 0;
  out.count = 0;
  const int32_t libraries = std::min<int32_t>(db.libraryCount, db.libraries.Count());
  int32_t most = 0;
  for (int32_t l = 0; l < libraries; ++l) {
    const tKy5LibraryRef lib = db.Library(l);
    if (lib) most += std::min<int32_t>(lib->categoryCount, lib->categories.Count());
  }
  if (most < 1 || !out.all.Allocate(most)) return;
  ForEachUsedEntry(choice, name,
                   [&](const map::tKY5Library&, tStream&, int32_t, const tCategoryRange& range) {
                     tScanRange& used = out.all[out.count];
                     used.range = range;
                     used.open = true;
                     longest = std::max(longest, range.Length());
                     // With most 3, the third entry lands in slot 2, count becomes 3 and the
                     // answer turns false, as the array is full.
                     return ++out.count < most;
                   });
  // Insertion, stable and without a buffer of the C library's.
  for (int32_t i = 1; i < out.count; ++i) {
    const tScanRange moving = out.all[i];
    int32_t k = i;
    // The strict comparison leaves equal entries in library order: 5, 2, 5 becomes 2, 5, 5 with
    // the first 5 still ahead.
    for (; k > 0 && out.all[k - 1].range.entry > moving.range.entry; --k) out.all[k] = out.all[k - 1];
    out.all[k] = moving;
  }
}

// Offers record r of every range still open, r passes at most; false when
// the scan was cancelled.
bool ScanRecords(tNearestSearch& search, tScanRanges& ranges, int32_t passes, bool useName,
                 const tString& name) {
  tLibraryFiles files;
  for (int32_t r = 0; r < passes; ++r) {
    if (Cancelled()) return false;
    bool offered = false;
    for (int32_t k = 0; k < ranges.count; ++k) {
      tScanRange& used = ranges.all[k];
      // The ranges take turns: two of 3 and 1 records are offered as a0, b0, a1, a2.
      if (!used.open || r >= used.range.Length()) continue;
      offered = true;
      const tCategoryRecordRef record = used.range.Record(r);
      tMercatorPos at;
      if (GetCategoryRecordPosition(record, useName, name, at, files)) {
        search.AddScannedItem(at, record);
      } else {
        used.open = false;
      }
    }
    if (!offered) break;
  }
  return true;
}

// A search's state, started: the cancel's stamp test, the settings, the
// rows.
struct tStartedSearch {
  tStartedSearch(uint32_t requestNumber, int16_t tag, tMailAddress replyTo, int16_t maxRows,
                 const tGeoPos& reference, const tNearestOutlet& outlet)
      : source(settings), search(source, outlet) {
    SearchCancel().StartMapSearch(requestNumber);
    search.Begin(tag, replyTo, maxRows, reference);
  }
  // Keep this order: source is built from settings and search from source, and members are
  // initialised as declared.
  const tItemSettings settings;
  tMapDatabaseItems source;
  tNearestSearch search;
};

// The nearest-items walk of the libraries round the reference.
void QueryAround(tNearestSearch& search, const tItemSettings& settings, const tGeoPos& reference,
                 const tString& major, const tString& minor, const tString& name, bool useName,
                 double radius) {
  // The renderer takes a draw target, so it gets a local canvas; the places come back through
  // Collect, with the search as context.
  tCanvas canvas;
  map::tCanvasDrawTarget target(canvas);
  map::tMapRenderer r(*map::gMapDatabase, 0, map::tMapView(), target);
  r.EditUnits() = settings.units;
  r.language = settings.language;
  map::SearchAround(r, reference, GeoToMercator(reference), major, minor, name, useName ? 1 : 0,
                    &tNearestSearch::Collect, &search, radius);
}

}  // namespace

// Without a name 200 records are still scanned and 201 go to the walk; with one the change comes
// between 1000 and 1001.
bool QueriesMaps(bool useName, int32_t longest) {
  return (!useName && longest > kLongestScan) || longest > kLongestNamedScan;
}

void FindMapItemsNear(const tMapItemsNearArgs& request, const tNearestOutlet& outlet) {
  tStartedSearch started(static_cast<uint32_t>(request.requestNumber), request.sequence,
                         request.replyTo, request.maxRows, request.reference, outlet);
  tNearestSearch& search = started.search;
  const merged::tReadersGate gate;
  if (!gate.Open()) {
    if (!Cancelled()) search.SendNearestItems(true);
    return;
  }
  tCategoryChoice choice;
  choice.sortList = request.sortList;
  choice.major = request.category;
  choice.minor = request.subcategory;
  choice.useMinor = request.useSubcategory != 0;
  const bool useName = request.useName != 0;
  int32_t longest = 0;
  tScanRanges ranges;
  UsedRanges(*map::gMapDatabase, choice, useName ? &request.name : nullptr, ranges, longest);
  if (Cancelled()) return;
  if (QueriesMaps(useName, longest)) {
    QueryAround(search, started.settings, request.reference, request.category, request.subcategory,
                request.name, useName, kCategoryQueryRadiusNm);
    if (Cancelled()) return;
    // A list the walk has filled is final; otherwise the scan below adds to the same rows.
    if (search.Full()) {
      search.SendNearestItems(true);
      return;
    }
  }
  if (longest >= 1) {
    if (!search.KeepRecords()) return;
    if (!ScanRecords(search, ranges, longest, useName, request.name)) return;
  }
  search.SendNearestItems(true);
}

void FindMapItemsByName(const tMapItemsByNameArgs& request, const tNearestOutlet& outlet) {
  tStartedSearch started(static_cast<uint32_t>(request.requestNumber), request.sequence,
                         request.replyTo, request.maxRows, request.reference, outlet);
  tNearestSearch& search = started.search;
  const merged::tReadersGate gate;
  if (gate.Open() && !Cancelled()) {
    // The search itself matches the typed text. The walk gets an empty name and no name flag, so
    // it does not select by name.
    search.SetNameFilter(request.name);
    QueryAround(search, started.settings, request.reference, request.category, request.subcategory,
                tString(), false, request.radiusNm);
    search.ClearNameFilter();
  }
  if (!Cancelled()) search.SendNearestItems(true);
}

}  // namespace search
