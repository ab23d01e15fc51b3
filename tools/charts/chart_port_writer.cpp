/*
 * Builds a port directory from its specs and embeds it in three kinds of chart. The directory
 * starts with a section count and a table of offsets, and every section is built as a separate
 * byte block before it is placed. Offsets in the directory's table count from its base, while most
 * offsets inside a section count from the start of the section they point into. The position index
 * and the name list are built before the port table, which needs each port's rank in both. The
 * chart functions append the directory and then patch its base into the field that leads to it.
 */
#include "charts/chart_port_writer.h"

#include <algorithm>
#include <numeric>
#include <type_traits>
#include <stdexcept>

namespace chart_fixture {

namespace {

constexpr uint16_t kFirstGenerationLead = 58;
constexpr uint32_t kFirstGenerationHeaderAt = 54;
constexpr uint8_t kCatalogueTag = 0xED;
constexpr uint8_t kObjectDataTag = 6;
constexpr uint32_t kPortRecord = 12;
constexpr uint16_t kTextListRecord = 10;
constexpr uint16_t kTreeRecord = 6;
constexpr uint16_t kDataClassRecord = 4;

// A section: its header, then the body; the length covers both.
tBytes Section(uint16_t type, uint16_t unread, uint16_t recordSize, uint16_t recordCount,
               const tBytes& body) {
  // The five header fields take twelve bytes, and kPortSectionHeader has to agree with that,
  // because offsets elsewhere are computed from it.
  ChartFixtureWriter s;
  s.U32(kPortSectionHeader + static_cast<uint32_t>(body.size()));
  s.U16(type);
  s.U16(unread);
  s.U16(recordSize);
  s.U16(recordCount);
  s.Append(body);
  return s.Bytes();
}

// Throws for a count that would not fit the u16 field, where a plain cast would wrap.
uint16_t Count(size_t n) {
  if (n > 0xFFFF) throw std::length_error("chart port writer: more than 65535 records");
  return static_cast<uint16_t>(n);
}

void String(ChartFixtureWriter& w, const std::string& text) {
  for (char c : text) w.U8(static_cast<uint8_t>(c));
  w.U8(0);
}

tBytes TextTableBytes(const TextTable& table) {
  if (table.entrySize < 2) throw std::invalid_argument("chart port writer: entry size below 2");
  ChartFixtureWriter t;
  // Holds the place of the length, patched at the end, and of two u16 fields that stay 0.
  t.Zeros(8);
  t.U16(table.entrySize);
  t.U16(Count(table.texts.size()));
  // Text offsets count from the table's own start. After a twelve-byte header, entry size 2 with
  // the texts "ab" and "c" gives the offsets 16 and 19, each text taking one more byte for its
  // closing zero.
  uint32_t text = kPortSectionHeader + table.entrySize * static_cast<uint32_t>(table.texts.size());
  for (const std::string& s : table.texts) {
    t.U16(text);
    t.Zeros(table.entrySize - 2u);
    text += static_cast<uint32_t>(s.size()) + 1;
  }
  for (const std::string& s : table.texts) String(t, s);
  t.PatchU32(0, t.At());
  return t.Bytes();
}

// The text table list, its tables after its records; `fromBase` is the
// section's start from H.
tBytes TextTableList(const PortDirectory& d, uint32_t fromBase, PortLayout& layout,
                     uint32_t sectionAt) {
  ChartFixtureWriter body;
  std::vector<tBytes> tables;
  // Where the next table will land, counted from the section's start: past the header and all the
  // list records.
  uint32_t at = kPortSectionHeader + kTextListRecord * static_cast<uint32_t>(d.textTables.size());
  for (const TextTable& table : d.textTables) {
    tables.push_back(TextTableBytes(table));
    body.U16(table.code);
    // The record stores the table's place from the directory's base, while the layout gets its
    // file position.
    body.U32(fromBase + at);
    body.U32(table.second);
    layout.textTables.push_back(sectionAt + at);
    at += static_cast<uint32_t>(tables.back().size());
  }
  for (const tBytes& table : tables) body.Append(table);
  return Section(2, 0, kTextListRecord, Count(d.textTables.size()), body.Bytes());
}

template <class Record>
tBytes TreeSection(uint16_t type, const std::vector<Record>& records) {
  ChartFixtureWriter body;
  for (const Record& r : records) {
    body.U16(0);
    body.U16(r.text);
    // Compiles just the branch for this record type, so a type needs only the member its own
    // branch names.
    if constexpr (std::is_same_v<Record, Category>) {
      body.U16(r.parent);
    } else {
      body.U16(r.category);
    }
  }
  return Section(type, 0, kTreeRecord, Count(records.size()), body.Bytes());
}

// Offset of a port's record within the port table. Ports count from 1, so port 1 is at 12 and port
// 3 at 36.
uint32_t HeaderOffset(uint32_t port) {
  return kPortRecord + kPortRecord * (port - 1);
}

// Port numbers (from 1) in the order of a key.
template <class Less>
std::vector<uint32_t> OrderBy(const std::vector<Port>& ports, Less less) {
  std::vector<uint32_t> order(ports.size());
  std::iota(order.begin(), order.end(), 1u);
  // A stable sort keeps ports with equal keys in number order, which makes the output repeatable.
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    return less(ports[a - 1], ports[b - 1]);
  });
  return order;
}

