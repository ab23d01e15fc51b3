#pragma once
// tMapDatabase: the one object that owns the loaded Ky5 map libraries and
// what is derived from them: the library list in draw order, the merged
// layer table the Plotter walks, the enable flags of every feature
// definition (from the user's map category switches), the five drawing
// slots, the queue of draw jobs, the map items to show and the subscribers
// told when the set of maps changes.
//
// The Database task reloads it (Reload) when asked or when the card
// changes; a reload finds the libraries on the storage devices
// (ScanLibraries), merges their layers (ScanLayers) and derives the enable
// flags (ScanCategories). Readers of the libraries outside the Database task
// count themselves in the busy count while they read.
//
// Locks, in the only order they may be taken:
//   1. the slot mutexes 0 to 4, in slot order;
//   2. then the busy count's mutex.
// The database mutex is taken alone, never while waiting for a slot mutex.
// A reload-type operation takes every slot mutex, then waits until no
// reader is counted in (WaitIdle keeps the busy mutex), works, and releases
// the busy mutex before the slots. A reader that needs a slot takes the
// slot mutex first and only then counts itself in; while it is counted in
// it never waits for a slot mutex (the reload holds them all while it
// waits for the count to fall to 0).
//
// Neighbours above the map layer, or not built yet, are reached through
// tMapDatabasePorts and tPlotterLayerPort; the composition root binds them.
// Unbound, each does nothing (or answers as stated there).

#include <atomic>
#include <cstdint>

#include "kernel/containers.h"
#include "kernel/event_flags.h"
#include "kernel/handle.h"
#include "kernel/mail_address.h"
#include "kernel/message.h"
#include "kernel/mutex.h"
#include "kernel/shared_object.h"
#include "kernel/shared_ptr.h"
#include "kernel/static_object.h"
#include "kernel/string.h"
#include "map/ky5_array.h"
#include "map/ky5_features.h"
#include "map/ky5_library.h"
#include "map/map_draw_list.h"
#include "map/layer.h"
#include "map/map_items.h"
#include "map/map_settings.h"

namespace userdata {
class tDataStorage;
class tMapCategorySwitches;
}  // namespace userdata

namespace graphics {
struct tPoint;
}  // namespace graphics

namespace map {

class tDrawLayerMessage;
class tMapRenderer;
struct tMapView;

inline constexpr int kMapSlotCount = 5;
inline constexpr int16_t kMapSubscriberCapacity = 5;
inline constexpr int16_t kMostMergedLayers = 60;
inline constexpr int32_t kMostLibraryNotices = 40;
// Notices are outside text: each is cut to this many units, the joined
// alarm text to the second.
inline constexpr int32_t kMostNoticeUnits = 256;
inline constexpr int32_t kMostNoticeTextUnits = 1024;
inline constexpr int32_t kLibraryNoticeAlarm = 39;
// The map set notice: component 4, code 20.
inline constexpr int16_t kMapSetNoticeCode = 20;
inline constexpr uint8_t kMapSetReloading = 1;
inline constexpr uint8_t kMapSetReloaded = 0;
// GroupManager request posted after a reload, and the system event.
inline constexpr int16_t kMapsReloadedWindowRequest = 24;
inline constexpr int32_t kMapsReloadedEvent = 36;
// The chart choice of map settings entry 0 that draws the vector charts,
// and the one that lets a map on a card (device kind 3) be used on a model
// with the map flag set.
inline constexpr uint8_t kChartChoiceCharts = 4;
inline constexpr uint8_t kChartChoiceCardMaps = 3;
// Every library and its layer table start with these, registered first.
inline constexpr uint16_t kFixedMapLayers[] = {0, 279, 399, 1400, 400, 278, 398, 900, 901, 902};
inline constexpr int32_t kChartFileType = 12;

// Enable flag bits of a definition.
inline constexpr uint8_t kEnableDrawn = 0x1;
inline constexpr uint8_t kEnableSearchable = 0x2;
inline constexpr uint8_t kEnableLinkedHidden = 0x4;

// ---- the busy count -------------------------------------------------------------

// Readers of the libraries counted in; writers wait until none is.
class tBusyCount {
 public:
  tBusyCount() = default;
  tBusyCount(const tBusyCount&) = delete;
  tBusyCount& operator=(const tBusyCount&) = delete;

  // Counts a reader in. Context: a task; never while waiting for a slot
  // mutex afterwards (see the file comment).
  void Enter();
  // Counts a reader out and wakes a waiting writer when it was the last.
  void Leave();
  // Waits until no reader is counted in and returns holding the busy mutex,
  // so that none can enter until ReleaseIdle. Context: a task holding every
  // slot mutex.
  void WaitIdle();
  void ReleaseIdle() { mutex_.Unlock(); }

