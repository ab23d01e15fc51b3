/*
 * Holds the single table of bound ports, with no lock around it.
 */
#include "navigation/later_ports.h"

namespace navigation {

namespace {
tLaterPorts gLaterPorts;
}  // namespace

// Replaces the whole table: ports left unset become null.
void BindLaterPorts(const tLaterPorts& ports) { gLaterPorts = ports; }

const tLaterPorts& LaterPorts() { return gLaterPorts; }

}  // namespace navigation
