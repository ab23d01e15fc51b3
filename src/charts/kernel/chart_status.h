#pragma once
// ChartStatus: the result word of every chart kernel function. Top four bits
// 8 (0x80000000) is success; below 0x10000000 an error that ends the
// operation and is passed up unchanged; 0x1xxxxxxx a state or warning that
// leaves a usable result, after which callers go on. Codes are compared as
// unsigned values.
//
// The families: 0x2001..0x2007 the geodetic functions; 0x80xx and 0x100080xx
// the first-generation view and cell code; 0x81xx and 0x100081xx the
// second-generation record, view, cell, object and text code; 0x401.. the
// drawing code.

#include <cstdint>

#include "charts/kernel/layer.h"

namespace charts::kernel {

using ChartStatus = uint32_t;

inline constexpr ChartStatus kChartOk = 0x80000000u;

constexpr bool IsChartError(ChartStatus s) {
  return s < 0x10000000u;
}
constexpr bool IsChartWarning(ChartStatus s) {
  return (s >> 28) == 1;
}

// The two generations of chart files. Functions that exist for both take the
// generation's own types (one overload each); the few that take none take
// this.
enum class ChartGeneration { kFirst = 1, kSecond = 2 };

// Geodetic functions.
inline constexpr ChartStatus kGeoLatitudeOutOfRange = 0x2001;
inline constexpr ChartStatus kGeoLongitudeOutOfRange = 0x2002;
inline constexpr ChartStatus kGeoPointOutOfRange = 0x2003;
inline constexpr ChartStatus kGeoCourseOutOfRange = 0x2005;
inline constexpr ChartStatus kGeoMissingArgument = 0x2007;
inline constexpr ChartStatus kGeoSamePoint = 0x10002007;

// First generation: view and cell code.
inline constexpr ChartStatus kChart1MissingArgument = 0x8003;
inline constexpr ChartStatus kChart1NorthingOutOfRange = 0x8004;
inline constexpr ChartStatus kChart1EastingOutOfRange = 0x8005;
inline constexpr ChartStatus kChart1CellUnusable = 0x800A;
inline constexpr ChartStatus kChart1NoPoints = 0x800B;
inline constexpr ChartStatus kChart1NoPixelScale = 0x800C;
inline constexpr ChartStatus kChart1LevelAboveLimit = 0x10008001;
inline constexpr ChartStatus kChart1LevelBelowZero = 0x10008002;
inline constexpr ChartStatus kChart1OutsideCell = 0x10008005;
// The cell choice: a cell shown at another scale, a cell shown magnified
// below its native level, no cell.
inline constexpr ChartStatus kChart1RescaledCell = 0x10008009;
inline constexpr ChartStatus kChart1MagnifiedCell = 0x1000800A;
inline constexpr ChartStatus kChart1NoCell = 0x1000800B;
inline constexpr ChartStatus kChart1Clamped = 0x10008012;

// Second generation: record, view and cell code.
inline constexpr ChartStatus kChart2NoCellList = 0x8101;
inline constexpr ChartStatus kChart2BadClassCode = 0x8102;
inline constexpr ChartStatus kChart2MissingArgument = 0x8103;
inline constexpr ChartStatus kChart2NorthingOutOfRange = 0x8105;
inline constexpr ChartStatus kChart2EastingOutOfRange = 0x8106;
inline constexpr ChartStatus kChart2ShortChartInfo = 0x8109;
inline constexpr ChartStatus kChart2CellUnusable = 0x810B;
inline constexpr ChartStatus kChart2NoPoints = 0x810C;
inline constexpr ChartStatus kChart2BadViewSize = 0x8111;
inline constexpr ChartStatus kChart2NotACellRecord = 0x8118;
// A record walk that visited more records than the chart can hold: its
// jumps or lengths go round in a circle.
inline constexpr ChartStatus kChart2Damaged = 0x8121;
inline constexpr ChartStatus kChart2LevelAboveLimit = 0x10008101;
inline constexpr ChartStatus kChart2LevelBelowZero = 0x10008102;
inline constexpr ChartStatus kChart2OutsideCell = 0x10008104;
inline constexpr ChartStatus kChart2CatalogueFull = 0x10008105;
inline constexpr ChartStatus kChart2RescaledCell = 0x10008106;
inline constexpr ChartStatus kChart2MagnifiedCell = 0x10008107;
inline constexpr ChartStatus kChart2NoCell = 0x10008108;
inline constexpr ChartStatus kChart2NoChartInfo = 0x1000810C;
inline constexpr ChartStatus kChart2NotSecondGeneration = 0x1000810D;
inline constexpr ChartStatus kChart2Clamped = 0x1000810F;
inline constexpr ChartStatus kChart2EndOfLayers = 0x10008110;

// Drawing code: the view transform given no view.
inline constexpr ChartStatus kDrawMissingArgument = 0x401;

}  // namespace charts::kernel