tBytes PositionIndex(const PortDirectory& d, PortLayout& layout) {
  const std::vector<uint32_t> order =
      OrderBy(d.ports, [](const Port& a, const Port& b) { return a.x < b.x; });
  ChartFixtureWriter body;
  layout.positionIndex.assign(d.ports.size(), 0);
  for (uint32_t i = 0; i < order.size(); ++i) {
    const Port& p = d.ports[order[i] - 1];
    body.I32(p.x);
    body.I32(p.y);
    body.U32(HeaderOffset(order[i]));
    // Stores the reverse mapping, from port to rank. With x values 50, 10 and 30 the order is 2,
    // 3, 1 and the ranks are 2, 0, 1.
    layout.positionIndex[order[i] - 1] = i;
  }
  return Section(8, 0, kPortRecord, Count(d.ports.size()), body.Bytes());
}

tBytes NameList(const PortDirectory& d, PortLayout& layout) {
  const std::vector<uint32_t> order =
      OrderBy(d.ports, [](const Port& a, const Port& b) { return a.name < b.name; });
  ChartFixtureWriter body;
  layout.nameIndex.assign(d.ports.size(), 0);
  uint32_t name = kPortSectionHeader + kPortRecord * static_cast<uint32_t>(d.ports.size());
  for (uint32_t i = 0; i < order.size(); ++i) {
    const Port& p = d.ports[order[i] - 1];
    body.U32(name);
    // 0 stands for no main port; it cannot be mistaken for a real offset, as the first record is
    // at 12.
    body.U32(p.mainPort == 0 ? 0 : HeaderOffset(p.mainPort));
    body.U32(HeaderOffset(order[i]));
    layout.nameIndex[order[i] - 1] = i;
    name += static_cast<uint32_t>(p.name.size()) + 1;
  }
  // Has to follow the same order as the loop above, which worked out each name's offset by adding
  // up lengths.
  for (uint32_t port : order) String(body, d.ports[port - 1].name);
  return Section(9, 0, kPortRecord, Count(d.ports.size()), body.Bytes());
}

// Requires PositionIndex and NameList to have filled the ranks in the layout. Fixed records and
// variable-length bodies grow in separate writers, so a body's offset is known while its record is
// written.
tBytes PortTable(const PortDirectory& d, PortLayout& layout) {
  ChartFixtureWriter body;
  ChartFixtureWriter bodies;
  const uint32_t first = kPortSectionHeader + kPortRecord * static_cast<uint32_t>(d.ports.size());
  layout.bodies.clear();
  for (uint32_t n = 1; n <= d.ports.size(); ++n) {
    const Port& p = d.ports[n - 1];
    const uint32_t at = first + bodies.At();
    layout.bodies.push_back(at);
    body.U32(at);
    body.U32(kPortSectionHeader + kPortRecord * layout.positionIndex[n - 1]);
    body.U32(kPortSectionHeader + kPortRecord * layout.nameIndex[n - 1]);
    // The low five bits hold kindLowBits and the rest kindCode: 3 and 2 give 98.
    bodies.U16(static_cast<uint16_t>(p.kindCode << 5 | (p.kindLowBits & 0x1F)));
    bodies.U16(static_cast<uint16_t>(p.symbolDx));
    bodies.U16(static_cast<uint16_t>(p.symbolDy));
    bodies.U16(Count(p.services.size()));
    for (const PortService& s : p.services) {
      bodies.U16(s.id);
      bodies.U32(s.value);
    }
  }
  body.Append(bodies.Bytes());
  return Section(10, 0, kPortRecord, Count(d.ports.size()), body.Bytes());
}

