/*
 * Turns a port's four amplitudes and phase lags into a tide height at a given second. A height
 * query refills the port's current TideStruct when the local date changes; the fill picks the
 * month's port constants and evaluates factor and phase of the four constituent groups for that
 * date and the next. The height interpolates between those two days, adds the waves as vectors,
 * then the shallow-water terms and mean levels. The TideStruct hangs on the port record and is
 * shared by successive calls, so one must be attached (LoadTideStructForDate does so) before the
 * first height is asked for.
 */
#include "tides/chart/group_tides.h"

#include <cmath>

#include "charts/kernel/chart_trig.h"
#include "charts/kernel/port_status.h"
#include "tides/chart/group_events.h"
#include "tides/chart/moon_phases.h"
#include "tides/chart/tide_calendar.h"
#include "tides/chart/tide_status.h"

namespace tides::chart {

namespace {

// Both are cut to twelve decimals, like the angle constants of the header; exact values could
// change the last digits of a height.
constexpr double kFullTurnRadians = 6.283185307178;
constexpr double kHalfTurnRadians = 3.141592653589;

// One member of a constituent group: its XDO number, its amplitude relative
// to the group's main constituent, whose nodal terms it takes (-1: none) and
// its fixed phase offset in radians.
struct GroupMember {
  // Picks the sum in EvaluateTideHarmonics the member is added to: 0 M2, 1 S2, 2 K1, 3 O1, the
  // same order as the port's own amplitudes and phases.
  int32_t group;
  const char* xdo;
  double amplitude;
  int32_t nodal;
  double offset;
};

// 30 and 15 degrees in radians, the offsets used within the M2 group.
constexpr double kSixth = 0.5235987755982;
constexpr double kTwelfth = 0.2617993877991;

// The port supplies amplitude and lag for the member of amplitude 1 in each group; the others ride
// on it at these fixed ratios. K2, for example, counts as 0.27215 of S2 with its own nodal terms.
constexpr GroupMember kGroupMembers[] = {
    {0, "2555555", 1, kNodalM2, 0},              // M2
    {0, "2357555", 0.02534, kNodalM2, kSixth},   // 2N2
    {0, "2375555", 0.03057, kNodalM2, kSixth},   // mu2
    {0, "2456555", 0.19146, kNodalM2, kTwelfth}, // N2
    {0, "2474555", 0.03636, kNodalM2, kTwelfth}, // nu2
    {0, "2636557", 0.00738, kNodalM2, -kTwelfth},  // lambda2
    {0, "2654557", 0.02827, kNodalL2, -kTwelfth},  // L2
    {1, "2735555", 1, -1, 0},                    // S2
    {1, "2725565", 0.05861, -1, 0},              // T2
    {1, "2755555", 0.27215, kNodalK2, 0},        // K2
    {2, "1655556", 1, kNodalK1, 0},              // K1
    {2, "1625564", 0.01939, -1, 0},              // pi1
    {2, "1635554", 0.33093, -1, 0},              // P1
    {2, "1675556", 0.01424, -1, 0},              // phi1
    {2, "1754556", 0.05591, kNodalJ1, 0},        // J1
    {3, "1455554", 1, kNodalO1, 0},              // O1
    {3, "1257554", 0.02534, kNodalO1, 0},        // 2Q1
    {3, "1275554", 0.03056, kNodalO1, 0},        // sigma1
    {3, "1356554", 0.19146, kNodalO1, 0},        // Q1
    {3, "1374554", 0.03637, kNodalO1, 0},        // rho1
};

// Whole turns off, keeping the fraction: trunc, remainder, and a turn
// added to a negative result.
double ReduceDegrees(double v) {
  // For example -30.25 gives k = -30, then -30 + -0.25 = -30.25, and the added turn makes 329.75.
  const double k = std::trunc(v);
  v = std::fmod(k, 360) + (v - k);
  if (v < 0) v += 360;
  return v;
}

// Zero counts as positive, so two zeros compare as the same sign in ComputeTideHeight.
double Sign(double x) {
  return x < 0 ? -1 : 1;
}

// The row of a monthly table: month m's when the group's flag says the
// table holds one value a month, else the only (January) row.
uint32_t MonthRow(const GlobalTideStruct& port, uint16_t flag, int32_t month) {
  // The month must already be 1 to 12, since month - 1 is used as a row index unchecked; LoadDay
  // tests it first.
  return (port.groupFlags & flag) != 0 ? static_cast<uint32_t>(month - 1) : 0;
}

// Phase and amplitude flags alternate upwards from bit 1: M2 has 0x2 and 0x4, O1 has 0x80 and
// 0x100. They fill the gap between kLevelBlockFlag and kPhase4Flag, so a further constituent would
// collide with the shallow-water flags.
uint16_t PhaseFlag(uint32_t constituent) {
  return static_cast<uint16_t>(1u << (1 + 2 * constituent));
}
uint16_t AmplitudeFlag(uint32_t constituent) {
  return static_cast<uint16_t>(1u << (2 + 2 * constituent));
}

constexpr uint16_t kLevelBlockFlag = 0x1;
constexpr uint16_t kPhase4Flag = 0x200;
constexpr uint16_t kFactor4Flag = 0x400;
constexpr uint16_t kPhase6Flag = 0x800;
constexpr uint16_t kFactor6Flag = 0x1000;

}  // namespace

// Results are whole degrees from 0 to 359: 359.6 becomes 360 and then 0.
GroupVector RoundGroupVector(GroupVector x) {
  for (double& e : x.v) {
    // fmod keeps the dividend's sign, as the integer remainder does, and
    // takes phases of any size the port data may hold.
    e = std::fmod(std::trunc(e + 0.5), 360);
    if (e < 0) e += 360;
  }
  return x;
}

GroupVector AddGroupVectors(GroupVector a, GroupVector b) {
  for (uint32_t i = 0; i < kGroupConstituents; ++i) a.v[i] += b.v[i];
  return a;
}

GroupVector SubtractGroupVectors(GroupVector a, GroupVector b) {
  for (uint32_t i = 0; i < kGroupConstituents; ++i) a.v[i] -= b.v[i];
  return a;
}

GroupVector DivideGroupVector(GroupVector x, double c) {
  for (double& e : x.v) e /= c;
  return x;
}

GroupVector ScaleGroupVector(GroupVector x, double c) {
  for (double& e : x.v) e *= c;
  return x;
}

GroupVector MultiplyGroupVectors(GroupVector a, GroupVector b) {
  for (uint32_t i = 0; i < kGroupConstituents; ++i) a.v[i] *= b.v[i];
  return a;
}

GroupVector UnwrapDailyAdvance(GroupVector x) {
  for (uint32_t i = 0; i < kGroupConstituents; ++i) {
    // Semidiurnal groups advance about 700 degrees a day, diurnal about 360.
    const double least = i < 2 ? 600 : 300;
    // A value that is not a number never exceeds it.
    if (!std::isfinite(x.v[i])) continue;
    // Jumps straight to the right number of turns: 335.6 for M2 needs ceil(264.4 / 360) = 1 and
    // becomes 695.6. A value exactly whole turns below the limit, such as 240, lands on 600 here,
    // and the loop after it adds the turn that takes it past.
    if (x.v[i] <= least) x.v[i] += 360 * std::ceil((least - x.v[i]) / 360);
    while (x.v[i] <= least) x.v[i] += 360;
  }
  return x;
}

GroupVector GroupPhases(const double values[2 * kGroupConstituents]) {
  GroupVector x;
  for (uint32_t i = 0; i < kGroupConstituents; ++i) x.v[i] = values[2 * i];
  return x;
}

GroupVector GroupFactors(const double values[2 * kGroupConstituents]) {
  GroupVector x;
  for (uint32_t i = 0; i < kGroupConstituents; ++i) x.v[i] = values[2 * i + 1];
  return x;
}

// The sign is kept, so the result lies within one turn either side of 0: 7 becomes about 0.717 and
// -7 about -0.717.
double WrapTwoPi(double x) {
  return x - std::trunc(x / kFullTurnRadians) * kFullTurnRadians;
}

ChartStatus ComputeAstronomicalArguments(int32_t date, AstronomicalArguments* out) {
  int64_t seconds = 0;
  TmTime tm;
  // Going through seconds and back turns the packed date into a year and a day of the year, and
  // rejects a date that does not convert before anything is written to the output.
  if (ChartDateTimeToSeconds(0, date, 0, &seconds) != 0 ||
      ChartSecondsToCalendar(seconds, &tm) != 0) {
    return kTideBadDateTime;
  }
  const double Y = tm.year;
  const double n = tm.yearDay;
  // Counts the leap days of the years before Y: Y = 124 gives 123 x 0.25 = 30.75, so 30.
  const double i = static_cast<uint16_t>(static_cast<int32_t>((Y - 1) * 0.25));
  const double x = n + i;
  AstronomicalArguments& a = *out;
  // The Y coefficient is the advance over 365 days less whole turns (365 x 13.1764 = 4809.39, less
  // 13 turns is 129.39), while x adds the days of the current year and the leap days. The next
  // three lines are built the same way.
  a.s = ReduceDegrees(277.02 + 129.3848 * Y + 13.1764 * x);
  a.h = ReduceDegrees(280.19 - 0.2387 * Y + 0.9857 * x);
  a.p = ReduceDegrees(334.39 + 40.6625 * Y + 0.1114 * x);
  a.N = ReduceDegrees(259.16 - 19.3282 * Y - 0.053 * x);
  // Moves by 0.000047 degrees a day, counted from Y = 100 with a quarter day a year for leap days.
  a.p1 = ReduceDegrees(282.94 + 0.000047 * (365 * (Y - 100) + n + 0.25 * (Y - 100)));
  // The order is fixed by the XDO digits, each of which weighs the element at its own position.
  // The constant 90 lets the last digit add quarter turns.
  a.A[0] = a.h - a.s;
  a.A[1] = a.s;
  a.A[2] = a.h;
  a.A[3] = a.p;
  a.A[4] = a.N;
  a.A[5] = a.p1;
  a.A[6] = 90;
  return kChartOk;
}

// N and p are in degrees, while the returned angles u are radians, ready to be added to an
// argument in radians.
NodalTerms ComputeNodalTerms(double N, double p) {
  const double cosN = ChartCos(N * kDegree), cos2N = ChartCos(N * kTwoDegrees),
               cos3N = ChartCos(N * kThreeDegrees);
  const double sinN = ChartSin(N * kDegree), sin2N = ChartSin(N * kTwoDegrees),
               sin3N = ChartSin(N * kThreeDegrees);
  const double twoP = p * kTwoDegrees;
  NodalTerms t;
  t.f[kNodalM2] = 1.0004 - 0.0373 * cosN + 0.0002 * cos2N;
  t.u[kNodalM2] = -2.14 * sinN * kDegree;
  // L2 has no short series of its own here: C and S are the cosine and sine parts of one vector,
  // whose length is f and whose direction is u.
  const double C = 1 - 0.2505 * ChartCos(twoP) - 0.1102 * ChartCos(twoP - N * kDegree) -
                   0.0156 * ChartCos(twoP - N * kTwoDegrees) - 0.037 * cosN;
  const double S = -0.2505 * ChartSin(twoP) - 0.1102 * ChartSin(twoP - N * kDegree) -
                   0.0156 * ChartSin(twoP - N * kTwoDegrees) - 0.037 * sinN;
  t.f[kNodalL2] = std::sqrt(C * C + S * S);
  t.u[kNodalL2] = ChartAngle(S, C, t.f[kNodalL2]);
  t.f[kNodalK2] = 1.0246 + 0.2863 * cosN + 0.0083 * cos2N - 0.0015 * cos3N;
  t.u[kNodalK2] = (-17.74 * sinN + 0.68 * sin2N - 0.04 * sin3N) * kDegree;
  t.f[kNodalK1] = 1.006 + 0.115 * cosN - 0.0088 * cos2N + 0.0006 * cos3N;
  t.u[kNodalK1] = (-8.86 * sinN + 0.68 * sin2N - 0.07 * sin3N) * kDegree;
  t.f[kNodalJ1] = 1.0129 + 0.1676 * cosN - 0.017 * cos2N + 0.0016 * cos3N;
  t.u[kNodalJ1] = (-12.94 * sinN + 1.34 * sin2N - 0.19 * sin3N) * kDegree;
  t.f[kNodalO1] = 1.0089 + 0.1871 * cosN - 0.0147 * cos2N + 0.0014 * cos3N;
  t.u[kNodalO1] = (10.8 * sinN - 1.34 * sin2N + 0.19 * sin3N) * kDegree;
  return t;
}

double ComputeXdoArgument(const char* xdo, const double A[7]) {
  double v = 0;
  for (int32_t i = 0; i < 7 && xdo[i] != '\0'; ++i) {
    const char digit[2] = {xdo[i], '\0'};
    const int32_t d = ChartParseDecimal(digit);
    // The first digit counts as it stands, the others are stored 5 too high so that they can be
    // negative. K1's 1655556 gives (h - s) + s + 90 = h + 90, and O1's 1455554 gives (h - s) - s -
    // 90 = h - 2s - 90.
    v += (i == 0 ? d : d - 5) * A[i];
  }
  return ReduceDegrees(v);
}

// Stores the angle negated, as a phase above 0: -30 becomes 30, 30 becomes 330 and 0 becomes 360.
// ComputeTideHeight relies on this reversed sense when it subtracts tomorrow's phase from today's.
double GroupPhaseFromAngle(double phi) {
  return phi < 0 ? -phi : 360 - phi;
}

ChartStatus EvaluateTideHarmonics(int32_t date, double out[2 * kGroupConstituents]) {
  AstronomicalArguments a;
  const ChartStatus status = ComputeAstronomicalArguments(date, &a);
  if (status != kChartOk) return status;
  const NodalTerms nodal = ComputeNodalTerms(a.N, a.p);
  double X[kGroupConstituents] = {}, Y[kGroupConstituents] = {};
  for (const GroupMember& m : kGroupMembers) {
    const double f = m.nodal < 0 ? 1 : nodal.f[m.nodal];
    const double u = m.nodal < 0 ? 0 : nodal.u[m.nodal];
    // The XDO argument comes in degrees and is converted first; u and the offset are already
    // radians.
    const double theta = ComputeXdoArgument(m.xdo, a.A) * kDegree + u + m.offset;
    X[m.group] += m.amplitude * f * ChartSin(theta);
    Y[m.group] += m.amplitude * f * ChartCos(theta);
  }
  for (uint32_t k = 0; k < kGroupConstituents; ++k) {
    // The length and direction of the summed vector stand for the whole group as if it were a
    // single constituent, which is why the port needs one amplitude and one lag per group.
    const double factor = std::sqrt(X[k] * X[k] + Y[k] * Y[k]);
    const double phi = ChartAngle(X[k], Y[k], factor) * kDegreesPerRadian;
    out[2 * k] = GroupPhaseFromAngle(phi);
    out[2 * k + 1] = factor;
  }
  return kChartOk;
}

ChartStatus LookUpSpringCycleLevel(int32_t zone, int32_t date, int32_t time,
                                   const double block[kLevelBlockValues], double* level) {
  ChartDateTime now;
  if (ChartSetDateTimePair(&now, date, time) != 0) return kTideBadDateTime;
  // The nearest new or full moon each way: a quarter is passed over.
  ChartDateTime previous = now, next = now;
  int32_t type = 0;
  ChartStatus status = PreviousMoonPhase(zone, &previous, &type);
  if (status != kChartOk) return status;
  // Phases alternate between quarters and new or full moon, so a second search, starting from the
  // quarter just found, is enough.
  if (type == kFirstQuarter || type == kLastQuarter) {
    status = PreviousMoonPhase(zone, &previous, &type);
    if (status != kChartOk) return status;
  }
  status = NextMoonPhase(zone, &next, &type);
  if (status != kChartOk) return status;
  if (type == kFirstQuarter || type == kLastQuarter) {
    status = NextMoonPhase(zone, &next, &type);
    if (status != kChartOk) return status;
  }
  // The bound also turns away a value that is not a number and keeps the conversion to an integer
  // from overflowing.
  if (IsMissingValue(block[0]) || !(std::fabs(block[0]) < 1e6)) return kTideUnusableData;
  const int32_t age = static_cast<int32_t>(block[0]);
  int32_t since = 0, until = 0;
  status = ChartDaysBetween(zone, date, time, previous.date, previous.time, &since);
  if (status != kChartOk) return status;
  status = ChartDaysBetween(zone, next.date, next.time, date, time, &until);
  if (status != kChartOk) return status;
  // Springs follow the new or full moon by the age, so both counts are shifted to springs instead
  // of moon phases. With age 2 and phases 4 days back and 10 days ahead, since becomes 2 and until
  // 12, u is 2 and block[4] is used. A negative since means that springs after the last phase are
  // still to come.
  since -= age;
  until += age;
  const int32_t u = std::abs(since) < until ? std::abs(since) : until;
  // An age that carries the count below 0 would index the age itself.
  const double value = u >= 0 && u <= 7 ? block[u + 2] : block[1];
  if (IsMissingValue(value)) return kTideUnusableData;
  *level = value;
  return kChartOk;
}

namespace {

ChartStatus LoadDay(GlobalTideStruct* port, int32_t date, int32_t time, TideStruct* day) {
  day->date = date;
  // The month indexes the monthly tables below, so it is checked before any of them is read.
  int32_t month = 0;
  if (ChartPackedMiddle(static_cast<uint32_t>(date), &month) != 0 || month < 1 ||
      month > static_cast<int32_t>(kMonths)) {
    return kTideBadDateTime;
  }
  if ((port->groupFlags & kLevelBlockFlag) != 0) {
    const ChartStatus status =
        LookUpSpringCycleLevel(port->zoneOffset, date, time, port->levelBlock, &day->levelA);
    if (status != kChartOk) return status;
  } else {
    if (IsMissingValue(port->levelBlock[0])) return kTideUnusableData;
    day->levelA = port->levelBlock[0];
  }
  for (uint32_t c = 0; c < kGroupConstituents; ++c) {
    const double H = port->amplitude[MonthRow(*port, AmplitudeFlag(c), month)][c];
    if (IsMissingValue(H)) return kTideUnusableData;
    day->H[c] = H;
    day->g[c] = 0;
    // A constituent without amplitude adds nothing, so its lag may be left undefined in the port
    // data without failing the load.
    if (H != 0) {
      const double g = port->phase[MonthRow(*port, PhaseFlag(c), month)][c];
      if (IsMissingValue(g)) return kTideUnusableData;
      day->g[c] = g;
    }
  }
  // A shallow-water phase is read only where its factor is in use.
  day->f4 = port->factor4[MonthRow(*port, kFactor4Flag, month)];
  if (IsMissingValue(day->f4)) return kTideUnusableData;
  day->F4 = day->f4 != 0 ? port->phase4[MonthRow(*port, kPhase4Flag, month)] : 0;
  if (IsMissingValue(day->F4)) return kTideUnusableData;
  day->f6 = port->factor6[MonthRow(*port, kFactor6Flag, month)];
  if (IsMissingValue(day->f6)) return kTideUnusableData;
  day->F6 = day->f6 != 0 ? port->phase6[MonthRow(*port, kPhase6Flag, month)] : 0;
  if (IsMissingValue(day->F6)) return kTideUnusableData;
  day->levelB = port->seasonalLevel[MonthRow(*port, kSeasonalLevelFlag, month)];
  if (IsMissingValue(day->levelB)) return kTideUnusableData;

  ChartStatus status = EvaluateTideHarmonics(date, day->today);
  if (status != kChartOk) return status;
  int64_t seconds = 0;
  int32_t nextDate = 0, nextTime = 0;
  // Adding a day in seconds lets the calendar conversion carry over month and year ends.
  if (ChartDateTimeToSeconds(port->zoneOffset, date, time, &seconds) != 0 ||
      ChartSecondsToDateTime(port->zoneOffset, &nextDate, &nextTime, seconds + 86400) != 0) {
    return kTideBadDateTime;
  }
  status = EvaluateTideHarmonics(nextDate, day->tomorrow);
  return status;
}

}  // namespace

ChartStatus LoadTideStructForDate(GlobalTideStruct* port, int32_t date, int32_t time,
                                  TideStruct* day) {
  if (!port || !day) return kPortNoContext;
  // The port keeps this pointer, even when the load fails, so the TideStruct must outlive its use
  // by later height calls.
  port->day = day;
  const ChartStatus status = LoadDay(port, date, time, day);
  // A half-filled day must not pass for loaded: the next evaluation on
  // that date loads it again (and fails again) instead of reading it.
  if (status != kChartOk) day->date = 0;
  return status;
}

ChartStatus ComputeTideHeight(int64_t t, GlobalTideStruct* port, double* height) {
  if (!port || !port->context || !port->day || !height) return kPortNoContext;
  const int32_t zone = 2 * port->zoneOffset - port->context->station.localTimeOffset;
  int32_t date = 0, time = 0;
  if (ChartSecondsToDateTime(zone, &date, &time, t) != 0) return kTideBadDateTime;
  // Only the date is compared: a level found by the age of the tide was looked up at the time of
  // the load and stays until the next load.
  if (date != port->day->date) {
    const ChartStatus status = LoadTideStructForDate(port, date, time, port->day);
    if (status != kChartOk) return status;
  }
  const TideStruct& d = *port->day;
  // Clock hours as a fraction: 134530 gives 13 + 45/60 + 30/3600 = 13.7583. The integer divisions
  // split the packed digits and must stay integer.
  const double T = time / 10000 + (time / 100 % 100) / 60.0 + (time % 100) / 3600.0;

  const GroupVector phases = GroupPhases(d.today);
  // Stored phases are negated angles, so today minus tomorrow is the day's forward advance, though
  // without its whole turns. These must be put back before dividing by 24, or M2 would run at
  // about 14 instead of 29 degrees an hour.
  const GroupVector advance = UnwrapDailyAdvance(SubtractGroupVectors(phases, GroupPhases(d.tomorrow)));
  const GroupVector speed = DivideGroupVector(advance, 24);
  GroupVector g, H;
  for (uint32_t c = 0; c < kGroupConstituents; ++c) g.v[c] = d.g[c], H.v[c] = d.H[c];
  // Phase plus g minus speed x T is the usual argument with its sign reversed. Cosines do not
  // notice; the sine sum X is reversed, and so F4 and F6 act as lags in the terms below, as g does
  // here. Both roundings leave whole degrees.
  const GroupVector theta = DivideGroupVector(
      RoundGroupVector(SubtractGroupVectors(RoundGroupVector(AddGroupVectors(phases, g)),
                                            ScaleGroupVector(speed, T))),
      kDegreesPerRadian);
  const GroupVector today = GroupFactors(d.today);
  const GroupVector change = SubtractGroupVectors(GroupFactors(d.tomorrow), today);
  // Factors run linearly from today's to tomorrow's: 1.00 and 1.12 at 6 hours give 1.03.
  const GroupVector A =
      MultiplyGroupVectors(H, AddGroupVectors(today, ScaleGroupVector(DivideGroupVector(change, 24), T)));

  // M2 and S2 are joined into one semidiurnal vector, because the shallow-water terms depend on
  // its length and direction. The diurnal K1 and O1 stay out of it.
  const double X = A.v[0] * ChartSin(theta.v[0]) + A.v[1] * ChartSin(theta.v[1]);
  const double Y = A.v[0] * ChartCos(theta.v[0]) + A.v[1] * ChartCos(theta.v[1]);
  const double R2 = X * X + Y * Y;
  const double R = std::sqrt(R2);
  double phi = AngleOfVector(Y, X);
  // Half a turn more leaves the cosine of the doubled angle as it was but reverses that of the
  // tripled one, so the choice matters to the f6 term alone.
  if (Sign(ChartSin(phi)) != Sign(X)) phi += kHalfTurnRadians;

  double h = d.levelA + d.levelB;
  h += A.v[2] * ChartCos(theta.v[2]);
  h += A.v[3] * ChartCos(theta.v[3]);
  h += Y;
  // The quarter-diurnal term grows with the square of the semidiurnal range and runs at twice its
  // angle; the sixth-diurnal one takes the cube and three times the angle.
  h += d.f4 * R2 * ChartCos(WrapTwoPi(2 * phi) + d.F4 * kDegree);
  h += d.f6 * R2 * R * ChartCos(WrapTwoPi(3 * phi) + d.F6 * kDegree);
  *height = h;
  return kChartOk;
}

// Any mode other than kCurveHeight yields the rate. The output is written only on success.
ChartStatus TideCurveFunction(int64_t t, GlobalTideStruct* port, int32_t mode, double* out) {
  if (!out) return kPortNoContext;
  double now = 0;
  ChartStatus status = ComputeTideHeight(t, port, &now);
  if (mode == kCurveHeight) {
    if (status == kChartOk) *out = now;
    return status;
  }
  if (status != kChartOk) return status;
  double later = 0;
  // Angles are whole degrees and M2 takes about two minutes for one, so a much shorter spacing
  // would often see almost no change; in 420 s it turns about 3.4 degrees. When the later instant
  // falls on the next date, the port's TideStruct is left loaded for that date.
  status = ComputeTideHeight(t + 420, port, &later);
  if (status == kChartOk) *out = (later - now) / 420;
  return status;
}

ChartStatus GroupTideAtTime(GlobalTideStruct* port, bool standard, int32_t date, int32_t time,
                            TideValue* value) {
  if (!port || !value) return kPortNoContext;
  // A secondary port needs its standard port's events, so it takes another path before any height
  // is evaluated here.
  if (!standard) return SecondaryTideAtTime(port, date, time, value);
  int64_t t = 0;
  if (ChartDateTimeToSeconds(port->zoneOffset, date, time, &t) != 0) return kTideBadDateTime;
  double height = 0;
  const ChartStatus status = ComputeTideHeight(t, port, &height);
  if (status != kChartOk) return status;
  // The kind tells the sign of the height, not whether the tide rises; a height of exactly 0 is
  // kind 2.
  value->kind = height < 0 ? 3 : 2;
  value->time = time;
  value->height = height;
  return kChartOk;
}

}  // namespace tides::chart
