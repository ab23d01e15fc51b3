#pragma once
// The routines behind the menu items, as the item records' four slots name
// them (menu_items.h): commands, answers to the questions the commands ask,
// disabled tests and check states. Each runs on the item's entry window in
// the task that handles the window's events; services built after the
// window framework are reached through MenuServices() (menu_services.h).
//
// The routines that only open a dialog, push a sub-menu or show a page
// layout are shared by many items and take the window, menu or layout as a
// value; the bindings wrap them per item.

#include <cstdint>

#include "kernel/position.h"
#include "kernel/string.h"
#include "ui/framework/layer.h"

namespace ui::framework {

class tDialog;
class tMenuEntryDialog;
class tPageManager;

// The program's build name, shown by "Software Info".
inline constexpr const char* kBuildNameText = "Build: PC-Win32";
// Reset Options deletes the settings records below this id, but those that
// hold the last position, the active trail, the demo mode flag, the
// odometer and the recent finds (25, 33 to 36, 85, 86, 96 and 102).
inline constexpr int32_t kResetSettingsEnd = 110;

// ---- shared command forms -------------------------------------------------
// Asks the compositor to open dialog window (1, id); an id that the window
// factory does not build opens nothing.
void OpenDialogWindow(tMenuEntryDialog& entry, int32_t id);
void CloseMenusAndOpenDialogWindow(tMenuEntryDialog& entry, int32_t id);
void PushSubMenu(tMenuEntryDialog& entry, int32_t menu);
// Makes the layout current in its group, shows it and closes all menus.
void ShowLayout(tMenuEntryDialog& entry, int32_t group, int32_t layout);
// The page group of the model: 2 with the main-group flag, else 1.
int32_t ModelPageGroup();
// The item's command slot when choosing it is to do nothing.
void DoNothing(tMenuEntryDialog& entry, int32_t code);

// ---- commands ---------------------------------------------------------------
void SoftwareInfo(tMenuEntryDialog& entry, int32_t code);
void ResizeWindow(tMenuEntryDialog& entry, int32_t code);
void CustomizeWindow(tMenuEntryDialog& entry, int32_t code);
void RoutePlanning(tMenuEntryDialog& entry, int32_t code);
void RecentFinds(tMenuEntryDialog& entry, int32_t code);
void SetLocalTime(tMenuEntryDialog& entry, int32_t code);
void AskResetOptions(tMenuEntryDialog& entry, int32_t code);
void InitializeGps(tMenuEntryDialog& entry, int32_t code);
void AskGpsAutoSearch(tMenuEntryDialog& entry, int32_t code);
void AskCancelNavigation(tMenuEntryDialog& entry, int32_t code);
void GoToCursor(tMenuEntryDialog& entry, int32_t code);
void FindDistance(tMenuEntryDialog& entry, int32_t code);
void HideGpsFeatures(tMenuEntryDialog& entry, int32_t code);
void ShowGpsFeatures(tMenuEntryDialog& entry, int32_t code);
void AskDeleteAllWaypoints(tMenuEntryDialog& entry, int32_t code);
void AskEasyMode(tMenuEntryDialog& entry, int32_t code);
void AskAdvancedMode(tMenuEntryDialog& entry, int32_t code);
void GoHome(tMenuEntryDialog& entry, int32_t code);
void SelectedItem(tMenuEntryDialog& entry, int32_t code);
void AskClearTrail(tMenuEntryDialog& entry, int32_t code);
void NavigateTrail(tMenuEntryDialog& entry, int32_t code);
void ToggleActiveMap(tMenuEntryDialog& entry, int32_t code);
void AskSkyvane(tMenuEntryDialog& entry, int32_t code);
void Destination(tMenuEntryDialog& entry, int32_t code);
void CurrentRoute(tMenuEntryDialog& entry, int32_t code);
void ClearRunwayExt(tMenuEntryDialog& entry, int32_t code);
void AskClearObsHold(tMenuEntryDialog& entry, int32_t code);
// The aviation finds open the "Find By" screen with a second text: the
// item "Aviation" gives an empty one.
void AviationFind(tMenuEntryDialog& entry, const char* what);

// ---- check-box toggles ----------------------------------------------------------
void TogglePopupHelp(tMenuEntryDialog& entry, int32_t code);
void ToggleUseWaas(tMenuEntryDialog& entry, int32_t code);
void TogglePositionPinning(tMenuEntryDialog& entry, int32_t code);
void ToggleChangeBothMaps(tMenuEntryDialog& entry, int32_t code);
void ToggleAutoZoom(tMenuEntryDialog& entry, int32_t code);
void ToggleViewDestAirport(tMenuEntryDialog& entry, int32_t code);
void ToggleRangeRings(tMenuEntryDialog& entry, int32_t code);
void ToggleGridLines(tMenuEntryDialog& entry, int32_t code);
void ToggleRequireDgps(tMenuEntryDialog& entry, int32_t code);
void TogglePopupMapInformation(tMenuEntryDialog& entry, int32_t code);
void ToggleTrackSmoothing(tMenuEntryDialog& entry, int32_t code);
void ToggleUseIndoors(tMenuEntryDialog& entry, int32_t code);
void ToggleShowWaasAlarm(tMenuEntryDialog& entry, int32_t code);
void ToggleExtPassiveAntenna(tMenuEntryDialog& entry, int32_t code);
void ToggleCompassOverlay(tMenuEntryDialog& entry, int32_t code);

// ---- answers (act only on 1, "Yes") -----------------------------------------------
void ResetOptionsAnswer(tMenuEntryDialog& entry, int16_t answer);
void GpsAutoSearchAnswer(tMenuEntryDialog& entry, int16_t answer);
void CancelNavigationAnswer(tMenuEntryDialog& entry, int16_t answer);
void DeleteAllWaypointsAnswer(tMenuEntryDialog& entry, int16_t answer);
void SwitchEasyModeAnswer(tMenuEntryDialog& entry, int16_t answer);
void ClearTrailAnswer(tMenuEntryDialog& entry, int16_t answer);
void SwitchAviationModeAnswer(tMenuEntryDialog& entry, int16_t answer);
void ClearObsHoldAnswer(tMenuEntryDialog& entry, int16_t answer);

// ---- disabled tests -------------------------------------------------------------
bool NeverDisabled(tMenuEntryDialog& entry);
bool OrientationDisabled(tMenuEntryDialog& entry);
bool NoConfigurableWindow(tMenuEntryDialog& entry);
bool NotNavigating(tMenuEntryDialog& entry);
bool GoToCursorDisabled(tMenuEntryDialog& entry);
bool PointerModeBusy(tMenuEntryDialog& entry);
bool FindStreetsDisabled(tMenuEntryDialog& entry);
bool FindAddressDisabled(tMenuEntryDialog& entry);
bool NoCurrentRoute(tMenuEntryDialog& entry);
bool NoRunwayExtension(tMenuEntryDialog& entry);
bool NoAirspaceAlert(tMenuEntryDialog& entry);
bool NoObsHold(tMenuEntryDialog& entry);

// ---- check states -------------------------------------------------------------
bool PopupHelpOn(tMenuEntryDialog& entry);
bool UseWaasOn(tMenuEntryDialog& entry);
bool PositionPinningOn(tMenuEntryDialog& entry);
bool ChangeBothMapsOn(tMenuEntryDialog& entry);
bool AutoZoomOn(tMenuEntryDialog& entry);
bool ViewDestAirportOn(tMenuEntryDialog& entry);
bool RangeRingsOn(tMenuEntryDialog& entry);
bool GridLinesOn(tMenuEntryDialog& entry);
bool RequireDgpsOn(tMenuEntryDialog& entry);
bool PopupMapInformationOn(tMenuEntryDialog& entry);
bool TrackSmoothingOn(tMenuEntryDialog& entry);
bool UseIndoorsOn(tMenuEntryDialog& entry);
bool ShowWaasAlarmOn(tMenuEntryDialog& entry);
bool ExtPassiveAntennaOn(tMenuEntryDialog& entry);
bool CompassOverlayOn(tMenuEntryDialog& entry);
bool AlwaysChecked(tMenuEntryDialog& entry);
bool NeverChecked(tMenuEntryDialog& entry);

// ---- called from elsewhere -------------------------------------------------------
// The factory reset behind "Reset Options" (the EventGenerator calls it too):
// the settings records, the EventGenerator's state, the map categories and
// the language go back to their defaults, and the page manager (when given)
// writes its default menus and pages again before the compositor restarts.
void ResetOptions(tPageManager* manager);
// Navigate Trail's second half, when the route built from the trail has
// arrived (the entry's system event).
void ContinueNavigateTrail(tMenuEntryDialog& entry);
// Stores a hidden waypoint at the position ("Anchor" when anchor is set,
// else the name) and opens the point information screen on it. Returns the
// store's result: on a failure the error box is shown instead.
int32_t ShowItemAsWaypoint(tDialog& parent, const tMercatorPos& position, bool anchor,
                           const tString& name, int32_t passedOn, int32_t altitude,
                           uint32_t created);

// The menu commands' box texts that the later screens' boxes share, in the
// language given (English outside 0..10).
enum class tMenuMessageText : int { kWarningTitle, kWorkingTitle, kNoMoreRoutes };
tString MenuMessageText(tMenuMessageText text, int32_t language);

}  // namespace ui::framework
