#pragma once
// The DataSearch protocol: the command codes, one request and one reply
// message class per command, all of component 5.
//
// Payloads are members in the command table's order, not serialised: sender
// and receiver share the one address space. Every request payload ends with
// the reply address, the mailbox that the command's body answers to (and,
// for the user data transfers, sends its progress to). Most commands carry a
// 16-bit sequence number that the reply echoes; 24, 64 and 88 also a
// program-wide request number (NextRequestNumber), ahead of everything else,
// for the stamp test of their cancels (search_cancel.h).
//
// A request class is tDataSearchRequestOf<code, payload>; classes whose
// payload holds only numbers have nothing of their own to release and so
// share the base's destructor. Copying a payload copies its numbers, copies
// its strings (each copy its own buffer), counts its handles and shares its
// row arrays and transfer bytes.
//
// Replies (tSearchReplyOf<code, answer>) derive from the find runner's
// tDataSearchReply: the body fills the answer, and Publish (called by
// PostSearchReply) copies into the runner's typed fields what it reads (the
// sequence; status: a found flag, a category status or a result list's final
// flag; value: a length; kind and item: the object found; extra: the index
// found, or a page's row count and key row) and hands the whole answer over
// as the opaque result (a tSharedAnswer of the answer's type, its rows
// shared; for the tide stations the prediction alone). Replies are built
// empty: empty strings and handles, no rows, zeros.
//
// The user data transfers answer with the user data store's own progress and
// result messages (userdata/user_data_messages.h: codes 12, 13, 17, 18).

#include <cstdint>
#include <new>

#include "kernel/component_ids.h"
#include "kernel/handle.h"
#include "kernel/mail_address.h"
#include "kernel/message.h"
#include "kernel/position.h"
#include "kernel/shared_object.h"
#include "kernel/string.h"
#include "map/map_view.h"
#include "navigation/find_runner.h"
#include "navigation/current_prediction.h"
#include "navigation/tide_prediction.h"
#include "search/layer.h"
#include "search/search_records.h"

