#pragma once
// Steps a test takes with the keys, as a person would, the unit settled
// after each.

#include <cstdint>
#include <string>
#include <vector>

#include "unit_fixture.h"

namespace screens_kit {

// Each key pressed and released in turn.
void PressKeys(app::testing::tUnitRun& unit, const std::vector<int32_t>& keys);

// With Select Point in front: "My Waypoints", Find By's "Nearest" and, once
// the nearest list shows the waypoint named name first, ENT on it. False
// when a step did not bring the window it should; the point information
// screen is then in front.
bool ShowNearestWaypointFromSelectPoint(app::testing::tUnitRun& unit, const std::string& name);

// With Find By Nearest in front: once its list shows the waypoint named
// name first, ENT on it. False when the list does not show it or the point
// information screen does not come.
bool ChooseFirstNearestWaypoint(app::testing::tUnitRun& unit, const std::string& name);

}  // namespace screens_kit
