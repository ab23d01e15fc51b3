/*
 * Keeps one shared port table and does not own the bound objects.
 */
#include "navigation/map_side_ports.h"

namespace navigation {

namespace {
tMapSidePorts gPorts;
}  // namespace

void SetMapSidePorts(const tMapSidePorts& ports) { gPorts = ports; }
// A later bind shows through this reference.
const tMapSidePorts& MapSidePorts() { return gPorts; }

}  // namespace navigation
