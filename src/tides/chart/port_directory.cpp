/*
 * Answers questions about a chart's ports from the file sections that a port context points to.
 * Operations that read the file check arguments and sections first and then read inside a
 * signature check; those given a port number go through OnPort, which decodes the port's kind
 * before anything else. From a port's header, stored offsets lead to its body, name-list record
 * and position record. ChartSelectPorts leaves in the context the kind and mode that later queries
 * filter by, and ChartSelectTextTable the table that ChartGetServiceName needs. Walks, range
 * searches and tree insertion are done by the port helpers, which call back into ChartGetMainPort
 * and ChartPortKindFromWord.
 */
#include "tides/chart/port_directory.h"

#include "charts/kernel/chart_file_helpers.h"

namespace tides::chart {

using namespace charts::glue;

namespace {

// Records start right after the section header, so record offsets are counted from here and not
// from the section start.
constexpr uint32_t kRecordsAt = kSectionHeaderBytes;
// Port header fields.
constexpr uint32_t kPositionRecordAt = 4;
constexpr uint32_t kNameRecordAt = 8;
// Name list record fields.
constexpr uint32_t kMainPortAt = 4;
// Port body fields.
constexpr uint32_t kSymbolDxAt = 2;
constexpr uint32_t kSymbolDyAt = 4;
constexpr uint32_t kServiceCountAt = 6;
constexpr uint32_t kServicesAt = 8;
// A u16 service id and a u32 value without padding, which is why the value is read at entry + 2.
constexpr uint32_t kServiceEntryBytes = 6;
// Text table fields.
constexpr uint32_t kEntrySizeAt = 8;
constexpr uint32_t kEntryCountAt = 10;
constexpr uint32_t kSecondTableAt = 6;

constexpr uint32_t kLastTextCode = 6;
constexpr int32_t kLastMode = 3;

// Port numbers count from 1. Zero must be refused here, because HeaderAt subtracts 1 from an
// unsigned number and would wrap.
bool ValidPort(const ChartSectionRecord& table, uint32_t port) {
  return port >= 1 && port <= table.recordCount;
}

// Needs a port that ValidPort accepts. With 12-byte records, port 3 has its header 24 bytes after
// the first one.
uint32_t HeaderAt(const ChartSectionRecord& table, uint32_t port) {
  return table.start + kRecordsAt + table.recordSize * (port - 1);
}

// The first field of a port header is the body's offset, relative to the start of the port table
// and not to the header.
uint32_t BodyAt(uint32_t file, const ChartSectionRecord& table, uint32_t port) {
  return table.start + ChartLongAt(file, HeaderAt(table, port));
}

ChartStatus ReadKind(uint32_t file, const ChartSectionRecord& table, uint32_t port,
                     int32_t& kind) {
  return ChartPortKindFromWord(ChartWordAt(file, BodyAt(file, table, port)), &kind);
}

// Called last, once the outputs are filled, so that a caller can still use the data of a port of
// another kind.
ChartStatus KindFilter(const ChartPortContext& context, int32_t kind) {
  return ChartPortPassesKind(context, kind) ? kChartOk : kPortOtherKind;
}

// Runs a read of a valid port between the signature checks, once the
// port's kind has been read (a kind word whose code is not listed ends it
// with its error); the read is given the kind.
template <class Read>
ChartStatus OnPort(const ChartPortContext& context, const ChartSectionRecord& table,
                   uint32_t port, Read read) {
  // Checked outside the signature wrapper, so a bad number costs no file access.
  if (!ValidPort(table, port)) return kPortBadNumber;
  return WithChartSignature(context.file, [&] {
    int32_t kind = 0;
    const ChartStatus status = ReadKind(context.file, table, port, kind);
    return IsChartError(status) ? status : read(kind);
  });
}

// The name-list record of a port.
uint32_t NameRecordAt(uint32_t file, const ChartSectionRecord& table,
                      const ChartSectionRecord& names, uint32_t port) {
  // The stored offset is relative to the name list, although it is kept in the port table's
  // header.
  return names.start + ChartLongAt(file, HeaderAt(table, port) + kNameRecordAt);
}

// Copies a zero-terminated text byte by byte until its zero or a full
// buffer; the buffer's last byte is always 0.
void CopyText(uint32_t file, uint32_t position, char* buffer, uint32_t size) {
  // Needs a size of at least 1, which the callers check. With size 4 the text "Brest" first fills
  // all four bytes and then loses its last one to the zero, leaving "Bre".
  ChartContext cursor{file, position};
  for (uint32_t i = 0; i < size; ++i) {
    buffer[i] = static_cast<char>(ChartStreamReadByte(cursor));
    if (buffer[i] == 0) return;
  }
  buffer[size - 1] = 0;
}

// The port's service entries: where the first lies and how many there are;
// 0x1000C when they would run past the port table's end.
ChartStatus ServiceList(uint32_t file, const ChartSectionRecord& table, uint32_t port,
                        uint32_t& first, uint32_t& count) {
  // Kept in 64 bits so that a large offset cannot wrap round to a small position and pass the end
  // check below.
  const uint64_t body = uint64_t{table.start} + ChartLongAt(file, HeaderAt(table, port));
  // Both outputs are set even when the check fails, so callers must look at the status before they
  // follow the entries.
  count = ChartWordAt(file, static_cast<uint32_t>(body + kServiceCountAt));
  const uint64_t entries = body + kServicesAt;
  first = static_cast<uint32_t>(entries);
  // A list that ends exactly at the table's end still lies inside it.
  return entries + uint64_t{kServiceEntryBytes} * count <= table.end ? kChartOk
                                                                     : kPortServicesPastEnd;
}

// The port's position record, with the body's symbol offset added when
// `symbol` is set (modulo 2^32, as the 32-bit grid wraps).
ChartStatus PortPosition(const ChartPortContext* context, uint32_t port, int32_t* x, int32_t* y,
                         bool symbol) {
  if (!context || !x || !y) return kPortNoContext;
  *x = *y = 0;
  const ChartSectionRecord* table = ChartPortSection(*context, kPortTableSection);
  const ChartSectionRecord* index = ChartPortSection(*context, kPositionIndexSection);
  if (!table || !index) return kPortSectionMissing;
  const uint32_t file = context->file;
  // The coordinates are written before the kind filter answers; on an earlier failure both stay 0.
  return OnPort(*context, *table, port, [&](int32_t kind) {
    const uint32_t record =
        index->start + ChartLongAt(file, HeaderAt(*table, port) + kPositionRecordAt);
    // Unsigned arithmetic makes the wrap of the sum well defined; signed overflow would be
    // undefined behaviour.
    uint32_t px = ChartLongAt(file, record);
    uint32_t py = ChartLongAt(file, record + 4);
    if (symbol) {
      const uint32_t body = BodyAt(file, *table, port);
      // The offset word is signed and must be sign-extended before the addition: 0xFFFE becomes
      // -2, so an x of 100 gives 98 and not 65634.
      px += static_cast<uint32_t>(static_cast<int16_t>(ChartWordAt(file, body + kSymbolDxAt)));
      py += static_cast<uint32_t>(static_cast<int16_t>(ChartWordAt(file, body + kSymbolDyAt)));
    }
    *x = static_cast<int32_t>(px);
    *y = static_cast<int32_t>(py);
    return KindFilter(*context, kind);
  });
}

// Lists {isService, id} of a node and its next siblings.
ChartStatus ListSiblings(const ServiceTreeNode* nodes, uint32_t node, uint32_t* pairs,
                         uint32_t capacity) {
  // pairs[0] serves as the running count, so the array needs 1 + 2 x capacity elements.
  pairs[0] = 0;
  // Index 0 is the tree's header node, which is never a child or a sibling, so 0 can mark the end
  // of a list.
  if (node == 0) return kPortNotInTree;
  for (; node != 0; node = nodes[node].nextSibling) {
    // Tested only when another node is waiting: a list that exactly fills the array still
    // succeeds.
    if (pairs[0] == capacity) return kPortOutputFull;
    uint32_t* pair = pairs + 1 + 2 * pairs[0];
    pair[0] = nodes[node].isService;
    pair[1] = nodes[node].id;
    ++pairs[0];
  }
  return kChartOk;
}

}  // namespace

ChartStatus ChartPortKindFromWord(uint32_t kindWord, int32_t* kind) {
  if (!kind) return kPortNoContext;
  // Drops the low five bits and keeps the seven above them. The word 0x0220 is 544, and 544 >> 5
  // is 17, which gives kind 5.
  switch ((kindWord >> 5) & 0x7F) {
    case 0:
      *kind = 1;
      return kChartOk;
    case 1:
      *kind = 2;
      return kChartOk;
    case 2:
      *kind = 4;
      return kChartOk;
    case 9:
      *kind = 3;
      return kChartOk;
    case 17:
      *kind = 5;
      return kChartOk;
    case 25:
      *kind = 6;
      return kChartOk;
    default:
      *kind = 0;
      return kPortBadKind;
  }
}

ChartStatus ChartSelectPortKind(ChartPortContext* context, int32_t kind) {
  if (!context) return kPortNoContext;
  // A null walk makes ChartSelectPorts fill the context's own walk.
  return ChartSelectPorts(context, kind, context->mode, nullptr);
}

ChartStatus ChartSelectPorts(ChartPortContext* context, int32_t kind, int32_t mode,
                             ChartPortWalk* walk) {
  if (!context) return kPortNoContext;
  if (kind < 1 || kind > kAllPortKinds) return kPortBadKind;
  if (mode < 1 || mode > kLastMode) return kPortBadMode;
  const ChartSectionRecord* names = ChartPortSection(*context, kNameListSection);
  if (!ChartPortSection(*context, kPortTableSection) || !names) return kPortNoTables;
  ChartPortWalk& w = walk ? *walk : context->walk;
  // The new kind and mode must be in the context before the searches, since the filters read them
  // from there. They stay set even if a search then fails.
  return WithChartSignature(context->file, [&] {
    context->kind = kind;
    context->mode = mode;
    // Clearing the walk also sets the fallback of the searches to 0, so a search without a match
    // yields index 0.
    w = ChartPortWalk{};
    // The search begins one before the index it is given, so the record count makes it start at
    // the last record.
    ChartStatus status =
        ChartPreviousMatchingPort(*context, static_cast<int32_t>(names->recordCount), w);
    if (IsChartError(status)) return status;
    const uint32_t last = w.previous;
    uint32_t first = 0;
    // When last is 0, either record 0 is the only match or there is none; first is 0 in both cases
    // and the second search can be skipped. With matches at 1 and 3 of five records, the backward
    // search stops at 3 and the forward one, started from -1, at 1.
    if (last > 0) {
      status = ChartNextMatchingPort(*context, -1, w);
      if (IsChartError(status)) return status;
      first = w.next;
    }
    w = {first, last, last, first};
    return kChartOk;
  });
}

ChartStatus ChartGetPortKind(const ChartPortContext* context, uint32_t port, int32_t* kind) {
  if (!context || !kind) return kPortNoContext;
  *kind = 0;
  const ChartSectionRecord* table = ChartPortSection(*context, kPortTableSection);
  if (!table) return kPortNoTables;
  // The kind is stored before the filter, so a port of another kind still reports what it is.
  return OnPort(*context, *table, port, [&](int32_t read) {
    *kind = read;
    return KindFilter(*context, read);
  });
}

ChartStatus ChartGetPortName(const ChartPortContext* context, uint32_t port, char* buffer,
                             uint32_t size) {
  if (!context || !buffer) return kPortNoContext;
  if (size < 1) return kPortBadCapacity;
  // Leaves an empty text behind whichever later check fails.
  buffer[0] = 0;
  const ChartSectionRecord* table = ChartPortSection(*context, kPortTableSection);
  const ChartSectionRecord* names = ChartPortSection(*context, kNameListSection);
  if (!table || !names) return kPortSectionMissing;
  const uint32_t file = context->file;
  return OnPort(*context, *table, port, [&](int32_t kind) {
    const uint32_t record = NameRecordAt(file, *table, *names, port);
    // Two steps lead to the text: the port's header gives the name-list record, whose first field
    // gives the text's offset, again from the start of the name list.
    CopyText(file, names->start + ChartLongAt(file, record), buffer, size);
    return KindFilter(*context, kind);
  });
}

ChartStatus ChartGetPortPosition(const ChartPortContext* context, uint32_t port, int32_t* x,
                                 int32_t* y) {
  return PortPosition(context, port, x, y, false);
}

ChartStatus ChartGetPortSymbolPosition(const ChartPortContext* context, uint32_t port,
                                       int32_t* x, int32_t* y) {
  return PortPosition(context, port, x, y, true);
}

ChartStatus ChartGetMainPort(const ChartPortContext* context, uint32_t port,
                             uint32_t* mainPort) {
  if (!context || !mainPort) return kPortNoContext;
  *mainPort = 0;
  const ChartSectionRecord* table = ChartPortSection(*context, kPortTableSection);
  const ChartSectionRecord* names = ChartPortSection(*context, kNameListSection);
  if (!table || !names) return kPortSectionMissing;
  const uint32_t file = context->file;
  return OnPort(*context, *table, port, [&](int32_t kind) {
    const uint32_t offset =
        ChartLongAt(file, NameRecordAt(file, *table, *names, port) + kMainPortAt);
    // An offset of 0 means that the port has no main port. This answer comes before the kind
    // filter, so it is given for ports of any kind; ChartPortPassesMode relies on telling it from
    // the others.
    if (offset == 0) return kPortNoMainPort;
    // No kind is requested: the filter applies to the port asked about, not to its main port.
    const ChartStatus status = ChartPortNumberFromOffset(*context, offset, mainPort, nullptr);
    return IsChartError(status) ? status : KindFilter(*context, kind);
  });
}

ChartStatus ChartFindPortsInArea(const ChartPortContext* context, const ChartPortRect* rect,
                                 int32_t restart, ChartPortRange* range, uint32_t* list,
                                 uint32_t capacity) {
  if (!context || !rect || !range || !list) return kPortNoContext;
  list[0] = 0;
  if (capacity < 1) return kPortBadCapacity;
  // Kind 0 is let through but matches no port, since the decoded kinds run from 1 to 6.
  if (context->kind < 0 || context->kind > kAllPortKinds) return kPortBadKind;
  if (!ChartPortSection(*context, kPortTableSection) ||
      !ChartPortSection(*context, kPositionIndexSection)) {
    return kPortNoTables;
  }
  return WithChartSignature(context->file, [&] {
    // Without restart the range must come from an earlier call with the same rectangle, because
    // only x was used to build it and y is still tested against the rectangle during collection.
    if (restart) {
      const ChartStatus status = ChartFindPortRange(*context, *rect, range);
      // An empty range and a range whose ports all fail the filters give the caller the same
      // answer.
      if (status == kPortNoRangeRecord) return kPortNoneListed;
      if (IsChartError(status)) return status;
    }
    return ChartCollectPortsInRange(*context, *rect, range, list, capacity);
  });
}

ChartStatus ChartBuildServiceTree(const ChartPortContext* context, uint32_t port,
                                  ServiceTreeNode* nodes, uint32_t capacity) {
  if (!context || !nodes) return kPortNoContext;
  if (capacity < 1) return kPortBadNodeCapacity;
  // Gives the caller an empty tree even when a later check fails.
  nodes[0] = ServiceTreeNode{};
  const ChartSectionRecord* table = ChartPortSection(*context, kPortTableSection);
  if (!table || !ChartPortSection(*context, kServiceSection) ||
      !ChartPortSection(*context, kCategorySection)) {
    return kPortSectionMissing;
  }
  const uint32_t file = context->file;
  return OnPort(*context, *table, port, [&](int32_t kind) {
    uint32_t first = 0, count = 0;
    const ChartStatus status = ServiceList(file, *table, port, first, count);
    // Tested before the status, so an empty list answers the same wherever it lies.
    if (count == 0) return kPortNoServices;
    if (status != kChartOk) return status;
    // Slot 0 holds the header node, so it counts as taken and the first free slot is 1.
    uint32_t taken = 1;
    uint32_t next = 1;
    uint32_t leftOut = 0;
    // The loop goes on after a failed insertion: a later service may need fewer nodes because its
    // category is already in the tree. If two slots are free, a service that needs three is left
    // out, but a following one under a known category still fits.
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t id = ChartWordAt(file, first + kServiceEntryBytes * i);
      // A service met once the array is full is left out as much as one
      // whose insertion fails.
      if (taken >= capacity ||
          !InsertServiceIntoTree(*context, nodes, &next, id, &taken, capacity)) {
        ++leftOut;
      }
    }
    // Left-out services take precedence over the kind filter's answer.
    return leftOut > 0 ? kPortOutputFull : KindFilter(*context, kind);
  });
}

