// Fuzz target: the user data store started over a record store file built
// from the input, every record type replayed into its kind's keeper (the
// waypoints, icons, routes, trails, window layouts, settings records and map
// category switches), then committed, compacted and started again.
//
// Input: one options byte (bit 0: every other item is marked unstored and
// CommitAll runs; bit 1: the store is compacted before the restart), then
// records, each [flags byte][type byte][length, 16 bits little-endian][data]:
// flags bit 0 writes the record zeroed (a deleted record). The records are
// laid back to back with valid checksums, so that the payloads are what
// varies.
//
// Checked: every value the writers write comes back byte for byte; every item
// refers to a valid record of its own type after the start, after CommitAll
// and after compaction; a restart brings back exactly the items there were
// (for the point data, only for inputs whose records cannot reach the byte
// budget, which would make what the replay takes depend on the file order),
// and, once CommitAll has written everything, exactly the layouts, settings
// and map category switches there were, whatever the compaction moved.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "kept_kinds.h"
#include "kernel/event_flags.h"
#include "store_file.h"
#include "kernel/stream.h"
#include "userdata/data_storage.h"
#include "userdata/point_list.h"
#include "userdata/route_keeper.h"
#include "userdata/store_containers.h"
#include "userdata/trail_keeper.h"
#include "userdata/value_types.h"
#include "userdata/waypoint_keeper.h"

namespace {

using namespace userdata;
using tBytes = std::vector<uint8_t>;

void Check(bool ok) {
  if (!ok) std::abort();
}

// A stream over bytes written to a memory stream, for the round trips.
template <class Write>
tBytes Written(Write write) {
  tMemoryStream stream;
  write(static_cast<tStream&>(stream));
  return stream.Buffer() ? tBytes(stream.Buffer(), stream.Buffer() + stream.WritePosition()) : tBytes();
}
// The store's own keepers of waypoints, icons, routes and trails.
struct tPointKeepers {
  explicit tPointKeepers(tDataStorage& store) : waypoints(store), icons(store), routes(store), trails(store) {}

