#pragma once
// The Internal System Info. screen (tSystemInfoDialog, window (1, 6)): a
// service screen with the mailboxes, resources and heap bytes in use and
// their peaks, a graph of the Tests service's sample history, and "Thread",
// the switch of the kernel's per-task statistics, which the debug data
// fields of the data pages follow.
//
// Context: the window's event handling, on the compositor's task, under the
// window's lock.

#include <cstdint>

#include "kernel/tests_service.h"
#include "ui/framework/dialog.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/setup/layer.h"

namespace ui::screens::setup {

inline constexpr int32_t kSystemInfoWindow = 6;

// The graph's full scale for the history's mode: the heap region's size,
// 200 or 100.
int32_t HistoryFullScale(int32_t mode);

// The bars of the history graph inside the rectangle x1, y1, x2, y2: one per
// sample from the newest back to the stop index, right to left from x2 - 2
// while x >= x1 + 2; a bar's height is (sample / 16) x h / (full scale / 16)
// with h = y2 - y1 - 11 (the last division unsigned), and only a height of 1
// to h is drawn. draw gets each drawn bar's x and height.
template <class tDraw>
void ForEachHistoryBar(const tSampleHistory& history, int32_t fullScale, int x1, int y1, int x2,
                       int y2, tDraw draw) {
  const int32_t h = y2 - y1 - 11;
  const uint32_t divisor = static_cast<uint32_t>(fullScale / 16);
  if (divisor == 0) return;
  int16_t i = history.newest;
  for (int x = x2 - 2; i != history.oldest && x >= x1 + 2; --x) {
    if (i < 0 || i >= kSampleRingSize) return;
    const int32_t scaled = (history.samples[i] / 16) * h;
    const uint32_t bar = static_cast<uint32_t>(scaled) / divisor;
    if (bar > 0 && bar <= static_cast<uint32_t>(h)) draw(x, static_cast<int>(bar));
    i = static_cast<int16_t>(i == 0 ? kSampleRingSize - 1 : i - 1);
  }
}

class tSystemInfoDialog : public tDialog {
 public:
  explicit tSystemInfoDialog(const tWindowArgs& args);

  void Create() override;
  void Init() override;
  void OnControlChanged(int16_t index) override;
  void Paint() override;

 private:
  void ShowFigures();
  void DrawHistory();

  tDialogControls<15> controls_;
};

tDialog* MakeSystemInfoDialog(const tWindowArgs& args);

}  // namespace ui::screens::setup
