#pragma once
// The readers of a chart's tide and current data sections (types 13 and
// 14) and of its constituent table (type 12).
//
// Data section: at its start + PortDataHeaderPos (the value of the port's
// data service entry) a data header {u16 source code, u32 offset of the
// data block from the section's start}; PortDataHeaderPos must lie in
// 12 .. 12 + record count x record size - 1 of the section's own header.
// Data block: {u16 table code, u32 main port (0 for a reference station,
// else the reference's PortDataHeaderPos), u16 data length, the data}.
// Source code: bits 0 .. 1 the unit (1 feet, 2 squared speed), bits 2 .. 3
// the axes, bits 4 .. 7 the table form.
//
// Constituent table: 8-byte records {u16 block id, u16 block length, u32
// block offset from the section's start} after its 12-byte header,
// whatever record size the header gives. Block 0 {s32 first year, s32 year
// span, s32 constituent count}; block k: float speed (degrees per hour),
// then from 4 + 8 (y - first year) the float V0 + u (degrees) and the float
// node factor of year y.
//
// The station data cache of the port context is overwritten by every
// station data read.

#include <cstdint>

#include "charts/glue/chart_port_context.h"
#include "tides/chart/station_records.h"

namespace tides::chart {

using charts::glue::ChartStationCache;

inline constexpr uint32_t kTideDataClass = 13;
inline constexpr uint32_t kCurrentDataClass = 14;

// Parts of a source code.
inline constexpr uint32_t kUnitBits = 0x03;
inline constexpr uint32_t kUnitFeet = 1;
inline constexpr uint32_t kUnitSquaredSpeed = 2;
inline constexpr uint32_t kAxisBits = 0x0C;
inline constexpr uint32_t kFormBits = 0xF0;
inline constexpr uint32_t kConstituentForm = 0x00;
inline constexpr uint32_t kConstituentForm2 = 0x40;
inline constexpr uint32_t kGroupForm = 0x80;
inline constexpr uint32_t kMonthlyGroupForm = 0x90;
inline constexpr uint32_t kHourlyStreamForm = 0x20;

// A station's data header and data block head.
struct StationHeader {
  uint32_t source;
  uint32_t dataLength;
  uint32_t tableCode;
  uint32_t mainPort;
};

// The start of the data section under which ports list a service id.
// 0x10001; 0x10010015 without a data class table; 0x10008 when its records
// are too narrow; 0x10011 when no record carries the service id; the
// section search's errors (0x10008 no such section, 0x10010011, the
// signature's 0x10010013).
ChartStatus ChartFindDataSection(const ChartPortContext* context, uint32_t serviceId,
                                 uint32_t* sectionStart);

// The data header and block head of the station at PortDataHeaderPos.
// 0x10001; the section's errors; 0x10009 for a position outside the
// section's header records.
ChartStatus ChartReadStationHeader(const ChartPortContext* context, uint32_t serviceId,
                                   uint32_t headerPos, StationHeader* header);

// The station's data bytes into the cache, at most `capacity` (and never
// more than the cache holds); *dataLength becomes the full data length.
// ChartReadStationDataFrom takes the first byte in *dataLength and reads
// from it to the data's end. 0x10001; 0x10003 for a capacity below 1; the
// header's errors.
ChartStatus ChartReadStationData(const ChartPortContext* context, uint32_t serviceId,
                                 uint32_t headerPos, uint32_t* dataLength,
                                 ChartStationCache* cache, uint32_t capacity);
ChartStatus ChartReadStationDataFrom(const ChartPortContext* context, uint32_t serviceId,
                                     uint32_t headerPos, uint32_t* dataLength,
                                     ChartStationCache* cache, uint32_t capacity);

// A constituent table block, at most `capacity` bytes, or `length` bytes
// from `first` but never past the block's end; *count is the bytes read.
// 0x10001; 0x10010015 without a data class table; 0x10008 without the
// constituent table; 0x10003 for a capacity or length below 1; 0x10013
// for an id beyond the table's record count; 0x10011 when no record
// carries it.
ChartStatus ChartReadConstituentBlock(const ChartPortContext* context, uint32_t blockId,
                                      uint8_t* buffer, uint32_t capacity, uint32_t* count);
ChartStatus ChartReadConstituentBlockPart(const ChartPortContext* context, uint32_t blockId,
                                          uint32_t first, uint32_t length, uint8_t* buffer,
                                          uint32_t* count);

// Reads block 0 into the context (first year, span, count; 0x1001E for a
// count above 150), checks first year <= Y1 <= first year + span (0x10019),
// then for each of the station's constituents r (0x1001D beyond the
// table's count) the speed (x 4.8481368111e-6, radians per second) and the
// arguments (x 0.01745329251994) and factors of Y1 and Y1 + 1, of Y1 alone
// when it is the table's last year (year 2's then 0). A block too short for
// those years, or one of them marked missing, gives 0x10019.
ChartStatus LoadConstituentYears(StationCalcState* state);

}  // namespace tides::chart
