#pragma once
// What the user data store holds at most, what each item costs against its
// byte budget, and the result codes of its operations.

#include <cstdint>

namespace userdata {

// --- Limits ------------------------------------------------------------------------

inline constexpr int32_t kMaxWaypoints = 1000;      // slots 0..999
inline constexpr int32_t kMaxIcons = 1000;          // list positions 0..999
inline constexpr int32_t kMaxRoutes = 100;          // slots 0..99
inline constexpr int32_t kMaxRoutePoints = 100;
inline constexpr int32_t kMaxTrails = 100;          // slots 0..99
inline constexpr int32_t kMaxTrailPoints = 10000;
inline constexpr int32_t kMaxTrailBlocks = 51;
inline constexpr int32_t kTrailBlockPoints = 200;
inline constexpr int32_t kMaxLayoutGroups = 15;     // 0..14
inline constexpr int32_t kMaxLayouts = 20;          // 0..19 in a group
inline constexpr int32_t kMaxLayoutWindows = 30;    // 0..29 in a layout
inline constexpr int32_t kMaxSettingsIds = 200;     // 0..199
inline constexpr int32_t kMaxSettingsEntries = 17;  // 0..16 of an id

// No layout group is active, or a group has no current layout.
inline constexpr int32_t kNoLayoutGroup = 1000;
inline constexpr int32_t kNoLayout = 1000;

// The default colour of a trail.
inline constexpr uint16_t kDefaultTrailColour = 0xFFFF;

// --- The byte budget -------------------------------------------------------------------
//
// The counter of bytes in use approximates the memory user data takes.
// Creating or growing an item adds its cost, deleting it gives the cost back;
// an operation whose cost would take the counter above the ceiling of its
// kind is refused and changes nothing. Name lengths count 16-bit units.

inline constexpr int32_t kWaypointCost = 68;         // + name length
inline constexpr int32_t kIconCost = 24;
inline constexpr int32_t kRouteCost = 252;           // + name length
inline constexpr int32_t kTrailCost = 260;           // + name length
inline constexpr int32_t kTrailBlockCost = 1651;
inline constexpr int32_t kLayoutGroupCost = 72;      // + name length
inline constexpr int32_t kLayoutCost = 168;          // + name length
inline constexpr int32_t kLayoutWindowCost = 36;
inline constexpr int32_t kSettingsIdCost = 28;       // + 28 per entry slot + payloads
inline constexpr int32_t kSettingsEntryCost = 28;
inline constexpr int32_t kMapCategoryCost = 70;
inline constexpr int32_t kMapSubcategoryCost = 58;

// Ceilings, lowest first: waypoints, icons, routes and trails are refused
// first; window layouts still fit after that; settings records and map
// category switches last.
inline constexpr int32_t kPointDataCeiling = 0x8d000;
inline constexpr int32_t kLayoutCeiling = 0x8f000;
inline constexpr int32_t kSettingsCeiling = 0x90000;
// Above this many bytes in use the store counts as nearly full.
inline constexpr int32_t kNearlyFullBudget = 0x80000;

// --- Result codes -----------------------------------------------------------------------
//
// Each operation documents which of these it gives and what they mean there;
// out values of a failed operation are cleared.
enum : int32_t {
  kStoreDone = 0,
  // The thing addressed does not exist (some setters).
  kStoreNoSuchItem = 1,
  // Not found, an empty slot, over the byte budget, or the record could not
  // be written.
  kStoreRefused = 2,
  // An index out of its range, or no free slot left.
  kStoreBadIndex = 3,
  // A second index out of its range, or a route already full.
  kStoreBadSecondIndex = 4,
  // The layout already holds 30 windows.
  kStoreLayoutFull = 5,
};

}  // namespace userdata
