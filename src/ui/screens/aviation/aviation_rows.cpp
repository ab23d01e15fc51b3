#include "ui/screens/aviation/aviation_rows.h"

#include "ui/screens/aviation/airspace_status.h"
#include "ui/screens/aviation/aviation_options.h"
#include "ui/screens/aviation/e6b_screens.h"
#include "ui/screens/aviation/vnav_screen.h"

namespace ui::screens::aviation {

namespace {

// Display Route Data has no row: only Edit Route opens it, through the
// screen opener.
constexpr tWindowFactoryRow kAviationRows[] = {
    {kDialogWindowKind, kAviationAlarmsWindow, kAviationAlarmsWindow, &MakeAviationAlarmsDialog},
    {kDialogWindowKind, kAltitudeAirspeedWindow, kAltitudeAirspeedWindow, &MakeAltitudeAirspeedDialog},
    {kDialogWindowKind, kWindWindow, kWindWindow, &MakeWindDialog},
    {kDialogWindowKind, kAirspaceStatusWindow, kAirspaceStatusWindow, &MakeAirspaceStatusDialog},
    {kDialogWindowKind, kVnavWindow, kVnavWindow, &MakeVnavDialog},
};

}  // namespace

std::span<const tWindowFactoryRow> AviationWindowRows() {
  return kAviationRows;
}

}  // namespace ui::screens::aviation
