// The DataSearch client's synchronous highway exit calls and map object
// lookups, with the resets its callers rely on.

#include "search/data_search_client.h"
#include "search/category_names.h"
#include "search/exit_lists.h"
#include "search/highway_exits.h"

namespace search {

// The search fills one local record, which is then spread over the five outputs on success and
// failure alike, so no value the caller had there survives the call.
int32_t tDataSearchClient::FindNearestExit(const tMercatorPos& position, bool useHeading,
                                           double heading, const tFindEntry& highway,
                                           tExitRef& exit, tString& number, tString& second,
                                           tString& mile, uint8_t& reverse) {
  tNearestExit found;
  const int32_t result = search::FindNearestExit(position, useHeading, heading, highway, found);
  // Swapping in a fresh record drops anything a failed search wrote, so the outputs take the
  // record's defaults.
  if (result != 0) found = tNearestExit();
  exit = found.exit;
  number = found.number;
  second = found.second;
  mile = found.mile;
  reverse = found.reverse;
  return result;
}

int32_t tDataSearchClient::GetHighwayExits(const tFindEntry& highway, tExitList& exits) {
  // The search:: qualifier is needed: unqualified, the name would find this member, which takes
  // the same arguments, and call itself without end.
  const int32_t result = search::GetHighwayExits(highway, exits);
  if (result != 0) exits.Clear();
  return result;
}

int32_t tDataSearchClient::GetExitPage(const tExitRef& reference, int16_t before, int16_t after,
                                       tExitList& page, int16_t& keyRow, int32_t& total) {
  const int32_t result = search::GetExitPage(reference, before, after, page, keyRow, total);
  // Page, key row and total are reset together so that no old row number stays beside a cleared
  // page. A key row of 0 then names no row, so test the result first.
  if (result != 0) {
    page.Clear();
    keyRow = 0;
    total = 0;
  }
  return result;
}

int32_t tDataSearchClient::GetHighwayAtPosition(const tMercatorPos& position, tFindEntry& highway) {
  const int32_t result = search::GetHighwayAtPosition(position, highway);
  if (result != 0) highway = tFindEntry();
  return result;
}

int32_t tDataSearchClient::FindMapItemByName(const tMercatorPos& position, const tString& name,
                                             tHandle& item) {
  const int32_t result = search::FindMapItemByName(position, name, item);
  if (result != 0) item = tHandle();
  return result;
}

// Packs the category arguments into one choice. Unlike the calls above it resets nothing: after a
// failure, out and moved are as the search left them.
int32_t tDataSearchClient::ScrollSearchResults(int32_t sortList, const tString& category,
                                               const tString& subcategory, bool useSubcategory,
                                               const tCategoryResultList& page, int16_t amount,
                                               tCategoryResultList& out, int16_t& moved) {
  tCategoryChoice choice;
  choice.sortList = sortList;
  choice.major = category;
  choice.minor = subcategory;
  choice.useMinor = useSubcategory;
  return search::ScrollSearchResults(choice, page, amount, out, moved);
}

}  // namespace search
