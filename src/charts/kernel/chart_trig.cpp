#include "charts/kernel/chart_trig.h"

#include <atomic>
#include <cmath>

namespace charts::kernel {

namespace {

constexpr int kLastEntry = kSineTableSize - 1;
constexpr double kTableStep = 0.0001;
constexpr double kPi = 3.1415926536;
// Above this the bisection's tolerance is wider than the table's steps: the
// last entries are searched one by one. Below the other, the sine is its own
// arcsine to within the table's resolution.
constexpr double kSearchFromTop = 0.99985;
constexpr double kOwnArcsine = 0.003;
constexpr double kBisectTolerance = 0.00005;

double gSineTable[kSineTableSize];
// Set once the table is complete; the engine's callers take turns under its
// mutex, so the fill never runs twice at once.
std::atomic<bool> gSineTableFilled{false};

}  // namespace

void FillChartSineTable() {
  if (gSineTableFilled.load(std::memory_order_acquire)) return;
  for (int i = 0; i < kSineTableSize; ++i) gSineTable[i] = std::sin(i * kTableStep);
  gSineTableFilled.store(true, std::memory_order_release);
}

const double* ChartSineTable() {
  FillChartSineTable();
  return gSineTable;
}

double ChartSin(double x) {
  const double* table = ChartSineTable();
  // Whole turns go first, so that a huge angle still gives a quadrant of
  // 0..3 (4 only by rounding just below a whole turn).
  const double a = std::fmod(std::fabs(x), 4 * kChartQuarterTurn);
  double quadrant = std::trunc(a / kChartQuarterTurn);
  if (!(quadrant >= 0)) quadrant = 0;
  const int c = static_cast<int>(quadrant);
  const double d = (c & 1) ? (c + 1) * kChartQuarterTurn - a : a - c * kChartQuarterTurn;
  double index = std::trunc((d + kTableStep / 2) * 10000);
  if (!(index >= 0)) index = 0;
  if (index > kLastEntry) index = kLastEntry;
  const double v = table[static_cast<int>(index)];
  return (x >= 0) == ((c & 2) == 0) ? v : -v;
}

double ChartCos(double x) {
  return ChartSin(x + kChartQuarterTurn);
}

double ChartAsin(double s) {
  if (std::isnan(s)) return 0;
  const double* table = ChartSineTable();
  const double a = std::fmin(std::fabs(s), 1.0);
  int d;
  if (a > kSearchFromTop) {
    d = kLastEntry;
    while (d > 0 && a < table[d]) --d;
  } else if (a < kOwnArcsine) {
    return s;
  } else {
    // Ends: a lies between table[low] and table[high], neighbouring entries
    // differ by less than twice the tolerance, and every bound but the first
    // two (which no a of this range comes near) was found outside it; so d
    // lands within it before the bounds could become neighbours.
    int low = 0, high = kLastEntry;
    d = kLastEntry / 2;
    while (std::fabs(a - table[d]) > kBisectTolerance) {
      if (a > table[d]) {
        low = d;
      } else {
        high = d;
      }
      d = (low + high) / 2;
    }
  }
  const double angle = d * kChartQuarterTurn / kLastEntry;
  return s < 0 ? -angle : angle;
}

double ChartAngle(double y, double x, double r) {
  const double a = ChartAsin(y / r);
  if (x < 0) return y >= 0 ? kPi - a : -a - kPi;
  return a;
}

}  // namespace charts::kernel
