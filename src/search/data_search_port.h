#pragma once
// The navigation subsystem's DataSearch port (navigation/later_ports.h) and
// the pages' (ui/pages/page_search_port.h) on the real search service: the
// find runner's commands become DataSearch requests, its stops the search
// cancels, and the pages' count of the routes using a waypoint and both
// ports' map item search by name run on the caller's task.
//
// A command's opaque arguments are, by who made them:
//   - a request of the command's class (data_search_messages.h), made by a
//     screen: a copy of it goes out with the command's sequence, request
//     number and reply address; command 24's named variant goes out as
//     command 88 with the variant's limit and its radius in nautical miles;
//   - the serial data link's stream for 15 and 16: the bytes it holds
//     become the transfer's bytes, its version the kinds selected (every
//     kind when it has none);
//   - the runner's map item argument for 57, and the answer of reply 59 for
//     the 54 that follows it.
// Anything else is not posted (Post answers false, and no reply comes).
//
// Context: any task; Post only allocates and posts.

#include <cstdint>

#include "kernel/message.h"
#include "navigation/later_ports.h"
#include "search/layer.h"
#include "ui/pages/page_search_port.h"

namespace search {

class tDataSearchPortBinding : public navigation::tDataSearchPort {
 public:
  bool Post(const navigation::tDataSearchCommand& command) override;
  // The category search (command 64) stops on the name-search cancel; the
  // cancel is the whole unit's, whoever asked.
  bool StopSearch(tMailAddress replyTo) override;
  // The map searches' cancel, likewise the whole unit's.
  void StopMapSearch(tMailAddress replyTo) override;
  // The point queries' abort.
  void DropPending(tMailAddress replyTo, int16_t slot) override;
  // The map item search by name, on the caller's task (never under the
  // EventGenerator lock): 0 and the item, or 1 and an empty handle.
  int32_t FindMapItemByName(const tMercatorPos& position, const tString& name, tHandle& item) override;
  // -1 (cannot be told), so the start-up keeps its temporary waypoints: with
  // a count it deletes those no route uses, and a power-off during start-up
  // that meets the deletion has been seen to stop the program with a lock
  // taken outside a task.
  int32_t CountRoutesWithWaypoint(int16_t slot) override;
};

// The pages' port: the routes that use a waypoint, counted on the caller's
// task (never negative), and the map item search by name.
class tPageSearchPortBinding : public ui::pages::tPageSearchPort {
 public:
  int32_t CountRoutesWithWaypoint(int16_t slot) override;
  int32_t FindMapItemByName(const tMercatorPos& position, const tString& name, tHandle& item) override;
};

// The request a command's arguments make (see above); null when they make
// none or the heap has no room.
tMessageRef RequestForCommand(const navigation::tDataSearchCommand& command);

}  // namespace search
