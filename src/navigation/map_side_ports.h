#pragma once
// The navigation side's narrow ports towards the subsystems built above it
// (the map database, and later the map view, the Plotter, the map page
// settings and the DataSearch service). Each is an interface the later
// subsystem implements; the static set-up binds them once, before any task
// runs. An unbound port makes the operation that needs it fail plainly.
//
// Each port says which locks its calls take, so that the navigation side may
// call it while holding the EventGenerator lock.

#include <cstdint>

#include "kernel/handle.h"
#include "kernel/position.h"
#include "kernel/string.h"
#include "navigation/layer.h"

namespace navigation {

// The map database (tDatabaseClient).
class tMapDatabasePort {
 public:
  virtual ~tMapDatabasePort() = default;
  // The name and Mercator position of the item a handle holds; 0 when done,
  // nonzero for an empty handle. Takes no lock of the map database: safe
  // under the EventGenerator lock.
  virtual int32_t GetItemInfo(const tHandle& item, tString& name, tMercatorPos& position) = 0;
};

struct tMapSidePorts {
  tMapDatabasePort* database = nullptr;
};

// Bound by the static set-up (and by tests); read by any task.
void SetMapSidePorts(const tMapSidePorts& ports);
const tMapSidePorts& MapSidePorts();

}  // namespace navigation
