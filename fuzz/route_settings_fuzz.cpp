// Edit Route's settings record 45 (the route data mode, one int32) as the
// screen reads it back. The mode read, written and read back again writes
// the same bytes.
//
// Input: mode and window bytes (fuzz_support.h), a record code (unused),
// then the record's stream form.

#include "fuzz_support.h"
#include "ui/screens/routes/route_data_mode.h"

using namespace kernel;

namespace {

void Run(int, tStream& in) {
  fuzz::CheckRecord<int32_t>(
      in, [](tStream& s, int32_t& mode) { mode = ui::screens::routes::ReadRouteDataMode(s); },
      [](tStream& s, const int32_t& mode) { s.WriteInt(mode); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunRecord(data, size, Run);
  return 0;
}

void FuzzSeeds(fuzz::tSeeds& seeds) {
  const struct {
    const char* name;
    int32_t mode;
  } modes[] = {{"none", 0}, {"total", 1}, {"eta", 4}};
  for (const auto& m : modes) {
    tMemoryStream record;
    record.WriteInt(m.mode);
    fuzz::AddRecordSeed(seeds, m.name, 0, record);
  }
  // A record cut short reads as the default.
  tMemoryStream cut;
  cut.WriteShort(4);
  fuzz::AddRecordSeed(seeds, "cut", 0, cut);
}
