// The position text against outside tools: GeoConvert for degrees, minutes
// and seconds, UTM and MGRS; cct for the national grids' numbers; Python's
// own formatting for the degree and minute texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/numeric.h"
#include "positioning/datum.h"
#include "positioning/grids.h"
#include "positioning/position_text.h"
#include "degrees.h"
#include "support/geo_oracle.h"

namespace positioning {
namespace {

using test::Deg;

// The context holds the grid row beside the system number, so both are set from the same argument
// here and cannot disagree.
tCoordContext Ctx(int32_t system, int32_t datum = kWgs84Datum) {
  tCoordContext c;
  c.system = system;
  GridIndexOfSystem(system, c.gridRow);
  c.datum = datum;
  return c;
}

// The parts of one formatted position as UTF-8. Their meaning follows the system: UTM fills zone,
// easting and northing, while the degree formats fill only the first two.
struct tText {
  std::string p1, p2, p3;
};

// Expects a real value, so a position that yields placeholders fails the test here. The north flag
// is dropped; a caller that parses the text back has to supply the hemisphere itself.
tText Format(const tCoordContext& c, const tGeoPos& g, char fill = ' ') {
  tString a, b, d;
  bool north = true;
  EXPECT_EQ(FormatPosition(c, g, a, b, d, north, fill), tPositionText::kValue);
  return {a.ToUtf8(), b.ToUtf8(), d.ToUtf8()};
}

// Positions over the world within the UTM latitudes, none on a zone's edge.
std::vector<tGeoPos> World() {
  std::vector<tGeoPos> t;
  // 26 latitudes by 28 longitudes make 728 points. The uneven steps keep the points off round
  // degrees, where a wrong rounding or carry could go unnoticed.
  for (double lat = -79.71; lat < 84; lat += 6.37) {
    for (double lon = -179.37; lon < 180; lon += 13.13) t.push_back(Deg(lat, lon));
  }
  t.push_back(Deg(60.5, 5.5));   // the Norway exception
  t.push_back(Deg(78.3, 15.1));  // Svalbard
  return t;
}

// Writes latitude before longitude, in degrees, as the GeoConvert calls need; the cct input
// further down is the other way round. One line per point, in order, lets the callers match output
// line i to point i.
std::vector<std::string> DegreeLines(const std::vector<tGeoPos>& points) {
  std::vector<std::string> input;
  for (const tGeoPos& p : points) input.push_back(geo_oracle::Line({p.latitude / kDegree, p.longitude / kDegree}));
  return input;
}

TEST(PositionTextOracle, SecondsMatchGeoConvert) {
  const std::vector<tGeoPos> points = World();
  const auto lines = geo_oracle::Run("GeoConvert -d -p 0", DegreeLines(points));
  // 38d51'27.5"N 094d47'56.3"E
  const std::regex dms(R"((\d+)d(\d+)'(\d+)\.(\d)\"([NSEW]))");
  for (size_t i = 0; i < points.size(); ++i) {
    std::vector<std::string> expected;
    for (auto it = std::sregex_iterator(lines[i].begin(), lines[i].end(), dms); it != std::sregex_iterator(); ++it) {
      const std::smatch& m = *it;
      // The first match on a line is the latitude, so an empty list tells which of the two is
      // being built.
      const bool latitude = expected.empty();
      char text[64];
      // Rebuilds the unit's layout from the tool's fields. The letter moves to the front, and two
      // blanks plus two digits or one blank plus three digits give both texts the same width:
      // 38d51'27.5"N becomes N, two blanks, 38°51'27.5".
      std::snprintf(text, sizeof text, "%s%s%*d\u00b0%02d'%02d.%s\"", m[5].str().c_str(), latitude ? "  " : " ",
                    latitude ? 2 : 3, std::atoi(m[1].str().c_str()), std::atoi(m[2].str().c_str()),
                    std::atoi(m[3].str().c_str()), m[4].str().c_str());
      expected.push_back(text);
    }
    // Stops the test before the two elements are indexed, in case the tool's line did not match
    // the pattern.
    ASSERT_EQ(expected.size(), 2u) << lines[i];
    const tText t = Format(Ctx(2), points[i]);
    EXPECT_EQ(t.p1, expected[0]) << lines[i];
    EXPECT_EQ(t.p2, expected[1]) << lines[i];
  }
}

TEST(PositionTextOracle, UtmAndMgrsMatchGeoConvertWithinAMetre) {
  const std::vector<tGeoPos> points = World();
  const auto utm = geo_oracle::Run("GeoConvert -u -p 0", DegreeLines(points));
  const auto mgrs = geo_oracle::Run("GeoConvert -m -p 0", DegreeLines(points));
  for (size_t i = 0; i < points.size(); ++i) {
    SCOPED_TRACE(utm[i] + " / " + mgrs[i]);
    // "46n 656093 4302518": zone and hemisphere, easting, northing.
    const std::vector<std::string> f = geo_oracle::Fields(utm[i]);
    ASSERT_EQ(f.size(), 3u);
    const tText u = Format(Ctx(3), points[i]);
    // atoi stops at the hemisphere letter, so "46n" compares as 46.
    EXPECT_EQ(std::atoi(u.p1.c_str()), std::atoi(f[0].c_str()));
    EXPECT_EQ(u.p1.size(), 2u);
    ASSERT_EQ(u.p2.size(), 9u);
    EXPECT_EQ(u.p2.substr(7), " E");
    // The easting text is a blank, six digits and " E", so the digits start at 1; the northing has
    // seven digits and starts at 0. The " N" marks a northing and is expected south of the equator
    // too.
    EXPECT_NEAR(std::atoi(u.p2.substr(1, 6).c_str()), std::atof(f[1].c_str()), 1.0);
    ASSERT_EQ(u.p3.size(), 9u);
    EXPECT_EQ(u.p3.substr(7), " N");
    EXPECT_NEAR(std::atoi(u.p3.substr(0, 7).c_str()), std::atof(f[2].c_str()), 1.0);
    // "46SFJ5609302517": GeoConvert cuts to the metre, the text rounds.
    const tText m = Format(Ctx(4), points[i]);
    // Two zone digits, three letters and twice five digits make 15; the substr calls below rely on
    // these places.
    ASSERT_EQ(mgrs[i].size(), 15u);
    // The letters must agree exactly though the digits may differ by one, so a sample point must
    // not round across a 100 km line.
    EXPECT_EQ(m.p1, mgrs[i].substr(0, 5));
    EXPECT_NEAR(std::atoi(m.p2.c_str()), std::atoi(mgrs[i].substr(5, 5).c_str()), 1.0);
    EXPECT_NEAR(std::atoi(m.p3.c_str()), std::atoi(mgrs[i].substr(10, 5).c_str()), 1.0);
    EXPECT_EQ(m.p2.size(), 5u);
    EXPECT_EQ(m.p3.size(), 5u);
    // The second lettering moves the row ten places on in its cycle of 20.
    const std::string rows = "ABCDEFGHJKLMNPQRSTUV";
    const tText plus10 = Format(Ctx(5), points[i]);
    EXPECT_EQ(plus10.p1.substr(0, 4), m.p1.substr(0, 4));
    // J is at place 8, and 18 is U; V at 19 wraps round to 9, which is K.
    EXPECT_EQ(rows.find(plus10.p1[4]), (rows.find(m.p1[4]) + 10) % 20);
    EXPECT_EQ(plus10.p2 + plus10.p3, m.p2 + m.p3);
  }
}

// MGRS texts of squares far from their zone's central meridian in the
// southern mid-latitudes, where a first reading that starts near the pole
// answers wildly: the unit reads each where GeoConvert does.
TEST(PositionTextOracle, MgrsTextsFarFromTheCentralMeridianReadAsGeoConvertReadsThem) {
  const std::vector<tText> texts = {{"59HKA", "87040", "64234"}, {"60HVF", "08465", "24598"}};
  std::vector<std::string> input;
  // GeoConvert takes an MGRS reference as one word, whereas ParsePosition wants the three parts
  // apart.
  for (const tText& t : texts) input.push_back(t.p1 + t.p2 + t.p3);
  const auto rows = geo_oracle::RunNumbers("GeoConvert -p 3", input, 2);
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(input[i]);
    tGeoPos g;
    ASSERT_EQ(ParsePosition(Ctx(4), g, tString::FromUtf8(texts[i].p1), tString::FromUtf8(texts[i].p2),
                            tString::FromUtf8(texts[i].p3), false),
              tPositionEntry::kRead);
    // GeoConvert takes the middle of the metre square, half a metre on.
    const double r = 6.37e6 * kDegree;
    EXPECT_NEAR(g.latitude / kDegree * r, rows[i][0] * r, 1.0);
    EXPECT_NEAR(g.longitude / kDegree * r * std::cos(g.latitude), rows[i][1] * r * std::cos(g.latitude), 1.0);
  }
}

TEST(PositionTextOracle, DegreeAndMinuteTextsMatchPythonsFormatting) {
  const std::vector<tGeoPos> points = World();
  // The same rounded integers, formatted by Python: latitude, longitude, in
  // 1/100000 degree and 1/1000 minute.
  std::vector<std::string> input;
  for (const tGeoPos& p : points) {
    std::ostringstream line;
    // The factors are 180/pi times 100000 and times 60000, turning radians into the two integer
    // units. Python gets numbers already rounded, so the comparison covers layout, letters and
    // carries but not the rounding: 38.85765 degrees gives 3885765 and 2331459, the latter printed
    // as 38°51.459'.
    line << RoundToInt(p.latitude * 5729577.951308233) << ' ' << RoundToInt(p.longitude * 5729577.951308233)
         << ' ' << RoundToInt(p.latitude * 3437746.770784939) << ' '
         << RoundToInt(p.longitude * 3437746.770784939);
    input.push_back(line.str());
  }
  // The shell wraps the program in double quotes, so the Python inside uses single quotes only.
  // The encoding is forced because the degree sign must come out as UTF-8 under any locale.
  // Letters are chosen after rounding, with zero longitude counted as west.
  const char* script =
      "PYTHONIOENCODING=utf-8 python3 -c \""
      "import sys\n"
      "D = '\\u00b0'\n"
      "for line in sys.stdin:\n"
      "    la, lo, mla, mlo = map(int, line.split())\n"
      "    ns = 'S' if la < 0 else 'N'\n"
      "    ew = 'W' if lo <= 0 else 'E'\n"
      "    mns = 'S' if mla < 0 else 'N'\n"
      "    mew = 'W' if mlo <= 0 else 'E'\n"
      "    a, b, c, d = abs(la), abs(lo), abs(mla), abs(mlo)\n"
      "    print('|'.join([f'{ns}  {a // 100000:2d}.{a % 100000:05d}{D}',"
      "                    f'{ew} {b // 100000:3d}.{b % 100000:05d}{D}',"
      "                    f'{mns}  {c // 60000:2d}{D}{c % 60000 // 1000:02d}.{c % 1000:03d}\\'',"
      "                    f'{mew} {d // 60000:3d}{D}{d % 60000 // 1000:02d}.{d % 1000:03d}\\'']))\n"
      "\"";
  const auto lines = geo_oracle::Run(script, input);
  for (size_t i = 0; i < points.size(); ++i) {
    const tText degrees = Format(Ctx(0), points[i]);
    const tText minutes = Format(Ctx(1), points[i]);
    EXPECT_EQ(degrees.p1 + "|" + degrees.p2 + "|" + minutes.p1 + "|" + minutes.p2, lines[i]);
  }
}

// The grids' numbers against cct with each grid's projection, scale and
// false origin, on the position moved onto the grid's datum.
TEST(PositionTextOracle, GridNumbersAndLettersMatchCct) {
  struct Grid {
    int32_t row;
    std::string projection;
    std::vector<tGeoPos> points;
  };
  // The ellipsoid comes from the unit's own datum table, and 17 digits carry a double through text
  // without loss.
  auto ellipsoid = [](int32_t row) {
    const tEllipsoid& e = EllipsoidOfDatum(GridAt(row).datum);
    std::ostringstream s;
    s.precision(17);
    s << " +a=" << e.semiMajorAxis << " +rf=" << e.inverseFlattening;
    return s.str();
  };
  // Central meridians are in decimal degrees: 15.80827778 is 15°48'29.8" and 7.439583333 is
  // 7°26'22.5".
  const Grid grids[] = {
      {kBritishGrid, "+proj=tmerc +lat_0=49 +lon_0=-2 +k=0.9996012717 +x_0=400000 +y_0=-100000",
       {Deg(51.5, -0.12), Deg(57.1, -4.2), Deg(50.1, -5.5), Deg(60.2, -1.2), Deg(52.9, 1.7)}},
      {kIrishGrid, "+proj=tmerc +lat_0=53.5 +lon_0=-8 +k=1.000035 +x_0=200000 +y_0=250000",
       {Deg(53.35, -6.26), Deg(51.9, -8.47), Deg(55.2, -7.3), Deg(52.3, -9.9)}},
      {kGermanGrid, "+proj=tmerc +lat_0=0 +lon_0=9 +k=1 +x_0=3500000 +y_0=0",
       {Deg(50.1, 8.7), Deg(53.55, 9.99), Deg(48.1, 8.1)}},
      {kSwedishGrid, "+proj=tmerc +lat_0=0 +lon_0=15.80827778 +k=1 +x_0=1500000 +y_0=0",
       {Deg(59.33, 18.07), Deg(57.7, 11.97), Deg(65.6, 22.1)}},
      {kTaiwanGrid, "+proj=tmerc +lat_0=0 +lon_0=121 +k=0.9999 +x_0=250000 +y_0=0",
       {Deg(25.03, 121.56), Deg(22.6, 120.3)}},
      {kGreekGrid, "+proj=tmerc +lat_0=0 +lon_0=24 +k=0.9996 +x_0=500000 +y_0=0",
       {Deg(37.98, 23.73), Deg(40.64, 22.94)}},
      {kNewZealandGrid, "+proj=nzmg +lat_0=-41 +lon_0=173 +x_0=2510000 +y_0=6023150",
       {Deg(-36.85, 174.76), Deg(-45.87, 170.5)}},
      {kSwissGrid,
       "+proj=somerc +lat_0=46.95240556 +lon_0=7.439583333 +k_0=1 +x_0=600000 +y_0=200000",
       {Deg(46.95, 7.44), Deg(47.37, 8.54), Deg(46.2, 6.15)}},
  };
  // Square letters in rows of five from the south-west corner, west to east and then northward.
  const char kSquares[] = "VWXYZQRSTULMNOPFGHJKABCDE";
  for (const Grid& g : grids) {
    SCOPED_TRACE(g.projection);
    const int32_t datum = GridAt(g.row).datum;
    std::vector<std::string> input;
    // The point is copied on purpose: Format shifts onto the datum itself, so g.points must stay
    // on WGS 84 or the shift would be applied twice.
    for (tGeoPos p : g.points) {
      Wgs84ToDatum(datum, p);
      // cct reads longitude first, then latitude, height and time.
      input.push_back(geo_oracle::Line({p.longitude / kDegree, p.latitude / kDegree, 0, 0}));
    }
    const std::string approx = g.projection.find("tmerc") != std::string::npos ? " +approx" : "";
    const auto rows = geo_oracle::RunNumbers("cct -d 4 " + g.projection + ellipsoid(g.row) + approx, input, 2);
    const tCoordContext c = Ctx(kFirstGridSystem + g.row, datum);
    for (size_t i = 0; i < g.points.size(); ++i) {
      const tText t = Format(c, g.points[i]);
      const double e = rows[i][0], n = rows[i][1];
      if (g.row == kBritishGrid || g.row == kIrishGrid) {
        // Rounding comes before the letters are picked, so that a coordinate just under a square's
        // edge gets the letter of the square it rounds into.
        const int32_t ie = static_cast<int32_t>(std::lround(e)), in = static_cast<int32_t>(std::lround(n));
        std::string letters;
        if (g.row == kBritishGrid) {
          // The first letter names a 500 km square, counted from S at place 7; the second names a
          // 100 km square inside it. Easting 530000 and northing 180000 give place 8, T, and then
          // place 5, Q.
          letters += kSquares[7 + ie / 500000 + (in / 500000) * 5];
          letters += kSquares[(in / 100000 % 5) * 5 + ie / 100000 % 5];
        } else {
          // One letter covers the whole Irish grid: 315000 and 234000 give place 13, which is O.
          letters += kSquares[(in / 100000) * 5 + ie / 100000];
        }
        EXPECT_EQ(t.p1, letters);
        // Only the metres within the 100 km square are shown, so the tool's number is reduced
        // likewise. Half a metre allows for rounding, the extra millimetre for small differences
        // in the projection.
        EXPECT_NEAR(std::atoi(t.p2.c_str()), std::fmod(e, 100000), 0.5 + 1e-3);
        EXPECT_NEAR(std::atoi(t.p3.c_str()), std::fmod(n, 100000), 0.5 + 1e-3);
        EXPECT_EQ(t.p2.substr(5), " E");
      } else {
        // Seven digits, a blank and the letter; these grids have no square letters, so easting and
        // northing move up to the first two parts.
        ASSERT_EQ(t.p1.size(), 9u);
        EXPECT_NEAR(std::atoi(t.p1.c_str()), e, 0.5 + 1e-3);
        EXPECT_NEAR(std::atoi(t.p2.c_str()), n, 0.5 + 1e-3);
        EXPECT_EQ(t.p1.substr(7), " E");
        EXPECT_EQ(t.p2.substr(7), " N");
      }
    }
  }
}

}  // namespace
}  // namespace positioning
