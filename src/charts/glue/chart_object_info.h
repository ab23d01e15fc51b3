#pragma once
// What lies under the cursor on a chart, and the details lists of what was
// found there. When a window's chart has taken over the view, the map query
// asks `ChartObjectInfo` instead of walking the maps: the picked chart
// objects (second generation), the nearest nav-aid symbol of the window
// (first generation), and, over either, the nearest harbour, tide station
// or current station, as a map item with its name. The object and port
// information screens then ask, through the map database, for the item's
// details list: `ChartPointObjects` for picked objects, `ChartPortServices`
// for a harbour.
//
// The items (map/map_items.h, origin 0 where the class has one):
//   4  tChartImageItem   a nav aid: image list 2, its symbol, screen x, y
//   5  tChartObjectItem  a harbour: image 0 at its symbol's screen place,
//                        reference = {chart handle, port number}
//   6  tChartSharedItem  picked objects: its member holds a ChartPickedLines
//   7  tChartSharedItem  the same, every line folded into the name
//   10 tStationItem      a tide station: image 25 at its screen place, the
//                        present height and the day's extremes, source =
//                        {chart handle, port number}
//   11 tChartPointItem   a current station: its screen place, the present
//                        current, chartValue = chart handle, object = port
// A chart handle is the file word of the chart the item came from (chart
// index and the query context's stream slot).
//
// Context: the map query (the search service's task) and the map
// database's task. Each call takes the glue's engine-wide mutex and works
// on chart kernel context 1, the queries' own; its stream slot is reset
// when the call ends.

#include <cstdint>

#include "charts/glue/layer.h"
#include "charts/kernel/object_info.h"
#include "kernel/handle.h"
#include "kernel/position.h"
#include "kernel/string.h"
#include "map/map_database.h"
#include "map/map_renderer.h"

namespace charts::glue {

// The chart kernel context of every chart query.
inline constexpr int32_t kChartQueryContext = 1;
// The object kinds the pick looks for: points, soundings, lines, areas.
inline constexpr uint32_t kChartPickKinds = kernel::kPickKindAll;
// Port and service names are read into buffers of this size (31
// characters and the zero).
inline constexpr uint32_t kChartNameBytes = 32;
// A detail line of a picked object: a blank, "[ACRONYM]: " and the value.
// Its value starts after this many characters.
inline constexpr int32_t kDetailLabelChars = 11;

// The lines of the objects picked at a point, as a kind-6 or kind-7 item
// keeps them (in its shared member: a plain block, freed with the item).
struct ChartPickedLines {
  int32_t count;
  char lines[kernel::kInfoLineCount][kernel::kInfoLineBytes];
  // The query's screen position.
  int32_t x, y;
  // The file word of the chart the objects were picked on.
  uint32_t chart;
};
// The lines a kind-6 or kind-7 item of the chart engine holds; null for
// any other item.
const ChartPickedLines* PickedLinesOf(const ::kernel::tHandle& item);

// What the window's chart shows at a world position within `radius`
// screen pixels of it. found = true with the item, its name as `text` and
// the item's kind; else found = false, an empty item and text, kind 0.
// Nothing is found when no chart is chosen for the view, and on a
// first-generation chart while the window's chart is hidden.
void ChartObjectInfo(map::tMapRenderer& renderer, const ::kernel::tMercatorPos& position,
                     int32_t radius, bool& found, ::kernel::tHandle& item, ::kernel::tString& text,
                     int32_t& kind);

// The objects of a kind-6 item as a details list: title "Point Objects",
// one entry per object (its header line, capitalised) with its detail
// lines (each without its label, capitalised). False (the list with the
// title alone) when the item holds no lines or is no such item.
bool ChartPointObjects(const ::kernel::tHandle& item, map::tChartDetailsList& list);

// The services of a kind-5 item's harbour as a details list: title = the
// port's name (capitalised), its position, one entry per top-level service
// category with the names below it (all capitalised). False (the list
// empty) when the item is no harbour of the chart engine or its chart's
// port tables cannot be opened.
bool ChartPortServices(const ::kernel::tHandle& item, map::tChartDetailsList& list);

// The text a kind-6 or kind-7 item is named by, from the picked lines:
// the first line, then the depth range (DRVAL1 " - " DRVAL2), VALDCO and
// VERDAT values of the lines right after it, each on a line of its own.
// When those were all the lines, folded = true. Otherwise the first
// "functn" and the first "abrchr" detail line among the lines after the
// first (a line led by a blank that matches neither is passed over, any
// other line ends the search) each add a line of their value, and the
// text ends with "...". Compares and cuts only what a line holds.
::kernel::tString FoldPickedLines(const char (*lines)[kernel::kInfoLineBytes], int32_t count,
                                  bool& folded);

}  // namespace charts::glue
