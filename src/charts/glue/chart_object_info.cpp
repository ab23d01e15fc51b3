/*
 * Answers what lies under a point of the map, and lists the details of the item found.
 * ChartObjectInfo sets up the query context like the window's view, then searches picked objects
 * in the second generation or collected nav aids in the first, and ports last in both. The item it
 * returns carries what the later calls need: ChartPointObjects reads the stored lines, while
 * ChartPortServices reopens the chart from the stored chart and port numbers. Each query holds the
 * engine mutex throughout, because the contexts and stream slots are shared with other tasks.
 */
#include "charts/glue/chart_object_info.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "charts/glue/chart_choice.h"
#include "charts/glue/chart_data_port.h"
#include "charts/glue/chart_draw_passes.h"
#include "charts/glue/chart_glue.h"
#include "charts/glue/chart_layer_switches.h"
#include "charts/glue/chart_mount.h"
#include "charts/glue/chart_nav_aids.h"
#include "charts/glue/chart_port_queries.h"
#include "charts/glue/chart_port_symbols.h"
#include "charts/glue/chart_station_values.h"
#include "charts/glue/chart_workspace.h"
#include "charts/kernel/chart_projection.h"
#include "charts/kernel/map_conversions.h"
#include "kernel/mutex.h"
#include "map/map_items.h"
#include "map/station_symbols.h"

namespace charts::glue {

using kernel::ChartPoint;
using kernel::ChartStatus;
using ::kernel::HeapNew;
using kernel::IsChartError;
using kernel::kChartOk;
using kernel::kInfoLineBytes;
using kernel::kInfoLineCount;
using ::kernel::tHandle;
using ::kernel::tMercatorPos;
using ::kernel::tShared;
using ::kernel::tSharedPtr;
using ::kernel::tString;

namespace {

constexpr const char* kPointObjectsTitle = "Point Objects";
// The nodes of a port's service tree (the header included), and the
// categories and services listed at a level.
constexpr uint32_t kServiceTreeNodes = 100;
constexpr uint32_t kServiceListPairs = 512;
// The port directory's text table of the unit's texts.
constexpr uint32_t kFirstTextTable = 1;

using tLine = char[kInfoLineBytes];

// One chart query: the engine mutex held, and the stream slot it read
// through reset when it ends.
class tChartQuery {
 public:
  explicit tChartQuery(uint32_t slot)
      : guard_(gChartGlue->engineMutex), slot_(static_cast<int16_t>(slot)) {}
  // The body runs before the members are destroyed, so the stream is reset while the engine mutex
  // is still held.
  ~tChartQuery() { ChartStreamReset(slot_); }
  // A copy would reset the stream a second time when it ended.
  tChartQuery(const tChartQuery&) = delete;
  tChartQuery& operator=(const tChartQuery&) = delete;

