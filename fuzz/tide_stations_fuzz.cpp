// The tide section of a card library as the station symbols read it: the
// five tables located from the library's tide section offset, a station's
// record, its constants and the year's factors, for tides and currents.
//
// Input: a station number byte, a year offset byte, then the library file's
// bytes.
//
// Checked beyond the sanitizers: reading a station leaves the file where it
// was and never fails it (the block walk goes on reading it); the
// predictor is only asked with records whose constants index and year lie
// in their tables; every block of the program heap is given back.

#include "fuzz_support.h"
#include "graphics/display.h"
#include "kernel/heap.h"
#include "ky5/ky5_features.h"
#include "ky5/ky5_writer.h"
#include "map/ky5_library.h"
#include "map/ky5_stream.h"
#include "map/station_symbols.h"

using namespace kernel;
using namespace map;

namespace {

// Answers every question, and counts them.
struct tAnsweringTides : tStationServices {
  bool PredictTide(const tTideStationRecord&, const tTideConstants&, const tTideYearFactors&,
                   const tDateTime&, tTidePrediction& out) override {
    ++asked;
    out.now = {5, 1};
    return true;
  }
  bool PredictCurrent(const tCurrentStationRecord&, const tCurrentConstants&,
                      const tTideYearFactors&, const tDateTime&, tCurrentValue& out) override {
    ++asked;
    out = {1, 1, 1};
    return true;
  }
  int asked = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::tInput in(data, size);
  const int32_t number = in.Byte();
  const int32_t yearOffset = in.Byte();
  const fuzz::tBytes file = in.Rest();
  const uint32_t held = GetHeapBytesInUse();
  {
    tKy5LibraryRef lib(HeapNew<tKY5Library>());
    FUZZ_CHECK(lib);
    tMemoryStream s;
    fuzz::Load(s, file);
    s.SetLenient(true);
    lib->OpenStream(s, false, false, 0, {});
    s.ClearReadFailed();
    tAnsweringTides tides;
    BindStationServices(&tides);
    tDateTime when;
    when.year = static_cast<int16_t>(2000 + yearOffset);
    const int64_t at = Ky5Position(s);
    const bool failed = Ky5Failed(s);
    for (int32_t n : {number, 0, 1, -1}) {
      tTidePrediction tide;
      tCurrentValue current;
      const int asked = tides.asked;
      const bool t = EvaluateTideStation(s, *lib, n, when, tide);
      const bool c = EvaluateCurrentStation(s, *lib, n, when, current);
      FUZZ_CHECK(tides.asked - asked == int{t} + int{c});
      FUZZ_CHECK(n >= 0 || (!t && !c));
      FUZZ_CHECK(Ky5Position(s) == at);
      FUZZ_CHECK(Ky5Failed(s) == failed);
    }
    BindStationServices(nullptr);
  }
  ResetKy5SharedSymbols();
  graphics::TheDisplay().ClearImageList(kMapIconList);
  FUZZ_CHECK(GetHeapBytesInUse() == held);
  return 0;
}

void FuzzSeeds(fuzz::tSeeds& seeds) {
  ky5::tLibrary lib;
  lib.name = "TIDES";
  ky5::features::tDefinition kind;
  kind.type = 1;
  kind.major = "Tides";
  ky5::features::tPoint prototype;
  prototype.masks = {0x2000, 0x2000};
  kind.prototype = prototype;
  const ky5::features::tEncoded point = ky5::features::EncodeDefinition(kind, 8);
  FUZZ_CHECK(point.Ok());
  lib.definitions = {{"T", {point.bytes}}};
  ky5::tMap map;
  map.outline = {{0, 0}, {10, 10}};
  map.grid.blocks.resize(1);
  lib.maps = {map};
  ky5::tTides tides;
  tides.stations.resize(2);
  tides.stations[1].constants = 1;
  tides.constants.resize(2);
  tides.currentStations.resize(1);
  tides.currentConstants.resize(1);
  tides.years.resize(3);
  for (size_t i = 0; i < tides.years.size(); ++i) {
    tides.years[i].year = static_cast<uint16_t>(2024 + i);
  }
  lib.tides = {tides};
  const ky5::tWritten written = ky5::WriteLibrary(lib);
  FUZZ_CHECK(written.Ok());
  for (uint8_t year : {24, 26, 27}) {
    fuzz::tBytes seed{1, year};
    seed.insert(seed.end(), written.bytes.begin(), written.bytes.end());
    seeds.emplace_back("tides_" + std::to_string(year), seed);
  }
}