ChartStatus ChartListServiceTreeRoots(const ServiceTreeNode* nodes, uint32_t* pairs,
                                      uint32_t capacity) {
  if (capacity < 1) return kPortBadCapacity;
  if (!nodes || !pairs) return kPortNoContext;
  // The top-level nodes are the children of the header node.
  return ListSiblings(nodes, nodes[0].firstChild, pairs, capacity);
}

ChartStatus ChartListServiceTreeChildren(const ServiceTreeNode* nodes, uint32_t isService,
                                         uint32_t id, uint32_t* pairs, uint32_t capacity) {
  // Only categories have children, so a service is refused before the tree is searched.
  if (isService != 0) return kPortBadEntryKind;
  if (capacity < 1) return kPortBadCapacity;
  if (!nodes || !pairs) return kPortNoContext;
  // Starts below the header node, so the header itself can never be taken for a category.
  const uint32_t category = FindServiceTreeNode(nodes, nodes[0].firstChild, 0, id);
  if (category == 0) {
    pairs[0] = 0;
    return kPortNotInTree;
  }
  return ListSiblings(nodes, nodes[category].firstChild, pairs, capacity);
}

ChartStatus ChartSelectTextTable(ChartPortContext* context, uint32_t code) {
  if (!context) return kPortNoContext;
  if (code < 1 || code > kLastTextCode) return kPortBadTextCode;
  const ChartSectionRecord* list = ChartPortSection(*context, kTextTableListSection);
  if (!list) return kPortSectionMissing;
  if (list->recordCount == 0) return kPortNoTextTables;
  const uint32_t file = context->file;
  return WithChartSignature(file, [&] {
    // The first record with the code wins. If none has it, the table selected before stays in
    // place.
    for (uint32_t i = 0; i < list->recordCount; ++i) {
      const uint32_t record = list->start + kRecordsAt + list->recordSize * i;
      if (ChartWordAt(file, record) != code) continue;
      // Both table positions are relative to the context's base, unlike most offsets here, which
      // count from their own section. They are stored as absolute positions.
      const uint32_t table = context->base + ChartLongAt(file, record + 2);
      context->textTable = {table, context->base + ChartLongAt(file, record + kSecondTableAt),
                            ChartWordAt(file, table + kEntryCountAt),
                            ChartWordAt(file, table + kEntrySizeAt)};
      return kChartOk;
    }
    return kPortNoSuchTextTable;
  });
}

