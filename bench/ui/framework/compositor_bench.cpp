// One full composition of the screen with three windows stacked over each
// other (none of them opaque, so all three are drawn), as the compositor
// runs it after a level-2 update: the redraw events, the windows' painting
// and handing the frame to the display.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "kernel/component_ids.h"
#include "kernel/component_registry.h"
#include "kernel/mailbox.h"
#include "kernel/system_lock.h"
#include "ui/framework/dialog.h"
#include "ui/framework/group_manager.h"
#include "ui/framework/page_manager.h"

using namespace ui::framework;

namespace {

// A dialog that fills its rectangle, a little smaller for each id.
class tFilledWindow : public tDialog {
 public:
  explicit tFilledWindow(const tWindowArgs& a)
      : tDialog(a.id, Inset(a), Inset(a), static_cast<int16_t>(180 - 2 * Inset(a)),
                static_cast<int16_t>(240 - 2 * Inset(a)), false, a.owner, a.lock, a.canvas,
                a.manager, a.language) {}
  static int16_t Inset(const tWindowArgs& a) { return static_cast<int16_t>(10 * (a.id.id - 499)); }
  void Redraw() override {
    tCanvas* c = Canvas();
    c->SetClipRect(0, 0, 179, 239);
    c->SetColorValue(0, 16 + Id().id % 10);
    for (int y = Y(); y <= Bottom(); ++y) c->DrawHLine(X(), y, Right());
    Paint();
  }
};

tDialog* MakeFilled(const tWindowArgs& a) {
  return new tFilledWindow(a);
}
const tWindowFactoryRow kRows[] = {{kDialogWindowKind, 500, 502, &MakeFilled}};

void BM_ComposeThreeStackedWindows(benchmark::State& state) {
  kernel::EnableSystemLock(true);
  kernel::gMailboxRegistry.Clear();
  kernel::gComponentRegistry.Build();
  {
    tPageManager pages(kRows);
    tGroupManager compositor(pages);
    compositor.OnComponentRegistered(kernel::kModeServerId);
    compositor.OnComponentRegistered(kernel::kDataStorageId);
    compositor.OnMediaNotice();
    compositor.RequestStart();
    for (int32_t id = 500; id <= 502; ++id) compositor.OpenWindow({kDialogWindowKind, id});
    if (compositor.StackCount() != 3) state.SkipWithError("the windows were not stacked");
    for (auto _ : state) {
      compositor.RequestUpdate(kUpdateAtOnce);
      compositor.Compose();
    }
    compositor.CloseAllWindows();
  }
  kernel::gComponentRegistry.Destroy();
  kernel::gMailboxRegistry.Clear();
  kernel::EnableSystemLock(false);
}
BENCHMARK(BM_ComposeThreeStackedWindows)->Unit(benchmark::kMicrosecond);

}  // namespace
