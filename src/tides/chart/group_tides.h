#pragma once
// Tide heights at a group-table port (table forms 0x80 and 0x90): the port
// gives amplitude H and phase lag g of four constituents only (M2, S2, K1,
// O1) plus shallow-water and mean-level terms. Each date gets, from simple
// astronomical arguments and nodal formulae, one factor and one phase per
// constituent group, in which twenty constituents (named by their XDO
// numbers) are folded with fixed relative amplitudes; the height at any
// second is evaluated from them.
//
// Angles are degrees unless said otherwise; heights metres. Undefined port
// values are the all-0xFF doubles (IsMissingValue).
//
// Not thread-safe: an evaluation changes the port record's current
// TideStruct, so a port record serves one query at a time.

#include <cstdint>

#include "charts/kernel/chart_status.h"
#include "tides/chart/layer.h"
#include "tides/chart/station_records.h"

namespace tides::chart {

// The kernel's own angle constants (not those of <numbers>): the group
// values must come out as the unit's do.
inline constexpr double kDegree = 0.01745329251994;
inline constexpr double kTwoDegrees = 0.03490658503988;
inline constexpr double kThreeDegrees = 0.05235987755982;
inline constexpr double kDegreesPerRadian = 57.2957795130823;

// The per-date constants of a port.
struct TideStruct {
  // Packed DDMMYY the values belong to.
  int32_t date;
  // M2, S2, K1, O1; g is 0 where H is 0.
  double g[kGroupConstituents];
  double H[kGroupConstituents];
  // Phase and factor of M2, S2, K1, O1 of the date and of the next date.
  double today[2 * kGroupConstituents];
  double tomorrow[2 * kGroupConstituents];
  // Shallow-water phases (0 where the factor is 0) and factors.
  double F4, f4, F6, f6;
  // Mean level (fixed or by the age of the tide) and seasonal level.
  double levelA, levelB;
};

// Four doubles in the order M2, S2, K1, O1.
struct GroupVector {
  double v[kGroupConstituents];
};

GroupVector RoundGroupVector(GroupVector x);
GroupVector AddGroupVectors(GroupVector a, GroupVector b);
GroupVector SubtractGroupVectors(GroupVector a, GroupVector b);
GroupVector DivideGroupVector(GroupVector x, double c);
GroupVector ScaleGroupVector(GroupVector x, double c);
GroupVector MultiplyGroupVectors(GroupVector a, GroupVector b);
// Adds whole turns until a value exceeds 600 (M2, S2) or 300 (K1, O1).
GroupVector UnwrapDailyAdvance(GroupVector x);
// Elements 0, 2, 4, 6 / 1, 3, 5, 7 of a group-value array.
GroupVector GroupPhases(const double values[2 * kGroupConstituents]);
GroupVector GroupFactors(const double values[2 * kGroupConstituents]);
double WrapTwoPi(double x);

// The reduced mean longitudes of a date at 00:00 of zone 0 and the argument
// vector {h - s, s, h, p, N, p1, 90} the XDO numbers weigh.
struct AstronomicalArguments {
  double s, h, p, N, p1;
  double A[7];
};
// kTideBadDateTime for a date that does not convert.
ChartStatus ComputeAstronomicalArguments(int32_t date, AstronomicalArguments* out);

// Nodal factors f and angles u (radians) of the constituents whose own
// nodal terms the groups use.
enum NodalConstituent : int32_t { kNodalM2, kNodalL2, kNodalK2, kNodalK1, kNodalJ1, kNodalO1 };
inline constexpr int32_t kNodalConstituents = 6;
struct NodalTerms {
  double f[kNodalConstituents];
  double u[kNodalConstituents];
};
NodalTerms ComputeNodalTerms(double N, double p);

// The equilibrium argument (0 <= V < 360) of the constituent whose XDO
// number is the 7-digit text, at 00:00 of the arguments' date.
double ComputeXdoArgument(const char* xdo, const double A[7]);

// The stored group phase of a group vector's angle phi (-180 < phi <= 180):
// -phi below 0, else 360 - phi.
double GroupPhaseFromAngle(double phi);

// Phase and factor of M2, S2, K1, O1 of the date (0 < phase <= 360).
// kTideBadDateTime for a date that does not convert.
ChartStatus EvaluateTideHarmonics(int32_t date, double out[2 * kGroupConstituents]);

// Makes `day` the port's current TideStruct and fills it for the packed
// date (and time, for the age of the tide and the next date).
// kTideBadDateTime; kTideUnusableData for an undefined value the date needs;
// the moon phase search's failures. A failed load leaves the TideStruct's
// date 0, so that no evaluation takes it for loaded.
ChartStatus LoadTideStructForDate(GlobalTideStruct* port, int32_t date, int32_t time,
                                  TideStruct* day);

// The mean level by the age of the tide: block[0] the age in days,
// block[1] the level further than 7 days from a spring tide, block[2 + u]
// the level u days from one.
ChartStatus LookUpSpringCycleLevel(int32_t zone, int32_t date, int32_t time,
                                   const double block[kLevelBlockValues], double* level);

// The height at kernel seconds t (formed as a clock reading on the unit's
// local time minus the port's zone); reloads the port's current TideStruct
// when the port's local date changes. kPortNoContext without a port, its
// context or its current TideStruct.
ChartStatus ComputeTideHeight(int64_t t, GlobalTideStruct* port, double* height);

// Mode 0: the height; mode 1: the rise per second over the next 420 s.
inline constexpr int32_t kCurveHeight = 0;
inline constexpr int32_t kCurveRate = 1;
ChartStatus TideCurveFunction(int64_t t, GlobalTideStruct* port, int32_t mode, double* out);

// The tide at a packed clock date and time of the port's zone: kind 2 (a
// height >= 0) or 3, the time as given, the height. A secondary port
// (standard false) is answered by SecondaryTideAtTime (group_events.h).
ChartStatus GroupTideAtTime(GlobalTideStruct* port, bool standard, int32_t date, int32_t time,
                            TideValue* value);

}  // namespace tides::chart
