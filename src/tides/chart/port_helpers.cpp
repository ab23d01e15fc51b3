/*
 * Carries out the searches behind the port directory: walking the name list under the kind and
 * mode filters, finding ports in a rectangle, and inserting services into a category tree.
 * Name-list and position records refer to a port by the offset of its header, which
 * ChartPortNumberFromOffset turns into a number and a kind for the filters. An area query first
 * narrows the position index to at most two runs by x, and then consumes those runs while it tests
 * y and the filters. The mode filter goes back to the directory's ChartGetMainPort, so the two
 * sources depend on each other.
 */
#include "tides/chart/port_helpers.h"

#include <algorithm>
#include <utility>

#include "charts/kernel/chart_file_helpers.h"
#include "tides/chart/port_directory.h"

namespace tides::chart {

using namespace charts::glue;

namespace {

// Every record position is built on this, so that record 0 lies just behind the section header.
constexpr uint32_t kRecordsAt = kSectionHeaderBytes;
// Field offsets within records.
constexpr uint32_t kTextIndexAt = 2;
constexpr uint32_t kParentAt = 4;
constexpr uint32_t kOwnHeaderAt = 8;
constexpr uint32_t kPositionYAt = 4;
constexpr uint32_t kPositionHeaderAt = 8;

// Record i (from 0) of a section.
uint32_t RecordAt(const ChartSectionRecord& section, uint32_t i) {
  // Takes an index from 0, while ports, services and categories are numbered from 1; callers with
  // such a number pass id - 1.
  return section.start + kRecordsAt + section.recordSize * i;
}

// Coordinates are stored as 32-bit words and must be read as signed, or western positions would
// compare as very large values.
int32_t PositionX(const ChartPortContext& context, const ChartSectionRecord& index, int32_t i) {
  return static_cast<int32_t>(ChartLongAt(context.file, RecordAt(index, static_cast<uint32_t>(i))));
}

// Whether name-list record i names a port that passes both filters; an
// error of the reads is `status`.
bool Matches(const ChartPortContext& context, const ChartSectionRecord& names, uint32_t i,
             ChartStatus& status) {
  const uint32_t offset = ChartLongAt(context.file, RecordAt(names, i) + kOwnHeaderAt);
  uint32_t port = 0;
  int32_t kind = 0;
  status = ChartPortNumberFromOffset(context, offset, &port, &kind);
  // A false result has two meanings, so the caller must look at the status to tell an error from a
  // record that was filtered out.
  if (IsChartError(status)) return false;
  // The kind is already known here, while the mode may need further reads, so the kind is tested
  // first.
  if (!ChartPortPassesKind(context, kind)) return false;
  bool accepted = false;
  status = ChartPortPassesMode(context, port, &accepted);
  return !IsChartError(status) && accepted;
}

// From name-list record `from` on in steps of `step` (+1 or -1), within
// the list: the first record that passes both filters becomes `found`;
// with none `found` becomes `otherwise`. An error of the reads ends the
// walk.
ChartStatus FirstMatching(const ChartPortContext& context, const ChartSectionRecord& names,
                          int64_t from, int64_t step, uint32_t otherwise, uint32_t& found) {
  // 64-bit indices keep the steps beyond either end of a 32-bit range from overflowing. The start
  // is clamped to the list; with an empty list the loop does not run and the fallback is returned.
  const int64_t count = names.recordCount;
  const int64_t start = step > 0 ? std::max<int64_t>(from, 0) : std::min(from, count - 1);
  for (int64_t i = start; i >= 0 && i < count; i += step) {
    ChartStatus status = kChartOk;
    if (Matches(context, names, static_cast<uint32_t>(i), status)) {
      found = static_cast<uint32_t>(i);
      return kChartOk;
    }
    if (IsChartError(status)) return status;
  }
  found = otherwise;
  return kChartOk;
}

// The category of a service, or the parent of a category.
uint32_t Above(const ChartSectionRecord& section, uint32_t file, uint32_t id) {
  // The parent field lies at the same offset in service and category records, so one function
  // serves both. The id must be at least 1.
  return ChartWordAt(file, RecordAt(section, id - 1) + kParentAt);
}

// The run of records around `found` whose x lies in [xMin, xMax].
ChartPortRun Widen(const ChartPortContext& context, const ChartSectionRecord& index,
                   int32_t found, int32_t xMin, int32_t xMax) {
  // Relies on the index being sorted by x: the first record outside the limits on either side ends
  // the run. The position tests keep the reads within the index.
  ChartPortRun run{found, found};
  while (run.first > 0 && PositionX(context, index, run.first - 1) >= xMin) --run.first;
  const int32_t last = static_cast<int32_t>(index.recordCount) - 1;
  while (run.last < last && PositionX(context, index, run.last + 1) <= xMax) ++run.last;
  return run;
}

// Binary search for a record whose x lies in [xMin, xMax]; an empty run
// when there is none.
ChartPortRun SearchRun(const ChartPortContext& context, const ChartSectionRecord& index,
                       int32_t xMin, int32_t xMax) {
  int32_t lower = 0;
  int32_t upper = static_cast<int32_t>(index.recordCount) - 1;
  // Any hit will do, since Widen finds the ends. With x values 10, 20, 30, 40 and limits 15 to 30,
  // middle is 2 and x is 30; widening then gives the run {1, 2}. Both limits are inclusive.
  while (lower <= upper) {
    // The middle is rounded up, which still ends, because either branch excludes the middle record
    // itself.
    const int32_t middle = lower + (upper - lower + 1) / 2;
    const int32_t x = PositionX(context, index, middle);
    if (x > xMax) {
      upper = middle - 1;
    } else if (x < xMin) {
      lower = middle + 1;
    } else {
      return Widen(context, index, middle, xMin, xMax);
    }
  }
  return ChartPortRun{0, -1};
}

// Holds for the {0, -1} of a failed search as well as for a run that collection has used up by
// moving its first past its last.
bool Empty(const ChartPortRun& run) {
  return run.first > run.last;
}

}  // namespace

// The inverse of ChartPortNumberFromOffset. The port number must be 1 or more; it is not checked
// here.
ChartStatus ChartEntryOffset(const ChartPortContext* context, uint32_t port, uint32_t* offset) {
  if (!context || !offset) return kPortNoContext;
  const ChartSectionRecord* table = ChartPortSection(*context, kPortTableSection);
  if (!table) return kPortNoTables;
  *offset = kRecordsAt + table->recordSize * (port - 1);
  return kChartOk;
}

ChartStatus ChartPortNumberFromOffset(const ChartPortContext& context, uint32_t offset,
                                      uint32_t* port, int32_t* kind) {
  const ChartSectionRecord* table = ChartPortSection(context, kPortTableSection);
  if (!table) return kPortSectionMissing;
  const uint32_t stored = ChartLongAt(context.file, table->start);
  // The first long of the port table bounds the headers from above. The lower bound also keeps the
  // subtraction below from wrapping.
  if (offset < kRecordsAt || offset >= stored) return kPortOutsideSection;
  // With 12-byte headers, an offset 24 bytes past the first header gives 24 / 12 + 1 = port 3.
  if (port) *port = (offset - kRecordsAt) / table->recordSize + 1;
  // Callers that need only the number pass no kind and are spared the reads of the port's body.
  if (!kind) return kChartOk;
  const uint32_t body = ChartLongAt(context.file, table->start + offset);
  return ChartPortKindFromWord(ChartWordAt(context.file, table->start + body), kind);
}

ChartStatus ChartReadSectionTextIndex(const ChartPortContext& context, uint32_t isService,
                                      uint32_t id, uint32_t* index) {
  const ChartSectionRecord* section =
      ChartPortSection(context, isService == 1 ? kServiceSection : kCategorySection);
  if (!section) return kPortSectionMissing;
  if (id < 1 || id > section->recordCount) return kPortRecordOutside;
  *index = ChartWordAt(context.file, RecordAt(*section, id - 1) + kTextIndexAt);
  return kChartOk;
}

ChartStatus ChartNextMatchingPort(const ChartPortContext& context, int32_t a,
                                  ChartPortWalk& walk) {
  const ChartSectionRecord* names = ChartPortSection(context, kNameListSection);
  if (!names) return kPortNoTables;
  // Record a itself is not considered. When no match follows, next becomes the walk's first, so
  // stepping wraps round: in a walk from 1 to 3, the step after 3 leads to 1.
  return FirstMatching(context, *names, int64_t{a} + 1, 1, walk.first, walk.next);
}

ChartStatus ChartPreviousMatchingPort(const ChartPortContext& context, int32_t a,
                                      ChartPortWalk& walk) {
  const ChartSectionRecord* names = ChartPortSection(context, kNameListSection);
  if (!names) return kPortNoTables;
  // Mirrors the forward step, wrapping to the walk's last.
  return FirstMatching(context, *names, int64_t{a} - 1, -1, walk.last, walk.previous);
}

bool ChartPortPassesKind(const ChartPortContext& context, int32_t kind) {
  return context.kind == kAllPortKinds || context.kind == kind;
}

ChartStatus ChartPortPassesMode(const ChartPortContext& context, uint32_t port, bool* accepted) {
  *accepted = false;
  // Answered without a read, which spares the main-port lookup for each record.
  if (context.mode == kAllPortsMode) {
    *accepted = true;
    return kChartOk;
  }
  uint32_t mainPort = 0;
  const ChartStatus status = ChartGetMainPort(&context, port, &mainPort);
  if (IsChartError(status)) return status;
  // Having no main port is an answer here, not an error. Mode 1 accepts ports without one, the
  // remaining mode those with one.
  const bool hasMain = status != kPortNoMainPort;
  *accepted = context.mode == 1 ? !hasMain : hasMain;
  // May be a status other than kChartOk although the test succeeded, so callers must check it with
  // IsChartError.
  return status;
}

uint32_t FindServiceTreeNode(const ServiceTreeNode* nodes, uint32_t node, uint32_t isService,
                             uint32_t id) {
  // Searches depth first, each node before its children and those before its next sibling. The
  // type is compared along with the id because services and categories are numbered separately.
  for (; node != 0; node = nodes[node].nextSibling) {
    if (nodes[node].isService == isService && nodes[node].id == id) return node;
    const uint32_t below = FindServiceTreeNode(nodes, nodes[node].firstChild, isService, id);
    if (below != 0) return below;
  }
  return 0;
}

int32_t InsertServiceIntoTree(const ChartPortContext& context, ServiceTreeNode* nodes,
                              uint32_t* nextFree, uint32_t serviceId, uint32_t* count,
                              uint32_t capacity) {
  const ChartSectionRecord* services = ChartPortSection(context, kServiceSection);
  const ChartSectionRecord* categories = ChartPortSection(context, kCategorySection);
  if (!nodes || !nextFree || !count || !services || !categories) return 0;
  // Works on copies of the counters. A failure leaves the caller's values alone, so the next
  // insertion reuses the slots.
  uint32_t taken = *count;
  uint32_t next = *nextFree;
  // A node is taken only once the array has room for it, so a failed
  // insertion has written nothing the tree links to.
  if (taken >= capacity || next >= capacity) return 0;
  uint32_t top = next++;
  nodes[top] = {serviceId, 1, 0, 0};
  ++taken;
  uint32_t c = Above(*services, context.file, serviceId);
  uint32_t found = 0;
  // Builds the chain upwards until it meets a category already in the tree or runs out of parents.
  // In an empty tree, service 7 in category 3 under category 1 takes nodes 1, 2 and 3, and node 3
  // goes below the header.
  while (c != 0) {
    found = FindServiceTreeNode(nodes, nodes[0].firstChild, 0, c);
    if (found != 0) break;
    // A chain that needs a node more than the array holds (a category
    // cycle among them) fails here.
    if (taken >= capacity || next >= capacity) return 0;
    const uint32_t node = next++;
    nodes[node] = {c, 0, top, 0};
    top = node;
    ++taken;
    c = Above(*categories, context.file, c);
  }
  // When no known category was met, found is 0 and the chain hangs from the header node. New nodes
  // go to the front, so siblings are listed in reverse order of insertion.
  ServiceTreeNode& parent = nodes[found];
  nodes[top].nextSibling = parent.firstChild;
  parent.firstChild = top;
  *count = taken;
  *nextFree = next;
  return 1;
}

ChartStatus ChartFindPortRange(const ChartPortContext& context, const ChartPortRect& rect,
                               ChartPortRange* range) {
  const ChartSectionRecord* index = ChartPortSection(context, kPositionIndexSection);
  if (!index) return kPortNoTables;
  // Both runs start out empty, so a range left from an earlier query cannot leak into this one.
  range->runs[0] = range->runs[1] = ChartPortRun{0, -1};
  if (index->recordCount == 0) return kPortNoRangeRecord;
  if (rect.xMax < rect.xMin) {
    // Across the 180° meridian: the ports east of x min and those west of
    // x max, in two runs.
    range->runs[0] = SearchRun(context, *index, rect.xMin, kPortWorldEast);
    range->runs[1] = SearchRun(context, *index, kPortWorldWest, rect.xMax);
    // Keeps the first run non-empty whenever either is, so the final test needs to look at that
    // one only.
    if (Empty(range->runs[0])) std::swap(range->runs[0], range->runs[1]);
  } else {
    range->runs[0] = SearchRun(context, *index, rect.xMin, rect.xMax);
  }
  return Empty(range->runs[0]) ? kPortNoRangeRecord : kChartOk;
}

ChartStatus ChartCollectPortsInRange(const ChartPortContext& context, const ChartPortRect& rect,
                                     ChartPortRange* range, uint32_t* list, uint32_t capacity) {
  const ChartSectionRecord* index = ChartPortSection(context, kPositionIndexSection);
  if (!index) return kPortNoTables;
  list[0] = 0;
  for (ChartPortRun& run : range->runs) {
    while (!Empty(run)) {
      const uint32_t at = RecordAt(*index, static_cast<uint32_t>(run.first));
      // Moved on before any test, so a skipped record cannot stall the loop and a later call
      // resumes behind the last port listed.
      ++run.first;
      const int32_t y = static_cast<int32_t>(ChartLongAt(context.file, at + kPositionYAt));
      if (y < rect.yMin || y > rect.yMax) continue;
      uint32_t port = 0;
      int32_t kind = 0;
      ChartStatus status = ChartPortNumberFromOffset(
          context, ChartLongAt(context.file, at + kPositionHeaderAt), &port, &kind);
      if (IsChartError(status)) return status;
      if (!ChartPortPassesKind(context, kind)) continue;
      bool accepted = false;
      status = ChartPortPassesMode(context, port, &accepted);
      if (IsChartError(status)) return status;
      if (!accepted) continue;
      // Element 0 is the count, so the list needs capacity + 1 elements.
      list[++list[0]] = port;
      // Reported as soon as the list is full, even if nothing more would follow; the next call may
      // then find no port.
      if (list[0] >= capacity) return kPortListFull;
    }
  }
  return list[0] > 0 ? kChartOk : kPortNoneListed;
}

}  // namespace tides::chart
