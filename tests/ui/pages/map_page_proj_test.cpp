// The map view's horizontal extent against PROJ: on the sphere of the
// unit's Mercator a range r across the map takes r x k Mercator metres,
// where k is the projection's parallel scale factor at the centre's
// latitude. proj (proj-bin, installed by the test command) prints k for
// each centre; the extent the view computation stores for a table range
// must be trunc(r x k) to within the one metre of making it even.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "map_page_fixture.h"
#include "ui/pages/map_page_view.h"

namespace ui::pages {
namespace {

// The parallel scale factors proj -V reports for "longitude latitude"
// lines, in degrees; one per line. Fails the test when proj cannot be run.
std::vector<double> ParallelScales(const std::vector<double>& latitudes) {
  std::vector<double> scales;
  char path[] = "/tmp/map_proj_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) {
    ADD_FAILURE() << "no temporary file";
    return scales;
  }
  std::string input;
  char line[64];
  for (double latitude : latitudes) {
    std::snprintf(line, sizeof line, "0 %.12f\n", latitude);
    input += line;
  }
  const bool written = write(fd, input.data(), input.size()) == static_cast<ssize_t>(input.size());
  close(fd);
  if (written) {
    const std::string command =
        std::string("proj -V +proj=merc +R=6356752.3142 < ") + path + " 2>/dev/null";
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[512];
      while (std::fgets(buffer, sizeof buffer, pipe)) {
        const std::string text(buffer);
        const size_t at = text.find("Parallel scale (k)");
        if (at == std::string::npos) continue;
        const size_t colon = text.find(':', at);
        if (colon != std::string::npos) scales.push_back(std::strtod(text.c_str() + colon + 1, nullptr));
      }
      EXPECT_EQ(pclose(pipe), 0) << "proj failed";
    }
  }
  unlink(path);
  EXPECT_EQ(scales.size(), latitudes.size()) << "is proj (proj-bin) installed?";
  scales.resize(latitudes.size(), 0.0);
  return scales;
}

TEST_F(MapPageTest, TheHorizontalExtentIsTheRangeTimesProjsParallelScale) {
  auto page = MakePage();
  page->viewState.width = page->areaWidth = 170;
  page->viewState.height = page->areaHeight = 230;
  const double wanted[] = {0.0, 10.0, 33.3, 45.5, 60.0, 71.25, -52.0, 80.0};
  // The centres as the unit keeps them (whole Mercator metres), and their
  // latitudes as the unit reads them back.
  std::vector<tMercatorPos> centres;
  std::vector<double> latitudes;
  for (double degrees : wanted) {
    centres.push_back(GeoToMercator(tGeoPos{degrees * M_PI / 180.0, 0.0}));
    latitudes.push_back(MercatorToGeo(centres.back()).latitude * 180.0 / M_PI);
  }
  const std::vector<double> k = ParallelScales(latitudes);
  int checked = 0;
  for (int32_t distance : {0, 1, 2}) {
    page->units.distance = distance;
    for (int16_t index = 0; index <= HighestRangeIndex(page->units); index += 3) {
      const double range = RangeMetres(index, page->units);
      for (size_t c = 0; c < centres.size(); ++c) {
        const double across = range * k[c];
        // Views wider than the map's widest or narrower than its narrowest
        // take another range.
        if (across >= 9985162.0 || across < 22.5) continue;
        tMapPageSettings out;
        int32_t extent[2] = {0, 0};
        EXPECT_FALSE(page->ComputeMapView(0, centres[c], range, out, extent));
        EXPECT_NEAR(extent[1], std::trunc(across), 1.0)
            << "unit " << distance << " range " << range << " at " << latitudes[c];
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 100);
}

}  // namespace
}  // namespace ui::pages