  // For tests: read under the system lock or from the owner's task.
  int32_t Users() const { return users_; }
  int32_t Waiters() const { return waiters_; }

 private:
  int32_t users_ = 0;
  int32_t waiters_ = 0;
  tEventFlags idle_{1};
  tMutex mutex_;
};

// A reader's stay in the busy count, left on every path out of its scope.
class tBusyGuard {
 public:
  explicit tBusyGuard(tBusyCount& count) : count_(count) { count_.Enter(); }
  ~tBusyGuard() { count_.Leave(); }
  tBusyGuard(const tBusyGuard&) = delete;
  tBusyGuard& operator=(const tBusyGuard&) = delete;

 private:
  tBusyCount& count_;
};

// ---- records ----------------------------------------------------------------------

// One entry of the perspective label list (filled by the label drawing).
struct tPerspectiveLabel {
  int16_t x = 0;
  int16_t y = 0;
  int16_t dx = 0;
  int16_t dy = 0;
  int32_t icon = kNoMapSymbol;  // kNoMapSymbol: a text entry
  int32_t imageList = 0;        // 7 for a symbol entry
  uint8_t textColour = 0;
  uint8_t backColour = 0;
  int32_t font = 0;
  tString text;
  int32_t drawFlags = 0;
  int16_t makerValue = 0;
};
using tPerspectiveLabels = tKy5Array<tPerspectiveLabel>;

// What GetItemInfo tells of a map item.
struct tMapItemInfo {
  tString name;
  int32_t north = 0;
  int32_t east = 0;
  int32_t imageList = 0;
  int32_t symbol = 0;
  tString names[4];
  tString fifth;
  tString sourceName;
  tString sourceText;
  int16_t hasSecondLabel = 0;
  tString secondLabel;
  tString extraText;
  tString last;
  float value = kMapItemNoValue;
  int32_t subtype = 0;
  // Kind 9 only.
  tString runwayText;
  tAirportDetails airport;
};

// The chart engine's details list of a chart item, the answer of Database
// requests 10009 (a port's services) and 10010 (the objects picked at a
// point): a title (the port's name, or "Point Objects"), the port's
// position, and count entries, each a heading (a service category, an
// object) with its lines (the services, the object's attributes). An empty
// list has count 0.
struct tChartDetailsEntry {
  tString heading;
  int16_t lineCount = 0;
  tKy5Array<tString> lines;
};
struct tChartDetailsList {
  tString title;
  tMercatorPos position;
  int16_t count = 0;
  tKy5Array<tChartDetailsEntry> entries;
};

// The chart symbols of a map window (first-generation charts): the nav aids
// the chart drawing collected, each an image of image list 2 at a screen
// position with the chart text it stands for. The symbol pass draws them,
// the object information searches them. A fresh, empty table per picture
// (NewLabelTable), held by the slot.
inline constexpr int16_t kLabelTableEntries = 100;
struct tLabelEntry {
  int32_t symbol = 0;
  int16_t x = 0;
  int16_t y = 0;
  tString text;
};
struct tLabelTable {
  int16_t count = 0;
  tLabelEntry entries[kLabelTableEntries];
};
using tLabelTableRef = tShared<tLabelTable>;
// An empty table; empty (no table) when the heap cannot hold one.
tLabelTableRef NewLabelTable();

// The map set notice to subscribers (component 4, code 20).
class tMapSetNotice : public tMessage {
 public:
  tMapSetNotice(int16_t tag, int32_t reloadNumber, uint8_t phase);
  int16_t tag;
  int32_t reloadNumber;
  uint8_t phase;  // kMapSetReloading, kMapSetReloaded
};

// A draw job in the queue; the drawing's job type derives from it.
class tQueuedDrawJob : public tSharedObject {
 public:
  bool cancelled = false;
  tShared<tQueuedDrawJob, &DeleteSharedObject> next;
};
using tDrawJobRef = tShared<tQueuedDrawJob, &DeleteSharedObject>;

using tHandleArray = tKy5Array<tHandle>;

// ---- ports --------------------------------------------------------------------------

// The Plotter's layer registry (implemented by the Plotter's client).
class tPlotterLayerPort {
 public:
  virtual ~tPlotterLayerPort() = default;
  virtual void RegisterLayer(uint16_t layer, tMailAddress owner) = 0;
  virtual void UnregisterLayer(uint16_t layer, tMailAddress owner) = 0;
};

// What the map database needs of services above it or not built yet. The
// defaults are what the unit does while a service is missing.
class tMapDatabasePorts {
 public:
  virtual ~tMapDatabasePorts() = default;
  // The page settings' mode (2: the aviation page set); 0 unbound.
  virtual int32_t PageMode() { return 0; }
  // The chart choice of map settings entry 0; 0 (no chart) unbound.
  virtual uint8_t ChartChoice() { return 0; }
  // The model's map flag (the host's model table).
  virtual bool ModelMapFlag();
  // Alarm with a text (the kernel's alarms service).
  virtual void RaiseAlarmWithText(int32_t kind, const tString& text);
  // The search service.
  virtual void MarkMapSetChanged() {}
  virtual void ClearSearchCaches() {}
  // The window system: request code 24 after a reload; a redraw.
  virtual void PostWindowRequest(int16_t code) {}
  virtual void RefreshWindows() {}
  // The EventGenerator's system events.
  virtual void PostSystemEvent(int32_t event) {}
  // After a reload: loads the navigation target and sets up runway
  // guidance again (rebuilt when the target's route is gone).
  virtual void RefreshRunwayGuidance() {}
  // The chart engine: mount the chart card again, or release the chart
  // workspace of the drawing.
  virtual void RemountChartCard() {}
  virtual void ReleaseChartWorkspace() {}
  // The chart state flag of chart kernel context `context` (the drawing
  // reads it under the job's slot mutex); false unbound.
  virtual bool ChartStateFlag(int32_t context) { return false; }
  // The chart engine's queries; 1 (no answer) unbound.
  virtual int32_t ChartPositionQuery(const tMercatorPos& position, double a, double b, int32_t c,
                                     uint8_t& outByte, double& outValue) {
    return 1;
  }
  virtual int32_t ChartItemDetails(const tHandle& item, tChartDetailsList& out) { return 1; }
  virtual int32_t ChartItemList(const tHandle& item, tChartDetailsList& out) { return 1; }
  // The chart drawing of a draw job: whether the vector chart covers the
  // renderer's view (it then draws instead of the maps), and one of its
  // passes (tMapRenderer's kChart... hooks). Unbound, no chart covers a
  // view and the passes draw nothing.
  virtual bool ChartCoversView(tMapRenderer& renderer) { return false; }
  virtual void RunChartPass(tMapRenderer& renderer, int32_t pass) {}
  // The chart engine's object at the cursor (world moved by offset pixels,
  // within radius pixels): found, its item and its text. Unbound, nothing.
  virtual bool ChartObjectInfo(tMapRenderer& renderer, const tMercatorPos& world, tPoint offset,
                               int32_t radius, tHandle& item, tString& text) {
    return false;
  }
};

// ---- the database -----------------------------------------------------------------

class tMapDatabase : public tMapStrings {
 public:
  tMapDatabase();
  ~tMapDatabase() override;
  tMapDatabase(const tMapDatabase&) = delete;
  tMapDatabase& operator=(const tMapDatabase&) = delete;

