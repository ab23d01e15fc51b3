#include "ui/pages/page_search_port.h"

#include <atomic>

namespace ui::pages {

namespace {
// Bound before the tasks start and unbound after they stop; atomic so that
// a late reader sees either.
std::atomic<tPageSearchPort*> gPageSearchPort{nullptr};
}  // namespace

void BindPageSearchPort(tPageSearchPort* port) {
  gPageSearchPort.store(port, std::memory_order_release);
}

tPageSearchPort* PageSearchPort() {
  return gPageSearchPort.load(std::memory_order_acquire);
}

}  // namespace ui::pages
