/*
 * Turns the map page's calls into calls on the navigation event generator, the calculation board,
 * the map database and the display. Plots and cursor searches pass through a bound request port,
 * which converts page data into shared objects the navigation side carries, and later reads the
 * answers back. A search is started first and its answer polled for afterwards, with the search
 * kind and slot together naming the place where both sides meet. While the event generator is not
 * built, calls that need it return a neutral value instead of failing. A replacement set of
 * services can be bound over the built-in one.
 */
#include "ui/pages/map_page_services.h"

#include "graphics/display.h"
#include "map/database_service.h"
#include "navigation/event_generator.h"
#include "navigation/find_runner.h"
#include "positioning/position_text.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/window_calculation.h"

namespace ui::pages {

namespace {

// The surfaces the Plotter draws into.
constexpr int kMapSurfaceKind = 2;

// Not owned; the bound port must outlive its use here. While null, plots and searches are refused
// and exits read as defaults.
tMapPageRequestPort* gRequestPort = nullptr;

// Starting, taking and clearing a search all map through here, so an answer is looked up on the
// channel its request used. Two kinds sharing a channel would overwrite or clear each other's
// answers in the same slot.
navigation::tFindChannel ChannelOf(tCursorSearch search) {
  switch (search) {
    case tCursorSearch::kMapItem:
      return navigation::tFindChannel::kObjectInfo;
    case tCursorSearch::kWaypoint:
      return navigation::tFindChannel::kPointQueryA;
    case tCursorSearch::kIcon:
      return navigation::tFindChannel::kPointQueryB;
    // Leaves the switch for the return below it, so a trail search gives kPointQueryC, as would a
    // value outside the enum.
    case tCursorSearch::kTrail:
      break;
  }
  return navigation::tFindChannel::kPointQueryC;
}

// Null until the generator is built, so callers test the result before using it.
navigation::tEventGenerator* Events() {
  return navigation::gEventGenerator.Built() ? navigation::gEventGenerator.Get() : nullptr;
}

class tUnitMapPageServices final : public tMapPageServices {
 public:
  // Returns 0 without submitting when the generator or the port is absent. The page's view is
  // converted by the port at submission; the other fields pass through as they are.
  int16_t SubmitPlot(const tPlotJob& job) override {
    navigation::tEventGenerator* events = Events();
    if (!events || !gRequestPort) return 0;
    return events->PlotRequests().Submit(job.client, job.pane, job.surface, job.backSurface,
                                         gRequestPort->PlotView(job.view), job.background,
                                         job.progressive, job.perspective, job.width, job.height);
  }
  void RestartPlot(int16_t number, const tHandle& surface) override {
    if (navigation::tEventGenerator* events = Events()) events->PlotRequests().Cancel(number, surface);
  }
  bool PlotCompleted(int16_t number) override {
    navigation::tEventGenerator* events = Events();
    return events && events->PlotRequests().IsCompleted(number);
  }
  bool TakePlotProgress(int16_t number) override {
    navigation::tEventGenerator* events = Events();
    return events && events->PlotRequests().TakeProgress(number);
  }

