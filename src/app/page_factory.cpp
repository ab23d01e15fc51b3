/*
 * Builds the table that maps window kinds and ids to the functions that make the windows. The
 * first call of UnitWindowFactory copies the pages' constant rows, the screen folders' rows and
 * the framework's rows into one fixed array. Later calls return a span over the same array, so
 * rows that a folder adds after the first call would not appear.
 */
#include "app/page_factory.h"

#include <array>
#include <cassert>
#include <cstddef>

#include "ui/pages/data_pane.h"
#include "ui/pages/data_strip.h"
#include "ui/pages/map_page.h"
#include "ui/pages/navigation_page.h"
#include "ui/pages/point_info_dialog.h"
#include "ui/pages/satellite_page.h"
#include "ui/screens/aviation/aviation_rows.h"
#include "ui/screens/common/common_rows.h"
#include "ui/screens/edit/edit_rows.h"
#include "ui/screens/find/find_rows.h"
#include "ui/screens/routes/routes_rows.h"
#include "ui/screens/setup/setup_rows.h"
#include "ui/screens/system/system_rows.h"
#include "ui/screens/tools/tools_rows.h"
#include "ui/screens/waypoints/waypoints_rows.h"

namespace app {

namespace {

using ui::framework::kDialogWindowKind;
using ui::framework::kPageWindowKind;
using ui::framework::tWindowFactoryRow;

// Each row holds the window kind, the first and last id it covers, and the maker. A row for a
// single window repeats its id.
constexpr tWindowFactoryRow kPageRows[] = {
    {kPageWindowKind, ui::pages::kMapPageWindow, ui::pages::kSecondMapPageWindow,
     &ui::pages::MakeMapPage},
    {kPageWindowKind, ui::pages::kMenuMapWindow, ui::pages::kMenuMapWindow,
     &ui::pages::MakeMapPage},
    {kPageWindowKind, ui::pages::kDataWindow, ui::pages::kDataWindow, &ui::pages::MakeDataWindow},
    {kPageWindowKind, ui::pages::kValuePaneWindow, ui::pages::kBatteryPaneWindow,
     &ui::pages::MakeDataPane},
    {kPageWindowKind, ui::pages::kSatellitePageWindow, ui::pages::kSatellitePageWindow,
     &ui::pages::MakeSatellitePage},
    {kDialogWindowKind, ui::pages::kSatellitePopupWindow, ui::pages::kSatellitePopupWindow,
     &ui::pages::MakeSatellitePage},
    {kPageWindowKind, ui::pages::kNavigationPageWindow, ui::pages::kNavigationPageWindow,
     &ui::pages::MakeNavigationPage},
    {kDialogWindowKind, ui::pages::kPointInfoWindow.id, ui::pages::kPointInfoWindow.id,
     &ui::pages::MakePointInfoDialog},
};

// Room for the screens' and the framework's rows behind the pages'. No
// heap: the table is read until the program's very end.
constexpr size_t kFactoryCapacity = 256;

// Rows are filled from the front; those at count and beyond are still default rows and must not be
// handed out.
struct tFactoryTable {
  std::array<tWindowFactoryRow, kFactoryCapacity> rows{};
  size_t count = 0;
};

void Append(tFactoryTable& t, std::span<const tWindowFactoryRow> rows) {
  for (const tWindowFactoryRow& row : rows) {
    // The assert stops a debug build when the table is full. With asserts disabled, the test below
    // drops the row instead of writing past the array.
    assert(t.count < kFactoryCapacity);
    if (t.count < kFactoryCapacity) t.rows[t.count++] = row;
  }
}

tFactoryTable MakeFactoryTable() {
  tFactoryTable t;
  Append(t, kPageRows);
  // The list holds functions, each called in turn, so the table keeps the order of the list.
  for (auto rows :
       {ui::screens::common::CommonWindowRows, ui::screens::find::FindWindowRows,
        ui::screens::routes::RoutesWindowRows, ui::screens::waypoints::WaypointsWindowRows,
        ui::screens::edit::EditWindowRows, ui::screens::setup::SetupWindowRows,
        ui::screens::system::SystemWindowRows, ui::screens::aviation::AviationWindowRows,
        ui::screens::tools::ToolsWindowRows}) {
    Append(t, rows());
  }
  Append(t, ui::framework::BuiltInWindowFactory());
  return t;
}

}  // namespace

std::span<const tWindowFactoryRow> PageWindowRows() {
  return kPageRows;
}

std::span<const tWindowFactoryRow> UnitWindowFactory() {
  // A local static is initialised once, even if two threads make the first call together.
  static const tFactoryTable table = MakeFactoryTable();
  return std::span<const tWindowFactoryRow>(table.rows.data(), table.count);
}

}  // namespace app
