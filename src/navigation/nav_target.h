#pragma once
// The persisted navigation target, settings record 27 (entry 0): what the
// unit navigates to, kept so that a restart resumes the same leg. Written
// and read field by field in one fixed order (see the .cpp), never as the
// structure's memory.

#include <cstdint>

#include "kernel/position.h"
#include "kernel/stream.h"
#include "kernel/string.h"
#include "navigation/layer.h"

namespace navigation {

inline constexpr int32_t kNavTargetRecord = 27;

// Map symbols of destinations that are not stored waypoints.
inline constexpr int32_t kPositionSymbol = 121;
inline constexpr int32_t kAnchorSymbol = 122;
inline constexpr int32_t kMapItemSymbol = 20000;

enum : int32_t {
  kTargetWaypoint = 0,
  kTargetPosition = 1,
  kTargetMapItem = 2,
};

struct tNavTarget {
  uint8_t navigating = 0;
  // An anchor point: the simulator is not steered.
  uint8_t anchor = 0;
  // A go-to to a stored waypoint or a map item.
  uint8_t goToPoint = 0;
  uint8_t following = 0;
  // Where the target, or the active leg, was started.
  tGeoPos from;
  tGeoPos to;
  tString name;
  int32_t symbol = 0;
  int16_t route = -1;
  int16_t leg = -1;
  // The active leg starts at `from`, not at the previous route point.
  uint8_t firstLeg = 0;
  // The followed route's last point.
  tGeoPos finalPosition;
  tString finalName;
  int32_t finalSymbol = 0;
  int32_t kind = kTargetWaypoint;
  int16_t waypointSlot = 0;
  // A man-overboard target: no simulator steering, alarms suppressed.
  uint8_t noSteering = 0;
  uint8_t reserved1 = 0;
  int16_t reserved2 = 0;
};

void WriteNavTarget(tStream& s, const tNavTarget& t);
// Reads what the stream holds over t; a short stream leaves the rest as is
// (the caller checks ReadPastEnd).
void ReadNavTarget(tStream& s, tNavTarget& t);

// Sets every field but the final position, name and symbol to its default,
// then reads record 27 over them; when the record is missing or ran short,
// what t then holds is stored as record 27 (not committed).
void LoadNavigationTarget(tNavTarget& t);
// The same read for those who only look (drawing, the find runner's route
// display): nothing is stored. True when the record was there whole.
bool PeekNavigationTarget(tNavTarget& t);
// Stores and commits record 27.
void SaveNavigationTarget(const tNavTarget& t);

}  // namespace navigation
