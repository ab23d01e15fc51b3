#pragma once
// How windows are named between tasks.
//
// tWindowId is the pair by which the page manager's factory makes a window
// and every request to the compositor names one: kind 0 page windows placed
// by layouts, 1 dialogs and the framework's own windows, 2 alarm windows,
// 3 the simulator steering window, 4 menu entries (id = menu item id).
//
// tWindowRef is the handle on one made window: a tHandle on the window
// object and its window key, the registration the page manager gives it.
// An empty handle means that no window exists. Requests that name a window
// by its key compare all three values of the key.

#include <cstdint>

#include "kernel/handle.h"
#include "kernel/mail_address.h"
#include "ui/framework/layer.h"

namespace ui::framework {

enum : int32_t {
  kPageWindowKind = 0,
  kDialogWindowKind = 1,
  kAlarmWindowKind = 2,
  kSteeringWindowKind = 3,
  kMenuEntryWindowKind = 4,
};

struct tWindowId {
  int32_t kind = 0;
  int32_t id = 0;

  constexpr bool IsEqual(const tWindowId& other) const {
    return kind == other.kind && id == other.id;
  }
  constexpr bool operator==(const tWindowId& other) const { return IsEqual(other); }
};

// The menu window and the pages window.
inline constexpr tWindowId kMenuWindowId{kDialogWindowKind, 0};
inline constexpr tWindowId kPagesWindowId{kDialogWindowKind, 1};

// The three values a window is made with: for layout windows those stored
// with the layout window (its content id, a flag byte and its content kind).
struct tWindowParams {
  int32_t contentId = -1;
  uint8_t flag = 255;
  int32_t contentKind = 35;
};
// What a window opened without values of its own gets.
inline constexpr tWindowParams kOpenWindowParams{0, 0, 35};

struct tWindowKey {
  tMailAddress owner;  // the owner task's mailbox
  int32_t serial = 0;

  constexpr bool IsEqual(const tWindowKey& other) const {
    return owner.IsEqual(other.owner) && serial == other.serial;
  }
  constexpr bool operator==(const tWindowKey& other) const { return IsEqual(other); }
};

struct tWindowRef {
  tHandle window;
  tWindowKey key;

  bool HasWindow() const { return static_cast<bool>(window); }
};

}  // namespace ui::framework
