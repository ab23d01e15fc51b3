// The magnetic variation model: its coefficient table against the published
// coefficient file, its declinations against GeographicLib's MagneticField
// (given the same model through files written by a script of ours), and its
// caching, time handling and angle conversions.
#include "navigation/magnetic_model.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kernel/debug_trace.h"
#include "support/geo_oracle.h"

namespace navigation {
namespace magnetic_model_test {
namespace {

constexpr double kDeg = kPi / 180.0;
const std::string kCofPath = std::string(UNIT_SOURCE_DIR) + "/tools/wmm/wmm2005.cof";
constexpr int32_t kSecondsPerYear = 31536000;  // the model's 365-day years

tGeoPos Deg(double latitude, double longitude) {
  return tGeoPos{latitude * kDeg, longitude * kDeg};
}

// Seconds since 2000 of a year count on 365-day years.
int32_t SecondsOf(double year) {
  return static_cast<int32_t>(std::lround((year - 2000.0) * kSecondsPerYear));
}

double DeclinationDeg(int32_t seconds, const tGeoPos& p) {
  tMagneticModel model;
  model.SetTime(seconds);
  model.SetPosition(p);
  return model.Declination() / kDeg;
}

// ---- The table ------------------------------------------------------------------

struct tCofRow {
  double g, h, gRate, hRate;
};

std::map<std::pair<int, int>, tCofRow> ReadCof() {
  std::map<std::pair<int, int>, tCofRow> rows;
  std::ifstream in(kCofPath);
  std::string line;
  std::getline(in, line);  // epoch, name, date
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    int n, m;
    tCofRow r;
    if (!(fields >> n >> m >> r.g >> r.h >> r.gRate >> r.hRate)) break;
    rows[{n, m}] = r;
  }
  return rows;
}

TEST(MagneticModelTable, HoldsEveryCoefficientOfTheFileTimesItsSchmidtFactor) {
  const auto rows = ReadCof();
  ASSERT_EQ(rows.size(), 90u) << kCofPath;
  // Schmidt semi-normalisation factors, by their closed form
  // sqrt((2 - delta(m, 0)) (n - m)! / (n + m)!) * (2n - 1)!! / (n - m)!.
  auto factor = [](int n, int m) {
    double ratio = 1.0;  // (n - m)! / (n + m)!
    for (int i = n - m + 1; i <= n + m; ++i) ratio /= i;
    double oddFactorial = 1.0;
    for (int i = 2 * n - 1; i > 1; i -= 2) oddFactorial *= i;
    double nm = 1.0;
    for (int i = 2; i <= n - m; ++i) nm *= i;
    return std::sqrt((m == 0 ? 1.0 : 2.0) * ratio) * oddFactorial / nm;
  };
  EXPECT_EQ(kWmmEpoch, 2005.0);
  int i = 0;
  for (int n = 1; n <= 12; ++n) {
    for (int m = 0; m <= n; ++m, ++i) {
      SCOPED_TRACE("n " + std::to_string(n) + " m " + std::to_string(m));
      const tWmmTerm& t = kWmm2005Terms[i];
      ASSERT_EQ(t.n, n);
      ASSERT_EQ(t.m, m);
      const tCofRow& r = rows.at({n, m});
      const double s = factor(n, m);
      EXPECT_NEAR(t.g, r.g * s, 1e-12 * std::fabs(r.g * s) + 1e-12);
      EXPECT_NEAR(t.h, r.h * s, 1e-12 * std::fabs(r.h * s) + 1e-12);
      EXPECT_NEAR(t.gRate, r.gRate * s, 1e-12 * std::fabs(r.gRate * s) + 1e-12);
      EXPECT_NEAR(t.hRate, r.hRate * s, 1e-12 * std::fabs(r.hRate * s) + 1e-12);
    }
  }
}

// ---- Against MagneticField --------------------------------------------------------

class MagneticFieldOracle : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char dir[] = "/tmp/wmm_oracle_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    directory_ = dir;
    const std::string script =
        std::string(UNIT_SOURCE_DIR) + "/tests/navigation/oracles/magnetic_field_model.py";
    const std::string command = "/usr/bin/python3 " + script + " " + kCofPath + " " + directory_;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  static void TearDownTestSuite() {
    std::system(("rm -rf " + directory_).c_str());
  }

