#pragma once
// tFindRunner: where the screens' searches meet the DataSearch task without
// waiting for it. A screen asks for a search; the runner posts the command
// to DataSearch with the EventGenerator's mailbox as the reply address and
// the channel's next sequence number; the reply comes back to the
// EventGenerator task, is accepted only when it answers the channel's latest
// request, is kept in the channel's result and announced by the channel's
// system event; the screen, woken by the event, reads the result.
//
// Channels (command -> reply, event):
//   object information  0 -> 1, 16     5 slots; an item of kind 8 (a
//                                      highway exit) asks 57 into the same
//                                      slot's exit channel instead of the event
//   point queries       2 -> 3, 17; 4 -> 5, 19; 75 -> 76, 18   5 slots each
//   exit information    57 -> 59, then 54 -> 58, 16   5 slots: which exit
//                                      the item is, then its information
//   nearest 22 -> 23, 22; map results 24 -> 25, 23; route from trail
//   20 -> 21, 24; lists 35 -> 36, 25 and 37 -> 38, 26; addresses 45 -> 46,
//   33; user-data search 8 -> 9, 34; tide stations 69 -> 70, 38; current
//   stations 72 -> 73, 39. The map results channel keeps accepting its
//   search's interim replies (status 0) until the final one (status 1).
// The slots of a channel (one per map pane or screen) share one 16-bit
// sequence counter, so a reply finds its slot by its number. Export (61,
// serial 16) and import (62, serial 15) report progress (12, 17) and their
// end (13, 18) without a sequence check, in the user data store's own
// messages (userdata/user_data_messages.h). The category search (64 -> 63, 37)
// runs one at a time: one asked while another runs stops it and waits, and
// one asked before DataSearch is ready waits for SetReplyAddress.
//
// The runner also keeps the airports along the route the map shows, with
// the distance along the route of each, and selects the one ahead as the
// unit travels (SelectAirportByDistance).
//
// Lock: every field is guarded by the EventGenerator lock; requests run on
// screen tasks, replies on the EventGenerator task; events are broadcast
// after the lock is released. Under the lock the runner only posts to
// DataSearch, never waits for it; the route airports are looked up before
// the lock is taken. Lock order: the EventGenerator lock before the store,
// Database and Plotter mutexes.

#include <cstdint>

#include "kernel/component_ids.h"
#include "kernel/handle.h"
#include "kernel/mail_address.h"
#include "kernel/message.h"
#include "kernel/position.h"
#include "kernel/shared_object.h"
#include "kernel/string.h"
#include "navigation/layer.h"
#include "navigation/later_ports.h"

