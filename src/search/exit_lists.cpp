#include "search/exit_lists.h"

#include <algorithm>
#include <atomic>
#include <new>

#include "graphics/canvas.h"
#include "map/map_database.h"
#include "map/map_drawing.h"
#include "map/map_items.h"
#include "map/map_query.h"
#include "map/map_renderer.h"
#include "map/map_search.h"
#include "positioning/coord_settings.h"
#include "search/highway_exits.h"
#include "search/merged_index.h"

namespace search {

namespace {

// The nearest-road query's box round the position, each way.
constexpr int32_t kHighwaySearchBox = 240000;

// A list of exit items with its merge cursor.
struct tItemRun {
  tRowArray<tExitItem> items;
  int32_t count = 0;
  int32_t cursor = 0;

  bool Allocate(int32_t n) {
    count = 0;
    cursor = 0;
    return n > 0 && items.Allocate(n);
  }
  void Append(const tExitItem& item) { *items.At(count++) = item; }
  const tExitItem* Current() const { return cursor < count ? items.At(cursor) : nullptr; }
};

// What one library gives a list or a page.
struct tLibraryExits {
  int32_t exitCount = 0;  // E; 0 when the library does not hold the highway
  tItemRun all;
  bool hasCurrent = false;
  tExitItem current;
  tItemRun before;
  tItemRun after;
};

// The per-library states of one call, in library list order.
class tLibraryStates {
 public:
  explicit tLibraryStates(int16_t count) {
    if (count > 0) block_.Assign(HeapNewArray<tLibraryExits>(count));
    count_ = block_ ? count : 0;
  }
  int16_t Count() const { return count_; }
  tLibraryExits& operator[](int16_t n) const { return block_.Get()[n]; }

