#pragma once
// tDataStorageClient: how every subsystem uses the user data store
// (component 6). It sends no message for its work: each method calls the
// store's own operation directly, in the caller's task, where the operation
// takes the store mutex; so calls from different tasks never interleave with
// each other or with a compaction step. A call made before the DataStorage
// task has started the store waits for the start (tDataStorage::AwaitStart).
//
// Every method answers the code of the operation it calls, as the keeper's
// header documents it (0 done; store_limits.h names the rest), and clears its
// out values when that fails. The deletions, which cannot fail, answer 0.
//
// tSettingsClient is the same client under a class of its own, for the
// settings groups (settings_groups.h).
//
// Context: tasks (and tests without a kernel), never the interrupt bracket.
// A client is made on the stack around a few calls: building one registers
// a reply mailbox, as every component client does.

#include <cstdint>

#include "kernel/component_client.h"
#include "kernel/stream.h"
#include "kernel/string.h"
#include "userdata/data_storage_task.h"
#include "userdata/layer.h"
#include "userdata/point_list.h"
#include "userdata/value_types.h"

namespace userdata {

class tDataStorageClient : public tComponentClient {
 public:
  tDataStorageClient();
  ~tDataStorageClient() override;

  // --- Waypoints (waypoint_keeper.h) ---
  int32_t GetWaypointCount(int16_t& count);
  int32_t GetWaypointSlot(int16_t n, int16_t& slot);
  int32_t GetWaypointListPosition(int16_t slot, int16_t& position);
  int32_t GetWaypoint(int16_t slot, tWaypoint& waypoint);
  int32_t AddWaypoint(const tWaypoint& waypoint, int16_t& slot);
  int32_t SetWaypoint(int16_t slot, const tWaypoint& waypoint);
  int32_t DeleteWaypoint(int16_t slot);
  int32_t DeleteAllWaypoints();
  int32_t FindHomeWaypoint(int32_t language, tWaypoint& waypoint, int16_t& slot);
  int32_t SaveHomeWaypoint(int32_t language, const tWaypoint& waypoint, int16_t& slot);
  int32_t FindHomeWaypoint(tWaypoint& waypoint, int16_t& slot);
  int32_t SaveHomeWaypoint(const tWaypoint& waypoint, int16_t& slot);
  int32_t MakeWaypointName(tString& name);

  // --- Icons (waypoint_keeper.h) ---
  int32_t GetIconCount(int16_t& count);
  int32_t GetIcon(int16_t n, tIcon& icon);
  int32_t AddIcon(const tIcon& icon, int16_t& index);
  int32_t DeleteIcon(int16_t n);
  int32_t DeleteAllIcons();

  // --- Routes (route_keeper.h) ---
  int32_t GetRouteCount(int16_t& count);
  int32_t GetRouteSlot(int16_t n, int16_t& slot);
  int32_t GetRouteListPosition(int16_t slot, int16_t& position);
  int32_t AddRoute(uint8_t temporary, int16_t& slot);
  int32_t SetRouteName(int16_t slot, const tString& name);
  int32_t GetRouteName(int16_t slot, tString& name);
  int32_t GetRouteFlag(int16_t slot, bool& flag);
  int32_t SetRouteFlag(int16_t slot, bool flag);
  int32_t IsRouteTemporary(int16_t slot, uint8_t& temporary);
  int32_t SetRouteReversed(int16_t slot, uint8_t reversed);
  int32_t GetRouteReversed(int16_t slot, uint8_t& reversed);
  int32_t DeleteRoute(int16_t slot);
  int32_t DeleteTemporaryRoutes();
  int32_t DeleteAllRoutes();
  int32_t GetRoutePointCount(int16_t slot, int16_t& count);
  int32_t GetRoutePoint(int16_t slot, int16_t n, int16_t& waypoint);
  int32_t InsertRoutePoint(int16_t slot, int16_t n, int16_t waypoint);
  int32_t RemoveRoutePoint(int16_t slot, int16_t n);
  int32_t CommitRoute(int16_t slot);
  int32_t MakeRouteName(int32_t language, tString& name);

