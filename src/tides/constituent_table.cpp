/*
 * Evaluates a harmonic series: a constant speed per slot, one year's factors and a station's
 * constants become a sum of cosines at a minute. The table gets its speeds on construction and its
 * year from a load; terms are built after that, because they copy the factors and a later load
 * does not reach them. Scattered minutes go through Sum; consecutive ones begin with StartRun,
 * then alternate SumOfRun and AdvanceRun on the caller's array.
 */
#include "tides/constituent_table.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tides {

// Position is the only link to the year records and station constants, so an inserted or reordered
// entry would pair speeds with the wrong factors. The first, 28.9841042, makes a full turn in 360
// / 28.9841042, about 12.42 hours.
const double kConstituentSpeedsDegrees[kBuiltInSpeeds] = {
    28.9841042,  30.0000000,  28.4397295,  15.0410686,  57.9682084,  13.9430356,  86.9523127,
    44.0251729,  60.0000000,  57.4238337,  28.5125831,  90.0000000,  27.9682084,  27.8953548,
    16.1391017,  29.4556253,  15.0000000,  14.4966939,  15.5854433,  0.5443747,   0.0821373,
    0.0410686,   1.0158958,   1.0980331,   13.4715145,  13.3986609,  29.9589333,  30.0410667,
    12.8542862,  14.9589314,  31.0158958,  43.4761563,  29.5284789,  42.9271398,  30.0821373,
    115.9364169, 58.9841042,  12.9271398,  14.0251729,  14.5695476,  15.9748272,  16.0569644,
    30.5443747,  27.4238337,  28.9019669,  29.0662415,  26.8794590,  26.9523126,  27.4966873,
    31.0980331,  27.8039338,  28.5947204,  29.1483788,  29.3734880,  30.7086493,  43.9430356,
    45.0410686,  42.3827651,  59.0662415,  58.4397295,  57.4966873,  56.9523127,  58.5125831,
    56.8794590,  59.5284789,  71.3668693,  71.9112440,  73.0092770,  74.0251728,  74.1073100,
    72.9271398,  71.9933813,  72.4649023,  88.9841042,  86.4079380,  87.4238337,  87.9682084,
    85.3920421,  85.8635632,  88.5125831,  87.4966873,  89.0662415,  85.9364168,  86.4807916,
    88.0503457,  100.3509735, 100.9046318, 101.9112440, 103.0092771, 116.4079380, 116.9523127,
    117.9682084, 114.8476674, 115.3920422, 117.4966873, 115.4648958, 116.4807916, 117.0344500,
    118.0503457, 129.8887360, 130.4331108, 130.9774855, 131.9933813, 144.3761464, 144.9205211,
    145.3920422, 145.9364169, 146.4807916, 146.9523127, 160.9774855, 174.3761464, 174.9205211,
    175.4648958, 175.9364169, 14.9178647,  15.0821353,  15.1232059,  15.5125897,  30.6265119,
    27.3416965,  42.9271398,  60.0821373,  16.1391016,  12.8450026,
};

tTideConstituentTable::tTideConstituentTable() {
  for (int32_t j = 0; j < kBuiltInSpeeds; ++j) {
    speed[j] = kConstituentSpeedsDegrees[j] * std::numbers::pi / 180.0;
  }
}

bool LoadTideYearFactors(tTideConstituentTable& table, int32_t year, uint32_t yearAndFlag,
                         const map::tTidePair* pairs, int32_t count) {
  // A record of another year would give every prediction that year's
  // arguments; one with fewer pairs would leave slots unset.
  if (!pairs || count != kTideSlots || static_cast<int32_t>(yearAndFlag & 0xFFFF) != year) {
    // Factors and year of an earlier load stay in place here; the cleared flag alone tells that
    // they must not be used.
    table.loaded = false;
    return false;
  }
  for (int32_t j = 0; j < kTideSlots; ++j) {
    table.nodeFactor[j] = static_cast<float>(double{pairs[j].first});
    table.equilibriumArgument[j] = static_cast<float>(double{pairs[j].second});
  }
  table.year = yearAndFlag & 0xFFFF;
  table.flag = ((yearAndFlag >> 16) & 0xFF) == 1;
  table.loaded = true;
  return true;
}