 private:
  tShared<tLibraryExits> block_;
  int16_t count_ = 0;
};

// Exit j as an item; an exit without a definition keeps its place with
// empty texts and the order value before it. False when it cannot be read.
bool ReadItem(tHighwaySection& section, const tHighwayRecord& highway, int32_t h, int32_t j,
              tExitItem& item) {
  const tExitRef ref{section.Number(), h, j};
  tExitFeature exit;
  const tExitRead read = section.Exit(highway, j, exit);
  if (read == tExitRead::kRead) {
    MakeExitItem(ref, exit.point, item);
    return true;
  }
  item = tExitItem();
  item.row.exit = ref;
  return read == tExitRead::kNoDefinition && section.Order(highway, j, item.order);
}

// The highway of the key in library n when the lists take the library;
// false when it does not hold it.
bool OpenHighway(tHighwaySection& section, int16_t n, const tFindEntry& key, int32_t& h,
                 tHighwayRecord& highway) {
  if (!section.Open(n, true)) return false;
  h = section.Find(key);
  return h >= 0 && section.Highway(h, highway);
}

// Merges the runs of every library, at most limit rows: the best current
// item (first wins (a, b) decides; the first library of equal ones) goes to
// emit, and every run whose current item has its order value moves on.
template <class Run, class First, class Emit>
void Merge(const tLibraryStates& states, Run run, First first, int32_t limit, Emit emit) {
  for (int32_t taken = 0; taken < limit; ++taken) {
    const tExitItem* best = nullptr;
    for (int16_t n = 0; n < states.Count(); ++n) {
      const tExitItem* item = (states[n].*run).Current();
      if (item && (!best || first(item->order, best->order))) best = item;
    }
    if (!best) return;
    const uint32_t order = best->order;
    emit(*best);
    for (int16_t n = 0; n < states.Count(); ++n) {
      tItemRun& r = states[n].*run;
      if (r.Current() && r.Current()->order == order) ++r.cursor;
    }
  }
}

bool Smaller(uint32_t a, uint32_t b) { return a < b; }
bool Greater(uint32_t a, uint32_t b) { return a > b; }

// The exit nearest d0 in the library's highway by the order values: mid,
// and the exits below c and after last, whose order values lie below and
// above d0. False when no exit can be read.
bool Nearest(tHighwaySection& section, const tHighwayRecord& highway, int32_t h, uint32_t d0,
             tExitItem& current, int32_t& c, int32_t& last) {
  const int32_t e = highway.exitCount;
  int32_t lo = 0, hi = e - 1, mid = -1;
  bool found = false;
  while (hi - lo > 0) {
    mid = lo + (hi - lo) / 2;
    if (!ReadItem(section, highway, h, mid, current)) return false;
    if (current.order == d0) {
      found = true;
      break;
    }
    if (current.order < d0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  if (!found && mid != hi) {
    mid = std::clamp(hi, 0, e - 1);
    if (!ReadItem(section, highway, h, mid, current)) return false;
  }
  c = current.order < d0 ? mid + 1 : mid;
  last = current.order > d0 ? mid - 1 : mid;
  return true;
}

// Library n's part of a page round d0.
void ReadPagePart(tLibraryExits& state, tHighwaySection& section, const tHighwayRecord& highway,
                  int32_t h, uint32_t d0, int16_t before, int16_t after) {
  state.exitCount = highway.exitCount;
  int32_t c = 0, last = 0;
  if (highway.exitCount == 0 || !Nearest(section, highway, h, d0, state.current, c, last)) return;
  state.hasCurrent = true;
  const int32_t nBefore = std::min<int32_t>(before, c);
  if (state.before.Allocate(nBefore)) {
    for (int32_t j = c - 1; j >= c - nBefore; --j) {
      tExitItem item;
      if (ReadItem(section, highway, h, j, item)) state.before.Append(item);
    }
  }
  const int32_t nAfter = std::min<int32_t>(after, highway.exitCount - last - 1);
  if (state.after.Allocate(nAfter)) {
    for (int32_t j = last + 1; j <= last + nAfter; ++j) {
      tExitItem item;
      if (ReadItem(section, highway, h, j, item)) state.after.Append(item);
    }
  }
}

// The rows written so far become the list's count; no rows, no block.
void Finish(tExitList& list, int32_t count) {
  if (count == 0) {
    list.Clear();
  } else {
    list.count = count;
  }
}

}  // namespace

void MakeExitItem(const tExitRef& exit, const tPointFeature& feature, tExitItem& item) {
  item.row.exit = exit;
  item.row.name = feature.exitNumber;
  item.row.second = feature.exitText;
  item.row.number = tString::FromInt(feature.mile);
  item.order = static_cast<uint32_t>(feature.order);
}

// ---- the lists ----------------------------------------------------------------------------

int32_t GetHighwayExits(const tFindEntry& key, tExitList& exits) {
  exits.Clear();
  merged::tReadersGate gate;
  if (!gate.Open()) return 0;
  const tLibraryStates states(map::gMapDatabase->libraryCount);
  int64_t sum = 0;
  for (int16_t n = 0; n < states.Count(); ++n) {
    tHighwaySection section;
    int32_t h = 0;
    tHighwayRecord highway;
    if (!OpenHighway(section, n, key, h, highway)) continue;
    tItemRun& all = states[n].all;
    if (!all.Allocate(highway.exitCount)) continue;
    for (int32_t j = 0; j < highway.exitCount; ++j) {
      tExitItem item;
      if (ReadItem(section, highway, h, j, item)) all.Append(item);
    }
    sum += all.count;
  }
  tExitList list;
  if (sum == 0 || !list.Allocate(static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX)))) return 0;
  int32_t count = 0;
  Merge(states, &tLibraryExits::all, &Smaller, list.count,
        [&](const tExitItem& item) { *list.At(count++) = item.row; });
  Finish(list, count);
  exits = list;
  return 0;
}

int32_t GetExitPage(const tExitRef& reference, int16_t before, int16_t after, tExitList& page,
                    int16_t& keyRow, int32_t& total) {
  merged::tReadersGate gate;
  if (!gate.Open()) return 1;
  before = std::max<int16_t>(before, 0);
  after = std::max<int16_t>(after, 0);
  const int16_t libraries = map::gMapDatabase->libraryCount;
  if (reference.library < 0 || reference.library >= libraries) return 1;
  tFindEntry key;
  uint32_t d0 = 0;
  {
    tHighwaySection section;
    tHighwayRecord highway;
    if (!section.Open(static_cast<int16_t>(reference.library), true) ||
        !section.Highway(reference.highway, highway) || reference.exit < 0 ||
        reference.exit >= highway.exitCount ||
        !FetchHighwayEntry(section.Index(), reference.highway, key) ||
        !section.Order(highway, reference.exit, d0)) {
      return 1;
    }
  }
  const tLibraryStates states(libraries);
  int64_t exits = 0;
  for (int16_t n = 0; n < states.Count(); ++n) {
    tHighwaySection section;
    int32_t h = 0;
    tHighwayRecord highway;
    if (!OpenHighway(section, n, key, h, highway)) continue;
    ReadPagePart(states[n], section, highway, h, d0, before, after);
    exits += highway.exitCount;
  }
  tExitList list;
  if (!list.Allocate(int32_t{before} + after + 1)) return 1;
  int32_t count = 0;
  // The nearest preceding exit ends in row before - 1, the farther ones
  // above it.
  Merge(states, &tLibraryExits::before, &Greater, before, [&](const tExitItem& item) {
    ++count;
    *list.At(before - count) = item.row;
  });
  const int32_t u = count;
  if (u > 0 && u < before) {
    for (int32_t i = 0; i < u; ++i) *list.At(i) = *list.At(before - u + i);
  }
  const tExitItem* keyItem = nullptr;
  for (int16_t n = 0; n < states.Count(); ++n) {
    if (states[n].hasCurrent && states[n].current.order == d0) keyItem = &states[n].current;
  }
  if (keyItem) *list.At(count++) = keyItem->row;
  Merge(states, &tLibraryExits::after, &Smaller, after,
        [&](const tExitItem& item) { *list.At(count++) = item.row; });
  Finish(list, count);
  page = list;
  keyRow = static_cast<int16_t>(u);
  total = static_cast<int32_t>(std::min<int64_t>(exits, INT32_MAX));
  return 0;
}

// ---- the exit of a map object --------------------------------------------------------------

bool FindExitOfItem(const tHandle& handle, tExitRef& exit, tFindEntry& highway) {
  exit = tExitRef();
  highway = tFindEntry();
  const tMapItem* item = MapItemOf(handle);
  if (!item || item->Kind() != kMapItemPoint) return false;
  const auto& point = static_cast<const tMapPointItem&>(*item);
  merged::tReadersGate gate;
  tHighwaySection section;
  if (!gate.Open() || !section.Open(point.library, false)) return false;
  for (int32_t i = 0; i < section.HighwayCount(); ++i) {
    tHighwayRecord record;
    if (!section.Highway(i, record) || record.street != point.number) continue;
    for (int32_t j = 0; j < record.exitCount; ++j) {
      int64_t position = 0;
      if (!section.FeaturePosition(record, j, position) || position != point.recordPosition) continue;
      tFindEntry entry;
      FetchHighwayEntry(section.Index(), i, entry);
      exit = tExitRef{section.Number(), i, j};
      highway = entry;
      return true;
    }
    return false;
  }
  return false;
}

void GetExitOfItem(const tExitOfItemArgs& request) {
  auto* reply = new (std::nothrow) tGetExitOfItemReply();
  const tMessageRef held(reply);
  if (!reply) return;
  reply->answer.sequence = request.sequence;
  FindExitOfItem(request.item, reply->answer.exit, reply->answer.highway);
  PostSearchReply(held, request.replyTo);
}

// ---- positions -----------------------------------------------------------------------------

int32_t GetHighwayAtPosition(const tMercatorPos& position, tFindEntry& out) {
  if (!map::gMapDatabase.Built()) return 1;
  tCanvas canvas;
  map::tCanvasDrawTarget target(canvas);
  map::tMapRenderer r(*map::gMapDatabase, 0, map::tMapView(), target);
  r.language = LoadUiLanguage();
  merged::tReadersGate gate;
  if (!gate.Open()) return 1;
  int16_t library = -1;
  tKy5Array<int32_t> streets;
  if (!map::FindNearestLine(r, position, kHighwaySearchBox, library, streets)) return 1;
  tHighwaySection section;
  if (!section.Open(library, true)) return 1;
  for (int32_t k = 0; k < streets.Count(); ++k) {
    for (int32_t h = 0; h < section.HighwayCount(); ++h) {
      tHighwayRecord record;
      if (!section.Highway(h, record) || record.street != streets[k]) continue;
      tFindEntry entry;
      if (!FetchHighwayEntry(section.Index(), h, entry)) return 1;
      out = entry;
      return 0;
    }
  }
  return 1;
}

int32_t FindMapItemByName(const tMercatorPos& position, const tString& name, tHandle& item) {
  if (!map::gMapDatabase.Built()) return 1;
  tCanvas canvas;
  map::tCanvasDrawTarget target(canvas);
  map::tMapRenderer r(*map::gMapDatabase, 0, map::tMapView(), target);
  tUnitsSettings units;
  LoadUnitsSettings(units);
  r.EditUnits() = units;
  r.language = LoadUiLanguage();
  merged::tReadersGate gate;
  if (!gate.Open()) return 1;
  // The name walk shares the category searches' stop, which stays raised
  // from a cancel or a reload of the maps until the next category search
  // starts: this lookup of one item, asked for on the caller's task, must
  // not fail for it. A stop raised while it runs still ends it, and one
  // raised before it is raised again afterwards for the search it was meant
  // for.
  std::atomic<bool>& stop = map::MapSearchStopFlag();
  const bool raised = stop.exchange(false, std::memory_order_acq_rel);
  tHandle found;
  const bool hit = map::FindItemByNameAt(r, position, name, found);
  if (raised) stop.store(true, std::memory_order_release);
  if (!hit) return 1;
  item = found;
  return 0;
}

}  // namespace search