  // --- Trails (trail_keeper.h) ---
  int32_t GetTrailCount(int16_t& count);
  int32_t GetTrailSlot(int16_t n, int16_t& slot);
  int32_t GetTrailListPosition(int16_t slot, int16_t& position);
  int32_t AddTrail(int16_t& slot);
  int32_t SetTrailName(int16_t slot, const tString& name);
  int32_t GetTrailName(int16_t slot, tString& name);
  int32_t DeleteTrail(int16_t slot);
  int32_t DeleteAllTrails();
  int32_t GetTrailPointCount(int16_t slot, int16_t& count);
  int32_t GetTrailPoints(int16_t slot, int16_t start, int16_t count, tPointList& points);
  int32_t AppendTrailPoints(int16_t slot, const tPointList& points);
  int32_t SetTrailVisible(int16_t slot, uint8_t shown);
  int32_t GetTrailVisible(int16_t slot, uint8_t& shown);
  int32_t SetTrailMaxPoints(int16_t slot, int16_t maximum);
  int32_t GetTrailMaxPoints(int16_t slot, int16_t& maximum);
  int32_t GetTrailStyle(int16_t slot, uint16_t& colour, uint8_t& style);
  int32_t SetTrailStyle(int16_t slot, uint16_t colour, uint8_t style);
  int32_t CommitTrail(int16_t slot);
  int32_t MakeTrailName(int32_t language, tString& name);

  // --- Window layouts (window_layouts.h) ---
  int32_t GetActiveLayoutGroup(int32_t& group);
  int32_t SetActiveLayoutGroup(int32_t group);
  int32_t GetLayoutGroupCount(int16_t& count);
  int32_t GetLayoutGroupAt(int16_t n, int32_t& group);
  int32_t GetLayoutGroupPosition(int32_t group, int16_t& position);
  int32_t SetLayoutGroup(int32_t group, const tString& name, int16_t tag);
  int32_t GetLayoutGroup(int32_t group, tString& name, int16_t& tag);
  int32_t DeleteLayoutGroup(int32_t group);
  int32_t DeleteAllLayoutGroups();
  int32_t GetCurrentLayout(int32_t group, int32_t& layout);
  int32_t SetCurrentLayout(int32_t group, int32_t layout);
  int32_t GetLayoutCount(int32_t group, int16_t& count);
  int32_t GetLayoutAt(int32_t group, int16_t n, int32_t& layout);
  int32_t GetLayoutPosition(int32_t group, int32_t layout, int16_t& position);
  int32_t SetLayoutName(int32_t group, int32_t layout, const tString& name, int16_t tag);
  int32_t GetLayoutName(int32_t group, int32_t layout, tString& name, int16_t& tag);
  int32_t DeleteLayout(int32_t group, int32_t layout);
  int32_t GetLayoutValue(int32_t group, int32_t layout, int16_t& selected);
  int32_t SetLayoutValue(int32_t group, int32_t layout, int16_t selected);
  int32_t GetLayoutWindowCount(int32_t group, int32_t layout, int16_t& count);
  int32_t GetLayoutWindow(int32_t group, int32_t layout, int16_t n, tLayoutWindow& window);
  int32_t AddLayoutWindow(int32_t group, int32_t layout, const tLayoutWindow& window,
                          int16_t& index);
  int32_t DeleteLayoutWindow(int32_t group, int32_t layout, int16_t n);
  int32_t CommitLayout(int32_t group, int32_t layout);

  // --- Settings records (settings_records.h) ---
  int32_t GetSettingsRecordCount(int16_t& count);
  int32_t GetSettingsRecordIdAt(int16_t n, int32_t& id);
  int32_t GetSettingsRecordPosition(int32_t id, int16_t& position);
  int32_t GetSettingsRecordEntryCount(int32_t id, int16_t& count);
  int32_t SaveSettingsRecord(int32_t id, int32_t entry, const tStream& payload);
  int32_t LoadSettingsRecord(int32_t id, int32_t entry, tMemoryStream& payload);
  int32_t DeleteSettingsRecord(int32_t id);
  int32_t DeleteAllSettingsRecords();
  int32_t CommitSettingsRecord(int32_t id, int32_t entry);

