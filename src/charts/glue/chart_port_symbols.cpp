/*
 * Walks the ports of the current map's cell and draws a symbol for each by its kind.
 * ForEachChartPort opens the port tables, fetches ports in batches through the bound queries and
 * turns each symbol position into a screen point; ChartDrawPorts passes it a callback that hands
 * the point to PortSymbols. The walk works on the port context inside the kernel context, and the
 * tide and current lookups made while drawing use that same context, so opening, kind selection
 * and time offset must come before the first visit.
 */
#include "charts/glue/chart_port_symbols.h"

#include "charts/glue/chart_catalogue.h"
#include "charts/glue/chart_nav_aids.h"
#include "charts/glue/chart_port_queries.h"
#include "charts/glue/chart_station_values.h"
#include "charts/kernel/map_conversions.h"
#include "map/station_symbols.h"

namespace charts::glue {

using kernel::ChartPoint;
using kernel::ChartStatus;
using kernel::IsChartError;
using kernel::kChartOk;

namespace {

constexpr ChartStatus kMorePorts = 0x10010010;
constexpr ChartStatus kNoPortListed = 0x1001000F;
constexpr ChartStatus kPortValueOfOtherKind = 0x10010012;

// The map's cell bounds and the conversion of a chart point to a map pixel,
// for either generation.
struct PortMap {
  // FindPortMap sets one of the two pointers; the methods test `first` and otherwise dereference
  // `second`, so they may be called only after it succeeded.
  const kernel::MapContext* first = nullptr;
  const kernel::MapContext2* second = nullptr;

  uint32_t File() const { return first ? first->cell.file : second->cell.file; }
  ChartPortRect Bounds() const {
    // Left, bottom, right, top fill xMin, yMin, xMax, yMax in that order, so bottom is the lower y
    // of the search rectangle.
    return first ? ChartPortRect{first->cell.left, first->cell.bottom, first->cell.right,
                                 first->cell.top}
                 : ChartPortRect{second->cell.left, second->cell.bottom, second->cell.right,
                                 second->cell.top};
  }
  // Goes from chart to cell and from cell to pixel; if either step fails the answer is false and
  // the pixel must not be used.
  bool ToPixel(ChartPoint point, ChartPoint* pixel) const {
    ChartPoint cell{};
    if (first) {
      return !IsChartError(kernel::MapChartToCell(first, &point, &cell)) &&
             !IsChartError(kernel::MapCellToPixel(first, &cell, pixel));
    }
    return !IsChartError(kernel::MapChartToCell2(second, &point, &cell)) &&
           !IsChartError(kernel::MapCellToPixel2(second, &cell, pixel));
  }
};

bool FindPortMap(ChartKernelContext* context, PortMap* out) {
  if (context->generation == kChartGeneration2) {
    kernel::MapContext2* map = nullptr;
    if (GetMapContext2(context, &map) != kChartOk) return false;
    out->second = map;
  } else {
    kernel::MapContext* map = nullptr;
    if (GetMapContext(context, &map) != kChartOk) return false;
    out->first = map;
  }
  return true;
}

// Draws one port at its screen position, by its kind and the switches.
class PortSymbols {
 public:
  PortSymbols(const ChartObjectPass& pass, int32_t now) : pass_(pass), now_(now) {}

  void Draw(uint32_t port, int32_t kind, graphics::tPoint32 at) {
    map::tMapRenderer& r = *pass_.renderer;
    map::tMapDrawTarget& target = r.Target();
    const ChartLayerSwitchSet& on = pass_.switches;
    ChartPortContext* tables = &pass_.context->port;
    if (kind == kHarbourPort) {
      if (on.ports) {
        target.DrawImage(at.x + kHarbourShiftX, at.y + kHarbourShiftY, kHarbourImage,
                         graphics::tImageHalo::kNone);
      }
      return;
    }
    // Harbours have returned by now, so this switch does not affect them.
    if (!on.tidesAndCurrents) return;
    if (kind == kTideStationPort && ChartPortHasData(tables, port, kTideDataClass)) {
      if (!on.tideDetail) {
        target.DrawImage(at.x, at.y, kTideStationImage, graphics::tImageHalo::kNone);
        return;
      }
      navigation::tTideEvent now, highest, lowest;
      // The visibility test stands first, so no prediction is asked for a symbol that cannot show.
      // A failed query leaves the station undrawn rather than falling back to the plain image.
      if (map::TideSymbolMayBeVisible(r, at) && ChartTideNow(tables, port, now_, &now) &&
          ChartTideExtremes(tables, port, now_, &highest, &lowest)) {
        map::tSavedDrawState saved(target);
        map::DrawTideSymbol(r, at, TideValue(now), TideValue(highest), TideValue(lowest),
                            graphics::tImageHalo::kNone);
        // ChartDrawPorts selects the chart symbol list just once, ahead of the walk, so it is
        // selected again here for the plain images of later ports.
        target.SelectImageList(kChartSymbolImageList);
      }
    } else if (kind == kCurrentStationPort && ChartPortHasData(tables, port, kCurrentDataClass)) {
      if (!on.tideDetail) {
        target.DrawImage(at.x, at.y, kCurrentStationImage, graphics::tImageHalo::kNone);
        return;
      }
      navigation::tCurrentEvent current;
      if (map::CurrentArrowMayBeVisible(r, at) && ChartCurrentNow(tables, port, now_, &current)) {
        map::tSavedDrawState saved(target);
        map::DrawCurrentArrow(r, at, {current.kind, current.speed, current.direction}, false);
        target.SelectImageList(kChartSymbolImageList);
      }
    }
  }