namespace search {

// Command codes and their reply codes.
enum : int16_t {
  kFindMapItemAtPoint = 0,
  kFindMapItemAtPointReply = 1,
  kFindWaypointAtPoint = 2,
  kFindWaypointAtPointReply = 3,
  kFindIconAtPoint = 4,
  kFindIconAtPointReply = 5,
  kGetRouteLength = 8,
  kGetRouteLengthReply = 9,
  kGetRouteLegLength = 10,
  kGetRouteLegLengthReply = 11,
  kExportUserDataDefault = 14,
  kReceiveUserData = 15,
  kSendUserData = 16,
  kImportUserDataDefault = 19,
  kTrailToRoutePoints = 20,
  kTrailToRoutePointsReply = 21,
  kFindNearestWaypoints = 22,
  kFindNearestWaypointsReply = 23,
  kFindMapItemsNear = 24,
  kMapItemsReply = 25,  // also the reply of 88
  kFindStreetIntersections = 35,
  kFindStreetIntersectionsReply = 36,
  kFindCrossingStreets = 37,
  kFindCrossingStreetsReply = 38,
  kFindAddress = 45,
  kFindAddressReply = 46,
  kGetExitInfo = 54,
  kGetExitOfItem = 57,
  kGetExitInfoReply = 58,
  kGetExitOfItemReply = 59,
  kExportUserData = 61,
  kImportUserData = 62,
  kSearchByNameReply = 63,
  kSearchByName = 64,
  kFindTideStations = 69,
  kFindTideStationsReply = 70,
  kFindCurrentStations = 72,
  kFindCurrentStationsReply = 73,
  kFindTrailAtPoint = 75,
  kFindTrailAtPointReply = 76,
  kFindMapItemsByName = 88,
};

// The command table's slots (codes 0 .. 88) and the request table's (codes
// 10000 .. 10027, all empty).
inline constexpr int16_t kCommandSlots = 89;
inline constexpr int16_t kRequestSlots = 28;

// The time-out argument every post of the protocol gives PostMail; its codes
// are below 10000, so no post waits.
inline constexpr int32_t kDataSearchPostTimeoutMs = 12000;

// ---- Request payloads, in the command table's order -------------------------------------

// 0.
struct tFindMapItemAtPointArgs {
  int16_t sequence = 0;
  tMailAddress window;
  int16_t slot = 0;  // the map window's drawing slot, 0..4
  tMercatorPos position;
  map::tMapView view;
  int16_t offsetX = 0;  // the pick point from the position's screen point
  int16_t offsetY = 0;
  int16_t firstRadius = 0;  // pixels
  int16_t secondRadius = 0;
  tMailAddress replyTo;
};

// 2, 4 and 75.
struct tPointQueryArgs {
  int16_t sequence = 0;
  tMailAddress window;
  int16_t mapOptionsEntry = 0;
  tMercatorPos position;
  map::tMapView view;
  int16_t radius = 0;  // pixels
  tMailAddress replyTo;
};

// 8.
struct tRouteLengthArgs {
  int16_t sequence = 0;
  int16_t route = 0;
  tMailAddress replyTo;
};

// 10.
struct tRouteLegLengthArgs {
  int16_t unused = 0;
  int16_t route = 0;
  int16_t endPoint = 0;  // the leg's end point, 1 or more
  tMailAddress replyTo;
};

// 14. fileArgument: the new file's time stamp (tDateTime seconds).
struct tExportDefaultArgs {
  int16_t flags = 0;  // userdata::kSelect... kinds
  int16_t device = 0;
  int32_t fileArgument = 0;
  tMailAddress replyTo;
};

// 15 and 16. buffer.kind: the kinds selected.
struct tTransferArgs {
  tTransferBuffer buffer;
  tMailAddress replyTo;
};

// 19.
struct tImportDefaultArgs {
  int16_t flags = 0;
  int16_t device = 0;
  tMailAddress replyTo;
};

// 20.
struct tTrailToRouteArgs {
  int16_t sequence = 0;
  int16_t trail = 0;
  tMailAddress replyTo;
};

// 22.
struct tNearestWaypointsArgs {
  int16_t sequence = 0;
  tGeoPos reference;
  int16_t maxRows = 0;
  tMailAddress replyTo;
};

// 24.
struct tMapItemsNearArgs {
  int32_t requestNumber = 0;
  int16_t sequence = 0;
  int32_t sortList = 0;
  tString category;
  tString subcategory;
  uint8_t useSubcategory = 0;
  tString name;
  uint8_t useName = 0;
  tGeoPos reference;
  int16_t maxRows = 0;
  tMailAddress replyTo;
};

// 35.
struct tStreetIntersectionsArgs {
  int16_t sequence = 0;
  tString first;
  tString second;
  tIntersectionChoice choice;
  tMailAddress replyTo;
};

// 37.
struct tCrossingStreetsArgs {
  int16_t sequence = 0;
  tFindEntry street;
  tIntersectionChoice choice;
  tMailAddress replyTo;
};

// 45: the sequence travels in a 32-bit slot.
struct tAddressArgs {
  int32_t sequence = 0;
  int32_t houseNumber = 0;
  tFindEntry street;
  tNameQuad place;
  tMailAddress replyTo;
};

// 54.
struct tExitInfoArgs {
  int16_t sequence = 0;
  tExitRef exit;
  tMailAddress replyTo;
};

// 57.
struct tExitOfItemArgs {
  int16_t sequence = 0;
  tHandle item;
  tMailAddress replyTo;
};

// 61.
struct tExportArgs {
  int16_t flags = 0;
  int16_t device = 0;
  tString name;
  int32_t fileArgument = 0;
  tMailAddress replyTo;
};

// 62.
struct tImportArgs {
  int16_t flags = 0;
  int16_t device = 0;
  tString name;
  tMailAddress replyTo;
};

// 64.
struct tSearchByNameArgs {
  int32_t requestNumber = 0;
  int32_t sortList = 0;
  tString category;
  tString subcategory;
  uint8_t useSubcategory = 0;
  tString name;
  int16_t pageSize = 0;
  int16_t rowsBefore = 0;
  tMailAddress replyTo;
};

// 69 and 72. value: handed to the prediction.
struct tStationArgs {
  tHandle station;
  int32_t time = 0;  // tDateTime seconds
  int16_t value = 0;
  uint16_t sequence = 0;
  tMailAddress replyTo;
};

// 88. unread: a flag the body does not read.
struct tMapItemsByNameArgs {
  int32_t requestNumber = 0;
  int16_t sequence = 0;
  int32_t sortList = 0;
  tString category;
  tString subcategory;
  uint8_t unread = 0;
  tString name;
  tGeoPos reference;
  int16_t maxRows = 0;
  int32_t radiusNm = 0;
  tMailAddress replyTo;
};

// ---- Requests -----------------------------------------------------------------------------

class tDataSearchRequest : public tMessage {
 public:
  explicit tDataSearchRequest(int16_t code) : tMessage(kDataSearchId, code) {}
  // A fresh request of the same command and payload, answering replyTo
  // under the sequence and the request number given (where the command
  // carries them); null when the heap has no room.
  virtual tDataSearchRequest* CopyFor(int16_t sequence, int32_t requestNumber,
                                      tMailAddress replyTo) const = 0;
};

template <int16_t Code, class tArgs>
class tDataSearchRequestOf : public tDataSearchRequest {
 public:
  static constexpr int16_t kCode = Code;
  using tPayload = tArgs;

