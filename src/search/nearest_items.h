#pragma once
// The rows of the nearest-first category searches (commands 24 and 88):
// candidates come from the map database's nearest-items query
// (AddQueriedItem, the query's collector) or from a walk over the category
// record lists (AddScannedItem); the rows stay sorted by distance at every
// moment and go out as reply 25, as progress replies while the search runs
// and as one final reply.
//
// Rows. A new candidate stands before the rows at its own distance (the
// later of equal distances first). Two candidates within 2 world units of
// each other in both axes with the same name are one place: the later is
// dropped, also when other places at the same distance stand between
// them. Scanned rows carry their record reference only; their names,
// items and bearings are made when a reply is built, once per row.
//
// Progress replies: at most one per 500 ms of the tick, the first 250 ms
// after the start. Ticks are compared through their signed difference so
// that a search running across the tick's wrap keeps replying.
//
// A negative number of rows asked for is taken as 0: every candidate is
// refused and the query's radius is 0.
//
// Context: the DataSearch task, inside the map readers' gate; one search at
// a time.

#include <cstdint>

#include "kernel/handle.h"
#include "kernel/mailbox.h"
#include "kernel/position.h"
#include "kernel/string.h"
#include "kernel/time_settings.h"
#include "map/map_database.h"
#include "navigation/nav_leg.h"
#include "search/category_items.h"
#include "search/data_search_messages.h"
#include "search/layer.h"
#include "search/near_box.h"
#include "search/row_list.h"

namespace search {

// The radius within which a list that is not yet full can still change:
// the circumference of the earth in nautical miles.
inline constexpr double kWholeEarthNm = 21566.225702010233;
inline constexpr uint32_t kProgressIntervalMs = 500;
inline constexpr uint32_t kFirstProgressMs = 250;
// Two places this close in both axes (world units) are compared by name.
inline constexpr int32_t kSamePlaceUnits = 2;
// The distances (nm) such places can differ by: 2 units across both axes
// is under 3 m, the band a little over 5 m.
inline constexpr double kSamePlaceBandNm = 0.003;

// What the rows need of the map database: the item of a category record
// (with the search's height choice and language) and an item's fields.
class tNearestItemSource {
 public:
  virtual ~tNearestItemSource() = default;
  virtual void ItemOfRecord(const tCategoryRecordRef& record, tHandle& item) = 0;
  // False when the handle names no item.
  virtual bool InfoOf(const tHandle& item, map::tMapItemInfo& info) = 0;
};

// What the category searches read of the settings for the items they make:
// the units (the altitude reference's flag byte is the height choice) and
// the UI language. Loaded when made.
struct tItemSettings {
  tUnitsSettings units;
  int32_t language = 0;

  tItemSettings();
  bool HeightChoice() const { return units.altitudeMsl != 0; }
};

// The unit's: MakeMapItemHandle and tMapDatabase::GetItemInfo.
class tMapDatabaseItems final : public tNearestItemSource {
 public:
  tMapDatabaseItems(bool heightChoice, int32_t language)
      : heightChoice_(heightChoice), language_(language) {}
  explicit tMapDatabaseItems(const tItemSettings& settings)
      : tMapDatabaseItems(settings.HeightChoice(), settings.language) {}
  void ItemOfRecord(const tCategoryRecordRef& record, tHandle& item) override;
  bool InfoOf(const tHandle& item, map::tMapItemInfo& info) override;

 private:
  bool heightChoice_;
  int32_t language_;
};

// Where the replies go and which clock times them. post: the answer to the
// reply address (the unit posts reply 25 with PostSearchReply).
struct tNearestOutlet {
  uint32_t (*clock)() = nullptr;
  void (*post)(const tMapItemsAnswer& answer, tMailAddress to) = nullptr;
};
// The tick clock and reply 25.
tNearestOutlet UnitNearestOutlet();

class tNearestSearch {
 public:
  tNearestSearch(tNearestItemSource& source, const tNearestOutlet& outlet)
      : source_(source), outlet_(outlet) {}

  // A fresh search: no rows, the last reply 250 ms before now. False when
  // the rows find no room (the search then has a maximum of 0).
  bool Begin(int16_t tag, tMailAddress replyTo, int16_t maxRows, const tGeoPos& reference);
  // From here on the rows keep record references (the record scan); the
  // rows already queried keep none. False when there is no room.
  bool KeepRecords();
  // Candidates must hold text (upper case, anywhere) until cleared.
  void SetNameFilter(const tString& text);
  void ClearNameFilter() { filterOn_ = false; }

  // The query's collector: offers the item; answers the radius within
  // which the list can still change.
  double AddQueriedItem(const tHandle& item);
  // Offers the record at position (the record scan).
  void AddScannedItem(const tMercatorPos& position, const tCategoryRecordRef& record);
  // Completes the rows still unnamed and posts a reply with a copy of them.
  void SendNearestItems(bool final);
  // Drops the rows.
  void End();

  // The collector form for map::SearchAround; context is the search.
  static double Collect(void* context, const tHandle& item);

  int16_t RowCount() const { return count_; }
  int16_t MaxRows() const { return max_; }
  const tMapResult& Row(int32_t i) const { return *rows_.At(i); }
  const tMercatorPos& RowPosition(int32_t i) const { return *positions_.At(i); }
  bool Full() const { return count_ == max_; }

 private:
  double DistanceTo(const tMercatorPos& at);
  double BearingTo(const tMercatorPos& at);
  int32_t InsertionIndex(double d) const;
  bool Near(int32_t row, const tMercatorPos& at) const;
  // Makes room at row i (the last row falls out of a full list).
  void Open(int32_t i);
  void FillFromItem(tMapResult& row, const tHandle& item, const map::tMapItemInfo& info);
  // The row's item, made from its record when it has none.
  const tHandle& ItemOfRow(int32_t i);
  tString NameOfRow(int32_t i);
  tString NameOfRecord(const tCategoryRecordRef& record);
  // Whether a row within 2 units of at carries the candidate's name (name,
  // or that of record's item, built only when a row is that near).
  bool SamePlaceListed(int32_t i, double d, const tMercatorPos& at, const tString& name,
                       const tCategoryRecordRef* record = nullptr);
  void ProgressIfDue();
  uint32_t Now() const;

  tNearestItemSource& source_;
  tNearestOutlet outlet_;
  int16_t tag_ = 0;
  tMailAddress replyTo_{};
  int16_t max_ = 0;
  int16_t count_ = 0;
  uint32_t lastReply_ = 0;
  tGeoPos reference_{};
  tMercatorPos referenceWorld_{};
  navigation::tNavLeg leg_;
  tRowArray<tMapResult> rows_;
  tRowArray<tMercatorPos> positions_;
  tRowArray<tCategoryRecordRef> records_;
  tNearBox box_;
  tString filter_;
  bool filterOn_ = false;
};

}  // namespace search