  static bool Keeps(tUserDataKind kind) {
    return kind == tUserDataKind::kWaypoints || kind == tUserDataKind::kIcons || kind == tUserDataKind::kRoutes ||
           kind == tUserDataKind::kTrails;
  }
  template <class Visit>
  void VisitRecords(Visit visit) {
    waypoints.VisitRecords(visit);
    icons.VisitRecords(visit);
    routes.VisitRecords(visit);
    trails.VisitRecords(visit);
  }
  // Every other item changed in memory and changed back, so that CommitAll
  // (or the change itself, for a waypoint) writes it again.
  void Touch() {
    int16_t count = 0;
    waypoints.GetWaypointCount(count);
    for (int16_t n = 0; n < count; n += 2) {
      int16_t slot = 0;
      tWaypoint w;
      waypoints.GetWaypointSlot(n, slot);
      waypoints.GetWaypoint(slot, w);
      waypoints.SetWaypoint(slot, w);
    }
    routes.GetRouteCount(count);
    for (int16_t n = 0; n < count; n += 2) {
      int16_t slot = 0;
      uint8_t reversed = 0;
      routes.GetRouteSlot(n, slot);
      routes.GetRouteReversed(slot, reversed);
      routes.SetRouteReversed(slot, !reversed);
      routes.SetRouteReversed(slot, reversed);
    }
    trails.GetTrailCount(count);
    for (int16_t n = 0; n < count; n += 2) {
      int16_t slot = 0;
      tString name;
      trails.GetTrailSlot(n, slot);
      trails.GetTrailName(slot, name);
      trails.SetTrailName(slot, name);
    }
  }
  // Each item as (type, slot, 0, its stream form), read through the
  // operations the rest of the unit uses.
  void Contents(std::vector<std::tuple<int32_t, int32_t, int32_t, tBytes>>& all) {
    int16_t count = 0;
    waypoints.GetWaypointCount(count);
    for (int16_t n = 0; n < count; ++n) {
      int16_t slot = 0;
      tWaypoint w;
      Check(waypoints.GetWaypointSlot(n, slot) == kStoreDone && waypoints.GetWaypoint(slot, w) == kStoreDone);
      all.emplace_back(kRecordWaypoint, slot, 0, Written([&](tStream& s) { WriteStoredWaypoint(s, w); }));
    }
    icons.GetIconCount(count);
    for (int16_t n = 0; n < count; ++n) {
      tIcon icon;
      Check(icons.GetIcon(n, icon) == kStoreDone);
      all.emplace_back(kRecordIcon, 0, 0, Written([&](tStream& s) { WriteIcon(s, icon); }));
    }
    routes.GetRouteCount(count);
    for (int16_t n = 0; n < count; ++n) {
      int16_t slot = 0;
      tRoute route;
      bool flag = false;
      Check(routes.GetRouteSlot(n, slot) == kStoreDone && routes.GetRouteName(slot, route.name) == kStoreDone);
      routes.GetRouteReversed(slot, route.reversed);
      routes.GetRouteFlag(slot, flag);
      route.flagWord = flag;
      routes.GetRoutePointCount(slot, route.pointCount);
      for (int16_t p = 0; p < route.pointCount; ++p) Check(routes.GetRoutePoint(slot, p, route.points[p]) == kStoreDone);
      all.emplace_back(kRecordRoute, slot, 0, Written([&](tStream& s) { WriteRouteBody(s, route); }));
    }
    trails.GetTrailCount(count);
    for (int16_t n = 0; n < count; ++n) {
      int16_t slot = 0;
      tTrailHeader header;
      int16_t points = 0;
      Check(trails.GetTrailSlot(n, slot) == kStoreDone && trails.GetTrailName(slot, header.name) == kStoreDone);
      trails.GetTrailVisible(slot, header.shown);
      trails.GetTrailStyle(slot, header.colour, header.style);
      trails.GetTrailMaxPoints(slot, header.maxPoints);
      trails.GetTrailPointCount(slot, points);
      Check(points >= 0 && points <= kMaxTrailPoints);
      tBytes form = Written([&](tStream& s) {
        WriteTrailHeaderBody(s, header);
        for (int16_t start = 0; start < points; start = static_cast<int16_t>(start + 5000)) {
          const int16_t n = static_cast<int16_t>(std::min(points - start, 5000));
          tPointList list;
          Check(trails.GetTrailPoints(slot, start, n, list) == kStoreDone && list.Count() == n);
          // The first point's line bit joins it to nothing.
          for (int16_t i = 0; i < n; ++i) {
            WriteMercatorPos(s, list.At(i));
            s.WriteByte(start + i > 0 && list.IsConnected(i));
          }
        }
      });
      all.emplace_back(kRecordTrailHeader, slot, 0, form);
    }
  }

  tWaypointKeeper waypoints;
  tIconKeeper icons;
  tRouteKeeper routes;
  tTrailKeeper trails;
};

struct tMemory {
  tMemory() : store(records, compaction), points(store), layouts(store), settings(store), categories(store) {}

  // Every item refers to a valid record of its own type.
  void CheckLinks() {
    points.VisitRecords([&](const tRecordKey& key, const tRecordLink& link) {
      int32_t type = -1;
      uint16_t length = 0;
      Check(!link.IsStored() || (records.Read(link.offset, type, length) == kRecordOk && type == key.type));
    });
  }
  std::vector<std::tuple<int32_t, int32_t, int32_t, tBytes>> Contents() {
    std::vector<std::tuple<int32_t, int32_t, int32_t, tBytes>> all;
    points.Contents(all);
    std::sort(all.begin(), all.end());
    return all;
  }

  // What the kinds kept by the store's own keepers hold.
  std::string KeptKinds() {
    std::string categoryState = fuzz::MapCategoriesState(store, categories);
    // Keys stay in ascending order, each once, at both levels.
    {
      tMutexGuard guard(store.Mutex());
      const tMapCategory* previous = nullptr;
      for (const tMapCategory* c = categories.Tree().First(); c; previous = c, c = c->Next()) {
        Check(!previous || previous->key < c->key);
        const tMapSubcategory* before = nullptr;
        for (const tMapSubcategory* i = c->subcategories.First(); i; before = i, i = i->Next()) {
          Check(!before || before->key < i->key);
        }
      }
    }
    return fuzz::LayoutsState(layouts) + "\n" + fuzz::SettingsState(settings) + "\n" + categoryState + "\n" +
           std::to_string(store.BytesInUse());
  }

