#pragma once
// tPointInfoDialog: the full-screen dialog (1, 2040) that describes one
// point and offers what can be done with it. The point is a user waypoint
// (a slot of the user data store) or a map item of kind 1, 8 or 9 (places,
// highway exits, aviation points) held by a handle. The upper part is a
// scrolling list of everything known of the point; the bottom line a choice
// field of actions (go to the point, show it on the map, the waypoint
// edits, delete, an airport's runways and services).
//
// A screen that opens it to let the user choose a point passes a request
// (ui/framework/dialog_request.h) whose label and callbacks replace "Go To".
//
// The screen is built with new over its opener; the compositor holds it
// from then on. Its contents are rebuilt at activation, after every change
// of user data (system event 35) and on position fixes at most every five
// seconds; a rebuild keeps the chosen action and the scroll position.
//
// The dialogs it opens for the edits and the airport's runways and services
// belong to the screens built above the pages; src/app binds them here
// (tPointInfoOpeners). An unbound one answers the user's key with the key
// click and changes nothing. The search service's route count and its map
// items by name come through the pages' search port (page_search_port.h).
//
// Lock: every operation runs under the dialog's lock (the window lock it
// shares with its opener); the edit dialogs' answers take it again.

#include <cstdint>

#include "kernel/handle.h"
#include "kernel/position.h"
#include "kernel/string.h"
#include "kernel/time_settings.h"
#include "map/map_database.h"
#include "positioning/coord_context.h"
#include "ui/framework/dialog.h"
#include "ui/framework/dialog_request.h"
#include "ui/framework/dialog_template.h"
#include "ui/framework/page_manager.h"
#include "ui/pages/layer.h"
#include "userdata/value_types.h"

namespace ui::pages {

inline constexpr tWindowId kPointInfoWindow{kDialogWindowKind, 2040};

// The answers of the edit dialogs, with a new reference to this screen.
using tPointNameResult = void (*)(const tDialogRef& opener, const tString& name);
using tPointPositionResult = void (*)(const tDialogRef& opener, const tMercatorPos& position);
using tPointAltitudeResult = void (*)(const tDialogRef& opener, int32_t altitude);
using tPointSymbolResult = void (*)(const tDialogRef& opener, int32_t symbol);

// The dialogs of the later screens this one opens, each over parent; false
// when the entry is not bound or the dialog could not be made.
struct tPointInfoOpeners {
  // "Edit Name": the name to start from and its most characters.
  bool (*editName)(const tDialogRef& parent, const tString& name, int16_t maximum,
                   tPointNameResult result) = nullptr;
  // "Edit Position": mode 1 shows the position, ready to be changed.
  bool (*editPosition)(const tDialogRef& parent, uint8_t mode, const tMercatorPos& position,
                       tPointPositionResult result) = nullptr;
  // "Edit Altitude": a whole number of the user's altitude unit.
  bool (*editAltitude)(const tDialogRef& parent, int32_t altitude,
                       tPointAltitudeResult result) = nullptr;
  // "Select Symbol".
  bool (*selectSymbol)(const tDialogRef& parent, int32_t symbol,
                       tPointSymbolResult result) = nullptr;
  // The runways and the services screens of an airport.
  bool (*runways)(const tDialogRef& parent, const map::tAirportDetails& airport) = nullptr;
  bool (*services)(const tDialogRef& parent, const map::tAirportDetails& airport) = nullptr;
};

// Bound by the static set-up before any task runs (tests bind their own);
// the empty table unbinds every entry.
void BindPointInfoOpeners(const tPointInfoOpeners& openers);
const tPointInfoOpeners& BoundPointInfoOpeners();

// Action codes, the entries of the action field.
enum : int32_t {
  kPointActionFirst = 0,
  kPointActionFindOnMap = 1,
  kPointActionEditName = 2,
  kPointActionEditSymbol = 3,
  kPointActionEditPosition = 4,
  kPointActionEditAltitude = 5,
  kPointActionDelete = 6,
  kPointActionRunways = 7,
  kPointActionServices = 8,
};

class tPointInfoDialog : public tDialog {
 public:
  enum : int16_t { kActionField = 0, kDetailList = 1, kPicture = 2, kControlCount = 3 };

  // The form that shows a point; the standard request (go to the point).
  tPointInfoDialog(const tDialogRef& parent, bool isWaypoint, int16_t waypointIndex,
                   const tHandle& item, bool fromRecentFinds, bool closeParents);
  // The form of a screen that asks for a point: the request's label and
  // callbacks replace going to it.
  tPointInfoDialog(const tDialogRef& parent, bool isWaypoint, int16_t waypointIndex,
                   const tHandle& item, bool fromRecentFinds, const tDialogRequest& request,
                   bool closeParents);
  // Opened by id through the compositor: a waypoint slot when the window's
  // flag is 1 and its content id a slot; anything else shows no point and
  // closes at once.
  explicit tPointInfoDialog(const tWindowArgs& args);

  void OnChildResult(int16_t result) override;
  void OnUp(bool press) override;
  void OnDown(bool press) override;
  void OnExit(bool press) override;
  void OnUpdate() override;
  // UP and DOWN scroll the description; a key that cannot clicks once.
  void ScrollDescription(bool up, bool press);
  void OnButtonPressed(int16_t index) override {}
  void OnListItemChosen(int16_t index) override;
  void Create() override;
  void Init() override;
  void Paint() override;
  void OnSystemEvent(int32_t type) override;

