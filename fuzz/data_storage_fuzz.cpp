// Fuzz target: the user data store started over a record store file built
// from the input, every record type replayed: waypoints, icons, routes and
// trails into their own keepers, the other kinds into keepers that read each
// payload with the value types' stream forms; then committed, compacted and
// started again.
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
// (for inputs whose records cannot reach the byte budget, which would make
// what the replay takes depend on the file order).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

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

int32_t Left(const tStream& s) { return s.Size() - s.ReadPosition(); }

// A stream over bytes written to a memory stream, for the round trips.
template <class Write>
tBytes Written(Write write) {
  tMemoryStream stream;
  write(static_cast<tStream&>(stream));
  return stream.Buffer() ? tBytes(stream.Buffer(), stream.Buffer() + stream.WritePosition()) : tBytes();
}
struct tReader {
  explicit tReader(tBytes b) : bytes(std::move(b)) { stream.SetBuffer(bytes.data(), static_cast<int32_t>(bytes.size())); }
  tBytes bytes;
  tMemoryStream stream;
};

// Reads a record's payload with the value types; false for a payload the
// kinds would pass over.
bool ReadPayload(tDataStorage& store, const tRecordKey& key, tStream& data) {
  switch (key.type) {
    case kRecordWaypoint: {
      // Outside bytes can hold names the writer cannot give back whole (a
      // zero character inside): what the writer wrote once comes back byte
      // for byte.
      tWaypoint w;
      ReadStoredWaypoint(data, w);
      const tBytes once = Written([&](tStream& s) { WriteStoredWaypoint(s, w); });
      tReader again(once);
      tWaypoint back;
      ReadStoredWaypoint(again.stream, back);
      Check(Left(again.stream) == 0);
      Check(Written([&](tStream& s) { WriteStoredWaypoint(s, back); }) == once);
      return true;
    }
    case kRecordIcon: {
      tIcon icon;
      ReadIcon(data, icon);
      return true;
    }
    case kRecordRoute: {
      tString name;
      uint8_t reversed = 0;
      int16_t count = -1;
      data.ReadString(name).ReadByte(reversed).ReadShort(count);
      if (count < 0 || count > kMaxRoutePoints || Left(data) < 2 * count + 4) return false;
      for (int16_t i = 0, slot = 0; i < count; ++i) data.ReadShort(slot);
      int32_t flags = 0;
      data.ReadInt(flags);
      return true;
    }
    case kRecordTrailHeader: {
      tString name;
      int16_t maxPoints = 0;
      uint8_t flags = 0;
      data.ReadString(name).ReadShort(maxPoints).ReadByte(flags);
      return true;
    }
    case kRecordTrailBlock: {
      uint16_t n = 0;
      data.ReadWord(n);
      if (n < 1 || n > kTrailBlockPoints) return false;
      tPointList points;
      Check(points.SetCount(n));
      if (!ReadPointItems(data, points, 0, n)) return false;
      const tBytes once = Written([&](tStream& s) { Check(WritePointItems(s, points, 0, n)); });
      tReader again(once);
      tPointList back;
      Check(back.SetCount(n));
      Check(ReadPointItems(again.stream, back, 0, n) && back.Equals(points));
      return true;
    }
    case kRecordLayoutGroup: {
      tString name;
      int16_t tag = 0;
      data.ReadString(name).ReadShort(tag);
      return true;
    }
    case kRecordLayout: {
      tString name;
      int16_t tag = 0;
      int16_t count = -1;
      data.ReadString(name).ReadShort(tag).ReadShort(count);
      if (count < 0 || count > kMaxLayoutWindows) return false;
      for (int16_t i = 0; i < count; ++i) {
        tLayoutWindow window;
        ReadLayoutWindow(data, window);
        const tBytes once = Written([&](tStream& s) { WriteLayoutWindow(s, window); });
        Check(once.size() == 19);
        tReader again(once);
        tLayoutWindow back;
        ReadLayoutWindow(again.stream, back);
        Check(back == window);
      }
      return true;
    }
    case kRecordSettings: {
      int16_t n = 0;
      data.ReadShort(n);
      if (n < 0 || n > Left(data)) return false;
      tBytes payload(static_cast<size_t>(n));
      if (n > 0) data.Read(payload.data(), n);
      tMemoryStream stream;
      Check(SetStreamContents(stream, payload.data(), n));
      Check(stream.Size() == n && stream.WritePosition() == n);
      // A stored demo mode flag asks the start-up to clear the user data.
      if (key.index == 85 && key.second == 0 && n == 1 && payload[0] != 0) store.SetAllRepairFlags();
      return true;
    }
    case kRecordLayoutIndex: {
      int16_t groups = -1;
      int16_t active = 0;
      data.ReadShort(groups).ReadShort(active);
      if (groups < 0 || groups > 10) return false;
      for (int16_t g = 0; g < groups; ++g) {
        int16_t index = 0, layouts = -1, current = 0;
        data.ReadShort(index).ReadShort(layouts).ReadShort(current);
        if (layouts < 0 || layouts > 10) return false;
        for (int16_t l = 0, value = 0; l < 2 * layouts; ++l) data.ReadShort(value);
      }
      return true;
    }
    case kRecordMapCategories: {
      int16_t categories = -1;
      data.ReadShort(categories);
      for (int16_t c = 0; c < categories && Left(data) >= 7; ++c) {
        int32_t mapKey = 0;
        uint8_t on = 0;
        int16_t subcategories = 0;
        data.ReadInt(mapKey).ReadByte(on).ReadShort(subcategories);
        for (int16_t k = 0; k < subcategories && Left(data) >= 5; ++k) data.ReadInt(mapKey).ReadByte(on);
      }
      return categories >= 0;
    }
    default:
      Check(false);
      return false;
  }
}

