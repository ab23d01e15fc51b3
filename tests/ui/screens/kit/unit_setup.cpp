/*
 * Prepares and reads back what a unit keeps: its memory file and the maps on its card. The store
 * functions hold a tOpenStore on the file for the length of one call and work through the storage
 * client or the settings functions, so no state passes between calls but the file itself. Seeding
 * belongs before the unit starts and reading after it closes. The slots that SeedWaypoints returns
 * are the ones SeedRoute takes.
 */
#include "unit_setup.h"

#include <filesystem>
#include <fstream>

#include "host/model_table.h"
#include "kernel/settings_store.h"
#include "kernel/stream.h"
#include "ui/framework/page_manager.h"
#include "unit_store.h"
#include "userdata/data_storage_client.h"
#include "userdata/point_list.h"
#include "userdata/settings_groups.h"
#include "userdata/store_limits.h"

namespace screens_kit {

using app::testing::tOpenStore;
using app::testing::tUnitRun;

// Takes the first row of the family that fits; a negative feature matches any value. Empty when no
// row does.
std::string ModelWith(int32_t family, int32_t feature2, int32_t feature4) {
  for (int i = 0; i < host::ModelCount(); ++i) {
    const host::tModelRecord& row = host::kModelTable[i];
    if (row.Family != family) continue;
    if (feature2 >= 0 && row.Feature2 != feature2) continue;
    if (feature4 >= 0 && row.Feature4 != feature4) continue;
    // A name an earlier row's name begins picks that row instead.
    if (host::FindModelRow(host::kModelTable, host::ModelCount(), row.Name) != i) continue;
    return row.Name;
  }
  return "";
}

void StorePageSettings(const tUnitRun& unit, bool easyMode, int32_t operatingMode) {
  tOpenStore store(unit.MemoryFile());
  ui::framework::tPageSettings pages;
  pages.easyMode = easyMode ? 1 : 0;
  pages.operatingMode = operatingMode;
  // The bytes come from the page settings' own writer, so the layout is not repeated here. Fields
  // other than the two set above are stored as constructed, replacing what the record held.
  kernel::tMemoryStream stream;
  ui::framework::WritePageSettings(stream, pages);
  kernel::SaveSettingsRecord(ui::framework::kPageSettingsRecord, 0, stream);
}

std::vector<int16_t> SeedWaypoints(const tUnitRun& unit, const std::vector<tSeedWaypoint>& waypoints) {
  tOpenStore store(unit.MemoryFile());
  userdata::tDataStorageClient client;
  std::vector<int16_t> slots;
  for (const tSeedWaypoint& w : waypoints) {
    userdata::tWaypoint waypoint;
    waypoint.name = tString::FromText(w.name.c_str());
    waypoint.position = w.position;
    waypoint.flags = w.flags;
    waypoint.symbol = w.symbol;
    waypoint.altitude = w.altitude;
    int16_t slot = -1;
    // The first refusal ends the seeding. No entry is skipped before it, so slots[i] always
    // belongs to waypoints[i], and a shorter result shows how many were stored.
    if (client.AddWaypoint(waypoint, slot) != 0) break;
    slots.push_back(slot);
  }
  return slots;
}

std::vector<int16_t> SeedIcons(const tUnitRun& unit, const std::vector<tMercatorPos>& positions,
                               int32_t symbol) {
  tOpenStore store(unit.MemoryFile());
  userdata::tDataStorageClient client;
  std::vector<int16_t> indexes;
  for (const tMercatorPos& p : positions) {
    userdata::tIcon icon;
    icon.position = p;
    icon.symbol = symbol;
    int16_t index = -1;
    // Ends at the first refusal as SeedWaypoints does, so indexes[i] belongs to positions[i].
    if (client.AddIcon(icon, index) != 0) break;
    indexes.push_back(index);
  }
  return indexes;
}

int16_t SeedRoute(const tUnitRun& unit, const std::string& name, const std::vector<int16_t>& waypointSlots) {
  tOpenStore store(unit.MemoryFile());
  userdata::tDataStorageClient client;
  int16_t slot = -1;
  // Only a refused route gives -1; later failures still return the slot.
  if (client.AddRoute(0, slot) != 0) return -1;
  client.SetRouteName(slot, tString::FromText(name.c_str()));
  for (size_t i = 0; i < waypointSlots.size(); ++i) {
    // A refused point ends the route but does not undo it: with three slots and the second
    // refused, a route of one point is committed.
    if (client.InsertRoutePoint(slot, static_cast<int16_t>(i), waypointSlots[i]) != 0) break;
  }
  client.CommitRoute(slot);
  return slot;
}

int16_t SeedTrail(const tUnitRun& unit, const std::string& name, const std::vector<tMercatorPos>& points) {
  tOpenStore store(unit.MemoryFile());
  userdata::tDataStorageClient client;
  int16_t slot = -1;
  if (client.AddTrail(slot) != 0) return -1;
  client.SetTrailName(slot, tString::FromText(name.c_str()));
  userdata::tPointList list;
  // With no points, or a list that cannot be sized, the trail is still committed, with its name
  // and nothing appended.
  if (!points.empty() && list.SetCount(static_cast<int32_t>(points.size()))) {
    for (size_t i = 0; i < points.size(); ++i) {
      list.SetAt(static_cast<int32_t>(i), points[i]);
      // The first point has none before it to join. Three points get false, true, true.
      list.SetConnected(static_cast<int32_t>(i), i > 0);
    }
    client.AppendTrailPoints(slot, list);
  }
  client.CommitTrail(slot);
  return slot;
}

bool SeedSettingsRecord(const tUnitRun& unit, int32_t id, int16_t entry, const std::vector<uint8_t>& bytes) {
  tOpenStore store(unit.MemoryFile());
  kernel::tMemoryStream stream;
  // The bytes are stored as given, unchecked, so a test can also store a record the unit would not
  // write.
  for (uint8_t b : bytes) stream.WriteByte(b);
  return kernel::SaveSettingsRecord(id, entry, stream) == 0;
}

bool StoreSettings(const tUnitRun& unit, const std::function<void()>& save) {
  tOpenStore store(unit.MemoryFile());
  // Keeps save from running without an open store. True says that save was called; its own result
  // is not seen here.
  if (!store.started) return false;
  save();
  return true;
}

bool SeedLastPosition(const tUnitRun& unit, const tGeoPos& position) {
  tOpenStore store(unit.MemoryFile());
  userdata::SaveLastPosition({position.latitude, position.longitude, 0.0, 0.0});
  // Read back and compared exactly, so the result rests on what the store returns and not on the
  // save call.
  userdata::tLastPosition stored;
  userdata::LoadLastPosition(stored);
  return stored.latitude == position.latitude && stored.longitude == position.longitude;
}

namespace {

// Adds items until the store holds limit of them: add makes one in a new
// slot and answers the store's result.
template <class tCount, class tAdd>
void FillTo(const tUnitRun& unit, int32_t limit, tCount count, tAdd add) {
  tOpenStore store(unit.MemoryFile());
  userdata::tDataStorageClient client;
  int16_t held = 0;
  count(client, held);
  // Counts from what the store already holds: with 3 items and a limit of 10 the loop runs from 3
  // to 9 and adds seven.
  for (int32_t i = held; i < limit; ++i) {
    // A refusal ends the filling without telling the caller; ReadStoreCounts shows the number
    // reached.
    if (add(client) != 0) break;
  }
}

}  // namespace

void FillWaypoints(const tUnitRun& unit) {
  int32_t n = 0;
  FillTo(
      unit, userdata::kMaxWaypoints, [](auto& client, int16_t& count) { client.GetWaypointCount(count); },
      [&n](userdata::tDataStorageClient& client) {
        userdata::tWaypoint waypoint;
        client.MakeWaypointName(waypoint.name);
        // n rises with each call, so the new waypoints lie apart, at 4400000, 4400010, 4400020 and
        // so on, however many were there before.
        waypoint.position = tMercatorPos{4400000 + 10 * n++, -8000000};
        waypoint.symbol = 18;
        int16_t slot = -1;
        return client.AddWaypoint(waypoint, slot);
      });
}

// Uses up the store's space and not just one item count. Long trails go in first, then icons and
// waypoints, which may still fit where another such trail does not. Each stage ends at its limit
// or at the first refusal.
void FillByteBudget(const tUnitRun& unit) {
  tOpenStore store(unit.MemoryFile());
  userdata::tDataStorageClient client;
  // A list holds at most 9999 points: a trail of its length takes all but
  // the last block's one point.
  constexpr int32_t kListPoints = userdata::kMaxTrailPoints - 1;
  userdata::tPointList points;
  if (points.SetCount(kListPoints)) {
    for (int32_t i = 0; i < kListPoints; ++i) {
      points.SetAt(i, tMercatorPos{4400000 + i, -8000000});
      // One unbroken line: just the first point is not joined to one before it.
      points.SetConnected(i, i > 0);
    }
  }
  for (int32_t t = 0; t < userdata::kMaxTrails; ++t) {
    int16_t slot = -1;
    if (client.AddTrail(slot) != 0) break;
    // Set before the append; the list is one point shorter than this limit.
    client.SetTrailMaxPoints(slot, userdata::kMaxTrailPoints);
    const int32_t appended = client.AppendTrailPoints(slot, points);
    // Committed before the result is looked at, so the trail whose points were refused also stays
    // in the store and takes a slot.
    client.CommitTrail(slot);
    if (appended != 0) break;
  }
  for (int32_t i = 0; i < userdata::kMaxIcons; ++i) {
    userdata::tIcon icon;
    // Icons start from 4300000, waypoints below from 4200000 and trails from 4400000, which tells
    // the kinds apart by position.
    icon.position = tMercatorPos{4300000 + 10 * i, -8000000};
    icon.symbol = 10000;
    int16_t index = -1;
    if (client.AddIcon(icon, index) != 0) break;
  }
  for (int32_t i = 0; i < userdata::kMaxWaypoints; ++i) {
    userdata::tWaypoint waypoint;
    // Asked for anew on each pass, after the waypoint before it has been stored.
    client.MakeWaypointName(waypoint.name);
    waypoint.position = tMercatorPos{4200000 + 10 * i, -8000000};
    int16_t slot = -1;
    if (client.AddWaypoint(waypoint, slot) != 0) break;
  }
}

void FillRoutes(const tUnitRun& unit) {
  FillTo(
      unit, userdata::kMaxRoutes, [](auto& client, int16_t& n) { client.GetRouteCount(n); },
      [](userdata::tDataStorageClient& client) {
        int16_t slot = -1;
        tString name;
        const int32_t result = client.AddRoute(0, slot);
        // Returned before any naming, as there is no slot to name; the nonzero result ends
        // FillTo's loop.
        if (result != 0) return result;
        client.MakeRouteName(0, name);
        client.SetRouteName(slot, name);
        // The route is committed with a name and no points, which is enough to take a slot. A
        // failed commit ends the filling too.
        return client.CommitRoute(slot);
      });
}

void FillTrails(const tUnitRun& unit) {
  FillTo(
      unit, userdata::kMaxTrails, [](auto& client, int16_t& n) { client.GetTrailCount(n); },
      [](userdata::tDataStorageClient& client) {
        int16_t slot = -1;
        tString name;
        const int32_t result = client.AddTrail(slot);
        // As in FillRoutes, a refusal here or at the commit stops FillTo; the trails made are
        // named but empty.
        if (result != 0) return result;
        client.MakeTrailName(0, name);
        client.SetTrailName(slot, name);
        return client.CommitTrail(slot);
      });
}

tStoreCounts ReadStoreCounts(const tUnitRun& unit) {
  tOpenStore store(unit.MemoryFile());
  userdata::tDataStorageClient client;
  tStoreCounts counts;
  client.GetWaypointCount(counts.waypoints);
  client.GetIconCount(counts.icons);
  client.GetRouteCount(counts.routes);
  client.GetTrailCount(counts.trails);
  return counts;
}

std::vector<std::string> ReadWaypointNames(const tUnitRun& unit) {
  tOpenStore store(unit.MemoryFile());
  userdata::tDataStorageClient client;
  int16_t count = 0;
  client.GetWaypointCount(count);
  std::vector<std::string> names;
  for (int16_t n = 0; n < count; ++n) {
    int16_t slot = -1;
    userdata::tWaypoint waypoint;
    // n numbers the stored waypoints, not the slots, so the slot is looked up first. An entry that
    // cannot be read is left out, so the list can be shorter than the count.
    if (client.GetWaypointSlot(n, slot) == 0 && client.GetWaypoint(slot, waypoint) == 0) {
      names.push_back(waypoint.name.ToUtf8());
    }
  }
  return names;
}

bool ReadSettingsRecord(const tUnitRun& unit, int32_t id, int16_t entry, std::vector<uint8_t>& bytes) {
  tOpenStore store(unit.MemoryFile());
  kernel::tMemoryStream stream;
  // On failure bytes keeps the caller's content; it is cleared only once the record has been
  // loaded.
  if (kernel::LoadSettingsRecord(id, entry, stream) != 0) return false;
  bytes.clear();
  // Reads until the read position meets the write position, so a record of any length comes back
  // whole and an empty one gives no bytes.
  while (stream.ReadPosition() < stream.WritePosition()) {
    uint8_t b = 0;
    stream.ReadByte(b);
    bytes.push_back(b);
  }
  return true;
}

int PutScenariosOnCard(const tUnitRun& unit, const std::vector<search_test::tCardSpec>& scenarios) {
  const std::string folder = unit.Folder() + "/Maps0";
  std::filesystem::create_directories(folder);
  int written = 0;
  for (const search_test::tCardSpec& spec : scenarios) {
    const search_test::tBuiltCard card = search_test::Build(spec);
    // Files of the scenarios before this one stay in the folder, so -1 does not mean that nothing
    // was written.
    if (!card.Ok()) return -1;
    for (const search_test::tBuiltLibrary& library : card.libraries) {
      // Libraries on device 0 do not belong on the card; they are neither written nor counted.
      if (library.spec.onDevice0) continue;
      const ky5::tBytes& bytes = library.written.bytes;
      // The stream is a temporary that closes at the end of the statement, so each file is
      // complete before the next begins. A later library of the same file name replaces the
      // earlier one.
      std::ofstream(folder + "/" + library.spec.file, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      ++written;
    }
  }
  return written;
}

std::vector<search_test::tCardSpec> ScreenScenarios() {
  // Held as a copy, so the added place reaches only the list returned here.
  search_test::tCardSpec address = search_test::AddressScenario();
  for (search_test::tLibrarySpec& library : address.libraries) {
    // Appended: the places' indexes the scenario's namings use stay.
    if (library.version == 8 && !library.onDevice0) library.places.push_back({"AUSTIN", "TRAVIS", "TX", "USA"});
  }
  return {search_test::AviationScenario(), search_test::HighwaysScenario(), address,
          search_test::IntersectionsScenario()};
}

}  // namespace screens_kit
