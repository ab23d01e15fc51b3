#include "ui/screens/setup/setup_rows.h"

#include "ui/screens/setup/comm_port_screen.h"
#include "ui/screens/setup/data_viewer_screen.h"
#include "ui/screens/setup/dgps_screens.h"
#include "ui/screens/setup/gps_alarms_screen.h"
#include "ui/screens/setup/map_data_screen.h"
#include "ui/screens/setup/map_orientation_screen.h"
#include "ui/screens/setup/units_screen.h"

namespace ui::screens {

namespace {

// Configure NMEA and Configure DGPS have no row: only their opener makes
// them.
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
};

}  // namespace

std::span<const tWindowFactoryRow> SetupWindowRows() {
  return kSetupRows;
}

}  // namespace ui::screens
