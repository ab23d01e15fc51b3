#pragma once
// The ordered set-up of the program's global objects, run first thing in the
// program's entry, and its tear-down in the reverse order at the end.
//
// Nothing is left to the order in which the C++ runtime runs constructors
// across files: every global with a constructor that does real work is a
// tStaticObject built here, and everything else is constant-initialised.
// Groups go in the order the unit builds its objects; where one object needs
// another, the needed one comes first. Nothing here starts a thread or a task
// or registers a mailbox (the mailbox registry is cleared late in the order).
// Each subsystem adds its group when it is built.

#include "app/layer.h"
#include "app/test_switches.h"
#include "host/unit_link.h"

namespace app {

void StaticSetUp();
void StaticTearDown();

// The emulator window's way into the unit (null before the set-up).
host::tUnitControl* UnitControl();
// Hands what the command line's test switches asked for to the compositor
// and the Alarms service.
void ApplyTestSwitchState(const tTestSwitchState& state);

}  // namespace app
