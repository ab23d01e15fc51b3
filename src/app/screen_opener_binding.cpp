/*
 * Fills the tables of function pointers through which screens open dialogs of other folders. The
 * local Open functions adapt dialog constructors to the expected signatures, while the remaining
 * entries point straight at the screens' own functions. Both tables are returned by value; the
 * route renumbering is one shared object lent by reference.
 */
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
                  ui::screens::common::tNameResultFn result) {
  // With nothrow a failed allocation gives null, so the caller gets false instead of an exception.
  return new (std::nothrow)
             ui::screens::edit::tEditNameDialog(parent, text, maximum, result) != nullptr;
}

bool OpenEditPosition(const tDialogRef& parent, uint8_t start, const kernel::tMercatorPos& position,
                      ui::screens::common::tPositionResultFn result) {
  return new (std::nothrow)
             ui::screens::edit::tEditPositionDialog(parent, start, position, result) != nullptr;
}

bool OpenEditAltitude(const tDialogRef& parent, int32_t altitude,
                      ui::screens::edit::tAltitudeResultFn result) {
  return new (std::nothrow)
             ui::screens::edit::tEditAltitudeDialog(parent, altitude, result) != nullptr;
}

// The dialog receives pointers instead of a result function, so the caller must keep both
// variables alive for as long as the dialog can use them.
bool OpenTrailStyle(const tDialogRef& parent, uint16_t* pattern, uint8_t* colour) {
  return new (std::nothrow)
             ui::screens::edit::tTrailStyleDialog(parent, pattern, colour) != nullptr;
}

// Turns the pages' virtual call into the route screens' free function, so the pages need not
// depend on the screens.
class tRouteRenumbering final : public ui::pages::tRouteRenumberingPort {
 public:
  void RenumberRoutePoints(int16_t route) override {
    ui::screens::routes::RenumberRoutePoints(route);
  }
};

}  // namespace

ui::pages::tRouteRenumberingPort& UnitRouteRenumbering() {
  // Stateless: it stands for the program's whole run.
  static tRouteRenumbering renumbering;
  return renumbering;
}

ui::screens::common::tScreenOpener UnitScreenOpener() {
  // Any entry not assigned below keeps the value that tScreenOpener gives it.
  ui::screens::common::tScreenOpener opener;
  opener.editName = &OpenEditName;
  opener.editPosition = &OpenEditPosition;
  opener.trailStyle = &OpenTrailStyle;
  opener.selectPoint = &ui::screens::edit::OpenSelectPointDialog;
  opener.routeDataList = &ui::screens::aviation::OpenRouteDataDialog;
  return opener;
}

ui::pages::tPointInfoOpeners UnitPointInfoOpeners() {
  ui::pages::tPointInfoOpeners openers;
  openers.editName = &OpenEditName;
  openers.editPosition = &OpenEditPosition;
  openers.editAltitude = &OpenEditAltitude;
  openers.selectSymbol = &ui::screens::waypoints::OpenSymbolDialog;
  openers.runways = &ui::screens::aviation::OpenRunwaysDialog;
  openers.services = &ui::screens::aviation::OpenServicesDialog;
  return openers;
}

}  // namespace app
