// The query at the cursor: the renderer's block walk in query mode hands
// every feature header here instead of to the drawing; points and shown
// items compete by squared pixel distance, lines by their distance to the
// pen's edge, areas by holding the query point, and contour lines near the
// point give its elevation when nothing else is hit.

#include <cmath>

#include "kernel/numeric.h"
#include "map/airport_cache.h"
#include "map/ky5_library.h"
#include "map/ky5_stream.h"
#include "map/map_areas.h"
#include "map/map_lines.h"
#include "map/map_points.h"
#include "map/map_query.h"
#include "map/map_unit_texts.h"
#include "map/station_symbols.h"

namespace map {

namespace {

// Instance fields of a point.
constexpr int32_t kPointNamesField = 0x20;
constexpr int32_t kPointValuesField = 0x80;
constexpr int32_t kPointExitField = 0x100;
constexpr int32_t kPointLinkField = 0x800;
constexpr int32_t kPointSecondLabelField = 0x1000;
// Fields of a line.
constexpr int32_t kLineLabelFields = 0x301;
// The reference and the list are consulted only when none of the label bits is set; see
// QueriedLineName.
constexpr int32_t kLineReferenceField = 0x2;
constexpr int32_t kLineListField = 0x4;
constexpr int32_t kLineValueField = 0x8;
constexpr int32_t kLineAddressField = 0x20;
// Tested on the definition's prototype. Such lines are queried whatever item is currently held.
constexpr int32_t kLineQueriedPrototype = 0x400;
// Fields of an area.
constexpr int32_t kAreaLinkField = 0x80;
// Definition flag byte: lines and areas that take part in queries.
constexpr uint8_t kQueriedDefinition = 0x2;
// Aviation classes of linked areas.
constexpr int32_t kRunwayClass = 6;
// An airport item up to this class keeps areas from replacing it. Classes 6 to 8 come from linked
// areas and may still give way to another area.
constexpr int32_t kMostPointClass = 5;
constexpr int32_t kMostAreaClass = 8;
// 1/256 metre in feet, and the view scale below which streets give house
// numbers.
constexpr double kContourToFeet = 0.012815780937671661;
constexpr int32_t kHouseNumberScale = 100;

// A fresh item of class T on the handle; null when the heap has no room.
template <class T>
T* NewItem(tHandle& handle) {
  T* item = HeapNew<T>();
  // The handle takes the item at once, and the raw pointer returned is only for filling it in
  // while the handle holds it. Callers must test for null before writing fields.
  if (!item || handle.Reset(item) != 0) return nullptr;
  return item;
}

// Whether the walk is to stop: the item of a name search was met, or the
// search service asked this kind of walk to stop (the searches by name and
// category are stopped apart from the query at the cursor).
bool WalkStops(tMapRenderer& r) {
  std::atomic<bool>& stop =
      r.nameAtPosition || r.categorySearch ? MapSearchStopFlag() : PointQueryStopFlag();
  // A stop request is turned into queryFound, so every later loop of the walk ends at its next
  // check too. The separate found flag is not touched: a stopped walk does not count as a hit.
  if (stop.load(std::memory_order_acquire)) r.queryFound = true;
  return r.queryFound;
}

double HeightFactor(tMapRenderer& r) {
  // Must pick metres under the same condition as HeightUnitName below, or numbers would appear
  // with the wrong unit.
  return r.Units().altitude == 1 ? 0.3048 : 1.0;
}

tString HeightUnitName(tMapRenderer& r) {
  return MapUnitName(r.language, r.Units().altitude == 1 ? tMapUnit::kMetres : tMapUnit::kFeet);
}

bool IsAnyKind(int32_t kind, std::initializer_list<int32_t> kinds) {
  for (int32_t k : kinds) {
    if (kind == k) return true;
  }
  return false;
}

// The style entry of the smallest upper limit (the name searches').
const tPointStyle* SmallestStyle(const tKy5Array<tPointStyle>& styles) {
  const tPointStyle* best = nullptr;
  // Ignores the view scale, so searches meet points that are not drawn at the current zoom. The
  // first of equal limits is kept; an empty list gives null.
  for (int32_t i = 0; i < styles.Count(); ++i) {
    if (!best || styles[i].upper < best->upper) best = &styles[i];
  }
  return best;
}

// Works on a copy, so the label itself keeps its line breaks. Each unit is replaced singly: a
// carriage return and line feed pair becomes two blanks, and the name searched for must have the
// same form to match.
tString BlankedLineBreaks(tString text) {
  text.ReplaceUnit(CharUnit('\r'), CharUnit(' '));
  text.ReplaceUnit(CharUnit('\n'), CharUnit(' '));
  return text;
}

// Reads the airport records of the library being walked through its open
// file, which is left where it was.
class tWalkedAirports : public tAirportRecordSource {
 public:
  // Keeps references to the stream and the library, so an instance must not outlive either.
  tWalkedAirports(tStream& s, const tKY5Library& library) : s_(s), library_(library) {}
  // The library index is ignored, as this source serves only the one library it was built with.
  bool ReadAirportRecord(int16_t, int32_t record, tKy5AirportRecord& out) override {
    const int64_t at = Ky5Position(s_);
    const bool read = ReadListedAirportRecord(s_, library_, record, out);
    // Done after a failed read as well, because the feature loop reads its next record from this
    // position.
    Ky5Seek(s_, at);
    return read;
  }

