#pragma once
// The Database service's requests as the screens make them: reloads (12),
// category rescans (14), runway-guidance set-ups (15, with the build byte)
// and the items the map is told to show. Watching starts with the object
// and ends when it goes.

#include <cstdint>
#include <mutex>
#include <vector>

#include "map/database_service.h"

namespace screens_kit {

using namespace kernel;

struct tDatabaseRequest {
  int16_t code = 0;  // 12, 14, 15; 0 for shown items
  uint8_t byte = 0;  // 15's build byte
  int16_t shownCount = 0;
};

class tDatabaseWatch : public map::tDatabaseObserver {
 public:
  tDatabaseWatch() { map::SetDatabaseObserver(this); }
  ~tDatabaseWatch() override { map::SetDatabaseObserver(nullptr); }
  tDatabaseWatch(const tDatabaseWatch&) = delete;
  tDatabaseWatch& operator=(const tDatabaseWatch&) = delete;

  void OnRequestServed(int16_t code, uint8_t byte) override;
  void OnShownItems(int16_t count, const map::tHandleArray& items) override;
  std::vector<tDatabaseRequest> Requests();
  int CountOf(int16_t code);

 private:
  std::mutex mutex_;
  std::vector<tDatabaseRequest> requests_;
};

}  // namespace screens_kit
