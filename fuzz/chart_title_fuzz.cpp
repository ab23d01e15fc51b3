// The Map Data screen's chart title reader over a whole chart file, as the
// first or the second generation, through a lenient stream (a file reads
// zeros past its end).
//
// Input: a byte whose bit 0 picks the second generation, then the file.
//
// Checked beyond the sanitizers: the reader ends (the walk may not run on
// over zeros or go backwards for ever), and a title never holds more
// characters than the file has bytes, nor more than 20 in the first
// generation.

#include "fuzz_support.h"
#include "kernel/stream.h"
#include "ui/screens/setup/chart_titles.h"

using namespace kernel;

namespace {

constexpr int32_t kFirstTitleChars = 20;

void Put16(fuzz::tBytes& b, size_t at, uint16_t v) {
  if (b.size() < at + 2) b.resize(at + 2);
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::tInput in(data, size);
  const bool second = (in.Byte() & 1) != 0;
  fuzz::tBytes file = in.Rest();
  tMemoryStream stream;
  stream.SetBuffer(file.data(), static_cast<int32_t>(file.size()));
  stream.SetLenient(true);
  tString title;
  FUZZ_CHECK(ui::screens::setup::ReadChartTitle(stream, second, title));
  FUZZ_CHECK(title.Length() <= static_cast<int>(file.size()));
  if (!second) FUZZ_CHECK(title.Length() <= kFirstTitleChars);
  return 0;
}

// A first-generation file with its title block past 64 KiB, and a second-
// generation one whose title record follows one short record.
void FuzzSeeds(fuzz::tSeeds& seeds) {
  fuzz::tBytes first(65536 + 80, 0);
  Put16(first, 0, 16);
  Put16(first, 2, 1);
  Put16(first, 65536 + 16, 58);
  const char name[] = "PUGET SOUND         ";
  for (int i = 0; i < kFirstTitleChars; ++i) first[65536 + 16 + 34 + i] = static_cast<uint8_t>(name[i]);
  first.insert(first.begin(), 0);
  seeds.emplace_back("first_titled", first);

  fuzz::tBytes second(600, 0);
  Put16(second, 2, 20);    // header: to 24
  Put16(second, 17, 9);    // the title's tag
  Put16(second, 24, 1);    // marker, then a 16-bit length
  Put16(second, 26, 2);    // skip to 28 + 2 + 6 = 36
  Put16(second, 36, 93);   // records at 100
  Put16(second, 100, 3);   // a short record of another tag
  Put16(second, 102, 4);
  Put16(second, 108, 9);   // the title
  Put16(second, 110, 6);
  const char chart[] = "harbor";
  for (int i = 0; i < 6; ++i) second[112 + i] = static_cast<uint8_t>(chart[i]);
  second.insert(second.begin(), 1);
  seeds.emplace_back("second_titled", second);
}
