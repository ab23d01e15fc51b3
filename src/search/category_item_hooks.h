#pragma once
// What the map library asks of the search service while it draws, queries
// and searches (map::tPointFeatureHooks): the item of a categorised point,
// the address of a point, the airport details of an airspace. The
// composition root owns one and hands it to the feature drawing and to every
// renderer (map::SetRendererSearchHooks).
//
// A categorised point carries a link of kind 5 whose first number is its
// item in sub-list 0 of a category of its library; the link's second number
// is the category's number (1 for the first category of the library's
// table, as the extra section numbers its aviation categories), and a link
// without a valid one names the category of its kind's number. The item is
// made from that sub-list's record (an obstacle with its first height, in
// the UI language).
//
// Context: the tasks that draw (holding their slot's mutex) and search
// (inside the map readers' gate); every call reads through files of its own.

#include "kernel/handle.h"
#include "map/map_points.h"
#include "search/category_items.h"
#include "search/layer.h"

namespace search {

// The reference of a categorised point's item; false when its link names
// no category sub-list of the library.
bool CategoryRecordOfPoint(const map::tKY5Library& library, const map::tPointFeature& point,
                           tCategoryRecordRef& out);

class tCategoryItemHooks final : public map::tPointFeatureHooks {
 public:
  tHandle BuildCategoryItem(map::tKY5Library& library, const map::tPointFeature& point) override;
  // The point's address line and telephone text (FormatPlaceAddress).
  void FillAddressDetails(map::tKY5Library& library, const map::tPointFeature& point,
                          map::tPlaceItem& item) override;
  // The airport's names, frequencies, runways and services
  // (FillAirportDetails); the item keeps the position and the value the
  // query gave it.
  void AddAirportDetails(map::tKY5Library& library, const map::tKy5AirportRecord& record,
                         map::tAirportItem& item) override;
};

}  // namespace search
