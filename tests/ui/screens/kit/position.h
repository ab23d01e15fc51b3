#pragma once
// Putting the unit somewhere: fixes through the GPS service's publication
// (the navigation state and event 9 follow as for a receiver's fix), the
// map cursor and page as the map page sets them, go-tos and routes through
// the navigation state. NMEA over a pseudo-terminal: see
// tests/ui/framework/pty_peer.h and the serial port settings of the unit's
// .ini (tUnitRun::SettingsFile).

#include <cstdint>

#include "kernel/position.h"
#include "unit_fixture.h"

namespace screens_kit {

using namespace kernel;

// A valid 3D fix at the position (radians) and altitude (feet), published
// by the GPS service on a task of the unit. Call after
// app::testing::AwaitNavigationStart.
bool PublishFix(app::testing::tUnitRun& unit, double latitude, double longitude, double altitudeFeet);
// The map cursor shown (or not) at position on map page page.
bool SetMapCursor(app::testing::tUnitRun& unit, bool active, const tMercatorPos& position, int16_t page);
bool GoToWaypointSlot(app::testing::tUnitRun& unit, int16_t slot);
bool FollowRouteSlot(app::testing::tUnitRun& unit, int16_t route);

}  // namespace screens_kit