tBytes DataClasses(const PortDirectory& d) {
  ChartFixtureWriter body;
  for (const DataClass& c : d.dataClasses) {
    body.U16(c.dataClass);
    body.U16(c.serviceId);
  }
  return Section(11, 0, kDataClassRecord, Count(d.dataClasses.size()), body.Bytes());
}

bool Omitted(const PortDirectory& d, uint16_t type) {
  return std::find(d.omit.begin(), d.omit.end(), type) != d.omit.end();
}

}  // namespace

uint32_t WritePortDirectory(ChartFixtureWriter& w, const PortDirectory& d, PortLayout* layout) {
  // Filled even when the caller wants no layout, because the port table reads its ranks from here.
  PortLayout where;
  const uint32_t base = w.At();
  where.base = base;
  std::vector<uint16_t> types;
  for (uint16_t type = 2; type <= 11; ++type) {
    if (!Omitted(d, type)) types.push_back(type);
  }
  const uint32_t count = static_cast<uint32_t>(types.size() + d.extra.size());
  where.sectionCount = count;
  w.Zeros(10);
  w.U16(Count(count));
  const uint32_t offsets = w.At();
  // One slot per section, filled in by place. With all ten types and no extras the table takes 40
  // bytes and the first section starts at base + 52.
  w.Zeros(4 * size_t{count});
  // The name list and the position index first: the port table points
  // into both.
  const tBytes positions = PositionIndex(d, where);
  const tBytes names = NameList(d, where);
  uint32_t k = 0;
  auto place = [&](uint16_t type, const tBytes& section) {
    // Runs before the append, while the writer's end is still the section's start. Each call uses
    // up one slot, so the number of calls has to match the count written above.
    w.PatchU32(offsets + 4 * k++, w.At() - base);
    where.sections.emplace(type, w.At());
    w.Append(section);
  };
  for (uint16_t type : types) {
    switch (type) {
      case 2:
        // The list stores offsets from the base, so it must be told where it will start; nothing
        // is written between this call and its placement.
        place(type, TextTableList(d, w.At() - base, where, w.At()));
        break;
      case 6:
        place(type, TreeSection(6, d.categories));
        break;
      case 7:
        place(type, TreeSection(7, d.services));
        break;
      case 8:
        place(type, positions);
        break;
      case 9:
        place(type, names);
        break;
      case 10:
        place(type, PortTable(d, where));
        break;
      case 11:
        place(type, DataClasses(d));
        break;
      default:
        // Types 3, 4 and 5 get a bare header with no records.
        place(type, Section(type, 0, 0, 0, {}));
        break;
    }
  }
  for (const RawSection& s : d.extra) {
    place(s.type, Section(s.type, s.unread, s.recordSize, s.recordCount, s.body));
  }
  if (layout) *layout = std::move(where);
  return base;
}

tBytes WriteFirstGenerationPortChart(const PortDirectory& d, PortLayout* layout) {
  ChartFixtureWriter w;
  w.U16(kFirstGenerationLead);
  w.U16(0);
  w.U16(0x9753);
  w.U16(0x8642);
  w.PadTo(kFirstGenerationHeaderAt);
  w.U32(0);
  // Puts the tag byte at 61 and, after the four bytes that follow it, the directory's base at 66.
  w.PadTo(kFirstGenerationLead + 3u);
  w.U8(kCatalogueTag);
  w.U32(0xFF000000u);
  const uint32_t base = WritePortDirectory(w, d, layout);
  w.PatchU32(kFirstGenerationHeaderAt, base);
  return w.Bytes();
}

tBytes WriteChart1WithPorts(Chart1 chart, const PortDirectory& d, PortLayout* layout) {
  chart.padTo = 0;
  ChartFixtureWriter w;
  w.Append(WriteChart1(chart));
  // The directory is written while the arguments are evaluated, so its base is known when the
  // patch is made. The chart's bytes must already reach past this field.
  w.PatchU32(kFirstGenerationHeaderAt, WritePortDirectory(w, d, layout));
  return w.Bytes();
}

tBytes WriteSecondGenerationPortChart(const PortDirectory& d, PortLayout* layout) {
  ChartFixtureWriter w;
  w.ChartInfo({});
  const uint32_t record = w.Record(TagWord(kObjectDataTag, LengthWidth::kByte), tBytes(4, 0));
  w.Jump(kEndOfChain);
  const uint32_t base = WritePortDirectory(w, d, layout);
  // The record's u32 body starts after a two-byte tag word and a one-byte length. The header takes
  // 134 bytes and the record and the jump 7 each, so the patch goes to 137 and the base is 148.
  w.PatchU32(record + 3, base);
  return w.Bytes();
}

}  // namespace chart_fixture
