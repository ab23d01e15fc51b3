#include "host/unit_link.h"

#include <atomic>

namespace host {

namespace {
std::atomic<bool> gHostExit{false};
}

void RequestHostExit() {
  gHostExit.store(true);
}
bool HostExitRequested() {
  return gHostExit.load();
}
void ClearHostExit() {
  gHostExit.store(false);
}

}  // namespace host
