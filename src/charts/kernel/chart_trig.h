#pragma once
// Table trigonometry of the chart kernel and its tide code: one table of
// 15709 sines, sin(i * 0.0001) for i = 0 .. 15708 (one quarter turn), owned
// here and written only by `FillChartSineTable`, once; the readers fill it on
// first need, so no reader ever meets a table that is not there.
//
// Accuracy: `ChartSin` is within 1e-4 of the sine. `ChartAsin` bisects until
// the table's sine lies within 0.00005 of its argument: within 1e-4 of the
// arcsine up to |s| = 0.85, and only within that sine tolerance above it (up
// to 2.5e-3 radian near 0.9998); above 0.99985 it searches the table's last
// entries one by one, within 1.05e-4.

#include "charts/kernel/layer.h"

namespace charts::kernel {

inline constexpr int kSineTableSize = 15709;
// The quarter turn the table's functions reduce by.
inline constexpr double kChartQuarterTurn = 1.5707963268;

// Fills the table; later calls do nothing.
void FillChartSineTable();
// The table (filled on first need).
const double* ChartSineTable();

// The sine of an angle in radians from the table. An angle that is not a
// number gives 0.
double ChartSin(double x);
// ChartSin(x + a quarter turn).
double ChartCos(double x);
// The arcsine from the table, in radians with the sign of s; |s| below 0.003
// gives s itself; |s| above 1 counts as 1; a value that is not a number
// gives 0.
double ChartAsin(double s);
// The angle of the vector (x, y) of length r, in (-pi, pi]: the table
// arcsine of y / r, turned into the left half-plane when x < 0.
double ChartAngle(double y, double x, double r);

}  // namespace charts::kernel
