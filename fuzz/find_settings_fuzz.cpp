// The find-by-name screen's settings record 82 (the last text of the map
// point search, one stream string) as the screen reads it back. The text
// read, written and read back again writes the same bytes.
//
// Input: mode and window bytes (fuzz_support.h), a record code (unused),
// then the record's stream form.

#include "fuzz_support.h"
#include "kernel/string.h"
#include "ui/screens/find/find_by_name.h"

using namespace kernel;

namespace {

void Run(int, tStream& in) {
  fuzz::CheckRecord<tString>(
      in, [](tStream& s, tString& text) { ui::screens::find::ReadLastFindText(s, text); },
      [](tStream& s, const tString& text) { s.WriteString(text); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunRecord(data, size, Run);
  return 0;
}

void FuzzSeeds(fuzz::tSeeds& seeds) {
  const char* const texts[][2] = {
      {"identifier", "KICT"}, {"blank", " "}, {"bank_1", "|1|\xCC\xEE\xF1\xEA\xE2\xE0|0|"}};
  for (const auto& [name, text] : texts) {
    tMemoryStream record;
    record.WriteString(tString::FromText(text));
    fuzz::AddRecordSeed(seeds, name, 0, record);
  }
}
