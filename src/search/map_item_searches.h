#pragma once
// The bodies of DataSearch commands 24 (FindMapItemsNear: the places of a
// category nearest a position, optionally only those of one exact name)
// and 88 (FindMapItemsByName: those whose names contain a typed text,
// within the requester's radius). Both answer with reply 25: progress
// replies while they run, then one final reply, none after a cancel
// (tSearchCancel's map search stop; a request not later than its stamp
// sends nothing at all).
//
// Command 24 reads the category's record lists itself when they are short
// (the longest at most 200 records, or 1000 with a name) and asks the map
// libraries' nearest-items walk (map::SearchAround, up to 868 nautical
// miles) when they are long; a walk that leaves the list short is followed
// by the record scan, whose places already listed are listed once.
//
// Context: the DataSearch task; each holds the map readers' gate.

#include "search/data_search_messages.h"
#include "search/layer.h"
#include "search/nearest_items.h"

namespace search {

// The query path's limit for command 24, in nautical miles.
inline constexpr double kCategoryQueryRadiusNm = 868.0;
// The longest range command 24 scans record by record, without and with a
// name.
inline constexpr int32_t kLongestScan = 200;
inline constexpr int32_t kLongestNamedScan = 1000;

// Whether command 24 asks the map query for a longest range of longest
// records.
bool QueriesMaps(bool useName, int32_t longest);

void FindMapItemsNear(const tMapItemsNearArgs& request, const tNearestOutlet& outlet);
void FindMapItemsByName(const tMapItemsByNameArgs& request, const tNearestOutlet& outlet);

}  // namespace search
