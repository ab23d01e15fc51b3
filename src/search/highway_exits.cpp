/*
 * Reads highway records and exit entries from map library files and turns them into the details of
 * one exit or the exit nearest a position. Data passes through an open tHighwaySection in a fixed
 * order: Find gives a highway's index, Highway turns that into a record, and Exit uses the record
 * to reach a point feature. The reads of a section share its one file stream, so each seeks for
 * itself and takes nothing from where the last one stopped. ReadExitInfo and FindNearestExit open
 * the readers' gate before their first section and hold it until they return.
 */
#include "search/highway_exits.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

#include "map/ky5_records.h"
#include "map/ky5_stream.h"
#include "map/map_database.h"
#include "map/map_items.h"
#include "map/map_points.h"
#include "map/map_query.h"
#include "positioning/coord_settings.h"
#include "search/lower_bound.h"
#include "search/merged_index.h"

namespace search {

namespace {

constexpr int64_t kOffsetBytes = 4;
constexpr int64_t kExitEntryBytes = 8;
constexpr int32_t kHighwayVersion = 3;
// Instance fields of an exit's point.
constexpr int32_t kPointNamesField = 0x20;
// The exits on either side of the candidate that give the highway's
// direction.
constexpr int32_t kDirectionWindow = 5;
constexpr double kTwoPi = 2 * M_PI;
// A symbol variant must be strictly below this to be chosen.
constexpr float kNoVariantScale = 2147483647.0f;

// Whether the bytes lie in the file; the reads test positions themselves
// rather than leave it to Ky5Seek, which closes the file at a bad position:
// one damaged entry must not end the reads of the call.
bool SeekInside(tStream& s, int64_t at, int64_t bytes) {
  // The end may touch the file size: in a file of 100 bytes, 8 bytes at 92 pass and 8 bytes at 93
  // do not.
  if (map::Ky5Failed(s) || at < 0 || bytes < 0 || at + bytes > map::Ky5FileSize(s)) return false;
  return map::Ky5Seek(s, at);
}

// The feature's world position: its stored position times its unit.
bool WorldOf(const tPointFeature& point, tMercatorPos& world) {
  const tMercatorPos* stored = point.shape.PositionAt(0);
  if (!stored) return false;
  // A unit of zero or less counts as 1, as a factor of 0 would move the point to the origin. The
  // 64-bit unit also makes the products below 64-bit: 1,000,000 times 4096 is 4,096,000,000, which
  // the clamp brings to 2,147,483,647 instead of letting it wrap.
  const int64_t unit = point.shape.unit > 0 ? point.shape.unit : 1;
  world.northing = static_cast<int32_t>(std::clamp<int64_t>(stored->northing * unit, INT32_MIN, INT32_MAX));
  world.easting = static_cast<int32_t>(std::clamp<int64_t>(stored->easting * unit, INT32_MIN, INT32_MAX));
  return true;
}

// One added turn is enough for the results of atan2, which lie in -pi .. pi: -pi/2 becomes 3 pi/2.
double Angle0To2Pi(double a) {
  return a < 0 ? a + kTwoPi : a;
}

// Corrects by a single turn, which suffices for the difference of two bearings in 0 .. 2 pi. In
// degrees, 350 - 10 = 340 becomes -20.
double AngleAround0(double a) {
  if (a > M_PI) return a - kTwoPi;
  if (a < -M_PI) return a + kTwoPi;
  return a;
}

// The variant of the smallest scale value; the first of equal ones.
const tPointStyle* SmallestVariant(const tPointFeature* prototype) {
  if (!prototype) return nullptr;
  const tPointStyle* best = nullptr;
  float scale = kNoVariantScale;
  for (int32_t i = 0; i < prototype->styles.Count(); ++i) {
    if (prototype->styles[i].upper < scale) {
      scale = prototype->styles[i].upper;
      best = &prototype->styles[i];
    }
  }
  // Null when there is no prototype or no variant lies below the limit. Otherwise the pointer
  // leads into the prototype's own styles, so the caller must hold the definition reference while
  // using it.
  return best;
}

// The map strings of the ids joined with one blank.
tString JoinedStrings(int16_t library, const tIntList& ids) {
  tString joined;
  for (int32_t i = 0; i < ids.Count(); ++i) {
    if (i > 0) joined.AppendChar(' ');
    joined.Append(map::gMapDatabase->GetMapString(library, ids[i]));
  }
  return joined;
}

// Returns false only when the extra texts find no room. The name, kind, text and symbol are set by
// then, so the row stays usable without them.
bool FillService(int16_t library, tKY5Library& source, int32_t definition,
                 const tPointDetailEntry& entry, tExitEntry& row) {
  row.name = JoinedStrings(library, entry.names);
  row.kind = static_cast<char>(entry.kind);
  row.text = map::gMapDatabase->GetMapString(library, entry.text);
  row.symbol = source.MapSymbol(static_cast<int16_t>(entry.symbol), definition);
  row.extraCount = entry.items.Count();
  if (row.extraCount == 0) return true;
  if (!row.extras.Allocate(row.extraCount)) {
    // The count must match the array: a reader going by extraCount would otherwise index entries
    // that were not allocated.
    row.extraCount = 0;
    return false;
  }
  for (int32_t k = 0; k < row.extraCount; ++k) {
    *row.extras.At(k) = map::gMapDatabase->GetMapString(library, entry.items[k]);
  }
  return true;
}

// The highway's direction at the candidate: the mean step between the
// readable exits round it, as a bearing in 0 .. 2 pi; 0 without a step.
double HighwayDirection(tHighwaySection& section, const tHighwayRecord& highway,
                        int32_t candidate) {
  // The window is cut at the ends of the highway: with 20 exits, candidate 2 looks at exits 0 to
  // 7.
  const int32_t first = std::max(candidate - kDirectionWindow, 0);
  const int32_t last = std::min(candidate + kDirectionWindow, highway.exitCount - 1);
  double sumN = 0, sumE = 0;
  int32_t steps = 0;
  bool havePrevious = false;
  tMercatorPos previous;
  for (int32_t j = first; j <= last; ++j) {
    tExitFeature exit;
    tMercatorPos at;
    // An unreadable exit is passed over without clearing previous, so the next step spans the gap.
    if (section.Exit(highway, j, exit) != tExitRead::kRead || !WorldOf(exit.point, at)) continue;
    if (havePrevious) {
      sumN += static_cast<double>(at.northing) - previous.northing;
      sumE += static_cast<double>(at.easting) - previous.easting;
      ++steps;
    }
    previous = at;
    havePrevious = true;
  }
  // Fewer than two readable exits make no step, and the division below would be by zero.
  if (steps == 0) return 0;
  const double meanN = sumN / steps, meanE = sumE / steps;
  if (meanN == 0 && meanE == 0) return 0;
  // With the easting as first argument the angle runs from north towards east: a mean step due
  // east gives pi/2, one due west 3 pi/2.
  return Angle0To2Pi(std::atan2(meanE, meanN));
}

}  // namespace

// ---- the highway section ----------------------------------------------------------------

bool tHighwaySection::Open(int16_t n, bool taken) {
  if (!map::gMapDatabase.Built()) return false;
  map::tMapDatabase& db = *map::gMapDatabase;
  if (n < 0 || n >= db.libraryCount) return false;
  library_ = db.Library(n);
  if (!library_) return false;
  const tKY5Library& l = *library_;
  if (l.header.version < kHighwayVersion) return false;
  if (taken && l.isBackground && db.FullBaseMapLoaded()) return false;
  if (!file_.Open(l.fileId, true)) return false;
  file_.SetVersion(l.header.version);
  // IsOpen goes by the count alone, so a failed index has to clear it. An index that opens with no
  // highways is reported as not open too.
  if (!OpenHighwayIndex(l, file_, context_)) context_.count = 0;
  return IsOpen();
}

int32_t tHighwaySection::Find(const tFindEntry& key) {
  if (!IsOpen()) return -1;
  int32_t lo = 0, hi = 0;
  tFindEntry lower, upper;
  // The search runs without wrap, so a key that matches nothing leaves two different positions:
  // between entries 3 and 4 it gives lo 3 and hi 4, hence -1, while a key equal to entry 4 gives 4
  // for both.
  FindEntryLowerBound(key, context_.count, false, &context_,
                      static_cast<void (*)(void*, int32_t, tFindEntry&)>(&FetchHighwayEntry), lo,
                      lower, hi, upper);
  // Both outputs name one entry only when it equals the key.
  if (lo != hi || lo < 0 || lo >= context_.count || CompareFindEntries(lower, key) != 0) return -1;
  return lo;
}

bool tHighwaySection::Highway(int32_t h, tHighwayRecord& record) {
  return IsOpen() && ReadHighwayRecord(context_, h, record);
}

tExitRead tHighwaySection::Exit(const tHighwayRecord& highway, int32_t j, tExitFeature& exit) {
  if (!IsOpen() || j < 0 || j >= highway.exitCount) return tExitRead::kFailed;
  return ReadExitFeature(file_, *library_, highway.exitTable, j, exit);
}

// Reads just the first four bytes of the entry. The position is not tested against the file size,
// and it is written only on success.
bool tHighwaySection::FeaturePosition(const tHighwayRecord& highway, int32_t j,
                                      int64_t& position) {
  if (!IsOpen() || j < 0 || j >= highway.exitCount) return false;
  const int64_t at = highway.exitTable + kExitEntryBytes * j;
  if (!SeekInside(file_, at, kExitEntryBytes)) return false;
  int32_t offset = 0;
  file_.ReadInt(offset);
  if (map::Ky5Failed(file_)) return false;
  position = int64_t{library_->recordArea} + offset;
  return true;
}

bool tHighwaySection::Order(const tHighwayRecord& highway, int32_t j, uint32_t& order) {
  // Walks back over exits without a definition: if 5 and 6 have none and exit 4 has order 70, exit
  // 6 gets 70. A failed read on the way ends the walk with 0, whereas a failed read of j itself
  // returns false.
  for (int32_t k = j; k >= 0; --k) {
    tExitFeature exit;
    const tExitRead read = Exit(highway, k, exit);
    if (read == tExitRead::kRead) {
      order = static_cast<uint32_t>(exit.point.order);
      return true;
    }
    if (read == tExitRead::kFailed) {
      if (k == j) return false;
      break;
    }
  }
  order = 0;
  return true;
}

// ---- one highway and one exit ------------------------------------------------------------

bool ReadHighwayRecord(const tIndexReadContext& index, int32_t h, tHighwayRecord& record) {
  if (!index.file || !index.source || h < 0 || h >= index.count) return false;
  tStream& s = *index.file;
  const tKY5Library& l = *index.source;
  int32_t offset = 0;
  if (!SeekInside(s, index.table + kOffsetBytes * h, kOffsetBytes)) return false;
  s.ReadInt(offset);
  const int64_t at = int64_t{l.textTableBData} + offset;
  // The section's described end is limited to the file's, so neither the record nor its exit table
  // is taken to reach past the real data.
  const int64_t sectionEnd =
      std::min<int64_t>(int64_t{l.dataBase} + l.description.textTableBOffset +
                            l.description.textTableBMarker,
                        map::Ky5FileSize(s));
  // An offset may be negative or too large in a damaged file; a record must start at or after the
  // offset table and before the section's end.
  if (map::Ky5Failed(s) || at < index.table || at >= sectionEnd || !SeekInside(s, at, 1)) {
    return false;
  }
  tHighwayRecord read;
  {
    map::tKy5Bound bound(s, sectionEnd);
    s.ReadVarUInt(read.street).ReadVarUInt(read.exitCount);
    // Both numbers before the table vary in length, so its start is known only once they have been
    // read.
    read.exitTable = map::Ky5Position(s);
    if (!bound.Finish()) return false;
  }
  // A count the section cannot hold is cut to the entries it does hold.
  const int64_t room = std::max<int64_t>((sectionEnd - read.exitTable) / kExitEntryBytes, 0);
  // With 20 bytes left, two whole entries fit, and a stored count of 5 becomes 2.
  read.exitCount = static_cast<int32_t>(std::clamp<int64_t>(read.exitCount, 0, room));
  record = read;
  return true;
}


tExitRead ReadExitFeature(tStream& file, tKY5Library& library, int64_t table, int32_t exit,
                          tExitFeature& out) {
  const int64_t at = table + kExitEntryBytes * exit;
  if (exit < 0 || !SeekInside(file, at, kExitEntryBytes)) return tExitRead::kFailed;
  map::tKy5LongShortShort entry;
  {
    map::tKy5Bound bound(file, at + kExitEntryBytes);
    map::ReadKy5LongShortShort(file, entry);
    if (!bound.Finish()) return tExitRead::kFailed;
  }
  // GetFeatureDefinition reads a number out of range as definition 0: such
  // an entry names no definition of its own.
  const int32_t definition = entry.second;
  if (definition >= library.definitionCount) return tExitRead::kNoDefinition;
  const tKy5DefinitionRef def = library.GetFeatureDefinition(definition);
  if (!def.Get() || !def->Point()) return tExitRead::kNoDefinition;
  const int64_t position = int64_t{library.recordArea} + entry.value;
  if (!SeekInside(file, position, 1)) return tExitRead::kFailed;
  if (!ReadPointInstance(file, *def, library.libraryNumber, map::Ky5FileSize(file), out.point)) {
    return tExitRead::kFailed;
  }
  // Set only after the feature was read. Callers use the output on kRead alone.
  out.definition = definition;
  out.position = position;
  return tExitRead::kRead;
}

tHandle MakeExitMapItem(tKY5Library& library, tStream& file, const tExitFeature& exit,
                        int32_t language) {
  const tPointFeature& point = exit.point;
  auto* item = HeapNew<tMapPointItem>();
  tHandle made;
  if (!item || made.Reset(item) != 0) return tHandle();
  // Held to the end of the function because variant points into this definition's prototype.
  const tKy5DefinitionRef def = library.GetFeatureDefinition(exit.definition);
  const tPointStyle* variant = SmallestVariant(def.Get() ? def->Point() : nullptr);
  item->name = ExitLabel(point.exitNumber, point.mile, language);
  item->subtype = kExitItemClass;
  if (def.Get()) {
    item->sourceName = def->major;
    item->sourceText = def->minor;
  }
  item->imageList = kMapItemIconList;
  // Without a variant there is no default icon to fall back on.
  if (point.symbol != -1) {
    item->symbol = library.MapSymbol(static_cast<int16_t>(point.symbol), exit.definition);
  } else {
    // Last choices in the order of symbols: the feature's own, then the icon of the smallest
    // variant, then none.
    item->symbol = variant ? library.MapSymbol(static_cast<int16_t>(variant->style.icon), exit.definition)
                           : kNoMapSymbol;
  }
  // Copied even when the feature has its own symbol, and before upright is worked out, which reads
  // the flags from this copy.
  if (variant) item->pointSymbol = variant->style;
  tMercatorPos world;
  if (WorldOf(point, world)) {
    item->north = world.northing;
    item->east = world.easting;
  }
  // The position is already in world units: the item's readers multiply it
  // by the item's unit again.
  item->unit = 1;
  const float* value = point.shape.ValueAt(0);
  // A stored 0 is treated like a missing value.
  item->value = value && *value != 0 ? *value : kMapItemNoValue;
  item->upright = (item->pointSymbol.angleFlags & 0x2) ? 1 : 0;
  const int8_t* level = point.shape.LevelAt(0);
  item->angle = level ? *level : 0;
  if (point.InstanceFields() & kPointNamesField) {
    tString name;
    tNameIndexEntry record;
    // Goes back to the file for the names, so the stream must still be open here. The name found
    // replaces the label only if that is empty.
    ReadFeatureNames(library, file, point.nameId, name, record);
    for (int32_t i = 0; i < 4; ++i) item->names[i] = record.texts[i];
    if (item->name.IsEmpty()) item->name = name;
  }
  item->library = library.libraryNumber;
  item->recordPosition = static_cast<int32_t>(exit.position);
  item->number = point.number40;
  return made;
}

// ---- exit information ---------------------------------------------------------------------

bool ReadExitInfo(const tExitRef& ref, int32_t language, tExitInfo& info) {
  // Cleared first so that each failing return leaves it empty; the result is built in a local and
  // copied at the end.
  info = tExitInfo();
  merged::tReadersGate gate;
  // The range is tested before the cast to int16, where 65536 would turn into library 0.
  if (!gate.Open() || ref.library < 0 || ref.library > INT16_MAX) return false;
  tHighwaySection section;
  tHighwayRecord highway;
  tExitFeature exit;
  if (!section.Open(static_cast<int16_t>(ref.library), false) || !section.Highway(ref.highway, highway) ||
      ref.exit < 0 || ref.exit >= highway.exitCount ||
      section.Exit(highway, ref.exit, exit) != tExitRead::kRead) {
    return false;
  }
  tKY5Library& library = section.Library();
  const tPointFeature& point = exit.point;
  tExitInfo read;
  read.text1 = point.exitNumber;
  read.text2 = point.exitText;
  read.text3 = tString::FromInt(point.mile);
  read.item = MakeExitMapItem(library, section.File(), exit, language);
  // Without room for the item the position and value keep their defaults, and the call still
  // succeeds with the texts.
  if (const auto* item = static_cast<const tMapPointItem*>(MapItemOf(read.item))) {
    read.position = {item->north, item->east};
    read.value = item->subtype;
  }
  const int32_t services = point.details.Count();
  if (services > 0 && read.services.Allocate(services)) {
    read.serviceCount = services;
    for (int32_t k = 0; k < services; ++k) {
      FillService(section.Number(), library, exit.definition, point.details[k], *read.services.At(k));
    }
  }
  info = read;
  return true;
}

void GetExitInfo(const tExitInfoArgs& request) {
  auto* reply = new (std::nothrow) tGetExitInfoReply();
  // Takes hold of the reply before the null test, so it is released on every path. If the
  // allocation fails, nothing is posted.
  const tMessageRef held(reply);
  if (!reply) return;
  reply->answer.sequence = request.sequence;
  ReadExitInfo(request.exit, LoadUiLanguage(), reply->answer.info);
  PostSearchReply(held, request.replyTo);
}

// ---- the nearest exit ----------------------------------------------------------------------

int32_t FindNearestExit(const tMercatorPos& position, bool useHeading, double heading,
                        const tFindEntry& key, tNearestExit& out) {
  merged::tReadersGate gate;
  if (!gate.Open()) return 1;
  const int16_t libraries = map::gMapDatabase->libraryCount;
  // Kept across the libraries: a later one replaces the answer only with an exit strictly nearer,
  // and at equal distance the earlier stays.
  float best = FLT_MAX;
  int32_t result = 1;
  for (int16_t n = 0; n < libraries; ++n) {
    tHighwaySection section;
    if (!section.Open(n, true)) continue;
    const int32_t h = section.Find(key);
    if (h < 0) continue;
    // The result moves from 1 to 2 when a library has the highway and to 0 once an exit is
    // written; it never goes back.
    if (result == 1) result = 2;
    tHighwayRecord highway;
    if (!section.Highway(h, highway)) continue;
    int32_t candidate = -1;
    tMercatorPos at;
    for (int32_t j = 0; j < highway.exitCount; ++j) {
      tExitFeature exit;
      tMercatorPos world;
      if (section.Exit(highway, j, exit) != tExitRead::kRead || !WorldOf(exit.point, world)) continue;
      const double dN = static_cast<double>(world.northing) - position.northing;
      const double dE = static_cast<double>(world.easting) - position.easting;
      const float d2 = static_cast<float>(dN * dN + dE * dE);
      if (d2 < best) {
        best = d2;
        candidate = j;
        at = world;
      }
    }
    // No exit here beats those of earlier libraries, so their answer stands.
    if (candidate < 0) continue;
    const double theta = HighwayDirection(section, highway, candidate);
    const double toN = static_cast<double>(at.northing) - position.northing;
    const double toE = static_cast<double>(at.easting) - position.easting;
    const double phi = toN == 0 && toE == 0 ? 0 : Angle0To2Pi(std::atan2(toE, toN));
    // u compares the highway's direction with the heading, v with the bearing from the position to
    // the candidate. Below a quarter turn, u means travel in the order of the exit numbers and v
    // means the candidate lies on that side. With highway 90, heading 80 and candidate at 270
    // degrees, u is 10 and v is -180, so the next exit is chosen.
    const double u = AngleAround0(theta - heading);
    const double v = AngleAround0(theta - phi);
    int32_t chosen = candidate;
    uint8_t reverse = 0;
    if (useHeading) {
      if (std::fabs(u) < M_PI / 2) {
        // Travelling the way the exits are numbered: a candidate behind
        // gives the next exit.
        if (std::fabs(v) >= M_PI / 2) chosen = std::min(candidate + 1, highway.exitCount - 1);
      } else {
        reverse = 1;
        // Against the numbering the test turns round: a candidate on the side of rising numbers is
        // behind, and the one before it lies ahead. At exit 0 the candidate itself is kept.
        if (std::fabs(v) < M_PI / 2) chosen = std::max(candidate - 1, 0);
      }
    }
    tExitFeature exit;
    if (section.Exit(highway, chosen, exit) != tExitRead::kRead) continue;
    out.exit = tExitRef{n, h, chosen};
    out.number = exit.point.exitNumber;
    out.second = exit.point.exitText;
    out.mile = tString::FromInt(exit.point.mile);
    out.reverse = reverse;
    result = 0;
  }
  return result;
}

}  // namespace search
