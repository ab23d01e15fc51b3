#include "app/page_factory.h"

#include <array>
#include <cassert>
#include <cstddef>

#include "ui/pages/data_pane.h"
#include "ui/pages/data_strip.h"
#include "ui/pages/map_page.h"
#include "ui/pages/satellite_page.h"

namespace app {

namespace {

using ui::framework::kDialogWindowKind;
using ui::framework::kPageWindowKind;
using ui::framework::tWindowFactoryRow;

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
};

// Room for the framework's rows behind the pages'. No heap: the table is
// read until the program's very end.
constexpr size_t kFactoryCapacity = 32;

struct tFactoryTable {
  std::array<tWindowFactoryRow, kFactoryCapacity> rows{};
  size_t count = 0;
};

tFactoryTable MakeFactoryTable() {
  tFactoryTable t;
  for (const tWindowFactoryRow& row : kPageRows) t.rows[t.count++] = row;
  for (const tWindowFactoryRow& row : ui::framework::BuiltInWindowFactory()) {
    assert(t.count < kFactoryCapacity);
    if (t.count < kFactoryCapacity) t.rows[t.count++] = row;
  }
  return t;
}

}  // namespace

std::span<const tWindowFactoryRow> PageWindowRows() {
  return kPageRows;
}

std::span<const tWindowFactoryRow> UnitWindowFactory() {
  static const tFactoryTable table = MakeFactoryTable();
  return std::span<const tWindowFactoryRow>(table.rows.data(), table.count);
}

}  // namespace app
