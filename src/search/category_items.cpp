/*
 * Reads category records of a map library and turns them into names, positions and full map items.
 * A reference gives the library, the start of a sort list, the record number and a base value that
 * packs the record kind with a name selector. The public functions check the kind, the library and
 * the list before they touch the file, then go from the list entry to the record it points at,
 * either a map feature or an aviation record. File offsets are checked against the file size, and
 * most reads run inside a bound, so a bad record fails alone.
 */
#include "search/category_items.h"

#include <cmath>
#include <cstdint>
#include <memory>

#include "kernel/char_bank.h"
#include "kernel/numeric.h"
#include "kernel/time_settings.h"
#include "map/airport_cache.h"
#include "map/ky5_features.h"
#include "map/ky5_stream.h"
#include "map/ky5_tables.h"
#include "map/map_database.h"
#include "map/map_query.h"
#include "map/map_query_texts.h"
#include "search/aviation_texts.h"
#include "storage/file_handle.h"

namespace search {

namespace {

using map::tAirportItem;
using map::tKY5Library;
using map::tKy5LibraryRef;
using map::tPlaceItem;

// Instance fields of a point and of an area.
constexpr int32_t kPointManyVertices = 0x08;
constexpr int32_t kPointOneVertex = 0x10;
constexpr int32_t kPointNamesField = 0x20;
constexpr int32_t kPointValuesField = 0x80;
constexpr int32_t kPointSecondLabelField = 0x1000;
constexpr int32_t kAreaNamesField = 0x10;
// Entries of kinds 1 to 5: int32 record offset, uint16.
constexpr int32_t kItemEntryBytes = 6;
// A stored kind-0 name of this many units or more is cut: the label is read.
constexpr int32_t kMostInlineName = 31;
// The upright bit of a point style's angle flags.
constexpr uint8_t kUprightStyle = 0x2;
// Height factors of the altitude units.
constexpr double kFeetPerFoot = 1.0;
constexpr double kMetresPerFoot = 0.3048;
constexpr int32_t kMetresAltitude = 1;
// Obstacles take these two fixed values for image list and symbol, where the other kinds use
// kMapItemIconList and a symbol looked up in the library.
constexpr int32_t kObstacleClass = 0;
constexpr int32_t kObstacleIcon = -1;
// The telephone groups: 3, 3 and 4 digits.
constexpr int64_t kExchangeDivisor = 10000000;
constexpr int64_t kLineDivisor = 10000;
constexpr int32_t kAreaDigits = 3;
constexpr int32_t kExchangeDigits = 3;
constexpr int32_t kLineDigits = 4;
// Special house numbers, see FormatPlaceAddress: -2 says that the telephone field holds a map
// string id, -1 that the address has no number. Anything lower means there is nothing to format.
constexpr int32_t kMapStringTelephone = -2;
constexpr int32_t kNoHouseNumber = -1;
constexpr int32_t kServiceBits = 16;

int32_t KindOf(int32_t base) {
  return base & kRecordKindMask;
}

int32_t SelectorOf(int32_t base) {
  return base & kNameSelectorMask;
}

// The library at a list position, usable; empty otherwise.
tKy5LibraryRef UsableLibrary(int16_t number) {
  if (!map::gMapDatabase.Built()) return tKy5LibraryRef();
  tKy5LibraryRef library = map::gMapDatabase->Library(number);
  if (!library || !library->IsUsable()) return tKy5LibraryRef();
  return library;
}

// The database must be built. The functions here get to this call only after UsableLibrary has
// returned a library, which implies it.
const map::tMapStrings& Strings() {
  return *map::gMapDatabase;
}

tString MapString(int16_t library, int32_t id) {
  return map::gMapDatabase.Built() ? map::gMapDatabase->GetMapString(library, id) : tString();
}

// Whether n is a record of the sort list that starts at value: the list is
// one of the library's category sub-lists, and n is below its item count.
bool IsListedRecord(const tKY5Library& library, int32_t value, int32_t n) {
  if (n < 0 || value == 0) return false;
  // Both limits are needed: categoryCount is the number the library states, categories.Count() the
  // number of entries held. The first sub-list that starts at value decides the answer, and later
  // categories are not looked at.
  for (int32_t c = 0; c < library.categoryCount && c < library.categories.Count(); ++c) {
    const map::tFeatureCategory& category = library.categories[c];
    for (int32_t l = 0; l < category.subListCount && l < 3; ++l) {
      if (category.subLists[l].position == value) return n < category.itemCount;
    }
  }
  return false;
}

// Runs read at position, bounded by the end of the file: a read that runs
// past the end or that a reader fails fails alone, and the file stays
// usable. False then.
template <class tRead>
bool ReadAt(tStream& s, int64_t position, tRead read) {
  // A position equal to the file size is refused too, since no byte could be read there. Callers
  // compute positions in 64 bits, so a large record number shows up here as out of range and does
  // not wrap round.
  if (map::Ky5Failed(s) || position < 0 || position >= map::Ky5FileSize(s) ||
      !map::Ky5Seek(s, position)) {
    return false;
  }
  map::tKy5Bound bound(s, map::Ky5FileSize(s));
  read();
  return bound.Finish();
}

// The place texts of a name id; a name id that leads nowhere gives empty
// texts and leaves the stream usable where it was.
void PlaceNames(const tKY5Library& library, tStream& s, int32_t nameId, tString& postalCode,
                map::tNameIndexEntry& record) {
  const int64_t at = map::Ky5Position(s);
  {
    map::tKy5Bound bound(s, map::Ky5FileSize(s));
    map::ReadFeatureNames(library, s, nameId, postalCode, record);
    bound.Finish();
  }
  // The scope above has closed the bound by now, so this seek is not held to it. Callers can
  // therefore look up names between two reads of their own.
  map::Ky5Seek(s, at);
}

tString Locality(const tKY5Library& library, tStream& s, int32_t nameId) {
  tString postalCode;
  map::tNameIndexEntry record;
  PlaceNames(library, s, nameId, postalCode, record);
  return record.texts[0];
}

void SetPlaceNames(const tKY5Library& library, tStream& s, int32_t nameId, tPlaceItem& item) {
  map::tNameIndexEntry record;
  // The postal code goes straight into the item's fifth text, while the four name texts are copied
  // over from the index entry.
  PlaceNames(library, s, nameId, item.fifth, record);
  for (int32_t i = 0; i < 4; ++i) item.names[i] = record.texts[i];
}

// Each break is replaced by one unit, so the length stays the same and a CR LF pair leaves two
// blanks.
void BlankLineBreaks(tString& name) {
  name.ReplaceUnit(CharUnit('\r'), kBlankUnit);
  name.ReplaceUnit(CharUnit('\n'), kBlankUnit);
}

// The identifier texts of an airport, joined by one blank.
tString JoinedIdentifiers(int16_t library, const map::tKy5AirportRecord& record) {
  tString joined;
  for (int32_t i = 0; i < record.names.Count(); ++i) {
    if (i > 0) joined.AppendChar(' ');
    joined.Append(MapString(library, record.names[i]));
  }
  return joined;
}

// The entry of record n of a list of kinds 1 to 5 and the item record it
// points at: the stream stands at the item record. False when either lies
// outside the file.
bool SeekItemRecord(tStream& s, const tKY5Library& library, int32_t value, int32_t n) {
  map::tKy5LongShort entry;
  // With a list at 1000, record 3 has its entry at 1000 + 3 * 6 = 1018. If that entry holds 200
  // and the library's record area starts at 5000, the item record is at 5200.
  if (!ReadAt(s, int64_t{value} + int64_t{n} * kItemEntryBytes,
              [&] { map::ReadKy5LongShort(s, entry); })) {
    return false;
  }
  const int64_t record = int64_t{library.recordArea} + entry.value;
  return record >= 0 && record < map::Ky5FileSize(s) && map::Ky5Seek(s, record);
}

// Reads one item record at the stream's position, bounded by the file.
template <class tRecord, class tReader>
bool ReadItemRecord(tStream& s, tRecord& record, tReader reader) {
  // Reads where SeekItemRecord left the stream, so that call has to come first and nothing may
  // move the stream in between.
  return ReadAt(s, map::Ky5Position(s), [&] { reader(s, record); });
}

// The kind-0 entry of record n and its definition; false when the entry
// cannot be read (definition then null).
bool ReadFeatureEntry(tStream& s, tKY5Library& library, int32_t value, int32_t n,
                      map::tKy5NameRecord& entry, map::tKy5DefinitionRef& definition) {
  // The entry width depends on the library's file version, so a list position must be computed
  // with the width of the same library that the list belongs to.
  const int32_t width = map::Ky5NameRecordWidth(library.header.version);
  if (!ReadAt(s, int64_t{value} + int64_t{n} * width, [&] { map::ReadKy5NameRecord(s, entry); })) {
    return false;
  }
  // A definition number outside the table is no read error: the function still returns true and
  // definition stays null, so callers must test it before use.
  if (entry.definition < library.definitionCount) {
    definition = library.GetFeatureDefinition(entry.definition);
  }
  return true;
}

// Moves to a kind-0 record's feature; false when it lies outside the file.
bool SeekFeature(tStream& s, const tKY5Library& library, const map::tKy5NameRecord& entry) {
  // Feature offsets count from the start of the library's record area, not from the start of the
  // file. The sum is made in 64 bits so that it cannot wrap before the range check.
  const int64_t at = int64_t{library.recordArea} + entry.offset;
  return at >= 0 && at < map::Ky5FileSize(s) && map::Ky5Seek(s, at);
}

// A storage file of the library, open for the life of the holder.
class tLibraryFile {
 public:
  // Callers must ask IsOpen before they use the stream. The version is set right after opening,
  // ahead of any read made through the holder.
  explicit tLibraryFile(const tKY5Library& library) {
    open_ = file_.Open(library.fileId, true);
    if (open_) file_.SetVersion(library.header.version);
  }
  ~tLibraryFile() {
    if (open_) file_.Close();
  }
  tLibraryFile(const tLibraryFile&) = delete;
  tLibraryFile& operator=(const tLibraryFile&) = delete;

