/*
 * Turns the map page's cursor queries into search request objects and the shared answers of the
 * replies back into the page's own structures. SearchArguments picks the request type from the
 * kind of search, and ReadAnswer must be given the same kind later, since it decides which answer
 * type to look for. ReadExit fills the exit box from two separate answers, either of which may be
 * missing. Nothing is kept between calls.
 */
#include "app/map_page_request_binding.h"

#include <algorithm>
#include <new>
#include <utility>

#include "app/navigation_binding.h"
#include "map/map_items.h"
#include "search/data_search_messages.h"

namespace app {

namespace {

using ui::pages::tCursorSearch;

// The reference takes the new object before the null test, so a failed allocation comes back as an
// empty reference and the payload is moved only into a request that exists.
template <class tRequest>
tSharedObjectRef RequestWith(typename tRequest::tPayload&& payload) {
  auto* request = new (std::nothrow) tRequest();
  tSharedObjectRef held(request);
  if (request) request->payload = std::move(payload);
  return held;
}

// The pointer reaches into the shared object, so it may be used only while the caller's reference
// holds that object. An empty result or an answer of another type gives null.
template <class tAnswer>
const tAnswer* AnswerOf(const tSharedObjectRef& result) {
  const auto* shared = dynamic_cast<const search::tSharedAnswer<tAnswer>*>(result.Get());
  return shared ? &shared->value : nullptr;
}

}  // namespace

tSharedObjectRef tMapPageRequests::PlotView(const map::tMapViewPtr& view) {
  auto* shared = new (std::nothrow) tSharedMapView();
  tSharedObjectRef held(shared);
  // A null view still yields an object, holding its default view.
  if (shared && view) shared->view = *view;
  return held;
}

tSharedObjectRef tMapPageRequests::SearchArguments(tCursorSearch search,
                                                   const ui::pages::tCursorQuery& query) {
  if (search == tCursorSearch::kMapItem) {
    search::tFindMapItemAtPointArgs args;
    args.window = query.window;
    args.slot = query.slot;
    args.position = query.position;
    args.view = query.view;
    args.offsetX = query.offset.x;
    args.offsetY = query.offset.y;
    args.firstRadius = query.radius;
    args.secondRadius = query.secondRadius;
    return RequestWith<search::tFindMapItemAtPointRequest>(std::move(args));
  }
  search::tPointQueryArgs args;
  args.window = query.window;
  args.mapOptionsEntry = query.slot;
  args.position = query.position;
  args.view = query.view;
  args.radius = query.radius;
  switch (search) {
    case tCursorSearch::kWaypoint:
      return RequestWith<search::tFindWaypointAtPointRequest>(std::move(args));
    case tCursorSearch::kIcon:
      return RequestWith<search::tFindIconAtPointRequest>(std::move(args));
    // Takes kTrail and any value without a case of its own; kMapItem has already returned above.
    default:
      return RequestWith<search::tFindTrailAtPointRequest>(std::move(args));
  }
}

// False leaves out untouched. For a waypoint or an icon the answer's presence is the whole result,
// so out is not written on true either.
bool tMapPageRequests::ReadAnswer(tCursorSearch search, const tSharedObjectRef& result,
                                  ui::pages::tCursorAnswer& out) {
  if (search == tCursorSearch::kTrail) {
    const auto* trail = AnswerOf<search::tTrailAtPointAnswer>(result);
    if (trail) out.point = trail->nearest;
    return trail != nullptr;
  }
  if (search == tCursorSearch::kMapItem) {
    const auto* item = AnswerOf<search::tFindMapItemAtPointAnswer>(result);
    if (!item) return false;
    out.texts[0] = item->text1;
    out.texts[1] = item->text2;
    out.texts[2] = item->text3;
    return true;
  }
  return AnswerOf<search::tPointFoundAnswer>(result) != nullptr;
}

void tMapPageRequests::ReadExit(const tSharedObjectRef& details, const tSharedObjectRef& information,
                                ui::pages::tExitAnswer& out) {
  if (const auto* exit = AnswerOf<search::tExitOfItemAnswer>(details)) {
    const search::tExitRef& ref = exit->exit;
    // One non-zero number or a highway name is enough: 0, 0, 0 with a named highway still counts
    // as known.
    out.known = ref.library != 0 || ref.highway != 0 || ref.exit != 0 || !exit->highway.name.IsEmpty();
  }
  if (const auto* info = AnswerOf<search::tExitInfoAnswer>(information)) {
    out.texts[0] = info->info.text1;
    out.texts[1] = info->info.text2;
    out.number = info->info.text1;
    out.mile = info->info.text3;
    // The exit's services in order, each symbol once; the box needs no more
    // than the first six distinct ones.
    out.serviceCount = 0;
    // The smaller of the two counts keeps At(k) inside the list: a count of 9 over 5 stored
    // services reads 5 rows.
    const int32_t rows = std::min(info->info.serviceCount, info->info.services.Size());
    for (int32_t k = 0; k < rows; ++k) {
      const int32_t symbol = info->info.services.At(k)->symbol;
      bool seen = false;
      for (int16_t i = 0; i < out.serviceCount; ++i) seen = seen || out.services[i] == symbol;
      if (seen) continue;
      // Tested before the write, so services never overruns. Symbols 4, 4, 7 are stored as 4, 7.
      if (out.serviceCount == ui::pages::tExitAnswer::kMostServices) break;
      out.services[out.serviceCount++] = symbol;
    }
    // The default list is set first and gives way only when the handle leads to a place item with
    // a list of its own.
    out.imageList = map::kMapItemIconList;
    tHandleTargetPtr object;
    info->info.item.GetObject(object);
    if (const auto* item = dynamic_cast<const map::tPlaceItem*>(object.Get())) out.imageList = item->imageList;
  }
}

}  // namespace app
