/*
 * Evaluates a station's tide or current as a weighted sum of cosines, together with its time
 * derivatives and a bound on their size. The functions with year handling place a time in its
 * year, select that year and then take one sum, or blend the sums of two years near a year
 * boundary. A sum reads the evaluated year from the shared context and the year start from the
 * state, so SelectYear has to set both beforehand. The year limits and the derivative bounds are
 * cached in the state behind flag bits.
 */
#include "tides/chart/constituent_sums.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "charts/kernel/chart_trig.h"
#include "tides/chart/tide_calendar.h"
#include "tides/chart/tide_status.h"

namespace tides::chart {

namespace {

constexpr double kHalfPi = 1.5707963267945;
constexpr double kBoundMargin = 1.1;
// BlendWeight has cases up to this order and BlendedDerivative sizes its two arrays by it, so a
// higher order needs a further derivative of the weight as well.
constexpr int32_t kHighestBlendedOrder = 2;
constexpr int32_t kHighestBoundOrder = 3;
// Stands in cachedYearStart and nextYearStart for a start that is not known; it is compared with
// seconds, not with years.
constexpr int64_t kNoYear = -1;

const ChartStationTables& Tables(const StationCalcState& state) {
  return state.context->station;
}

// The count comes from the station's tables. Clamping it to 0 .. kChartConstituents keeps the
// loops below within that many entries, and a negative count gives an empty sum.
int32_t StationConstituents(const StationCalcState& state) {
  return std::clamp(Tables(state).stationConstituents, 0, static_cast<int32_t>(kChartConstituents));
}

// Set 1 belongs to the loaded year and any other year gets set 2, so the evaluated year has to be
// the loaded one or the one after for the arguments to fit.
const double* Arguments(const StationCalcState& state) {
  const ChartStationTables& t = Tables(state);
  return t.evaluatedYear == t.loadedYear ? t.argument1 : t.argument2;
}

const double* Factors(const ChartStationTables& t, int32_t year) {
  return year == t.loadedYear ? t.factor1 : t.factor2;
}

// The weights carry the node factors of the year they were computed for;
// a sum in another year takes that year's factors instead.
double FactorRatio(const StationCalcState& state, int32_t i, int32_t year) {
  const ChartStationTables& t = Tables(state);
  const double from = Factors(t, state.weightsYear)[i];
  // A zero factor cannot be divided by, so the weight is then used as it stands. With a factor of
  // 1.02 in the weights' year and 0.98 in the other, the ratio is about 0.961.
  return from != 0 ? Factors(t, year)[i] / from : 1.0;
}

double Argument(const StationCalcState& state, int64_t time) {
  // The terms are combined as whole seconds and converted afterwards, so the size of the time
  // itself costs no precision.
  return static_cast<double>(time + state.referenceZoneOffset - state.yearStart);
}

// sum w cos(n pi/2 + w c + A - g) x speed^n over the constituents passing
// the filter.
template <typename Filter>
double Sum(const StationCalcState& state, int64_t time, const double* weights, const double* phases,
           int32_t order, Filter keep) {
  const ChartStationTables& t = Tables(state);
  const double* arguments = Arguments(state);
  const double c = Argument(state, time);
  // Each time derivative of a cosine adds a quarter turn to its angle and one factor of speed.
  // Order 1 gives cos(x + pi/2) = -sin(x) times the speed, so one loop serves the value and its
  // derivatives.
  const double turn = order * kHalfPi;
  double sum = 0;
  for (int32_t i = 0, n = StationConstituents(state); i < n; ++i) {
    if (weights[i] == 0 || !keep(t.speed[i])) continue;
    double term = weights[i] * FactorRatio(state, i, t.evaluatedYear) *
                  ChartCos(turn + t.speed[i] * c + arguments[i] - phases[i]);
    for (int32_t k = 0; k < order; ++k) term *= t.speed[i];
    sum += term;
  }
  return sum;
}

double Binomial(int32_t n, int32_t r) {
  double c = 1;
  // Multiplying before dividing keeps c a whole number after each step: for n = 4 and r = 2 it
  // goes 1, 3, 6.
  for (int32_t k = 1; k <= r; ++k) c = c * (n - r + k) / k;
  return c;
}

// Where t lies in its year: in the hour after the year start (blend with
// the year before), in the hour before the next (blend with the year
// after), or inside it.
struct YearPlace {
  bool blend;
  int32_t boundaryYear;  // the blend is between it and the year after
  double x;
};

// Finds the year of a time, refreshes the cached limits if the time lies outside them and tells
// the caller whether to blend. When there is no blend the time's own year is left selected, so the
// caller can sum at once.
ChartStatus PlaceInYear(StationCalcState& state, int64_t time, YearPlace* place) {
  const ChartStationTables& t = Tables(state);
  if ((state.cacheBits & kYearCacheValid) == 0) {
    state.cachedYear = -1;
    state.cachedYearStart = kNoYear;
    state.nextYearStart = kNoYear;
    state.cacheBits |= kYearCacheValid;
  }
  // Inside the cached year's bounds the year cannot have changed, and the
  // calendar walk is saved.
  const bool inCachedYear = state.cachedYear >= 0 && state.nextYearStart != kNoYear &&
                            time >= state.cachedYearStart && time < state.nextYearStart;
  if (!inCachedYear) {
    int32_t year = 0;
    const ChartStatus found = YearOfTime(time - state.timeShift, &year);
    if (found != kChartOk) return found;
    if (year != state.cachedYear) {
      int64_t next = kNoYear;
      // In the table's last year next stays kNoYear. There is then no later year to blend with,
      // and each call walks the calendar again because inCachedYear needs a known next start.
      if (int64_t{year} + 1 < int64_t{t.firstYear} + t.yearSpan) {
        const ChartStatus following = SetYearStart(&state, year + 1);
        if (following != kChartOk) return following;
        next = state.yearStart;
      }
      // SetYearStart and SelectYear both write state.yearStart, so the following year's start is
      // fetched first and the time's own year is selected last. The other order would leave the
      // sums counting from the wrong January.
      const ChartStatus own = SelectYear(&state, year);
      if (own != kChartOk) return own;
      state.cachedYear = year;
      state.cachedYearStart = state.yearStart;
      state.nextYearStart = next;
    }
  }
  const int32_t year = state.cachedYear;
  if (time < state.cachedYearStart ||
      (state.nextYearStart != kNoYear && time >= state.nextYearStart)) {
    return kTideNoEvent;
  }
  // x runs from 0 at the year start to 1 an hour later, and from -1 up to 0 in the hour before the
  // next start: 900 seconds after gives 0.25, 1800 seconds before gives -0.5. The table's first
  // year has no earlier neighbour, so its opening hour is not blended.
  if (time - state.cachedYearStart <= kYearBlendSeconds && t.firstYear < year) {
    *place = {true, year - 1,
              static_cast<double>(time - state.cachedYearStart) / kYearBlendSeconds};
    return kChartOk;
  }
  if (state.nextYearStart != kNoYear && state.nextYearStart - time <= kYearBlendSeconds &&
      int64_t{year} + 1 < int64_t{t.firstYear} + t.yearSpan) {
    *place = {true, year, -static_cast<double>(state.nextYearStart - time) / kYearBlendSeconds};
    return kChartOk;
  }
  *place = {false, year, 0};
  // A blend or LongPeriodSum may have left a neighbouring year selected while the cached limits
  // still hold, so the selection is checked apart from the cache.
  if (t.evaluatedYear != year) return SelectYear(&state, year);
  return kChartOk;
}

// The values of orders 0 .. n of both years of a boundary: left of `year`,
// right of year + 1, the year already selected first so that the one
// evaluated last stays selected.
template <typename Evaluate>
ChartStatus BothYears(StationCalcState& state, int32_t year, int32_t n, double* left,
                      double* right, Evaluate evaluate) {
  const auto fill = [&](double* out) {
    for (int32_t k = 0; k <= n; ++k) out[k] = evaluate(k);
  };
  if (Tables(state).evaluatedYear == year + 1) {
    fill(right);
    const ChartStatus s = SelectYear(&state, year);
    if (s != kChartOk) return s;
    fill(left);
    return kChartOk;
  }
  if (Tables(state).evaluatedYear != year) {
    const ChartStatus s = SelectYear(&state, year);
    if (s != kChartOk) return s;
  }
  fill(left);
  const ChartStatus s = SelectYear(&state, year + 1);
  if (s != kChartOk) return s;
  fill(right);
  return kChartOk;
}

bool HasContext(const StationCalcState* state) {
  return state && state->context;
}

}  // namespace

ChartStatus YearOfTime(int64_t time, int32_t* year) {
  TmTime calendar;
  if (!year || ChartSecondsToCalendar(time, &calendar) != 0) return kTideBadDateTime;
  *year = calendar.year + 1900;
  return kChartOk;
}

ChartStatus SetYearStart(StationCalcState* state, int32_t year) {
  if (!HasContext(state)) return kPortNoContext;
  const ChartStationTables& t = Tables(*state);
  if (year < t.firstYear || int64_t{year} >= int64_t{t.firstYear} + t.yearSpan) {
    return kTideYearOutsideTable;
  }
  // Day and year are set here, while month and clock keep TmTime's defaults and so rely on these
  // meaning January at midnight. The year field counts from 1900: 2024 goes in as 124.
  TmTime newYear;
  newYear.day = 1;
  newYear.year = year - 1900;
  int64_t seconds = 0;
  if (ChartFindSeconds(&seconds, &newYear) != 0) return kTideBadDateTime;
  state->yearStart = seconds + state->timeShift;
  return kChartOk;
}

// Moves evaluatedYear in the context and yearStart in the state together. Calling SetYearStart
// alone would pair one year's arguments with another year's start.
ChartStatus SelectYear(StationCalcState* state, int32_t year) {
  if (!HasContext(state)) return kPortNoContext;
  state->context->station.evaluatedYear = year;
  return SetYearStart(state, year);
}

double AxisSum(const StationCalcState& state, int64_t time, int32_t axis) {
  const ChartStationTables& t = Tables(state);
  // For two-axis stations the amplitude array holds the axis-2 phases.
  return axis == kAxis1 ? Sum(state, time, state.weights1, t.phase, 0, [](double) { return true; })
                        : Sum(state, time, state.weights2, t.amplitude, 0,
                              [](double) { return true; });
}

double DerivativeSum(const StationCalcState& state, int64_t time, int32_t order) {
  return Sum(state, time, state.weights1, Tables(state).phase, order, [](double) { return true; });
}

double BlendWeight(double x, int32_t order) {
  const double x2 = x * x;
  // At and beyond the ends of the hour the weight has settled to 0 on the left or 1 on the right,
  // with no slope. Inside, x = 0 gives 0.5 and x = 0.5 gives about 0.896.
  if (x2 >= 1) return order == 0 && x > 0 ? 1.0 : 0.0;
  switch (order) {
    case 0:
      return x * (3 * x2 * x2 - 10 * x2 + 15) / 16 + 0.5;
    case 1:
      return (x2 * x2 - 2 * x2 + 1) * 0.9375;
    case 2:
      return 3.75 * x * (x2 - 1);
    default:
      return 0;
  }
}

ChartStatus BlendedAxisValue(StationCalcState* state, int64_t time, int32_t axis, int32_t year,
                             double x, double* value) {
  if (!HasContext(state) || !value) return kPortNoContext;
  double left = 0, right = 0;
  const ChartStatus s = BothYears(*state, year, 0, &left, &right,
                                  [&](int32_t) { return AxisSum(*state, time, axis); });
  if (s != kChartOk) return s;
  *value = left + BlendWeight(x, 0) * (right - left);
  return kChartOk;
}

ChartStatus BlendedDerivative(StationCalcState* state, int64_t time, int32_t order, int32_t year,
                              double x, double* value) {
  if (!HasContext(state) || !value) return kPortNoContext;
  if (order < 0 || order > kHighestBlendedOrder) return kTideNoEvent;
  double left[kHighestBlendedOrder + 1], right[kHighestBlendedOrder + 1];
  const ChartStatus s =
      BothYears(*state, year, order, left, right,
                [&](int32_t k) { return DerivativeSum(*state, time, k); });
  if (s != kChartOk) return s;
  // The n-th derivative of L + w(x) (R - L), with x moving 1/3600 per second.
  double sum = left[order];
  double scale = 1;
  // Product rule for w(x) (R - L): the r-th derivative of the weight goes with derivative order -
  // r of the difference, and scale holds 3600^r. Order 1 comes to L' + w (R' - L') + w' (R - L) /
  // 3600.
  for (int32_t r = 0; r <= order; ++r) {
    sum += Binomial(order, r) / scale * BlendWeight(x, r) * (right[order - r] - left[order - r]);
    scale *= kYearBlendSeconds;
  }
  *value = sum;
  return kChartOk;
}

ChartStatus AxisValueAt(StationCalcState* state, int64_t time, int32_t axis, double* value) {
  if (!HasContext(state) || !value) return kPortNoContext;
  YearPlace place{};
  // This has to come before the sum, since in the unblended case it selects the year that AxisSum
  // reads.
  const ChartStatus s = PlaceInYear(*state, time, &place);
  if (s != kChartOk) return s;
  if (place.blend) return BlendedAxisValue(state, time, axis, place.boundaryYear, place.x, value);
  *value = AxisSum(*state, time, axis);
  return kChartOk;
}

ChartStatus DerivativeAt(StationCalcState* state, int64_t time, int32_t order, double* value) {
  if (!HasContext(state) || !value) return kPortNoContext;
  if (order < 0 || order > kHighestBlendedOrder) return kTideNoEvent;
  YearPlace place{};
  const ChartStatus s = PlaceInYear(*state, time, &place);
  if (s != kChartOk) return s;
  if (place.blend) return BlendedDerivative(state, time, order, place.boundaryYear, place.x, value);
  *value = DerivativeSum(*state, time, order);
  return kChartOk;
}

double SquaredSpeedRoot(bool squared, double normaliser, double sum) {
  if (!squared) return sum * normaliser;
  // The sign is taken out before the root and put back after it, as a negative sum marks the
  // opposite direction: with a normaliser of 4, a sum of -9 gives -6.
  return sum >= 0 ? std::sqrt(sum * normaliser) : -std::sqrt(-sum * normaliser);
}

// The mean is a constant and so counts for order 0 alone. With the squared flag a higher order
// returns the root of the sum's derivative, which is not the derivative of the root.
ChartStatus ValueAt(StationCalcState* state, int64_t time, int32_t order, double* value) {
  if (!HasContext(state) || !value) return kPortNoContext;
  double sum = 0;
  const ChartStatus s = DerivativeAt(state, time, order, &sum);
  if (s != kChartOk) return s;
  *value = SquaredSpeedRoot(state->squaredSpeed, state->normaliser1, sum) +
           (order == 0 ? state->mean1 : 0.0);
  return kChartOk;
}

ChartStatus DerivativeBound(StationCalcState* state, int32_t order, double* bound) {
  if (!HasContext(state) || !bound) return kPortNoContext;
  if (order < 0 || order > kHighestBoundOrder) return kTideNoEvent;
  if ((state->cacheBits & kDerivativeBoundsValid) == 0) {
    std::fill(std::begin(state->derivativeBounds), std::end(state->derivativeBounds), 0.0);
    state->cacheBits |= kDerivativeBoundsValid;
  }
  double& cached = state->derivativeBounds[order];
  // Zero means not computed yet, so a station whose weights are all zero is summed again at each
  // call. The bound is that of the raw sum, before normaliser and mean.
  if (cached <= 0) {
    const ChartStationTables& t = Tables(*state);
    // The bound holds in both loaded years: each term takes the larger of
    // its two factors.
    const int32_t remembered = t.evaluatedYear != 0 ? t.evaluatedYear : t.firstYear + 1;
    double sum = 0;
    for (int32_t i = 0, n = StationConstituents(*state); i < n; ++i) {
      if (state->weights1[i] == 0) continue;
      const double ratio = std::max(std::fabs(FactorRatio(*state, i, t.loadedYear)),
                                    std::fabs(FactorRatio(*state, i, t.loadedYear + 1)));
      // A weight of 0.5 with ratios 1.00 and 1.04 and a speed of 1.4e-4 adds 0.5 x 1.04 x 1.4e-4 =
      // 7.28e-5 at order 1.
      double term = std::fabs(state->weights1[i]) * ratio;
      for (int32_t k = 0; k < order; ++k) term *= std::fabs(t.speed[i]);
      sum += term;
    }
    // The loop passes its years to FactorRatio and leaves the selection alone; this call makes
    // yearStart match the remembered year. If it fails, nothing is cached.
    const ChartStatus s = SelectYear(state, remembered);
    if (s != kChartOk) return s;
    cached = kBoundMargin * sum;
  }
  *bound = cached;
  return kChartOk;
}

ChartStatus LongPeriodSum(StationCalcState* state, int64_t time, double* sum) {
  if (!HasContext(state) || !sum) return kPortNoContext;
  int32_t year = 0;
  const ChartStatus found = YearOfTime(time - state->timeShift, &year);
  if (found != kChartOk) return found;
  // The flag makes the first call select the year even when evaluatedYear already matches, because
  // yearStart need not have been set along with it. The sum is not blended across a year boundary.
  if (year != Tables(*state).evaluatedYear || (state->cacheBits & kLongPeriodYearSelected) == 0) {
    const ChartStatus s = SelectYear(state, year);
    if (s != kChartOk) return s;
    state->cacheBits |= kLongPeriodYearSelected;
  }
  *sum = Sum(*state, time, state->weights1, Tables(*state).phase, 0,
             [](double speed) { return speed < kLongPeriodSpeed; });
  return kChartOk;
}

}  // namespace tides::chart