  tDataSearchRequestOf() : tDataSearchRequest(Code) {}

  tDataSearchRequest* CopyFor(int16_t sequence, int32_t requestNumber,
                              tMailAddress replyTo) const override {
    auto* copy = new (std::nothrow) tDataSearchRequestOf();
    if (!copy) return nullptr;
    copy->payload = payload;
    if constexpr (requires(tArgs& p) { p.sequence; }) {
      copy->payload.sequence = static_cast<decltype(copy->payload.sequence)>(sequence);
    }
    if constexpr (requires(tArgs& p) { p.requestNumber; }) copy->payload.requestNumber = requestNumber;
    copy->payload.replyTo = replyTo;
    return copy;
  }

  tArgs payload;
};

using tFindMapItemAtPointRequest = tDataSearchRequestOf<kFindMapItemAtPoint, tFindMapItemAtPointArgs>;
using tFindWaypointAtPointRequest = tDataSearchRequestOf<kFindWaypointAtPoint, tPointQueryArgs>;
using tFindIconAtPointRequest = tDataSearchRequestOf<kFindIconAtPoint, tPointQueryArgs>;
using tGetRouteLengthRequest = tDataSearchRequestOf<kGetRouteLength, tRouteLengthArgs>;
using tGetRouteLegLengthRequest = tDataSearchRequestOf<kGetRouteLegLength, tRouteLegLengthArgs>;
using tExportUserDataDefaultRequest = tDataSearchRequestOf<kExportUserDataDefault, tExportDefaultArgs>;
using tReceiveUserDataRequest = tDataSearchRequestOf<kReceiveUserData, tTransferArgs>;
using tSendUserDataRequest = tDataSearchRequestOf<kSendUserData, tTransferArgs>;
using tImportUserDataDefaultRequest = tDataSearchRequestOf<kImportUserDataDefault, tImportDefaultArgs>;
using tTrailToRoutePointsRequest = tDataSearchRequestOf<kTrailToRoutePoints, tTrailToRouteArgs>;
using tFindNearestWaypointsRequest = tDataSearchRequestOf<kFindNearestWaypoints, tNearestWaypointsArgs>;
using tFindMapItemsNearRequest = tDataSearchRequestOf<kFindMapItemsNear, tMapItemsNearArgs>;
using tFindStreetIntersectionsRequest =
    tDataSearchRequestOf<kFindStreetIntersections, tStreetIntersectionsArgs>;
using tFindCrossingStreetsRequest = tDataSearchRequestOf<kFindCrossingStreets, tCrossingStreetsArgs>;
using tFindAddressRequest = tDataSearchRequestOf<kFindAddress, tAddressArgs>;
using tGetExitInfoRequest = tDataSearchRequestOf<kGetExitInfo, tExitInfoArgs>;
using tGetExitOfItemRequest = tDataSearchRequestOf<kGetExitOfItem, tExitOfItemArgs>;
using tExportUserDataRequest = tDataSearchRequestOf<kExportUserData, tExportArgs>;
using tImportUserDataRequest = tDataSearchRequestOf<kImportUserData, tImportArgs>;
using tSearchByNameRequest = tDataSearchRequestOf<kSearchByName, tSearchByNameArgs>;
using tFindTideStationsRequest = tDataSearchRequestOf<kFindTideStations, tStationArgs>;
using tFindCurrentStationsRequest = tDataSearchRequestOf<kFindCurrentStations, tStationArgs>;
using tFindTrailAtPointRequest = tDataSearchRequestOf<kFindTrailAtPoint, tPointQueryArgs>;
using tFindMapItemsByNameRequest = tDataSearchRequestOf<kFindMapItemsByName, tMapItemsByNameArgs>;

// ---- Reply answers, in the command table's order --------------------------------------------

// 1. kind and secondKind: what the pick found (kind 8: a highway exit).
struct tFindMapItemAtPointAnswer {
  int16_t sequence = 0;
  uint8_t found = 0;
  tHandle item;
  tString text1;
  tString text2;
  tString text3;
  int32_t kind = 0;
  int32_t secondKind = 0;
};

// 3, 5: the waypoint or icon found.
struct tPointFoundAnswer {
  int16_t sequence = 0;
  uint8_t found = 0;
  int16_t index = 0;
};

// 9.
struct tRouteLengthAnswer {
  int16_t sequence = 0;
  double length = 0;  // nautical miles
};

// 11: no sequence.
struct tRouteLegLengthAnswer {
  double length = 0;
};

// 21.
struct tTrailToRouteAnswer {
  int16_t sequence = 0;
  tPositionList points;
};

// 23.
struct tNearestWaypointsAnswer {
  int16_t sequence = 0;
  tNearestList list;
};

// 25.
struct tMapItemsAnswer {
  int16_t sequence = 0;
  tMapResultList list;
};

// 36.
struct tStreetIntersectionsAnswer {
  int16_t sequence = 0;
  tStreetIntersectionList list;
};

// 38.
struct tCrossingStreetsAnswer {
  int16_t sequence = 0;
  tCrossingStreetList list;
};

// 46.
struct tAddressAnswer {
  int16_t sequence = 0;
  tAddressResultList list;
};

// 58.
struct tExitInfoAnswer {
  int16_t sequence = 0;
  tExitInfo info;
};

// 59: both zero and empty when the object is no exit of a loaded map.
struct tExitOfItemAnswer {
  int16_t sequence = 0;
  tExitRef exit;
  tFindEntry highway;
};

// 63: no sequence. status 1: stopped before the end, 0: complete.
struct tSearchByNameAnswer {
  int32_t status = 0;
  tCategoryResultList list;
  int16_t rowCount = 0;
  int16_t matchRow = 0;
};

// 70: the tide station's day, then the request's serial. Its result is the
// prediction alone (navigation::tTidePredictionHolder), not the answer.
struct tTideStationsAnswer {
  navigation::tTidePrediction prediction;
  uint16_t sequence = 0;
};

// 73: the current station's day, then the request's serial. Its result is
// the prediction alone (navigation::tCurrentPredictionHolder).
struct tCurrentStationsAnswer {
  navigation::tCurrentPrediction prediction;
  uint16_t sequence = 0;
};

// 76: the trail found and the nearest point of it.
struct tTrailAtPointAnswer {
  int16_t sequence = 0;
  uint8_t found = 0;
  int16_t index = 0;
  tMercatorPos nearest;
};

// ---- Replies ------------------------------------------------------------------------------------

// A reply's answer as the find runner hands it on (the reply's result).
template <class tAnswer>
class tSharedAnswer : public tSharedObject {
 public:
  tAnswer value;
};

// The result of a reply: a shared copy of its whole answer, or of the part
// the screens read (empty when it cannot be allocated).
template <class tAnswer>
tSharedObjectRef SharedResult(const tAnswer& answer) {
  auto* shared = new (std::nothrow) tSharedAnswer<tAnswer>();
  if (shared) shared->value = answer;
  return tSharedObjectRef(shared);
}
inline tSharedObjectRef SharedResult(const tTideStationsAnswer& answer) {
  auto* shared = new (std::nothrow) navigation::tTidePredictionHolder();
  if (shared) shared->value = answer.prediction;
  return tSharedObjectRef(shared);
}
inline tSharedObjectRef SharedResult(const tCurrentStationsAnswer& answer) {
  auto* shared = new (std::nothrow) navigation::tCurrentPredictionHolder();
  if (shared) shared->value = answer.prediction;
  return tSharedObjectRef(shared);
}

class tSearchReply : public navigation::tDataSearchReply {
 public:
  explicit tSearchReply(int16_t code) : tDataSearchReply(code) {}
  // Copies into the runner's fields what it reads of the answer.
  virtual void Publish() = 0;
};

template <int16_t Code, class tAnswerType>
class tSearchReplyOf : public tSearchReply {
 public:
  static constexpr int16_t kCode = Code;
  using tAnswer = tAnswerType;