  // MagneticField's declinations (degrees, east positive) at a time given
  // in seconds since 2000, on the same 365-day years as the model.
  static std::vector<double> Declinations(int32_t seconds, const std::vector<tGeoPos>& points) {
    std::ostringstream year;
    year.precision(12);
    year << 2000.0 + static_cast<double>(seconds) / kSecondsPerYear;
    std::vector<std::string> input;
    for (const tGeoPos& p : points) {
      input.push_back(geo_oracle::Line({p.latitude / kDeg, p.longitude / kDeg, 0}));
    }
    std::vector<double> out;
    for (const auto& row : geo_oracle::RunNumbers(
             "MagneticField -n wmm2005 -d " + directory_ + " -t " + year.str() + " -p 5", input,
             1)) {
      out.push_back(row[0]);
    }
    return out;
  }

  static std::string directory_;
};
std::string MagneticFieldOracle::directory_;

TEST_F(MagneticFieldOracle, DeclinationsAgreeOverTheGlobeAndTheModelsLife) {
  std::vector<tGeoPos> points;
  for (double lat = -85; lat <= 85; lat += 17) {
    for (double lon = -180; lon < 180; lon += 24) points.push_back(Deg(lat, lon + 0.5 * lat));
  }
  // Near the poles, and at places people navigate.
  for (const tGeoPos& p : {Deg(89.9, 10), Deg(-89.9, -135), Deg(40, -105), Deg(51.48, -0.01),
                           Deg(-33.9, 151.2), Deg(64.1, -21.9), Deg(78.2, 15.6)}) {
    points.push_back(p);
  }
  for (double year : {2005.0, 2007.5, 2009.99, 2003.0, 2012.0}) {
    SCOPED_TRACE("year " + std::to_string(year));
    const int32_t seconds = SecondsOf(year);
    const std::vector<double> expected = Declinations(seconds, points);
    ASSERT_EQ(expected.size(), points.size());
    tMagneticModel model;
    model.SetTime(seconds);
    for (size_t i = 0; i < points.size(); ++i) {
      model.SetPosition(points[i]);
      EXPECT_NEAR(model.Declination() / kDeg, expected[i], 1e-4)
          << "at " << points[i].latitude / kDeg << ", " << points[i].longitude / kDeg;
    }
  }
}

TEST_F(MagneticFieldOracle, AtTheGeographicPolesTheEastwardSumComesFromThePoleRecursion) {
  // The horizontal field at a pole still has a direction: measured from the
  // meridian of the longitude given, as MagneticField measures it.
  const std::vector<tGeoPos> poles = {Deg(90, 0), Deg(90, 90), Deg(90, -150), Deg(-90, 0),
                                      Deg(-90, 45)};
  const int32_t seconds = SecondsOf(2007.5);
  const std::vector<double> expected = Declinations(seconds, poles);
  ASSERT_EQ(expected.size(), poles.size());
  for (size_t i = 0; i < poles.size(); ++i) {
    SCOPED_TRACE("pole " + std::to_string(i));
    const double d = DeclinationDeg(seconds, poles[i]);
    ASSERT_TRUE(std::isfinite(d));
    EXPECT_NEAR(d, expected[i], 1e-4);
  }
}

TEST(MagneticModel, GivesTheDeclinationsCheckedWhenTheModelWasAdopted) {
  // MagneticField's values for the same model, taken once by hand.
  EXPECT_NEAR(DeclinationDeg(157680000, Deg(40, -105)), 9.78177, 1e-4);
  EXPECT_NEAR(DeclinationDeg(236520000, Deg(80, 0)), -6.92366, 1e-4);
  EXPECT_NEAR(DeclinationDeg(236520000, Deg(0, 120)), 1.07681, 1e-4);
  EXPECT_NEAR(DeclinationDeg(236520000, Deg(-80, -120)), 70.39381, 1e-4);
}

// ---- Caching, time and conversions --------------------------------------------------

TEST(MagneticModel, AFreshObjectConvertsAnglesUnchanged) {
  const tMagneticModel model;
  EXPECT_EQ(model.Declination(), 0.0);
  for (double a : {0.0, 1.0, 3.0, 6.2}) {
    EXPECT_EQ(model.ToMagnetic(a), a);
    EXPECT_EQ(model.ToTrue(a), a);
  }
  // Reduced into one turn even so.
  EXPECT_NEAR(model.ToMagnetic(-1.0), kTwoPi - 1.0, 1e-15);
  EXPECT_NEAR(model.ToTrue(kTwoPi + 1.0), 1.0, 1e-15);
}

TEST(MagneticModel, RecomputesOnlyWhenThePositionChanges) {
  tMagneticModel model;
  model.SetTime(SecondsOf(2005.0));
  const tGeoPos denver = Deg(40, -105);
  model.SetPosition(denver);
  const double atEpoch = model.Declination();
  EXPECT_NEAR(atEpoch / kDeg, 9.78177, 1e-4);

  // A new time alone, and the same position again, leave the declination of
  // the epoch: the second SetPosition computes nothing.
  model.SetTime(SecondsOf(2009.0));
  EXPECT_EQ(model.Declination(), atEpoch);
  model.SetPosition(denver);
  EXPECT_EQ(model.Declination(), atEpoch);

  // Another position computes with the new time, and so does coming back.
  model.SetPosition(Deg(40, -104));
  model.SetPosition(denver);
  EXPECT_NEAR(model.Declination() / kDeg, DeclinationDeg(SecondsOf(2009.0), denver), 1e-12);
  EXPECT_GT(std::fabs(model.Declination() - atEpoch), 0.5 * kDeg);
}

TEST(MagneticModel, SixYearsAfterTheEpochWarnsInTheTraceAndStillAnswers) {
  ResetDebugTrace();
  tMagneticModel model;
  model.SetTime(SecondsOf(2010.0));  // five years: still within the life span
  EXPECT_TRUE(PeekDebugTraceLines().empty());
  model.SetTime(SecondsOf(2011.0));
  const std::vector<std::string> lines = PeekDebugTraceLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "WARNING - TIME EXTENDS BEYOND MODEL 5-YEAR LIFE SPAN");
  model.SetPosition(Deg(40, -105));
  EXPECT_TRUE(std::isfinite(model.Declination()));
  EXPECT_NEAR(model.Declination() / kDeg, 8.95905, 1e-4);  // MagneticField's value
  // Dates before the epoch have no limit.
  ResetDebugTrace();
  model.SetTime(SecondsOf(2001.0));
  EXPECT_TRUE(PeekDebugTraceLines().empty());
  ResetDebugTrace();
}

