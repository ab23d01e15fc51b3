/*
 * Records what the database service reports in one list that a test can read while the unit runs,
 * with one mutex guarding both sides.
 */
#include "database_watch.h"

#include "platform/thread.h"

namespace screens_kit {

void tDatabaseWatch::OnRequestServed(int16_t code, uint8_t byte) {
  // A host lock, taken on the unit's tasks: no park inside it.
  platform::NoParkRegion region;
  std::lock_guard<std::mutex> guard(mutex_);
  requests_.push_back({code, byte, 0});
}

void tDatabaseWatch::OnShownItems(int16_t count, const map::tHandleArray&) {
  platform::NoParkRegion region;
  std::lock_guard<std::mutex> guard(mutex_);
  requests_.push_back({0, 0, count});
}

std::vector<tDatabaseRequest> tDatabaseWatch::Requests() {
  std::lock_guard<std::mutex> guard(mutex_);
  return requests_;
}

int tDatabaseWatch::CountOf(int16_t code) {
  int n = 0;
  // Requests() hands over a copy, so the count runs without the lock; code 0 counts the shown-item
  // reports.
  for (const tDatabaseRequest& r : Requests()) n += r.code == code ? 1 : 0;
  return n;
}

}  // namespace screens_kit