  bool IsOpen() const { return open_; }
  tStream& Stream() { return file_; }

 private:
  storage::tFile file_;
  bool open_ = false;
};

// The first point of a point feature times its unit.
bool FirstPoint(const map::tPointFeature& point, tMercatorPos& out) {
  const tMercatorPos* first = point.shape.PositionAt(0);
  if (!first) return false;
  // A unit of zero or less counts as 1. The product is made in 64 bits and then saturated:
  // 100000000 with unit 64 is 6400000000, which does not fit an int32. Without a first point, out
  // is left as it was.
  const int64_t unit = point.shape.unit > 0 ? point.shape.unit : 1;
  out = {SaturateToInt(first->northing * unit), SaturateToInt(first->easting * unit)};
  return true;
}

// The style entry of the smallest scale value (a strictly smaller one
// wins); null for an empty list.
template <class tEntry>
const tEntry* SmallestScaleEntry(const map::tKy5Array<tEntry>& styles) {
  const tEntry* best = nullptr;
  // For scale values 300, 120, 120 the entry at index 1 wins. An entry at or above this starting
  // value is never taken, so even a filled list can give null. The result points into styles and
  // is valid only as long as that array is.
  double smallest = 2147483647.0;
  for (int32_t i = 0; i < styles.Count(); ++i) {
    if (styles[i].upper < smallest) {
      smallest = styles[i].upper;
      best = &styles[i];
    }
  }
  return best;
}

double HeightFactor() {
  tUnitsSettings units;
  LoadUnitsSettings(units);
  // Heights in the records are in feet, so feet need no change and metres need 0.3048. The setting
  // is loaded on each call and a change therefore shows in the next item built.
  return units.altitude == kMetresAltitude ? kMetresPerFoot : kFeetPerFoot;
}

tString Padded(int64_t value, int32_t digits) {
  // The value must fit an int32. FormatPlaceAddress ensures this with its limit of 9.0e15, which
  // leaves at most 900000000 for the leading group. Longer values are not cut to the digit count.
  tString text = tString::FromInt(static_cast<int32_t>(value));
  if (text.Length() < digits) text.PadLeft(digits, '0');
  return text;
}

// ---- the items of each kind ---------------------------------------------------------------

template <class T>
T* NewItem(tMapItemRef& out) {
  // The reference takes the item before it is filled in, so a function that gives up later must
  // reset out or it hands on a half-filled item. HeapNew can give null, which callers check.
  T* item = HeapNew<T>();
  out.Assign(item);
  return item;
}

void MakeFeatureItem(tMapItemRef& out, tStream& s, tKY5Library& library,
                     const tCategoryRecordRef& ref) {
  map::tKy5NameRecord entry;
  map::tKy5DefinitionRef definition;
  if (!ReadFeatureEntry(s, library, ref.sortListValue, ref.recordNumber, entry, definition)) {
    return;
  }
  tPlaceItem* item = NewItem<tPlaceItem>(out);
  // An entry that reads well but has no definition leaves the new item in out with its default
  // contents. A feature that cannot be read, or one that is neither point nor area, empties out
  // again.
  if (!item || !definition) return;
  const map::tFeatureDefinition& def = *definition;
  item->sourceName = def.major;
  item->sourceText = def.minor;
  const int32_t d = entry.definition;
  const int64_t end = map::Ky5FileSize(s);
  if (def.type == static_cast<uint16_t>(map::tFeatureType::kPoint) && def.Point()) {
    map::tPointFeature point;
    if (!SeekFeature(s, library, entry) ||
        !map::ReadPointInstance(s, def, library.libraryNumber, end, point)) {
      out.Reset();
      return;
    }
    const int32_t fields = point.InstanceFields();
    item->name = point.GetLabel(Strings());
    item->imageList = map::kMapItemIconList;
    // The style of the smallest scale value serves twice: it gives the point symbol, and its icon
    // is used when the point has no symbol of its own.
    const map::tPointStyle* variant = SmallestScaleEntry(def.Point()->styles);
    if (variant) item->pointSymbol = variant->style;
    if (fields & kPointSecondLabelField) {
      item->hasSecondLabel = 1;
      item->secondLabel = point.GetSecondLabel(Strings());
    }
    // The order is the point's own symbol, then the icon of the chosen style, then -1 for none.
    // MapSymbol turns the result into the item's symbol, with the definition number as context.
    const int32_t symbol = point.symbol != -1 ? point.symbol
                           : variant          ? int32_t{variant->style.icon}
                                              : -1;
    item->symbol = library.MapSymbol(static_cast<int16_t>(symbol), d);
    tMercatorPos at;
    if (FirstPoint(point, at)) {
      item->north = at.northing;
      item->east = at.easting;
    }
    // FirstPoint has already multiplied by the shape's unit, so the item's unit must be 1: a
    // stored northing of 5000 with unit 4 becomes 20000 with unit 1. Copying the shape's unit here
    // would scale the position twice.
    item->unit = 1;
    // The value is read only when the vertex mask says that vertices carry one. It also gives the
    // angle, cut to a whole number, so 90.7 becomes 90; without a value the angle is 0.
    const float* value =
        (point.shape.vertexMask & map::kVertexValue) ? point.shape.ValueAt(0) : nullptr;
    item->value = value ? *value : map::kMapItemNoValue;
    item->angle = static_cast<int16_t>(value ? TruncateToInt(*value) : 0);
    item->upright = variant && (variant->style.angleFlags & kUprightStyle) ? 1 : 0;
    if (fields & kPointNamesField) SetPlaceNames(library, s, point.nameId, *item);
    if (fields & kPointValuesField) {
      // If the point also has the second label field, the description replaces the text set above,
      // while hasSecondLabel stays 1. This field also governs the address and telephone; without
      // it the extra text is cleared.
      item->secondLabel = MapString(library.libraryNumber, point.descriptionId);
      FormatPlaceAddress(*item, point.telephone, library.libraryNumber, point.streetId,
                         point.houseNumber, point.cityId);
    } else {
      item->extraText.Clear();
    }
    return;
  }
  if (def.type == static_cast<uint16_t>(map::tFeatureType::kArea) && def.Area()) {
    map::tAreaFeature area;
    if (!SeekFeature(s, library, entry) || !map::ReadAreaInstance(s, def, end, area)) {
      out.Reset();
      return;
    }
    item->name = area.name;
    item->imageList = map::kMapItemIconList;
    // An area takes its styles from the instance just read, where a point takes them from its
    // definition. With no style the pattern is -1, as for a point without an icon.
    const map::tAreaStyleEntry* style = SmallestScaleEntry(area.styles);
    item->symbol = library.MapSymbol(static_cast<int16_t>(style ? style->style.pattern : -1), d);
    item->unit = area.rings.prototype.unit;
    item->upright = 0;
    if (area.InstanceFields() & kAreaNamesField) SetPlaceNames(library, s, area.nameId, *item);
    item->extraText.Clear();
    return;
  }
  out.Reset();
}

bool ReadAirport(tStream& s, const tKY5Library& library, const tCategoryRecordRef& ref,
                 map::tAirportRecordRef& record) {
  // The airport cache numbers its records by the first sub-list of the library's first category,
  // so only a reference into that list may use it. For another list the same number could mean a
  // different airport, and the record is read from the file. A cache miss gives false and does not
  // fall back to the file.
  const map::tFeatureCategory* first =
      library.categoryCount > 0 && library.categories.Count() > 0 ? &library.categories[0]
                                                                   : nullptr;
  if (first && first->subListCount > 0 && first->subLists[0].position == ref.sortListValue) {
    map::GetCachedAirportRecord(record, ref.library, ref.recordNumber);
    return record.Get() != nullptr;
  }
  record.Assign(HeapNew<map::tKy5AirportRecord>());
  return record && SeekItemRecord(s, library, ref.sortListValue, ref.recordNumber) &&
         ReadItemRecord(s, *record, [](tStream& st, map::tKy5AirportRecord& r) {
           map::ReadAirportRecord(st, r);
         });
}

void SetRecordPosition(tAirportItem& item, const tMercatorPos& position) {
  item.north = position.northing;
  item.east = position.easting;
  item.unit = 1;
}

void MakeAviationItem(tMapItemRef& out, tStream& s, tKY5Library& library,
                      const tCategoryRecordRef& ref, bool heightChoice, int32_t language) {
  const int32_t kind = KindOf(ref.sortListBase);
  const int16_t lib = ref.library;
  if (kind == kAirportRecord) {
    map::tAirportRecordRef record;
    if (!ReadAirport(s, library, ref, record)) return;
    tAirportItem* item = NewItem<tAirportItem>(out);
    if (!item) return;
    item->sourceName = AviationCategoryText();
    item->sourceText = AirportsCategoryText();
    // The identifiers must be in place before FillAirportDetails, because that function appends
    // the name in brackets on a new line. Identifiers AB and CD with the name Example Field give
    // "AB CD", a line break and "(Example Field)".
    item->secondLabel = JoinedIdentifiers(lib, *record);
    FillAirportDetails(*item, *record, lib, s, language);
    item->imageList = map::kMapItemIconList;
    item->symbol = library.MapSymbol(static_cast<int16_t>(record->symbol), -1);
    return;
  }
  // From here on the kinds share one step to the item record. Airports have returned above because
  // their record may come from the cache.
  if (!SeekItemRecord(s, library, ref.sortListValue, ref.recordNumber)) return;
  if (kind == kVorRecord || kind == kNdbRecord) {
    map::tKy5PlaceRecord record;
    if (!ReadItemRecord(s, record, map::ReadKy5PlaceRecord)) return;
    tAirportItem* item = NewItem<tAirportItem>(out);
    if (!item) return;
    // The record's second text is the item's name and stands first in the label, followed by the
    // first text and the frequency, each on its own line.
    const tString a = MapString(lib, record.first);
    const tString b = MapString(lib, record.second);
    item->secondLabel = tString::FromText(kind == kVorRecord ? "VOR: " : "NDB: ");
    item->secondLabel.Append(b);
    item->secondLabel.AppendChar('\n');
    item->secondLabel.Append(a);
    item->secondLabel.AppendChar('\n');
    item->secondLabel.Append(record.frequency);
    item->name = b;
    SetRecordPosition(*item, record.position);
    item->value = map::kMapItemNoValue;
    SetPlaceNames(library, s, record.nameId, *item);
    item->imageList = map::kMapItemIconList;
    item->symbol = library.MapSymbol(static_cast<int16_t>(record.symbol), -1);
    return;
  }
  if (kind == kIntersectionRecord) {
    map::tKy5ShortPlaceRecord record;
    if (!ReadItemRecord(s, record, map::ReadKy5ShortPlaceRecord)) return;
    tAirportItem* item = NewItem<tAirportItem>(out);
    if (!item) return;
    item->name = MapString(lib, record.first);
    item->secondLabel = tString::FromText("INT: ");
    item->secondLabel.Append(item->name);
    SetRecordPosition(*item, record.position);
    item->value = map::kMapItemNoValue;
    SetPlaceNames(library, s, record.nameId, *item);
    item->imageList = map::kMapItemIconList;
    item->symbol = library.MapSymbol(static_cast<int16_t>(record.symbol), -1);
    return;
  }
  // MakeMapItem lets no kind above kObstacleRecord through, so what is left here is an obstacle. A
  // new kind needs a branch of its own above, or its records would be read as obstacles.
  map::tKy5SmallPlaceRecord record;
  if (!ReadItemRecord(s, record, map::ReadKy5SmallPlaceRecord)) return;
  tAirportItem* item = NewItem<tAirportItem>(out);
  if (!item) return;
  item->imageList = kObstacleClass;
  item->symbol = kObstacleIcon;
  const int32_t height = heightChoice ? record.first : record.second;
  // The value keeps the height in feet, while the name shows it in the user's altitude unit: 1000
  // feet stay 1000 as value and read 305 as name when metres are set.
  item->value = static_cast<float>(height);
  item->name = tString::FromInt(RoundToInt(height * HeightFactor()));
  item->secondLabel = ObstacleTypeText(record.type, language);
  item->secondLabel.AppendChar('\n');
  item->secondLabel.Append(ObstacleLightingText(record.lighting, language));
  item->secondLabel.AppendChar('\n');
  item->secondLabel.Append(ObstacleAccuracyText(record.accuracy, language));
}

// ---- names and positions ------------------------------------------------------------------

// The name of a kind 1 to 4 record by its selector.
bool AviationName(tStream& s, const tKY5Library& library, int16_t lib, int32_t base, int32_t n,
                  int32_t value, tString& name) {
  const int32_t kind = KindOf(base);
  const int32_t selector = SelectorOf(base);
  if (!SeekItemRecord(s, library, value, n)) return false;
  // Cleared so that a selector the kind has no text for gives an empty name and still counts as
  // success. False is kept for records that cannot be read.
  name.Clear();
  if (kind == kAirportRecord) {
    map::tKy5AirportRecord record;
    if (!ReadItemRecord(s, record, map::ReadAirportRecord)) return false;
    if (selector == kSelectFirstName) name = JoinedIdentifiers(lib, record);
    if (selector == kSelectSecondName) name = MapString(lib, record.nameString);
    // The locality is looked up only when it is asked for, since it takes a further read through
    // the name index.
    if (selector == kSelectLocality) name = Locality(library, s, record.nameId);
    return true;
  }
  if (kind == kVorRecord || kind == kNdbRecord) {
    map::tKy5PlaceRecord record;
    if (!ReadItemRecord(s, record, map::ReadKy5PlaceRecord)) return false;
    if (selector == kSelectFirstName) name = MapString(lib, record.first);
    if (selector == kSelectSecondName) name = MapString(lib, record.second);
    if (selector == kSelectLocality) name = Locality(library, s, record.nameId);
    return true;
  }
  map::tKy5ShortPlaceRecord record;
  if (!ReadItemRecord(s, record, map::ReadKy5ShortPlaceRecord)) return false;
  // Intersections have a single name, which answers to the second-name selector. Asking for the
  // first name gives an empty text.
  if (selector == kSelectSecondName) name = MapString(lib, record.first);
  if (selector == kSelectLocality) name = Locality(library, s, record.nameId);
  return true;
}

bool AviationPosition(tStream& s, const tKY5Library& library, const tCategoryRecordRef& ref,
                      tMercatorPos& position) {
  // Reads the record from the file for every kind, airports included, and writes position only
  // once the record has been read. The last branch serves VOR and NDB, which share a layout; the
  // caller has already refused obstacles.
  if (!SeekItemRecord(s, library, ref.sortListValue, ref.recordNumber)) return false;
  const int32_t kind = KindOf(ref.sortListBase);
  if (kind == kAirportRecord) {
    map::tKy5AirportRecord record;
    if (!ReadItemRecord(s, record, map::ReadAirportRecord)) return false;
    position = record.position;
  } else if (kind == kIntersectionRecord) {
    map::tKy5ShortPlaceRecord record;
    if (!ReadItemRecord(s, record, map::ReadKy5ShortPlaceRecord)) return false;
    position = record.position;
  } else {
    map::tKy5PlaceRecord record;
    if (!ReadItemRecord(s, record, map::ReadKy5PlaceRecord)) return false;
    position = record.position;
  }
  return true;
}

}  // namespace

int32_t CategoryRecordWidth(int32_t sortListBase, const tKY5Library& library) {
  const int32_t kind = KindOf(sortListBase);
  if (kind == kFeatureRecord) return map::Ky5NameRecordWidth(library.header.version);
  if (kind >= kAirportRecord && kind <= kIntersectionRecord) return kItemEntryBytes;
  // Zero means that the kind has no names to step through here. Obstacles are among these, and
  // ReadCategoryRecordName refuses them too.
  return 0;
}

bool ReadCategoryRecordName(int32_t n, tStream& file, int32_t sortListBase, int32_t sortListValue,
                            int16_t library, tString& name) {
  const int32_t kind = KindOf(sortListBase);
  // The checks run from cheap to costly, and the file is read only for a record that the library
  // lists. On false, name keeps its old content.
  if (kind > kIntersectionRecord) return false;
  const tKy5LibraryRef lib = UsableLibrary(library);
  if (!lib || !IsListedRecord(*lib, sortListValue, n)) return false;
  tString found;
  if (kind == kFeatureRecord) {
    map::tKy5NameRecord entry;
    map::tKy5DefinitionRef definition;
    if (!ReadFeatureEntry(file, *lib, sortListValue, n, entry, definition)) return false;
    // A usable name in the list entry saves reading the feature. An empty one, or one longer than
    // kMostInlineName, leads to the feature itself, which is the only case where the definition is
    // needed.
    if (entry.name.Length() >= 1 && entry.name.Length() <= kMostInlineName) {
      found = entry.name;
    } else {
      if (!definition) return false;
      const int64_t end = map::Ky5FileSize(file);
      if (definition->type == static_cast<uint16_t>(map::tFeatureType::kPoint)) {
        map::tPointFeature point;
        // A feature that cannot be read leaves found empty, and the function then returns true
        // with an empty name. Only a missing entry or definition is reported as false.
        if (SeekFeature(file, *lib, entry) &&
            map::ReadPointInstance(file, *definition, library, end, point)) {
          found = point.GetLabel(Strings());
        }
      } else if (definition->type == static_cast<uint16_t>(map::tFeatureType::kArea)) {
        map::tAreaFeature area;
        if (SeekFeature(file, *lib, entry) && map::ReadAreaInstance(file, *definition, end, area)) {
          found = area.name;
        }
      }
    }
  } else if (!AviationName(file, *lib, library, sortListBase, n, sortListValue, found)) {
    return false;
  }
  BlankLineBreaks(found);
  name = found;
  return true;
}

bool ReadCategoryRecordRefName(const tCategoryRecordRef& record, tString& name) {
  const tKy5LibraryRef lib = UsableLibrary(record.library);
  if (!lib) return false;
  // Opens and closes a file for this one name. To read many names, call ReadCategoryRecordName
  // with a stream that stays open.
  tLibraryFile file(*lib);
  return file.IsOpen() &&
         ReadCategoryRecordName(record.recordNumber, file.Stream(), record.sortListBase,
                                record.sortListValue, record.library, name);
}

void FetchCategoryRecordName(const void* list, int32_t index, tString& name) {
  // ReadCategoryRecordName leaves name alone when it fails, so without this clearing a failed row
  // would show the text of the row before it.
  name.Clear();
  const auto* c = static_cast<const tCategoryNameList*>(list);
  if (!c || !c->file) return;
  ReadCategoryRecordName(index, *c->file, c->sortListBase, c->sortListValue, c->library, name);
}

tStream* tLibraryFiles::Open(const tKy5LibraryRef& library) {
  // This check must come before the search: free slots hold a null library, and a null argument
  // would match one of them.
  if (!library) return nullptr;
  tHeld* slot = nullptr;
  for (tHeld& held : held_) {
    if (held.library.Get() == library.Get()) {
      slot = &held;
      break;
    }
  }
  // A held file is handed out again only while it is open and has not failed. Otherwise its slot
  // is kept and the file reopened below, so that one bad read does not spoil later records of the
  // same library.
  if (slot && !slot->file.IsClosed() && !slot->file.ReadFailed() && !map::Ky5Failed(slot->file)) {
    return &slot->file;
  }
  if (!slot) {
    for (tHeld& held : held_) {
      if (!held.library) {
        slot = &held;
        break;
      }
    }
  }
  if (!slot) {
    // With every slot taken, slots are given up in turn. The stream handed out earlier from this
    // slot is then no longer valid, so callers should not keep the pointer across further calls of
    // Open.
    slot = &held_[reuse_];
    reuse_ = (reuse_ + 1) % kHeld;
  }
  // A fresh file: no failure, no read position of the last record.
  std::destroy_at(&slot->file);
  std::construct_at(&slot->file);
  slot->library = library;
  if (!slot->file.Open(library->fileId, true)) {
    // Clearing the library marks the slot as free again, so the next call can use it for another
    // library.
    slot->library.Reset();
    return nullptr;
  }
  slot->file.SetVersion(library->header.version);
  return &slot->file;
}

bool GetCategoryRecordPosition(const tCategoryRecordRef& record, bool checkName,
                               const tString& name, tMercatorPos& position) {
  // Suits a single lookup, as the files close on return. For a run of records, pass one
  // tLibraryFiles to the other overload so that a library's file is reused.
  tLibraryFiles files;
  return GetCategoryRecordPosition(record, checkName, name, position, files);
}

bool GetCategoryRecordPosition(const tCategoryRecordRef& record, bool checkName,
                               const tString& name, tMercatorPos& position,
                               tLibraryFiles& files) {
  const int32_t kind = KindOf(record.sortListBase);
  if (kind > kIntersectionRecord) return false;
  const tKy5LibraryRef lib = UsableLibrary(record.library);
  if (!lib || !IsListedRecord(*lib, record.sortListValue, record.recordNumber)) return false;
  tStream* file = files.Open(lib);
  if (!file) return false;
  tStream& s = *file;
  if (kind != kFeatureRecord) return AviationPosition(s, *lib, record, position);
  map::tKy5NameRecord entry;
  map::tKy5DefinitionRef definition;
  if (!ReadFeatureEntry(s, *lib, record.sortListValue, record.recordNumber, entry, definition) ||
      !definition) {
    return false;
  }
  // True does not promise that position was written. An area returns here without setting it, and
  // so does a point with neither vertex field, so callers should give position a known value
  // first.
  if (definition->type == static_cast<uint16_t>(map::tFeatureType::kArea)) return true;
  if (definition->type != static_cast<uint16_t>(map::tFeatureType::kPoint)) return false;
  map::tPointFeature point;
  if (!SeekFeature(s, *lib, entry) ||
      !map::ReadPointInstance(s, *definition, record.library, map::Ky5FileSize(s), point)) {
    return false;
  }
  // The name is compared only for points. Areas and aviation records return above without looking
  // at checkName.
  if (checkName && point.GetLabel(Strings()).CompareCollated(name) != 0) return false;
  const int32_t fields = point.InstanceFields();
  // A point with many vertices fails when no first point can be had. With the one-vertex field the
  // result is not checked, and position stays as the caller set it.
  if (fields & kPointManyVertices) return FirstPoint(point, position);
  if (fields & kPointOneVertex) FirstPoint(point, position);
  return true;
}

void MakeMapItem(tMapItemRef& out, const tCategoryRecordRef& record, bool heightChoice,
                 int32_t language) {
  // Emptied first, so that every early return below leaves no item and callers can test out alone.
  out.Reset();
  const int32_t kind = KindOf(record.sortListBase);
  if (kind > kObstacleRecord) return;
  const tKy5LibraryRef lib = UsableLibrary(record.library);
  if (!lib || !IsListedRecord(*lib, record.sortListValue, record.recordNumber)) return;
  tLibraryFile file(*lib);
  if (!file.IsOpen()) return;
  if (kind == kFeatureRecord) {
    MakeFeatureItem(out, file.Stream(), *lib, record);
  } else {
    MakeAviationItem(out, file.Stream(), *lib, record, heightChoice, language);
    // Applies to each aviation kind, not just airports, since all of them are built as
    // tAirportItem. The kind is checked before the cast, and these fields let the item be traced
    // back to its library and record.
    if (out && out->Kind() == map::kMapItemAirport) {
      auto* item = static_cast<tAirportItem*>(out.Get());
      item->aviationClass = static_cast<uint8_t>(kind);
      item->library = record.library;
      item->link[0] = record.recordNumber;
    }
  }
  if (out) out->subtype = kind;
}

void MakeMapItemHandle(tHandle& out, const tCategoryRecordRef& record, bool heightChoice,
                       int32_t language) {
  tMapItemRef item;
  MakeMapItem(item, record, heightChoice, language);
  out = tHandle();
  // The local reference keeps the item alive until the handle has been given it. Without an item,
  // out stays the empty handle set above.
  if (item) out.Reset(item.Get());
}

void FillAirportDetails(tAirportItem& item, const map::tKy5AirportRecord& record, int16_t library,
                        tStream& file, int32_t language) {
  const tString name = MapString(library, record.nameString);
  item.name = name;
  item.details.name = name;
  // This appends, so the caller decides what stands before the name, and a second call on the same
  // item would add the name again.
  item.secondLabel.Append(tString::FromText("\n("));
  item.secondLabel.Append(name);
  item.secondLabel.AppendChar(')');
  SetRecordPosition(item, record.position);
  item.value = static_cast<float>(record.elevation);
  const tKy5LibraryRef lib = UsableLibrary(library);
  // The file must belong to the same library and have its version set, because the names are read
  // through it. If the library is not usable, the place names stay as they were and the rest is
  // still filled in.
  if (lib) SetPlaceNames(*lib, file, record.nameId, item);

  const int32_t frequencies = record.frequencies.Count();
  // The old list is dropped first, so a record without frequencies, or a failed allocation, leaves
  // an empty list and not the one from an earlier record. Runways and services below work the same
  // way.
  item.details.frequencies.Reset();
  if (frequencies > 0 && item.details.frequencies.Allocate(frequencies)) {
    for (int32_t i = 0; i < frequencies; ++i) {
      const map::tKy5Frequency& f = record.frequencies[i];
      tString& line = item.details.frequencies[i];
      line = FrequencyKindText(f.kind, language);
      line.Append(tString::FromText(": "));
      line.Append(f.text);
      // The second text takes precedence over the two numbers. Numbers are shown only when they
      // differ, so 0 and 0 add nothing, while 10 and 170 add " 10-170".
      if (!f.secondText.IsEmpty()) {
        line.Append(tString::FromText(" - "));
        line.Append(f.secondText);
      } else if (f.first != f.second) {
        // Stored unsigned, shown as the signed values they stand for.
        line.AppendChar(' ');
        line.AppendInt(static_cast<int16_t>(f.first));
        line.AppendChar('-');
        line.AppendInt(static_cast<int16_t>(f.second));
      }
    }
  }

  const int32_t runways = record.runways.Count();
  item.details.runways.Reset();
  if (runways > 0 && item.details.runways.Allocate(runways)) {
    for (int32_t i = 0; i < runways; ++i) {
      const map::tKy5Runway& from = record.runways[i];
      map::tRunway& r = item.details.runways[i];
      r.first = from.length;
      r.second = from.width;
      r.end1 = from.position1;
      r.end2 = from.position2;
      r.end1Name = from.end1;
      r.end2Name = from.end2;
      // One code byte holds two things: the surface from bit 5 up and the lighting in the two
      // lowest bits. A code1 of 0x62 gives surface 3 and lighting 2. The second lighting comes
      // from code2.
      r.surface = map::RunwaySurfaceName(from.code1 >> 5, language);
      r.surfaceAgain = r.surface;
      r.lighting1 = map::RunwayLightingName(from.code1 & 3, language);
      r.lighting2 = map::RunwayLightingName(from.code2 & 3, language);
    }
  }

  int32_t services = 0;
  for (int32_t bit = 0; bit < kServiceBits; ++bit) {
    // The count sets the size of the list filled below, so both loops must agree on which bits
    // matter. Bits from kAirportServiceCount up have an empty text and do not count: a mask of
    // 0x0205 counts bits 0 and 2 but not bit 9.
    if (((record.services >> bit) & 1) != 0 && !AirportServiceText(bit, language).IsEmpty()) {
      ++services;
    }
  }
  item.details.facilities.Reset();
  if (services > 0 && item.details.facilities.Allocate(services)) {
    int32_t k = 0;
    for (int32_t bit = 0; bit < kAirportServiceCount; ++bit) {
      if (((record.services >> bit) & 1) != 0) {
        item.details.facilities[k++] = AirportServiceText(bit, language);
      }
    }
  }
}

void FormatPlaceAddress(tPlaceItem& item, double telephone, int16_t library, int32_t street,
                        int32_t houseNumber, int32_t city) {
  // Below -2 the item keeps its address and telephone untouched. From -2 up both are overwritten,
  // if need be with empty texts.
  if (houseNumber < kMapStringTelephone) return;
  tString line;
  if (houseNumber >= kNoHouseNumber) {
    // Street "Main Street", number 12 and town "Springfield" give "Main Street 12 Springfield".
    // With an empty street text the line starts at the number, and with house number -1 the number
    // is left out.
    line = MapString(library, street);
    if (houseNumber >= 0) {
      if (!line.IsEmpty()) line.AppendChar(' ');
      line.AppendInt(houseNumber);
    }
    const tString town = MapString(library, city);
    if (!town.IsEmpty()) {
      line.AppendChar(' ');
      line.Append(town);
    }
  }
  item.last = line;
  tString phone;
  if (houseNumber == kMapStringTelephone) {
    // The number names a map string; one that is no int32 names none.
    if (std::isfinite(telephone) && telephone >= -2147483648.0 && telephone < 2147483648.0) {
      phone = MapString(library, static_cast<int32_t>(telephone));
    }
  } else if (std::isfinite(telephone) && telephone != 0 && std::fabs(telephone) < 9.0e15) {
    const auto number = static_cast<int64_t>(std::fabs(telephone));
    // 5550123456 splits into 555, 012 and 3456 and reads "555-012-3456"; the padding keeps the
    // zero of the middle group. Digits beyond ten stay in the first group, so 15550123456 starts
    // with 1555.
    phone = Padded(number / kExchangeDivisor, kAreaDigits);
    phone.AppendChar('-');
    phone.Append(Padded(number / kLineDivisor % 1000, kExchangeDigits));
    phone.AppendChar('-');
    phone.Append(Padded(number % kLineDivisor, kLineDigits));
  }
  item.extraText = phone;
}

}  // namespace search
