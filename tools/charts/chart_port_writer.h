#pragma once
// chart_port_writer: writes a chart's port directory (and whole chart files
// around it) for the port and tide tests, benchmarks and fuzz seeds. Like
// the chart fixture writer it is written from the file format alone and
// uses nothing of the unit's readers.
//
// The format (little-endian; "from H" = from the header position H):
// - Directory at H: 10 bytes of 0, u16 section count T at H + 10, T u32
//   section offsets from H at H + 12.
// - A section: u32 length (header included), u16 type, u16 (not read),
//   u16 record size, u16 record count, records from + 12.
// - 2 text table list: {u16 code 1..6, u32 table offset from H, u32 second
//   offset from H}; its text tables follow its records inside the section.
//   A text table: u32 length, u16 0, u16 0, u16 entry size, u16 entry count,
//   entries from + 12 (each a u16 offset, from the table, of a
//   zero-terminated string, then zeros up to the entry size), the strings.
// - 6 categories {u16 0, u16 text index, u16 parent category (0 top)};
//   7 services {u16 0, u16 text index, u16 category (0 none)}.
// - 8 position index {s32 x, s32 y, u32 port header offset from the port
//   table's start}, sorted by x.
// - 9 name list {u32 name offset from the name list's start, u32 main
//   port's header offset or 0, u32 own header offset}, in name order, the
//   names after the records.
// - 10 port table: port header n at 12 + 12 (n - 1) = {u32 body offset,
//   u32 position record offset from the position index's start, u32 name
//   record offset from the name list's start}; the bodies after the
//   headers: u16 kind word (code in bits 5..11), s16 symbol dx, s16 dy, u16
//   N, N x {u16 service id, u32 value}.
// - 11 data class table {u16 data class, u16 service id}.
// - 3, 4 and 5: empty sections, present because a port directory must have
//   every type from 2 to 10.
// - Any further section as given (the tide and current data).
//
// First-generation chart: u16 58 at 0, the signature u16 0x9753, u16 0x8642
// at 4, u32 H at 54, the catalogue tag 0xED at 61 and an empty cell table
// (one entry whose fourth byte is 0xFF), then the directory. Second
// generation: the chart header record (signature at 4), a primary tag-6
// record whose body is the u32 H, the end of the chain, the directory.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "charts/chart1_writer.h"
#include "charts/chart_fixture_writer.h"

namespace chart_fixture {

// Kind codes of a port's kind word: the port kinds 1 .. 6 they stand for.
inline constexpr uint16_t kHarbourCode = 0;
inline constexpr uint16_t kKind2Code = 1;
inline constexpr uint16_t kKind4Code = 2;
inline constexpr uint16_t kKind3Code = 9;
inline constexpr uint16_t kTideStationCode = 17;
inline constexpr uint16_t kCurrentStationCode = 25;

inline constexpr uint32_t kPortSectionHeader = 12;

struct TextTable {
  uint16_t code = 1;
  // Written as it is (an offset from H, never read by the unit).
  uint32_t second = 0;
  // At least 2: the entry's string offset.
  uint16_t entrySize = 2;
  // Entry e (from 1) is texts[e - 1].
  std::vector<std::string> texts;
};

struct Category {
  uint16_t text = 0;
  uint16_t parent = 0;
};

struct Service {
  uint16_t text = 0;
  uint16_t category = 0;
};

struct PortService {
  uint16_t id = 0;
  uint32_t value = 0;
};

struct Port {
  std::string name;
  uint16_t kindCode = kHarbourCode;
  // Bits 0 .. 4 of the kind word.
  uint16_t kindLowBits = 0;
  int16_t symbolDx = 0, symbolDy = 0;
  int32_t x = 0, y = 0;
  // The main port's number (1-based), 0 for none.
  uint32_t mainPort = 0;
  std::vector<PortService> services;
};

struct DataClass {
  uint16_t dataClass = 0;
  uint16_t serviceId = 0;
};

// A section written as given; its body is what follows the 12-byte header.
struct RawSection {
  uint16_t type = 0;
  uint16_t unread = 0;
  uint16_t recordSize = 0;
  uint16_t recordCount = 0;
  tBytes body;
};

struct PortDirectory {
  std::vector<TextTable> textTables;
  std::vector<Category> categories;
  std::vector<Service> services;
  // Port number n is ports[n - 1].
  std::vector<Port> ports;
  std::vector<DataClass> dataClasses;
  // Section types 2 .. 11 not to write (a damaged directory).
  std::vector<uint16_t> omit;
  // Written after the port directory's own sections, in this order.
  std::vector<RawSection> extra;
};

// Where WritePortDirectory put things (file positions unless named
// otherwise).
struct PortLayout {
  uint32_t base = 0;
  uint32_t sectionCount = 0;
  // By section type: the first section of the type.
  std::map<uint16_t, uint32_t> sections;
  std::vector<uint32_t> textTables;
  // The name-list index of port n is nameIndex[n - 1], its position-index
  // index positionIndex[n - 1].
  std::vector<uint32_t> nameIndex;
  std::vector<uint32_t> positionIndex;
  // Port n's body, from the port table's start.
  std::vector<uint32_t> bodies;
};

// Writes the directory and its sections at the writer's end; returns H.
uint32_t WritePortDirectory(ChartFixtureWriter& w, const PortDirectory& directory,
                            PortLayout* layout = nullptr);

tBytes WriteFirstGenerationPortChart(const PortDirectory& directory,
                                     PortLayout* layout = nullptr);
tBytes WriteSecondGenerationPortChart(const PortDirectory& directory,
                                      PortLayout* layout = nullptr);
// A first-generation chart with its cells, its port directory written after
// them (the chart's padding is not written: the directory follows the last
// block) and B pointing at it.
tBytes WriteChart1WithPorts(Chart1 chart, const PortDirectory& directory,
                            PortLayout* layout = nullptr);

}  // namespace chart_fixture