namespace navigation {

class tEventGenerator;

inline constexpr int16_t kFindSlots = 5;
inline constexpr int16_t kMaxRouteAirports = 100;
// The named map search's limit and radius (30 statute miles).
inline constexpr int32_t kNamedSearchLimit = 1000;
inline constexpr double kNamedSearchRadiusNm = 26.06928725709969;
// The item kinds the runner tells apart.
inline constexpr uint8_t kExitItemKind = 8;
inline constexpr int32_t kAirportItemKind = 9;
// Category search reply status: stopped on request.
inline constexpr int32_t kSearchStopped = 1;

enum class tFindChannel : int16_t {
  // Slot channels.
  kObjectInfo,
  kPointQueryA,
  kPointQueryB,
  kPointQueryC,
  kExitInfo,
  // Single channels.
  kNearest,
  kMapResults,
  kRouteFromTrail,
  kListA,
  kListB,
  kAddress,
  kUserDataSearch,
  kTideStations,
  kCurrentStations,
  kCount
};

// A DataSearch reply (component 5): the sequence it answers and the fields
// the runner reads; the rest travels in the opaque result. The map page's
// cursor searches answer in them as the menu reads them back: the object
// information (1) status = found, kind = the object's kind, extra[0] = its
// second kind value (the selection class; 7 and 8 an airspace), item = the
// object; the waypoint (3) and trail (76) point queries status = found,
// extra[0] = the waypoint's or the trail's slot.
class tDataSearchReply : public tMessage {
 public:
  explicit tDataSearchReply(int16_t code) : tMessage(kDataSearchId, code) {}
  int16_t sequence = 0;
  int32_t status = 0;  // category status, export/import progress or result
  double value = 0;    // the user-data search value
  uint8_t kind = 0;    // the object information's item kind
  int16_t extra[2] = {};
  tHandle item;  // the object information's item
  tSharedObjectRef result;
};

// What a channel keeps of its accepted reply.
struct tFindResult {
  int32_t status = 0;
  double value = 0;
  uint8_t kind = 0;
  int16_t extra[2] = {};
  tHandle item;
  tSharedObjectRef result;
};

// The navigation target the route display follows, from the navigation
// state (record 27).
struct tAirportTarget {
  enum class tKind { kNone, kRoute, kWaypoint } kind = tKind::kNone;
  int16_t route = -1;
  // A go-to waypoint: its position, name and flags (2: a map item).
  tMercatorPos position;
  tString name;
  int32_t flags = 0;
};
class tAirportTargetSource {
 public:
  virtual ~tAirportTargetSource() = default;
  virtual tAirportTarget CurrentTarget() = 0;
};

// An airport on the map: its item, and its runway box (centre and half
// size, corner + size / 2 and size * 4 / 3).
struct tSelectedAirport {
  tHandle item;
  tMercatorPos centre;
  tMercatorPos box;
};

class tFindRunner {
 public:
  explicit tFindRunner(tEventGenerator& owner);
  tFindRunner(const tFindRunner&) = delete;
  tFindRunner& operator=(const tFindRunner&) = delete;

  // Bound by the navigation state; unbound, the route display shows only
  // the stored routes of the page settings.
  void SetTargetSource(tAirportTargetSource* source);

  // ---- Requests (screen tasks) ---------------------------------------------
  // Each takes the channel's next sequence, marks it pending and posts the
  // command; false for a slot outside 0..4 or a failed post (the channel then
  // stays pending until cleared or asked again).
  bool Request(tFindChannel channel, int16_t slot, const tSharedObjectRef& arguments);
  bool RequestObjectInfo(int16_t slot, const tSharedObjectRef& arguments) {
    return Request(tFindChannel::kObjectInfo, slot, arguments);
  }
  bool RequestExitInfo(int16_t slot, const tHandle& item);
  bool RequestNearest(const tSharedObjectRef& arguments) {
    return Request(tFindChannel::kNearest, 0, arguments);
  }
  // By name (or with an empty name) command 24; otherwise its named
  // variant, limited to 1000 results within 30 statute miles.
  bool RequestMapResults(bool byName, const tString& name, const tSharedObjectRef& arguments);
  // Clears pending and result of the channel's slot; the object channel also
  // tells DataSearch to drop its pending work, the map results channel to
  // stop its map search. False for a bad slot.
  bool ClearResult(tFindChannel channel, int16_t slot);
  // True when the slot holds an accepted result, then copied out.
  bool GetResult(tFindChannel channel, int16_t slot, tFindResult& out);
  bool IsPending(tFindChannel channel, int16_t slot);
  // The exit channel's follow-up details (reply 59) of the slot.
  bool GetExitDetails(int16_t slot, tFindResult& out);

  // Category search: always true.
  bool StartSearch(const tSharedObjectRef& arguments);
  // Stops the running category search, when one runs.
  void CancelSearch();
  bool SearchRunning();
  bool GetSearchResult(tFindResult& out);

  // User data transfers, progress and end kept without a sequence check.
  bool ExportUserData(const tSharedObjectRef& arguments) { return PostTransfer(kExportCommand, arguments); }
  bool ImportUserData(const tSharedObjectRef& arguments) { return PostTransfer(kImportCommand, arguments); }
  bool SendUserDataSerial(const tSharedObjectRef& stream) { return PostTransfer(kSendSerialCommand, stream); }
  bool ReceiveUserDataSerial(const tSharedObjectRef& stream) {
    return PostTransfer(kReceiveSerialCommand, stream);
  }
  // {progress, result} of the export or the import.
  void GetExportState(int32_t& progress, int32_t& result);
  void GetImportState(int32_t& progress, int32_t& result);

