#pragma once
// The status words of a chart's port directory (a family of ChartStatus,
// see chart_status.h): 0x10001 .. 0x10024 errors, 0x10010001 .. 0x10010021
// states and warnings. The section directory and the file helpers of the
// kernel, the glue's port tables and the tide code's port directory answer
// them alike.

#include "charts/kernel/chart_status.h"

namespace charts::kernel {

// Errors.
inline constexpr ChartStatus kPortNoContext = 0x10001;        // or no output
inline constexpr ChartStatus kPortBadNumber = 0x10002;        // outside 1 .. port count
inline constexpr ChartStatus kPortBadCapacity = 0x10003;      // a count or capacity below 1
inline constexpr ChartStatus kPortBadEntryKind = 0x10004;     // isService other than 0 or 1
inline constexpr ChartStatus kPortBadNodeCapacity = 0x10005;  // node capacity below 1
inline constexpr ChartStatus kPortBadTextCode = 0x10006;      // text table code outside 1 .. 6
inline constexpr ChartStatus kPortSectionMissing = 0x10008;
inline constexpr ChartStatus kPortOutsideSection = 0x10009;
inline constexpr ChartStatus kPortBadKind = 0x1000A;
inline constexpr ChartStatus kPortBadMode = 0x1000B;
inline constexpr ChartStatus kPortServicesPastEnd = 0x1000C;
inline constexpr ChartStatus kPortSectionsMissing = 0x1000D;  // too few, or a required type
inline constexpr ChartStatus kPortNoTextTables = 0x1000E;
inline constexpr ChartStatus kPortBadServiceId = 0x10012;
inline constexpr ChartStatus kPortBadGeneration = 0x10024;

// States and warnings.
inline constexpr ChartStatus kPortNoTables = 0x10010001;
inline constexpr ChartStatus kPortNoMainPort = 0x10010002;
inline constexpr ChartStatus kPortNoServices = 0x10010004;
inline constexpr ChartStatus kPortOutputFull = 0x10010005;
inline constexpr ChartStatus kPortNotInTree = 0x10010006;
inline constexpr ChartStatus kPortNoSuchTextTable = 0x10010008;
inline constexpr ChartStatus kPortRecordOutside = 0x1001000C;
inline constexpr ChartStatus kPortNoRangeRecord = 0x1001000E;
inline constexpr ChartStatus kPortNoneListed = 0x1001000F;
inline constexpr ChartStatus kPortListFull = 0x10010010;
inline constexpr ChartStatus kPortBadHeader = 0x10010011;
inline constexpr ChartStatus kPortOtherKind = 0x10010012;
inline constexpr ChartStatus kPortBadSignature = 0x10010013;
inline constexpr ChartStatus kPortZeroValue = 0x10010014;
inline constexpr ChartStatus kPortNoDataClassTable = 0x10010015;
inline constexpr ChartStatus kPortClassNotListed = 0x10010020;

}  // namespace charts::kernel
