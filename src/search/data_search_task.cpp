/*
 * Serves search and user data requests one at a time: the task loop waits on its mailbox, takes a
 * message and passes it to the dispatcher, which picks a handler from a compile-time table by the
 * message's code. The handler casts the message to its request class and calls the body with the
 * payload. Bodies either fill a reply allocated beforehand, which the shared templates post, or
 * get the request and answer it themselves. The handlers share the bound links, which have to be
 * set before the task runs because they are read without a lock.
 */
#include "search/data_search_task.h"

#include <new>

#include "kernel/char_bank.h"
#include "kernel/component_registry.h"
#include "search/address_search.h"
#include "search/category_names.h"
#include "search/exit_lists.h"
#include "search/highway_exits.h"
#include "search/map_item_at_point.h"
#include "search/map_item_searches.h"
#include "search/search_cancel.h"
#include "search/street_crossings.h"
#include "search/user_data_search.h"
#include "storage/flash_manager.h"
#include "userdata/user_data_file.h"
#include "userdata/user_data_messages.h"

namespace search {

tMailboxRef gDataSearchMailbox;

namespace {

using tHandler = void (*)(const tMessage& message);

// Borrowed pointers: nothing here deletes what they point to, so the targets must outlive the
// task. The handlers test keepers and tides before use, while sender and transferMode go to the
// bodies as they are, null included.
tDataSearchLinks gLinks;

// Built() comes first because the device lookup goes through the manager; without one, every
// device counts as absent.
bool DeviceExists(int16_t device) {
  return storage::gFlash.Built() && storage::gFlash->Device(device);
}

// The request of the slot's command, or null for a message of another class
// that came with the command's code (it has none of the payload to read).
template <class tRequest>
const typename tRequest::tPayload* PayloadOf(const tMessage& message) {
  // The pointer form of the cast gives null on a mismatch instead of throwing. The result points
  // into the message, so it is valid only until the task loop drops its reference after the
  // handler returns.
  const auto* request = dynamic_cast<const tRequest*>(&message);
  return request ? &request->payload : nullptr;
}

// The transfer's bytes as the store's bodies take them; the block holds its
// own reference on them for the call.
storage::tByteBlock BlockOf(const tTransferBuffer& buffer) {
  storage::tByteBlock block;
  block.length = buffer.length;
  block.bytes = buffer.bytes;
  return block;
}

// A transfer that cannot run (no store, a device the unit does not have, a
// name not taken) is answered with its failure and touches nothing; false
// then.
enum class tTransfer { kSave, kLoad };
// The caller works out the condition and this turns a false one into the reply. An export with no
// keepers bound, for example, arrives with runs false, posts kUserDataSaveFailed to replyTo and
// returns false, so the handler stops before its body.
bool Runs(tTransfer kind, bool runs, tMailAddress replyTo) {
  if (runs) return true;
  if (kind == tTransfer::kSave) {
    userdata::PostSaveResult(replyTo, userdata::kUserDataSaveFailed);
  } else {
    userdata::PostLoadResult(replyTo, userdata::kUserDataNotOpened);
  }
  return false;
}

// Keepers and device are folded into one answer, so the requester gets the same result code for a
// missing store as for a missing device.
bool OnDevice(int16_t device) {
  return gLinks.keepers && DeviceExists(device);
}

// ---- Handlers: the payload in order, then the body --------------------------------------

void OnExportUserDataDefault(const tMessage& message) {
  const tExportDefaultArgs* a = PayloadOf<tExportUserDataDefaultRequest>(message);
  // The null test has to stay leftmost: the arguments of Runs already read the payload. A message
  // of the wrong class therefore ends here without a failure reply, since there is no reply
  // address to take from it.
  if (!a || !Runs(tTransfer::kSave, OnDevice(a->device), a->replyTo)) return;
  userdata::ExportDefaultUserDataFile(*gLinks.keepers, a->flags, a->device, a->fileArgument, a->replyTo);
}

void OnReceiveUserData(const tMessage& message) {
  const tTransferArgs* a = PayloadOf<tReceiveUserDataRequest>(message);
  // The data travels in the message's buffer and not in a file, so only the keepers are required
  // and no device is checked.
  if (!a || !Runs(tTransfer::kLoad, gLinks.keepers != nullptr, a->replyTo)) return;
  userdata::ReceiveUserData(*gLinks.keepers, BlockOf(a->buffer), a->buffer.kind, a->replyTo, gLinks.transferMode);
}

void OnSendUserData(const tMessage& message) {
  const tTransferArgs* a = PayloadOf<tSendUserDataRequest>(message);
  if (!a || !Runs(tTransfer::kSave, gLinks.keepers != nullptr, a->replyTo)) return;
  storage::tByteBlock array = BlockOf(a->buffer);
  userdata::SendUserData(*gLinks.keepers, array, a->buffer.kind, a->replyTo, gLinks.sender);
}

void OnImportUserDataDefault(const tMessage& message) {
  const tImportDefaultArgs* a = PayloadOf<tImportUserDataDefaultRequest>(message);
  if (!a || !Runs(tTransfer::kLoad, OnDevice(a->device), a->replyTo)) return;
  userdata::ImportDefaultUserDataFile(*gLinks.keepers, a->flags, a->device, a->replyTo);
}

void OnExportUserData(const tMessage& message) {
  const tExportArgs* a = PayloadOf<tExportUserDataRequest>(message);
  // The name is checked only once the device is known to exist, because the legal-name rule is
  // asked for that device. Any of the three failures gives the one save result.
  if (!a || !Runs(tTransfer::kSave, OnDevice(a->device) && IsTransferFileName(a->device, a->name), a->replyTo)) {
    return;
  }
  userdata::ExportUserData(*gLinks.keepers, a->flags, a->device, a->name, a->fileArgument, a->replyTo);
}

void OnImportUserData(const tMessage& message) {
  const tImportArgs* a = PayloadOf<tImportUserDataRequest>(message);
  if (!a || !Runs(tTransfer::kLoad, OnDevice(a->device) && IsTransferFileName(a->device, a->name), a->replyTo)) {
    return;
  }
  userdata::ImportUserData(*gLinks.keepers, a->flags, a->device, a->name, a->replyTo);
}

// Unbound, the two tide slots are empty: released without a reply.
void OnFindTideStations(const tMessage& message) {
  const tStationArgs* a = PayloadOf<tFindTideStationsRequest>(message);
  // The order matters: without a bound port the cancel state is not consulted at all, and the
  // payload must be known before its sequence is read. A query whose sequence no longer runs is
  // dropped silently.
  if (!gLinks.tides || !a || !SearchCancel().TideQueryRuns(a->sequence)) return;
  gLinks.tides->FindTideStations(*a);
}

void OnFindCurrentStations(const tMessage& message) {
  const tStationArgs* a = PayloadOf<tFindCurrentStationsRequest>(message);
  if (!gLinks.tides || !a || !SearchCancel().CurrentQueryRuns(a->sequence)) return;
  gLinks.tides->FindCurrentStations(*a);
}

// ---- The user-data searches ----------------------------------------------------------------

// The body runs over the unit's store and fills the answer; it answers
// false when no reply goes out.
template <class tRequest, class tReply, class tBody>
void AnswerWith(const tMessage& message, tBody body) {
  // The reply is allocated before the body runs, so a shortage of memory costs no search, but the
  // requester then hears nothing. The held reference owns the reply from the start: if the body
  // returns false, leaving the scope frees it unposted.
  const typename tRequest::tPayload* a = PayloadOf<tRequest>(message);
  if (!a) return;
  auto* reply = new (std::nothrow) tReply();
  const tMessageRef held(reply);
  if (!reply) return;
  tStoreReader store;
  if (body(*a, store, reply->answer)) PostSearchReply(held, a->replyTo);
}

void OnFindWaypointAtPoint(const tMessage& message) {
  // The lambda adapts a search that returns its answer by value to the body's shape. It returns
  // true regardless, so a reply goes out even when nothing was found.
  AnswerWith<tFindWaypointAtPointRequest, tFindWaypointAtPointReply>(
      message, [](const tPointQueryArgs& a, tUserDataReader& store, tPointFoundAnswer& out) {
        out = FindWaypointAtPoint(a, store, UnitSurroundings());
        return true;
      });
}

void OnFindIconAtPoint(const tMessage& message) {
  AnswerWith<tFindIconAtPointRequest, tFindIconAtPointReply>(
      message, [](const tPointQueryArgs& a, tUserDataReader& store, tPointFoundAnswer& out) {
        out = FindIconAtPoint(a, store);
        return true;
      });
}

void OnFindTrailAtPoint(const tMessage& message) {
  AnswerWith<tFindTrailAtPointRequest, tFindTrailAtPointReply>(
      message, [](const tPointQueryArgs& a, tUserDataReader& store, tTrailAtPointAnswer& out) {
        out = FindTrailAtPoint(a, store);
        return true;
      });
}

void OnGetRouteLength(const tMessage& message) {
  // This function already has the body's shape and is passed directly, so its own return value
  // decides whether a reply is posted.
  AnswerWith<tGetRouteLengthRequest, tGetRouteLengthReply>(message, &GetRouteLength);
}

void OnGetRouteLegLength(const tMessage& message) {
  AnswerWith<tGetRouteLegLengthRequest, tGetRouteLegLengthReply>(message, &GetRouteLegLength);
}

void OnTrailToRoutePoints(const tMessage& message) {
  AnswerWith<tTrailToRoutePointsRequest, tTrailToRoutePointsReply>(
      message, [](const tTrailToRouteArgs& a, tUserDataReader& store, tTrailToRouteAnswer& out) {
        out = TrailToRoutePoints(a, store);
        return true;
      });
}

void OnFindNearestWaypoints(const tMessage& message) {
  AnswerWith<tFindNearestWaypointsRequest, tFindNearestWaypointsReply>(
      message, [](const tNearestWaypointsArgs& a, tUserDataReader& store, tNearestWaypointsAnswer& out) {
        out = FindNearestWaypoints(a, store);
        return true;
      });
}

// ---- The street searches ------------------------------------------------------------------

// The body reads the map libraries and fills the answer, which always goes out.
template <class tRequest, class tReply>
void AnswerFromMaps(const tMessage& message,
                    void (*body)(const typename tRequest::tPayload&, typename tReply::tAnswer&)) {
  // Same ownership as in AnswerWith, but no store reader is opened and the body has no way to hold
  // the reply back.
  const typename tRequest::tPayload* a = PayloadOf<tRequest>(message);
  if (!a) return;
  auto* reply = new (std::nothrow) tReply();
  const tMessageRef held(reply);
  if (!reply) return;
  body(*a, reply->answer);
  PostSearchReply(held, a->replyTo);
}

void OnFindStreetIntersections(const tMessage& message) {
  AnswerFromMaps<tFindStreetIntersectionsRequest, tFindStreetIntersectionsReply>(
      message, &FindStreetIntersections);
}

void OnFindCrossingStreets(const tMessage& message) {
  AnswerFromMaps<tFindCrossingStreetsRequest, tFindCrossingStreetsReply>(message,
                                                                         &FindCrossingStreets);
}

void OnFindAddress(const tMessage& message) {
  AnswerFromMaps<tFindAddressRequest, tFindAddressReply>(message, &FindAddress);
}

// ---- Highway exits ----------------------------------------------------------------------------

void OnGetExitInfo(const tMessage& message) {
  if (const tExitInfoArgs* a = PayloadOf<tGetExitInfoRequest>(message)) GetExitInfo(*a);
}

void OnGetExitOfItem(const tMessage& message) {
  // No reply is made here: GetExitOfItem allocates and posts its own, with an empty answer when no
  // exit matches.
  if (const tExitOfItemArgs* a = PayloadOf<tGetExitOfItemRequest>(message)) GetExitOfItem(*a);
}

// ---- Category searches -------------------------------------------------------------------

void OnFindMapItemsNear(const tMessage& message) {
  if (const tMapItemsNearArgs* a = PayloadOf<tFindMapItemsNearRequest>(message)) {
    FindMapItemsNear(*a, UnitNearestOutlet());
  }
}

void OnFindMapItemsByName(const tMessage& message) {
  if (const tMapItemsByNameArgs* a = PayloadOf<tFindMapItemsByNameRequest>(message)) {
    FindMapItemsByName(*a, UnitNearestOutlet());
  }
}

void OnSearchByName(const tMessage& message) {
  AnswerFromMaps<tSearchByNameRequest, tSearchByNameReply>(message, &SearchByName);
}

// The empty initialisers make every slot null, and the dispatcher takes null as "no handler", so a
// code left out of MakeTables is ignored and not called through a wild pointer.
struct tCommandTables {
  tHandler commands[kCommandSlots] = {};
  tHandler requests[kRequestSlots] = {};
};

// Evaluated by the compiler, so a command code outside the array stops the build instead of
// writing past the table. A new command needs its line here as well as its handler.
constexpr tCommandTables MakeTables() {
  tCommandTables t;
  t.commands[kFindMapItemAtPoint] = &OnFindMapItemAtPoint;
  t.commands[kFindWaypointAtPoint] = &OnFindWaypointAtPoint;
  t.commands[kFindIconAtPoint] = &OnFindIconAtPoint;
  t.commands[kGetRouteLength] = &OnGetRouteLength;
  t.commands[kGetRouteLegLength] = &OnGetRouteLegLength;
  t.commands[kExportUserDataDefault] = &OnExportUserDataDefault;
  t.commands[kReceiveUserData] = &OnReceiveUserData;
  t.commands[kSendUserData] = &OnSendUserData;
  t.commands[kImportUserDataDefault] = &OnImportUserDataDefault;
  t.commands[kTrailToRoutePoints] = &OnTrailToRoutePoints;
  t.commands[kFindNearestWaypoints] = &OnFindNearestWaypoints;
  t.commands[kExportUserData] = &OnExportUserData;
  t.commands[kImportUserData] = &OnImportUserData;
  t.commands[kFindTideStations] = &OnFindTideStations;
  t.commands[kFindCurrentStations] = &OnFindCurrentStations;
  t.commands[kFindTrailAtPoint] = &OnFindTrailAtPoint;
  t.commands[kFindStreetIntersections] = &OnFindStreetIntersections;
  t.commands[kFindCrossingStreets] = &OnFindCrossingStreets;
  t.commands[kFindAddress] = &OnFindAddress;
  t.commands[kGetExitInfo] = &OnGetExitInfo;
  t.commands[kGetExitOfItem] = &OnGetExitOfItem;
  t.commands[kFindMapItemsNear] = &OnFindMapItemsNear;
  t.commands[kFindMapItemsByName] = &OnFindMapItemsByName;
  t.commands[kSearchByName] = &OnSearchByName;
  return t;
}

// A constant needs no run-time set-up, so dispatching does not depend on the order in which static
// objects are initialised.
constexpr tCommandTables kTables = MakeTables();

}  // namespace

void BindDataSearchLinks(const tDataSearchLinks& links) {
  // Replaces the whole set and does not merge: binding a struct with only tides filled in sets the
  // other links back to null.
  gLinks = links;
}

void ReleaseDataSearchMailbox() {
  // The task loop works through a plain pointer taken from this reference, so release it only when
  // the loop is no longer running.
  gDataSearchMailbox.Reset();
}

bool IsTransferFileName(int16_t device, const tString& name) {
  static constexpr char kExtension[] = ".usr";
  // sizeof counts the terminating zero, hence 5 - 1 = 4 characters to compare.
  constexpr int kExtensionLength = sizeof kExtension - 1;
  const int length = name.Length();
  // A name ahead of the extension.
  if (length <= kExtensionLength) return false;
  // Compares the last four units in order. For "TRACK.USR", length 9, the indices are 5 to 8: '.'
  // matches as it is, and 'U', 'S', 'R' match after folding. The length test above keeps the first
  // index at 1 or more.
  for (int i = 0; i < kExtensionLength; ++i) {
    const tUnit unit = name.At(length - kExtensionLength + i);
    const uint8_t c = UnitChar(unit);
    const uint8_t lower = c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c - 'A' + 'a') : c;
    // A unit from another bank is a different character even if its low byte equals the letter, so
    // both parts must agree.
    if (UnitBank(unit) != 0 || lower != static_cast<uint8_t>(kExtension[i])) return false;
  }
  // The extension alone does not admit a name; the device's own rule decides last.
  return userdata::IsUserDataFileName(device, name);
}

