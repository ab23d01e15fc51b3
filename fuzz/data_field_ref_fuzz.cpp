// Fuzz target: a data field's reference as the data layouts and the window
// layouts store it (data_field_sources.h).
//
// Input: mode and window bytes (fuzz_support.h), a record code (not used),
// then the reference's stream form.
//
// Checked: read, written and read again it writes the same six bytes; the
// index reads as 0 and the kind within 16 bits.
#include "fuzz_support.h"
#include "ui/pages/data_field_sources.h"

using namespace ui::pages;

namespace {

void Run(int, tStream& in) {
  fuzz::CheckRecord<tDataFieldRef>(
      in, [](tStream& s, tDataFieldRef& r) { ReadDataFieldRef(s, r); },
      [](tStream& s, const tDataFieldRef& r) { WriteDataFieldRef(s, r); });
  tDataFieldRef ref;
  ReadDataFieldRef(in, ref);
  FUZZ_CHECK(ref.index == 0);
  FUZZ_CHECK(ref.kind >= INT16_MIN && ref.kind <= INT16_MAX);
  tMemoryStream written;
  WriteDataFieldRef(written, ref);
  FUZZ_CHECK(written.HasWriteFailed() || written.WritePosition() == 6);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunRecord(data, size, Run);
  return 0;
}

void FuzzSeeds(fuzz::tSeeds& seeds) {
  const struct {
    const char* name;
    tDataFieldRef ref;
  } refs[] = {{"gps_speed", {0, 0, 1}}, {"empty", {-1, 255, 35}}, {"wide_kind", {70000, 3, -2}}};
  for (const auto& r : refs) {
    tMemoryStream w;
    WriteDataFieldRef(w, r.ref);
    fuzz::AddRecordSeed(seeds, r.name, 0, w);
  }
}
