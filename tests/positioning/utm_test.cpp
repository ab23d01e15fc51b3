/*
 * Checks the map projections of the positioning code (transverse Mercator, UTM and MGRS) against
 * the command line tools cct, GeoConvert and TransverseMercatorProj, and against hand-set limits
 * and zone rules. Positions are built in degrees and held in radians, so they are divided by
 * kDegree when written out for a tool. The oracle tests compare by position in the list: row i of
 * the output answers point i of the input. cct is given longitude first, the other two tools
 * latitude first. TmForward yields plain metres from its origin, so a test that wants UTM values
 * applies the 0.9996 scale and the false offsets itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "positioning/datum.h"
#include "positioning/mgrs.h"
#include "positioning/transverse_mercator.h"
#include "degrees.h"
#include "support/geo_oracle.h"

namespace positioning {
namespace {

using test::Deg;

// Only the datum is set; the rest of the context keeps its defaults, so two contexts in these
// tests differ in nothing else.
tCoordContext OnDatum(int32_t datum) {
  tCoordContext c;
  c.datum = datum;
  return c;
}

// Builds the ellipsoid arguments from the unit's own datum table, so that cct computes on the same
// figure and a difference comes from the projection series, not from the axes. Seventeen digits
// bring a double through the text unchanged, and the leading space lets the result be appended to
// a command.
std::string Ellipsoid(int32_t datum) {
  const tEllipsoid& e = EllipsoidOfDatum(datum);
  std::ostringstream s;
  s.precision(17);
  s << " +a=" << e.semiMajorAxis << " +rf=" << e.inverseFlattening;
  return s.str();
}

// A world-wide table, inside the UTM latitudes.
std::vector<tGeoPos> WorldTable() {
  // The hand-picked points sit where the rules change: 60 N 5 E and 63.9 N 11.9 E in the widened
  // zone 32, 75 N 10 E and 78 N 15.5 E in the Svalbard zones, points near both latitude limits,
  // and both sides of the 180 degree meridian.
  std::vector<tGeoPos> t = {Deg(40, -74),   Deg(51.4778, -0.0015), Deg(-33.8568, 151.2153),
                            Deg(60, 5),     Deg(75, 10),           Deg(78, 15.5),
                            Deg(-79.9, 170.3), Deg(83.9, -40.2),   Deg(0.3, 179.7),
                            Deg(-45, -179.7), Deg(0, 180),         Deg(63.9, 11.9)};
  // Seventeen latitudes from -79 to 76.2 by twelve longitudes from -177.3 to 173.6 add 204 points
  // to the twelve above.
  for (double lat = -79; lat <= 83; lat += 9.7) {
    for (double lon = -177.3; lon < 180; lon += 31.9) t.push_back(Deg(lat, lon));
  }
  return t;
}

TEST(TransverseMercatorOracle, ForwardAndInverseMatchCctToTheMillimetre) {
  // Origins in degrees. A latitude other than 0, such as 49, also tests that northings count from
  // that parallel and not from the equator.
  struct Origin {
    int32_t datum;
    double lat0, lon0;
  } origins[] = {{0, 0, 9}, {132, 49, -2}, {81, 53.5, -8}, {158, 0, 15.80827778}, {76, 0, 121}};
  for (const Origin& o : origins) {
    std::ostringstream cmd;
    // With the default six digits the meridian 15.80827778 would be written as 15.8083, about two
    // metres away, far outside the millimetre tested here.
    cmd.precision(17);
    cmd << "cct -d 6 +proj=tmerc +lat_0=" << o.lat0 << " +lon_0=" << o.lon0 << " +k=1"
        << Ellipsoid(o.datum) << " +approx";
    std::vector<tGeoPos> points;
    // Five latitudes by five longitudes, from 4 to 14 degrees north of the origin and from 4
    // degrees west to 2.8 east of the meridian, so both signs of x occur.
    for (double dLat = -6; dLat <= 6; dLat += 2.5) {
      for (double dLon = -4; dLon <= 4; dLon += 1.7) points.push_back(Deg(o.lat0 + 10 + dLat, o.lon0 + dLon));
    }
    std::vector<std::string> input;
    for (const tGeoPos& p : points) input.push_back(geo_oracle::Line({p.longitude / kDegree, p.latitude / kDegree, 0, 0}));
    const auto rows = geo_oracle::RunNumbers(cmd.str(), input, 2);
    std::vector<std::string> back;
    for (const auto& r : rows) back.push_back(geo_oracle::Line({r[0], r[1], 0, 0}));
    // The first nine characters, "cct -d 6 ", are cut off and the inverse call put in their place,
    // so both directions share one projection definition. A change to that prefix must change the
    // 9 too.
    const auto geo = geo_oracle::RunNumbers("cct -I -d 12 " + cmd.str().substr(9), back, 2);
    const tCoordContext c = OnDatum(o.datum);
    for (size_t i = 0; i < points.size(); ++i) {
      double x, y;
      TmForward(c, o.lat0 * kDegree, o.lon0 * kDegree, points[i], x, y);
      EXPECT_NEAR(x, rows[i][0], 1e-3) << o.datum << " " << i;
      EXPECT_NEAR(y, rows[i][1], 1e-3) << o.datum << " " << i;
      tGeoPos g;
      // Both inverses start from cct's planar coordinates, so an error of TmForward cannot hide or
      // add to one of TmInverse.
      TmInverse(c, o.lat0 * kDegree, o.lon0 * kDegree, rows[i][0], rows[i][1], g);
      // On the ground: both inverse series reach a few millimetres apart
      // 200 km from the central meridian at 65 degrees.
      const double r = 6.38e6 * kDegree;
      // r is the length of a degree, about 111,350 m, which turns the angles into metres; the
      // longitude is shortened by the cosine of the latitude as well. The 3 mm allowed are thus
      // about 2.7e-8 degrees of latitude.
      EXPECT_NEAR(g.longitude / kDegree * r * std::cos(g.latitude), geo[i][0] * r * std::cos(g.latitude), 3e-3)
          << o.datum << " " << i;
      EXPECT_NEAR(g.latitude / kDegree * r, geo[i][1] * r, 3e-3) << o.datum << " " << i;
    }
  }
}

TEST(UtmOracle, ZonesAndCoordinatesMatchGeoConvertAndCct) {
  const std::vector<tGeoPos> points = WorldTable();
  std::vector<std::string> input;
  for (const tGeoPos& p : points) input.push_back(geo_oracle::Line({p.latitude / kDegree, p.longitude / kDegree}));
  const auto lines = geo_oracle::Run("GeoConvert -u -p 0", input);
  const tCoordContext wgs = OnDatum(0);
  for (size_t i = 0; i < points.size(); ++i) {
    tUtm utm;
    ASSERT_TRUE(UtmZoneOf(wgs, points[i], utm)) << i;
    const auto f = geo_oracle::Fields(lines[i]);
    ASSERT_EQ(f.size(), 3u) << lines[i];
    // The first field joins zone and hemisphere, as in "18n": stoi stops at the letter and gives
    // 18, and the last character gives the hemisphere.
    EXPECT_EQ(utm.zone, std::stoi(f[0])) << lines[i];
    EXPECT_EQ(utm.north, f[0].back() == 'n' ? 1 : 0) << lines[i];
    // Both sides are whole metres, so two values that agree closely but lie on either side of a
    // half may round one metre apart.
    EXPECT_NEAR(utm.easting, std::stod(f[1]), 1.0) << lines[i];
    EXPECT_NEAR(utm.northing, std::stod(f[2]), 1.0) << lines[i];

    // On a zone edge too, although the metre's rounding may carry the
    // coordinates a hair into the neighbour zone.
    tGeoPos back;
    ASSERT_TRUE(ReadUtm(wgs, utm.zone, utm.north, utm.easting, utm.northing, back)) << i;
    // One metre as an angle in radians. Rounding moves each coordinate by up to half a metre,
    // about 0.7 m when both are off.
    EXPECT_NEAR(back.latitude, points[i].latitude, 1.0 / 6.3e6) << i;
    // The difference is wrapped because a point at 180 degrees may come back as -180, a whole turn
    // apart in number but the same place.
    EXPECT_NEAR(WrapLongitude(back.longitude - points[i].longitude) * std::cos(back.latitude), 0,
                1.0 / 6.3e6)
        << i;
  }
}

TEST(UtmOracle, UnroundedValuesMatchCctToTheMillimetre) {
  // Each point belongs to the zone it is listed under, which the loop checks again. 45 N 78 W lies
  // exactly on the western edge of zone 18, and 56.1 N 3.1 E is in zone 32 only through the Norway
  // exception.
  struct Zone {
    int32_t zone;
    bool south;
    std::vector<tGeoPos> points;
  } zones[] = {
      {18, false, {Deg(40, -75), Deg(0.5, -72.1), Deg(83.5, -77.9), Deg(45, -78)}},
      {32, false, {Deg(60, 5), Deg(56.1, 3.1), Deg(63.9, 11.9), Deg(48, 9)}},
      {56, true, {Deg(-33.8568, 151.2153), Deg(-0.2, 150.1), Deg(-79.9, 155.5), Deg(-45, 153)}},
  };
  const tCoordContext wgs = OnDatum(0);
  for (const Zone& z : zones) {
    std::ostringstream cmd;
    cmd << "cct -d 6 +proj=utm +zone=" << z.zone << (z.south ? " +south" : "")
        << " +approx +ellps=WGS84";
    std::vector<std::string> input;
    for (const tGeoPos& p : z.points) input.push_back(geo_oracle::Line({p.longitude / kDegree, p.latitude / kDegree, 0, 0}));
    const auto rows = geo_oracle::RunNumbers(cmd.str(), input, 2);
    for (size_t i = 0; i < z.points.size(); ++i) {
      double x, y;
      // The central meridian of a zone is 6 x zone - 183: -75 for zone 18, 9 for zone 32, 153 for
      // zone 56.
      TmForward(wgs, 0, (6.0 * z.zone - 183) * kDegree, z.points[i], x, y);
      // Scale and false easting are applied here by hand so that the values can be compared before
      // UtmZoneOf rounds them to whole metres.
      EXPECT_NEAR(x * 0.9996 + 500000, rows[i][0], 1e-3) << z.zone << " " << i;
      EXPECT_NEAR(y * 0.9996 + (z.south ? 10000000 : 0), rows[i][1], 1e-3) << z.zone << " " << i;
      tUtm utm;
      ASSERT_TRUE(UtmZoneOf(wgs, z.points[i], utm));
      EXPECT_EQ(utm.zone, z.zone);
      EXPECT_EQ(utm.easting, std::lround(rows[i][0]));
      EXPECT_EQ(utm.northing, std::lround(rows[i][1]));
    }
  }
}

// The series against GeographicLib's transverse Mercator (Krueger's series,
// nanometres within the zones) and proj's UTM: on the central meridian, 1,
// 3 and 6 degrees off it (6 degrees only in the Norway and Svalbard zones,
// which reach that far), at high latitude and south of the equator. The
// ellipsoid series keeps to a millimetre both ways up to 3 degrees off the
// meridian; 6 degrees off, forward to 2 mm and back to 5 cm (the inverse
// longitude series is the first to tire): far inside the metre a grid
// coordinate is shown to, so the unit's UTM adds no metre error of its own.
TEST(UtmOracle, TheSeriesKeepsToTheExactProjection) {
  struct Row {
    const char* name;
    double latitude, longitude;
    int32_t zone;
    double forward, inverse;  // metres on the ground
  } rows[] = {
      {"OnTheMeridian", 45, 9, 32, 1e-3, 1e-3},
      {"OneDegreeOff", 45, 10, 32, 1e-3, 1e-3},
      {"ThreeDegreesOff", 45, 11.999, 32, 1e-3, 1e-3},
      {"ThreeDegreesOffAtTheEquator", 0.5, 5.99999, 31, 1e-3, 1e-3},
      {"NorwaySixDegreesOff", 60, 3.01, 32, 2e-3, 5e-2},
      {"SvalbardSixDegreesOff", 78, 20.99, 33, 2e-3, 5e-2},
      {"HighLatitude", 83.99, 10, 33, 1e-3, 5e-3},
      {"South", -33.8765, 151.2109, 56, 1e-3, 1e-3},
      {"SouthThreeDegreesOff", -45, 150.001, 56, 1e-3, 1e-3},
      {"SouthNearTheEquator", -0.5, 150.5, 56, 1e-3, 1e-3},
  };
  const tCoordContext wgs = OnDatum(0);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const bool south = r.latitude < 0;
    const double lon0 = 6.0 * r.zone - 183;
    const double falseNorthing = south ? 10000000 : 0;
    // The row's zone must be the one the unit would choose; the comparisons below take their
    // central meridian from it.
    ASSERT_EQ(UtmZoneNumber(Deg(r.latitude, r.longitude)), r.zone);
    std::ostringstream tm;
    tm.precision(17);
    tm << "TransverseMercatorProj -k 0.9996 -l " << lon0;
    const auto exact =
        geo_oracle::RunNumbers(tm.str(), {geo_oracle::Line({r.latitude, r.longitude})}, 2)[0];
    std::ostringstream utm;
    utm << "cct -d 6 +proj=utm +zone=" << r.zone << (south ? " +south" : "") << " +ellps=WGS84";
    // Unlike the tests above, this call has no +approx, so proj does not fall back on its short
    // series and can stand as a second exact reference.
    const auto proj = geo_oracle::RunNumbers(
        utm.str(), {geo_oracle::Line({r.longitude, r.latitude, 0, 0})}, 2)[0];
    // The two oracles agree to far below the tolerances.
    EXPECT_NEAR(exact[0] + 500000, proj[0], 1e-4);
    EXPECT_NEAR(exact[1] + falseNorthing, proj[1], 1e-4);

    double x, y;
    TmForward(wgs, 0, lon0 * kDegree, Deg(r.latitude, r.longitude), x, y);
    EXPECT_NEAR(x * 0.9996, exact[0], r.forward);
    EXPECT_NEAR(y * 0.9996, exact[1], r.forward);

    // Back from GeoConvert's own whole-metre coordinates, as a typed UTM
    // text is read: the two points lie within the inverse tolerance.
    const auto text = geo_oracle::Fields(
        geo_oracle::Run("GeoConvert -u -p 0", {geo_oracle::Line({r.latitude, r.longitude})})[0]);
    ASSERT_EQ(text.size(), 3u);
    ASSERT_EQ(std::stoi(text[0]), r.zone);
    const int32_t easting = std::stoi(text[1]);
    const int32_t northing = std::stoi(text[2]);
    const auto point =
        geo_oracle::RunNumbers("GeoConvert -p 9", {text[0] + " " + text[1] + " " + text[2]}, 2)[0];
    // The unit and GeoConvert read the same whole-metre coordinates, so the rounding to metres
    // cancels out and the few millimetres allowed measure the inverse series alone.
    const tGeoPos unit = UtmToGeo(wgs, r.zone, south ? 0 : 1, easting, northing);
    const double metres = 6.37e6 * kDegree;
    EXPECT_NEAR(unit.latitude / kDegree * metres, point[0] * metres, r.inverse);
    EXPECT_NEAR(WrapLongitude(unit.longitude - point[1] * kDegree) / kDegree * metres *
                    std::cos(unit.latitude),
                0, r.inverse);
    tGeoPos read;
    // The rounded coordinates must also pass the zone check of ReadUtm, even for 5.99999 E, which
    // lies only about a metre from the edge of zone 31.
    EXPECT_TRUE(ReadUtm(wgs, r.zone, south ? 0 : 1, easting, northing, read));
  }
}

// Both latitude limits belong to UTM: 84 and -80 are accepted, and 0.0001 degrees beyond, about 11
// m, is refused.
TEST(Utm, LatitudeLimitsAndZoneExceptions) {
  const tCoordContext c = OnDatum(0);
  tUtm utm;
  EXPECT_TRUE(UtmZoneOf(c, Deg(84, 10), utm));
  EXPECT_FALSE(UtmZoneOf(c, Deg(84.0001, 10), utm));
  EXPECT_TRUE(UtmZoneOf(c, Deg(-80, 10), utm));
  EXPECT_FALSE(UtmZoneOf(c, Deg(-80.0001, 10), utm));
  // By the plain six degree rule 5 E falls in zone 31, and at 60 N the exception makes it 32. West
  // of 3 E zone 31 remains, as the next line shows.
  EXPECT_EQ(UtmZoneNumber(Deg(60, 5)), 32);
  EXPECT_EQ(UtmZoneNumber(Deg(60, 2.9)), 31);
  EXPECT_EQ(UtmZoneNumber(Deg(75, 10)), 33);
  EXPECT_EQ(UtmZoneNumber(Deg(75, 8.9)), 31);
  EXPECT_EQ(UtmZoneNumber(Deg(75, 40)), 37);
  // 180 and -180 are one meridian and must give one zone; it counts as the western edge of zone 1,
  // not the eastern edge of zone 60.
  EXPECT_EQ(UtmZoneNumber(Deg(10, 180)), 1);
  EXPECT_EQ(UtmZoneNumber(Deg(10, -180)), 1);
  EXPECT_EQ(UtmZoneNumber(Deg(10, 179.99)), 60);
}

TEST(Utm, TheEquatorIsNorthAndJustSouthOfItNearlyTenThousandKilometres) {
  const tCoordContext c = OnDatum(0);
  tUtm utm;
  ASSERT_TRUE(UtmZoneOf(c, Deg(0, 3), utm));
  EXPECT_EQ(utm.northing, 0);
  EXPECT_EQ(utm.north, 1);
  ASSERT_TRUE(UtmZoneOf(c, tGeoPos{-1e-6, 3 * kDegree}, utm));  // about 6 m south
  EXPECT_EQ(utm.north, 0);
  EXPECT_LT(utm.northing, 10000000);
  // About 6 m south of the equator gives a northing near 9,999,994.
  EXPECT_GT(utm.northing, 9999990);
}

TEST(Utm, AnExceptionCellCannotBeEnteredInTheZoneItReplaces) {
  const tCoordContext c = OnDatum(0);
  // 60 N 5 E in zone 31 coordinates: the position belongs to zone 32.
  double x, y;
  // Zone 31 has its meridian at 3 E, so the point 2 degrees east of it gets an easting of about
  // 611 km: a plausible number, which only the zone exception rules out.
  TmForward(c, 0, 3 * kDegree, Deg(60, 5), x, y);
  const int32_t e = static_cast<int32_t>(std::lround(x * 0.9996)) + 500000;
  const int32_t n = static_cast<int32_t>(std::lround(y * 0.9996));
  // The odd start value shows whether a refused reading leaves the output alone.
  tGeoPos g{1, 1};
  EXPECT_FALSE(ReadUtm(c, 31, 1, e, n, g));
  EXPECT_EQ(g, (tGeoPos{1, 1}));
  tUtm utm;
  ASSERT_TRUE(UtmZoneOf(c, Deg(60, 5), utm));
  EXPECT_TRUE(ReadUtm(c, utm.zone, 1, utm.easting, utm.northing, g));
  EXPECT_FALSE(ReadUtm(c, 0, 1, 500000, 0, g));
  EXPECT_FALSE(ReadUtm(c, 61, 1, 500000, 0, g));
}

TEST(MgrsOracle, LettersMatchGeoConvertAndDigitsWithinAMetre) {
  const std::vector<tGeoPos> points = WorldTable();
  std::vector<std::string> input;
  for (const tGeoPos& p : points) input.push_back(geo_oracle::Line({p.latitude / kDegree, p.longitude / kDegree}));
  const auto lines = geo_oracle::Run("GeoConvert -m -p 0", input);
  const tCoordContext c = OnDatum(0);
  for (size_t i = 0; i < points.size(); ++i) {
    const std::string& ref = lines[i];
    // The zone's digits are counted, not assumed to be two. After them come band, column and row,
    // then five digits each for easting and northing.
    size_t digits = 0;
    while (digits < ref.size() && std::isdigit(static_cast<unsigned char>(ref[digits]))) ++digits;
    ASSERT_EQ(ref.size(), digits + 3 + 10) << ref;
    tMgrs m;
    ASSERT_TRUE(MgrsFromGeo(c, points[i], kMgrsStandard, m)) << ref;
    EXPECT_EQ(m.zone, std::stoi(ref.substr(0, digits))) << ref;
    EXPECT_EQ(m.band, ref[digits]) << ref;
    EXPECT_EQ(m.column, ref[digits + 1]) << ref;
    EXPECT_EQ(m.row, ref[digits + 2]) << ref;
    EXPECT_NEAR(m.easting, std::stoi(ref.substr(digits + 3, 5)), 1) << ref;
    EXPECT_NEAR(m.northing, std::stoi(ref.substr(digits + 8, 5)), 1) << ref;

    // Standard + 10: ten places on in the 20-letter row cycle.
    tMgrs m10;
    ASSERT_TRUE(MgrsFromGeo(c, points[i], kMgrsStandardPlus10, m10));
    // The remainder closes the cycle: a row letter with index 15 becomes index 5.
    EXPECT_EQ(m10.row, kMgrsAlphabet[(MgrsLetterIndex(ref[digits + 2]) + 10) % 20]) << ref;

    // Each reference must be read with the lettering it was written in; the same row letter means
    // a northing 1000 km away in the other system.
    for (const auto& [system, mgrs] : {std::pair{kMgrsStandard, m}, {kMgrsStandardPlus10, m10}}) {
      tGeoPos back;
      ASSERT_TRUE(MgrsToGeo(c, mgrs, system, back)) << ref << " system " << system;
      EXPECT_NEAR(back.latitude, points[i].latitude, 1.5 / 6.3e6) << ref;
      EXPECT_NEAR(WrapLongitude(back.longitude - points[i].longitude) * std::cos(back.latitude),
                  0, 1.5 / 6.3e6)
          << ref;
    }
  }
}

TEST(Mgrs, BandOfZone18At40NorthIsT) {
  tMgrs m;
  ASSERT_TRUE(MgrsFromGeo(OnDatum(0), Deg(40, -75), kMgrsStandard, m));
  EXPECT_EQ(m.zone, 18);
  EXPECT_EQ(m.band, 'T');
  // A point on the band's southern edge reads back although the metre's
  // rounding puts it a hair south of the edge.
  tGeoPos back;
  ASSERT_TRUE(MgrsToGeo(OnDatum(0), m, kMgrsStandard, back));
  EXPECT_NEAR(back.latitude, 40 * kDegree, 1e-6);
  EXPECT_FALSE(MgrsFromGeo(OnDatum(0), Deg(84.001, -75), kMgrsStandard, m));
  // Band X reaches up to 84 degrees, so 83.9 still has a letter.
  ASSERT_TRUE(MgrsFromGeo(OnDatum(0), Deg(83.9, -75), kMgrsStandard, m));
  EXPECT_EQ(m.band, 'X');
}

TEST(Mgrs, ReadingRefusesForeignColumnsBadLettersAndUnreachableBands) {
  const tCoordContext c = OnDatum(0);
  tMgrs good;
  ASSERT_TRUE(MgrsFromGeo(c, Deg(-76, 20), kMgrsStandard, good));
  tGeoPos g{1, 1};
  ASSERT_TRUE(MgrsToGeo(c, good, kMgrsStandard, g));

  tMgrs column = good;  // zone 34: columns S..Z; A is zone 1, 4, 7...'s
  column.column = 'A';
  EXPECT_FALSE(MgrsToGeo(c, column, kMgrsStandard, g));

  tMgrs letter = good;
  // MGRS leaves out the letter I, so no band can carry it.
  letter.band = 'I';
  EXPECT_FALSE(MgrsToGeo(c, letter, kMgrsStandard, g));

  tMgrs zone = good;
  zone.zone = 61;
  EXPECT_FALSE(MgrsToGeo(c, zone, kMgrsStandard, g));

  // Band C spans under 900 km of northing: a row 1000 km off never meets it.
  tMgrs row = good;
  row.row = kMgrsAlphabet[(MgrsLetterIndex(good.row) + 10) % 20];
  tGeoPos untouched{1, 1};
  EXPECT_FALSE(MgrsToGeo(c, row, kMgrsStandard, untouched));
  EXPECT_EQ(untouched, (tGeoPos{1, 1}));
}

}  // namespace
}  // namespace positioning
