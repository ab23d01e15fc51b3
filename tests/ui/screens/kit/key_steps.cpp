/*
 * Drives the unit by key presses and checks the front window's id between steps, so a wrong window
 * gives false before the next key goes out. The route from Select Point ends in the nearest-list
 * step, which can also be called alone.
 */
#include "key_steps.h"

#include "window_probe.h"

namespace screens_kit {

namespace {

using app::testing::tUnitRun;

constexpr int32_t kSelectPointId = 2055;
constexpr int32_t kFindById = 2037;
constexpr int32_t kFindByNearestId = 2038;
constexpr int32_t kPointInfoId = 2040;
// Find By Nearest's list.
constexpr int kNearestList = 2;

}  // namespace

void PressKeys(tUnitRun& unit, const std::vector<int32_t>& keys) {
  for (int32_t key : keys) {
    unit.Press(key);
    unit.Settle();
  }
}

bool ShowNearestWaypointFromSelectPoint(tUnitRun& unit, const std::string& name) {
  if (ProbeFront(unit).id != kSelectPointId) return false;
  PressKeys(unit, {tUnitRun::kEnter});
  if (ProbeFront(unit).id != kFindById) return false;
  PressKeys(unit, {tUnitRun::kEnter});
  return ChooseFirstNearestWaypoint(unit, name);
}

bool ChooseFirstNearestWaypoint(tUnitRun& unit, const std::string& name) {
  if (ProbeFront(unit).id != kFindByNearestId) return false;
  // The window is probed afresh on each pass. A missing list or one without rows counts as not
  // yet, so row 0 is read only when it exists.
  const bool listed = unit.RunUntil(20, [&] {
    const tWindowProbe w = ProbeFront(unit);
    const tControlProbe* list = w.Control(kNearestList);
    return list && !list->shownRows.empty() && list->shownRows[0] == name;
  });
  if (!listed) return false;
  PressKeys(unit, {tUnitRun::kEnter});
  return ProbeFront(unit).id == kPointInfoId;
}

}  // namespace screens_kit
