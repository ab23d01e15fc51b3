#pragma once
// The user's routes in the user data store: up to 100, each in a numbered
// slot 0..99, each an ordered list of up to 100 waypoint slots (not checked
// against the waypoints: a route keeps the slot of a waypoint deleted since)
// with a name, a reversed flag and a flag word whose bit 0 is the route
// flag.
//
// Edits stay in memory, marked unstored, until CommitRoute (or CommitAll)
// writes the route as one route record (type 2):
//   slot int16, name (int32 byte count m, m bytes of escaped text),
//   reversed (one byte; any non-zero byte reads as 1), point count c
//   (int16), c waypoint slots (int16 each), flag word (int32);
// 13 + m + 2c bytes. A temporary route (a go-to) counts as stored without
// ever being written, so it is gone after a restart. A refused commit
// brings back what the record store holds, or deletes a route it never
// held.
//
// The keeper binds itself to the store when it is built and unbinds when it
// goes. Every operation takes the store mutex for its whole run. Results as
// store_limits.h numbers them; out values of a failed operation are cleared.

#include <cstdint>

#include "userdata/data_storage.h"
#include "userdata/keeper_support.h"
#include "userdata/layer.h"
#include "userdata/store_entries.h"

namespace userdata {

// A route record after its slot, and back: false for a record cut short or
// with a point count outside 0..100 (the route then untouched).
void WriteRouteBody(tStream& stream, const tRoute& route);
bool ReadRouteBody(tStream& stream, tRoute& route);

class tRouteKeeper : public tKindKeeper {
 public:
  explicit tRouteKeeper(tDataStorage& store);
  ~tRouteKeeper() override;
  tRouteKeeper(const tRouteKeeper&) = delete;
  tRouteKeeper& operator=(const tRouteKeeper&) = delete;

  // 0.
  int32_t GetRouteCount(int16_t& count);
  // The slot of the n-th route, ascending; 2 for n out of range (slot 0).
  int32_t GetRouteSlot(int16_t n, int16_t& slot);
  // 2 for a slot outside 0..99 or empty (position 0).
  int32_t GetRouteListPosition(int16_t slot, int16_t& position);
  // An empty route in the lowest empty slot, not written. 3 when all 100
  // slots are used; 2 over the budget (slot 0).
  int32_t AddRoute(uint8_t temporary, int16_t& slot);
  // 3 for a bad or empty slot; 2 over the budget.
  int32_t SetRouteName(int16_t slot, const tString& name);
  // 2 for a bad or empty slot (empty name).
  int32_t GetRouteName(int16_t slot, tString& name);
  // Bit 0 of the flag word; 2 for a bad or empty slot (false).
  int32_t GetRouteFlag(int16_t slot, bool& flag);
  int32_t SetRouteFlag(int16_t slot, bool flag);
  // 0; temporary is 0 for a bad or empty slot.
  int32_t IsRouteTemporary(int16_t slot, uint8_t& temporary);
  // A change of the flag reverses the points in place; 2 for a bad or empty
  // slot.
  int32_t SetRouteReversed(int16_t slot, uint8_t reversed);
  int32_t GetRouteReversed(int16_t slot, uint8_t& reversed);
  // Deletes the route and its record; the waypoints it named stay.
  void DeleteRoute(int16_t slot);
  void DeleteTemporaryRoutes();
  void DeleteAllRoutes();

  // 2 for a bad or empty slot (count 0).
  int32_t GetRoutePointCount(int16_t slot, int16_t& count);
  // 2 for a bad or empty slot or n outside 0 .. count - 1 (waypoint -1).
  int32_t GetRoutePoint(int16_t slot, int16_t n, int16_t& waypoint);
  // The waypoint slot as point n (n = count appends). 2 for a bad or empty
  // slot; 3 for n negative or above the count; 4 when the route holds 100
  // points.
  int32_t InsertRoutePoint(int16_t slot, int16_t n, int16_t waypoint);
  // Nothing happens for a bad slot or n.
  void RemoveRoutePoint(int16_t slot, int16_t n);
  // Writes an unstored route. 3 for a bad or empty slot; 2 when the write
  // was refused: a route never stored is deleted, a stored one reloaded
  // from its record.
  int32_t CommitRoute(int16_t slot);
  // "<route word> <n>" with the lowest n that no route name of that form
  // takes. 0.
  int32_t MakeRouteName(int32_t language, tString& name);

  // Calls visit(key, link) for every route, ascending by slot.
  template <class Visit>
  void VisitRecords(Visit&& visit) {
    tMutexGuard guard(store_.Mutex());
    for (int32_t n = 0; n < table_.Count(); ++n) {
      const int32_t slot = table_.SlotAt(n);
      visit(tRecordKey::Route(slot), table_.Find(slot)->record);
    }
  }

  // tKindKeeper
  void ReplayRecord(const tRecordKey& key, int32_t offset, tStream& data) override;
  bool MoveRecord(const tRecordKey& key, int32_t newOffset, int32_t oldOffset, tStream& data) override;
  void DeleteAll() override { DeleteAllRoutes(); }
  void CommitUnstored() override;

 private:
  // Takes what a record holds into the route (the budget is the caller's).
  static void TakeStored(tRouteEntry& entry, const tRoute& stored);
  // Gives the route's cost back and empties its slot; its record stays.
  void Forget(int32_t slot);

  tDataStorage& store_;
  tSlotTable<tRouteEntry> table_;
};

}  // namespace userdata