TEST(MagneticModel, ConversionsSubtractAndAddTheDeclinationWithinOneTurn) {
  tMagneticModel model;
  model.SetTime(SecondsOf(2005.0));
  model.SetPosition(Deg(40, -105));  // easterly, about 9.8 degrees
  const double d = model.Declination();
  ASSERT_GT(d, 0.0);

  const double magneticNorth = model.ToMagnetic(0.0);
  EXPECT_LT(magneticNorth, kTwoPi);
  EXPECT_NEAR(magneticNorth, kTwoPi - d, 1e-15);
  EXPECT_EQ(model.ToTrue(magneticNorth), 0.0);

  EXPECT_NEAR(model.ToMagnetic(1.0), 1.0 - d, 1e-15);
  EXPECT_NEAR(model.ToTrue(kTwoPi - 0.01), d - 0.01, 1e-15);
  // Angles several turns out come back into one turn; non-finite ones come
  // back as they are instead of looping.
  EXPECT_NEAR(model.ToMagnetic(5 * kTwoPi + 1.0), 1.0 - d, 1e-12);
  EXPECT_NEAR(model.ToTrue(-3 * kTwoPi), d, 1e-12);
  EXPECT_TRUE(std::isinf(model.ToMagnetic(INFINITY)));
  EXPECT_TRUE(std::isnan(model.ToTrue(NAN)));
}

}  // namespace
}  // namespace magnetic_model_test
}  // namespace navigation
