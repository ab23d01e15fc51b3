#pragma once
// The menu item records: one per menu item id, in two static tables (ids 0
// to 23 and 2000 to 2091). A record gives the item's title and help text in
// the UI languages, its kind and four routine slots that constant data
// cannot fill: the static set-up writes them once (BindMenuItems) before
// any task starts, and they are only read after that.
//
// Ids 13 to 16, 18 to 23, 2090 and 2091 are empty records: no texts, kind 0,
// no routines.

#include <cstdint>

#include "kernel/date_time.h"
#include "ui/framework/layer.h"

namespace ui::framework {

class tMenuEntryDialog;

enum tMenuItemKind : int32_t {
  kMenuOpensDialog = 0,
  kMenuRunsAction = 1,
  kMenuCheckBox = 2,
  kMenuOpensSubMenu = 3,
};

// Codes the action routine is called with.
enum : int32_t {
  kMenuActionLeft = 2,
  kMenuActionRightOrEnter = 3,
};

// Every routine runs on the item's entry window, in its event handling.
using tMenuAction = void (*)(tMenuEntryDialog& entry, int32_t code);
// The answer of a child window, such as a message box's button number.
using tMenuChildResult = void (*)(tMenuEntryDialog& entry, int16_t result);
// Disabled test and check state.
using tMenuTest = bool (*)(tMenuEntryDialog& entry);

// A titled item's texts and kind (generated table).
struct tMenuItemText {
  int32_t id;
  int32_t kind;
  const char* title[kLanguageCount];
  const char* help[kLanguageCount];
};

struct tMenuItem {
  const tMenuItemText* text = nullptr;  // null: an empty record
  int32_t kind = kMenuOpensDialog;
  // The four slots, in the record's order: command, answer, hide test, check
  // test.
  tMenuAction action = nullptr;
  tMenuChildResult childResult = nullptr;
  tMenuTest disabled = nullptr;
  tMenuTest checked = nullptr;
};

inline constexpr int32_t kFirstMenuItemCount = 24;
inline constexpr int32_t kSecondMenuItemFirstId = 2000;
inline constexpr int32_t kSecondMenuItemCount = 92;

// The record of an item id, null for an id outside both tables.
const tMenuItem* FindMenuItem(int32_t id);
// The static set-up's two steps: the routines of every titled record of
// each table, empty slots for the empty records.
void BindFirstMenuItems();
void BindSecondMenuItems();
inline void BindMenuItems() {
  BindFirstMenuItems();
  BindSecondMenuItems();
}

}  // namespace ui::framework
