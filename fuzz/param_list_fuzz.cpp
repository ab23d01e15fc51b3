// Parameter lists (the stored form of a sound) read from any kind of stream.
//
// Input: mode and window bytes (fuzz_support.h), then the list's stream form.
// Every item takes at least two bytes of real data, whatever the stream does
// past its end; a list written and read back writes the same bytes again.

#include "fuzz_support.h"
#include "kernel/param_list.h"

using namespace kernel;

namespace {

fuzz::tBytes WrittenList(const tParamList& list) {
  tMemoryStream out;
  WriteParamList(out, list);
  return fuzz::Written(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::tInput in(data, size);
  const uint8_t mode = in.Byte(), window = in.Byte();
  fuzz::tAnyStream stream(mode, window, in.Rest());
  tParamListRef list;
  ReadParamList(stream.Get(), list);
  if (!list) return 0;
  FUZZ_CHECK(static_cast<size_t>(list->Count()) <= stream.DataSize() / 2);

  const fuzz::tBytes first = WrittenList(*list);
  tMemoryStream again;
  fuzz::Load(again, first);
  tParamListRef copy;
  ReadParamList(again, copy);
  FUZZ_CHECK(copy && copy->Count() == list->Count());
  fuzz::CheckSame(WrittenList(*copy), first, "the written lists");
  return 0;
}

void FuzzSeeds(fuzz::tSeeds& seeds) {
  tParamListRef list(new tParamList());
  list->AddEnvelope(10, 1024, 40, 600, 50);
  list->AddLoop();
  list->AddTone(880, 100);
  list->AddRest(50);
  list->AddSweep(400, 1200, 300);
  list->AddRepeat(3);
  tMemoryStream written;
  WriteParamList(written, *list);
  seeds.emplace_back("all_kinds", fuzz::StreamSeed(0, written));
  seeds.emplace_back("all_kinds_fixed_lenient", fuzz::StreamSeed(3, written));
  seeds.emplace_back("all_kinds_refilling_lenient", fuzz::StreamSeed(5, written));
}
