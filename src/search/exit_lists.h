#pragma once
// The highway exit lists and the map object lookups: every exit of a
// highway over all libraries, a page of exits round one exit, the exit a map
// object is (the body of command 57), the highway at a position and a map
// object found again by its name at its position.
//
// The lists take the libraries the highway name list takes (format version
// 3 on; a backup base map only while no regular library offers highways)
// and merge them by the exits' order values, compared unsigned: equal order
// values of several libraries give one row, from the first of them in list
// order. Exits are read as highway_exits.h reads them; an exit whose
// definition is missing keeps its place with empty texts and the order
// value of the exit before it.
//
// Results are 0 unless stated; on any other result the outputs are left to
// the DataSearch client, which empties them.
//
// Context: any task; each call holds the map readers' gate for its whole
// run and opens its own files; nothing is kept between calls.

#include <cstdint>

#include "kernel/handle.h"
#include "kernel/position.h"
#include "kernel/string.h"
#include "map/ky5_features.h"
#include "search/data_search_messages.h"
#include "search/layer.h"
#include "search/search_records.h"

namespace search {

// An exit list row with the exit's order value, the key of the merges.
struct tExitItem {
  tExitListEntry row;
  uint32_t order = 0;
};

// The item of an exit's feature: the reference as given, its exit number
// text and second text, its mile marker in decimal and its order value.
void MakeExitItem(const tExitRef& exit, const tPointFeature& feature, tExitItem& item);

// Every exit of the highway, in order; an empty list when no library holds
// it.
int32_t GetHighwayExits(const tFindEntry& highway, tExitList& exits);

// Up to before rows before the reference exit and after rows after it, the
// reference's own row between them at keyRow; total: the exits of the
// highway in all the libraries that hold it. 1 when the reference names no
// readable exit of a library the list takes.
int32_t GetExitPage(const tExitRef& reference, int16_t before, int16_t after, tExitList& page,
                    int16_t& keyRow, int32_t& total);

// The body of command 57: the exit and the highway of a map object that is
// an exit's item (kind 8), posted with reply 59; always posted, zero and
// empty for any other object or when no exit matches.
void GetExitOfItem(const tExitOfItemArgs& request);
// The answer itself; false, answer zero and empty, when nothing matched.
bool FindExitOfItem(const tHandle& item, tExitRef& exit, tFindEntry& highway);

// The highway whose road lies nearest the position (within 240000 world
// units): 0 with its name entry, 1 when that road is no highway or there is
// none.
int32_t GetHighwayAtPosition(const tMercatorPos& position, tFindEntry& highway);

// The map point one of whose positions is exactly the position and whose
// label (an exit's: its exit label; line breaks as blanks) is the name: 0
// and its item, or 1.
int32_t FindMapItemByName(const tMercatorPos& position, const tString& name, tHandle& item);

}  // namespace search