  bool StartCursorSearch(tCursorSearch search, const tCursorQuery& query) override {
    navigation::tEventGenerator* events = Events();
    if (!events || !gRequestPort) return false;
    // The port can decline by returning an empty reference; stopping here tells the caller that no
    // answer will come.
    const tSharedObjectRef arguments = gRequestPort->SearchArguments(search, query);
    if (!arguments) return false;
    return events->Finds().Request(ChannelOf(search), query.slot, arguments);
  }
  // On false, out is left untouched, so a caller polling repeatedly keeps what it had.
  bool TakeCursorAnswer(tCursorSearch search, int16_t slot, tCursorAnswer& out) override {
    navigation::tEventGenerator* events = Events();
    if (!events) return false;
    navigation::tFindRunner& finds = events->Finds();
    navigation::tFindResult result;
    const navigation::tFindChannel channel = ChannelOf(search);
    // An answer older than the search now running is not the cursor's.
    if (finds.IsPending(channel, slot) || !finds.GetResult(channel, slot, result)) return false;
    // The map item stays with the runner: the menu's "Selected Item" reads
    // it there.
    if (search != tCursorSearch::kMapItem) finds.ClearResult(channel, slot);
    // Reset first so that nothing from an earlier answer survives. The port then adds the parts
    // specific to the search, such as a trail's nearest point; without a port only found, index
    // and item are filled.
    out = tCursorAnswer();
    out.found = result.status != 0;
    out.index = result.extra[0];
    out.item = result.item;
    if (gRequestPort) gRequestPort->ReadAnswer(search, result.result, out);
    return true;
  }
  void ClearCursorAnswers(int16_t slot) override {
    navigation::tEventGenerator* events = Events();
    if (!events) return;
    navigation::tFindRunner& finds = events->Finds();
    for (tCursorSearch s : {tCursorSearch::kWaypoint, tCursorSearch::kTrail, tCursorSearch::kIcon,
                            tCursorSearch::kMapItem}) {
      finds.ClearResult(ChannelOf(s), slot);
    }
    // The exit belongs to the map item under the cursor, so it is dropped along with the item's
    // answer.
    finds.ClearResult(navigation::tFindChannel::kExitInfo, slot);
  }
  // The details and the information are fetched separately and joined by the port. If either
  // source is unavailable, out holds defaults, with known false.
  void ReadExit(int16_t slot, tExitAnswer& out) override {
    out = tExitAnswer();
    navigation::tEventGenerator* events = Events();
    if (!events || !gRequestPort) return;
    navigation::tFindResult details;
    navigation::tFindResult information;
    events->Finds().GetExitDetails(slot, details);
    events->Finds().GetResult(navigation::tFindChannel::kExitInfo, slot, information);
    gRequestPort->ReadExit(details.result, information.result, out);
  }

  void PostCalculation(int16_t slot, ui::framework::tDialog& page) override {
    if (ui::framework::gCalculationBoard.Built()) {
      ui::framework::gCalculationBoard->PostMapPage(slot, ui::framework::tDialogRef(&page));
    }
  }
  void WithdrawCalculation(int16_t slot) override {
    if (ui::framework::gCalculationBoard.Built()) ui::framework::gCalculationBoard->WithdrawMapPage(slot);
  }

  void ClearCursorFlag() override {
    navigation::tEventGenerator* events = Events();
    if (!events) return;
    // Works on a copy and publishes it whole, so the position's other fields go back as they were
    // read.
    navigation::tStoredPosition stored = events->StoredPosition();
    stored.flag = 0;
    events->SetStoredPosition(stored);
  }
  void LastTrailPoint(tMercatorPos& point, bool& continuing, bool& have) override {
    // Both flags are set before the generator is tried, but point is not; callers must check have
    // before using it.
    continuing = false;
    have = false;
    if (navigation::tEventGenerator* events = Events()) {
      events->Trails().GetLastDrawn(point, continuing, have);
    }
  }
  int32_t ItemKind(const tHandle& item) override {
    int32_t kind = 0;
    // Any non-zero database status becomes -1, which keeps a failed lookup apart from kind 0.
    if (map::tDatabaseClient().GetItemKind(item, kind) != 0) return -1;
    return kind;
  }
  bool ItemInfo(const tHandle& item, map::tMapItemInfo& out) override {
    return map::tDatabaseClient().GetItemInfo(item, out) == 0;
  }
  int CreateSurface(int16_t width, int16_t height, tHandle& out) override {
    return TheDisplay().CreateSurface(width, height, false, kMapSurfaceKind, out);
  }
  void RequestFullRefresh() override { ui::framework::tGroupManagerClient().Refresh(); }
  int32_t UtcSeconds() override {
    navigation::tEventGenerator* events = Events();
    // Without a generator this gives 0, the same value as the epoch itself.
    return events ? events->Results().PresentTime().utc.ToSeconds() : 0;
  }
  void FormatPosition(const positioning::tCoordContext& context, const tGeoPos& position,
                      tString& line1, tString& line2) override {
    positioning::FormatPositionText(context, position, line1, line2);
  }
};

tUnitMapPageServices gUnitServices;
tMapPageServices* gBound = nullptr;

}  // namespace

void SetMapPageServices(tMapPageServices* services) {
  gBound = services;
}

// Looks up the binding on every call, so a reference kept by a caller does not follow a later
// rebinding.
tMapPageServices& MapPageServices() {
  return gBound ? *gBound : gUnitServices;
}

void SetMapPageRequestPort(tMapPageRequestPort* port) {
  gRequestPort = port;
}

}  // namespace ui::pages