ChartStatus ChartGetServiceName(const ChartPortContext* context, uint32_t isService, uint32_t id,
                                char* buffer, uint32_t size) {
  if (!context || !buffer) return kPortNoContext;
  if (size < 1) return kPortBadCapacity;
  buffer[0] = 0;
  if (isService > 1) return kPortBadEntryKind;
  // Position 0 means that no text table has been selected yet.
  const ChartTextTable& table = context->textTable;
  // An entry is at least its u16 string offset.
  if (!ChartPortSection(*context, isService == 1 ? kServiceSection : kCategorySection) ||
      table.position == 0 || table.entrySize < 2) {
    return kPortSectionMissing;
  }
  const uint32_t file = context->file;
  return WithChartSignature(file, [&] {
    uint32_t text = 0;
    const ChartStatus status = ChartReadSectionTextIndex(*context, isService, id, &text);
    if (status != kChartOk) return status;
    // An index the table does not have would read outside it.
    if (text < 1 || text > table.entryCount) return kPortRecordOutside;
    // Text indices count from 1: with 2-byte entries, index 3 lies 4 bytes after the first entry.
    // The string offset found there is relative to the start of the text table.
    const uint32_t entry = table.position + kRecordsAt + table.entrySize * (text - 1);
    CopyText(file, table.position + ChartWordAt(file, entry), buffer, size);
    return kChartOk;
  });
}

