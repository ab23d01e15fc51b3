#pragma once
// The screen test kit: what a test of a find, route, waypoint, set-up or
// tool screen needs around the whole unit (app::testing::tUnitRun, keys in,
// screen image out). A screen test runs the unit as a user starts it and
// posts no other component's notices; it reads the screen through the
// probe, not through the screen's own objects.
//
// A test, in order:
//
//   app::testing::tUnitRun unit(screens_kit::ModelWith(4));   // the model
//   screens_kit::StorePageSettings(unit, false, 2);            // record 26
//   screens_kit::SeedWaypoints(unit, {{"CAMP", position}});    // the store
//   screens_kit::UseScriptedSearch(unit);    // or PutScenariosOnCard(...)
//   ASSERT_TRUE(unit.Start());
//   ASSERT_TRUE(app::testing::AwaitNavigationStart(unit));     // fixes flow
//   screens_kit::Script().Reply(search::kFindNearestWaypoints,
//                               screens_kit::tReplyMode::kAtOnce);
//   unit.Press(tUnitRun::kWaypoint); unit.Settle();           // the keys
//   screens_kit::tWindowProbe w = screens_kit::ProbeFront(unit);
//   EXPECT_EQ(w.id, 2004); ...                                 // what shows
//   unit.AdvanceClock(5000);                                  // time-outs
//   unit.Close(); ... screens_kit::ReadStoreCounts(unit) ...  // what stayed
//
// The parts:
// - window_probe.h: the front window, its controls, lists and message box,
//   read on a task under the UI lock. Goldens (tUnitScreen::Coarse) only for
//   what is painted and has no control to read.
// - unit_windows.h (tests/app): a window held while a task of the unit
//   looks at it, for what the probe does not read.
// - ui_task.h: code run on a task of the unit; opening (kind, id) through
//   the compositor; the recording opener, a parent dialog that keeps the
//   answers (child results, result functions, request callbacks) with the
//   task each arrived on.
// - scripted_search.h: the DataSearch row replaced by a recorder that keeps
//   every command and answers as scripted (at once, after n ms, never,
//   partial replies first, an older sequence, after the screen closed); the
//   find runner stays real.
// - unit_setup.h: the model row, record 26, the store's seeding and reading
//   (waypoints of flags 0/1/2, icons, routes, trails, raw settings records,
//   full stores), and the real search's maps on the card.
// - position.h: fixes (event 9 follows), the map cursor and page, go-tos.
// - database_watch.h: the Database service's requests (12, 14, 15, shown
//   items).
// - key_steps.h: keys pressed in turn; the way from Select Point to a
//   waypoint's information screen.
// - tUnitRun::AdvanceClock: the steered clock, for box time-outs, hold and
//   EventGenerator timers without sleeping.

#include "database_watch.h"
#include "key_steps.h"
#include "position.h"
#include "scripted_search.h"
#include "ui_task.h"
#include "unit_fixture.h"
#include "unit_setup.h"
#include "unit_windows.h"
#include "window_probe.h"
