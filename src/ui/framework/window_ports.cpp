#include "ui/framework/window_ports.h"

#include <atomic>

namespace ui::framework {

namespace {
std::atomic<tNavigationTargetPort*> gNavigationTargetPort{nullptr};
std::atomic<tPageKeyActions*> gPageKeyActions{nullptr};
// Read and written by window code in the compositor's task and by the menu
// command; atomic so that a test or a later reader on another thread sees
// a whole value.
std::atomic<bool> gResizeMode{false};
}  // namespace

void SetNavigationTargetPort(tNavigationTargetPort* port) {
  gNavigationTargetPort.store(port);
}
tNavigationTargetPort* GetNavigationTargetPort() {
  return gNavigationTargetPort.load();
}

void SetPageKeyActions(tPageKeyActions* actions) {
  gPageKeyActions.store(actions);
}
tPageKeyActions* GetPageKeyActions() {
  return gPageKeyActions.load();
}

bool IsResizeMode() {
  return gResizeMode.load();
}
void SetResizeMode(bool on) {
  gResizeMode.store(on);
}

}  // namespace ui::framework