ChartStatus ChartGetDataServiceId(const ChartPortContext* context, uint32_t dataClass,
                                  uint32_t* serviceId) {
  if (!context || !serviceId) return kPortNoContext;
  *serviceId = 0;
  // Must come first: it decides whether the data class records can be read at all.
  const ChartStatus has = ChartHasDataClassTable(*context);
  if (has != kChartOk) return has;
  const ChartSectionRecord* classes = ChartPortSection(*context, kDataClassSection);
  if (!classes) return kPortSectionMissing;
  const uint32_t file = context->file;
  return WithChartSignature(file, [&] {
    for (uint32_t i = 0; i < classes->recordCount; ++i) {
      const uint32_t record = classes->start + kRecordsAt + classes->recordSize * i;
      // Only the first record of a class counts; later duplicates are not reached.
      if (ChartWordAt(file, record) != dataClass) continue;
      *serviceId = ChartWordAt(file, record + 2);
      return kChartOk;
    }
    return kPortClassNotListed;
  });
}

ChartStatus ChartGetPortServiceData(const ChartPortContext* context, uint32_t port,
                                    uint32_t serviceId, uint32_t* value) {
  if (!context || !value) return kPortNoContext;
  *value = 0;
  if (serviceId < 1) return kPortBadServiceId;
  const ChartStatus has = ChartHasDataClassTable(*context);
  if (has != kChartOk) return has;
  const ChartSectionRecord* table = ChartPortSection(*context, kPortTableSection);
  if (!table) return kPortSectionMissing;
  const uint32_t file = context->file;
  return OnPort(*context, *table, port, [&](int32_t kind) {
    uint32_t first = 0, count = 0;
    const ChartStatus status = ServiceList(file, *table, port, first, count);
    if (status != kChartOk) return status;
    // A port without the service falls out of the loop with the value still 0 and no error,
    // whereas an entry that is present but holds 0 answers kPortZeroValue. Callers can tell the
    // two apart only by the status.
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t entry = first + kServiceEntryBytes * i;
      if (ChartWordAt(file, entry) != serviceId) continue;
      *value = ChartLongAt(file, entry + 2);
      if (*value == 0) return kPortZeroValue;
      break;
    }
    return KindFilter(*context, kind);
  });
}

}  // namespace tides::chart
