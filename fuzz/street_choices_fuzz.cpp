// The street screens' settings records as they read them back: Find
// Address's choice (record 78; code 0) and Find Intersection's (record 69;
// code 1). A choice read, written and read back again writes the same bytes.
//
// Input: mode and window bytes (fuzz_support.h), a record code, then the
// record's stream form.

#include "fuzz_support.h"
#include "ui/screens/find/find_address.h"
#include "ui/screens/find/find_intersection.h"

using namespace kernel;
using ui::screens::find::tAddressChoice;
using tStreetPair = ui::screens::find::tFindIntersectionDialog::tIntersectionChoice;

namespace {

void Run(int code, tStream& in) {
  if (code % 2 == 0) {
    fuzz::CheckRecord<tAddressChoice>(
        in, [](tStream& s, tAddressChoice& c) { ui::screens::find::ReadAddressChoice(s, c); },
        [](tStream& s, const tAddressChoice& c) { ui::screens::find::WriteAddressChoice(s, c); });
  } else {
    fuzz::CheckRecord<tStreetPair>(
        in, [](tStream& s, tStreetPair& c) { ui::screens::find::ReadStreetPairChoice(s, c); },
        [](tStream& s, const tStreetPair& c) { ui::screens::find::WriteStreetPairChoice(s, c); });
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunRecord(data, size, Run);
  return 0;
}

void FuzzSeeds(fuzz::tSeeds& seeds) {
  tAddressChoice address;
  tMemoryStream first;
  ui::screens::find::WriteAddressChoice(first, address);
  fuzz::AddRecordSeed(seeds, "address_defaults", 0, first);
  address.houseNumber = 4217;
  address.streetChosen = 1;
  address.street = search::tFindEntry{tString::FromText("MAIN"), tString::FromText("ST"), 1, 2};
  address.anyCity = 0;
  address.city = search::tNameQuad{tString::FromText("SPRINGFIELD"), tString::FromText("GREENE"),
                                   tString::FromText("MO"), tString::FromText("USA")};
  tMemoryStream chosen;
  ui::screens::find::WriteAddressChoice(chosen, address);
  fuzz::AddRecordSeed(seeds, "address_chosen", 0, chosen);

  tStreetPair pair;
  tMemoryStream none;
  ui::screens::find::WriteStreetPairChoice(none, pair);
  fuzz::AddRecordSeed(seeds, "streets_defaults", 1, none);
  pair.firstChosen = pair.secondChosen = 1;
  pair.first = address.street;
  pair.second = search::tFindEntry{tString::FromText("|1|\xCB\xE5\xED\xE8\xED\xE0|0|"), tString(), 0, 8};
  pair.city.kind = 0;
  pair.city.place = address.city;
  tMemoryStream both;
  ui::screens::find::WriteStreetPairChoice(both, pair);
  fuzz::AddRecordSeed(seeds, "streets_chosen", 1, both);
}