  // The distance, bearing and radial texts from the present position.
  void UpdateDistanceBearingTexts();

  // ---- the actions (point_info_actions.cpp) ----------------------------------------
  void PerformFirstAction();
  void FindOnMap();
  void EditName();
  void EditSymbol();
  void EditPosition();
  void EditAltitude();
  void ConfirmDelete();
  static void OnNameEdited(const tDialogRef& dialog, const tString& name);
  static void OnSymbolEdited(const tDialogRef& dialog, int32_t symbol);
  static void OnPositionEdited(const tDialogRef& dialog, const tMercatorPos& position);
  static void OnAltitudeEdited(const tDialogRef& dialog, int32_t altitude);
  void ApplyName(const tString& name);
  void ApplySymbol(int32_t symbol);
  void ApplyPosition(const tMercatorPos& position);
  void ApplyAltitude(int32_t altitude);

  // ---- reading ------------------------------------------------------------------------
  bool IsWaypoint() const { return isWaypoint != 0; }
  int16_t WaypointIndex() const { return waypointIndex; }
  const tString& DistanceText() const { return distanceText; }
  const tString& BearingText() const { return bearingText; }
  const tString& RadialText() const { return radialText; }
  int32_t ActionCodeAt(int16_t entry) const;
  int16_t ActionCount() const { return actionCount; }

 private:
  void Construct(bool isWaypointValue, int16_t slot, const tHandle& itemValue, bool recent,
                 bool closeParentsValue);
  void AddWaypointLines();
  // False when the item is of no kind this screen shows: it closes.
  bool AddMapItemLines(int32_t kind);
  void AddDistanceLines();
  void AddClosingLines(int32_t kind);
  void AddPositionLines(const tMercatorPos& position, int32_t imageList, int32_t image);
  void AddAction(int32_t code, const tString& text);
  void AddLine(const tString& text, bool endsRow = true, int16_t indentation = 0);
  void Blank() { AddLine(tString()); }
  void SetListFont(int32_t font);
  // The point's position and name (a waypoint's or the map item's).
  tMercatorPos PointPosition() const;
  tString PointName() const;
  // Stores the waypoint in its slot; shows the store's refusal. True when
  // it was stored.
  bool StoreWaypoint();
  void ShowStoreError(int32_t result);
  void DeleteWaypointEverywhere();
  void RemoveFromRecentFinds();
  tString Text(const char* const* table) const;

  tDialogControls<kControlCount> controls_;
  uint8_t isWaypoint = 0;
  int16_t waypointIndex = -1;
  tHandle item;
  tDialogRequest request;
  userdata::tWaypoint waypoint;
  map::tMapItemInfo info;
  int32_t itemKind = 0;
  tString distanceText;
  tString bearingText;
  tString radialText;
  tDateTimeFormat dateTimeFormat;
  tUnitsSettings units;
  positioning::tCoordContext positionFormat;
  uint8_t closeParents = 0;
  static constexpr int16_t kMaxActions = 9;
  int32_t actionCodes[kMaxActions] = {};
  int16_t actionCount = 0;
  uint8_t showCityLine = 0;
  uint8_t plainTextItem = 0;
  uint8_t noActions = 0;
  uint8_t fromRecentFinds = 0;
  uint32_t lastRefreshTick = 0;
  // The page manager's settings as the last rebuild read them.
  tPageSettings pageSettings;
  // Set when the screen closed itself (a map item of no kind it shows).
  uint8_t closing = 0;
  // A VOR's frequency, cut from its description.
  tString frequencyText_;
};

// The address of a map item: with the first line its street and a line
// break, then the locality (or a USA county's "<county> County"), region,
// country and postal code.
void FormatItemAddress(tString& out, const map::tMapItemInfo& info, bool withFirstLine);
// A VOR's description that ends in "MHz": the digits and points before the
// unit go to frequency and the text is cut before them. Any other text,
// and one too short to hold a frequency, stays whole (frequency empty).
void CutFrequency(tString& text, tString& frequency);
// The Morse line of a navaid's name: the International Morse Code of its
// leading letters A-Z and digits 0-9 (the first other character ends the
// walk), two blanks after each, dots and dashes as the font's glyphs 0x82
// and 0x81 of bank 0.
tString MorseLine(const tString& name);

// A map item's label on one line: carriage returns and line feeds as blanks.
tString OneLineText(const tString& text);

// The window factory's maker of (1, 2040).
tDialog* MakePointInfoDialog(const tWindowArgs& args);

// Opens the screen over parent; false when it could not be made.
bool OpenPointInfo(tDialog& parent, bool isWaypoint, int16_t waypointIndex, const tHandle& item,
                   bool fromRecentFinds, const tDialogRequest& request, bool closeParents);

// A new user waypoint at the position: the store's next free name, the
// EventGenerator's symbol of new waypoints, the altitude (feet) given and
// the present time; flags 0. Returns the store's result (0 stored, 2 out of
// storage space, 3 no free slot); the slot and the waypoint as stored go to
// the out values. No message, no event: the callers tell the user.
int32_t AddNewWaypoint(const tMercatorPos& position, int32_t altitude, int16_t& slot,
                       userdata::tWaypoint& waypoint);

}  // namespace ui::pages
