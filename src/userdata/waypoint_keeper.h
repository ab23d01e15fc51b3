#pragma once
// The user's waypoints and icons in the user data store.
//
// Waypoints: up to 1000, each in a numbered slot 0..999 that routes refer
// to, kept in the slot table with the used slots listed ascending. Each is
// stored at once as one waypoint record (type 0): the slot (int16), the name
// as short text, northing, easting, altitude and creation time (int32
// each), the symbol's low 16 bits and the flags' low 8 bits; 22 + n bytes
// for a name of n bytes. The comment is kept in memory only.
//
// Icons: up to 1000 symbols on the map, kept in a list in the order they
// were added (after a restart, in record file order), except that deleting
// one moves the last into its place. Each is stored at once as one icon
// record (type 1): northing, easting, symbol, int32 each. Two icons with the
// same position and symbol are the same icon: the replay keeps the last.
//
// Each keeper binds itself to the store when it is built and unbinds when it
// goes. Every operation takes the store mutex for its whole run. Results as
// store_limits.h numbers them; out values of a failed operation are cleared.

#include <cstdint>

#include "userdata/data_storage.h"
#include "userdata/keeper_support.h"
#include "userdata/layer.h"
#include "userdata/store_entries.h"
#include "userdata/value_types.h"

namespace userdata {

class tWaypointKeeper : public tKindKeeper {
 public:
  explicit tWaypointKeeper(tDataStorage& store);
  ~tWaypointKeeper() override;
  tWaypointKeeper(const tWaypointKeeper&) = delete;
  tWaypointKeeper& operator=(const tWaypointKeeper&) = delete;

  // The number of used slots; 0.
  int32_t GetWaypointCount(int16_t& count);
  // The slot of the n-th used slot, ascending; 2 for n outside
  // 0 .. count - 1 (slot 0).
  int32_t GetWaypointSlot(int16_t n, int16_t& slot);
  // The slot's index among the used slots; 2 for a slot outside 0..999 or
  // empty (position 0).
  int32_t GetWaypointListPosition(int16_t slot, int16_t& position);
  // 2 for a slot outside 0..999 or empty (waypoint cleared).
  int32_t GetWaypoint(int16_t slot, tWaypoint& waypoint);
  // Into the lowest empty slot, written at once. 3 when all 1000 slots are
  // used; 2 over the budget or when the record could not be written (slot
  // 0, nothing added).
  int32_t AddWaypoint(const tWaypoint& waypoint, int16_t& slot);
  // Replaces the slot's waypoint (or creates it), written at once. 3 for a
  // slot outside 0..999; 2 over the budget or when the record could not be
  // written: the slot then holds what it held before, in memory as in the
  // record store.
  int32_t SetWaypoint(int16_t slot, const tWaypoint& waypoint);
  // Empties a used slot and deletes its record; routes that name the slot
  // keep it. Nothing happens for a bad or empty slot.
  void DeleteWaypoint(int16_t slot);
  void DeleteAllWaypoints();

  // The first waypoint, ascending by slot, whose name is the Home name of
  // the UI language; 2 when there is none (waypoint cleared, slot 0).
  int32_t FindHomeWaypoint(int32_t language, tWaypoint& waypoint, int16_t& slot);
  // The Home waypoint replaced by the given one (its own name is kept as
  // given), or added when there is none: the code of that write (0, 2 or 3)
  // with the slot (0 on failure).
  int32_t SaveHomeWaypoint(int32_t language, const tWaypoint& waypoint, int16_t& slot);
  // The same in the UI language settings record 64 names.
  int32_t FindHomeWaypoint(tWaypoint& waypoint, int16_t& slot);
  int32_t SaveHomeWaypoint(const tWaypoint& waypoint, int16_t& slot);
  // The name of a new waypoint: the lowest number 1 .. count + 1 that no
  // name of exactly three units converts to, as three digits ("001"), or
  // "1000"; "Error" without memory. 0.
  int32_t MakeWaypointName(tString& name);
  // The lowest used slot whose waypoint is identical to the given one in
  // every field, comment included; false (slot 0) when there is none.
  // Compares in place, without copying any waypoint out.
  bool FindIdenticalWaypoint(const tWaypoint& waypoint, int16_t& slot);

  // Calls visit(key, link) for every waypoint, ascending by slot (for
  // checks of the records).
  template <class Visit>
  void VisitRecords(Visit&& visit) {
    tMutexGuard guard(store_.Mutex());
    for (int32_t n = 0; n < table_.Count(); ++n) {
      const int32_t slot = table_.SlotAt(n);
      visit(tRecordKey::Waypoint(slot), table_.Find(slot)->record);
    }
  }

  // tKindKeeper
  void ReplayRecord(const tRecordKey& key, int32_t offset, tStream& data) override;
  bool MoveRecord(const tRecordKey& key, int32_t newOffset, int32_t oldOffset, tStream& data) override;
  void DeleteAll() override { DeleteAllWaypoints(); }

 private:
  enum class tWrite { kNo, kYes };
  // Replace or create: the replay places without writing.
  int32_t Place(int32_t slot, const tWaypoint& waypoint, tWrite write);
  // The slot of the Home waypoint, or -1.
  int32_t FindHome(int32_t language) const;

  tDataStorage& store_;
  tSlotTable<tWaypointEntry> table_;
};

class tIconKeeper : public tKindKeeper {
 public:
  explicit tIconKeeper(tDataStorage& store);
  ~tIconKeeper() override;
  tIconKeeper(const tIconKeeper&) = delete;
  tIconKeeper& operator=(const tIconKeeper&) = delete;

  // 0.
  int32_t GetIconCount(int16_t& count);
  // 2 for n outside 0 .. count - 1 (icon cleared).
  int32_t GetIcon(int16_t n, tIcon& icon);
  // Appended and written at once: 3 when 1000 icons exist; 2 over the budget
  // or when the record could not be written (index 0, nothing added).
  int32_t AddIcon(const tIcon& icon, int16_t& index);
  // Deletes icon n with its record; the last icon takes its place. Nothing
  // happens for n outside the list.
  void DeleteIcon(int16_t n);
  void DeleteAllIcons();

  // Calls visit(key, link) for every icon in list order.
  template <class Visit>
  void VisitRecords(Visit&& visit) {
    tMutexGuard guard(store_.Mutex());
    for (int32_t n = 0; n < icons_.Count(); ++n) visit(tRecordKey::Icon(), icons_.Get(n)->record);
  }

  // tKindKeeper
  void ReplayRecord(const tRecordKey& key, int32_t offset, tStream& data) override;
  bool MoveRecord(const tRecordKey& key, int32_t newOffset, int32_t oldOffset, tStream& data) override;
  void DeleteAll() override { DeleteAllIcons(); }

 private:
  // Appends an icon whose record is at offset (-1: written now). 0, 3 or 2.
  int32_t Append(const tIcon& icon, int32_t offset, int16_t& index);

  tDataStorage& store_;
  tSharedVector<tIconEntry> icons_;
};

}  // namespace userdata
