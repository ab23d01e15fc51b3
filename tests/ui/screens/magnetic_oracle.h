#pragma once
// The declination GeographicLib's MagneticField gives with the unit's own
// model (tools/wmm/wmm2005.cof, written out for it by
// tests/navigation/oracles/magnetic_field_model.py), for the screens that
// show magnetic directions.

#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "support/geo_oracle.h"

namespace magnetic_oracle {

// Degrees, east positive, at a position in degrees and a time in seconds
// since 2000 counted in 365-day years; NaN when the tool could not answer.
inline double OracleDeclination(double latitude, double longitude, int32_t seconds) {
  char dir[] = "/tmp/sim_wmm_XXXXXX";
  if (!mkdtemp(dir)) return NAN;
  const std::string directory = dir;
  const std::string cof = std::string(UNIT_SOURCE_DIR) + "/tools/wmm/wmm2005.cof";
  const std::string script =
      std::string(UNIT_SOURCE_DIR) + "/tests/navigation/oracles/magnetic_field_model.py";
  if (std::system(("/usr/bin/python3 " + script + " " + cof + " " + directory).c_str()) != 0) {
    return NAN;
  }
  std::ostringstream year;
  year.precision(12);
  year << 2000.0 + static_cast<double>(seconds) / (365.0 * 86400.0);
  const auto rows = geo_oracle::RunNumbers(
      "MagneticField -n wmm2005 -d " + directory + " -t " + year.str() + " -p 6",
      {geo_oracle::Line({latitude, longitude, 0})}, 1);
  std::system(("rm -rf " + directory).c_str());
  return rows.empty() ? NAN : rows[0][0];
}

}  // namespace magnetic_oracle