  // ---- The EventGenerator task ----------------------------------------------
  // DataSearch is ready: replies go to address; a category search asked
  // before is started.
  void SetReplyAddress(tMailAddress address);
  // A message of component 5; codes without a channel are ignored.
  void OnReply(const tMessage& message);

  // ---- Route airports ---------------------------------------------------------
  void RebuildRouteAirports();
  // Rebuilds, then broadcasts event 36.
  void RebuildRouteAirportsAndNotify();
  // On each fix and tick: selects the airport ahead along the route.
  void SelectAirportByDistance(float distanceToGo);
  // The settings reload of the map pages 0..4.
  void ResetMapPages(bool clearFlag);
  int16_t AirportCount();
  int16_t CurrentAirport();
  float RouteLength();
  float AirportDistance(int16_t n);
  tSelectedAirport SelectedAirport();

 private:
  enum : int16_t {
    kStopCommand = -1,
    kExitDetailCommand = 57,
    kExitDetailReply = 59,
    kCategoryCommand = 64,
    kCategoryReply = 63,
    kExportCommand = 61,
    kImportCommand = 62,
    kSendSerialCommand = 16,
    kReceiveSerialCommand = 15,
  };
  struct tChannelState {
    bool pending = false;
    int16_t sequence = 0;
    bool haveResult = false;
    tFindResult result;
  };
  struct tRouteAirports;

  static constexpr int16_t kChannelCount = static_cast<int16_t>(tFindChannel::kCount);
  static bool IsSlotChannel(tFindChannel channel) { return channel <= tFindChannel::kExitInfo; }
  tChannelState* StateOf(tFindChannel channel, int16_t slot);
  int16_t NextSequence(tFindChannel channel);
  bool PostLocked(int16_t command, int16_t sequence, const tSharedObjectRef& arguments);
  bool RequestLocked(tFindChannel channel, int16_t slot, const tSharedObjectRef& arguments);
  bool PostTransfer(int16_t command, const tSharedObjectRef& arguments);
  bool StartSearchLocked();
  // The common rule; the event to broadcast, or -1.
  int32_t AcceptLocked(tFindChannel channel, const tDataSearchReply& reply);
  int32_t OnObjectInfoLocked(const tDataSearchReply& reply);
  int32_t OnExitDetailLocked(const tDataSearchReply& reply);
  int32_t OnExitInfoLocked(const tDataSearchReply& reply);
  int32_t OnCategoryLocked(const tDataSearchReply& reply);
  int32_t OnTransferLocked(int16_t code, int32_t value);
  bool AskExitOfItemLocked(int16_t slot, const tHandle& item);
  // The item's runway box, when it is an airport listing runways and the
  // box has both sizes.
  static bool MeasureAirport(const tHandle& item, tSelectedAirport& out);
  void SelectLocked(const tHandle& item);

  tEventGenerator& owner_;
  tMailAddress replyAddress_ = kEmptyMailAddress;
  tAirportTargetSource* targets_ = nullptr;
  tChannelState slotted_[5][kFindSlots];
  tChannelState single_[kChannelCount - 5];
  int16_t counters_[kChannelCount] = {};
  // The follow-up details of each exit slot.
  tFindResult exitDetails_[kFindSlots];
  // Category search.
  bool searchRunning_ = true;  // until DataSearch is ready
  bool searchQueued_ = false;
  tSharedObjectRef queuedArguments_;
  bool haveSearchResult_ = false;
  tFindResult searchResult_;
  int32_t exportProgress_ = 0;
  int32_t exportResult_ = 0;
  int32_t importProgress_ = 0;
  int32_t importResult_ = 0;
  // Route airports.
  tSelectedAirport selected_;
  int16_t airportCount_ = 0;
  int16_t currentAirport_ = 0;
  tHandle airports_[kMaxRouteAirports];
  float routeLength_ = 0;
  bool runwayBox_[kMaxRouteAirports] = {};
  float distances_[kMaxRouteAirports] = {};
};

}  // namespace navigation