 private:
  ::kernel::tMutexGuard guard_;
  int16_t slot_;
};

// A chart word holds the stream slot in its upper 16 bits and the chart number in its lower 16:
// 0x00020001 is chart 1 read through slot 2.
uint32_t SlotOfChart(uint32_t chart) {
  return chart >> 16;
}

// ---- picked lines ----------------------------------------------------------------

int32_t LineLength(const tLine& line) {
  // Bounded by the buffer size, so a line that fills its buffer without a terminator is still
  // measured correctly.
  return static_cast<int32_t>(strnlen(line, kInfoLineBytes));
}

bool BeginsWith(const tLine& line, const char* prefix) {
  const int32_t n = static_cast<int32_t>(std::strlen(prefix));
  return LineLength(line) >= n && std::memcmp(line, prefix, n) == 0;
}

// A detail line's label: its third character on reads `word` (ignoring
// case). A line too short for the word does not match.
bool LabelIs(const tLine& line, const char* word) {
  const int32_t n = static_cast<int32_t>(std::strlen(word));
  if (LineLength(line) < 2 + n) return false;
  for (int32_t i = 0; i < n; ++i) {
    // The index starts at 2 to pass the space and the opening bracket, as in " [FUNCTN]: ". Only
    // the line is folded, so the word must be in lower case.
    if (std::tolower(static_cast<unsigned char>(line[2 + i])) != word[i]) return false;
  }
  return true;
}

// What follows a detail line's label; empty for a line no longer than it.
tString ValueOf(const tLine& line) {
  // The label is cut by a fixed character count, not by looking for the colon, so this holds only
  // for labels of that width.
  const int32_t n = LineLength(line);
  return n > kDetailLabelChars ? tString::FromText(line + kDetailLabelChars, n - kDetailLabelChars)
                               : tString();
}

tString TextOf(const tLine& line) {
  return tString::FromText(line, LineLength(line));
}

// The leading space is all that tells a detail from an object's own line, and both the folding and
// the details list depend on it.
bool IsDetailLine(const tLine& line) {
  return line[0] == ' ';
}

// ---- coordinates ------------------------------------------------------------------

bool WorldToChart(const tMercatorPos& world, ChartPoint* point) {
  const ::kernel::tGeoPos geo = ::kernel::MercatorToGeo(world);
  // The chart projection takes degrees, so the angles are divided by kDegree here and multiplied
  // by it on the way back in ChartToWorld.
  const kernel::ChartGeoPoint degrees{geo.latitude / ::kernel::kDegree,
                                      geo.longitude / ::kernel::kDegree};
  return !IsChartError(kernel::ChartGeoToMercator(&degrees, point));
}

bool ChartToWorld(ChartPoint point, tMercatorPos* world) {
  kernel::ChartGeoPoint geo{};
  // On failure the caller's position is left as it was.
  if (IsChartError(kernel::ChartMercatorToGeo(&point, &geo))) return false;
  *world = ::kernel::GeoToMercator(
      {geo.latitude * ::kernel::kDegree, geo.longitude * ::kernel::kDegree});
  return true;
}

int64_t DistanceSquared(graphics::tPoint32 a, graphics::tPoint b) {
  // Widened before subtracting, as the square of a large 32-bit difference would not fit. Squares
  // are compared throughout, so no root is needed.
  const int64_t dx = int64_t{a.x} - b.x, dy = int64_t{a.y} - b.y;
  return dx * dx + dy * dy;
}

// The depth unit of the attribute texts for the user's depth unit.
int32_t PickDepthUnit(int32_t userDepth) {
  switch (userDepth) {
    case kDepthFathoms:
      return kDepthUnitFathoms;
    case kDepthMetres:
      return kDepthUnitMetres;
    // Any other user unit falls back to feet.
    default:
      return kDepthUnitFeet;
  }
}

template <class T, class... Args>
T* NewItem(tHandle& handle, Args... args) {
  T* item = HeapNew<T>(args...);
  // The handle receives the item at once, so callers fill it through the plain pointer while the
  // handle holds it.
  if (!item || handle.Reset(item) != 0) return nullptr;
  return item;
}

// ---- the search at a point --------------------------------------------------------

class tObjectSearch {
 public:
  tObjectSearch(map::tMapRenderer& r, ChartKernelContext* c, const tMercatorPos& position,
                int32_t radius)
      : r_(r), position_(position), best_(int64_t{radius} * radius) {
    pass_.renderer = &r;
    pass_.context = c;
    pass_.switches = ChartWindow(r.slot).switches;
  }

