/*
 * Answers a request for the map object at a point of one map slot: the handler checks the message
 * type, has the pick fill a reply and posts it. The pick prepares a renderer and queries it while
 * holding the slot's mutex; the database mutex is taken inside that and released before the
 * readers' gate is entered.
 */
#include "search/map_item_at_point.h"

#include <new>

#include "graphics/canvas.h"
#include "map/database_drawing.h"
#include "map/map_database.h"
#include "map/map_drawing.h"
#include "map/map_query.h"
#include "map/map_renderer.h"
#include "positioning/coord_settings.h"
#include "search/search_cancel.h"

namespace search {

namespace {

constexpr int32_t kNothingFoundKind = 14;
constexpr int32_t kNothingFoundSubtype = 11;

}  // namespace

void FindMapItemAtPoint(const tFindMapItemAtPointArgs& request, tFindMapItemAtPointAnswer& out) {
  SearchCancel().StartPointQuery(request.slot);
  out.sequence = request.sequence;
  // The nothing-found values are set before the checks, so a refused request still gets a complete
  // answer.
  out.found = 0;
  out.kind = kNothingFoundKind;
  out.secondKind = kNothingFoundSubtype;
  if (!map::gMapDatabase.Built() || request.slot < 0 || request.slot >= map::kMapSlotCount) return;
  map::tMapDatabase& db = *map::gMapDatabase;
  const int32_t language = positioning::LoadUiLanguage();
  // The pick draws nothing: a canvas without a surface.
  tCanvas canvas;
  map::tCanvasDrawTarget target(canvas);
  map::tQueryAnswer answer;
  {
    // The slot's settings and draw list belong to its drawing mutex; the
    // readers' gate is entered only once the slot is held.
    tMutexGuard slot(db.SlotMutex(request.slot));
    map::tMapRenderer renderer(db, request.slot, request.view, target);
    renderer.mailAddress = request.window;
    renderer.language = language;
    if (map::tMapFeatureDrawing* features = map::MapFeatureDrawing()) {
      renderer.SetFeatureDrawing(features);
    }
    {
      // Held only while the visible items are collected, not during the query.
      tMutexGuard shown(db.mutex);
      renderer.CollectVisibleItems();
    }
    map::tBusyGuard readers(db.Busy());
    answer = map::QueryItemAt(renderer, request.position, {request.offsetX, request.offsetY},
                              request.firstRadius, request.secondRadius);
  }
  // The answer was declared outside the locked block, so it is copied with the locks released.
  out.found = answer.found ? 1 : 0;
  out.item = answer.item;
  out.text1 = answer.name;
  out.text2 = answer.secondLabel;
  out.text3 = answer.text;
  out.kind = answer.kind;
  out.secondKind = answer.subtype;
}

void OnFindMapItemAtPoint(const tMessage& message) {
  const auto* request = dynamic_cast<const tFindMapItemAtPointRequest*>(&message);
  if (!request) return;
  auto* reply = new (std::nothrow) tFindMapItemAtPointReply();
  // Owns the reply from here on, also when the function leaves early.
  const tMessageRef held(reply);
  if (!reply) return;
  FindMapItemAtPoint(request->payload, reply->answer);
  PostSearchReply(held, request->payload.replyTo);
}

}  // namespace search
