#pragma once
// "Trails" (tTrailsDialog, window (1, 2019)): the entry to trail handling,
// opened by the main menu's "My Trails". It lists every stored trail by name
// (digit runs compared as numbers) with a mark when the trail is drawn on
// the map, its point count and a mark on the trail being recorded. The
// action field opens Trail Options, starts a new trail (Trail Properties
// without a trail) or deletes every trail; ENT on a row opens Trail
// Properties for it.
//
// "Trail Options" (tTrailOptionsDialog, window (1, 2023)): how the trail
// recorder takes points (settings record 43) and whether both map windows
// flash trails (byte 5 of record 31, entries 0 and 1). It has no cancel:
// Close stores every field and commits both records.
//
// Context: the window's event handling, on the compositor's task, under the
// window's lock. SelectTrailOnNextFill, called by Trail Properties when it
// closes, takes that lock too. The recorder's active trail is read under
// the EventGenerator's lock, which is taken after the window's.

#include <cstdint>
#include <vector>

#include "kernel/string.h"
#include "kernel/time_settings.h"
#include "ui/framework/dialog.h"
#include "ui/framework/dialog_template.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/routes/layer.h"

namespace ui::screens::routes {

inline constexpr int32_t kTrailsWindow = 2019;
inline constexpr int32_t kTrailOptionsWindow = 2023;

struct tTrailListRow {
  int16_t slot = -1;
  tString name;
  int16_t pointCount = 0;
  uint8_t shown = 0;
  uint8_t recording = 0;
};

class tTrailsDialog : public tDialog {
 public:
  explicit tTrailsDialog(const tWindowArgs& args);
  ~tTrailsDialog() override;

  enum : int16_t { kActionField = 0, kList = 1, kTitle = 2, kControlCount = 3 };
  // The action field's entries.
  enum : int16_t { kTrailOptionsEntry = 0, kNewTrailEntry = 1, kDeleteAllEntry = 2 };

  // The trail of the slot is highlighted when the list is next filled.
  void SelectTrailOnNextFill(int16_t slot);

  void Close() override;
  void OnChildResult(int16_t result) override;
  void OnUp(bool press) override;
  void OnDown(bool press) override;
  void OnExit(bool press) override;
  void OnUpdate() override;
  void OnListItemChosen(int16_t index) override;
  void Create() override;
  void Init() override;

 private:
  // Every filling selects the last requested slot; the flag is kept for
  // the callers that tell a request from a plain refill.
  void FillTrailList(bool requested, int16_t slot);

  tDialogControls<kControlCount> controls_;
  std::vector<tTrailListRow> rows_;
  int16_t requestedSlot_ = -1;
  uint8_t selectRequested_ = 0;
};

class tTrailOptionsDialog : public tDialog {
 public:
  explicit tTrailOptionsDialog(const tDialogRef& parent);
  ~tTrailOptionsDialog() override;

  enum : int16_t {
    kUpdateTrail = 0,
    kFlashTrails = 1,
    kCriteria = 2,
    kRate = 3,
    kDistance = 4,
    kTitle = 5,
    kSecondsText = 6,
    kUnitText = 7,
    kControlCount = 8
  };
  // The criteria entries, as record 43 stores them.
  enum : int16_t { kAutoCriteria = 0, kTimeCriteria = 1, kDistanceCriteria = 2 };

  void Close() override;
  void OnControlChanged(int16_t index) override;
  void Create() override;
  void Init() override;

 private:
  void ApplyCriteria();

  tDialogControls<kControlCount> controls_;
  tUnitsSettings units_;
};

tDialog* MakeTrailsDialog(const tWindowArgs& args);
bool OpenTrailOptions(tDialog& parent);

// The point count as the list shows it: "1 Pt", else the count and "Pts".
tString TrailPointCountText(int16_t count, int32_t language);
// The recorder's active trail; -1 for none (or before the EventGenerator
// is built).
int16_t RecordedTrail();

// The trail screens' check boxes by slot.
bool Checked(const tDialog& dialog, int16_t index);
void SetChecked(tDialog& dialog, int16_t index, bool on);

}  // namespace ui::screens::routes
