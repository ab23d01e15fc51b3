#pragma once
// The port directory's building blocks (its public operations:
// tides/chart/port_directory.h): port numbers from header offsets, the
// texts' indices, the walks over the name list, the mode filter, the
// service tree's insertion and search, and the search of the position
// index for a rectangle. They read the file without checking its
// signature: the operations that call them check it around their reads.
//
// Sections (glue/chart_port_context.h has the directory): records from the
// section's start + 12. Port table (10): its first u32 is its stored length
// L, port header n at 12 + record size x (n - 1) = {u32 body offset, u32
// position record offset from the position index's start, u32 name record
// offset from the name list's start}. Name list (9): {u32 name offset, u32
// main port's header offset or 0, u32 own header offset}. Position index
// (8): {s32 x, s32 y, u32 header offset}, sorted by x. Categories (6) and
// services (7): {u16, u16 text index, u16 parent or category}.

#include <cstdint>

#include "charts/glue/chart_port_context.h"
#include "charts/glue/chart_port_records.h"
#include "charts/kernel/chart_status.h"
#include "charts/kernel/port_status.h"
#include "tides/chart/layer.h"

namespace tides::chart {

using charts::glue::ChartPortContext;
using charts::glue::ChartPortWalk;
using charts::glue::ChartSectionRecord;

using charts::glue::ChartPortRect;
using charts::glue::ChartPortRange;
using charts::glue::ChartPortRun;
using charts::glue::ServiceTreeNode;

// The easternmost and westernmost chart x.
inline constexpr int32_t kPortWorldEast = 20038300;
inline constexpr int32_t kPortWorldWest = -20038300;

// 12 + port table record size x (n - 1): port header n from the port
// table's start, unchecked. 0x10001 without a context or an output;
// 0x10010001 without a port table.
ChartStatus ChartEntryOffset(const ChartPortContext* context, uint32_t port, uint32_t* offset);

// The port whose header lies at offset o from the port table's start: o
// must lie in 12 .. L - 1 (else 0x10009); port = (o - 12) / record size +
// 1. With `kind` given, the port's kind is read from the body its header
// names (ChartPortKindFromWord's result is returned). 0x10008 without a
// port table.
ChartStatus ChartPortNumberFromOffset(const ChartPortContext& context, uint32_t offset,
                                      uint32_t* port, int32_t* kind);

// The text index of a service (isService 1, section 7) or category (0,
// section 6) record: 0x10008 without the section; 0x1001000C for an id
// outside 1 .. record count.
ChartStatus ChartReadSectionTextIndex(const ChartPortContext& context, uint32_t isService,
                                      uint32_t id, uint32_t* index);

// The first name-list record after index a (forwards: a + 1 .. last; the
// walk's next index) or before it (backwards: a - 1 .. 0; its previous
// index) whose port passes the kind and the mode filters. With none the
// next index becomes the walk's first, the previous its last. An error of
// the reads is returned at once; else 0x80000000. 0x10010001 without a
// name list.
ChartStatus ChartNextMatchingPort(const ChartPortContext& context, int32_t a, ChartPortWalk& walk);
ChartStatus ChartPreviousMatchingPort(const ChartPortContext& context, int32_t a, ChartPortWalk& walk);

// Whether the kind filter passes a port's kind: the selected kind is 7 or
// the port's.
bool ChartPortPassesKind(const ChartPortContext& context, int32_t kind);

// Mode 3 accepts every port (0x80000000); else the port's main port is read
// (ChartGetMainPort): mode 1 accepts a port without one (0x10010002), mode
// 2 a port with one. The main port read's result is returned, errors
// included.
ChartStatus ChartPortPassesMode(const ChartPortContext& context, uint32_t port, bool* accepted);

// Depth first from `node` along its siblings (a node, then its first
// child's subtree, then its next sibling): the first node of that kind and
// id, 0 for none.
uint32_t FindServiceTreeNode(const ServiceTreeNode* nodes, uint32_t node, uint32_t isService,
                             uint32_t id);

// Inserts a service and the chain of its categories up to the first one
// already in the tree (or to the top), linked in first among that
// category's children (or among the top-level nodes). New nodes are taken
// from *nextFree on; the insertion fails (0, the tree, *nextFree and *count
// unchanged) when it needs a node beyond the capacity: the array holds
// `capacity` nodes, the header included. 1 when inserted.
int32_t InsertServiceIntoTree(const ChartPortContext& context, ServiceTreeNode* nodes,
                              uint32_t* nextFree, uint32_t serviceId, uint32_t* count,
                              uint32_t capacity);

// Fills the range with the runs of position index records whose x lies in
// the rectangle's x range (binary search, then outwards to the ends of the
// run). 0x1001000E when no record lies in it (at once for an empty index);
// 0x10010001 without a position index.
ChartStatus ChartFindPortRange(const ChartPortContext& context, const ChartPortRect& rect,
                               ChartPortRange* range);

// Lists (list[0] the count, then at most `capacity` port numbers) the ports
// of the range's records whose y lies in the rectangle and which pass the
// kind and mode filters. When the list is full after a record, the range
// moves past it and the result is 0x10010010; at the end 0x80000000 with a
// port listed, else 0x1001000F. An error of the reads is returned at once.
ChartStatus ChartCollectPortsInRange(const ChartPortContext& context, const ChartPortRect& rect,
                                     ChartPortRange* range, uint32_t* list, uint32_t capacity);

}  // namespace tides::chart
