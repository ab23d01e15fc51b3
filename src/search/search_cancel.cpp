#include "search/search_cancel.h"

#include "kernel/containers.h"
#include "map/map_query.h"

namespace search {

namespace {

constexpr auto kStore = std::memory_order_release;
constexpr auto kLoad = std::memory_order_acquire;

// A fresh stamp, then the flag.
void Raise(std::atomic<bool>& flag, std::atomic<uint32_t>& stamp) {
  stamp.store(static_cast<uint32_t>(NextRequestNumber()), kStore);
  flag.store(true, kStore);
}

// The stamp test: a request numbered after the stamp clears the flag. A
// cancel raised while the flag is cleared leaves a newer stamp behind; when
// that one is meant for this request (not older than it) the flag goes up
// again, so the cancel is not lost.
void PassStamp(std::atomic<bool>& flag, const std::atomic<uint32_t>& stamp, uint32_t requestNumber) {
  if (!flag.load(kLoad)) return;
  const uint32_t seen = stamp.load(kLoad);
  if (!(requestNumber > seen)) return;
  flag.store(false, kStore);
  const uint32_t now = stamp.load(kLoad);
  if (now != seen && !(requestNumber > now)) flag.store(true, kStore);
}

tSearchCancel gSearchCancel;

}  // namespace

bool QueryRunsAfterCancel(uint16_t sequence, uint16_t cancelled) {
  return cancelled == 0 || static_cast<int16_t>(static_cast<uint16_t>(sequence - cancelled)) > 0;
}

tSearchCancel::tSearchCancel()
    : abortPointQuery_(map::PointQueryStopFlag()), mapSearchCancel_(map::MapSearchStopFlag()) {}

void tSearchCancel::AbortPointQueries() {
  abortPointQuery_.store(true, kStore);
}

void tSearchCancel::AbortPointQuery(int16_t slot) {
  if (pointQuerySlot_.load(kLoad) != slot) return;
  abortPointQuery_.store(true, kStore);
  // The query may have ended meanwhile and another slot's begun, clearing
  // the flag before the store above: that one runs on.
  if (pointQuerySlot_.load(kLoad) != slot) abortPointQuery_.store(false, kStore);
}

void tSearchCancel::CancelMapSearch() {
  Raise(mapSearchCancel_, mapSearchStamp_);
}

void tSearchCancel::CancelNameSearch() {
  Raise(nameSearchCancel_, nameSearchStamp_);
}

void tSearchCancel::CancelTideQueries(uint16_t sequence) {
  tideCancelSequence_.store(sequence, kStore);
}

void tSearchCancel::CancelCurrentQueries(uint16_t sequence) {
  currentCancelSequence_.store(sequence, kStore);
}

void tSearchCancel::MarkMapSetChanged() {
  AbortPointQueries();
  CancelMapSearch();
  CancelNameSearch();
}

void tSearchCancel::StartPointQuery(int16_t slot) {
  pointQuerySlot_.store(slot, kStore);
  abortPointQuery_.store(false, kStore);
}

bool tSearchCancel::PointQueryAborted() const {
  return abortPointQuery_.load(kLoad);
}

void tSearchCancel::StartMapSearch(uint32_t requestNumber) {
  PassStamp(mapSearchCancel_, mapSearchStamp_, requestNumber);
}

void tSearchCancel::StartNameSearch(uint32_t requestNumber) {
  PassStamp(nameSearchCancel_, nameSearchStamp_, requestNumber);
}

bool tSearchCancel::MapSearchCancelled() const {
  return mapSearchCancel_.load(kLoad);
}

bool tSearchCancel::NameSearchCancelled() const {
  return nameSearchCancel_.load(kLoad);
}

bool tSearchCancel::TideQueryRuns(uint16_t sequence) const {
  return QueryRunsAfterCancel(sequence, tideCancelSequence_.load(kLoad));
}

bool tSearchCancel::CurrentQueryRuns(uint16_t sequence) const {
  return QueryRunsAfterCancel(sequence, currentCancelSequence_.load(kLoad));
}

void tSearchCancel::Clear() {
  abortPointQuery_.store(false, kStore);
  pointQuerySlot_.store(-1, kStore);
  mapSearchCancel_.store(false, kStore);
  nameSearchCancel_.store(false, kStore);
  mapSearchStamp_.store(0, kStore);
  nameSearchStamp_.store(0, kStore);
  tideCancelSequence_.store(0, kStore);
  currentCancelSequence_.store(0, kStore);
}

tSearchCancel& SearchCancel() {
  return gSearchCancel;
}

}  // namespace search
