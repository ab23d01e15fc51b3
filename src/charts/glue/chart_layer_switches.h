#pragma once
// The chart layer switches of the map windows: what the user switched on of
// the "Vector Charts" map category, one set per drawing slot. The start pass
// of a window's chart picture reads them from the user data store; the view
// set-up then turns off what its scale cannot show (ports, tides, the tide
// detail); every later pass of the picture, and the chart's point queries,
// read the slot's set.
//
// Context: the drawing task (and the queries), under the glue's engine-wide
// mutex; the user data store takes its own mutex after it.

#include <cstdint>

#include "charts/glue/chart_object_pass.h"
#include "kernel/string.h"
#include "map/map_database.h"

namespace charts::glue {

// The chart state of one map window.
struct ChartWindowState {
  ChartLayerSwitchSet switches;
};

// The window state of a drawing slot; slot 0's for a slot outside
// 0 .. kMapSlotCount - 1 (the drawing never passes one).
ChartWindowState& ChartWindow(int32_t slot);

inline constexpr const char* kChartCategoryName = "Vector Charts";
// The subcategory of each switch, in the set's order.
struct ChartSwitchName {
  uint8_t ChartLayerSwitchSet::*member;
  const char* name;
};
inline constexpr ChartSwitchName kChartSwitchNames[] = {
    {&ChartLayerSwitchSet::coastline, "Coastline"},
    {&ChartLayerSwitchSet::text, "Text"},
    {&ChartLayerSwitchSet::depthContours, "Depth Contours"},
    {&ChartLayerSwitchSet::navAids, "Nav Aids"},
    {&ChartLayerSwitchSet::ports, "Ports"},
    {&ChartLayerSwitchSet::tidesAndCurrents, "Tides & Currents"},
    {&ChartLayerSwitchSet::tideDetail, "Tides & Currents"},
    {&ChartLayerSwitchSet::spotSoundings, "Spot Soundings"},
};

// The switches from a keeper of map categories (the user data store's
// client, or its category keeper): each = the "Vector Charts" category's
// switch AND its subcategory's. A category or subcategory the keeper does
// not hold reads off.
template <class Categories>
ChartLayerSwitchSet ReadChartLayerSwitches(Categories& categories) {
  const ::kernel::tString category = ::kernel::tString::FromText(kChartCategoryName);
  uint8_t categoryOn = 0, flagA = 0, flagB = 0, missing = 0;
  if (categories.GetMapCategorySwitch(category, categoryOn, flagA, flagB, missing) != 0) {
    categoryOn = 0;
  }
  ChartLayerSwitchSet set;
  for (const ChartSwitchName& s : kChartSwitchNames) {
    uint8_t on = 0;
    if (categories.GetMapSubcategorySwitch(category, ::kernel::tString::FromText(s.name), on,
                                           flagA, flagB, missing) != 0) {
      on = 0;
    }
    set.*s.member = categoryOn != 0 && on != 0 ? 1 : 0;
  }
  return set;
}

// The slot's switches from the user data store.
void ChartLayerSwitches(int32_t slot);

}  // namespace charts::glue
