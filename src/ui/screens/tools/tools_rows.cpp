/*
 * Lists the tool windows with the functions that make them, so that the page manager can build a
 * screen from its window id.
 */
#include "ui/screens/tools/tools_rows.h"

#include "ui/screens/tools/gps_screens.h"
#include "ui/screens/tools/sun_moon.h"
#include "ui/screens/tools/time_settings.h"
#include "ui/screens/tools/timer_screens.h"
#include "ui/screens/tools/trip_calculator.h"

namespace ui::screens::tools {

namespace {

// Each row gives its id twice, followed by the maker for that id. The steering simulator is the
// one row with a window kind of its own.
constexpr tWindowFactoryRow kToolsRows[] = {
    {kDialogWindowKind, kTimeSettingsWindow, kTimeSettingsWindow, &MakeTimeSettings},
    {kDialogWindowKind, kUpTimerWindow, kUpTimerWindow, &MakeUpTimer},
    {kDialogWindowKind, kDownTimerWindow, kDownTimerWindow, &MakeDownTimer},
    {kDialogWindowKind, kAlarmClockWindow, kAlarmClockWindow, &MakeAlarmClock},
    {kDialogWindowKind, kTripCalculatorWindow, kTripCalculatorWindow, &MakeTripCalculator},
    {kDialogWindowKind, kSimulatorWindow, kSimulatorWindow, &MakeSimulator},
    {kSteeringWindowKind, kSimulatorSteerWindow, kSimulatorSteerWindow, &MakeSimulatorSteer},
    {kDialogWindowKind, kUseIndoorsWindow, kUseIndoorsWindow, &MakeUseIndoors},
    {kDialogWindowKind, kPowerSaveWindow, kPowerSaveWindow, &MakePowerSave},
    {kDialogWindowKind, kSunMoonWindow, kSunMoonWindow, &MakeSunMoon},
};

}  // namespace

// The span points at the constant table, so it stays valid for the whole run.
std::span<const tWindowFactoryRow> ToolsWindowRows() {
  return kToolsRows;
}

}  // namespace ui::screens::tools
