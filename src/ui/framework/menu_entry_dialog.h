#pragma once
// tMenuEntryDialog: one row of an open menu, window kind 4 with the menu
// item's id. The page manager's factory makes one for every kind-4 id; the
// menu window places the rows and passes the keys of the selected row on
// (ENT with press and release exchanged, so a row acts on the ENT release).
//
// The entry decides once, as it is made, whether its item is offered at all
// (model family, main-group flag, operating mode, navigation): a hidden
// entry clears its registrable flag, so the page manager refuses it and the
// menu shows no row. It takes its texts, kind and routines from the item's
// record at Init, and looks at its disabled test and check state again at
// every OnUpdate.
//
// Keys: LEFT runs the action on the press (code 2), RIGHT and ENT on the
// release (code 3). A check-box item toggles with ENT only: LEFT and RIGHT
// on it just click. A disabled entry only clicks.

#include <cstdint>

#include "kernel/shared_ptr.h"
#include "kernel/string.h"
#include "ui/controls/buttons.h"
#include "ui/framework/dialog.h"
#include "ui/framework/layer.h"
#include "ui/framework/menu_items.h"
#include "ui/framework/page_manager.h"

namespace ui::framework {

// Item ids the entry window treats apart.
enum : int32_t {
  kEasyModeItem = 2046,
  kAdvancedModeItem = 2047,
  kSelectedItemItem = 2050,
  kNavigateTrailItem = 2055,
  kEnableSkyvaneItem = 2061,
  kDisableSkyvaneItem = 2062,
  kDestinationItem = 2064,
  kSatellitesItem = 2066,
  kCurrentRouteItem = 2071,
  kFirstAviationItem = 2072,
  kClearRunwayExtItem = 2072,
  kLastAviationItem = 2088,
};

// The model's main-group flag (its pages are in layout group 2).
inline constexpr int kMainGroupFeature = 4;
inline constexpr int32_t kRouteFromTrailEvent = 24;
inline constexpr int32_t kNavigationChangedEvent = 36;
inline constexpr int32_t kUserDataChangedEvent = 35;

// Whether the item's entry is offered now (the rules that hide it at
// construction).
bool IsMenuItemOffered(int32_t id, const tPageSettings& settings);

class tMenuEntryDialog : public tDialog {
 public:
  explicit tMenuEntryDialog(const tWindowArgs& args);
  ~tMenuEntryDialog() override;

  void OnChildResult(int16_t result) override;
  void OnLeft(bool press) override;
  void OnRight(bool press) override;
  void OnEnter(bool press) override;
  void OnUpdate() override;
  void Init() override;
  void Paint() override;
  void OnSystemEvent(int32_t type) override;

  int32_t ItemId() const { return Id().id; }
  // The title as the row shows it ("..." after a dialog's).
  const tString& RowTitle() const { return title_; }
  int32_t Kind() const { return kind_; }
  bool IsDisabled() const { return disabled_ != 0; }
  const tString& Help() const { return help_; }
  // Null without a check state.
  tCheckBox* CheckBox() const { return static_cast<tCheckBox*>(checkBox_.Get()); }
  const tMenuItem& Item() const { return item_; }
  // The page manager that made the entry (null in no unit).
  tPageManager* Manager() const { return manager_; }

 private:
  // LEFT, RIGHT and ENT: the action on acting, else the clear on the other
  // half of the key.
  void ActOnKey(bool press, bool actOnPress);
  void RunAction(int32_t code);
  // LEFT and RIGHT on a check box.
  void RefuseKey(bool press);

  tPageManager* manager_ = nullptr;
  tString title_;
  int32_t kind_ = kMenuOpensDialog;
  tMenuItem item_;
  tString help_;
  tControlRef checkBox_;  // a tCheckBox
  uint8_t disabled_ = 0;
};

}  // namespace ui::framework
