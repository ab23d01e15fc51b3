/*
 * Ties window kinds and id ranges to the functions that make the windows, in one constant table
 * handed out as a span. A row holds a kind, a first id, a last id and a maker, and a maker gets
 * the window arguments, so one maker can serve several windows. The position pages do this through
 * a range, 3000 to 3001, while the data viewer and coordinate system windows have two rows each
 * that name the same maker. The kind is part of the key: the same id under another kind is a
 * different window, so a new row needs the right kind as well as the right id.
 */
#include "ui/screens/setup/setup_rows.h"

#include "ui/screens/setup/comm_port_screen.h"
#include "ui/screens/setup/coord_system_screen.h"
#include "ui/screens/setup/data_viewer_screen.h"
#include "ui/screens/setup/dgps_screens.h"
#include "ui/screens/setup/display_test_screen.h"
#include "ui/screens/setup/gps_alarms_screen.h"
#include "ui/screens/setup/gps_status_screen.h"
#include "ui/screens/setup/init_gps_screen.h"
#include "ui/screens/setup/map_data_screen.h"
#include "ui/screens/setup/map_orientation_screen.h"
#include "ui/screens/setup/position_power_pages.h"
#include "ui/screens/setup/system_info_screen.h"
#include "ui/screens/setup/system_settings_screens.h"
#include "ui/screens/setup/units_screen.h"

namespace ui::screens::setup {

namespace {

// Configure NMEA, Configure DGPS, Configure Loran TD and Configure Map Fix
// have no row: only their opener makes them.
constexpr tWindowFactoryRow kSetupRows[] = {
    {kDialogWindowKind, kGpsAlarmsWindow, kGpsAlarmsWindow, &MakeGpsAlarmsScreen},
    {kDialogWindowKind, kCommPortWindow, kCommPortWindow, &MakeCommPortScreen},
    {kDialogWindowKind, kUnitsWindow, kUnitsWindow, &MakeUnitsScreen},
    {kDialogWindowKind, kDgpsStatusWindow, kDgpsStatusWindow, &MakeDgpsStatusScreen},
    {kDialogWindowKind, kMapDataWindow, kMapDataWindow, &MakeMapDataScreen},
    {kDialogWindowKind, kMapOrientationWindow, kMapOrientationWindow, &MakeMapOrientationScreen},
    {kDialogWindowKind, kDataViewerOverlaysWindow, kDataViewerOverlaysWindow, &MakeDataViewerScreen},
    {kDialogWindowKind, kDataViewerWindowItemWindow, kDataViewerWindowItemWindow,
     &MakeDataViewerScreen},
    {kDialogWindowKind, kCoordSystemWindow, kCoordSystemWindow, &MakeCoordSystemDialog},
    {kDialogWindowKind, kCoordSystem2Window, kCoordSystem2Window, &MakeCoordSystemDialog},
    {kDialogWindowKind, kMapDatumWindow, kMapDatumWindow, &MakeMapDatumDialog},
    {kDialogWindowKind, kInitGpsWindow, kInitGpsWindow, &MakeInitGpsDialog},
    {kDialogWindowKind, kLanguageWindow, kLanguageWindow, &MakeLanguageDialog},
    {kDialogWindowKind, kSoundsWindow, kSoundsWindow, &MakeSoundsDialog},
    {kDialogWindowKind, kScreenSettingsWindow, kScreenSettingsWindow, &MakeScreenSettingsDialog},
    {kDialogWindowKind, kSystemInfoWindow, kSystemInfoWindow, &MakeSystemInfoDialog},
    {kDialogWindowKind, kDisplayTestWindow, kDisplayTestWindow, &MakeDisplayTestDialog},
    {kPageWindowKind, kDisplayTestPage, kDisplayTestPage, &MakeDisplayTestPage},
    {kDialogWindowKind, kGpsStatusWindow, kGpsStatusWindow, &MakeGpsStatusDialog},
    // Kind 0 only: dialogs (1, 3000) and (1, 3006) are the aviation calculators'.
    {kPageWindowKind, kPositionPageWindow, kSecondPositionPageWindow, &MakePositionPage},
    {kPageWindowKind, kPowerPageWindow, kPowerPageWindow, &MakePowerPage},
};

}  // namespace

// The span points at the constant table itself, which lives as long as the program, so a caller
// may keep it. Its length follows the table, so a new row needs no count changed.
std::span<const tWindowFactoryRow> SetupWindowRows() {
  return kSetupRows;
}

}  // namespace ui::screens::setup
