/*
 * Rebuilds the set of loaded maps in one exclusive section and answers small queries about
 * libraries, charts and map items. A reload announces itself, cancels queued drawing, locks the
 * slots and waits for counted readers, then scans libraries before the layers and categories
 * derived from them, and announces the end once the locks are free. The busy count keeps those
 * readers and the rebuild apart, while the database mutex guards the subscribers, the job queue,
 * the shown items and the database's own address. Chart, alarm, search and window services are
 * reached through a bound port object.
 */
#include "map/map_database.h"

#include "graphics/display.h"
#include "graphics/static_images.h"
#include "host/model_table.h"
#include "kernel/alarms.h"
#include "kernel/component_ids.h"
#include "kernel/component_registry.h"
#include "kernel/mailbox.h"
#include "kernel/system_lock.h"
#include "map/map_strings.h"
#include "storage/flash_client.h"

namespace map {

kernel::tStaticObject<tMapDatabase> gMapDatabase;

namespace {

constexpr int32_t kNoticeTimeoutMs = 12000;
// The media listener's tag on the Flash service.
constexpr int16_t kMediaListenerTag = 0;

}  // namespace

tLabelTableRef NewLabelTable() {
  return tLabelTableRef(HeapNew<tLabelTable>());
}

// ---- ports --------------------------------------------------------------------------

bool tMapDatabasePorts::ModelMapFlag() {
  return host::GetModelMapFlag() != 0;
}

// The kernel qualifier is needed: this method hides the free function of the same name, so an
// unqualified call would call itself without end.
void tMapDatabasePorts::RaiseAlarmWithText(int32_t kind, const tString& text) {
  kernel::RaiseAlarmWithText(kind, text);
}

namespace {

tMapDatabasePorts gUnboundPorts;

}  // namespace

// ---- the busy count -----------------------------------------------------------------

void tBusyCount::Enter() {
  // Blocks while a writer holds the mutex after WaitIdle, which is how new readers are kept out
  // for the whole exclusive section.
  tMutexGuard guard(mutex_);
  ++users_;
}

// Must pair with one Enter. With two readers in, the first Leave brings the count from 2 to 1 and
// wakes nobody; the second brings it to 0 and sets the flag if a writer has announced itself.
void tBusyCount::Leave() {
  tMutexGuard guard(mutex_);
  --users_;
  if (users_ == 0 && waiters_ > 0) {
    // Cleared by the waker, not by the woken writer: a writer that finds new readers on waking
    // adds itself again on its next turn round the loop.
    waiters_ = 0;
    idle_.Set(1);
  }
}

// Returns with the mutex still locked on purpose, so a call of ReleaseIdle must follow; until then
// both Enter and Leave block.
void tBusyCount::WaitIdle() {
  mutex_.Lock();
  while (users_ > 0) {
    // A Leave between the unlock and the wait leaves the flag set, so the
    // wait returns at once and the count is looked at again.
    ++waiters_;
    // The mutex has to be free during the wait, or no reader could get through Leave to bring the
    // count down.
    mutex_.Unlock();
    idle_.Wait();
    mutex_.Lock();
  }
}

// ---- messages -------------------------------------------------------------------------

tMapSetNotice::tMapSetNotice(int16_t tag, int32_t reloadNumber, uint8_t phase)
    : tMessage(kDatabaseId, kMapSetNoticeCode), tag(tag), reloadNumber(reloadNumber), phase(phase) {}

// ---- the database ---------------------------------------------------------------------

tMapDatabase::tMapDatabase() : ports_(&gUnboundPorts) {}

tMapDatabase::~tMapDatabase() = default;

void tMapDatabase::SetPorts(tMapDatabasePorts* ports) {
  // Null selects the default object, so Ports() can be dereferenced without a check.
  ports_ = ports ? ports : &gUnboundPorts;
}

void tMapDatabase::SetOwnAddress(tMailAddress address) {
  tMutexGuard guard(mutex);
  ownAddress = address;
}

// SetOwnAddress has to come first, because the address is handed to the registry here.
void tMapDatabase::WatchComponents() {
  for (int32_t id : {kPlotterId, kFlashId, kGraphicsId}) {
    kernel::gComponentRegistry->Watch(id, ownAddress);
  }
}

void tMapDatabase::OnComponentRegistered(int32_t id) {
  if (id == kFlashId) {
    storage::tFlashClient().AddMediaListener(kMediaListenerTag, ownAddress);
    return;
  }
  if (id != kGraphicsId) return;
  graphics::tDisplay& display = graphics::TheDisplay();
  display.SetImageListSize(graphics::kMapIconList, graphics::kMapIconCount, 0);
  for (int16_t i = 0; i < graphics::kMapIconCount; ++i) {
    const graphics::tStaticImage* image = graphics::FindStaticImage(graphics::kMapIconList, i);
    if (!image) continue;
    const graphics::tPixelBuffer& b = image->buffer;
    // The anchor starts at the image's centre, rounded down: a 15 by 20 image gets 7, 10. The
    // index ranges below replace it for icons whose anchor lies elsewhere; indexes 0 to 2 and
    // those from 25 up keep the centre.
    int16_t x = static_cast<int16_t>(b.Width() / 2);
    int16_t y = static_cast<int16_t>(b.Height() / 2);
    if (i >= 3 && i <= 9) {
      x = 8, y = 19;
    } else if (i >= 10 && i <= 14) {
      x = 5, y = 11;
    } else if (i == 15) {
      x = 3, y = 9;
    } else if (i == 16) {
      x = 7, y = 11;
    } else if (i == 17) {
      x = 3, y = 3;
    } else if (i == 18) {
      x = 7, y = 7;
    } else if (i == 19) {
      x = 5, y = 9;
    } else if (i >= 20 && i <= 24) {
      x = 2, y = 12;
    }
    const uint32_t anchor = graphics::PackSize(x, y);
    if (image->kind == graphics::tImageKind::kScheme) {
      display.SetSchemeImage(graphics::kMapIconList, i, b, anchor);
    } else {
      display.SetImage(graphics::kMapIconList, i, b, anchor);
    }
  }
}

bool tMapDatabase::AddSubscriber(uint16_t tag, tMailAddress address) {
  tMutexGuard guard(mutex);
  return subscribers.Add(tag, address, tSharedObjectRef());
}

// Copies tags and addresses under the mutex and posts from the copy. Each subscriber gets a
// message of its own, since the notice carries that subscriber's tag.
void tMapDatabase::NotifySubscribers(uint8_t phase) {
  // Posted outside the mutex: a post may switch tasks.
  int32_t tags[kMapSubscriberCapacity];
  tMailAddress addresses[kMapSubscriberCapacity];
  int32_t n = 0;
  {
    tMutexGuard guard(mutex);
    for (int32_t i = 0; i < subscribers.Count() && n < kMapSubscriberCapacity; ++i, ++n) {
      tags[n] = subscribers.At(i).tag;
      addresses[n] = subscribers.At(i).address;
    }
  }
  for (int32_t i = 0; i < n; ++i) {
    tMessage* notice = new tMapSetNotice(static_cast<int16_t>(tags[i]), reloadNumber_, phase);
    PostMail(addresses[i], tMessageRef(notice), kNoticeTimeoutMs);
  }
}

void tMapDatabase::CancelAllDrawJobs() {
  tMutexGuard guard(mutex);
  // Jobs are flagged but stay linked in the queue, so taking them off and finishing them remains
  // with the code that drains it.
  for (tQueuedDrawJob* job = oldestJob.Get(); job; job = job->next.Get()) job->cancelled = true;
}

// The database mutex is taken and released inside CancelAllDrawJobs before the first slot mutex is
// requested, which keeps the lock order. The slots come before the busy count because a reader may
// hold a slot while it waits to enter.
void tMapDatabase::BeginExclusive() {
  CancelAllDrawJobs();
  Ports().MarkMapSetChanged();
  for (tMutex& m : slotMutex) m.Lock();
  busy_.WaitIdle();
}

void tMapDatabase::EndExclusive() {
  busy_.ReleaseIdle();
  for (tMutex& m : slotMutex) m.Unlock();
}

void tMapDatabase::Reload() {
  NotifySubscribers(kMapSetReloading);
  BeginExclusive();
  // The slots' draw lists and prepared views belong to the outgoing map set, so they are dropped
  // while every slot mutex is held.
  for (int32_t slot = 0; slot < kMapSlotCount; ++slot) {
    drawCount[slot] = 0;
    drawList[slot].Reset();
    prepared[slot] = false;
  }
  // The order matters: ScanLayers walks the library list that ScanLibraries has just rebuilt, and
  // the category flags are derived from the same libraries.
  ScanLibraries();
  ScanLayers();
  ScanCategories();
  Ports().RefreshRunwayGuidance();
  if (Ports().ChartChoice() == kChartChoiceCharts) {
    Ports().RemountChartCard();
  } else {
    Ports().ReleaseChartWorkspace();
  }
  EndExclusive();
  // Posted after the frame has ended, so a receiver that reads the libraries at once does not have
  // to wait for this task to release them.
  Ports().PostWindowRequest(kMapsReloadedWindowRequest);
  Ports().PostSystemEvent(kMapsReloadedEvent);
  NotifySubscribers(kMapSetReloaded);
  // Raised after both notices, so the start and end notices of one reload carry the same number: 0
  // for the first reload, 1 for the second.
  ++reloadNumber_;
}

// The libraries stay as they are, so subscribers are not told and the reload number stands. The
// frame has cancelled the queued draw jobs, which makes the closing redraw necessary.
void tMapDatabase::RescanCategories() {
  BeginExclusive();
  ScanCategories();
  EndExclusive();
  Ports().RefreshWindows();
}

tKy5LibraryRef tMapDatabase::Library(int32_t n) const {
  if (n < 0 || n >= libraryCount) return tKy5LibraryRef();
  return libraries[n];
}

// ---- queries ----------------------------------------------------------------------------

int16_t tMapDatabase::GetLibraryCount() {
  tBusyGuard busy(busy_);
  return libraryCount;
}

bool tMapDatabase::HasSegmentControlLines() {
  tBusyGuard busy(busy_);
  for (int32_t i = 0; i < libraryCount; ++i) {
    if (libraries[i]->segmentControlLines) return true;
  }
  return false;
}

bool tMapDatabase::FullBaseMapLoaded() {
  tMutexGuard guard(mutex);
  return textTableBFlag;
}

bool tMapDatabase::AviationDataLoaded() {
  return aviationData_.load();
}

int32_t tMapDatabase::GetMapCount(int16_t library, int32_t& count) {
  count = 0;
  // The sign bit test rejects negative numbers: -1 has bit 0x8000 set, and would otherwise pass
  // the comparison with the count and index before the array.
  if ((library & 0x8000) || library >= libraryCount) return 1;
  count = libraries[library]->mapIndexCount;
  return 0;
}

int32_t tMapDatabase::GetMapInfo(int16_t library, int32_t map, uint8_t& flags, uint8_t& overlay,
                                 bool& source, tMercatorPos& corner1, tMercatorPos& corner2,
                                 uint16_t& unit) {
  // The library is checked before the map, since the map's limit is read from that library. On
  // either error the output arguments are left untouched.
  if ((library & 0x8000) || library >= libraryCount) return 1;
  const tKY5Library& lib = *libraries[library];
  if (map < 0 || map >= lib.mapIndexCount) return 2;
  const tMapIndexEntry& e = lib.mapIndex[map];
  flags = e.flags;
  overlay = e.overlay;
  source = e.source != 0;
  corner1 = e.corner1;
  corner2 = e.corner2;
  unit = e.unit;
  return 0;
}

int32_t tMapDatabase::ChartQueryAt(const tMercatorPos& position, double a, double b, int32_t c,
                                   uint8_t& outByte, double& outValue) {
  // Counted in as a reader because a reload remounts the chart card or releases the chart
  // workspace inside its exclusive frame.
  tBusyGuard busy(busy_);
  return Ports().ChartPositionQuery(position, a, b, c, outByte, outValue);
}

int32_t tMapDatabase::ChartItemDetails(const tHandle& item, tChartDetailsList& out) {
  return Ports().ChartItemDetails(item, out) == 0 ? 0 : 1;
}

int32_t tMapDatabase::ChartItemList(const tHandle& item, tChartDetailsList& out) {
  return Ports().ChartItemList(item, out) == 0 ? 0 : 1;
}

int32_t tMapDatabase::GetItemKind(const tHandle& item, int32_t& kind) {
  const tMapItem* m = MapItemOf(item);
  kind = m ? m->Kind() : 0;
  return m ? 0 : 1;
}

namespace {

// Shared by the line and area queries. The name is written on success alone; with result 1 or 2
// the caller's string keeps its old value.
int32_t ItemName(const tHandle& item, int32_t kind, tString& name) {
  const tMapItem* m = MapItemOf(item);
  if (!m) return 1;
  if (m->Kind() != kind) return 2;
  name = m->name;
  return 0;
}

}  // namespace

int32_t tMapDatabase::GetLineItemName(const tHandle& item, tString& name) {
  return ItemName(item, kMapItemLine, name);
}

int32_t tMapDatabase::GetAreaItemName(const tHandle& item, tString& name) {
  return ItemName(item, kMapItemArea, name);
}

void tMapDatabase::SetShownItems(int16_t count, const tHandleArray& items) {
  // Count and list change under one lock, so a reader holding the mutex sees a matching pair.
  tMutexGuard guard(mutex);
  shownCount = count;
  shownItems = items;
}

int32_t tMapDatabase::GetItemInfo(const tHandle& item, tMapItemInfo& info) {
  const tMapItem* m = MapItemOf(item);
  if (!m) return 1;
  info.name = m->name;
  info.sourceName = m->sourceName;
  info.sourceText = m->sourceText;
  info.subtype = m->subtype;
  const int32_t kind = m->Kind();
  // The cast below is unchecked, so the kind must be tested first. For other kinds the call still
  // succeeds, with the common fields filled and the place fields left as the caller passed them.
  if (kind != kMapItemPlace && kind != kMapItemPoint && kind != kMapItemAirport) return 0;
  const auto* place = static_cast<const tPlaceItem*>(m);
  info.north = place->north;
  info.east = place->east;
  info.imageList = place->imageList;
  info.symbol = place->symbol;
  for (int i = 0; i < 4; ++i) info.names[i] = place->names[i];
  info.fifth = place->fifth;
  info.hasSecondLabel = place->hasSecondLabel;
  info.secondLabel = place->secondLabel;
  info.extraText = place->extraText;
  info.last = place->last;
  info.value = place->value;
  if (kind == kMapItemAirport) {
    const auto* airport = static_cast<const tAirportItem*>(m);
    info.runwayText = airport->runwayText;
    info.airport = airport->details;
  }
  return 0;
}

bool tMapDatabase::GetSlotLabels(int32_t slot, int32_t& count, int32_t& capacity,
                                 tPerspectiveLabels& out) {
  if (slot < 0 || slot >= kMapSlotCount) return false;
  tMutexGuard guard(slotMutex[slot]);
  count = labelCount;
  capacity = labelCapacity;
  out = labels;
  return true;
}

tString tMapDatabase::GetMapString(int16_t library, int32_t text) const {
  // The namespace qualifier reaches the free function; without it this method would call itself.
  return map::GetMapString(library, text);
}

// ---- layer merge ------------------------------------------------------------------------

bool MergeLayerEntry(tLayerEntry* table, int16_t& count, int16_t capacity, const tLayerEntry& entry) {
  if (count >= capacity) return false;
  int16_t at = 0;
  while (at < count && table[at].layer < entry.layer) ++at;
  if (at < count && table[at].layer == entry.layer) {
    // The larger pass count wins: layer 40 with 1 pass merged with layer 40 with 3 passes stays
    // one entry with 3.
    if (entry.passes > table[at].passes) table[at].passes = entry.passes;
    return true;
  }
  // Shifts from the end down so that no entry is overwritten before it is copied. Inserting layer
  // 7 into 5, 9 moves 9 to index 2 and puts 7 at index 1.
  for (int16_t i = count; i > at; --i) table[i] = table[i - 1];
  table[at] = entry;
  ++count;
  return count < capacity;
}

void tMapDatabase::ScanLayers() {
  const tMailAddress owner = ownAddress;
  if (plotter_) {
    // Must run while the old table is still in place, because its layer numbers are what the
    // Plotter has to forget.
    for (int16_t i = 0; i < layerCount; ++i) plotter_->UnregisterLayer(layers[i].layer, owner);
  }
  layerCount = 0;
  tLayerEntry table[kMostMergedLayers];
  int16_t count = 0;
  bool room = true;
  // All three loops test room, so the whole walk ends as soon as the table is full; libraries
  // earlier in the list therefore get their layers in first.
  for (int32_t l = 0; l < libraryCount && room; ++l) {
    const tKY5Library& lib = *libraries[l];
    for (int32_t m = 0; m < lib.mapIndexCount && room; ++m) {
      const tKy5Array<tLayerEntry>& list = lib.mapIndex[m].layers;
      for (int32_t e = 0; e < list.Count() && room; ++e) {
        room = MergeLayerEntry(table, count, kMostMergedLayers, list[e]);
      }
    }
  }
  tKy5Array<tLayerEntry> merged;
  if (count > 0 && merged.Allocate(count)) {
    for (int16_t i = 0; i < count; ++i) merged[i] = table[i];
  } else {
    // Reached when there are no layers or the allocation fails; the count then matches the empty
    // array, and just the fixed layers are registered below.
    count = 0;
  }
  layers = merged;
  layerCount = count;
  if (!plotter_) return;
  for (uint16_t layer : kFixedMapLayers) plotter_->RegisterLayer(layer, owner);
  for (int16_t i = 0; i < layerCount; ++i) plotter_->RegisterLayer(layers[i].layer, owner);
}

}  // namespace map
