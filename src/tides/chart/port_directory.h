#pragma once
// The chart port directory: a chart's harbours, tide stations, tidal-current
// stations and further port kinds, each with a name, a position, a symbol
// offset and a list of services (ordinary services named through a tree of
// service categories, or the reference to the port's tide or current data).
// It selects the kind of port a context works on, reads ports by number,
// lists the ports in a rectangle, builds a port's service tree and resolves
// a port's station data. The glue reaches it through its port-query port,
// which src/app binds; the chart tide queries call it directly.
//
// Every operation takes a context that glue::ChartOpenPortTables has filled
// and returns a ChartStatus (charts/kernel/port_status.h). Arguments are
// checked before anything is read (a bad port number reads no byte); an
// operation that reads the file checks its signature before (a failure is
// returned at once) and after (a failure replaces the result).
//
// Port number n: the n-th header of the port table, 1 .. its record count.
// Port kinds from the kind word's code (bits 5..11): 0 -> 1 harbour, 1 -> 2,
// 2 -> 4, 9 -> 3, 17 -> 5 tide station, 25 -> 6 tidal-current station.
// The kind filter: an operation on a port of another kind than the selected
// one (unless kind 7 is selected) fills its outputs all the same and
// answers 0x10010012. Port body: u16 kind word, s16 symbol dx, s16 dy, u16
// N, N x {u16 service id, u32 value}.
//
// Texts are copied byte by byte into the caller's buffer up to their zero
// or until the buffer is full; its last byte is then always 0, so a longer
// text is cut to buffer size - 1 bytes.

#include <cstdint>

#include "tides/chart/port_helpers.h"

namespace tides::chart {

// The port kind of a kind word; kind 0 and 0x1000A for a code not listed.
ChartStatus ChartPortKindFromWord(uint32_t kindWord, int32_t* kind);

// ChartSelectPorts with the context's own mode and walk.
ChartStatus ChartSelectPortKind(ChartPortContext* context, int32_t kind);

// Selects kind (1 .. 7) and mode (1 .. 3) and fills the walk (the context's
// own without one; a given one is cleared first) with the first and last
// name-list indices of the ports that pass both filters: {first, last,
// last, first}, all 0 when none does. 0x10001; 0x1000A; 0x1000B; 0x10010001
// without a port table or name list; the signature; a read's error.
ChartStatus ChartSelectPorts(ChartPortContext* context, int32_t kind, int32_t mode,
                             ChartPortWalk* walk);

// The port's kind (1 .. 6). 0x10001 without an output; 0x10010001 without
// a port table; 0x10002; 0x1000A for a code not listed; 0x10010012.
ChartStatus ChartGetPortKind(const ChartPortContext* context, uint32_t port, int32_t* kind);

// The port's name. 0x10001; 0x10003 for a buffer size below 1; 0x10008
// without a port table or name list; 0x10002; 0x1000A before anything is
// copied; 0x10010012 after copying.
ChartStatus ChartGetPortName(const ChartPortContext* context, uint32_t port, char* buffer,
                             uint32_t size);

// The port's position record, and that plus the body's symbol offset.
// 0x10001; 0x10008 without a port table or position index; 0x10002;
// 0x1000A; 0x10010012.
ChartStatus ChartGetPortPosition(const ChartPortContext* context, uint32_t port, int32_t* x,
                                 int32_t* y);
ChartStatus ChartGetPortSymbolPosition(const ChartPortContext* context, uint32_t port,
                                       int32_t* x, int32_t* y);

// The port's main port (0 and 0x10010002 when it has none). 0x10001;
// 0x10008 without a port table or name list; 0x10002; 0x10009 for a main
// port offset outside the port table; 0x1000A; 0x10010012.
ChartStatus ChartGetMainPort(const ChartPortContext* context, uint32_t port,
                             uint32_t* mainPort);

// Lists (list[0] the count, then at most `capacity` port numbers) the ports
// of the selected kind and mode whose position lies in the rectangle. With
// `restart` set the range is first set from the rectangle; else the walk
// goes on where the previous call left the range. 0x80000000 with a port
// listed; 0x1001000F with none; 0x10010010 when the list is full (call
// again without restart to go on). 0x10001; 0x10003 for a capacity below
// 1; 0x1000A for a selected kind outside 0 .. 7; 0x10010001 without a port
// table or position index; the signature; a read's error.
ChartStatus ChartFindPortsInArea(const ChartPortContext* context, const ChartPortRect* rect,
                                 int32_t restart, ChartPortRange* range, uint32_t* list,
                                 uint32_t capacity);

// Builds the tree of the port's services and the categories above them in
// the caller's array of `capacity` nodes (the header included). 0x10001;
// 0x10005 for a capacity below 1; 0x10008 without a port table, services
// or categories; 0x10002; 0x1000C when the service list runs past the port
// table's end; 0x10010004 when the port has none; 0x10010005 when services
// were left out for want of nodes (those inserted stay); 0x10010012.
ChartStatus ChartBuildServiceTree(const ChartPortContext* context, uint32_t port,
                                  ServiceTreeNode* nodes, uint32_t capacity);

// Writes pairs[0] = the count, then {isService, id} of each top-level node
// (or of each child of the category `id`, found anywhere in the tree) in
// list order, at most `capacity` pairs. 0x10003 for a capacity below 1;
// 0x10001; 0x10004 for isService other than 0; 0x10010006 when the tree is
// empty or the category is missing or has no children; 0x10010005 when
// more nodes remain.
ChartStatus ChartListServiceTreeRoots(const ServiceTreeNode* nodes, uint32_t* pairs,
                                      uint32_t capacity);
ChartStatus ChartListServiceTreeChildren(const ServiceTreeNode* nodes, uint32_t isService,
                                         uint32_t id, uint32_t* pairs, uint32_t capacity);

// Selects the text table whose text table list record carries the code.
// 0x10001; 0x10006 for a code outside 1 .. 6; 0x10008 without the text
// table list; 0x1000E when it has no records; 0x10010008 when no record
// carries the code; the signature.
ChartStatus ChartSelectTextTable(ChartPortContext* context, uint32_t code);

// The text of a service (isService 1) or category (0) from the selected
// text table. 0x10001; 0x10003; 0x10004; 0x10008 without the section or a
// selected text table; 0x1001000C for an id outside the section's records
// or a text index outside the text table.
ChartStatus ChartGetServiceName(const ChartPortContext* context, uint32_t isService, uint32_t id,
                                char* buffer, uint32_t size);

// The service id under which ports list the station data of a data class
// (13 tide, 14 current). 0x10001; 0x10010015 without a data class table;
// 0x10008 when its records are too narrow; 0x10010020 when the class is not
// listed.
ChartStatus ChartGetDataServiceId(const ChartPortContext* context, uint32_t dataClass,
                                  uint32_t* serviceId);

// The value of the port's first service entry with the id; 0 (and
// success) when it has none. 0x10001; 0x10012 for a service id below 1;
// 0x10010015 without a data class table; 0x10008 without a port table;
// 0x10002; 0x1000C; 0x10010014 when the value is 0; 0x10010012 (the value
// still given).
ChartStatus ChartGetPortServiceData(const ChartPortContext* context, uint32_t port,
                                    uint32_t serviceId, uint32_t* value);

}  // namespace tides::chart