// One kind's items: each a key, the payload after it and its record link.
class tReadingKeeper : public tKindKeeper {
 public:
  struct tItem {
    tRecordKey key;
    tBytes rest;
    tRecordLink link;
  };

  tReadingKeeper(tDataStorage& store, tUserDataKind kind) : store_(store), kind_(kind) {
    store_.BindKeeper(kind_, this);
  }
  ~tReadingKeeper() override { store_.BindKeeper(kind_, nullptr); }

  void ReplayRecord(const tRecordKey& key, int32_t offset, tStream& data) override {
    Check(IsKeyInRange(key));
    tUserDataKind kind;
    Check(KindOfRecord(key.type, kind) && kind == kind_);
    tBytes rest(static_cast<size_t>(Left(data)));
    if (!rest.empty()) data.Read(rest.data(), static_cast<int32_t>(rest.size()));
    tReader payload(rest);
    if (!ReadPayload(store_, key, payload.stream)) return;
    // Icons carry no key: each record is an icon of its own.
    tItem* item = key.type == kRecordIcon ? nullptr : Find(key);
    if (!item) {
      items_.push_back({key, {}, {}});
      item = &items_.back();
    }
    item->rest = rest;
    store_.AdoptReplayed(item->link, offset);
  }
  bool MoveRecord(const tRecordKey& key, int32_t newOffset, int32_t oldOffset, tStream&) override {
    for (tItem& item : items_) {
      if (item.key == key && tDataStorage::FollowMove(item.link, newOffset, oldOffset)) return true;
    }
    return false;
  }
  void DeleteAll() override {
    std::vector<tItem> kept;
    for (tItem& item : items_) {
      // The settings kind keeps the demo mode and usage records.
      const bool keep = item.key.type == kRecordSettings && (item.key.index == 85 || item.key.index == 86);
      if (keep) {
        kept.push_back(item);
      } else {
        store_.DeleteItemRecord(item.link);
      }
    }
    items_ = kept;
  }
  void CommitUnstored() override {
    for (tItem& item : items_) {
      const tBytes& rest = item.rest;
      store_.CommitItem(item.link, item.key, [&](tStream& s) {
        if (!rest.empty()) s.Write(rest.data(), static_cast<int32_t>(rest.size()));
      });
    }
  }

  std::vector<tItem>& Items() { return items_; }

 private:
  tItem* Find(const tRecordKey& key) {
    for (tItem& item : items_) {
      if (item.key == key) return &item;
    }
    return nullptr;
  }

  tDataStorage& store_;
  tUserDataKind kind_;
  std::vector<tItem> items_;
};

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
  tMemory() : store(records, compaction), points(store) {
    for (int32_t k = 0; k < kUserDataKindCount; ++k) {
      const auto kind = static_cast<tUserDataKind>(k);
      if (!tPointKeepers::Keeps(kind)) keepers.push_back(std::make_unique<tReadingKeeper>(store, kind));
    }
  }
  ~tMemory() { keepers.clear(); }

  // Every item refers to a valid record of its own type.
  void CheckLinks() {
    for (auto& keeper : keepers) {
      for (auto& item : keeper->Items()) {
        int32_t type = -1;
        uint16_t length = 0;
        Check(records.Read(item.link.offset, type, length) == kRecordOk && type == item.key.type);
      }
    }
    points.VisitRecords([&](const tRecordKey& key, const tRecordLink& link) {
      int32_t type = -1;
      uint16_t length = 0;
      Check(!link.IsStored() || (records.Read(link.offset, type, length) == kRecordOk && type == key.type));
    });
  }
  std::vector<std::tuple<int32_t, int32_t, int32_t, tBytes>> Contents() {
    std::vector<std::tuple<int32_t, int32_t, int32_t, tBytes>> all;
    for (auto& keeper : keepers) {
      for (auto& item : keeper->Items()) all.emplace_back(item.key.type, item.key.index, item.key.second, item.rest);
    }
    points.Contents(all);
    std::sort(all.begin(), all.end());
    return all;
  }

  tRecordStore records;
  tEventFlags compaction{1};
  tDataStorage store;
  tPointKeepers points;
  std::vector<std::unique_ptr<tReadingKeeper>> keepers;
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
  if (!fuzz::WriteStoreFile(path, file.data(), file.size())) return 0;

  std::vector<std::tuple<int32_t, int32_t, int32_t, tBytes>> before;
  {
    tMemory unit;
    Check(unit.store.Start(path.c_str()) == 0);
    unit.CheckLinks();
    if (options & 1) {
      int n = 0;
      for (auto& keeper : unit.keepers) {
        for (auto& item : keeper->Items()) {
          if (n++ % 2 == 0) item.link.MarkUnstored();
        }
      }
      unit.points.Touch();
      Check(unit.store.CommitAll() == kStoreDone);
      unit.CheckLinks();
    }
    if (options & 2) {
      unit.store.CompactAll();
      unit.CheckLinks();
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
  return 0;
}
