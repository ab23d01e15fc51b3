#pragma once
// The port query context: what the chart kernel keeps of one chart's port
// directory for the port and tide queries. `ChartOpenPortTables` reads the
// section directory at the chart's header position H into it; the port
// directory (tides/chart) then selects, walks and reads ports through it.
//
// The section directory (little-endian): at H + 10 a u16 section count T,
// at H + 12 T u32 offsets from H. A section starts with a 12-byte header
// {u32 length, u16 type, u16 (not read), u16 record size, u16 record count};
// its records follow from start + 12.
//
// The generation pair says which signature a chart file must carry and,
// for the second generation, where its header position lies (the first
// u32 of the chart's first primary tag-6 record, which the glue finds).
// It is one pair for the whole engine, set before the port queries of a
// chart run; like the rest of the kernel it is used under the glue's
// engine-wide mutex.

#include <cstdint>

#include "charts/glue/layer.h"
#include "charts/kernel/chart_status.h"

namespace charts::glue {

// Section types of the port directory.
inline constexpr uint32_t kTextTableListSection = 2;
inline constexpr uint32_t kCategorySection = 6;
inline constexpr uint32_t kServiceSection = 7;
inline constexpr uint32_t kPositionIndexSection = 8;
inline constexpr uint32_t kNameListSection = 9;
inline constexpr uint32_t kPortTableSection = 10;
inline constexpr uint32_t kDataClassSection = 11;
inline constexpr uint32_t kConstituentSection = 12;
inline constexpr uint32_t kLastSectionType = 14;

inline constexpr uint32_t kSectionHeaderBytes = 12;
// A first-generation chart with a port directory: its first u16, and where
// its u32 header position lies.
inline constexpr uint32_t kFirstGenerationLead = 58;
inline constexpr uint32_t kFirstGenerationHeaderAt = 54;
// Fewer sections than this are no port directory.
inline constexpr uint32_t kLeastSections = 9;

// The file word of a context that has no chart.
inline constexpr uint32_t kNoChartFile = 0xFFFFFFFFu;

// Port kinds: 1 harbour, 5 tide station, 6 tidal-current station, 2..4
// further kinds; 7 selects all of them. Selection modes: 1 ports without a
// main port, 2 ports with one, 3 all.
inline constexpr int32_t kAllPortKinds = 7;
inline constexpr int32_t kAllPortsMode = 3;

// A section as the directory gave it; start 0: the chart has none.
struct ChartSectionRecord {
  uint32_t start;
  // start + the section's length.
  uint32_t end;
  uint32_t recordCount;
  uint32_t recordSize;
};

// Name-list indices of the port selection.
struct ChartPortWalk {
  uint32_t first;
  uint32_t last;
  uint32_t previous;
  uint32_t next;
};

// The selected text table; position 0: none.
struct ChartTextTable {
  uint32_t position;
  uint32_t secondPosition;
  uint32_t entryCount;
  uint32_t entrySize;
};

// The tide code's working tables of one station, kept with the port
// directory: the constituent table's head and the loaded years, the
// station's constituents and a copy of its data bytes. Plain data; the
// tide code (tides/chart) fills and reads it.
inline constexpr uint32_t kChartConstituents = 150;
inline constexpr uint32_t kStationCacheBytes = 65535;

struct ChartStationCache {
  uint32_t count;
  uint8_t bytes[kStationCacheBytes];
};

struct ChartStationTables {
  // Seconds added to UTC for the unit's local time.
  int32_t localTimeOffset;
  double directionOffset;
  // The constituent table: years first .. first + span, and its count.
  int32_t firstYear;
  int32_t yearSpan;
  int32_t tableConstituents;
  // The year whose factors are loaded (Y1; Y1 + 1 beside it) and the year
  // being evaluated.
  int32_t loadedYear;
  int32_t evaluatedYear;
  int32_t stationConstituents;
  // Index i: constituent i + 1 of the table. Phases, arguments radians;
  // speeds radians per second.
  double phase[kChartConstituents];
  double amplitude[kChartConstituents];
  double speed[kChartConstituents];
  double factor1[kChartConstituents];
  double argument1[kChartConstituents];
  double factor2[kChartConstituents];
  double argument2[kChartConstituents];
  ChartStationCache cache;
};

struct ChartPortContext {
  // The chart's file word; kNoChartFile before a chart is opened.
  uint32_t file;
  // Selected port kind (0 before a chart is opened, then 1 .. 7).
  int32_t kind;
  // Selection mode 1 .. 3.
  int32_t mode;
  ChartPortWalk walk;
  // The header position H, from which the sections and text tables are
  // addressed.
  uint32_t base;
  // By section type. Types 2, 4 and 6 .. 14 are kept; 0, 1, 3 and 5 never.
  ChartSectionRecord sections[kLastSectionType + 1];
  ChartTextTable textTable;
  ChartStationTables station;
};

// No chart, kind 0, mode 3, everything else 0.
void ChartInitPortContext(ChartPortContext& context);

// Reads the section directory of a chart file into the context (see the
// file comment): checks the signature of the current generation, finds H
// (first generation: the file's first u16 must be 58 and the u32 at 54, at
// least 58, is H; second: the base of the generation pair), keeps the
// sections of types 2, 4 and 6 .. 14 (a later one of a type replaces an
// earlier), selects port kind 1, keeps the mode and clears the walk and the
// text table. A section whose end would pass 2^32 is taken as missing.
// Types 2 .. 10 must all be there; with them, a type-12 section has the
// kernel's sine table filled. The signature is checked again at the end and
// its failure replaces the result.
// Returns 0x80000000; 0x10001 without a context; the signature's 0x10010013;
// 0x10010011 for a first-generation header without a port directory;
// 0x1000D for fewer than 9 sections or a missing type.
ChartStatus ChartOpenPortTables(ChartPortContext* context, uint32_t file);

// The section of a type when the chart has it and, for the port
// directory's types (2, 6 .. 11), its records are wide enough for the
// fields the port operations read of one (a section with narrower records,
// 0 bytes included, counts as missing: the operations step and divide by
// the record size); else null. The other types are left to their readers.
const ChartSectionRecord* ChartPortSection(const ChartPortContext& context, uint32_t type);

// Sets the generation pair: generation 1 or 2 (else 0x10024 and the pair
// unchanged) and the second generation's header position.
ChartStatus ChartSetPortGeneration(int32_t generation, uint32_t base);
// The pair; generation 1 and base 0 until it is set.
int32_t ChartGetPortGeneration();
uint32_t ChartGetPortBase();

}  // namespace charts::glue