  tRecordStore records;
  tEventFlags compaction{1};
  tDataStorage store;
  tPointKeepers points;
  tWindowLayouts layouts;
  tSettingsRecords settings;
  tMapCategorySwitches categories;
};

// The most a record can add to the waypoints', icons', routes' and trails'
// byte budget: its item's cost with a name as long as the whole record.
int32_t MostCost(uint8_t type, size_t length) {
  const auto n = static_cast<int32_t>(length);
  switch (type) {
    case kRecordWaypoint: return kWaypointCost + n;
    case kRecordIcon: return kIconCost;
    case kRecordRoute: return kRouteCost + n;
    case kRecordTrailHeader: return kTrailCost + n;
    case kRecordTrailBlock: return kTrailCost + kTrailBlockCost;
    default: return 0;
  }
}

// The file the input describes; fits is cleared when its records could
// reach the waypoints', icons', routes' and trails' limits.
tBytes BuildFile(const uint8_t* data, size_t size, bool& fits) {
  int64_t cost = 0;
  int32_t icons = 0;
  tBytes file(kRecordStoreBytes, kErasedByte);
  size_t at = 0;
  size_t i = 1;
  while (i + 4 <= size) {
    const uint8_t flags = data[i];
    const uint8_t type = static_cast<uint8_t>(data[i + 1] % kRecordTypeCount);
    size_t length = data[i + 2] | data[i + 3] << 8;
    i += 4;
    length = std::min({length, size - i, static_cast<size_t>(kMaxRecordDataBytes)});
    const size_t total = length + kRecordOverheadBytes;
    if (at + total > file.size()) break;
    uint32_t sum = 0;
    const uint8_t head[4] = {kRecordMark, type, static_cast<uint8_t>(length & 0xFF), static_cast<uint8_t>(length >> 8)};
    for (int k = 0; k < 4; ++k) sum += file[at + k] = head[k];
    for (size_t k = 0; k < length; ++k) sum += file[at + 4 + k] = data[i + k];
    const uint16_t check = static_cast<uint16_t>(~sum);
    file[at + 4 + length] = static_cast<uint8_t>(check & 0xFF);
    file[at + 5 + length] = static_cast<uint8_t>(check >> 8);
    if (flags & 1) {
      std::fill(file.begin() + static_cast<std::ptrdiff_t>(at), file.begin() + static_cast<std::ptrdiff_t>(at + total), 0);
    } else {
      cost += MostCost(type, length);
      icons += type == kRecordIcon;
    }
    at += total;
    i += length;
  }
  fits = cost <= kPointDataCeiling && icons <= kMaxIcons;
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t options = data[0];
  const std::string& path = fuzz::StoreFilePath("data_storage_fuzz");
  bool fits = true;
  const tBytes file = BuildFile(data, size, fits);
  fuzz::RemoveKeptFiles(path);
  if (!fuzz::WriteStoreFile(path, file.data(), file.size())) return 0;

  std::vector<std::tuple<int32_t, int32_t, int32_t, tBytes>> before;
  // Empty when the record store could not take everything.
  std::string kept;
  {
    tMemory unit;
    Check(unit.store.Start(path.c_str()) == 0);
    unit.CheckLinks();
    if (options & 1) {
      unit.points.Touch();
      Check(unit.store.CommitAll() == kStoreDone);
      unit.CheckLinks();
    }
    // The layout index is written last, and needs at least the room any
    // record of the three kinds before it needed: once it is written, so is
    // everything.
    const int32_t index = unit.layouts.IndexRecordOffset();
    Check(unit.store.CommitAll() == kStoreDone);
    if (unit.layouts.IndexRecordOffset() != index) kept = unit.KeptKinds();
    if (options & 2) {
      unit.store.CompactAll();
      unit.CheckLinks();
      if (!kept.empty()) Check(unit.KeptKinds() == kept);
    }
    before = unit.Contents();
  }
  tMemory again;
  Check(again.store.Start(path.c_str()) == 0);
  again.CheckLinks();
  std::vector<std::tuple<int32_t, int32_t, int32_t, tBytes>> after = again.Contents();
  if (!fits) {
    // What the replay took of the point data depended on the file order.
    auto isPointData = [](const auto& item) { return std::get<0>(item) <= kRecordTrailBlock; };
    std::erase_if(before, isPointData);
    std::erase_if(after, isPointData);
  }
  Check(after == before);
  if (!kept.empty()) Check(again.KeptKinds() == kept);
  return 0;
}
