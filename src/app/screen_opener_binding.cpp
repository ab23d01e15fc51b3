#include "app/screen_opener_binding.h"

#include <new>

#include "ui/screens/aviation/airport_screens.h"
#include "ui/screens/aviation/aviation_options.h"
#include "ui/screens/edit/edit_dialogs.h"
#include "ui/screens/edit/select_point.h"
#include "ui/screens/routes/route_waypoints.h"
#include "ui/screens/waypoints/symbol_dialog.h"

namespace app {

namespace {

using ui::framework::tDialogRef;

// Each dialog opens its own window when built; the compositor keeps it.
bool OpenEditName(const tDialogRef& parent, const kernel::tString& text, int16_t maximum,
                  ui::screens::tNameResultFn result) {
  return new (std::nothrow) ui::screens::tEditNameDialog(parent, text, maximum, result) != nullptr;
}

bool OpenEditPosition(const tDialogRef& parent, uint8_t start, const kernel::tMercatorPos& position,
                      ui::screens::tPositionResultFn result) {
  return new (std::nothrow) ui::screens::tEditPositionDialog(parent, start, position, result) !=
         nullptr;
}

bool OpenEditAltitude(const tDialogRef& parent, int32_t altitude,
                      ui::screens::tAltitudeResultFn result) {
  return new (std::nothrow) ui::screens::tEditAltitudeDialog(parent, altitude, result) != nullptr;
}

bool OpenTrailStyle(const tDialogRef& parent, uint16_t* pattern, uint8_t* colour) {
  return new (std::nothrow) ui::screens::tTrailStyleDialog(parent, pattern, colour) != nullptr;
}

class tRouteRenumbering final : public ui::pages::tRouteRenumberingPort {
 public:
  void RenumberRoutePoints(int16_t route) override { ui::screens::RenumberRoutePoints(route); }
};

}  // namespace

ui::pages::tRouteRenumberingPort& UnitRouteRenumbering() {
  // Stateless: it stands for the program's whole run.
  static tRouteRenumbering renumbering;
  return renumbering;
}

ui::screens::tScreenOpener UnitScreenOpener() {
  ui::screens::tScreenOpener opener;
  opener.editName = &OpenEditName;
  opener.editPosition = &OpenEditPosition;
  opener.trailStyle = &OpenTrailStyle;
  opener.selectPoint = &ui::screens::OpenSelectPointDialog;
  opener.routeDataList = &ui::screens::OpenRouteDataDialog;
  return opener;
}

ui::pages::tPointInfoOpeners UnitPointInfoOpeners() {
  ui::pages::tPointInfoOpeners openers;
  openers.editName = &OpenEditName;
  openers.editPosition = &OpenEditPosition;
  openers.editAltitude = &OpenEditAltitude;
  openers.selectSymbol = &ui::screens::OpenSymbolDialog;
  openers.runways = &ui::screens::OpenRunwaysDialog;
  openers.services = &ui::screens::OpenServicesDialog;
  return openers;
}

}  // namespace app