  // Binds the neighbours (null: the unbound defaults).
  void SetPorts(tMapDatabasePorts* ports);
  void SetPlotterPort(tPlotterLayerPort* plotter) { plotter_ = plotter; }

  // ---- the Database task ----------------------------------------------------------
  void SetOwnAddress(tMailAddress address);
  // Asks the registry for registration notices of the Plotter, Flash and
  // Graphics components, addressed to ownAddress.
  void WatchComponents();
  // 8: media changes reach the Database task; 10: the built-in map icons go
  // into image list 2.
  void OnComponentRegistered(int32_t id);
  // The whole reload sequence. Context: the Database task.
  void Reload();
  // The category scan in the reload frame, then a redraw.
  void RescanCategories();
  // Marks every queued draw job cancelled, under the mutex.
  void CancelAllDrawJobs();
  // Runway guidance (map/runway_guidance.h): marks the chosen runway in
  // every library; with build, replaces the guidance route and follows it.
  // Context: the Database task, inside the reload frame.
  void SetupRunwayGuidance(bool build);

  // Runs work inside the reload frame: queued jobs cancelled, the searches
  // told, every slot locked and the readers waited for. Context: the
  // Database task.
  template <class tWork>
  void InReloadFrame(tWork&& work) {
    BeginExclusive();
    work();
    EndExclusive();
  }

