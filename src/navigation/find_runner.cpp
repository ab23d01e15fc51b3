/*
 * Carries screen searches to the DataSearch task and turns its answers into stored results and
 * system events. A request marks its channel slot pending, draws a sequence number and posts a
 * command; later OnReply, on the receiving side, finds the slot waiting for that number, fills it
 * and broadcasts. Exit queries chain two commands before their event, and the category search
 * passes through a one-deep queue instead of sequence matching. A second part looks up the
 * airports along the displayed route without holding the lock, publishes them in one locked step,
 * and then picks one by the distance still to go. Both parts share the owner's lock, which methods
 * ending in Locked expect their caller to hold.
 */
#include "navigation/find_runner.h"

#include <new>

#include "kernel/containers.h"
#include "kernel/mutex.h"
#include "kernel/system_events.h"
#include "navigation/event_generator.h"
#include "navigation/nav_leg.h"
#include "userdata/data_storage_client.h"
#include "userdata/user_data_messages.h"

namespace navigation {

namespace {

// Handlers return this when a reply changes nothing a screen should reread; OnReply then
// broadcasts nothing.
constexpr int32_t kNoEvent = -1;
constexpr int32_t kMapItemWaypointFlag = 2;

// One row per channel: the code to post, the reply code OnReply looks for, and the event that
// announces the stored result.
struct tChannelInfo {
  int16_t command;
  int16_t reply;
  int32_t event;
};

// By tFindChannel.
constexpr tChannelInfo kChannels[] = {
    {0, 1, kSystemEventObjectInfo},     {2, 3, kSystemEventPointQuery1},
    {4, 5, kSystemEventPointQuery3},    {75, 76, kSystemEventPointQuery2},
    {54, 58, kSystemEventObjectInfo},   {22, 23, kSystemEventNearest},
    {24, 25, kSystemEventFind1},        {20, 21, kSystemEventFind2},
    {35, 36, kSystemEventFind3},        {37, 38, kSystemEventFind4},
    {45, 46, kSystemEventAddresses},    {8, 9, kSystemEventUserSearch},
    {69, 70, kSystemEventTideStations}, {72, 73, kSystemEventCurrentStations},
};
// InfoOf indexes the table by the enum value, so a channel added without its row would read past
// the end. The assertion catches a wrong row count, not a wrong row order.
static_assert(std::size(kChannels) == static_cast<size_t>(tFindChannel::kCount));

// There is no range check here: the channel must already have passed StateOf or come from a loop
// bounded by kChannelCount.
const tChannelInfo& InfoOf(tFindChannel channel) { return kChannels[static_cast<int16_t>(channel)]; }

// Transfer replies: progress and end of the export and the import.
enum : int16_t {
  kExportProgress = userdata::kUserDataSaveProgressCode,
  kExportDone = userdata::kUserDataSaveResultCode,
  kImportProgress = userdata::kUserDataLoadProgressCode,
  kImportDone = userdata::kUserDataLoadResultCode,
};

// The value a transfer message of the store carries: its percent or its
// result. False for anything else (another code, or a message of another
// class under a transfer code).
template <class tProgress, class tResult>
bool TransferValue(const tMessage& message, int32_t& value) {
  // The pointer form of dynamic_cast gives null for another class, so a mismatched message falls
  // through to false instead of being misread.
  if (const auto* p = dynamic_cast<const tProgress*>(&message)) {
    value = p->percent;
    return true;
  }
  if (const auto* r = dynamic_cast<const tResult*>(&message)) {
    value = r->result;
    return true;
  }
  return false;
}

// The code selects which pair of classes may match and the class then selects the field. An export
// code on an import message therefore yields false, and OnReply goes on to try it as a search
// reply.
bool TransferValue(const tMessage& message, int32_t& value) {
  switch (message.code) {
    case kExportProgress:
    case kExportDone:
      return TransferValue<userdata::tUserDataSaveProgress, userdata::tUserDataSaveResult>(message, value);
    case kImportProgress:
    case kImportDone:
      return TransferValue<userdata::tUserDataLoadProgress, userdata::tUserDataLoadResult>(message, value);
    default:
      return false;
  }
}

tSharedObjectRef ItemArgument(const tHandle& item) {
  return tSharedObjectRef(new (std::nothrow) tMapItemArgument(item));
}

// Copies what a screen may read; the sequence is left out because it has done its work once the
// slot is found.
tFindResult ResultOf(const tDataSearchReply& reply) {
  tFindResult r;
  r.status = reply.status;
  r.value = reply.value;
  r.kind = reply.kind;
  r.extra[0] = reply.extra[0];
  r.extra[1] = reply.extra[1];
  r.item = reply.item;
  r.result = reply.result;
  return r;
}

// Nautical miles become an angle and then a length on the Mercator sphere; the cast drops the
// fraction.
int32_t RadiusUnits(double nm) {
  return static_cast<int32_t>(nm * kRadiansPerNm * kMercatorRadius);
}

}  // namespace

// What a rebuild found, gathered before the lock is taken.
struct tFindRunner::tRouteAirports {
  // Filled by one task without the lock. airports and distances run in parallel up to count, while
  // shownItems also takes matched items that are not measurable airports, so its count can be
  // larger.
  tSelectedAirport selected;
  bool haveSelected = false;
  int16_t count = 0;
  tHandle airports[kMaxRouteAirports];
  float distances[kMaxRouteAirports] = {};
  float routeLength = 0;
  bool withDistances = false;
  tHandle shownItems[kMaxRouteAirports];
  int16_t shownItemCount = 0;
  int16_t shownWaypoints[kMaxRouteAirports] = {};
  int16_t shownWaypointCount = 0;
};

tFindRunner::tFindRunner(tEventGenerator& owner) : owner_(owner) {}

// The pointer is borrowed. A rebuild copies it under the lock but calls it after release, so the
// source must outlive a rebuild already under way, even when it is replaced here.
void tFindRunner::SetTargetSource(tAirportTargetSource* source) {
  tMutexGuard guard(owner_.Lock());
  targets_ = source;
}

// ---- Requests ---------------------------------------------------------------------

tFindRunner::tChannelState* tFindRunner::StateOf(tFindChannel channel, int16_t slot) {
  const auto c = static_cast<int16_t>(channel);
  if (c < 0 || c >= kChannelCount) return nullptr;
  // The five slot channels come first in the enum, so kNearest (5) maps to single_[0] and
  // kCurrentStations (13) to single_[8]. The slot argument is ignored for these channels.
  if (!IsSlotChannel(channel)) return &single_[c - 5];
  // Slot numbers come from screens; a 5-entry array takes no other.
  if (slot < 0 || slot >= kFindSlots) return nullptr;
  return &slotted_[c][slot];
}

// Adding in unsigned arithmetic avoids signed overflow: after 32767 the counter continues at
// -32768. Counters start at 0, so the first request carries 1. Numbers are compared for equality,
// never for order, so the wrap does no harm to matching.
int16_t tFindRunner::NextSequence(tFindChannel channel) {
  int16_t& counter = counters_[static_cast<int16_t>(channel)];
  counter = static_cast<int16_t>(static_cast<uint16_t>(counter) + 1u);
  return counter;
}

// The lock must be held because replyAddress_ is read here. False means there is no search port or
// the port refused the command; in both cases no reply can be expected.
bool tFindRunner::PostLocked(int16_t command, int16_t sequence, const tSharedObjectRef& arguments) {
  tDataSearchPort* search = LaterPorts().dataSearch;
  if (!search) return false;
  tDataSearchCommand c;
  c.command = command;
  c.sequence = sequence;
  c.requestNumber = NextRequestNumber();
  c.replyTo = replyAddress_;
  c.arguments = arguments;
  return search->Post(c);
}

// The new number makes a reply to the slot's earlier request fail to match. The previous result is
// not cleared, so GetResult keeps returning it until the new reply arrives. Holding the lock
// across the post means a quick reply cannot be examined half way through.
bool tFindRunner::RequestLocked(tFindChannel channel, int16_t slot, const tSharedObjectRef& arguments) {
  tChannelState* state = StateOf(channel, slot);
  if (!state) return false;
  state->pending = true;
  state->sequence = NextSequence(channel);
  return PostLocked(InfoOf(channel).command, state->sequence, arguments);
}

bool tFindRunner::Request(tFindChannel channel, int16_t slot, const tSharedObjectRef& arguments) {
  tMutexGuard guard(owner_.Lock());
  return RequestLocked(channel, slot, arguments);
}

bool tFindRunner::RequestExitInfo(int16_t slot, const tHandle& item) {
  tMutexGuard guard(owner_.Lock());
  // AskExitOfItemLocked indexes the slot array directly, so the range has to be checked before the
  // call.
  if (slot < 0 || slot >= kFindSlots) return false;
  return AskExitOfItemLocked(slot, item);
}

// The information of an exit is asked by its exit reference, which the map
// item does not carry: which exit the item is comes first (57), and its
// answer asks the information (54).
bool tFindRunner::AskExitOfItemLocked(int16_t slot, const tHandle& item) {
  tChannelState& exit = slotted_[static_cast<int16_t>(tFindChannel::kExitInfo)][slot];
  exit.pending = true;
  exit.sequence = NextSequence(tFindChannel::kExitInfo);
  return PostLocked(kExitDetailCommand, exit.sequence, ItemArgument(item));
}

bool tFindRunner::RequestMapResults(bool byName, const tString& name, const tSharedObjectRef& arguments) {
  tMutexGuard guard(owner_.Lock());
  // Cannot be null: kMapResults is a single channel, for which StateOf checks no slot.
  tChannelState* state = StateOf(tFindChannel::kMapResults, 0);
  state->pending = true;
  state->sequence = NextSequence(tFindChannel::kMapResults);
  tDataSearchPort* search = LaterPorts().dataSearch;
  if (!search) return false;
  tDataSearchCommand c;
  c.command = InfoOf(tFindChannel::kMapResults).command;
  c.sequence = state->sequence;
  c.requestNumber = NextRequestNumber();
  c.replyTo = replyAddress_;
  c.arguments = arguments;
  // The name is tested for being empty but not copied into the command, so its text has to travel
  // in the arguments. With byName false and a non-empty name the search is capped at 1000 results
  // within the radius; in the other cases the command's default limits stay.
  if (!byName && name.Length() > 0) {
    c.named = true;
    c.limit = kNamedSearchLimit;
    c.radius = RadiusUnits(kNamedSearchRadiusNm);
  }
  return search->Post(c);
}

// Clearing pending is what makes a late reply be ignored, since the sequence stays as it was.
// Resetting the result also lets go of the item and shared object it held. The exit channel of the
// same slot is separate state and needs its own call.
bool tFindRunner::ClearResult(tFindChannel channel, int16_t slot) {
  tMutexGuard guard(owner_.Lock());
  tChannelState* state = StateOf(channel, slot);
  if (!state) return false;
  state->pending = false;
  state->haveResult = false;
  state->result = tFindResult();
  if (channel == tFindChannel::kObjectInfo && LaterPorts().dataSearch) {
    LaterPorts().dataSearch->DropPending(replyAddress_, slot);
  }
  // A map search left running would keep DataSearch busy for rows nobody
  // reads any more.
  if (channel == tFindChannel::kMapResults && LaterPorts().dataSearch) {
    LaterPorts().dataSearch->StopMapSearch(replyAddress_);
  }
  return true;
}

// On false, out is left untouched. A true answer may still be the result of an earlier request
// while a newer one is pending; IsPending tells the two apart.
bool tFindRunner::GetResult(tFindChannel channel, int16_t slot, tFindResult& out) {
  tMutexGuard guard(owner_.Lock());
  tChannelState* state = StateOf(channel, slot);
  if (!state || !state->haveResult) return false;
  out = state->result;
  return true;
}

bool tFindRunner::IsPending(tFindChannel channel, int16_t slot) {
  tMutexGuard guard(owner_.Lock());
  tChannelState* state = StateOf(channel, slot);
  return state && state->pending;
}

// Unlike GetResult there is no flag for a stored answer: a valid slot returns true even before the
// first detail reply, with default values.
bool tFindRunner::GetExitDetails(int16_t slot, tFindResult& out) {
  tMutexGuard guard(owner_.Lock());
  if (slot < 0 || slot >= kFindSlots) return false;
  out = exitDetails_[slot];
  return true;
}

bool tFindRunner::PostTransfer(int16_t command, const tSharedObjectRef& arguments) {
  tMutexGuard guard(owner_.Lock());
  // Sequence 0 is a filler, as transfer replies are recognised by code and class and not by
  // number.
  return PostLocked(command, 0, arguments);
}

// These are the last values reported; posting another transfer does not reset them.
void tFindRunner::GetExportState(int32_t& progress, int32_t& result) {
  tMutexGuard guard(owner_.Lock());
  progress = exportProgress_;
  result = exportResult_;
}

void tFindRunner::GetImportState(int32_t& progress, int32_t& result) {
  tMutexGuard guard(owner_.Lock());
  progress = importProgress_;
  result = importResult_;
}

// ---- Category search ------------------------------------------------------------------

bool tFindRunner::StartSearch(const tSharedObjectRef& arguments) {
  tMutexGuard guard(owner_.Lock());
  // This is also the path before DataSearch is ready, because searchRunning_ starts out true: the
  // search is queued and SetReplyAddress starts it. Later, the reply to the stop request leads
  // OnCategoryLocked to start it.
  if (searchRunning_) {
    // The latest asked replaces one queued before; it starts when the
    // running one has answered that it stopped.
    searchQueued_ = true;
    queuedArguments_ = arguments;
    if (LaterPorts().dataSearch) LaterPorts().dataSearch->StopSearch(replyAddress_);
    return true;
  }
  queuedArguments_ = arguments;
  StartSearchLocked();
  return true;
}

bool tFindRunner::StartSearchLocked() {
  searchRunning_ = true;
  // The local copy keeps the arguments alive through the post while the member is emptied, so a
  // finished search does not leave them held here.
  const tSharedObjectRef arguments = queuedArguments_;
  queuedArguments_.Reset();
  // No reply will come for a post that failed: a search left marked as
  // running would queue every later one for ever.
  if (!PostLocked(kCategoryCommand, 0, arguments)) searchRunning_ = false;
  return searchRunning_;
}

void tFindRunner::CancelSearch() {
  tMutexGuard guard(owner_.Lock());
  // The queued search is dropped first; otherwise the reply to the stop would start it.
  // searchRunning_ stays true until that reply comes, so a search asked meanwhile is queued.
  searchQueued_ = false;
  queuedArguments_.Reset();
  if (searchRunning_ && LaterPorts().dataSearch) LaterPorts().dataSearch->StopSearch(replyAddress_);
}

bool tFindRunner::SearchRunning() {
  tMutexGuard guard(owner_.Lock());
  return searchRunning_;
}

bool tFindRunner::GetSearchResult(tFindResult& out) {
  tMutexGuard guard(owner_.Lock());
  if (!haveSearchResult_) return false;
  out = searchResult_;
  return true;
}

void tFindRunner::SetReplyAddress(tMailAddress address) {
  tMutexGuard guard(owner_.Lock());
  replyAddress_ = address;
  // Ends the initial state in which the runner counts as busy. The address is stored before the
  // queued search starts, because PostLocked puts it into the command.
  searchRunning_ = false;
  if (searchQueued_) {
    searchQueued_ = false;
    StartSearchLocked();
  }
}

// ---- Replies ------------------------------------------------------------------------------

void tFindRunner::OnReply(const tMessage& message) {
  if (message.componentId != kDataSearchId) return;
  int32_t event = kNoEvent;
  int32_t transferValue = 0;
  const auto* reply = dynamic_cast<const tDataSearchReply*>(&message);
  // Transfers are tried first since they arrive in the store's own message classes, for which the
  // cast to tDataSearchReply gives null. Reading the value needs no lock, as it touches the
  // message alone.
  if (TransferValue(message, transferValue)) {
    tMutexGuard guard(owner_.Lock());
    event = OnTransferLocked(message.code, transferValue);
  } else if (reply) {
    tMutexGuard guard(owner_.Lock());
    switch (message.code) {
      case 1:
        event = OnObjectInfoLocked(*reply);
        break;
      case kExitDetailReply:
        event = OnExitDetailLocked(*reply);
        break;
      case 58:
        event = OnExitInfoLocked(*reply);
        break;
      case kCategoryReply:
        event = OnCategoryLocked(*reply);
        break;
      default:
        // Covers the channels that follow the common rule. Object information is handled above and
        // exit information is skipped, since both have extra steps. Reply codes in the table are
        // distinct, so at most one channel accepts the message.
        for (int16_t c = static_cast<int16_t>(tFindChannel::kPointQueryA); c < kChannelCount; ++c) {
          const auto channel = static_cast<tFindChannel>(c);
          if (channel != tFindChannel::kExitInfo && InfoOf(channel).reply == message.code) {
            event = AcceptLocked(channel, *reply);
          }
        }
        break;
    }
  }
  if (event != kNoEvent) owner_.BroadcastEvent(event);
}

int32_t tFindRunner::AcceptLocked(tFindChannel channel, const tDataSearchReply& reply) {
  const int16_t slots = IsSlotChannel(channel) ? kFindSlots : 1;
  for (int16_t slot = 0; slot < slots; ++slot) {
    tChannelState* state = StateOf(channel, slot);
    // If a slot asks with sequence 7 and again with 8, the reply to 7 matches nothing and is
    // dropped. A repeated reply is dropped as well, because the first one cleared pending.
    if (!state->pending || state->sequence != reply.sequence) continue;
    // The map searches send their rows so far before their final reply
    // (status 0 until then): the channel waits for that one too.
    state->pending = channel == tFindChannel::kMapResults && reply.status == 0;
    state->result = ResultOf(reply);
    state->haveResult = true;
    return InfoOf(channel).event;
  }
  return kNoEvent;
}

int32_t tFindRunner::OnObjectInfoLocked(const tDataSearchReply& reply) {
  const int32_t event = AcceptLocked(tFindChannel::kObjectInfo, reply);
  // By now the reply is stored in the object channel and its pending mark cleared; for an exit
  // only the announcement is held back.
  if (event == kNoEvent || reply.kind != kExitItemKind) return event;
  // An exit: its details come first, the event with the exit information.
  for (int16_t slot = 0; slot < kFindSlots; ++slot) {
    // AcceptLocked does not say which slot it filled, so the slot is found again by its number.
    // Pending cannot be tested here because accepting has just cleared it.
    if (slotted_[0][slot].sequence != reply.sequence) continue;
    AskExitOfItemLocked(slot, reply.item);
    return kNoEvent;
  }
  return kNoEvent;
}

int32_t tFindRunner::OnExitDetailLocked(const tDataSearchReply& reply) {
  for (int16_t slot = 0; slot < kFindSlots; ++slot) {
    tChannelState& exit = slotted_[static_cast<int16_t>(tFindChannel::kExitInfo)][slot];
    if (!exit.pending || exit.sequence != reply.sequence) continue;
    exitDetails_[slot] = ResultOf(reply);
    // The slot stays pending across both steps and only its number changes. For example, command
    // 57 goes out with 3, its answer carries 3, command 54 goes out with 4, and the reply carrying
    // 4 completes the slot in OnExitInfoLocked.
    exit.sequence = NextSequence(tFindChannel::kExitInfo);
    // The answer names the exit the information is asked for.
    PostLocked(InfoOf(tFindChannel::kExitInfo).command, exit.sequence, reply.result);
    return kNoEvent;
  }
  return kSystemEventObjectInfo;
}

int32_t tFindRunner::OnExitInfoLocked(const tDataSearchReply& reply) {
  int32_t event = kNoEvent;
  for (int16_t slot = 0; slot < kFindSlots; ++slot) {
    tChannelState& exit = slotted_[static_cast<int16_t>(tFindChannel::kExitInfo)][slot];
    if (!exit.pending || exit.sequence != reply.sequence) continue;
    // Ends the exit chain begun by a screen or by OnObjectInfoLocked; the event is the same as for
    // plain object information, so a screen waits for one event in either case.
    exit.pending = false;
    exit.result = ResultOf(reply);
    exit.haveResult = true;
    event = kSystemEventObjectInfo;
  }
  return event;
}

int32_t tFindRunner::OnCategoryLocked(const tDataSearchReply& reply) {
  // Must come before the queued search is started, since StartSearchLocked sets the mark again.
  searchRunning_ = false;
  const bool stopped = reply.status == kSearchStopped;
  // A stopped search leaves the previous result readable and raises no event. One that finished
  // before the stop took effect is stored and announced as usual, even when a queued search starts
  // right after it.
  if (!stopped) {
    searchResult_ = ResultOf(reply);
    haveSearchResult_ = true;
  }
  if (searchQueued_) {
    searchQueued_ = false;
    StartSearchLocked();
  }
  return stopped ? kNoEvent : kSystemEventCategories;
}

int32_t tFindRunner::OnTransferLocked(int16_t code, int32_t value) {
  switch (code) {
    case kExportProgress:
      exportProgress_ = value;
      return kSystemEventExportProgress;
    case kExportDone:
      exportResult_ = value;
      return kSystemEventExportDone;
    case kImportProgress:
      importProgress_ = value;
      return kSystemEventImportProgress;
    // The default case is the import's end: TransferValue lets four codes through, and the other
    // three are handled above.
    default:
      importResult_ = value;
      return kSystemEventImportDone;
  }
}

// ---- Route airports ---------------------------------------------------------------------

bool tFindRunner::MeasureAirport(const tHandle& item, tSelectedAirport& out) {
  // out is written only after every check has passed, so on false the caller's value is unchanged.
  // SelectLocked and the rebuild rely on this when they then fill in the item alone.
  const tLaterPorts& ports = LaterPorts();
  if (!ports.database || !ports.mapPages) return false;
  if (ports.database->GetItemKind(item) != kAirportItemKind) return false;
  tMapItemSummary summary;
  if (!ports.database->GetItemInfo(item, summary) || summary.runwayCount < 1) return false;
  tMercatorPos corner, size;
  if (!ports.mapPages->MeasureRunwayBox(summary.info, corner, size)) return false;
  if (size.northing == 0 || size.easting == 0) return false;
  out.item = item;
  // With a corner at 1000 and a size of 300, the centre is 1000 + 150 = 1150 and the box 300 * 4 /
  // 3 = 400. The product is formed in 64 bits because four times a large 32-bit size could
  // overflow before the division.
  out.centre = {corner.northing + size.northing / 2, corner.easting + size.easting / 2};
  out.box = {static_cast<int32_t>(static_cast<int64_t>(size.northing) * 4 / 3),
             static_cast<int32_t>(static_cast<int64_t>(size.easting) * 4 / 3)};
  return true;
}

void tFindRunner::SelectLocked(const tHandle& item) {
  selected_ = tSelectedAirport();
  // An item that cannot be measured still becomes the selection, with centre and box at their
  // defaults.
  if (!MeasureAirport(item, selected_)) selected_.item = item;
}

void tFindRunner::RebuildRouteAirports() {
  const tLaterPorts& ports = LaterPorts();
  tRouteDisplay display = tRouteDisplay::kTarget;
  int16_t pageRoute = -1;
  // A failed load, like a hidden route, returns before anything is changed, so the earlier
  // airports and selection remain. Without a map page port the display stays at kTarget.
  if (ports.mapPages && !ports.mapPages->LoadRouteDisplay(0, display, pageRoute)) return;
  if (display == tRouteDisplay::kHidden) return;
  tAirportTargetSource* targets;
  {
    tMutexGuard guard(owner_.Lock());
    selected_ = tSelectedAirport();
    targets = targets_;
  }
  // Looked up without the lock: the name search may wait for DataSearch.
  // From the program heap, as every block of a task: a task ended where it
  // stands (the program's end) leaves nothing in the host's heap.
  tShared<tRouteAirports> found;
  found.Assign(HeapNew<tRouteAirports>());
  if (!found) return;
  // Left at -1, no points are read, and the final step still publishes empty lists that replace
  // those of an earlier route.
  int16_t route = -1;
  if (display == tRouteDisplay::kPageRoute) {
    route = pageRoute;
  } else if (targets) {
    const tAirportTarget target = targets->CurrentTarget();
    if (target.kind == tAirportTarget::tKind::kRoute) {
      route = target.route;
      // Distances are gathered only for the route being navigated. A page's stored route keeps
      // length 0 and all distances 0.
      found->withDistances = true;
    } else if (target.kind == tAirportTarget::tKind::kWaypoint && target.flags == kMapItemWaypointFlag &&
               ports.dataSearch) {
      tHandle item;
      // Zero means the item was found. It is shown on the map whether or not it can be measured as
      // an airport.
      if (ports.dataSearch->FindMapItemByName(target.position, target.name, item) == 0) {
        if (!MeasureAirport(item, found->selected)) found->selected.item = item;
        found->haveSelected = true;
        found->shownItems[found->shownItemCount++] = item;
      }
    }
  }
  if (route >= 0) {
    tDataStorageClient store;
    int16_t points = 0;
    // An unreadable route counts as one without points, so the old airports are cleared rather
    // than kept.
    if (store.GetRoutePointCount(route, points) != 0) points = 0;
    bool measuring = false;
    tMercatorPos previous;
    for (int16_t n = 0; n < points; ++n) {
      int16_t slot = -1;
      tWaypoint waypoint;
      // An unreadable point is passed over and the rest of the route is still used.
      if (store.GetRoutePoint(route, n, slot) != 0 || store.GetWaypoint(slot, waypoint) != 0) continue;
      if (waypoint.flags != kMapItemWaypointFlag) continue;
      tHandle item;
      const bool matched = ports.dataSearch &&
                           ports.dataSearch->FindMapItemByName(waypoint.position, waypoint.name, item) == 0;
      // A waypoint without a matching map item is shown by the plotter through its storage slot;
      // matched ones are shown by the database as items.
      if (!matched) {
        if (found->shownWaypointCount < kMaxRouteAirports) {
          found->shownWaypoints[found->shownWaypointCount++] = slot;
        }
        continue;
      }
      // The length grows from one matched point to the next, airport or not, so the first has
      // distance 0. Matched points with legs of 40 and 60 nm between them get 0, 40 and 100.
      if (found->withDistances) {
        if (measuring) {
          const tGeoPos a = MercatorToGeo(previous), b = MercatorToGeo(waypoint.position);
          found->routeLength += static_cast<float>(
              GreatCircleDistanceNm(a.latitude, a.longitude, b.latitude, b.longitude));
        }
        measuring = true;
        previous = waypoint.position;
      }
      tSelectedAirport box;
      // The count is tested before measuring, which bounds the arrays and spares the lookup once
      // 100 airports are held.
      if (found->count < kMaxRouteAirports && MeasureAirport(item, box)) {
        found->airports[found->count] = item;
        found->distances[found->count] = found->routeLength;
        ++found->count;
      }
      if (found->shownItemCount < kMaxRouteAirports) found->shownItems[found->shownItemCount++] = item;
    }
  }
  {
    // Everything is published under one lock, so a reader cannot see a new count with old arrays.
    tMutexGuard guard(owner_.Lock());
    if (found->haveSelected) selected_ = found->selected;
    airportCount_ = found->count;
    routeLength_ = found->routeLength;
    // No index equals -1, so the next SelectAirportByDistance selects and measures an airport even
    // if the choice is index 0 again.
    if (found->withDistances) currentAirport_ = -1;
    for (int16_t i = 0; i < kMaxRouteAirports; ++i) {
      // Entries past the new count are reset too, so handles from a longer earlier route are not
      // kept.
      airports_[i] = i < found->count ? found->airports[i] : tHandle();
      runwayBox_[i] = i < found->count;
      distances_[i] = i < found->count ? found->distances[i] : 0.0f;
    }
    if (ports.database) ports.database->SetShownItems(found->shownItems, found->shownItemCount);
    if (ports.plotter) ports.plotter->SetShownItems(found->shownWaypoints, found->shownWaypointCount);
  }
}

// The event goes out even when the rebuild returned early, and after its lock is released.
void tFindRunner::RebuildRouteAirportsAndNotify() {
  RebuildRouteAirports();
  owner_.BroadcastEvent(kSystemEventTarget);
}

void tFindRunner::SelectAirportByDistance(float distanceToGo) {
  tMutexGuard guard(owner_.Lock());
  // selected_ is left alone, which preserves the airport of a go-to waypoint set by the rebuild.
  if (airportCount_ == 0) {
    currentAirport_ = 0;
    return;
  }
  const float travelled = routeLength_ - distanceToGo;
  int16_t i = 0;
  while (i + 1 < airportCount_ && travelled > distances_[i + 1]) ++i;
  // The loop stops at the last airport passed; this step moves on once more than half the gap is
  // behind. With airports at 0, 40 and 100 on a route of 100, 35 to go means 65 travelled and
  // index 1, while 25 to go means 75, beyond the midpoint 70, and index 2.
  if (i + 1 < airportCount_ && travelled > (distances_[i] + distances_[i + 1]) / 2) ++i;
  // Skips the database and map page lookups while the choice stays the same.
  if (i == currentAirport_) return;
  currentAirport_ = i;
  SelectLocked(airports_[i]);
}

// Takes no lock because it touches none of the runner's fields; kFindSlots serves here as the
// number of map pages.
void tFindRunner::ResetMapPages(bool clearFlag) {
  tMapPagePort* pages = LaterPorts().mapPages;
  if (!pages) return;
  for (int16_t page = 0; page < kFindSlots; ++page) pages->ResetOnReload(page, clearFlag);
}

int16_t tFindRunner::AirportCount() {
  tMutexGuard guard(owner_.Lock());
  return airportCount_;
}

// Can be -1 between a rebuild and the next selection, and is 0 when there are no airports, so
// check it against AirportCount before using it as an index.
int16_t tFindRunner::CurrentAirport() {
  tMutexGuard guard(owner_.Lock());
  return currentAirport_;
}

float tFindRunner::RouteLength() {
  tMutexGuard guard(owner_.Lock());
  return routeLength_;
}

float tFindRunner::AirportDistance(int16_t n) {
  tMutexGuard guard(owner_.Lock());
  // The range is checked under the same lock as the read, since a rebuild may shorten the list
  // after the caller asked for the count. An index outside it gives 0, which is also the first
  // airport's possible distance.
  return n >= 0 && n < airportCount_ ? distances_[n] : 0.0f;
}

// Returned by value, so the caller's copy stays whole when a later fix changes the selection.
tSelectedAirport tFindRunner::SelectedAirport() {
  tMutexGuard guard(owner_.Lock());
  return selected_;
}

}  // namespace navigation