  tSearchReplyOf() : tSearchReply(Code) {}

  void Publish() override {
    const tAnswer& a = answer;
    if constexpr (requires(const tAnswer& x) { x.sequence; }) sequence = static_cast<int16_t>(a.sequence);
    if constexpr (requires(const tAnswer& x) { x.found; }) status = a.found;
    if constexpr (requires(const tAnswer& x) { x.status; }) status = a.status;
    if constexpr (requires(const tAnswer& x) { x.list.isFinal; }) status = a.list.isFinal;
    if constexpr (requires(const tAnswer& x) { x.length; }) value = a.length;
    if constexpr (requires(const tAnswer& x) { x.item; }) item = a.item;
    if constexpr (requires(const tAnswer& x) { x.kind; }) kind = static_cast<uint8_t>(a.kind);
    if constexpr (requires(const tAnswer& x) { x.index; }) extra[0] = a.index;
    if constexpr (requires(const tAnswer& x) { x.rowCount; }) {
      extra[0] = a.rowCount;
      extra[1] = a.matchRow;
    }
    result = SharedResult(a);
  }

  tAnswer answer;
};

using tFindMapItemAtPointReply = tSearchReplyOf<kFindMapItemAtPointReply, tFindMapItemAtPointAnswer>;
using tFindWaypointAtPointReply = tSearchReplyOf<kFindWaypointAtPointReply, tPointFoundAnswer>;
using tFindIconAtPointReply = tSearchReplyOf<kFindIconAtPointReply, tPointFoundAnswer>;
using tGetRouteLengthReply = tSearchReplyOf<kGetRouteLengthReply, tRouteLengthAnswer>;
using tGetRouteLegLengthReply = tSearchReplyOf<kGetRouteLegLengthReply, tRouteLegLengthAnswer>;
using tTrailToRoutePointsReply = tSearchReplyOf<kTrailToRoutePointsReply, tTrailToRouteAnswer>;
using tFindNearestWaypointsReply = tSearchReplyOf<kFindNearestWaypointsReply, tNearestWaypointsAnswer>;
using tMapItemsReply = tSearchReplyOf<kMapItemsReply, tMapItemsAnswer>;
using tFindStreetIntersectionsReply =
    tSearchReplyOf<kFindStreetIntersectionsReply, tStreetIntersectionsAnswer>;
using tFindCrossingStreetsReply = tSearchReplyOf<kFindCrossingStreetsReply, tCrossingStreetsAnswer>;
using tFindAddressReply = tSearchReplyOf<kFindAddressReply, tAddressAnswer>;
using tGetExitInfoReply = tSearchReplyOf<kGetExitInfoReply, tExitInfoAnswer>;
using tGetExitOfItemReply = tSearchReplyOf<kGetExitOfItemReply, tExitOfItemAnswer>;
using tSearchByNameReply = tSearchReplyOf<kSearchByNameReply, tSearchByNameAnswer>;
using tTideStationsReply = tSearchReplyOf<kFindTideStationsReply, tTideStationsAnswer>;
using tCurrentStationsReply = tSearchReplyOf<kFindCurrentStationsReply, tCurrentStationsAnswer>;
using tFindTrailAtPointReply = tSearchReplyOf<kFindTrailAtPointReply, tTrailAtPointAnswer>;

// Publishes the reply's answer and posts it to the address; the caller's
// reference stays its own. PostMail's result (a reply to a mailbox that is
// gone is dropped).
int32_t PostSearchReply(const tMessageRef& reply, tMailAddress to);

}  // namespace search
