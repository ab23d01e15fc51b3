// Fuzz target: one entry of settings record 66, the data layouts, as the
// data box strips read it from the unit's memory file (data_layout.h).
//
// Input: mode and window bytes (fuzz_support.h), an entry number (the code
// byte), then the entry's stored form.
//
// Checked: the count read is 0..12 whatever was stored, the places beyond
// it hold the empty reference, an unreadable entry leaves the layout as it
// was, and a layout read, written and read again writes the same bytes.
#include "fuzz_support.h"
#include "ui/pages/data_layout.h"

using namespace ui::pages;

namespace {

void Run(int entry, tStream& in) {
  tDataLayout layout;
  DefaultDataLayout(entry % 16, layout);
  const tDataLayout before = layout;
  if (!ReadDataLayout(in, layout)) {
    FUZZ_CHECK(layout == before);
    return;
  }
  FUZZ_CHECK(layout.count >= 0 && layout.count <= kDataLayoutPlaces);
  FUZZ_CHECK(layout.resetPending <= 1);
  for (int16_t i = 0; i < kDataLayoutPlaces; ++i) {
    if (i >= layout.count) FUZZ_CHECK(layout.refs[i] == tDataFieldRef());
    if (i < layout.count) FUZZ_CHECK(layout.refs[i].index == 0);
  }
  tMemoryStream first;
  WriteDataLayout(first, layout);
  if (first.HasWriteFailed()) return;
  tDataLayout again;
  FUZZ_CHECK(ReadDataLayout(first, again));
  FUZZ_CHECK(again == layout);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunRecord(data, size, Run);
  return 0;
}

void FuzzSeeds(fuzz::tSeeds& seeds) {
  // The default layout of every entry that has one.
  for (int32_t entry = 0; entry < kDefaultDataLayouts; ++entry) {
    tDataLayout layout;
    DefaultDataLayout(entry, layout);
    tMemoryStream w;
    WriteDataLayout(w, layout);
    const std::string name = "default_" + std::to_string(entry);
    fuzz::AddRecordSeed(seeds, name.c_str(), entry, w);
  }
  // A full layout waiting for its reset.
  tDataLayout full;
  full.resetPending = 1;
  full.count = kDataLayoutPlaces;
  for (int16_t i = 0; i < kDataLayoutPlaces; ++i) full.refs[i] = tDataFieldRef{0, 0, i};
  tMemoryStream w;
  WriteDataLayout(w, full);
  fuzz::AddRecordSeed(seeds, "full_reset", 0, w);
}
