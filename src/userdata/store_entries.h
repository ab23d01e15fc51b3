#pragma once
// The entries in which the user data store keeps its items: each a shared
// heap object (built with HeapNew, held by tShared), one reference in the
// table or list that holds it and one more in an operation working on it.
// Each entry states here how its constructor leaves it; the kinds of data
// that use them say what the fields mean beyond that.
//
// An entry that has a record of its own keeps its tRecordLink: where its
// current record lies and whether memory still equals it.

#include <cstdint>

#include "kernel/shared_ptr.h"
#include "kernel/string.h"
#include "userdata/layer.h"
#include "userdata/point_list.h"
#include "userdata/store_containers.h"
#include "userdata/store_limits.h"
#include "userdata/value_types.h"

namespace userdata {

struct tRecordLink {
  // The record store offset of the item's current record; -1: never stored.
  int32_t offset = -1;
  // 1 while the record equals memory; changes waiting for a commit clear it.
  uint8_t stored = 0;

  bool IsStored() const { return stored != 0; }
  void MarkUnstored() { stored = 0; }
};

struct tWaypointEntry {
  // Index in the waypoint slot list.
  int16_t listPosition = -1;
  tWaypoint waypoint;
  tRecordLink record;
};

struct tIconEntry {
  tIcon icon;
  tRecordLink record;
};

// A route without its place in the store: the entry's route part, and the
// temporary the replay and the compaction read a route record into.
struct tRoute {
  tString name;
  // 1: followed from its last point to its first.
  uint8_t reversed = 0;
  int16_t pointCount = 0;
  // Waypoint slots, the first pointCount used.
  int16_t points[kMaxRoutePoints] = {};
  // Bit 0 is the route flag; the other bits are kept as they are.
  int32_t flagWord = 0;
  // A temporary route (a go-to) is never written.
  uint8_t temporary = 0;
};

struct tRouteEntry : tRoute {
  int16_t listPosition = -1;
  tRecordLink record;
};

struct tTrailBlock {
  // Up to 200 points; sized by whoever fills the block.
  tPointList points;
  // Increasing along the trail.
  int32_t blockId = 0;
  tRecordLink record;
};

struct tTrailEntry {
  int16_t listPosition = -1;
  tString name;
  uint16_t colour = kDefaultTrailColour;
  uint8_t style = 0;
  // A new trail takes no points until its maximum is set.
  int16_t maxPoints = 0;
  uint8_t shown = 1;
  int32_t nextBlockId = 0;
  // Points at the start of the first block that no longer belong to the
  // trail.
  int16_t dropped = 0;
  int16_t blockCount = 0;
  // Oldest first, the first blockCount used.
  tShared<tTrailBlock> blocks[kMaxTrailBlocks];
  // The header record (type 3).
  tRecordLink header;
};

struct tWindowLayout {
  int16_t listPosition = -1;
  // Index of one of its windows, or -1 for none.
  int16_t selectedWindow = -1;
  int16_t windowCount = 0;
  tShared<tLayoutWindow> windows[kMaxLayoutWindows];
  tString name;
  int16_t tag = -1;
  tRecordLink record;
};

struct tLayoutGroup {
  int16_t listPosition = -1;
  // A layout index, or kNoLayout.
  int32_t currentLayout = kNoLayout;
  int16_t layoutCount = 0;
  // Indexed by layout index 0..19.
  tSharedVector<tWindowLayout> layouts;
  // The layout indices in use, ascending.
  tIntVector layoutOrder;
  tString name;
  int16_t tag = -1;
  // The group's name record (type 5).
  tRecordLink record;
};

}  // namespace userdata
