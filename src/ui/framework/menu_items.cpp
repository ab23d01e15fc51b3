/*
 * Answers which record belongs to a menu item id, from two tables filled in two stages. Texts and
 * kinds are placed at compile time; Bind then copies the routines from the binding lists into the
 * same records. Both stages and the lookup rest on one rule: a record's index is its id minus the
 * table's first id. No lock guards the tables, so the binding must be finished before another task
 * looks up an item.
 */
#include "ui/framework/menu_items.h"

#include <array>

#include "ui/framework/menu_commands.h"
#include "ui/framework/menu_server.h"

namespace ui::framework {

namespace {

#include "ui/framework/generated/menu_texts.inc"

// Scans the whole generated table for each id, which costs nothing at run time because the item
// tables are constant-initialised. Null marks an id without texts.
constexpr const tMenuItemText* TextOf(int32_t id) {
  for (const tMenuItemText& text : kMenuItemTexts) {
    if (text.id == id) return &text;
  }
  return nullptr;
}

// Record i stands for id firstId + i, so the position alone carries the id; with firstId 2000,
// index 61 gets the texts of item 2061.
template <size_t N>
constexpr std::array<tMenuItem, N> MakeTable(int32_t firstId) {
  std::array<tMenuItem, N> table{};
  for (size_t i = 0; i < N; ++i) {
    table[i].text = TextOf(firstId + static_cast<int32_t>(i));
    // Without texts the kind keeps its default of 0, the same value as kMenuOpensDialog, so an
    // empty record is told by its null text and not by its kind.
    if (table[i].text) table[i].kind = table[i].text->kind;
  }
  return table;
}

// Texts and kinds are constant; the routine slots are written by the static
// set-up before any task runs.
constinit std::array<tMenuItem, kFirstMenuItemCount> gFirstItems =
    MakeTable<kFirstMenuItemCount>(0);
constinit std::array<tMenuItem, kSecondMenuItemCount> gSecondItems =
    MakeTable<kSecondMenuItemCount>(kSecondMenuItemFirstId);

// ---- per-item forms of the shared commands -----------------------------------

template <int32_t Id>
void OpenWindow(tMenuEntryDialog& entry, int32_t) {
  // A slot holds a plain function pointer with no room for a window id, so the id is a template
  // argument and each id gets a function of its own: item 2 is bound to OpenWindow<4>.
  OpenDialogWindow(entry, Id);
}

template <int32_t Id>
void CloseMenusAndOpenWindow(tMenuEntryDialog& entry, int32_t) {
  CloseMenusAndOpenDialogWindow(entry, Id);
}

template <int32_t Menu>
void SubMenu(tMenuEntryDialog& entry, int32_t) {
  // The argument is a menu number from the MenuServer's numbering, not a window or item id: item
  // 2004 passes kGpsSetupMenu, which is 3.
  PushSubMenu(entry, Menu);
}

template <int32_t Layout>
void ShowPageLayout(tMenuEntryDialog& entry, int32_t) {
  // The layout is fixed by the binding, but the group is asked for on each run, so one binding
  // serves models with different page groups.
  ShowLayout(entry, ModelPageGroup(), Layout);
}

void ShowCompass(tMenuEntryDialog& entry, int32_t) {
  // Group 2 is fixed here instead of coming from ModelPageGroup.
  ShowLayout(entry, 2, 5);
}

template <int Index>
void FindAviation(tMenuEntryDialog& entry, int32_t) {
  // The index is the position in this list, so the binding of item 2076 with index 2 passes
  // "VORs". Reordering the texts changes what the bound items search for.
  static constexpr const char* kWhat[] = {"", "Airports", "VORs", "NDBs", "Intersections"};
  AviationFind(entry, kWhat[Index]);
}

// The members are filled by position, so a row that skips a slot needs a nullptr in its place,
// while trailing slots may be left out. A check test alone is therefore written after two
// nullptrs, as for item 6.
struct tBinding {
  int32_t id;
  tMenuAction action;
  tMenuChildResult childResult = nullptr;
  tMenuTest disabled = nullptr;
  tMenuTest checked = nullptr;
};

// Every titled item, its command first.
constexpr tBinding kFirstBindings[] = {
    {0, &DoNothing},
    {1, &SoftwareInfo},
    {2, &OpenWindow<4>},
    {3, &OpenWindow<5>},
    {4, &AskResetOptions, &ResetOptionsAnswer},
    {5, &SubMenu<kSystemSetupMenu>},
    {6, &TogglePopupHelp, nullptr, nullptr, &PopupHelpOn},
    {7, &CloseMenusAndOpenWindow<7>},
    {8, &OpenWindow<11>},
    {9, &OpenWindow<8>},
    {10, &OpenWindow<18>},
    {11, &OpenWindow<21>, nullptr, &NeverDisabled},
    {12, &ResizeWindow},
    {17, &CustomizeWindow, nullptr, &NoConfigurableWindow},
};

// Rows may stand in any order, since each is placed by its id. Items may share routines, as 2061
// and 2062 do; the routine receives the entry, whose ItemId tells them apart.
constexpr tBinding kSecondBindings[] = {
    {2000, &SubMenu<4>},
    {2001, &OpenWindow<2000>},
    {2002, &RoutePlanning},
    {2003, &RecentFinds},
    {2004, &SubMenu<kGpsSetupMenu>},
    {2005, &OpenWindow<2029>},
    {2006, &InitializeGps},
    {2007, &OpenWindow<2002>},
    {2008, &AskGpsAutoSearch, &GpsAutoSearchAnswer},
    {2009, &ToggleUseWaas, nullptr, nullptr, &UseWaasOn},
    {2010, &TogglePositionPinning, nullptr, nullptr, &PositionPinningOn},
    {2011, &OpenWindow<2005>},
    {2012, &SetLocalTime},
    {2013, &OpenWindow<2001>},
    {2014, &OpenWindow<2014>},
    {2015, &OpenWindow<2027>},
    {2016, &SubMenu<kTimersMenu>},
    {2017, &OpenWindow<2024>},
    {2018, &OpenWindow<2025>},
    {2019, &OpenWindow<2028>},
    {2020, &OpenWindow<2026>},
    {2021, &AskCancelNavigation, &CancelNavigationAnswer, &NotNavigating},
    {2022, &GoToCursor, nullptr, &GoToCursorDisabled},
    {2023, &ToggleChangeBothMaps, nullptr, nullptr, &ChangeBothMapsOn},
    {2024, &OpenWindow<2017>, nullptr, &OrientationDisabled},
    {2025, &OpenWindow<2018>},
    {2026, &OpenWindow<2019>},
    {2027, &ToggleAutoZoom, nullptr, nullptr, &AutoZoomOn},
    {2028, &ToggleViewDestAirport, nullptr, &NotNavigating, &ViewDestAirportOn},
    {2029, &ToggleRangeRings, nullptr, nullptr, &RangeRingsOn},
    {2030, &ToggleGridLines, nullptr, nullptr, &GridLinesOn},
    {2031, &FindDistance, nullptr, &PointerModeBusy},
    {2032, &HideGpsFeatures},
    {2033, &ShowGpsFeatures},
    {2034, &ToggleRequireDgps, nullptr, nullptr, &RequireDgpsOn},
    {2035, &OpenWindow<2035>},
    {2036, &OpenWindow<2015>},
    {2037, &AskDeleteAllWaypoints, &DeleteAllWaypointsAnswer},
    {2038, &CloseMenusAndOpenWindow<2041>, nullptr, &FindStreetsDisabled},
    {2039, &OpenWindow<2044>},
    {2040, &TogglePopupMapInformation, nullptr, nullptr, &PopupMapInformationOn},
    {2041, &OpenWindow<2045>},
    {2042, &CloseMenusAndOpenWindow<2048>, nullptr, &FindAddressDisabled},
    {2043, &CloseMenusAndOpenWindow<2037>},
    {2044, &CloseMenusAndOpenWindow<2036>},
    {2045, &CloseMenusAndOpenWindow<2052>, nullptr, &PointerModeBusy},
    {2046, &AskEasyMode, &SwitchEasyModeAnswer},
    {2047, &AskAdvancedMode, &SwitchEasyModeAnswer},
    {2048, &GoHome},
    {2049, &ToggleTrackSmoothing, nullptr, nullptr, &TrackSmoothingOn},
    {2050, &SelectedItem},
    {2051, &OpenWindow<2057>},
    {2052, &ToggleUseIndoors, nullptr, nullptr, &UseIndoorsOn},
    {2053, &AskClearTrail, &ClearTrailAnswer},
    {2054, &SubMenu<kUtilitiesMenu>},
    {2055, &NavigateTrail},
    {2056, &OpenWindow<2059>},
    {2057, &OpenWindow<2060>},
    {2058, &ToggleShowWaasAlarm, nullptr, nullptr, &ShowWaasAlarmOn},
    {2059, &OpenWindow<2064>},
    {2060, &ToggleActiveMap},
    {2061, &AskSkyvane, &SwitchAviationModeAnswer},
    {2062, &AskSkyvane, &SwitchAviationModeAnswer},
    {2063, &ToggleExtPassiveAntenna, nullptr, nullptr, &ExtPassiveAntennaOn},
    {2064, &Destination},
    {2065, &OpenWindow<2017>, nullptr, &OrientationDisabled},
    {2066, &OpenWindow<2071>},
    {2067, &ShowCompass},
    {2068, &ShowPageLayout<2>},
    {2069, &ShowPageLayout<0>},
    {2070, &ShowPageLayout<6>},
    {2071, &CurrentRoute, nullptr, &NoCurrentRoute},
    {2072, &ClearRunwayExt, nullptr, &NoRunwayExtension},
    {2073, &DoNothing, nullptr, nullptr, &AlwaysChecked},
    {2074, &FindAviation<0>},
    {2075, &FindAviation<1>},
    {2076, &FindAviation<2>},
    {2077, &FindAviation<3>},
    {2078, &FindAviation<4>},
    {2079, &OpenWindow<3000>},
    {2080, &OpenWindow<3001>},
    {2081, &OpenWindow<3006>, nullptr, &NoAirspaceAlert},
    {2082, &OpenWindow<3005>},
    {2083, &OpenWindow<3002>},
    {2084, &OpenWindow<3007>},
    {2085, &AskClearObsHold, &ClearObsHoldAnswer, &NoObsHold},
    {2086, &OpenWindow<3008>},
    {2087, &DoNothing, nullptr, nullptr, &NeverChecked},
    {2088, &SubMenu<kAviationCalculatorsMenu>},
    {2089, &ToggleCompassOverlay, nullptr, nullptr, &CompassOverlayOn},
};

// Each binding id must lie within the table, because the difference b.id - firstId is used as the
// index without a check: 2021 - 2000 gives record 21. If an id is listed twice, the later row
// wins.
template <size_t N, size_t M>
void Bind(std::array<tMenuItem, N>& table, int32_t firstId, const tBinding (&bindings)[M]) {
  // Emptying every record first leaves null slots where no row applies, and lets a repeated call
  // end with the same contents.
  for (tMenuItem& item : table) {
    item.action = nullptr;
    item.childResult = nullptr;
    item.disabled = nullptr;
    item.checked = nullptr;
  }
  for (const tBinding& b : bindings) {
    tMenuItem& item = table[static_cast<size_t>(b.id - firstId)];
    item.action = b.action;
    item.childResult = b.childResult;
    item.disabled = b.disabled;
    item.checked = b.checked;
  }
}

}  // namespace

// Id 2061 gives second = 61 and its record; 24 gives -1976 and 2092 gives 92, both outside, so the
// answer is null. An id inside a table but without texts still gets a record, so callers must look
// at its text too. The records are static, so the pointer stays valid.
const tMenuItem* FindMenuItem(int32_t id) {
  if (id >= 0 && id < kFirstMenuItemCount) return &gFirstItems[static_cast<size_t>(id)];
  const int32_t second = id - kSecondMenuItemFirstId;
  if (second >= 0 && second < kSecondMenuItemCount) {
    return &gSecondItems[static_cast<size_t>(second)];
  }
  return nullptr;
}

void BindFirstMenuItems() {
  // The first id must match the one given to MakeTable for this table, or routines would land
  // beside the wrong texts.
  Bind(gFirstItems, 0, kFirstBindings);
}

void BindSecondMenuItems() {
  Bind(gSecondItems, kSecondMenuItemFirstId, kSecondBindings);
}

}  // namespace ui::framework
