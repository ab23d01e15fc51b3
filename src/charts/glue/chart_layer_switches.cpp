/*
 * Holds one switch set per drawing slot in a fixed array, and refills a slot's set through a store
 * client made for that call.
 */
#include "charts/glue/chart_layer_switches.h"

#include "userdata/data_storage_client.h"

namespace charts::glue {

namespace {

ChartWindowState gWindows[map::kMapSlotCount];

}  // namespace

ChartWindowState& ChartWindow(int32_t slot) {
  return gWindows[slot >= 0 && slot < map::kMapSlotCount ? slot : 0];
}

void ChartLayerSwitches(int32_t slot) {
  userdata::tDataStorageClient store;
  ChartWindow(slot).switches = ReadChartLayerSwitches(store);
}

}  // namespace charts::glue
