// The map page's entries in the page menu, and its item key (WAYPOINT):
// the menu of the item under the cursor, or, while another screen's mode
// note shows, the point information screen of that item.
#include "ui/framework/dialog_request.h"
#include "ui/framework/menu_server.h"
#include "ui/pages/item_screen_opener.h"
#include "ui/pages/map_page.h"
#include "ui/pages/map_page_neighbours.h"
#include "ui/pages/map_page_services.h"
#include "ui/pages/page_search_port.h"
#include "ui/pages/point_info_dialog.h"

namespace ui::pages {

namespace {

// The page's menu entries (menu item ids) and their places.
struct tMenuEntry {
  int32_t item;
  int16_t order;
};
constexpr tMenuEntry kShowNavSteer{2068, 97};
constexpr tMenuEntry kShowDigitalData{2070, 97};
constexpr tMenuEntry kGoToCursor{2022, 100};
constexpr tMenuEntry kFindDistance{2031, 101};
constexpr tMenuEntry kClearRunwayExt{2072, 115};
constexpr tMenuEntry kMapOrientation{2024, 109};
constexpr tMenuEntry kAutoZoom{2027, 110};
constexpr tMenuEntry kViewDestAirport{2028, 112};
constexpr tMenuEntry kMapData{2039, 310};
constexpr tMenuEntry kMapCategories{2035, 311};
constexpr tMenuEntry kDeleteMyIcons{2025, 312};

// The operating mode that offers the digital data pane.
constexpr int32_t kDigitalDataMode = 3;
// Map item kinds: those with a menu of their own, and those the point
// information screen shows from the map.
constexpr int32_t kPlaceKind = 1;
constexpr int32_t kAviationKind = 9;
bool HasItemMenu(int32_t kind) {
  switch (kind) {
    case 1:
    case 5:
    case 6:
    case 8:
    case 9:
    case 10:
    case 11:
      return true;
    default:
      return false;
  }
}

void Add(const tMenuEntry& entry) {
  tMenuServerClient().AddPageMenuItem(tWindowId{kMenuEntryWindowKind, entry.item}, entry.order);
}

}  // namespace

void tMapPage::AddMenuItems() {
  tMapPageNeighbours& unit = MapPageNeighbours();
  const tPageSettings pages = unit.PageSettings();
  // Easy Mode offers none of the page's own entries.
  if (pages.easyMode) return;
  if (unit.SecondPageRing()) {
    Add(kShowNavSteer);
  } else if (pages.operatingMode == kDigitalDataMode) {
    Add(kShowDigitalData);
  }
  Add(kGoToCursor);
  const bool aviation = aviationLayout || aviationSplit;
  if (!aviation) Add(kFindDistance);
  Add(kClearRunwayExt);
  if (!aviation) {
    Add(kMapOrientation);
    Add(kAutoZoom);
    if (pageIndex == 1) Add(kViewDestAirport);
  }
  Add(kMapData);
  Add(kMapCategories);
  Add(kDeleteMyIcons);
  if (tDialog* strip = dataWindow.Get()) strip->HandleEvent(kEventActivated);
}

void tMapPage::OnItemKey(bool press) {
  infoBoxExpired = 0;
  infoBoxStart = 0;
  if (press) {
    ClearKeyClicked();
    return;
  }
  if (modeTextShown) {
    if (waypointFound) {
      OpenPointInfo(*this, true, waypointIndex, tHandle(), false, tDialogRequest(), false);
      return;
    }
    if (itemFound && foundItem && (itemKind == kAviationKind || itemKind == kPlaceKind)) {
      map::tMapItemInfo info;
      MapPageServices().ItemInfo(foundItem, info);
      // The search service's own item of that name carries every detail
      // the map's drawing item may lack.
      tHandle item;
      tPageSearchPort* search = PageSearchPort();
      if (!search ||
          search->FindMapItemByName({info.north, info.east}, OneLineText(info.name), item) != 0 ||
          !item) {
        item = foundItem;
      }
      OpenPointInfo(*this, false, -1, item, false, tDialogRequest(), false);
      return;
    }
    // Chart ports and objects, tide and current stations have screens of
    // their own.
    if (itemFound && foundItem && HasItemScreen(itemKind) &&
        OpenItemScreen(*this, itemKind, foundItem)) {
      return;
    }
    PlayKeyClick();
    return;
  }
  const bool itemMenu = waypointFound || trailFound || (itemFound && HasItemMenu(itemKind));
  PushMenu(itemMenu ? kFindMenu : kFindMenuWithoutFirstEntry);
}

}  // namespace ui::pages