  // Chooses the map of the view in the context and turns the context's
  // view as the window's. False: no chart for the view.
  bool SetUp() {
    // Must succeed before any search below, since they all rely on the screen position or the view
    // set here.
    ChartKernelContext* c = pass_.context;
    const bool second = Second();
    if (!second && r_.Database().overzoom[r_.slot]) return false;
    // The view's reference pixel is converted in place, so this variable holds a screen position
    // first and a world position after the next line.
    tMercatorPos middle = r_.view.reference;
    r_.view.ViewToWorld(middle);
    ChartPoint centre{};
    double scale = 0;
    if (!WorldToChart(middle, &centre) || !ChartViewScale(r_.view, &scale)) return false;
    // The reset must precede ChartCentreViewAt, as it clears the chosen cell and sets the view
    // size.
    const ChartStatus init = second
                                 ? ChartInitMapContext2(c, kChartPassViewSize, kChartPassViewSize)
                                 : ChartInitMapContext(c, kChartPassViewSize, kChartPassViewSize);
    if (IsChartError(init)) return false;
    ChartPoint pixel{};
    if (!ChartCentreViewAt(c, centre, scale, r_.view.rotation, &pixel)) return false;
    r_.view.WorldToScreen(position_, screen_);
    return true;
  }

  void PickObjects() {
    ChartKernelContext* c = pass_.context;
    // Both buffers live on the heap. The first is shared with the finished item, while the second
    // is only needed during the pick.
    tSharedPtr member(HeapNew<ChartPickedLines>());
    tShared<kernel::PickResult> pick(HeapNew<kernel::PickResult>());
    ChartPoint at{};
    if (!member || !pick || !WorldToChart(position_, &at)) return;
    // Set before the pick so that the attribute texts are written in the user's unit.
    c->depthUnit = PickDepthUnit(r_.Units().depth);
    const ChartStatus status =
        kernel::PickChartObjects(*c, pick.Get(), at.x, at.y, kChartPickKinds);
    const int32_t count = std::min(pick->lines.count, kInfoLineCount);
    if (IsChartError(status) || status == kernel::kPickNothing || count <= 0) return;

    auto* lines = static_cast<ChartPickedLines*>(member.Get());
    for (int32_t i = 0; i < count; ++i) {
      std::memcpy(lines->lines[i], pick->lines.lines[i], kInfoLineBytes);
      // Ends a line that filled its whole buffer.
      lines->lines[i][kInfoLineBytes - 1] = 0;
    }
    lines->count = count;
    lines->x = screen_.x;
    lines->y = screen_.y;
    // The word keeps its stream slot, which ChartPointObjects later uses to reset the right
    // stream.
    lines->chart = c->map2.cell.file;
    bool folded = false;
    const tString name = FoldPickedLines(lines->lines, count, folded);
    // A folded item already shows all its lines in the name. The zero count makes
    // ChartPointObjects answer false, so no details list is offered.
    if (folded) lines->count = 0;
    tHandle made;
    auto* item = NewItem<map::tChartSharedItem>(
        made, folded ? map::kMapItemChartFolded : map::kMapItemChartShared);
    if (!item) return;
    item->name = name;
    item->imageList = kChartSymbolImageList;
    item->x = static_cast<int16_t>(screen_.x);
    item->y = static_cast<int16_t>(screen_.y);
    item->member = member;
    Take(made, name);
  }

  void FindNavAid() {
    if (!pass_.switches.navAids) return;
    const map::tLabelTable* table = WindowLabelTable(pass_);
    if (!table) return;
    const map::tLabelEntry* nearest = nullptr;
    // Guards the loop against a count below zero or beyond the array.
    const int16_t count = std::clamp<int16_t>(table->count, 0, map::kLabelTableEntries);
    for (int16_t i = 0; i < count; ++i) {
      const map::tLabelEntry& e = table->entries[i];
      const int64_t d2 = DistanceSquared({e.x, e.y}, screen_);
      // An equal distance passes, so of two symbols equally near the later entry wins, which is
      // also the one drawn on top.
      if (d2 > best_) continue;
      best_ = d2;
      nearest = &e;
    }
    if (!nearest) return;
    tHandle made;
    auto* item = NewItem<map::tChartImageItem>(made);
    if (!item) return;
    item->name = nearest->text;
    item->imageList = kChartSymbolImageList;
    item->image = nearest->symbol;
    item->x = nearest->x;
    item->y = nearest->y;
    Take(made, nearest->text);
  }

