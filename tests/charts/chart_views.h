#pragma once
// Map views over chart points, for the chart pass tests and benchmarks.

#include <gtest/gtest.h>

#include "charts/glue/chart_draw_passes.h"
#include "charts/kernel/chart_projection.h"
#include "kernel/position.h"
#include "map/map_view.h"

namespace chart_views {

// A width x height view about a chart point at a scale (minutes of latitude
// per 256 pixels), turned by `rotation` degrees.
inline map::tMapView ViewAt(charts::kernel::ChartPoint centre, double scale, int16_t width = 180,
                            int16_t height = 240, int16_t rotation = 0) {
  charts::kernel::ChartGeoPoint geo{};
  EXPECT_EQ(charts::kernel::ChartMercatorToGeo(&centre, &geo), charts::kernel::kChartOk);
  const double lat = geo.latitude * ::kernel::kDegree;
  const double lon = geo.longitude * ::kernel::kDegree;
  const double halfSpan = scale * height / charts::glue::kScalePerRadianPixel / 2;
  const ::kernel::tMercatorPos middle = ::kernel::GeoToMercator({lat, lon});
  const int32_t north = ::kernel::GeoToMercator({lat + halfSpan, lon}).northing;
  const int32_t south = ::kernel::GeoToMercator({lat - halfSpan, lon}).northing;
  const int32_t halfWidth = (north - south) * width / height / 2;
  map::tMapView view;
  view.Setup({south, middle.easting - halfWidth}, {north, middle.easting + halfWidth},
             {width, height}, rotation, middle);
  return view;
}

}  // namespace chart_views
