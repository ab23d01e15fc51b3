#pragma once
// Steps the set-up screens' tests share: the menus to a screen, the focus
// walked to a control, boxes toggled, lists and number fields worked with
// the keys, and settings records read from the running unit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/mutex.h"
#include "kernel/settings_store.h"
#include "kernel/stream.h"
#include "ui/screens/kit/screen_kit.h"
#include "userdata/data_storage_task.h"

namespace setup_steps {

using app::testing::tUnitRun;
using screens_kit::tControlProbe;
using screens_kit::tWindowProbe;

inline tWindowProbe Front(tUnitRun& unit) {
  return screens_kit::ProbeFront(unit);
}

inline void Key(tUnitRun& unit, int32_t key) {
  unit.Press(key);
  ASSERT_TRUE(unit.Settle());
}

// MENU until the Main Menu is on top (the page's own menu may come first),
// after EXIT has closed the menus a screen left open.
inline bool OpenMainMenu(tUnitRun& unit) {
  for (int i = 0; i < 4 && app::testing::MenuDepth() > 0; ++i) {
    unit.Press(tUnitRun::kExit);
    if (!unit.Settle()) return false;
  }
  for (int i = 0; i < 3; ++i) {
    unit.Press(tUnitRun::kMenu);
    if (!unit.Settle()) return false;
    if (app::testing::MenuTitle() == "Main Menu") return true;
  }
  return false;
}

// The Main Menu, then the items in turn; true when the last one was chosen.
inline bool ChooseFromMainMenu(tUnitRun& unit, const std::vector<int32_t>& items) {
  if (!OpenMainMenu(unit)) return false;
  for (int32_t item : items) {
    if (!app::testing::ChooseMenuItem(unit, item)) return false;
  }
  return true;
}

// UP or DOWN until the control in slot index has the focus, looking RIGHT
// (and back LEFT) at each stop for controls that stand side by side.
inline bool FocusOn(tUnitRun& unit, int index) {
  auto press = [&](int32_t key) {
    unit.Press(key);
    return unit.Settle();
  };
  for (int32_t key : {tUnitRun::kDown, tUnitRun::kUp}) {
    for (int step = 0; step < 12; ++step) {
      const int16_t at = Front(unit).focusIndex;
      if (at == index) return true;
      if (!press(tUnitRun::kRight)) return false;
      const int16_t right = Front(unit).focusIndex;
      if (right == index) return true;
      if (right != at && !press(tUnitRun::kLeft)) return false;
      if (!press(key)) return false;
    }
  }
  return Front(unit).focusIndex == index;
}

// ENT on the control in slot index (a box toggles, a button presses).
inline bool Enter(tUnitRun& unit, int index) {
  if (!FocusOn(unit, index)) return false;
  unit.Press(tUnitRun::kEnter);
  return unit.Settle();
}

// Opens the list in slot index, moves to entry (up to 80 entries away) and
// takes it.
inline bool Choose(tUnitRun& unit, int index, int entry) {
  if (!Enter(unit, index)) return false;
  for (int step = 0; step < 80; ++step) {
    const tWindowProbe w = Front(unit);
    const tControlProbe* list = w.Control(index);
    if (!list || !list->editing) return false;
    if (list->selected == entry) break;
    unit.Press(list->selected < entry ? tUnitRun::kDown : tUnitRun::kUp);
    if (!unit.Settle()) return false;
  }
  unit.Press(tUnitRun::kEnter);
  if (!unit.Settle()) return false;
  const tWindowProbe w = Front(unit);
  const tControlProbe* list = w.Control(index);
  return list && !list->editing && list->selected == entry;
}

// Types text into the number field in slot index, digit by digit with the
// arrows, and ends the edit with ENT. The text has the field's own form
// (every digit, the point where the field has one).
inline bool TypeNumber(tUnitRun& unit, int index, const std::string& text) {
  if (!Enter(unit, index)) return false;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '.') continue;
    for (int step = 0; step < 11; ++step) {
      const tWindowProbe w = Front(unit);
      const tControlProbe* field = w.Control(index);
      if (!field || !field->editing) return false;
      if (field->text.size() > at && field->text[at] == text[at]) break;
      unit.Press(tUnitRun::kUp);
      if (!unit.Settle()) return false;
    }
    const size_t next = text.find_first_not_of('.', at + 1);
    if (next == std::string::npos) break;
    unit.Press(tUnitRun::kRight);
    if (!unit.Settle()) return false;
  }
  unit.Press(tUnitRun::kEnter);
  return unit.Settle();
}

// The bytes write(stream) puts into a memory stream: a record as the store
// would hold it, to seed one.
template <class tWrite>
std::vector<uint8_t> StreamBytes(tWrite write) {
  kernel::tMemoryStream stream;
  write(stream);
  std::vector<uint8_t> bytes;
  while (stream.ReadPosition() < stream.WritePosition()) {
    uint8_t b = 0;
    stream.ReadByte(b);
    bytes.push_back(b);
  }
  return bytes;
}

// Entry 0 of the record as the running unit's store holds it.
inline std::vector<uint8_t> RecordBytes(tUnitRun& unit, int32_t record) {
  std::vector<uint8_t> bytes;
  screens_kit::RunOnUnitTask(unit, [&] {
    kernel::tMemoryStream stream;
    if (kernel::LoadSettingsRecord(record, 0, stream) != kernel::kSettingsOk) return;
    while (stream.ReadPosition() < stream.WritePosition()) {
      uint8_t b = 0;
      stream.ReadByte(b);
      bytes.push_back(b);
    }
  });
  return bytes;
}

// Whether entry 0 of the record is written to the unit's memory file (not
// only changed in the store's memory).
inline bool Committed(tUnitRun& unit, int32_t record) {
  bool stored = false;
  screens_kit::RunOnUnitTask(unit, [&] {
    userdata::tUserData& data = *userdata::gUserData;
    kernel::tMutexGuard guard(data.store.Mutex());
    const userdata::tSettingsEntry* entry = data.settings.Entry(record, 0);
    stored = entry && entry->record.IsStored();
  });
  return stored;
}

inline std::vector<std::string> Entries(const tWindowProbe& w, int index) {
  const tControlProbe* c = w.Control(index);
  return c ? c->entries : std::vector<std::string>{};
}

}  // namespace setup_steps