  // A port replaces an earlier find. A nav aid has already lowered the limit, so the port must be
  // at least as near; picked objects leave it alone, so a shown port anywhere within the radius
  // takes over from them.
  void FindPort() {
    if (!pass_.switches.ports && !pass_.switches.tidesAndCurrents) return;
    // Read once, so all ports are valued for the same moment.
    const int32_t now = map::StationServices().LocalSeconds();
    ForEachChartPort(pass_, [&](uint32_t port, int32_t kind, graphics::tPoint32 at) {
      // Shifted before the distance is measured, so the hit test and the item's stored position
      // use the same point.
      if (kind == kHarbourPort) {
        at.x += kHarbourShiftX;
        at.y += kHarbourShiftY;
      }
      const int64_t d2 = DistanceSquared(at, screen_);
      if (d2 > best_) return true;
      tHandle made;
      map::tMapItem* item = PortItem(port, kind, at, now, made);
      if (!item) return true;
      // Lowered only once an item exists. A port that is switched off or has no values therefore
      // cannot hide one farther away.
      best_ = d2;
      item->name = PortName(port);
      Take(made, item->name);
      return true;
    });
  }

  bool Second() const { return pass_.context->generation == kChartGeneration2; }
  const tHandle& Item() const { return item_; }
  const tString& Text() const { return text_; }

 private:
  void Take(const tHandle& item, const tString& text) {
    item_ = item;
    text_ = text;
  }

  tString PortName(uint32_t port) const {
    char name[kChartNameBytes] = {};
    // A port of another kind still gives its name, with a warning.
    BoundChartPortQueries().getPortName(&pass_.context->port, port, name, kChartNameBytes);
    // With the buffer zeroed beforehand, a query that writes nothing gives an empty name.
    name[kChartNameBytes - 1] = 0;
    tString text = tString::FromText(name);
    text.Capitalize();
    return text;
  }

  // The item of a port the switches show, with its present values, held
  // by `made`; null when it is not shown or a value it needs cannot be had.
  map::tMapItem* PortItem(uint32_t port, int32_t kind, graphics::tPoint32 at, int32_t now,
                          tHandle& made) const {
    ChartPortContext* tables = &pass_.context->port;
    const int32_t chart = static_cast<int32_t>(tables->file);
    const ChartLayerSwitchSet& on = pass_.switches;
    if (kind == kHarbourPort && on.ports) {
      auto* item = NewItem<map::tChartObjectItem>(made);
      if (!item) return nullptr;
      item->imageList = kChartSymbolImageList;
      item->image = kHarbourImage;
      item->x = static_cast<int16_t>(at.x);
      item->y = static_cast<int16_t>(at.y);
      item->reference[0] = chart;
      item->reference[1] = static_cast<int32_t>(port);
      return item;
    }
    if (kind == kTideStationPort && on.tidesAndCurrents &&
        ChartPortHasData(tables, port, kTideDataClass)) {
      navigation::tTideEvent present, highest, lowest;
      // The values are read before an item is made, so a failed reading just leaves this port out
      // of the search.
      if (!ChartTideNow(tables, port, now, &present) ||
          !ChartTideExtremes(tables, port, now, &highest, &lowest)) {
        return nullptr;
      }
      auto* item = NewItem<map::tStationItem>(made);
      if (!item) return nullptr;
      item->imageList = kChartSymbolImageList;
      item->image = kTideStationImage;
      item->position = {static_cast<int16_t>(at.x), static_cast<int16_t>(at.y)};
      item->now = {present.kind, present.height};
      item->highest = {highest.kind, highest.height};
      item->lowest = {lowest.kind, lowest.height};
      // Chart and port number together identify the station later, because a port number alone
      // belongs to one chart's tables.
      item->source[0] = chart;
      item->source[1] = static_cast<int32_t>(port);
      item->origin = 0;
      return item;
    }
    if (kind == kCurrentStationPort && on.tidesAndCurrents &&
        ChartPortHasData(tables, port, kCurrentDataClass)) {
      navigation::tCurrentEvent present;
      if (!ChartCurrentNow(tables, port, now, &present)) return nullptr;
      auto* item = NewItem<map::tChartPointItem>(made, uint8_t{0});
      if (!item) return nullptr;
      item->position = {static_cast<int16_t>(at.x), static_cast<int16_t>(at.y)};
      item->current = {present.kind, present.speed, present.direction};
      item->chartValue = chart;
      item->object = static_cast<int32_t>(port);
      return item;
    }
    return nullptr;
  }

