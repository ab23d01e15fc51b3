#pragma once
// tSearchCancel: how running searches are stopped, never by a message. Any
// task raises a cancel with a store; the DataSearch task and the map
// library's walks look at it at their loop points and end early.
//
//   point queries (commands 0, 2, 4, 75)  abortPointQuery: raised by
//       AbortPointQueries, or by AbortPointQuery for the query of one map
//       page's slot while that one runs; cleared when one of them starts. It
//       is the map library's point-query stop (map::PointQueryStopFlag),
//       which the walk of the query at the cursor tests.
//   map searches (commands 24, 88)  mapSearchCancel with its stamp: raised by
//       CancelMapSearch with a fresh request number as the stamp. It is the
//       map library's map-search stop (map::MapSearchStopFlag), tested by the
//       category and name walks.
//   name search (command 64)  nameSearchCancel with its stamp, raised by
//       CancelNameSearch the same way.
//   tide and current queries (69, 72)  the last sequence number the
//       requester gave up on, one per kind.
//
// A search that carries a request number r clears its flag when it starts
// only when r is later than the stamp s (r > s as unsigned 32-bit numbers):
// one issued after the cancel runs, one issued before it sees the flag still
// set and stops. MarkMapSetChanged raises all three flags, each stamp newer
// than any request made before it, before the map database changes the set
// of loaded maps.
//
// Lock: none. The flags and stamps are atomics: a stamp is stored before its
// flag (both with release order), and a search loads the flag (acquire)
// before it reads the stamp, so whoever sees a flag raised sees its stamp.

#include <atomic>
#include <cstdint>

#include "search/layer.h"

namespace search {

class tSearchCancel {
 public:
  // Binds the map library's two stops; everything starts clear.
  tSearchCancel();
  tSearchCancel(const tSearchCancel&) = delete;
  tSearchCancel& operator=(const tSearchCancel&) = delete;

  // ---- Raising (any task) ------------------------------------------------------
  void AbortPointQueries();
  // A map page's cursor moved: its own query stops, another page's runs on.
  void AbortPointQuery(int16_t slot);
  void CancelMapSearch();
  void CancelNameSearch();
  void CancelTideQueries(uint16_t sequence);
  void CancelCurrentQueries(uint16_t sequence);
  // The point queries' abort, then the map search's stamp and flag, then the
  // name search's.
  void MarkMapSetChanged();

  // ---- The searches (the DataSearch task, or a walk on any task) -------------
  // A point query of a map page's slot starts: its abort is cleared.
  void StartPointQuery(int16_t slot);
  bool PointQueryAborted() const;
  // The stamp test at the start of commands 24 and 88 (map) and 64 (name).
  void StartMapSearch(uint32_t requestNumber);
  void StartNameSearch(uint32_t requestNumber);
  bool MapSearchCancelled() const;
  bool NameSearchCancelled() const;
  // The skip at the start of commands 69 and 72: whether the query with
  // this sequence runs.
  bool TideQueryRuns(uint16_t sequence) const;
  bool CurrentQueryRuns(uint16_t sequence) const;

  uint32_t MapSearchStamp() const { return mapSearchStamp_.load(std::memory_order_acquire); }
  uint32_t NameSearchStamp() const { return nameSearchStamp_.load(std::memory_order_acquire); }

  // Everything clear, stamps and sequences 0: the state at power-on.
  void Clear();

 private:
  std::atomic<bool>& abortPointQuery_;
  // The slot of the point query running or run last; -1 before the first.
  std::atomic<int16_t> pointQuerySlot_{-1};
  std::atomic<bool>& mapSearchCancel_;
  std::atomic<bool> nameSearchCancel_{false};
  std::atomic<uint32_t> mapSearchStamp_{0};
  std::atomic<uint32_t> nameSearchStamp_{0};
  std::atomic<uint16_t> tideCancelSequence_{0};
  std::atomic<uint16_t> currentCancelSequence_{0};
};

// The program's one cancel state.
tSearchCancel& SearchCancel();

// The skip rule of commands 69 and 72, for a query numbered sequence after
// the requester gave up on the queries up to cancelled: it runs when nothing
// was given up on (0) or when it comes after cancelled in serial-number order
// (the 16-bit difference positive), so that it keeps working once the
// requester's counter wraps from 65535 to 0.
bool QueryRunsAfterCancel(uint16_t sequence, uint16_t cancelled);

}  // namespace search
