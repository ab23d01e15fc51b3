#pragma once
// Writer-made aviation libraries for the airport record and runway tests:
// one point kind (so the library is usable), one map, and the airports as
// the first extra-section category ("Aviation" / "Airports"), named by
// their identifier texts of text table A.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "graphics/display.h"
#include "ky5/ky5_features.h"
#include "ky5/ky5_writer.h"
#include "ky5_fixture.h"
#include "map/ky5_library.h"
#include "map/map_renderer.h"

namespace map_test {

// Tests that open libraries: the symbols the libraries share, and the
// display's map icon list, are emptied before and after each.
class tLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { ForgetSymbols(); }
  void TearDown() override { ForgetSymbols(); }
  static void ForgetSymbols() {
    map::ResetKy5SharedSymbols();
    graphics::TheDisplay().ClearImageList(map::kMapIconList);
  }
};

// An airport with one identifier (text table A number `id`) at a place.
inline ky5::tAirport AirportRecord(int32_t id, ky5::tPos position, int32_t elevation,
                                   std::vector<ky5::tRunway> runways = {}) {
  ky5::tAirport a;
  a.names = {id};
  a.nameString = id;
  a.position = position;
  a.elevation = elevation;
  a.symbol = 1;
  a.runways = std::move(runways);
  return a;
}

// texts: text table A; the airports are records 0 .. n - 1.
inline ky5::tLibrary AviationLibrary(const std::vector<ky5::tAirport>& airports,
                                     const std::vector<std::string>& texts, int32_t version = 8) {
  namespace kf = ky5::features;
  ky5::tLibrary lib;
  lib.version = version;
  lib.name = "AVIA";
  lib.libraryNumber = 7;
  kf::tDefinition d;
  d.type = 1;
  d.major = "Places";
  d.minor = "Towns";
  d.layer = 10;
  kf::tPoint p;
  p.masks = {0, 0x2};
  p.symbol = 2;
  d.prototype = p;
  const kf::tEncoded e = kf::EncodeDefinition(d, version);
  EXPECT_TRUE(e.Ok()) << e.error;
  lib.definitions = {{"TOWNS", {e.bytes}}};
  ky5::tMap m;
  m.corner1 = {10, 20};
  m.corner2 = {30, 40};
  m.outline = {{1, 2}, {3, 4}, {5, 6}};
  m.scales[0].layers = {{10, 1}};
  m.grid.blocks = {ky5::tBlock{}};
  lib.maps = {m};
  lib.textA = texts;
  ky5::tExtraCategory airportsCategory;
  airportsCategory.major = "Aviation";
  airportsCategory.minor = "Airports";
  for (size_t i = 0; i < airports.size(); ++i) {
    lib.records.push_back(airports[i]);
    airportsCategory.records.push_back(static_cast<int32_t>(i));
  }
  lib.extra = {airportsCategory};
  return lib;
}

// A fresh library at list position `number`, opened from the bytes.
inline kernel::tShared<map::tKY5Library, &map::ReleaseKy5Library> OpenAviation(
    const ky5::tBytes& bytes, int16_t number) {
  kernel::tShared<map::tKY5Library, &map::ReleaseKy5Library> lib(
      kernel::HeapNew<map::tKY5Library>());
  lib->libraryNumber = number;
  tFileBytes f(bytes);
  lib->OpenStream(*f, false, false, 0, {});
  return lib;
}

// Serves libraries' bytes by file id, one file open at a time.
class tMemoryLibraryFiles : public map::tMapLibraryFiles {
 public:
  kernel::tStream* Open(const map::tKY5Library& library) override {
    const auto it = files.find(library.fileId);
    if (it == files.end()) return nullptr;
    open_.emplace(it->second, library.header.version);
    ++opened;
    return &**open_;
  }
  void Close(kernel::tStream* stream) override {
    EXPECT_EQ(stream, &**open_);
    open_.reset();
  }

  std::map<int32_t, ky5::tBytes> files;
  int opened = 0;

 private:
  std::optional<tFileBytes> open_;
};

}  // namespace map_test