  // ---- draw jobs (database_drawing.cpp) ----------------------------------------------
  // A job for the Plotter's draw-layer message, queued at the newest end;
  // wakes the DatabaseDrawing task. Context: the Database task.
  void QueueDrawJob(const tDrawLayerMessage& message);
  // Marks the queued jobs with both numbers cancelled.
  void CancelDrawJobs(int16_t jobNumber, int16_t layerNumber);
  // The oldest queued job, off the queue; empty when there is none.
  tDrawJobRef TakeOldestDrawJob();
  // Releases the job's canvas and surface and answers the Plotter: drawn 1
  // when the slot's overzoom flag is set and its extra-section flag clear.
  void FinishDrawJob(tQueuedDrawJob& job);
  // One map item drawn at once into the surface, in the caller's task,
  // without the slot mutex. 1 (nothing drawn) for a pane outside the slots.
  int32_t DrawItemNow(tMailAddress client, int16_t pane, const tHandle& surface,
                      graphics::tPoint offset, const tMapView& view, const tHandle& item,
                      bool flags);

  // ---- subscribers ------------------------------------------------------------------
  // False when five are there already.
  bool AddSubscriber(uint16_t tag, tMailAddress address);

  // ---- small queries (any task) --------------------------------------------------
  int16_t GetLibraryCount();
  bool HasSegmentControlLines();
  // 1 (count 0) for a bad library number, else 0.
  int32_t GetMapCount(int16_t library, int32_t& count);
  // 1 bad library, 2 bad map, 0 the entry's fields.
  int32_t GetMapInfo(int16_t library, int32_t map, uint8_t& flags, uint8_t& overlay, bool& source,
                     tMercatorPos& corner1, tMercatorPos& corner2, uint16_t& unit);
  int32_t ChartQueryAt(const tMercatorPos& position, double a, double b, int32_t c,
                       uint8_t& outByte, double& outValue);
  int32_t ChartItemDetails(const tHandle& item, tChartDetailsList& out);
  int32_t ChartItemList(const tHandle& item, tChartDetailsList& out);
  // 1 and kind 0 for an empty handle.
  int32_t GetItemKind(const tHandle& item, int32_t& kind);
  // 1 empty handle, 2 not a line (area), 0 the name.
  int32_t GetLineItemName(const tHandle& item, tString& name);
  int32_t GetAreaItemName(const tHandle& item, tString& name);
  void SetShownItems(int16_t count, const tHandleArray& items);
  // 1 for an empty handle.
  int32_t GetItemInfo(const tHandle& item, tMapItemInfo& info);
  // Copies of the label list, under the slot's mutex; false for a bad slot.
  bool GetSlotLabels(int32_t slot, int32_t& count, int32_t& capacity, tPerspectiveLabels& labels);

  // The text of a library's string table, through the map string cache.
  tString GetMapString(int16_t library, int32_t text) const override;

  // ---- the scans (public for the reload frame's tests) -------------------------------
  void ScanLibraries();
  void ScanLayers();
  void ScanCategories();
  // The category scan over a given store, page mode and chart files.
  void ScanCategoriesWith(userdata::tDataStorage& store, userdata::tMapCategorySwitches& switches,
                          int32_t pageMode, bool chartFiles);

  tBusyCount& Busy() { return busy_; }
  tMutex& SlotMutex(int32_t slot) { return slotMutex[slot]; }
  int32_t ReloadNumber() const { return reloadNumber_; }
  bool NoticesShown() const { return noticesShown_; }
  bool ExtraSectionPresent() const { return extraSectionPresent_; }
  // The full base map flag (textTableBFlag), read under the database mutex:
  // a loaded library that is no backup base map offers highways. Context: a
  // task counted in the busy count (the library scan writes the flag while
  // none is); the database mutex is taken alone.
  bool FullBaseMapLoaded();
  // A loaded library holds the category the aviation finds search (major
  // name "Aviation"): the route screens offer the aviation points only
  // then. Set by each library scan, which holds the busy mutex: an atomic,
  // as the database mutex may not be taken there (it is taken before the
  // busy mutex). Any task.
  bool AviationDataLoaded();
  // The drawing's marker of a category scan since it last looked.
  bool TakeCategoryChange() {
    const bool changed = categoriesChanged_;
    categoriesChanged_ = false;
    return changed;
  }
  // The library at a list position, or an empty reference.
  tKy5LibraryRef Library(int32_t n) const;
  tMapDatabasePorts& BoundPorts() const { return *ports_; }

