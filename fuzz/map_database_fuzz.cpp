// What the map database reads of a card library beyond the library object:
// the notices that become the alarm text, the edition text of a marked
// library, the companion's name made from the file's name, and the map
// strings read through the string cache.
//
// Input: a name length byte and that many bytes of file name, then the
// library file's bytes.
//
// Checked beyond the sanitizers: the alarm text stays within its bounds and
// holds no control character but the line feeds between notices; a
// companion name keeps its stem and never names another folder; repeated
// map strings come from the cache; every block of the program heap is
// given back.

#include "fuzz_support.h"
#include "graphics/display.h"
#include "kernel/char_bank.h"
#include "kernel/heap.h"
#include "ky5/ky5_features.h"
#include "ky5/ky5_writer.h"
#include "map/ky5_library.h"
#include "map/ky5_tables.h"
#include "map/map_database.h"
#include "map/map_strings.h"

using namespace kernel;
using namespace map;

namespace {

struct tStreamSource : tMapStringSource {
  tStreamSource(tStream& s, const tKY5Library& lib) : s(s), lib(lib) {}
  tString ReadMapString(int16_t, int32_t id) override {
    ++reads;
    s.ClearReadFailed();
    return ReadLibraryString(s, lib, id);
  }
  tStream& s;
  const tKY5Library& lib;
  int reads = 0;
};

void CheckNotices(tStream& s, const tKY5Library& lib) {
  if (lib.description.noticesOffset == 0) return;
  s.ClearReadFailed();
  tKy5Array<tKy5Notice> read;
  if (Ky5Seek(s, lib.description.noticesOffset)) ReadKy5Notices(s, read);
  tLibraryNotice notices[kMostLibraryNotices];
  int32_t n = 0;
  for (; n < read.Count() && n < kMostLibraryNotices; ++n) {
    notices[n].priority = read[n].priority;
    notices[n].text = read[n].text;
  }
  const tString text = JoinLibraryNotices(notices, n);
  FUZZ_CHECK(text.Length() <= kMostNoticeTextUnits);
  for (int i = 0; i < text.Length(); ++i) {
    const tUnit u = text.At(i);
    FUZZ_CHECK(UnitBank(u) != 0 || UnitChar(u) >= 0x20 || u == CharUnit('\n'));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::tInput in(data, size);
  const uint8_t nameLength = in.Byte();
  tString name;
  for (uint8_t i = 0; i < nameLength; ++i) name.AppendChar(static_cast<char>(in.Byte()));
  const fuzz::tBytes file = in.Rest();
  const uint32_t held = GetHeapBytesInUse();
  {
    tString companion;
    if (CompanionName(name, companion)) {
      FUZZ_CHECK(companion.Length() == name.Length());
      FUZZ_CHECK(companion.Find(CharUnit('/')) < 0 && companion.Find(CharUnit('\\')) < 0);
    }
    tKy5LibraryRef lib(HeapNew<tKY5Library>());
    FUZZ_CHECK(lib);
    tMemoryStream s;
    fuzz::Load(s, file);
    s.SetLenient(true);
    lib->OpenStream(s, false, false, 0, {});
    ParseEdition(lib->description.third).Seconds();
    CheckNotices(s, *lib);
    tStreamSource source(s, *lib);
    tMapStringCache cache;
    for (int32_t id : {0, 1, 5, 133, -1, 0x7FFFFFFF}) {
      const tString first = cache.Get(0, id, source);
      const int reads = source.reads;
      FUZZ_CHECK(cache.Get(0, id, source).IsEqual(first));
      FUZZ_CHECK(id == -1 || source.reads == reads);
    }
  }
  ResetKy5SharedSymbols();
  graphics::TheDisplay().ClearImageList(kMapIconList);
  FUZZ_CHECK(GetHeapBytesInUse() == held);
  return 0;
}

void FuzzSeeds(fuzz::tSeeds& seeds) {
  ky5::tLibrary lib;
  lib.name = "SEED";
  lib.third = "1005~6~7~2008";
  lib.notices = {{1, "B"}, {5, "A\r\x1b"}, {5, "A"}};
  lib.textA = {"S0", "I- 95", "S2"};
  ky5::features::tDefinition kind;
  kind.type = 1;
  kind.major = "Places";
  ky5::features::tPoint prototype;
  prototype.masks = {0x2, 0x2};
  prototype.symbol = 0;
  kind.prototype = prototype;
  const ky5::features::tEncoded point = ky5::features::EncodeDefinition(kind, 8);
  FUZZ_CHECK(point.Ok());
  lib.definitions = {{"P", {point.bytes}}};
  ky5::tMap map;
  map.flags = 0x09;
  map.outline = {{0, 0}, {10, 10}};
  map.grid.blocks.resize(1);
  lib.maps = {map};
  const ky5::tWritten written = ky5::WriteLibrary(lib);
  FUZZ_CHECK(written.Ok());
  const std::string names[] = {"MAP.ky5", "../x.ky5", "MAP"};
  for (size_t i = 0; i < 3; ++i) {
    fuzz::tBytes seed{static_cast<uint8_t>(names[i].size())};
    seed.insert(seed.end(), names[i].begin(), names[i].end());
    seed.insert(seed.end(), written.bytes.begin(), written.bytes.end());
    seeds.emplace_back("library_" + std::to_string(i), seed);
  }
}