bool LoadTideYearFactors(tTideConstituentTable& table, int32_t year,
                         const map::tTideYearFactors& record) {
  // Packs the layout the other overload unpacks: year 2024 with flag 1 becomes 0x107E8.
  const uint32_t yearAndFlag = record.year | uint32_t{record.flag} << 16;
  return LoadTideYearFactors(table, year, yearAndFlag, record.constituents,
                             map::kKy5YearConstituents);
}

int64_t TideYearStart(int32_t year) {
  // Widened before the multiplication: from 24856 days on the product no longer fits a signed
  // 32-bit integer.
  return int64_t{DaysFromDate(year, 1, 1)} * kSecondsPerDay;
}

int64_t TideMinute(const tTideConstituentTable& table, int64_t seconds) {
  // Seconds -1 and -60 both give minute -1, and -61 gives -2; plain division would put -59 .. 59
  // together in minute 0.
  const int64_t since = seconds - TideYearStart(static_cast<int32_t>(table.year));
  // Rounded down, so that the seconds of a minute before the year's start
  // belong to that minute as they do after it.
  return since >= 0 ? since / 60 : -((-since + 59) / 60);
}

tHarmonicTerms::tHarmonicTerms(const tTideConstituentTable& table, const tHarmonicPair* pairs,
                               int32_t count) {
  const int32_t n = pairs ? std::clamp(count, 0, kTideSlots) : 0;
  for (int32_t j = 0; j < n; ++j) {
    const double a = pairs[j].amplitude;
    // Negated so that a NaN amplitude, which fails both comparisons, is skipped too.
    if (!(a > kNegligibleAmplitude || a < -kNegligibleAmplitude)) continue;
    // Terms close up over skipped slots, so a term's index is not its slot number; everything
    // slot-dependent is copied in here.
    tHarmonicTerm& t = terms_[count_++];
    t.amplitude = double{table.nodeFactor[j]} * a;
    t.phase = double{table.equilibriumArgument[j]} - double{pairs[j].phaseLag};
    if (t.phase < 0) t.phase += kTwoPi;
    t.rate = table.speed[j] * kHoursPerMinute;
  }
}

double tHarmonicTerms::Angle(int32_t i, int64_t minute) const {
  const tHarmonicTerm& t = terms_[i];
  // At 28.9841042 degrees an hour with phase 0, minute 1000 gives 1.3419 turns; 0.3419 remains, an
  // angle of about 2.148 radians.
  double u = (static_cast<double>(minute) * t.rate + t.phase) * kTurnsPerRadian;
  // The whole turns go; std::trunc agrees with a 32-bit truncation for
  // every turn count a 32-bit one can hold, and stays defined beyond.
  u -= std::trunc(u);
  return u * kTwoPi;
}

double tHarmonicTerms::Sum(int64_t minute) const {
  double sum = 0.0;
  for (int32_t i = 0; i < count_; ++i) sum += terms_[i].amplitude * std::cos(Angle(i, minute));
  return sum;
}

void tHarmonicTerms::StartRun(int64_t minute, double (&angles)[kTideSlots]) const {
  for (int32_t i = 0; i < count_; ++i) angles[i] = Angle(i, minute);
}

double tHarmonicTerms::SumOfRun(const double (&angles)[kTideSlots]) const {
  double sum = 0.0;
  for (int32_t i = 0; i < count_; ++i) sum += terms_[i].amplitude * std::cos(angles[i]);
  return sum;
}

void tHarmonicTerms::AdvanceRun(double (&angles)[kTideSlots]) const {
  // Repeated addition lets rounding build up, so a long run can differ from Sum in the last
  // digits.
  for (int32_t i = 0; i < count_; ++i) angles[i] += terms_[i].rate;
}

}  // namespace tides
