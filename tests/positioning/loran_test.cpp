/*
 * Checks the conversion between positions and Loran time differences in both directions. A context
 * built by Chain names a GRI, two secondary letters and a datum; LoranFindChain turns it into
 * stations, LoranGeoToTd works out the two differences at a position, and LoranTdToGeo iterates
 * from the differences back to a position. The references are GeographicLib's GeodSolve for the
 * travel times, round trips through both conversions, and stored points that must be met exactly.
 * Several tests also fix what a failed conversion leaves behind: the caller's position, untouched.
 * Times are in microseconds, and angles are in radians unless a name or a Deg call says degrees.
 */
#include "positioning/loran.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "positioning/datum.h"
#include "degrees.h"
#include "support/geo_oracle.h"

namespace positioning {
namespace loran_test {
namespace {

// The order of the letters matters: s1 goes with td1 and codingDelay1, s2 with td2 and
// codingDelay2. Fields not set here keep whatever tCoordContext starts with.
tCoordContext Chain(int16_t gri, char s1, char s2, int32_t datum = 0) {
  tCoordContext c;
  c.system = 7;
  c.loranGri = gri;
  c.loranSecondary1 = static_cast<uint8_t>(s1);
  c.loranSecondary2 = static_cast<uint8_t>(s2);
  c.datum = datum;
  return c;
}

using test::Deg;

TEST(Loran, UnknownChainsAndLettersGiveNothing) {
  tLoranStations st;
  EXPECT_TRUE(LoranFindChain(Chain(9610, 'X', 'Y'), st));
  EXPECT_TRUE(LoranFindChain(Chain(9610, 'V', 'V'), st));  // the same letter twice
  EXPECT_FALSE(LoranFindChain(Chain(1234, 'X', 'Y'), st));
  EXPECT_FALSE(LoranFindChain(Chain(5930, 'V', 'Y'), st));  // X, Y, Z only
  EXPECT_FALSE(LoranFindChain(Chain(5930, 'X', 'W'), st));
  double td1 = 1, td2 = 2;
  EXPECT_FALSE(LoranGeoToTd(Chain(1234, 'X', 'Y'), Deg(40, -100), td1, td2));
  // A recognisable start value, so that the comparison below shows that the refused chain wrote
  // nothing into g.
  tGeoPos g{3, 3};
  EXPECT_FALSE(LoranTdToGeo(Chain(5930, 'V', 'Y'), 10000, 30000, g));
  EXPECT_EQ(g, (tGeoPos{3, 3}));
  // Fixes the order of the chain table as well as the name. The byte F8 cannot occur in UTF-8, so
  // the name is single-byte text and has to be compared as bytes.
  EXPECT_STREQ(LoranChainAt(7).name, "B\xF8");
}

TEST(Loran, StationsMoveOntoTheContextsDatum) {
  tLoranStations wgs, nad;
  ASSERT_TRUE(LoranFindChain(Chain(9960, 'W', 'X'), wgs));
  ASSERT_TRUE(LoranFindChain(Chain(9960, 'W', 'X', 1), nad));
  EXPECT_NEAR(wgs.master.latitude / kDegree, 42.7140878, 1e-12);
  // The expected station is the datum 0 result put through Wgs84ToDatum. Comparing it exactly
  // means LoranFindChain has to do the same conversion from the same radians, not merely one that
  // comes close. The coding delays are times and do not move with the datum.
  tGeoPos expected = wgs.master;
  Wgs84ToDatum(1, expected);
  EXPECT_EQ(nad.master, expected);
  EXPECT_EQ(nad.codingDelay1, 11000);
  EXPECT_EQ(nad.codingDelay2, 25000);
}

// Both limits belong to the branch below them: 11.0 comes back unchanged and 537.0 still uses the
// middle formula. The branches do not join smoothly, so a limit moved to the other side is
// noticed. At 537 the middle formula gives about 537.1697 and the upper one about 537.1795; at 11
// the middle formula would give about 11.241 instead of 11.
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
    // The chain and letters stay the same for all pairs, since LoranTravelTime is handed its two
    // end points directly. What changes from one pass to the next is the datum, and with it the
    // ellipsoid.
    const tCoordContext c = Chain(9960, 'W', 'X', datum);
    const tEllipsoid& e = EllipsoidOfDatum(datum);
    std::vector<std::pair<tGeoPos, tGeoPos>> pairs;
    for (int32_t i = 0; i < kLoranChainCount; ++i) {
      const tLoranChain& chain = LoranChainAt(i);
      // The table's degrees are used as they stand on each ellipsoid, without a datum shift. That
      // is enough here, because GeodSolve gets the same numbers and only the geodesic between them
      // is compared.
      const tGeoPos master = Deg(chain.masterLatitudeDeg, chain.masterLongitudeDeg);
      for (int32_t s = 0; s < chain.secondaryCount; ++s) {
        const tLoranSecondary& sec = chain.secondaries[s];
        pairs.push_back({master, Deg(sec.latitudeDeg, sec.longitudeDeg)});
        // Each baseline is run both ways because the azimuth is the one at the starting point, and
        // the two directions differ by more than a plain half turn on long paths.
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
    // With the stream's default of six digits an axis of 6378137 would be written as 6.37814e+06,
    // 3 m off, and GeodSolve would solve on another ellipsoid. Seventeen digits bring a double
    // back unchanged.
    cmd.precision(17);
    // GeodSolve's -e option takes the flattening itself, so the stored inverse is turned over.
    // With -i each input line is latitude and longitude of both ends, in degrees.
    cmd << "GeodSolve -i -p 9 -e " << e.semiMajorAxis << " " << 1.0 / e.inverseFlattening;
    const auto rows = geo_oracle::RunNumbers(cmd.str(), input, 3);  // azi1 azi2 s12
    for (size_t i = 0; i < pairs.size(); ++i) {
      double azimuth;
      const double t = LoranTravelTime(c, pairs[i].first, pairs[i].second, azimuth);
      const double metres = rows[i][2];
      ASSERT_LT(metres, 2000e3);
      // The factor is microseconds per metre, the reciprocal of 299.69116 m per microsecond.
      // GeodSolve's distance becomes a raw time and then goes through the same phase correction,
      // which leaves the geodesic as the thing compared. The tolerance of 0.00034 microseconds is
      // about 0.1 m.
      EXPECT_NEAR(t, LoranPhaseCorrected(metres * 0.0033367683986232906), 0.1 * 0.0034) << i;
      // GeodSolve gives azimuths from -180 to 180 while LoranTravelTime gives 0 up to a full turn.
      // The remainder takes out the whole turn, so 270 against -90 counts as no difference.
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
    // The mean of two azimuths points the wrong way when north lies between them. For 10 and 350
    // degrees it is 180; they differ by more than half a turn, so another 180 is added and the
    // direction becomes 360, which is north.
    double middle = az2 + (az1 - az2) / 2;
    if (std::fabs(az1 - az2) > kPi) middle += kPi;
    // Points around the first guess (between the baselines, as far out as
    // the shorter one): hyperbolae meet twice, and the guess picks this side.
    tGeoPos guess = st.master;
    // The factor is nautical miles per microsecond, 299.69116 / 1852, so a shorter baseline of
    // 5000 microseconds puts the guess about 809 miles out.
    ProjectGeo(guess, std::min(t1, t2) * 0.16182028206697394, middle);
    for (double offsetNm : {0.0, 40.0}) {
      for (double bearing : {0.0, 0.5 * kPi, kPi, 1.5 * kPi}) {
        // Without an offset the bearing makes no difference, so the guess itself is tried once.
        // With the four points 40 miles away that makes five per chain, the number the final count
        // relies on.
        if (offsetNm == 0 && bearing != 0) continue;
        tGeoPos p = guess;
        ProjectGeo(p, offsetNm, bearing);
        double td1, td2;
        ASSERT_TRUE(LoranGeoToTd(c, p, td1, td2));
        EXPECT_TRUE(LoranTdShowable(td1)) << chain.gri << " " << td1;
        EXPECT_TRUE(LoranTdShowable(td2)) << chain.gri << " " << td2;
        tGeoPos back;
        ASSERT_TRUE(LoranTdToGeo(c, td1, td2, back)) << chain.gri << " " << offsetNm << " " << bearing;
        // Five metres divided by an earth radius of 6.37e6 m, as an angle in radians. The
        // longitude difference is first freed of whole turns and then scaled by the cosine of the
        // latitude, so that it too measures distance on the ground.
        EXPECT_NEAR(back.latitude, p.latitude, 5.0 / 6.37e6) << chain.gri;
        EXPECT_NEAR(std::remainder(back.longitude - p.longitude, kTwoPi) * std::cos(p.latitude), 0,
                    5.0 / 6.37e6)
            << chain.gri;
        ++checked;
      }
    }
  }
  // Shows that the loops really ran: a chain or point skipped by mistake would otherwise pass
  // unnoticed.
  EXPECT_EQ(checked, kLoranChainCount * 5);
}

// Time differences whose iteration converges, with the point it converges
// to: these answers stay exactly as they are (two points of each chain,
// about the first guess, with its first pair of secondaries and with its
// last and first).
TEST(Loran, ConvergingTimeDifferencesKeepTheirPointExactly) {
  // td1 belongs to s1 even where s1 is the later letter: the row for 9960 with Z and W has 57074
  // first and 15014 second. The numbers carry enough digits to read back as the same doubles.
  struct tCase {
    int16_t gri;
    char s1, s2;
    double td1, td2;
    double latitude, longitude;  // radians
  };
  const tCase cases[] = {
      {5543, 'W', 'X', 18777.228015155491, 36692.670481493689, 0.35770631908000977, 1.5261125901350401},
      {5543, 'X', 'W', 36799.181902978024, 18491.560921998644, 0.35683457432392163, 1.5443229854077463},
      {5930, 'X', 'Y', 12915.004057342532, 30502.692469275375, 0.74557668712900826, -1.1337292730887543},
      {5930, 'Z', 'X', 41853.100736623965, 13847.112070229192, 0.77339443315689438, -1.0097436758654652},
      {5980, 'W', 'X', 16501.247210141493, 32692.279487654294, 0.79732801638009343, 2.73277039497082},
      {5980, 'X', 'W', 33420.197682680235, 14685.736346518963, 0.7280629112936492, 2.8610884208159919},
      {5990, 'X', 'Y', 13912.108775983876, 29744.38796850291, 0.87345521727707043, -2.2380615517749809},
      {5990, 'Z', 'X', 41104.582545541045, 13384.558760905024, 0.89055051922301987, -2.2574284020712927},
      {6042, 'W', 'X', 13483.175069042592, 40948.205391044008, 0.36946576672330578, 1.2426065036861265},
      {6042, 'X', 'W', 40139.472773908266, 13580.185714497717, 0.35156590456132758, 1.2667612433330924},
      {6731, 'X', 'Y', 4615.6037952709557, 27535.345842247247, 0.83418784456332284, -0.13461912165843248},
      {6731, 'Z', 'X', 41947.181031558241, 4540.4225232694052, 0.84092872104118577, 0.1581275793843932},
      {6780, 'X', 'Y', 15381.488161182655, 27294.312042946192, 0.35727311680375134, 1.9460195002198986},
      {6780, 'Y', 'X', 27635.55262006836, 14389.144164812313, 0.32809439958354736, 1.9946060242426098},
      {7001, 'X', 'Y', 14932.273220432271, 29585.482130925328, 1.2743487773240332, 0.20788057174159255},
      {7001, 'Y', 'X', 29461.220448883094, 13611.079049494776, 1.3142786095158048, 0.089782098664619878},
      {7030, 'W', 'X', 15074.594276913, 26554.181440888606, 0.40425472604471818, 0.7551334248106043},
      {7030, 'Z', 'W', 58242.669411780342, 13863.791162637755, 0.32224694816967209, 0.87631761439285505},
      {7270, 'W', 'X', 12828.239090319945, 26542.963405706363, 0.8639382714462126, -1.0174010046483817},
      {7270, 'X', 'W', 25792.841601304179, 12987.825316449647, 0.89505213747764201, -1.0414357655794111},
      {7430, 'X', 'Y', 14108.567104679158, 32464.601924713359, 0.57989761923996952, 2.213205404005897},
      {7430, 'Y', 'X', 30936.831238828076, 14621.553245821673, 0.59704603475440099, 2.3098098938174907},
      {7499, 'X', 'Y', 15073.193563739826, 29296.764946182251, 0.99794693204279517, -0.0076778713406991401},
      {7499, 'Y', 'X', 29764.85448442577, 12990.666840296737, 0.94215705537537764, -0.11882535097125224},
      {7950, 'W', 'X', 16261.231261317333, 34608.508968213129, 0.76402346262182774, 2.5417288355661425},
      {7950, 'Z', 'W', 61507.042287196426, 13810.463737806391, 1.067229750868318, 2.6201425161224114},
      {7960, 'X', 'Y', 13002.094806416639, 30347.411221913397, 1.0016122258943609, -2.5332882342418204},
      {7960, 'Z', 'X', 47546.518530676811, 11413.482227482047, 1.0009793870845143, -2.7698256176192135},
      {7980, 'W', 'X', 11724.482081578393, 29108.26149951118, 0.54108721935177384, -1.5659822083727319},
      {7980, 'Z', 'W', 62767.194148915005, 12567.291885278724, 0.63341790899764516, -1.5597221408145898},
      {7990, 'X', 'Y', 13083.943142802831, 34387.777424271619, 0.61576395580803467, 0.31818074783794575},
      {7990, 'Z', 'X', 51769.052492459516, 11225.60964667193, 0.62414552985399951, 0.17514346318591237},
      {8000, 'W', 'X', 13442.943201244105, 27155.236063543525, 0.99253603333813722, 0.52842611769326953},
      {8000, 'Z', 'W', 69546.861870616864, 10684.479438546541, 1.0890487859461842, 0.45982840167808275},
      {8290, 'W', 'X', 15887.60238569833, 28156.377560462734, 0.80153048142827388, -1.8292531957014244},
      {8290, 'Y', 'W', 44604.23912160944, 16303.800242445297, 1.0432894701830571, -1.9617073832042158},
      {8390, 'X', 'Y', 14745.829462813173, 32796.867240240521, 0.49306094174732445, 2.1652852920594254},
      {8390, 'Y', 'X', 31456.767986513842, 15253.021091499346, 0.52992870684348636, 2.2494909079526852},
      {8830, 'W', 'X', 14620.110300238131, 25882.033199124915, 0.38304809632265219, 0.79150080247765087},
      {8830, 'Z', 'W', 58752.929003848018, 12076.353648008542, 0.34763765238225897, 0.90604306617058317},
      {8930, 'W', 'X', 15066.284103050628, 38043.584285054691, 0.43060275662700331, 2.3960249765417201},
      {8930, 'Z', 'W', 71784.564977524307, 12409.079835709592, 0.50428352282732458, 2.2396360498539769},
      {8970, 'W', 'X', 13919.905089576821, 31583.065662982859, 0.61804912200350837, -1.4126761362281619},
      {8970, 'Z', 'W', 64027.374097957894, 12150.65639064947, 0.49727491351450726, -1.5915811103702036},
      {9007, 'W', 'X', 13173.504800580366, 29713.019985121697, 1.1847339097771663, -0.29557273810841295},
      {9007, 'Z', 'W', 55791.744317331657, 15722.277790894728, 1.0087897594228101, -0.48735999162774202},
      {9610, 'V', 'W', 12946.733617526144, 29091.158758914178, 0.71488990109410622, -1.8932745935987982},
      {9610, 'Z', 'V', 73333.089536979736, 11520.621008505876, 0.77985652040692088, -1.9331555514348824},
      {9930, 'W', 'X', 11505.758083105104, 27835.595859610243, 0.60688277209846053, 2.2257927663721837},
      {9930, 'Z', 'W', 56130.486033436748, 11607.931413218028, 0.65073838745561285, 2.1891919568809572},
      {9940, 'W', 'X', 15096.350724940203, 28234.400979902835, 0.72017189531171277, -2.1113263380338556},
      {9940, 'Y', 'W', 43906.796049113953, 13357.594309659793, 0.76173763144416062, -2.2037302285243245},
      {9960, 'W', 'X', 13999.435164698099, 25952.048970143409, 0.74255688295855726, -1.2400991481299082},
      {9960, 'Z', 'W', 57074.461288568185, 15013.729906872497, 0.86288359061679398, -1.5210212764113342},
      {9990, 'X', 'Y', 16221.77865590733, 31885.354480795104, 1.0848971766859143, -3.1217427804864202},
      {9990, 'Z', 'X', 46640.607061518269, 16898.577680018072, 0.80106924920377032, -2.8117114732831183},
  };
  for (const tCase& c : cases) {
    // The GRI becomes a string first, so the letters are appended to it, as in 9960ZW, and not
    // added to it as numbers.
    SCOPED_TRACE(std::to_string(c.gri) + c.s1 + c.s2);
    tGeoPos g{0, 0};
    ASSERT_TRUE(LoranTdToGeo(Chain(c.gri, c.s1, c.s2), c.td1, c.td2, g));
    // Exact equality is intended. A change to the first guess, the order of the arithmetic or the
    // limit at which the iteration stops can move the last bits and fail here, even when the new
    // point is just as good on the ground.
    EXPECT_EQ(g.latitude, c.latitude);
    EXPECT_EQ(g.longitude, c.longitude);
  }
}

// Time differences from which the iteration runs over a pole or round the
// globe and stops on small steps there: no answer, and the position is left
// as it was.
TEST(Loran, AnIterationThatLeavesTheGlobeGivesNoPosition) {
  struct tCase {
    int16_t gri;
    char s1, s2;
    double td1, td2;
  };
  const tCase cases[] = {
      // Computed at 41.8357 N, 76.6241 W; stopped at latitude 2583.
      {9960, 'Y', 'X', 44796.17617484005, 28503.02452639435},
      // Stopped at latitude 4699, longitude -42369782.
      {9960, 'Y', 'Z', 44737.30058799357, 59874.45154433254},
      {9960, 'Y', 'Z', 44034.6282, 60115.3162},
      // Stopped at latitude 401.7: the right point and a whole turn.
      {8970, 'Z', 'X', 68328.785741801112, 28428.668633504083},
      {7950, 'X', 'W', 37347.750409897722, 11355.198744483983},
      {9610, 'X', 'Y', 43298.001943528347, 60041.806063539712},
      {7270, 'X', 'W', 26219.557322477765, 11908.274745086823},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.gri) + c.s1 + c.s2);
    // Neither value is zero, so a position that was cleared on failure would be noticed as well as
    // one overwritten with the runaway result.
    tGeoPos g{0.25, -0.5};
    EXPECT_FALSE(LoranTdToGeo(Chain(c.gri, c.s1, c.s2), c.td1, c.td2, g));
    EXPECT_EQ(g, (tGeoPos{0.25, -0.5}));
  }
}

// Time differences of points up to 1500 nm from the master, over every
// chain and pair of secondaries: whatever is reported found lies on the
// globe and gives back the differences it was read from within 2 m.
TEST(Loran, EveryPositionReportedFoundGivesBackItsTimeDifferences) {
  // A fixed seed and a generator written out here repeat the same sequence of numbers on each run,
  // which a library distribution does not promise across platforms.
  uint32_t seed = 12345;
  auto uniform = [&seed] {
    // Unsigned arithmetic wraps at 2^32 by definition, and the generator depends on it. From 12345
    // the first step gives 87628868.
    seed = seed * 1664525u + 1013904223u;
    // Dropping the low eight bits leaves 24, and dividing by 2^24 gives a value from 0 up to but
    // not including 1. The first one is 342300 / 16777216, about 0.0204. As 1 is never reached,
    // the products below stay valid table indices after truncation.
    return (seed >> 8) / 16777216.0;
  };
  int32_t found = 0;
  for (int32_t i = 0; i < 2000; ++i) {
    const tLoranChain& chain = LoranChainAt(static_cast<int32_t>(uniform() * kLoranChainCount));
    const int32_t n = chain.secondaryCount;
    const char s1 = chain.secondaries[static_cast<int32_t>(uniform() * n)].letter;
    const char s2 = chain.secondaries[static_cast<int32_t>(uniform() * n)].letter;
    const tCoordContext c = Chain(chain.gri, s1, s2);
    tLoranStations st;
    ASSERT_TRUE(LoranFindChain(c, st));
    tGeoPos p = st.master;
    ProjectGeo(p, uniform() * 1500, uniform() * kTwoPi);
    double td1, td2;
    ASSERT_TRUE(LoranGeoToTd(c, p, td1, td2));
    tGeoPos g;
    // Not finding a position is allowed here, as some of these points lie far from the stations.
    // What is found is checked by its time differences and not against p, because the hyperbolae
    // can meet a second time and that point fits the readings equally well.
    if (!LoranTdToGeo(c, td1, td2, g)) continue;
    ++found;
    SCOPED_TRACE(std::to_string(chain.gri) + s1 + s2 + " " + std::to_string(td1) + " " +
                 std::to_string(td2));
    EXPECT_LE(std::fabs(g.latitude), kHalfPi);
    EXPECT_LE(std::fabs(g.longitude), kPi);
    double back1, back2;
    ASSERT_TRUE(LoranGeoToTd(c, g, back1, back2));
    // The factor is metres per microsecond, so 2 m allows an error of about 0.0067 microseconds in
    // each difference.
    EXPECT_LE(std::fabs(back1 - td1) * 299.69116238711314, 2.0);
    EXPECT_LE(std::fabs(back2 - td2) * 299.69116238711314, 2.0);
  }
  // Most of them are found: the check above is not a check of nothing.
  EXPECT_GT(found, 1000);
}

TEST(Loran, ANonFinitePassFailsAndLeavesThePositionAlone) {
  tGeoPos g{0.25, -0.5};
  EXPECT_FALSE(LoranTdToGeo(Chain(9960, 'W', 'X'), std::numeric_limits<double>::infinity(), 30000, g));
  EXPECT_EQ(g, (tGeoPos{0.25, -0.5}));
  // A NaN makes ordered comparisons false, so a test for "too large" alone does not catch it. The
  // result has to be shown to be finite or within range before g is written.
  EXPECT_FALSE(LoranTdToGeo(Chain(9960, 'W', 'X'), std::numeric_limits<double>::quiet_NaN(), 30000, g));
  EXPECT_EQ(g, (tGeoPos{0.25, -0.5}));
}

// Zero is inside the range and 100000 is outside, which leaves at most five digits before the
// decimal point. NaN must be refused too, so the range has to be tested as "inside": asking
// whether the value is below 0 or at least 100000 would let NaN through.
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
