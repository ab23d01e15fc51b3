#pragma once
// The chart's ports on the map window: harbours as an image beside their
// place, tide and tidal-current stations as live symbols (the gauge with the
// present height between the day's extremes, the arrow of the present
// current) or, without the tide detail, as plain images. Both chart
// generations; the ports of the current map's cell, read through the bound
// port queries (chart_port_queries.h) on the renderer's context.
//
// Context: the drawing task, under the glue's engine-wide mutex; the clock
// is the map's station services' (map/station_symbols.h).

#include <cstdint>
#include <functional>

#include "charts/glue/chart_object_pass.h"
#include "charts/kernel/chart_status.h"

namespace charts::glue {

// Port kinds of the port directory.
inline constexpr int32_t kHarbourPort = 1;
inline constexpr int32_t kTideStationPort = 5;
inline constexpr int32_t kCurrentStationPort = 6;
// Data classes of the stations' predictions.
inline constexpr uint32_t kTideDataClass = 13;
inline constexpr uint32_t kCurrentDataClass = 14;
// Images of image list 2, and the harbour image's place beside its port.
inline constexpr int32_t kHarbourImage = 0;
inline constexpr int32_t kTideStationImage = 25;
inline constexpr int32_t kCurrentStationImage = 26;
inline constexpr int32_t kHarbourShiftX = 12;
inline constexpr int32_t kHarbourShiftY = -12;
// Ports asked for at a time.
inline constexpr uint32_t kPortsPerCall = 512;

// Whether a station has data of a class: the class's service, then the
// port's value of it: success, or 0x10010012 with a non-zero value.
bool ChartPortHasData(ChartPortContext* port, uint32_t portNumber, uint32_t dataClass);

// One port of the walk: its number, kind and the screen place of its
// symbol. False ends the walk.
using tChartPortVisit = std::function<bool(uint32_t port, int32_t kind, graphics::tPoint32 at)>;

// Walks the ports of the current map's cell on the pass's context, 512 per
// call of the port directory: opens the chart's port tables, selects every
// port kind and sets the unit's time offset (so the present values can be
// asked for), then hands each port whose kind and symbol position can be
// read to `each`, its symbol position turned with the context's view and
// put on the screen. Nothing without a current map. Stops with the
// renderer's stop flag; answers the port tables' or the walk's error (a
// cell without ports is none).
kernel::ChartStatus ForEachChartPort(const ChartObjectPass& pass, const tChartPortVisit& each);

// Draws the ports of the current map's cell on the renderer's canvas:
// harbours (image 0, 12 pixels right of and above the port's symbol
// position) while Ports is on; while Tides & Currents is on, tide stations
// with tide data and current stations with current data: with the tide
// detail their live symbols where the symbol can show and the present
// values exist (else nothing), without it images 25 and 26. Nothing for a
// hidden first-generation chart. Stops with the renderer's stop flag;
// answers the port tables' or the walk's error.
kernel::ChartStatus ChartDrawPorts(const ChartObjectPass& pass);

}  // namespace charts::glue
