/*
 * Keeps a bounded list of map items sorted by distance from a reference point, nearest first, and
 * posts it as progress and final replies. Candidates come either as item handles, whose details
 * are read at once, or as scanned category records, which are listed by position alone and get
 * name, icon and bearing when a reply is sent. Both paths compute a distance, find the insertion
 * index, reject a place already listed and shift the farther rows down. Rows, positions and
 * records are parallel arrays, so one index must mean the same place in each. Begin sets up this
 * state and must precede the adds.
 */
#include "search/nearest_items.h"

#include <new>

#include "kernel/char_bank.h"
#include "platform/clock.h"
#include "positioning/coord_settings.h"

namespace search {

namespace {

// Every path that reads a name runs it through here, so two rows of one place compare equal
// whether their names were stored or freshly looked up.
void BlankBreaks(tString& name) {
  name.ReplaceUnit(CharUnit('\r'), kBlankUnit);
  name.ReplaceUnit(CharUnit('\n'), kBlankUnit);
}

tMercatorPos PositionOf(const map::tMapItemInfo& info) {
  tMercatorPos at;
  at.northing = info.north;
  at.easting = info.east;
  return at;
}

// A queried row has no record: the completion of scanned rows passes it by.
constexpr int16_t kNoLibrary = -1;

// If the allocation fails, this reply is dropped without notice and the search carries on.
void PostReply25(const tMapItemsAnswer& answer, tMailAddress to) {
  auto* reply = new (std::nothrow) tMapItemsReply();
  const tMessageRef held(reply);
  if (!reply) return;
  reply->answer = answer;
  PostSearchReply(held, to);
}

}  // namespace

tItemSettings::tItemSettings() {
  LoadUnitsSettings(units);
  language = LoadUiLanguage();
}

void tMapDatabaseItems::ItemOfRecord(const tCategoryRecordRef& record, tHandle& item) {
  MakeMapItemHandle(item, record, heightChoice_, language_);
}

bool tMapDatabaseItems::InfoOf(const tHandle& item, map::tMapItemInfo& info) {
  return map::gMapDatabase.Built() && map::gMapDatabase->GetItemInfo(item, info) == 0;
}

tNearestOutlet UnitNearestOutlet() {
  tNearestOutlet outlet;
  outlet.clock = &platform::TickCount;
  outlet.post = &PostReply25;
  return outlet;
}

bool tNearestSearch::Begin(int16_t tag, tMailAddress replyTo, int16_t maxRows,
                           const tGeoPos& reference) {
  End();
  tag_ = tag;
  replyTo_ = replyTo;
  max_ = maxRows > 0 ? maxRows : 0;
  count_ = 0;
  // Starts the interval kFirstProgressMs in the past, so the first progress reply falls due that
  // much sooner than later ones.
  lastReply_ = Now() - kFirstProgressMs;
  reference_ = reference;
  referenceWorld_ = GeoToMercator(reference);
  leg_ = navigation::tNavLeg();
  leg_.position = reference;
  box_ = tNearBox();
  filterOn_ = false;
  if (max_ == 0) return true;
  // On failure End sets max_ back to 0, which makes later adds leave the list alone.
  if (rows_.Allocate(max_) && positions_.Allocate(max_)) return true;
  End();
  return false;
}

// The record array is allocated only once a scanned record arrives. Rows already listed came from
// queried items, so they are marked as having no record.
bool tNearestSearch::KeepRecords() {
  if (records_ || max_ == 0) return true;
  if (!records_.Allocate(max_)) return false;
  for (int32_t i = 0; i < count_; ++i) records_.At(i)->library = kNoLibrary;
  return true;
}

// Call after Begin, which switches the filter off. The text is upper-cased here once, and each
// candidate name is upper-cased before the search in it.
void tNearestSearch::SetNameFilter(const tString& text) {
  filter_ = text;
  filter_.ToUpper();
  filterOn_ = true;
}

void tNearestSearch::End() {
  rows_.Reset();
  positions_.Reset();
  records_.Reset();
  count_ = 0;
  max_ = 0;
}

uint32_t tNearestSearch::Now() const {
  return outlet_.clock ? outlet_.clock() : 0;
}

double tNearestSearch::DistanceTo(const tMercatorPos& at) {
  leg_.SetDestination(MercatorToGeo(at));
  leg_.PrepareTrig();
  leg_.ComputeDistance();
  return leg_.distance;
}

double tNearestSearch::BearingTo(const tMercatorPos& at) {
  leg_.SetDestination(MercatorToGeo(at));
  leg_.PrepareTrig();
  leg_.ComputeBearing();
  return leg_.bearingToDestination;
}

// Compares as float because the rows store float. Equal distances do not advance the index, so a
// new row goes before its equals: with 1, 2, 2, 5 listed, 2 gives index 1. A result of max_ means
// the list is full of nearer rows.
int32_t tNearestSearch::InsertionIndex(double d) const {
  const float distance = static_cast<float>(d);
  int32_t i = 0;
  while (i < count_ && rows_.At(i)->distanceNm < distance) ++i;
  return i;
}

bool tNearestSearch::Near(int32_t row, const tMercatorPos& at) const {
  // Widened to 64 bits, since the difference of two 32-bit coordinates can overflow 32 bits.
  const tMercatorPos& p = *positions_.At(row);
  const int64_t dn = static_cast<int64_t>(p.northing) - at.northing;
  const int64_t de = static_cast<int64_t>(p.easting) - at.easting;
  return dn >= -kSamePlaceUnits && dn <= kSamePlaceUnits && de >= -kSamePlaceUnits &&
         de <= kSamePlaceUnits;
}

// Makes room at row i, copying from the end so that no row is overwritten before it has moved. In
// a full list of 3, opening row 1 moves row 1 to row 2 and the old row 2 drops out. Row i still
// holds its former content, so the caller must overwrite it in all the arrays.
void tNearestSearch::Open(int32_t i) {
  if (count_ < max_) ++count_;
  for (int32_t k = count_ - 1; k > i; --k) {
    *rows_.At(k) = *rows_.At(k - 1);
    *positions_.At(k) = *positions_.At(k - 1);
    if (records_) *records_.At(k) = *records_.At(k - 1);
  }
}

void tNearestSearch::FillFromItem(tMapResult& row, const tHandle& item,
                                  const map::tMapItemInfo& info) {
  row.name = info.name;
  BlankBreaks(row.name);
  row.item = item;
  row.value = static_cast<int32_t>(info.value);
  row.itemClass = info.imageList;
  row.icon = info.symbol;
}

tString tNearestSearch::NameOfRow(int32_t i) {
  tMapResult& row = *rows_.At(i);
  // The name looked up below is not stored in the row: SendNearestItems takes an empty name as the
  // sign that icon and bearing are still to be filled.
  if (row.name.Length() > 0) return row.name;
  map::tMapItemInfo info;
  if (!source_.InfoOf(ItemOfRow(i), info)) return tString();
  BlankBreaks(info.name);
  return info.name;
}

bool tNearestSearch::SamePlaceListed(int32_t i, double d, const tMercatorPos& at,
                                     const tString& name, const tCategoryRecordRef* record) {
  // Rows of one place lie within a few metres of the same distance, but
  // other places at that distance may stand between them: the whole band
  // is looked at, not only the rows next to i.
  const float low = static_cast<float>(d - kSamePlaceBandNm);
  const float high = static_cast<float>(d + kSamePlaceBandNm);
  // A scanned record's name costs an item lookup, so it is fetched only when a listed row lies
  // close enough, and at most once per call.
  bool named = record == nullptr;
  tString mine = name;
  for (int32_t k = i - 1; k >= 0 && rows_.At(k)->distanceNm >= low; --k) {
    if (!Near(k, at)) continue;
    if (!named) {
      mine = NameOfRecord(*record);
      named = true;
    }
    if (NameOfRow(k) == mine) return true;
  }
  for (int32_t k = i; k < count_ && rows_.At(k)->distanceNm <= high; ++k) {
    if (!Near(k, at)) continue;
    if (!named) {
      mine = NameOfRecord(*record);
      named = true;
    }
    if (NameOfRow(k) == mine) return true;
  }
  return false;
}

tString tNearestSearch::NameOfRecord(const tCategoryRecordRef& record) {
  tHandle item;
  source_.ItemOfRecord(record, item);
  map::tMapItemInfo info;
  if (!source_.InfoOf(item, info)) return tString();
  BlankBreaks(info.name);
  return info.name;
}

double tNearestSearch::Collect(void* context, const tHandle& item) {
  return static_cast<tNearestSearch*>(context)->AddQueriedItem(item);
}

// Returns the distance beyond which further items are of no use: the whole earth while the list
// has room, then that of the last row.
double tNearestSearch::AddQueriedItem(const tHandle& item) {
  map::tMapItemInfo info;
  if (max_ > 0 && source_.InfoOf(item, info)) {
    tString name = info.name;
    BlankBreaks(name);
    const tMercatorPos at = PositionOf(info);
    const double d = DistanceTo(at);
    bool take = true;
    if (filterOn_) {
      tString upper = name;
      upper.ToUpper();
      take = name.Length() >= filter_.Length() && upper.FindText(filter_) >= 0;
    }
    // A name that fails the filter gets index max_, and the bounds test then stops before the
    // costlier duplicate check.
    const int32_t i = take ? InsertionIndex(d) : max_;
    take = take && i < max_ && !SamePlaceListed(i, d, at, name);
    if (take) {
      Open(i);
      tMapResult& row = *rows_.At(i);
      FillFromItem(row, item, info);
      row.distanceNm = static_cast<float>(d);
      row.bearing = static_cast<float>(BearingTo(at));
      *positions_.At(i) = at;
      if (records_) records_.At(i)->library = kNoLibrary;
    }
    ProgressIfDue();
  }
  if (!Full()) return kWholeEarthNm;
  return max_ > 0 ? rows_.At(max_ - 1)->distanceNm : 0.0;
}

// Builds the handle on first use and keeps it in the row, so it moves along when Open shifts rows.
const tHandle& tNearestSearch::ItemOfRow(int32_t i) {
  tMapResult& row = *rows_.At(i);
  if (!row.item && records_ && records_.At(i)->library != kNoLibrary) {
    source_.ItemOfRecord(*records_.At(i), row.item);
  }
  return row.item;
}

void tNearestSearch::AddScannedItem(const tMercatorPos& position,
                                    const tCategoryRecordRef& record) {
  if (max_ == 0 || !KeepRecords()) return;
  if (Full() && !box_.Holds(position, referenceWorld_)) return;
  const double d = DistanceTo(position);
  const int32_t i = InsertionIndex(d);
  if (i == max_) return;
  if (SamePlaceListed(i, d, position, tString(), &record)) return;
  Open(i);
  tMapResult& row = *rows_.At(i);
  // Clears what Open left of the former row; a leftover name would make the completion skip this
  // one.
  row = tMapResult();
  row.distanceNm = static_cast<float>(d);
  *positions_.At(i) = position;
  *records_.At(i) = record;
  // The last row may have become nearer, so the box is drawn anew to drop more of the later
  // candidates early.
  if (Full()) box_.Around(reference_, rows_.At(max_ - 1)->distanceNm);
  ProgressIfDue();
}

// For example, a last reply at tick 4294967196 and a present tick of 50 give 146 ms elapsed.
void tNearestSearch::ProgressIfDue() {
  // Signed: the tick wraps every 49 days and a search may run across it.
  if (static_cast<int32_t>(Now() - lastReply_) >= static_cast<int32_t>(kProgressIntervalMs)) {
    SendNearestItems(false);
  }
}

void tNearestSearch::SendNearestItems(bool final) {
  if (records_) {
    for (int32_t i = 0; i < count_; ++i) {
      tMapResult& row = *rows_.At(i);
      if (row.name.Length() != 0 || records_.At(i)->library == kNoLibrary) continue;
      const tHandle& item = ItemOfRow(i);
      map::tMapItemInfo info;
      // The row goes out without a name and is tried again at the next reply.
      if (!source_.InfoOf(item, info)) continue;
      FillFromItem(row, item, info);
      row.bearing = static_cast<float>(BearingTo(PositionOf(info)));
    }
  }
  tMapItemsAnswer answer;
  answer.sequence = tag_;
  answer.list.isFinal = final ? 1 : 0;
  // If the copy cannot be allocated, the reply is still posted, with no rows, so the receiver
  // still gets its tag and final flag.
  if (count_ > 0 && answer.list.Allocate(count_)) {
    for (int32_t i = 0; i < count_; ++i) *answer.list.At(i) = *rows_.At(i);
  }
  lastReply_ = Now();
  if (outlet_.post) outlet_.post(answer, replyTo_);
}

}  // namespace search