 private:
  tStream& s_;
  const tKY5Library& library_;
};

// The common fields of a point item: style, symbol, position, angle,
// category names, names and the value block's text.
void FillPointFields(tMapRenderer& r, tStream& s, const tFeatureDefinition& def,
                     const tPointFeature& point, const tPointSymbol& style, int32_t symbol,
                     const tMercatorPos& world, float angle, tPointFeatureHooks& hooks,
                     tPlaceItem& item) {
  tKY5Library& library = *r.featureLibrary;
  const int32_t fields = point.InstanceFields();
  item.pointSymbol = style;
  item.imageList = kMapItemIconList;
  item.symbol = symbol;
  // The world position is already multiplied out, so the unit is 1; keeping the record's unit
  // would scale it twice.
  item.unit = 1;
  item.north = world.northing;
  item.east = world.easting;
  item.upright = (style.angleFlags & 0x2) ? 1 : 0;
  // The fraction is dropped, not rounded: 359.9 becomes 359.
  item.angle = static_cast<int16_t>(TruncateToInt(angle));
  item.sourceName = def.major;
  item.sourceText = def.minor;
  if (fields & kPointNamesField) {
    // Reading the names moves the stream elsewhere in the file. Without going back, the caller's
    // loop would take its next record from the wrong place.
    const int64_t at = Ky5Position(s);
    tString name;
    tNameIndexEntry record;
    ReadFeatureNames(library, s, point.nameId, name, record);
    for (int32_t i = 0; i < 4; ++i) item.names[i] = record.texts[i];
    // A name set earlier, such as an exit's label, stands; the record's name only fills a gap.
    if (item.name.IsEmpty()) item.name = name;
    Ky5Seek(s, at);
  }
  if (fields & kPointValuesField) {
    item.extraText = r.Database().GetMapString(r.libraryIndex, point.descriptionId);
    hooks.FillAddressDetails(library, point, item);
  }
}

// The item of a point found at world, or an empty handle (a station whose
// prediction fails makes none).
tHandle MakePointItem(tMapRenderer& r, tStream& s, const tFeatureDefinition& def,
                      int32_t definitionIndex, tPointFeature& point, int64_t recordAt,
                      const tPointStyle& entry, const tMercatorPos& world, int32_t vertex,
                      tPointFeatureHooks& hooks) {
  // The cases are tried in a fixed order: tide station, current station, highway exit, category
  // link, and last a plain place. The stations fill themselves in and return early, while exits
  // and places share FillPointFields at the end.
  tKY5Library& library = *r.featureLibrary;
  const int32_t fields = point.InstanceFields();
  const tPointSymbol* style = &entry.style;
  // The value belongs to one vertex, so points of the same record can differ. It serves both as
  // the symbol's angle and as a plain place's value; without it the angle is 0.
  const float* value =
      (point.shape.vertexMask & kVertexValue) ? point.shape.ValueAt(vertex) : nullptr;
  const float angle = value ? *value : 0.0f;
  tHandle made;
  if (fields & kTideStationPoint) {
    tTidePrediction tide;
    // The prediction is evaluated before anything is allocated, and a failure returns an empty
    // handle. The query loop then leaves its best distance as it was, so a farther point can still
    // win.
    if (!EvaluateTideStation(s, library, point.tideStation, StationTime(), tide)) return tHandle();
    auto* station = NewItem<tStationItem>(made);
    if (!station) return tHandle();
    station->now = tide.now;
    station->highest = tide.highest;
    station->lowest = tide.lowest;
    station->source[0] = r.libraryIndex;
    station->source[1] = point.tideStation;
    station->origin = 1;
    station->name = point.GetLabel(r.Database());
    station->sourceName = def.major;
    station->sourceText = def.minor;
    r.view.WorldToScreen(world, station->position);
    return made;
  }
  if (fields & kCurrentStationPoint) {
    tCurrentValue current;
    if (!EvaluateCurrentStation(s, library, point.currentStation, StationTime(), current)) {
      return tHandle();
    }
    tChartPointItem* station = HeapNew<tChartPointItem>(uint8_t{1});
    if (!station || made.Reset(station) != 0) return tHandle();
    station->current = current;
    // For an item of ours the two chart values are the library's list
    // position and the station number: the current station command reads
    // the station from them.
    station->chartValue = r.libraryIndex;
    station->object = point.currentStation;
    station->name = point.GetLabel(r.Database());
    station->sourceName = def.major;
    station->sourceText = def.minor;
    r.view.WorldToScreen(world, station->position);
    return made;
  }
  tPlaceItem* item = nullptr;
  if (fields & kPointExitField) {
    auto* exit = NewItem<tMapPointItem>(made);
    if (!exit) return tHandle();
    exit->library = r.libraryIndex;
    exit->recordPosition = static_cast<int32_t>(recordAt);
    // The highway's street number, by which the search service finds the
    // exit's highway again.
    exit->number = point.number40;
    exit->name = ExitLabel(point.exitNumber, point.mile, r.language);
    item = exit;
  } else if ((fields & kPointLinkField) && point.link.kind == kCategoryLinkKind) {
    // Here item stays null on purpose, which further down marks a handle whose fields are already
    // complete.
    made = hooks.BuildCategoryItem(library, point);
  }
  // Reached with an empty handle by points that are neither exit nor category link, and also when
  // the hook built nothing, so such a linked point still becomes a plain place.
  if (!made.Get()) {
    // A station or chart point already held is not given up for a plain place.
    if (MapItemKind(r.current) == kMapItemStation || MapItemKind(r.current) == kMapItemChartPoint) {
      return tHandle();
    }
    auto* place = NewItem<tPlaceItem>(made);
    if (!place) return tHandle();
    place->name = point.GetLabel(r.Database());
    if (fields & kPointSecondLabelField) {
      place->secondLabel = point.GetSecondLabel(r.Database());
      place->hasSecondLabel = 1;
    }
    place->value = value ? *value : kMapItemNoValue;
    item = place;
  }
  if (!item) {
    // The search service's item: its own fields stand.
    return made;
  }
  // The point's own symbol comes before the style's icon; -1 means it has none.
  const int32_t symbol =
      point.symbol != -1 ? library.MapSymbol(static_cast<int16_t>(point.symbol), definitionIndex)
                         : library.MapSymbol(static_cast<int16_t>(style->icon), definitionIndex);
  FillPointFields(r, s, def, point, *style, symbol, world, angle, hooks, *item);
  return made;
}

// A ring's or a line's absolute world points, in int64 eastings relative
// to the query point's (the short way round the world).
struct tWorldStep {
  int64_t north = 0;
  int64_t east = 0;
};

int64_t RelativeEasting(int64_t easting, int32_t reference) {
  int64_t d = easting - reference;
  d %= kWorldWidth;
  if (d > kWorldWidth / 2) d -= kWorldWidth;
  if (d < -kWorldWidth / 2) d += kWorldWidth;
  return d;
}

// Whether an upward ray from the query point crosses the rings an odd
// number of times (the same parity as on the screen: the ray's direction
// does not change it).
bool AreaHoldsPoint(const tMapRenderer& r, const tRingList& rings) {
  // One flag is shared by all rings. A point inside an outer ring and also inside a hole crosses
  // two boundaries and ends up outside, with no need to know which ring is the hole.
  bool inside = false;
  const double qx = 0, qy = r.queryWorld.northing;
  for (int32_t i = 0; i < rings.Count(); ++i) {
    const tFeatureShape& ring = rings.rings[i];
    const tMercatorPos* first = ring.PositionAt(0);
    if (!first) continue;
    const int64_t unit = ring.unit > 0 ? ring.unit : 1;
    // Only the first point is brought next to the query point. The others are added as steps, so a
    // ring that crosses the date line stays in one piece.
    double x = static_cast<double>(RelativeEasting(first->easting * unit, r.queryWorld.easting));
    double y = static_cast<double>(first->northing * unit);
    const double startX = x, startY = y;
    auto cross = [&](double x1, double y1, double x2, double y2) {
      // Counting an end that lies exactly on the ray's easting to one side only makes a shared
      // vertex count once. It also drops vertical edges, so the division below never meets equal x
      // values.
      if ((x1 <= qx) == (x2 <= qx)) return;
      // Where the edge meets the ray: from (-10, 50) to (10, 70) it is at 60, which flips the flag
      // for a query northing of 0.
      const double at = y1 + (qx - x1) * (y2 - y1) / (x2 - x1);
      if (at > qy) inside = !inside;
    };
    for (int32_t k = 1; k < ring.count; ++k) {
      const tMercatorPos* d = ring.PositionAt(k);
      if (!d) break;
      // A zero step adds no edge, so it is passed over.
      if (d->easting == 0 && d->northing == 0) continue;
      const double nx = x + static_cast<double>(d->easting) * unit;
      const double ny = y + static_cast<double>(d->northing) * unit;
      cross(x, y, nx, ny);
      x = nx;
      y = ny;
    }
    // The last point is not assumed to repeat the first. If it does, this edge has no width and
    // changes nothing.
    cross(x, y, startX, startY);
  }
  return inside;
}

// The airport item of a linked area, or an empty handle when the record
// cannot be read or an airspace must not replace the current item.
tHandle MakeLinkedAreaItem(tMapRenderer& r, tStream& s, const tFeatureDefinition& def,
                           int32_t definition, const tAreaFeature& area) {
  tWalkedAirports source(s, *r.featureLibrary);
  // Goes through the cache, with the walked file as the source. An unreadable record gives an
  // empty handle, and the caller keeps its current item.
  const tAirportRecordRef record =
      ProgramAirportRecordCache().Get(r.libraryIndex, area.link.first, source);
  if (!record.Get()) return tHandle();
  const int32_t aviationClass = area.link.kind;
  const bool runway = aviationClass == kRunwayClass;
  int32_t priority = 0;
  if (!runway && area.link.second >= 0 && area.link.second < record->airspaces.Count()) {
    priority = record->airspaces[area.link.second].priority;
  }
  const tMapItem* held = MapItemOf(r.current);
  // A lower number wins: a held airspace of priority 2 stays against a new one of 3, but gives way
  // to 1 or another 2. A held runway is not replaced by an airspace, while a runway skips this
  // test altogether.
  if (!runway && held && held->Kind() == kMapItemAirport) {
    const auto* current = static_cast<const tAirportItem*>(held);
    if (current->aviationClass == kRunwayClass || current->priority < priority) return tHandle();
  }
  tHandle made;
  auto* item = NewItem<tAirportItem>(made);
  if (!item) return tHandle();
  item->aviationClass = static_cast<uint8_t>(aviationClass);
  item->subtype = aviationClass;
  item->library = r.libraryIndex;
  item->link[0] = area.link.first;
  item->link[1] = area.link.second;
  item->definition = definition;
  item->sourceName = def.major;
  item->sourceText = def.minor;
  item->unit = 1;
  // The item lies at the query point, not at some centre of the area. Only a runway without an
  // entry in the record moves to the airport's position below.
  item->north = r.queryWorld.northing;
  item->east = r.queryWorld.easting;
  const double factor = HeightFactor(r);
  tQueryInfoText text;
  if (runway) {
    item->value = static_cast<float>(record->elevation);
    text =
        RunwayInfoText(*record, area.link.second, r.libraryIndex, r.Database(), r.language, factor);
    if (text.fallback) {
      item->north = record->position.northing;
      item->east = record->position.easting;
    }
  } else {
    if (record->names.Count() != 0 && r.searchHooks && r.featureLibrary) {
      r.searchHooks->AddAirportDetails(*r.featureLibrary, *record, *item);
    }
    text = AirspaceInfoText(*record, area.link.second, r.libraryIndex, r.Database(), r.language,
                            factor);
    // The index is tested again because the text call accepts a bad one and returns its fallback.
    // In that case the limits and the priority keep the item's defaults.
    if (area.link.second >= 0 && area.link.second < record->airspaces.Count()) {
      const tKy5AirspacePart& part = record->airspaces[area.link.second];
      item->value = static_cast<float>(static_cast<uint32_t>(part.upper));
      item->lowerValue = static_cast<float>(part.lower);
      item->priority = part.priority;
    }
  }
  // Set after the hook has added its details, so the title and second label written here are the
  // ones that remain.
  item->name = text.title;
  item->secondLabel = text.details;
  item->hasSecondLabel = text.details.IsEmpty() ? 0 : 1;
  return made;
}

// A line's name as the query gives it.
tString QueriedLineName(tMapRenderer& r, tStream& s, tLineFeature& line, int32_t fields) {
  tString name;
  // A label field takes precedence over both the reference and the list, and the single reference
  // over the list.
  if (!(fields & kLineLabelFields) && (fields & kLineReferenceField)) {
    return ReadLineNamesText(s, *r.featureLibrary, line.first);
  }
  if (!(fields & kLineLabelFields) && (fields & kLineListField)) {
    for (int32_t i = 0; i < line.list.Count(); ++i) {
      const tString part = ReadLineNamesText(s, *r.featureLibrary, line.list[i]);
      // Entries that cannot be read are left out together with their separator: "A", an empty text
      // and "B" give "A, B".
      if (part.IsEmpty()) continue;
      if (!name.IsEmpty()) name.Append(tString::FromText(", "));
      name.Append(part);
    }
    return name;
  }
  // The line's label as its name records left it.
  name = line.GetLabel(r.Database(), r.Units().altitude);
  // The unit name follows only a label that exists and carries a value, so an ordinary street name
  // gets none.
  if (!line.value.IsNone() && !name.IsEmpty()) name.Append(HeightUnitName(r));
  return name;
}

}  // namespace

// ---- points -------------------------------------------------------------------------

void QueryPointFeatures(tMapRenderer& r, tStream& s, const tFeatureDefinition& definition,
                        int32_t definitionIndex, int64_t end, tPointFeatureHooks& hooks) {
  const tPointFeature* prototype = definition.Point();
  if (!prototype || prototype->styles.Count() == 0 || !r.featureLibrary) return;
  const bool searching = r.nameAtPosition || r.categorySearch;
  const float scale =
      EffectiveScale(r.view.groundPerPixel, r.featureMapFlags, r.settings.detailLevel, true);
  // A search takes a style regardless of zoom, while the query at the cursor needs an entry
  // fitting the present scale. With no entry the whole definition is passed over, so its points
  // cannot be hit.
  const tPointStyle* entry = searching ? SmallestStyle(prototype->styles)
                                       : ChooseStyleEntry(prototype->styles, scale, 255);
  if (!entry) return;
  tKy5Bound bound(s, end);
  while (Ky5Position(s) < bound.End() && !Ky5Failed(s) && !WalkStops(r)) {
    // Each record starts from a fresh copy of the prototype, so values read for one do not carry
    // over to the next.
    tPointFeature point = *prototype;
    point.library = r.libraryIndex;
    // Taken before reading, since a highway exit keeps the start of its record.
    const int64_t recordAt = Ky5Position(s);
    tKy5Record::ReadFrom(s, point);
    if (Ky5Failed(s)) break;
    const int32_t fields = point.InstanceFields();
    const int32_t unit = point.shape.unit > 0 ? point.shape.unit : 1;
    tString label;
    bool labelRead = false;
    auto Label = [&]() -> const tString& {
      // The label is fetched at most once per record and only when a comparison or a shown item
      // asks for it, so points that are merely measured cost no text lookup.
      if (!labelRead) {
        label = (fields & kPointExitField) ? ExitLabel(point.exitNumber, point.mile, r.language)
                                           : point.GetLabel(r.Database());
        labelRead = true;
      }
      return label;
    };
    tMercatorPos world;
    for (int32_t i = 0; i < point.shape.count; ++i) {
      const tMercatorPos* stored = point.shape.PositionAt(i);
      if (!stored) break;
      // Stored coordinates count in the record's unit: 100 with unit 4 is 400. The product is
      // formed in 64 bits and then limited to the 32-bit range.
      const tMercatorPos step{SaturateToInt(int64_t{stored->northing} * unit),
                              SaturateToInt(int64_t{stored->easting} * unit)};
      if (i == 0) {
        world = step;
      } else {
        // After the first, stored points are steps from the one before. The sum must therefore be
        // updated before any test below can skip the point, or all later points would be
        // displaced.
        world.northing = SaturateToInt(int64_t{world.northing} + step.northing);
        world.easting = SaturateToInt(int64_t{world.easting} + step.easting);
        WrapMercatorX(world);
      }
      if (r.nameAtPosition) {
        // The position must match exactly and is compared first, which spares the label for nearly
        // all points.
        if (world.northing != r.queryWorld.northing || world.easting != r.queryWorld.easting ||
            !(BlankedLineBreaks(Label()) == r.wantedName)) {
          continue;
        }
        const tHandle item = MakePointItem(r, s, definition, definitionIndex, point, recordAt,
                                           *entry, world, i, hooks);
        if (!item.Get()) continue;
        r.current = item;
        r.found = true;
        r.queryFound = true;
        // Leaves only this record's points. The outer loop then ends because WalkStops sees
        // queryFound.
        break;
      }
      if (r.categorySearch) {
        if (r.nameFilter != 0 && !(BlankedLineBreaks(Label()) == r.wantedName)) continue;
        const tHandle item = MakePointItem(r, s, definition, definitionIndex, point, recordAt,
                                           *entry, world, i, hooks);
        // The collector gets each match and its answer becomes the new search limit. Neither found
        // nor the current item is changed, so the walk goes on.
        if (item.Get() && r.collector) r.searchLimit = r.collector(r.collectorContext, item);
        continue;
      }
      int32_t d2 = 0;
      if (!r.view.ScreenDistanceSquared(world, r.queryOffset, r.queryPoint, d2)) continue;
      if (r.visibleCount > 0 && IsShownItemHere(r, world, Label())) continue;
      // Halving favours linked points: one at squared distance 80 counts as 40 and beats an
      // unlinked one at 50. The halved value is also what later points must meet.
      if (fields & kPointLinkField) d2 /= 2;
      // An equal distance passes, so the later of two equally near points wins.
      if (d2 > r.pointBest) continue;
      const tHandle item = MakePointItem(r, s, definition, definitionIndex, point, recordAt, *entry,
                                         world, i, hooks);
      if (!item.Get()) continue;
      // Updated only once an item exists, so a point that fails to produce one does not shut out
      // others.
      r.pointBest = d2;
      r.current = item;
      r.found = true;
    }
  }
  // Runs after an early break too, so that every way out of the loop closes the bound.
  bound.Finish();
}

// ---- lines --------------------------------------------------------------------------

void QueryLineFeatures(tMapRenderer& r, tStream& s, const tFeatureDefinition& definition,
                       int32_t definitionIndex, int64_t end) {
  const tLineFeature* prototype = definition.Line();
  if (!prototype || !r.featureLibrary) return;
  // Lines rank below points: a definition that has only the flag is skipped once a place, point,
  // airport, station or chart point is held. A held line does not block, as a nearer one may
  // replace it.
  const bool queried =
      (prototype->readMask & kLineQueriedPrototype) ||
      ((definition.flagsB & kQueriedDefinition) &&
       !IsAnyKind(MapItemKind(r.current), {kMapItemPlace, kMapItemPoint, kMapItemAirport,
                                           kMapItemStation, kMapItemChartPoint}));
  if (!queried) return;
  const float scale =
      EffectiveScale(r.view.groundPerPixel, r.featureMapFlags, r.settings.detailLevel, false);
  const tLineStyleEntry* entry = ChooseStyleEntry(prototype->styles, scale, 255);
  tLinePen pen;
  // Without a pen there is no width to measure against, so a line with no style at this scale
  // cannot be hit.
  if (!entry || !SetLineStyle(r, entry->style, pen)) return;
  tKy5Bound bound(s, end);
  while (Ky5Position(s) < bound.End() && !Ky5Failed(s) && !WalkStops(r)) {
    tLineFeature work = *prototype;
    work.library = r.libraryIndex;
    tLineInstanceReader reader(s, work);
    if (!reader.ReadHead()) break;
    const int64_t unit = work.shape.unit > 0 ? work.shape.unit : 1;
    // INT32_MAX stands for "no segment measured", which is tested after the tail has been read.
    int32_t best = INT32_MAX, quadrant = 0;
    tGrowableArray<tShapeVertex> vertices;
    const bool addresses = work.InstanceFields() & kLineAddressField;
    if (reader.PointCount() > 0) {
      tMercatorPos a{SaturateToInt(int64_t{reader.FirstPoint().northing} * unit),
                     SaturateToInt(int64_t{reader.FirstPoint().easting} * unit)};
      tShapeVertex v0 = reader.FirstVertex();
      v0.position = a;
      if (addresses) vertices.Append(v0);
      tShapeVertex v;
      bool broken = false;
      // The loop has no early exit, even after a perfect hit, because the tail read below follows
      // the points in the stream.
      while (reader.NextPoint(v)) {
        // A zero step marks a gap: the segment to the next point is not measured, though that
        // point still becomes the new start. For the steps A, zero, B, C the stretch A to B is
        // skipped and B to C counts.
        if (v.position.easting == 0 && v.position.northing == 0) {
          broken = true;
          continue;
        }
        tMercatorPos b{SaturateToInt(int64_t{a.northing} + v.position.northing * unit),
                       SaturateToInt(int64_t{a.easting} + v.position.easting * unit)};
        if (addresses) {
          tShapeVertex absolute = v;
          absolute.position = b;
          vertices.Append(absolute);
        }
        // The mark is read before it is cleared, so a gap suppresses exactly one segment.
        const bool measured = !broken;
        broken = false;
        int32_t dx = 0, dy = 0;
        tPoint32 start;
        r.view.SegmentToScreenVector(a, b, dx, dy, start);
        // Must come before the skips below; otherwise the next step would be added to an outdated
        // point.
        a = b;
        if (!measured || (dx == 0 && dy == 0)) continue;
        // The query point was shifted by the same offset, so both ends need it for the distance to
        // be right.
        tPoint32 p1{start.x + r.queryOffset.x, start.y + r.queryOffset.y};
        tPoint32 p2{start.x + dx + r.queryOffset.x, start.y + dy + r.queryOffset.y};
        // Clipped to the wide screen the segment keeps every point within
        // any query radius and fits the pixel arithmetic.
        if (!r.view.ClipToWideScreen(p1, p2)) continue;
        if (!r.view.ProjectPoint(p1) || !r.view.ProjectPoint(p2)) continue;
        int32_t q = 0;
        const int32_t d = SegmentPixelDistance(
            {static_cast<int16_t>(p1.x), static_cast<int16_t>(p1.y)},
            {static_cast<int16_t>(p2.x), static_cast<int16_t>(p2.y)}, r.queryPoint, pen.width, q);
        // The quadrant is kept together with the smallest distance, so it belongs to the nearest
        // segment only.
        if (d < best) {
          best = d;
          quadrant = q;
        }
      }
    }
    if (!reader.ReadTail()) break;
    if (best == INT32_MAX) continue;
    const int32_t fields = work.InstanceFields() | work.readMask;
    const bool valued = !work.value.IsNone();
    // A valued line of this kind within reach gives only text. It makes no item and leaves the
    // best distance alone, so an ordinary line can still become the item, and a later valued line
    // overwrites the text.
    if (best <= r.lineBest && (fields & kLineValueField) && valued) {
      r.resultText = work.GetLabel(r.Database(), r.Units().altitude);
      r.resultText.Append(HeightUnitName(r));
      continue;
    }
    // The limit starts as the squared radius and shrinks with each hit, and an equal distance lets
    // the later line win.
    if (best <= r.lineBest) {
      tHandle made;
      auto* item = NewItem<tLineItem>(made);
      if (!item) continue;
      item->style = entry->style;
      item->unit = static_cast<int32_t>(unit);
      item->value = valued ? static_cast<float>(work.value.Value()) : kMapItemNoValue;
      item->sourceName = definition.major;
      item->sourceText = definition.minor;
      item->name = QueriedLineName(r, s, work, fields);
      if (addresses && r.view.unitsPerPixel < kHouseNumberScale) {
        // A measured distance means that at least two vertices were collected, so the first one
        // exists here.
        tString number =
            AddressAt({vertices.At(0), static_cast<size_t>(vertices.Count())}, r.queryWorld);
        // The number ends in a blank, so "125 " and the street name join directly. An empty number
        // leaves the name as it was.
        number.Append(item->name);
        item->name = number;
      }
      r.lineBest = best;
      r.current = made;
      r.found = true;
      continue;
    }
    // Only lines beyond reach get here. Packed ones with a value are kept as contours, the nearest
    // in each quadrant, for the estimate made after the walk.
    if (reader.IsPacked() && valued) {
      tContourSlot& slot = r.contourSlots[quadrant & 3];
      if (best < slot.squaredDistance) {
        slot.squaredDistance = best;
        // Slots hold 1/256 metre, which ContourValue expects: 10.5 metres is stored as 2688.
        slot.value = RoundToInt(work.value.Value() * 256.0);
      }
    }
  }
  bound.Finish();
}

// ---- areas --------------------------------------------------------------------------

void QueryAreaFeatures(tMapRenderer& r, tStream& s, const tFeatureDefinition& definition,
                       int32_t definitionIndex, int64_t start, int64_t end) {
  // Areas take part only in the query at the cursor, not in searches by name or category.
  if (!(definition.flagsB & kQueriedDefinition) || !definition.Area() || r.nameAtPosition ||
      r.categorySearch) {
    return;
  }
  const tMapItem* held = MapItemOf(r.current);
  const int32_t kind = held ? held->Kind() : 0;
  // Areas come last: a held point or line item of these kinds ends the work before any ring is
  // read. A held plain area is not listed, as another area may replace it.
  if (IsAnyKind(kind, {kMapItemPlace, kMapItemLine, kMapItemPoint, kMapItemStation,
                       kMapItemChartPoint})) {
    return;
  }
  if (kind == kMapItemAirport &&
      static_cast<const tAirportItem*>(held)->aviationClass <= kMostPointClass) {
    return;
  }
  if (!Ky5Seek(s, start)) return;
  const int16_t layer = static_cast<int16_t>(definition.layer);
  while (Ky5Position(s) < end && !Ky5Failed(s) && !WalkStops(r)) {
    const int64_t at = Ky5Position(s);
    tAreaFeature area;
    const bool read = ReadAreaInstance(s, definition, end, area);
    // A read that does not advance would repeat the same record forever, so it ends the loop like
    // a failure.
    if (Ky5Failed(s) || Ky5Position(s) <= at) return;
    // The cheap layer test comes before the walk round the rings. An equal layer is accepted, so
    // of several areas on one layer that hold the point the last one read wins.
    if (!read || layer < r.bestLayer || !AreaHoldsPoint(r, area.rings)) continue;
    tHandle made;
    const bool linked = ((area.readMask | area.InstanceFields()) & kAreaLinkField) != 0;
    if (linked && area.link.kind == kLinkedTableArea) continue;
    // Other linked areas, or those without a record number, fall through and are treated as plain
    // areas.
    if (linked && area.link.first >= 0 && area.link.kind >= kRunwayClass &&
        area.link.kind <= kMostAreaClass) {
      made = MakeLinkedAreaItem(r, s, definition, definitionIndex, area);
      // An airspace that lost to the current item, or an unreadable record, leaves both the item
      // and the best layer as they were.
      if (!made.Get()) continue;
    } else {
      auto* item = NewItem<tAreaItem>(made);
      if (!item) continue;
      item->name = area.name;
      item->sourceName = definition.major;
      item->sourceText = definition.minor;
      item->unit = 1;
      item->rings = area.rings;
      const float scale = r.Scale(r.featureMapFlags);
      const tAreaFeature* prototype = definition.Area();
      for (int32_t i = 0; i < prototype->styles.Count(); ++i) {
        const tAreaStyleEntry& e = prototype->styles[i];
        // The lower bound is excluded and the upper included, so adjoining entries do not overlap:
        // with 0 to 10 and 10 to 50, scale 10 takes the first. If none fits, the item keeps its
        // default style.
        if (e.lower < scale && scale <= e.upper) {
          item->style = e.style;
          break;
        }
      }
    }
    r.bestLayer = layer;
    r.current = made;
    r.found = true;
  }
}

// ---- the query ----------------------------------------------------------------------

tQueryAnswer QueryItemAt(tMapRenderer& r, const tMercatorPos& world, tPoint offset,
                         int16_t pointRadius, int16_t lineRadius) {
  tQueryAnswer answer;
  tMapDatabase& db = r.Database();
  // When the chart has taken over this slot it alone answers, unless detail is off, and the
  // function returns before the renderer is put into query mode.
  if (db.chartTakesOver[r.slot] && r.settings.detailLevel != kDetailOff) {
    tString text;
    answer.found =
        db.BoundPorts().ChartObjectInfo(r, world, offset, pointRadius, answer.item, text);
    if (answer.found && answer.item) {
      answer.name = text;
      answer.kind = MapItemKind(answer.item);
    }
    return answer;
  }
  // Has to be cleared on every later way out, or the renderer would go on treating its walks as
  // queries.
  r.queryMode = true;
  r.nameAtPosition = r.categorySearch = false;
  r.found = r.queryFound = false;
  // Distances are compared squared throughout, so a radius of 10 pixels becomes 100.
  r.pointBest = int32_t{pointRadius} * pointRadius;
  r.lineBest = int32_t{lineRadius} * lineRadius;
  r.queryWorld = world;
  r.current = tHandle();
  // Gives the walk a neutral item of kind 0, which blocks nothing. If memory is short the handle
  // stays empty, so later code has to cope with a null item.
  NewItem<tMapItem>(r.current);
  r.view.WorldToScreen(world, r.queryScreen);
  r.queryOffset = offset;
  // The offset is added to the screen position first and the projection applied to the sum. Shown
  // items, points and lines are all measured against this point.
  r.queryPoint = {static_cast<int16_t>(r.queryScreen.x + offset.x),
                  static_cast<int16_t>(r.queryScreen.y + offset.y)};
  r.view.ProjectScreenPoint(r.queryPoint);
  r.resultText.Clear();
  r.bestLayer = 0;

  // Shown items first: the nearest within the radius wins outright, a later
  // one on a tie.
  tHandle shown;
  const int32_t n = std::min<int32_t>(r.visibleCount, r.visibleItems.Count());
  for (int32_t i = 0; i < n; ++i) {
    const tMapItem* item = MapItemOf(r.visibleItems[i]);
    if (!item || !IsAnyKind(item->Kind(), {kMapItemPlace, kMapItemPoint, kMapItemAirport})) {
      continue;
    }
    // The cast relies on the kind test above, which lets through only items that have the place
    // fields.
    const auto* place = static_cast<const tPlaceItem*>(item);
    const int64_t unit = place->unit > 0 ? place->unit : 1;
    const tMercatorPos at{SaturateToInt(place->north * unit), SaturateToInt(place->east * unit)};
    int32_t d2 = 0;
    if (!r.view.ScreenDistanceSquared(at, offset, r.queryPoint, d2) || d2 > r.pointBest) continue;
    r.pointBest = d2;
    shown = r.visibleItems[i];
  }
  auto Answer = [&](const tHandle& h) {
    const tMapItem* item = MapItemOf(h);
    if (!item) return;
    answer.item = h;
    answer.name = item->name;
    // Only these two kinds pass on a second label; for the others it stays empty.
    if (item->Kind() == kMapItemPlace || item->Kind() == kMapItemAirport) {
      answer.secondLabel = static_cast<const tPlaceItem*>(item)->secondLabel;
    }
    answer.kind = item->Kind();
    answer.subtype = item->subtype;
  };
  // A shown item within reach answers at once, without walking the map data, so query mode is
  // switched off here as well.
  if (shown.Get()) {
    answer.found = true;
    Answer(shown);
    r.queryMode = false;
    return answer;
  }

  r.ResetBlockCursors();
  r.pass = 255;
  r.secondSweep = false;
  // Distances left from the previous query would otherwise compete with this one's contours.
  for (tContourSlot& slot : r.contourSlots) slot = tContourSlot();
  // In query mode this pass runs the feature queries above, which leave their result in current,
  // found, resultText and the contour slots.
  r.DrawLayerPass();

  int32_t value = 0;
  // A text from a valued line takes precedence over the estimate. The test does not look at the
  // current item, so an answer can carry both an item and an elevation.
  if (r.resultText.IsEmpty() && ContourValue(r.contourSlots, HeightFactor(r), value)) {
    r.resultText.AppendInt(value);
    r.resultText.Append(HeightUnitName(r));
    r.found = true;
  }
  answer.text = r.resultText;
  // A contour elevation is found with the fresh kind 0 item.
  if (r.found) {
    if (MapItemKind(r.current) == kMapItemAirport) {
      // The query made the item and has not handed it out yet.
      auto* a = static_cast<tAirportItem*>(r.current.Get());
      // The rings are gathered once for the item that won, not for each candidate met during the
      // walk.
      if (a->aviationClass >= kRunwayClass && a->aviationClass <= kMostAreaClass) {
        const tKy5LibraryRef lib = db.Library(a->library);
        if (lib.Get()) {
          // The draw count is raised to at least 0 before it becomes a size, since a negative one
          // would turn into a huge length.
          CollectLinkedRings(*lib,
                             {db.drawList[r.slot].At(0),
                              static_cast<size_t>(std::max<int16_t>(db.drawCount[r.slot], 0))},
                             r.Files(), *a);
        }
      }
    }
    answer.found = true;
    Answer(r.current);
  } else {
    // Without an item the query still succeeds if a valued line left a text; the item handle is
    // then empty.
    answer.found = !r.resultText.IsEmpty();
  }
  r.queryMode = false;
  return answer;
}

tQueryAnswer QueryItemAtLocked(tMapRenderer& r, const tMercatorPos& world, tPoint offset,
                               int16_t pointRadius, int16_t lineRadius) {
  // The slot is locked before the busy mark is set. Both last until the answer is complete and are
  // released in reverse order, so the mark is gone before another task can take the slot.
  tMutexGuard slot(r.Database().SlotMutex(r.slot));
  tBusyGuard busy(r.Database().Busy());
  return QueryItemAt(r, world, offset, pointRadius, lineRadius);
}

}  // namespace map
