#include "positioning/loran.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "positioning/datum.h"
#include "support/geo_oracle.h"

namespace positioning {
namespace loran_test {
namespace {

tCoordContext Chain(int16_t gri, char s1, char s2, int32_t datum = 0) {
  tCoordContext c;
  c.system = 7;
  c.loranGri = gri;
  c.loranSecondary1 = static_cast<uint8_t>(s1);
  c.loranSecondary2 = static_cast<uint8_t>(s2);
  c.datum = datum;
  return c;
}

tGeoPos Deg(double latitude, double longitude) {
  return tGeoPos{latitude * kDegree, longitude * kDegree};
}

TEST(Loran, UnknownChainsAndLettersGiveNothing) {
  tLoranStations st;
  EXPECT_TRUE(LoranFindChain(Chain(9610, 'X', 'Y'), st));
  EXPECT_TRUE(LoranFindChain(Chain(9610, 'V', 'V'), st));  // the same letter twice
  EXPECT_FALSE(LoranFindChain(Chain(1234, 'X', 'Y'), st));
  EXPECT_FALSE(LoranFindChain(Chain(5930, 'V', 'Y'), st));  // X, Y, Z only
  EXPECT_FALSE(LoranFindChain(Chain(5930, 'X', 'W'), st));
  double td1 = 1, td2 = 2;
  EXPECT_FALSE(LoranGeoToTd(Chain(1234, 'X', 'Y'), Deg(40, -100), td1, td2));
  tGeoPos g{3, 3};
  EXPECT_FALSE(LoranTdToGeo(Chain(5930, 'V', 'Y'), 10000, 30000, g));
  EXPECT_EQ(g, (tGeoPos{3, 3}));
  EXPECT_STREQ(LoranChainAt(7).name, "B\xF8");
}

TEST(Loran, StationsMoveOntoTheContextsDatum) {
  tLoranStations wgs, nad;
  ASSERT_TRUE(LoranFindChain(Chain(9960, 'W', 'X'), wgs));
  ASSERT_TRUE(LoranFindChain(Chain(9960, 'W', 'X', 1), nad));
  EXPECT_NEAR(wgs.master.latitude / kDegree, 42.7140878, 1e-12);
  tGeoPos expected = wgs.master;
  Wgs84ToDatum(1, expected);
  EXPECT_EQ(nad.master, expected);
  EXPECT_EQ(nad.codingDelay1, 11000);
  EXPECT_EQ(nad.codingDelay2, 25000);
}

TEST(Loran, PhaseCorrectionHasThreeBranches) {
  EXPECT_EQ(LoranPhaseCorrected(11.0), 11.0);
  EXPECT_DOUBLE_EQ(LoranPhaseCorrected(537.0), 1.00032774624 * 537 + 2.7412979 / 537 - 0.011402);
  EXPECT_DOUBLE_EQ(LoranPhaseCorrected(537.01),
                   1.00064576438 * 537.01 + 129.04398 / 537.01 - 0.40758);
  EXPECT_DOUBLE_EQ(LoranPhaseCorrected(11.01), 1.00032774624 * 11.01 + 2.7412979 / 11.01 - 0.011402);
}

// Distances and azimuths of Sodano's series against GeographicLib's exact
// geodesic on the same ellipsoid, on every baseline of the chain table.
TEST(LoranOracle, TravelTimesAndAzimuthsMatchGeodSolve) {
  for (int32_t datum : {0, 1, 142}) {
    const tCoordContext c = Chain(9960, 'W', 'X', datum);
    const tEllipsoid& e = EllipsoidOfDatum(datum);
    std::vector<std::pair<tGeoPos, tGeoPos>> pairs;
    for (int32_t i = 0; i < kLoranChainCount; ++i) {
      const tLoranChain& chain = LoranChainAt(i);
      const tGeoPos master = Deg(chain.masterLatitudeDeg, chain.masterLongitudeDeg);
      for (int32_t s = 0; s < chain.secondaryCount; ++s) {
        const tLoranSecondary& sec = chain.secondaries[s];
        pairs.push_back({master, Deg(sec.latitudeDeg, sec.longitudeDeg)});
        pairs.push_back({Deg(sec.latitudeDeg, sec.longitudeDeg), master});
      }
    }
    // Short paths and a path across the antimeridian.
    pairs.push_back({Deg(40, -100), Deg(40.001, -100.002)});
    pairs.push_back({Deg(52.8, 179.9), Deg(53.1, -179.5)});
    std::vector<std::string> input;
    for (const auto& [a, b] : pairs) {
      input.push_back(geo_oracle::Line({a.latitude / kDegree, a.longitude / kDegree, b.latitude / kDegree, b.longitude / kDegree}));
    }
    std::ostringstream cmd;
    cmd.precision(17);
    cmd << "GeodSolve -i -p 9 -e " << e.semiMajorAxis << " " << 1.0 / e.inverseFlattening;
    const auto rows = geo_oracle::RunNumbers(cmd.str(), input, 3);  // azi1 azi2 s12
    for (size_t i = 0; i < pairs.size(); ++i) {
      double azimuth;
      const double t = LoranTravelTime(c, pairs[i].first, pairs[i].second, azimuth);
      const double metres = rows[i][2];
      ASSERT_LT(metres, 2000e3);
      EXPECT_NEAR(t, LoranPhaseCorrected(metres * 0.0033367683986232906), 0.1 * 0.0034) << i;
      EXPECT_NEAR(std::remainder(azimuth / kDegree - rows[i][0], 360.0), 0, 1e-5) << i;
      EXPECT_GE(azimuth, 0);
      EXPECT_LT(azimuth, kTwoPi);
    }
  }
}

TEST(Loran, PositionToTdsAndBackAcrossEveryChain) {
  int32_t checked = 0;
  for (int32_t i = 0; i < kLoranChainCount; ++i) {
    const tLoranChain& chain = LoranChainAt(i);
    const tCoordContext c = Chain(chain.gri, chain.secondaries[0].letter, chain.secondaries[1].letter);
    tLoranStations st;
    ASSERT_TRUE(LoranFindChain(c, st));
    double az1, az2;
    const double t1 = LoranTravelTime(c, st.master, st.secondary1, az1);
    const double t2 = LoranTravelTime(c, st.master, st.secondary2, az2);
    double middle = az2 + (az1 - az2) / 2;
    if (std::fabs(az1 - az2) > kPi) middle += kPi;
    // Points around the first guess (between the baselines, as far out as
    // the shorter one): hyperbolae meet twice, and the guess picks this side.
    tGeoPos guess = st.master;
    ProjectGeo(guess, std::min(t1, t2) * 0.16182028206697394, middle);
    for (double offsetNm : {0.0, 40.0}) {
      for (double bearing : {0.0, 0.5 * kPi, kPi, 1.5 * kPi}) {
        if (offsetNm == 0 && bearing != 0) continue;
        tGeoPos p = guess;
        ProjectGeo(p, offsetNm, bearing);
        double td1, td2;
        ASSERT_TRUE(LoranGeoToTd(c, p, td1, td2));
        EXPECT_TRUE(LoranTdShowable(td1)) << chain.gri << " " << td1;
        EXPECT_TRUE(LoranTdShowable(td2)) << chain.gri << " " << td2;
        tGeoPos back;
        ASSERT_TRUE(LoranTdToGeo(c, td1, td2, back)) << chain.gri << " " << offsetNm << " " << bearing;
        EXPECT_NEAR(back.latitude, p.latitude, 5.0 / 6.37e6) << chain.gri;
        EXPECT_NEAR(std::remainder(back.longitude - p.longitude, kTwoPi) * std::cos(p.latitude), 0,
                    5.0 / 6.37e6)
            << chain.gri;
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, kLoranChainCount * 5);
}

TEST(Loran, ANonFinitePassFailsAndLeavesThePositionAlone) {
  tGeoPos g{0.25, -0.5};
  EXPECT_FALSE(LoranTdToGeo(Chain(9960, 'W', 'X'), std::numeric_limits<double>::infinity(), 30000, g));
  EXPECT_EQ(g, (tGeoPos{0.25, -0.5}));
  EXPECT_FALSE(LoranTdToGeo(Chain(9960, 'W', 'X'), std::numeric_limits<double>::quiet_NaN(), 30000, g));
  EXPECT_EQ(g, (tGeoPos{0.25, -0.5}));
}

TEST(Loran, TdsOutsideTheShownRangeAreNoValue) {
  EXPECT_TRUE(LoranTdShowable(0.0));
  EXPECT_TRUE(LoranTdShowable(99999.99));
  EXPECT_FALSE(LoranTdShowable(-0.01));
  EXPECT_FALSE(LoranTdShowable(100000.0));
  EXPECT_FALSE(LoranTdShowable(std::numeric_limits<double>::quiet_NaN()));
}

}  // namespace
}  // namespace loran_test
}  // namespace positioning