  // --- Map category switches (map_categories.h) ---
  int32_t GetMapCategoryCount(int16_t& count);
  int32_t GetMapCategoryAt(int16_t n, tString& name, uint8_t& on, uint8_t& flagA, uint8_t& flagB);
  int32_t GetMapCategorySwitch(const tString& name, uint8_t& on, uint8_t& flagA, uint8_t& flagB,
                               uint8_t& missing);
  int32_t SetMapCategorySwitch(const tString& name, uint8_t on);
  int32_t SetMapCategoryFlags(const tString& name, bool a, bool b);
  int32_t DeleteMapCategory(const tString& name);
  int32_t GetMapSubcategoryCount(const tString& category, int16_t& count);
  int32_t GetMapSubcategoryAt(const tString& category, int16_t n, tString& name, uint8_t& on,
                              uint8_t& flagA, uint8_t& flagB);
  int32_t GetMapSubcategorySwitch(const tString& category, const tString& item, uint8_t& on,
                                  uint8_t& flagA, uint8_t& flagB, uint8_t& missing);
  int32_t SetMapSubcategorySwitch(const tString& category, const tString& item, uint8_t on);
  int32_t SetMapSubcategoryFlags(const tString& category, const tString& item, bool a, bool b);
  int32_t DeleteMapSubcategory(const tString& category, const tString& item);
  int32_t DeleteAllMapCategories();
  int32_t ClearMapCategoryFlags();
  int32_t CommitMapCategories();
  // --- The whole store ---
  // The commit sequence (tDataStorage::CommitAll); 0.
  int32_t CommitAll();
  // More than 0x80000 bytes in use, or the record store nearly full; 0.
  int32_t IsStoreNearlyFull(uint8_t& nearlyFull);
  // The used part of the record store, 0 .. 1; 0.
  int32_t GetStoreUsedFraction(float& fraction);
  // Compacts in the caller's task until nothing is left to do; 0.
  int32_t CompactStore();
  // Posts message 142 with the block (512 bytes; null sends zeros) to the
  // DataStorage task, which drops it; the post's result.
  int32_t SendToDataStorage(const uint8_t* block, int16_t value);

  // --- Limits, for the screens that compare counts with them ---
  static void GetMaxWaypoints(int16_t& limit) { limit = kMaxWaypoints; }
  static void GetMaxIcons(int16_t& limit) { limit = kMaxIcons; }
  static void GetMaxRoutes(int16_t& limit) { limit = kMaxRoutes; }
  static void GetMaxRoutePoints(int16_t& limit) { limit = kMaxRoutePoints; }
  static void GetMaxTrails(int16_t& limit) { limit = kMaxTrails; }
  static void GetMaxTrailPoints(int16_t& limit) { limit = kMaxTrailPoints; }
  static void GetMaxLayoutGroups(int16_t& limit) { limit = kMaxLayoutGroups; }
  static void GetMaxLayouts(int16_t& limit) { limit = kMaxLayouts; }
  static void GetMaxLayoutWindows(int16_t& limit) { limit = kMaxLayoutWindows; }
  static void GetMaxSettingsRecords(int16_t& limit) { limit = kMaxSettingsIds; }
  static void GetMaxSettingsEntries(int16_t& limit) { limit = kMaxSettingsEntries; }
  // Map categories and subcategories: only the byte budget limits them.
  static void GetMaxMapCategories(int16_t& limit) { limit = kUnlimitedCount; }
  static void GetMaxMapSubcategories(int16_t& limit) { limit = kUnlimitedCount; }
  static constexpr int16_t kUnlimitedCount = 32767;

 private:
  // The started store.
  static tUserData& Data();
};

// The settings groups' client: a class of its own, no operation of its own.
class tSettingsClient : public tDataStorageClient {
 public:
  tSettingsClient() = default;
  ~tSettingsClient() override;
};

}  // namespace userdata
