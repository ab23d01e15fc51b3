#pragma once
// tPageKeysBinding: the page key actions' neighbours as this build has them.
//
// - The present position is the GPS service's current fix (the navigation
//   state, which will keep the last fix and the map cursor, is not built;
//   no map page has a cursor yet), read under the EventGenerator's lock
//   as the EventGenerator's demo flag is.
// - Waypoints and icons go to the user data store through its client; a
//   new waypoint takes the store's next default name, the EventGenerator's
//   waypoint symbol and the GPS clock's time.
// - Man Overboard navigation goes to the navigation state through the
//   EventGenerator's client.
// - Every map page's settings record is written (the defaults of a missing
//   one stored) before the windows close.
// - The symbol chooser belongs to a subsystem not built yet: the screens
//   answer that it is not there. The zoom chord's nearest finder is Find By
//   Nearest on the nearest airports.

#include "app/layer.h"
#include "ui/framework/page_key_ports.h"

namespace app {

class tPageKeysBinding final : public ui::framework::tPageKeyNeighbours {
 public:
  void ReadPosition(ui::framework::tPagePosition& out) override;
  bool BlinkPhase() override;
  int32_t AddNewWaypoint(tMailAddress owner, int32_t language, const tMercatorPos& position,
                         int32_t altitude, int16_t& slot, tString& name) override;
  int32_t RenameWaypoint(int16_t slot, const tString& name, int32_t symbol) override;
  int32_t SaveHomeWaypoint(int32_t language, const tMercatorPos& position, int32_t altitude,
                           int32_t creationTime, int32_t symbol) override;
  int32_t AddIcon(const tMercatorPos& position, int32_t symbol) override;
  void GoToManOverboard(int16_t slot) override;
  void CommitMapPageSettings() override;
  bool OpenSymbolChooser(const ui::framework::tDialogRef& page, int32_t initialSymbol,
                         ui::framework::tSymbolChosenFn chosen) override;
  // The nearest airports; the translated texts the keys hand over are not
  // used, since the finders compare the categories' English keys.
  bool OpenNearestFinder(const ui::framework::tDialogRef& parent, const tString& category,
                         const tString& group) override;
};

}  // namespace app