  map::tMapRenderer& r_;
  ChartObjectPass pass_;
  const tMercatorPos position_;
  graphics::tPoint screen_;
  // The squared pixel distance a nav aid or port must not exceed, lowered with each one accepted.
  int64_t best_;
  tHandle item_;
  tString text_;
};

// ---- the details lists --------------------------------------------------------------

bool AllocateLines(map::tChartDetailsEntry& entry, int32_t count) {
  // The count is set before the memory is had, so a caller must put it back to 0 on failure. No
  // lines at all is a success without an allocation.
  entry.lineCount = static_cast<int16_t>(count);
  return count == 0 || entry.lines.Allocate(count);
}

// The services of a port: the names of the service tree's top level and,
// under each, the names of its children. Work space on the heap: the tree
// and the two pair lists would fill a task stack.
struct tServiceLists {
  ServiceTreeNode nodes[kServiceTreeNodes];
  // Element 0 is the number of pairs, and pair i stands at 1 + 2 * i (service or category) and 2 +
  // 2 * i (its id). 512 pairs therefore need 1025 words.
  uint32_t roots[1 + 2 * kServiceListPairs];
  uint32_t children[1 + 2 * kServiceListPairs];
};

tString ServiceName(const ChartPortContext* tables, uint32_t isService, uint32_t id) {
  char name[kChartNameBytes] = {};
  BoundChartPortQueries().getServiceName(tables, isService, id, name, kChartNameBytes);
  name[kChartNameBytes - 1] = 0;
  tString text = tString::FromText(name);
  text.Capitalize();
  return text;
}

// Failures are not reported: the list then simply has no entries, and the title and position set
// by the caller remain.
void ReadServices(const ChartPortContext* tables, uint32_t port, map::tChartDetailsList& list) {
  const tChartPortQueries& q = BoundChartPortQueries();
  tShared<tServiceLists> work(HeapNew<tServiceLists>());
  if (!work) return;
  tServiceLists& w = *work;
  if (IsChartError(q.buildServiceTree(tables, port, w.nodes, kServiceTreeNodes))) return;
  // Cleared first, so the count read below is defined even if the query writes nothing.
  w.roots[0] = 0;
  if (IsChartError(q.listServiceTreeRoots(w.nodes, w.roots, kServiceListPairs))) return;
  // The reported count is capped to the room in the array, which keeps the pair indexes below in
  // bounds.
  const int32_t categories = static_cast<int32_t>(std::min(w.roots[0], kServiceListPairs));
  if (categories == 0 || !list.entries.Allocate(categories)) return;
  list.count = static_cast<int16_t>(categories);
  for (int32_t i = 0; i < categories; ++i) {
    const uint32_t isService = w.roots[1 + 2 * i], id = w.roots[2 + 2 * i];
    map::tChartDetailsEntry& entry = list.entries[i];
    entry.heading = ServiceName(tables, isService, id);
    // A service of no category stands at the top alone, with no lines.
    int32_t services = 0;
    w.children[0] = 0;
    if (isService == 0 &&
        !IsChartError(q.listServiceTreeChildren(w.nodes, 0, id, w.children, kServiceListPairs))) {
      services = static_cast<int32_t>(std::min(w.children[0], kServiceListPairs));
    }
    // If the lines cannot be allocated, this category keeps its heading with no lines and the
    // others still follow.
    if (!AllocateLines(entry, services)) {
      entry.lineCount = 0;
      continue;
    }
    for (int32_t s = 0; s < services; ++s) {
      entry.lines[s] = ServiceName(tables, w.children[1 + 2 * s], w.children[2 + 2 * s]);
    }
  }
}

}  // namespace

const ChartPickedLines* PickedLinesOf(const tHandle& item) {
  const map::tMapItem* i = map::MapItemOf(item);
  // The kind must be checked before the cast, as only these two kinds carry picked lines. The
  // returned pointer belongs to the item, so the handle must outlive its use.
  if (!i || (i->Kind() != map::kMapItemChartShared && i->Kind() != map::kMapItemChartFolded)) {
    return nullptr;
  }
  return static_cast<const ChartPickedLines*>(
      static_cast<const map::tChartSharedItem*>(i)->member.Get());
}

// A heading with depths 5 and 10 and nothing else becomes the heading, a new line and "5 - 10",
// and is folded. One further line of another kind leaves it unfolded and ending in "...".
tString FoldPickedLines(const tLine* lines, int32_t count, bool& folded) {
  folded = false;
  if (count <= 0) return tString();
  tString text = TextOf(lines[0]);
  const auto newLine = [&] { text.AppendChar('\n'); };
  // The labels are accepted only in this fixed order and without gaps. A line out of turn stops
  // the count short, and the item is then not folded.
  int32_t next = 1;
  const auto take = [&](const char* label) {
    return next < count && BeginsWith(lines[next], label);
  };
  bool shallowest = false;
  if (take(" [DRVAL1]: ")) {
    newLine();
    text += ValueOf(lines[next++]);
    shallowest = true;
  }
  if (take(" [DRVAL2]: ")) {
    // The dash joins a range only when the first depth was present; a second depth alone starts
    // its own line.
    if (shallowest) {
      text += tString::FromText(" - ");
    } else {
      newLine();
    }
    text += ValueOf(lines[next++]);
  }
  for (const char* label : {" [VALDCO]: ", " [VERDAT]: "}) {
    if (!take(label)) continue;
    newLine();
    text += ValueOf(lines[next++]);
  }
  // Every line has been used up, so the text is complete. A single heading without details ends
  // here too.
  if (next >= count) {
    folded = true;
    return text;
  }
  // Looks for each word from the first detail again, so the two may stand in either order in the
  // chart but are written in this one.
  for (const char* word : {"functn", "abrchr"}) {
    for (int32_t i = 1; i < count; ++i) {
      if (LabelIs(lines[i], word)) {
        newLine();
        text += ValueOf(lines[i]);
        break;
      }
      // The next object's line ends the search, so only details of the first object are added.
      if (!IsDetailLine(lines[i])) break;
    }
  }
  text += tString::FromText("...");
  return text;
}

void ChartObjectInfo(map::tMapRenderer& renderer, const tMercatorPos& position, int32_t radius,
                     bool& found, tHandle& item, tString& text, int32_t& kind) {
  // All outputs are cleared first, so each early return below reads as nothing found.
  found = false;
  item = tHandle();
  text.Clear();
  kind = 0;
  // Checked before the query object is made, because that locks a mutex inside the glue.
  if (!gChartGlue.Built() || renderer.slot < 0 || renderer.slot >= map::kMapSlotCount) return;
  tChartQuery query(kChartQueryContext);
  ChartKernelContext* c = GetChartContext(kChartQueryContext);
  if (!c) return;
  // Declared after the query, so the search is destroyed while the mutex is still held.
  tObjectSearch search(renderer, c, position, radius);
  if (!search.SetUp()) return;
  if (search.Second()) {
    search.PickObjects();
  } else {
    search.FindNavAid();
  }
  // Runs last in both generations, so that it can replace the earlier find.
  search.FindPort();
  const map::tMapItem* made = map::MapItemOf(search.Item());
  if (!made) return;
  found = true;
  item = search.Item();
  text = search.Text();
  kind = made->Kind();
}

bool ChartPointObjects(const tHandle& item, map::tChartDetailsList& list) {
  list = map::tChartDetailsList();
  list.title = tString::FromText(kPointObjectsTitle);
  const ChartPickedLines* picked = PickedLinesOf(item);
  if (!picked || picked->count <= 0 || !gChartGlue.Built()) return false;
  tChartQuery query(SlotOfChart(picked->chart));
  const int32_t count = std::min(picked->count, kInfoLineCount);
  int32_t entries = 0;
  // First pass: counts the object lines, because the entries are allocated in one piece.
  for (int32_t i = 0; i < count; ++i) entries += IsDetailLine(picked->lines[i]) ? 0 : 1;
  if (entries > 0 && !list.entries.Allocate(entries)) return false;
  list.count = static_cast<int16_t>(entries);
  // The current entry and the next free line in it. -1 means no object line has been met yet.
  int32_t e = -1, l = 0;
  for (int32_t i = 0; i < count; ++i) {
    const tLine& line = picked->lines[i];
    if (!IsDetailLine(line)) {
      map::tChartDetailsEntry& entry = list.entries[++e];
      entry.heading = TextOf(line);
      entry.heading.Capitalize();
      int32_t details = 0;
      while (i + 1 + details < count && IsDetailLine(picked->lines[i + 1 + details])) ++details;
      // With the count at 0 the detail lines of this object are passed over below, and the
      // remaining objects are still listed. For an object with two details followed by one with
      // none, the line counts are 2 and 0.
      if (!AllocateLines(entry, details)) entry.lineCount = 0;
      l = 0;
      continue;
    }
    // Detail lines before the first object's line belong to none.
    if (e < 0) continue;
    map::tChartDetailsEntry& entry = list.entries[e];
    if (l >= entry.lineCount) continue;
    entry.lines[l] = ValueOf(line);
    entry.lines[l++].Capitalize();
  }
  return true;
}

bool ChartPortServices(const tHandle& item, map::tChartDetailsList& list) {
  list = map::tChartDetailsList();
  const map::tMapItem* i = map::MapItemOf(item);
  // Only harbour items have this kind here; tide and current stations are made as other item types
  // and answer false.
  if (!i || i->Kind() != map::kMapItemChartObject || !gChartGlue.Built()) return false;
  const auto* harbour = static_cast<const map::tChartObjectItem*>(i);
  // The harbour's chart, read through the queries' own stream slot.
  const uint32_t chart =
      ChartFileWord(kChartQueryContext, static_cast<uint32_t>(harbour->reference[0]) & 0xFFFFu);
  const uint32_t port = static_cast<uint32_t>(harbour->reference[1]);
  tChartQuery query(SlotOfChart(chart));
  ChartKernelContext* c = GetChartContext(kChartQueryContext);
  if (!c) return false;
  ChartPortContext* tables = &c->port;
  // The port tables are opened for the item's own chart, as the query context may stand on another
  // one by now.
  if (ChartOpenChartPorts(tables, chart,
                          ChartGenerationFlag(kChartQueryContext) == kChartGeneration2) !=
      kChartOk) {
    return false;
  }
  const tChartPortQueries& q = BoundChartPortQueries();
  // Chosen before any name is read, as it decides which texts the port and service names come
  // from.
  q.selectTextTable(tables, kFirstTextTable);
  char name[kChartNameBytes] = {};
  q.getPortName(tables, port, name, kChartNameBytes);
  name[kChartNameBytes - 1] = 0;
  list.title = tString::FromText(name);
  list.title.Capitalize();
  ChartPoint place{};
  // A port without a readable position still gets its title and services; the position then stays
  // as the fresh list had it.
  if (q.getPortPosition(tables, port, &place.x, &place.y) == kChartOk) {
    ChartToWorld(place, &list.position);
  }
  ReadServices(tables, port, list);
  return true;
}

}  // namespace charts::glue