void DispatchDataSearchMessage(const tMessage& message) {
  if (message.componentId != kDataSearchId) return;
  // The sign matters: 0xFFFF becomes -1 and fails both range tests, so it never indexes a table.
  // The wider type keeps the range sums below from being cut to 16 bits.
  const int32_t code = static_cast<int16_t>(message.code);
  tHandler handler = nullptr;
  if (code >= 0 && code < kCommandSlots) {
    handler = kTables.commands[code];
  } else if (code >= kFirstRequestCode && code < kFirstRequestCode + kRequestSlots) {
    // Request codes are rebased to the table's start: 10000 reads slot 0 and 10027 slot 27.
    handler = kTables.requests[code - kFirstRequestCode];
  }
  // The handler runs to its end inside this call, so a long search delays every message queued
  // behind it.
  if (handler) handler(message);
}

void DataSearchTask() {
  // The global reference keeps the mailbox alive; a failed allocation leaves it null, which the
  // test below catches.
  gDataSearchMailbox.Assign(new (std::nothrow) tMailbox());
  tMailbox* mailbox = gDataSearchMailbox.Get();
  // Nothing can reach a mailbox without an address: the task ends.
  if (!mailbox || mailbox->Address().index < 0 || !gComponentRegistry.Built()) return;
  {
    // The unit's services register with a second mailbox standing, which
    // goes again at once: the registry slot it took is the next mailbox's.
    tMailbox registration;
    tComponentInfo info;
    info.value[0] = kDataSearchInfo;
    // The address registered is the lasting mailbox's, not that of the temporary one, which only
    // has to exist during this call.
    gComponentRegistry->Register(kDataSearchId, kDefaultComponentOrder, mailbox->Address(), info);
  }
  // Declared outside the loop, so it would keep the last message alive through the next wait if it
  // were not reset at the end of each pass.
  tMessageRef message;
  for (;;) {
    // Only a time-out can end a wait without mail, and this one has none.
    if (mailbox->Wait(kNoTimeout) != kMailOk) continue;
    // A failed take goes back to waiting, because the dispatch below dereferences the message.
    if (mailbox->Take(message) != kMailOk) continue;
    DispatchDataSearchMessage(*message);
    // The last reference goes under the system lock, deleting the message.
    message.Reset();
  }
}

}  // namespace search
