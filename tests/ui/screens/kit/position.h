#pragma once
// Putting the unit somewhere, and somewhen: the GPS clock, fixes through the GPS service's publication
// (the navigation state and event 9 follow as for a receiver's fix), the
// map cursor and page as the map page sets them, go-tos and routes through
// the navigation state. NMEA over a pseudo-terminal: see
// tests/ui/framework/pty_peer.h and the serial port settings of the unit's
// .ini (tUnitRun::SettingsFile).

#include <cstdint>

#include "kernel/date_time.h"
#include "kernel/position.h"
#include "unit_fixture.h"

namespace screens_kit {

using namespace kernel;

// The GPS clock set from a fix time (UTC), once the navigation state's
// present time has it: the next second's notice brings it there. The whole
// date and the hour are compared, the year alone being the host clock's
// own until then in that year. Call after app::testing::AwaitNavigationStart.
bool SetGpsTime(app::testing::tUnitRun& unit, const tDateTime& utc);
// A UTC time of day on a date.
tDateTime Utc(int16_t year, int16_t month, int16_t day, int16_t hours, int16_t minutes = 0);

// A 3D fix at the position (radians) and altitude (feet), published by the
// GPS service on a task of the unit; valid in both unless told otherwise.
// Call after app::testing::AwaitNavigationStart.
bool PublishFix(app::testing::tUnitRun& unit, double latitude, double longitude, double altitudeFeet,
                bool positionValid = true, bool altitudeValid = true);
// The same fix moving: ground speed in knots, course in radians (true).
bool PublishMovingFix(app::testing::tUnitRun& unit, double latitude, double longitude,
                      double altitudeFeet, double speedKnots, double course,
                      bool positionValid = true, bool altitudeValid = true);
// The map cursor shown (or not) at position on map page page.
bool SetMapCursor(app::testing::tUnitRun& unit, bool active, const tMercatorPos& position, int16_t page);
bool GoToWaypointSlot(app::testing::tUnitRun& unit, int16_t slot);
bool FollowRouteSlot(app::testing::tUnitRun& unit, int16_t route);
// Waits until the unit's present time is valid (its first second tick has
// come; before it a screen that takes the date, for the magnetic model,
// gets no real one); false after 20 s.
bool AwaitPresentTime(app::testing::tUnitRun& unit);

}  // namespace screens_kit