  // ---- fields, in the order of the database object ---------------------------------
  int32_t newestEditionTime = -1;
  int32_t labelFont = 0;
  uint8_t labelTextColour = 0;
  uint8_t labelBackColour = 0;
  int32_t labelCount = 0;
  int32_t labelCapacity = 0;
  tPerspectiveLabels labels;
  tMutex slotMutex[kMapSlotCount];
  int16_t drawCount[kMapSlotCount] = {};
  tMapDrawList drawList[kMapSlotCount];
  // The map settings each slot's view was prepared with (record 32, entry
  // = slot); every job of the view draws with them.
  tMapSettings slotSettings[kMapSlotCount];
  int32_t highestEdition = 0;
  int16_t libraryCount = 0;
  tKy5Array<tKy5LibraryRef> libraries;
  // The full base map flag: a library that is no backup base map has a
  // highway section (text table B of more than 1 byte). Cleared and set by
  // the library scan, inside the reload frame.
  bool textTableBFlag = false;
  bool device0Flag = false;
  int16_t layerCount = 0;
  tKy5Array<tLayerEntry> layers;
  tKy5Array<tKy5Array<uint8_t>> enableFlags;
  bool overzoom[kMapSlotCount] = {};
  bool extraSection[kMapSlotCount] = {};
  bool chartTakesOver[kMapSlotCount] = {};
  bool prepared[kMapSlotCount] = {};
  // Each slot's chart symbols (the chart drawing's; empty until its first
  // first-generation picture).
  tLabelTableRef chartLabelTable[kMapSlotCount];
  tMutex mutex;
  int16_t jobCount = 0;
  tDrawJobRef oldestJob;
  tDrawJobRef newestJob;
  tMailAddress ownAddress;
  tEventFlags drawWake{1};
  int16_t pendingJobs = 0;
  int16_t shownCount = 0;
  tHandleArray shownItems;
  tSubscriberList subscribers{kMapSubscriberCapacity};

 private:
  void NotifySubscribers(uint8_t phase);
  // The reload frame: cancel, tell the searches, take the slots and wait
  // for the readers; and its end.
  void BeginExclusive();
  void EndExclusive();
  void ShowLibraryNotices();
  tMapDatabasePorts& Ports() const { return *ports_; }

  tBusyCount busy_;
  int32_t reloadNumber_ = 0;
  bool noticesShown_ = false;
  bool extraSectionPresent_ = false;
  std::atomic<bool> aviationData_{false};
  bool categoriesChanged_ = false;
  tMapDatabasePorts* ports_;
  tPlotterLayerPort* plotter_ = nullptr;
};

// ---- pieces of the scans, on their own for tests ----------------------------------------

// Which files the library scan takes: type 10 anywhere, type 1 on device
// kinds 0 and 1; on kind 3 with the model's map flag set, only with chart
// choice 3.
bool AcceptLibraryFile(int32_t fileType, int32_t deviceKind, bool modelMapFlag,
                       uint8_t chartChoice);
// The size rule: header + record-area offset + record-area size = file
// size; a mismatch passes on device kinds 0, 1 and 4 only.
bool LibrarySizeAccepted(const tKy5Header& header, int64_t fileSize, int32_t deviceKind);
// ROM, internal flash and drives: a library's stated sizes need not add up.
bool SizeMismatchTolerated(int32_t deviceKind);
// The companion's name: a name with a dot and a three-letter extension,
// the extension replaced by "hdr". False for any other name, and for a name
// with a folder separator or "..".
bool CompanionName(const tString& name, tString& companion);
// "edition~month~day~year" of a marked library.
struct tEdition {
  int32_t edition = 0;
  int32_t month = 0;
  int32_t day = 0;
  int32_t year = 0;
  // 00:00:00 of the date, out-of-range fields brought to 1, 1 and 2000.
  int32_t Seconds() const;
};
tEdition ParseEdition(const tString& third);
// Notices sorted by priority, highest first, the repeats of the text before
// dropped, joined by line feeds; each text cut to kMostNoticeUnits and the
// whole to kMostNoticeTextUnits, control characters dropped.
struct tLibraryNotice {
  uint16_t priority = 0;
  tString text;
};
tString JoinLibraryNotices(tLibraryNotice* notices, int32_t count);
// Merges a layer list into a table sorted by layer number (numbers compared
// unsigned): the larger pass count of an equal number, insertion otherwise.
// False once the table holds capacity layers (nothing more is taken).
bool MergeLayerEntry(tLayerEntry* table, int16_t& count, int16_t capacity, const tLayerEntry& entry);

extern kernel::tStaticObject<tMapDatabase> gMapDatabase;

}  // namespace map
