// The navigation state's records as stored in the user data store: the
// persisted target (record 27) and the recent finds (record 102), each read
// and written back, the second writing the same bytes as the first.
//
// Input: mode and window bytes (fuzz_support.h), a record code, then the
// record's stream form.

#include "fuzz_support.h"
#include "navigation/nav_target.h"
#include "navigation/recent_finds.h"

using namespace navigation;

namespace {

void Run(int code, tStream& in) {
  if (code % 2 == 0) {
    fuzz::CheckRecord<tNavTarget>(in, [](tStream& s, tNavTarget& t) { ReadNavTarget(s, t); },
                                  [](tStream& s, const tNavTarget& t) { WriteNavTarget(s, t); });
    return;
  }
  fuzz::CheckRecord<tRecentFindList>(
      in, [](tStream& s, tRecentFindList& l) { ReadRecentFinds(s, l); },
      [](tStream& s, const tRecentFindList& l) { WriteRecentFinds(s, l); });
  tRecentFindList list;
  ReadRecentFinds(in, list);
  FUZZ_CHECK(list.Count() >= 0 && list.Count() <= kMaxRecentFinds);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunRecord(data, size, Run);
  return 0;
}

void FuzzSeeds(fuzz::tSeeds& seeds) {
  tNavTarget route;
  route.navigating = 1;
  route.following = 1;
  route.from = {0.5, -0.25};
  route.to = {0.51, -0.24};
  route.name = tString::FromText("Harbour");
  route.route = 2;
  route.leg = 3;
  route.finalName = tString::FromText("|1|\xC4\xEE\xEC");
  route.finalSymbol = 18;
  tMemoryStream w;
  WriteNavTarget(w, route);
  fuzz::AddRecordSeed(seeds, "target_route", 0, w);

  tRecentFindList finds;
  for (int32_t i = 0; i < 3; ++i) {
    AddRecentFind(finds, tMercatorPos{1000 * i, -7 * i}, tString::FromText(i ? "Cursor" : "Anchor"));
  }
  tMemoryStream r;
  WriteRecentFinds(r, finds);
  fuzz::AddRecordSeed(seeds, "recent_finds", 1, r);
}