 private:
  static map::tTideValue TideValue(const navigation::tTideEvent& e) { return {e.kind, e.height}; }

  const ChartObjectPass& pass_;
  const int32_t now_;
};

}  // namespace

bool ChartPortHasData(ChartPortContext* port, uint32_t portNumber, uint32_t dataClass) {
  const tChartPortQueries& q = BoundChartPortQueries();
  uint32_t service = 0;
  if (q.getDataServiceId(port, dataClass, &service) != kChartOk) return false;
  // Starts at 0, so an answer of the other kind that leaves the value unwritten counts as no data.
  uint32_t value = 0;
  const ChartStatus s = q.getPortServiceData(port, portNumber, service, &value);
  return s == kChartOk || (s == kPortValueOfOtherKind && value != 0);
}

ChartStatus ForEachChartPort(const ChartObjectPass& pass, const tChartPortVisit& each) {
  if (!pass.renderer || !pass.context) return kernel::kChart1MissingArgument;
  ChartKernelContext* context = pass.context;
  PortMap portMap;
  if (!FindPortMap(context, &portMap)) return kChartOk;
  const tChartPortQueries& q = BoundChartPortQueries();
  ChartPortContext* tables = &context->port;
  ChartStatus status =
      ChartOpenChartPorts(tables, portMap.File(), context->generation == kChartGeneration2);
  if (status != kChartOk) return status;
  // Must follow the opening: ChartOpenPortTables selects port kind 1, which would limit the walk
  // to harbours.
  status = q.selectPortKind(tables, kAllPortKinds);
  if (status != kChartOk) return status;
  ChartSetUnitTimeOffset(tables);

  const ChartPortRect bounds = portMap.Bounds();
  ChartPortRange range{};
  // One word more than a batch, because list[0] is the count and the ports start at list[1].
  uint32_t list[1 + kPortsPerCall];
  // Only the first call restarts the search; later ones continue from the cursor in `range`, which
  // therefore lives outside the loop.
  for (int32_t restart = 1;; restart = 0) {
    status = q.findPortsInArea(tables, &bounds, restart, &range, list, kPortsPerCall);
    if (status != kChartOk && status != kMorePorts) {
      return status == kNoPortListed ? kChartOk : status;
    }
    // The count is capped before it serves as an index bound: a count of 600 would still read just
    // list[1] to list[512].
    const uint32_t count = list[0] < kPortsPerCall ? list[0] : kPortsPerCall;
    for (uint32_t i = 1; i <= count; ++i) {
      if (pass.Stopped()) return kChartOk;
      const uint32_t port = list[i];
      int32_t kind = 0;
      ChartPoint place{};
      // A port that cannot be read or placed is skipped, and the walk goes on with the next one.
      if (q.getPortKind(tables, port, &kind) != kChartOk ||
          q.getPortSymbolPosition(tables, port, &place.x, &place.y) != kChartOk) {
        continue;
      }
      ChartPoint pixel{};
      if (!portMap.ToPixel(place, &pixel)) continue;
      int32_t x = pixel.x, y = pixel.y;
      // The view's rotation applies to map pixels, so it comes after the conversion and before the
      // shift to screen coordinates.
      kernel::ChartRotateViewPoint(&context->view, pixel.x, pixel.y, &x, &y);
      if (!each(port, kind, ChartPixelOnScreen(pass, x, y))) return kChartOk;
    }
    if (status != kMorePorts || pass.Stopped()) return kChartOk;
  }
}

ChartStatus ChartDrawPorts(const ChartObjectPass& pass) {
  if (!pass.renderer || !pass.context) return kernel::kChart1MissingArgument;
  // With both switches off nothing could be drawn, so the port tables are not even opened.
  if (!pass.switches.ports && !pass.switches.tidesAndCurrents) return kChartOk;
  map::tMapRenderer& r = *pass.renderer;
  const bool second = pass.context->generation == kChartGeneration2;
  // The slot is range-checked before it indexes the overzoom flags; a slot outside the range
  // counts as not hidden.
  if (!second && r.slot >= 0 && r.slot < map::kMapSlotCount && r.Database().overzoom[r.slot]) {
    return kChartOk;
  }
  r.Target().SelectImageList(kChartSymbolImageList);
  // The clock is read once, so the stations of one pass show their values for the same moment.
  PortSymbols symbols(pass, map::StationServices().LocalSeconds());
  return ForEachChartPort(pass, [&](uint32_t port, int32_t kind, graphics::tPoint32 at) {
    symbols.Draw(port, kind, at);
    return true;
  });
}

}  // namespace charts::glue
