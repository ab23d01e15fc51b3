/*
 * Shows usage counts with their peaks and a bar graph of sampled history, and lets the user switch
 * the per-task statistics. Paint fetches the counts anew, puts them into the text controls, lets
 * the base dialog draw, and then draws the bars from the current history. The Thread box is loaded
 * from the kernel's switch in Init and written back by OnControlChanged, so the class keeps no
 * copy of that setting.
 */
#include "ui/screens/setup/system_info_screen.h"

#include <new>
#include <string>

#include "kernel/heap.h"
#include "kernel/mailbox.h"
#include "kernel/system_lock.h"
#include "kernel/task.h"
#include "ui/controls/entry_fields.h"
#include "ui/framework/dialog_template.h"
#include "ui/screens/setup/setup_common.h"
#include "ui/screens/setup/system_screen_texts.h"

namespace ui::screens::setup {

namespace {

using namespace system_screen_texts;

// Slots shared by the template and the lookups below. They run from 0 to 14 and fill the 15 places
// of controls_, so another item needs a larger tDialogControls too.
enum : int16_t {
  kCpuClock = 0,
  kThread = 1,
  kTitleItem = 2,
  kGraph = 3,
  kResourceFrame = 4,
  kMailFrame = 5,
  kResourcePeak = 6,
  kResourceUsed = 7,
  kMailPeak = 8,
  kMailUsed = 9,
  kDebugCaptionItem = 10,
  kHeapFrame = 11,
  kHeapPeak = 12,
  kHeapUsed = 13,
  kHeapSpare = 14,
};

constexpr int32_t kHighestClock = 1000;
constexpr int kGraphInk = 7;

constexpr tDialogItem kSystemInfoTemplate[] = {
    WithFont(ScreenItem(kKindNumberField, kCpuClock, kNoLink, kNoLink, kThread, kThread, 4, 16, 93,
                        39, kCpuClockLabel),
             9),
    WithFont(ScreenItem(kKindCheckBox, kThread, kNoLink, kNoLink, kCpuClock, kCpuClock, 112, 22, 63,
                        17, kThreadLabel),
             10),
    WithFont(FixedItem(kKindText, kDebugCaptionItem, 126, 38, 45, 17, kDebugCaption), 10),
    WithFont(FixedItem(kKindPicture, kMailFrame, 4, 60, 89, 43, kMailCaption), 9),
    WithFont(FixedItem(kKindText, kMailUsed, 8, 74, 69, 11), 9),
    WithFont(FixedItem(kKindText, kMailPeak, 8, 88, 69, 11), 9),
    WithFont(FixedItem(kKindPicture, kResourceFrame, 96, 60, 81, 43, kResourceCaption), 9),
    WithFont(FixedItem(kKindText, kResourceUsed, 100, 74, 61, 11), 9),
    WithFont(FixedItem(kKindText, kResourcePeak, 100, 88, 61, 11), 9),
    WithFont(FixedItem(kKindPicture, kHeapFrame, 4, 104, 173, 57, kHeapCaption), 9),
    WithFont(FixedItem(kKindText, kHeapUsed, 8, 118, 165, 11), 9),
    WithFont(FixedItem(kKindText, kHeapPeak, 8, 132, 165, 11), 9),
    WithFont(FixedItem(kKindText, kHeapSpare, 8, 148, 165, 11), 9),
    FixedItem(kKindPicture, kGraph, 4, 166, 173, 67),
    TitleItem(kTitleItem, kSystemInfoTitle),
};

// The tests service keeps no resource counter on this host.
int32_t GetUsageNow() {
  return 0;
}

int32_t GetUsagePeak() {
  return 0;
}

}  // namespace

// The sample and this scale are both divided by 16 before the bar is worked out. With a scale of
// 200, a sample of 100 and 55 pixels of height, that gives 6 x 55 / 12 = 27 pixels.
int32_t HistoryFullScale(int32_t mode) {
  switch (mode) {
    case kSampleUsageCounter:
      return 200;
    case kSampleMailboxes:
      return 100;
    default:
      return static_cast<int32_t>(kHeapRegionBytes);
  }
}

tSystemInfoDialog::tSystemInfoDialog(const tWindowArgs& a)
    : tDialog(a, kScreenWidth, kScreenHeight) {}

void tSystemInfoDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kSystemInfoTemplate);
}

void tSystemInfoDialog::Init() {
  CheckBox(*this, kThread, TaskStatisticsEnabled());
  if (tNumberField* clock = ControlAs<tNumberField>(kCpuClock)) {
    clock->SetFormat(0, kHighestClock, 0, false);
    clock->SetFloatValue(0);
  }
}

void tSystemInfoDialog::OnControlChanged(int16_t) {
  // The kernel keeps the switch; the data-field catalogue reads it there.
  SetTaskStatisticsEnabled(IsBoxChecked(*this, kThread));
}

void tSystemInfoDialog::ShowFigures() {
  int16_t mailUsed = 0, mailPeak = 0;
  {
    // One lock covers both reads, so the count and its peak belong to the same moment. It is
    // released before the texts are built.
    tSystemLockGuard lock;
    mailUsed = gMailboxRegistry.RegisteredCount();
    mailPeak = gMailboxRegistry.PeakCount();
  }
  const struct {
    int16_t index;
    int64_t value;
    tUiText suffix;
  } figures[] = {
      {kMailUsed, mailUsed, kUsedSuffix},
      {kMailPeak, mailPeak, kPeakSuffix},
      {kResourceUsed, GetUsageNow(), kUsedSuffix},
      {kResourcePeak, GetUsagePeak(), kPeakSuffix},
      {kHeapUsed, GetHeapBytesInUse(), kUsedSuffix},
      {kHeapPeak, GetHeapPeak(), kPeakSuffix},
  };
  for (const auto& f : figures) {
    tControl* text = ControlAt(f.index);
    if (!text) continue;
    tString line = tString::FromText(std::to_string(f.value).c_str());
    line.Append(UiTextIn(f.suffix, Language()));
    text->SetText(line);
  }
}

void tSystemInfoDialog::DrawHistory() {
  tControl* graph = ControlAt(kGraph);
  tCanvas* canvas = Canvas();
  if (!graph || !canvas || !gTests.Built()) return;
  const tSampleHistory history = gTests->SampleHistory();
  canvas->SetColor(0, kGraphInk);
  // A bar is at most Y2 - Y1 - 11 high, so measured from this foot the tallest one ends at Y1 + 9,
  // inside the graph's rectangle.
  const int bottom = graph->Y2() - 2;
  ForEachHistoryBar(history, HistoryFullScale(history.mode), graph->X1(), graph->Y1(), graph->X2(),
                    graph->Y2(),
                    [&](int x, int bar) { canvas->DrawVLine(x, bottom - bar, bottom); });
}

// The order matters: the figures must be in their controls before the base paint shows them, and
// the bars come last so that painting the graph's own control cannot cover them.
void tSystemInfoDialog::Paint() {
  ShowFigures();
  tDialog::Paint();
  DrawHistory();
}

tDialog* MakeSystemInfoDialog(const tWindowArgs& args) {
  return new (std::nothrow) tSystemInfoDialog(args);
}

}  // namespace ui::screens::setup
