/*
 * Lets the map library get search items and details for the points it handles. A point's link is
 * first resolved to a category record reference, from which the item is built; addresses and
 * airport details are filled into an item the caller already has. The hooks keep no state between
 * calls.
 */
#include "search/category_item_hooks.h"

#include <algorithm>

#include "map/ky5_tables.h"
#include "positioning/coord_settings.h"
#include "storage/file_handle.h"

namespace search {

namespace {

// The obstacles drawn on the map are named by their first height.
constexpr bool kDrawnHeight = true;

}  // namespace

bool CategoryRecordOfPoint(const map::tKY5Library& library, const map::tPointFeature& point,
                           tCategoryRecordRef& out) {
  const int32_t count = std::min<int32_t>(library.categoryCount, library.categories.Count());
  int32_t number = point.link.second;
  // A second number outside the table falls back to the link's kind: with 12 categories, a second
  // number of 0 and kind 5 select category 5, stored at index 4.
  if (number < 1 || number > count) number = point.link.kind;
  if (number < 1 || number > count || point.link.first < 0) return false;
  const map::tFeatureCategory& category = library.categories[number - 1];
  // Position 0 counts as a sub-list that is not there; IsListedRecord refuses it as well.
  if (category.subListCount < 1 || category.subLists[0].position == 0) return false;
  out.library = library.libraryNumber;
  out.sortListBase = category.subLists[0].flags;
  out.sortListValue = category.subLists[0].position;
  out.recordNumber = point.link.first;
  return true;
}

tHandle tCategoryItemHooks::BuildCategoryItem(map::tKY5Library& library,
                                              const map::tPointFeature& point) {
  tHandle item;
  tCategoryRecordRef record;
  if (CategoryRecordOfPoint(library, point, record)) {
    MakeMapItemHandle(item, record, kDrawnHeight, positioning::LoadUiLanguage());
  }
  return item;
}

void tCategoryItemHooks::FillAddressDetails(map::tKY5Library& library,
                                            const map::tPointFeature& point,
                                            map::tPlaceItem& item) {
  FormatPlaceAddress(item, point.telephone, library.libraryNumber, point.streetId,
                     point.houseNumber, point.cityId);
}

void tCategoryItemHooks::AddAirportDetails(map::tKY5Library& library,
                                           const map::tKy5AirportRecord& record,
                                           map::tAirportItem& item) {
  storage::tFile file;
  if (!file.Open(library.fileId, true)) return;
  file.SetVersion(library.header.version);
  // FillAirportDetails overwrites these four with the airport's own position and elevation, so
  // they are saved here and put back afterwards.
  const int32_t north = item.north, east = item.east, unit = item.unit;
  const float value = item.value;
  FillAirportDetails(item, record, library.libraryNumber, file, positioning::LoadUiLanguage());
  item.north = north;
  item.east = east;
  item.unit = unit;
  item.value = value;
  file.Close();
}

}  // namespace search
