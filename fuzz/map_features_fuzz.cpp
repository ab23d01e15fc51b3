// The feature drawing over the records of one feature header of a card
// library: named roads of packed points, line shapes (screen-scaled or
// not), coarse-unit lines and points with symbols and labels, drawn into a
// checking target, then the layer's label pass.
//
// Input: the kind (0 road, 1 place, 2 line shape, 3 coarse line), an
// options byte (bit 0 a turned view, bit 1 labels collected for a
// perspective picture, bit 2 a shown item in view), then the records.
//
// Checked beyond the sanitizers: every line reaches the target clipped to
// the screen grown by half its size; the layer keeps at most 300 points;
// every block of the program heap is given back.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "graphics/display.h"
#include "kernel/heap.h"
#include "ky5/ky5_features.h"
#include "ky5/ky5_writer.h"
#include "map/ky5_library.h"
#include "map/map_database.h"
#include "map/map_features.h"
#include "map/map_points.h"
#include "map/map_renderer.h"

using namespace kernel;
using namespace map;

namespace {

namespace kf = ky5::features;

// Map units to one screen pixel: the view below spans 239 * 1024 units north and 179 * 1024 east
// on a screen of 240 by 180.
constexpr int32_t kPixel = 1024;
constexpr int32_t kWidth = 180, kHeight = 240;
// Definition numbers of the library's kinds.
constexpr int32_t kRoad = 0, kPlace = 2, kShape = 3, kCoarse = 4;
// Five, although only four kinds can be picked: definition 1 holds the names that a road's name
// records use. The numbers above must follow the order in which Kinds() returns its list.
constexpr int32_t kKindCount = 5;

// Tests both ends of each line. With the 180 by 240 screen, x may run from -90 to 269 and y from
// -120 to 359.
class tWideScreenCheck : public tMapDrawTarget {
 public:
  void SetColor(int, int) override {}
  void SelectImageList(int) override {}
  void DrawLine(int x1, int y1, int x2, int y2, int, bool, int) override {
    for (auto [x, y] : {std::pair{x1, y1}, std::pair{x2, y2}}) {
      FUZZ_CHECK(x >= -kWidth / 2 && x <= kWidth - 1 + kWidth / 2);
      FUZZ_CHECK(y >= -kHeight / 2 && y <= kHeight - 1 + kHeight / 2);
    }
  }
  void BeginPath() override {}
  void ResetPath(int) override {}
  void PathLineTo(int, int) override {}
  void ClosePath() override {}
  void FillPath() override {}
};

class tDefaultSettings : public tMapSettingsSource {
 public:
  // Fresh defaults on each load, so a run depends on its input alone.
  void LoadMap(int16_t, tMapSettings& s) override { s = tMapSettings{}; }
  void LoadUnits(tUnitsSettings& u) override { u = GetDefaultUnits(); }
};

// A kind's place in the returned vector is its definition number. Later kinds start as copies of
// earlier ones and so keep their layer 10 and upper limit; a change to road reaches all of them.
std::vector<kf::tDefinition> Kinds() {
  kf::tLineStyle pen;
  pen.masks = {0x213, 0x213};
  pen.width = 5;
  pen.colour = 3;
  pen.shapeScale = 3 << 16;
  kf::tDefinition road;
  road.type = 2;
  road.major = "ROAD";
  road.layer = road.startLayer = 10;
  road.upper = 1 << 30;
  kf::tLine line;
  line.masks = {0x809, 0x810};  // label, value, name records
  line.styles = {kf::EveryScale(pen)};
  line.nameDefinitions = {1};
  road.prototype = line;

  kf::tPointSymbol text;
  text.masks = {0x1FFF, 0x1FFF};
  text.fontSize = 12;
  text.textFlags = 0x41;
  text.icon = 0;
  text.symbolOffset = {2, -3};
  text.labelOffset = {0, 9};
  text.symbolGroundOffset = {500, -700};
  text.labelGroundOffset = {-200, 300};
  text.angleFlags = 3;
  kf::tDefinition names = road;
  names.type = 1;
  names.major = "NAME";
  kf::tPoint name;
  name.masks = {0x1, 0x4};
  name.styles = {kf::EveryScale(text)};
  names.prototype = name;

  // Copied from names rather than road to keep type 1, which sends its records to DrawPoints.
  kf::tDefinition place = names;
  place.major = "PLACE";
  kf::tPoint p;
  p.masks = {0xC0B, 0x14};  // label, symbol, shape, names, link
  p.styles = {kf::EveryScale(text)};
  p.vertexRecord.masks = {0xB, 0x0};  // position, value (angle), visibility
  place.prototype = p;

  kf::tDefinition shape = road;
  shape.major = "SHAPE";
  kf::tLine outline;
  outline.masks = {0x20, 0x30};
  outline.styles = {kf::EveryScale(pen)};
  outline.vertexRecord.masks = {0x41, 0x0};
  shape.prototype = outline;

  kf::tDefinition coarse = road;
  coarse.major = "COARSE";
  kf::tLine wide;
  wide.masks = {0x0, 0x410};
  wide.styles = {kf::EveryScale(pen)};
  // 32767 times this unit is 2147385345 and -32768 times it is -2147450880, both just inside
  // int32_t, so a further step in the same direction can leave that range.
  wide.unit = 65535;
  coarse.prototype = wide;
  return {road, names, place, shape, coarse};
}

// Built on the first call and kept for later ones, since the library is the same for every input;
// only the feature records vary.
const ky5::tBytes& LibraryBytes() {
  static const ky5::tBytes bytes = [] {
    ky5::tLibrary spec;
    for (const kf::tDefinition& k : Kinds()) {
      const kf::tEncoded e = kf::EncodeDefinition(k, 8);
      FUZZ_CHECK(e.Ok());
      spec.definitions.push_back({k.major, {e.bytes}});
    }
    ky5::tMap m;
    // Positions are north first, then east, so the height comes before the width.
    m.corner2 = {kHeight * kPixel, kWidth * kPixel};
    m.outline = {{0, 0}, {1, 1}};
    // Lists layer 10 with one pass, the layer that all the kinds are in.
    m.scales[0] = {1 << 30, 1 << 30, 0, 0, {{10, 1}}};
    m.grid.width = kWidth * kPixel;
    m.grid.height = kHeight * kPixel;
    // One empty block covers the whole map: the records come from the input and go straight to the
    // drawing methods, not through the block grid.
    m.grid.blocks = {ky5::tBlock{}};
    spec.maps = {m};
    const ky5::tWritten w = ky5::WriteLibrary(spec);
    FUZZ_CHECK(w.Ok());
    return w.bytes;
  }();
  return bytes;
}

// The remainder makes any byte a valid choice: 5 gives entry 1, which is kPlace, definition 2.
int32_t KindOf(uint8_t selector) {
  static const int32_t kinds[] = {kRoad, kPlace, kShape, kCoarse};
  return kinds[selector % 4];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::tInput in(data, size);
  const int32_t kind = KindOf(in.Byte());
  const uint8_t options = in.Byte();
  const fuzz::tBytes records = in.Rest();
  // Taken before the inner block opens, so that everything declared in it is destroyed before the
  // count is compared.
  const uint32_t held = GetHeapBytesInUse();
  {
    tMemoryStream file;
    fuzz::Load(file, LibraryBytes());
    file.SetLenient(true);
    tKy5LibraryRef lib(HeapNew<tKY5Library>());
    FUZZ_CHECK(lib);
    lib->OpenStream(file, false, false, 0, {});
    tMapDatabase db;
    const tKy5DefinitionRef def = lib->GetFeatureDefinition(kind);
    // The order matters: enableFlags[0] exists only once the outer array is allocated. If any step
    // fails, drawing is skipped but the cleanup and the heap check still run.
    if (lib->IsUsable() && def.Get() && db.libraries.Allocate(1) && db.enableFlags.Allocate(1) &&
        db.enableFlags[0].Allocate(kKindCount)) {
      db.libraries[0] = lib;
      db.libraryCount = 1;
      for (int32_t d = 0; d < kKindCount; ++d) db.enableFlags[0][d] = kEnableDrawn;
      tMapView view;
      // The far corner is the last pixel, not one past it: 239 * 1024 = 244736 north and 179 *
      // 1024 = 183296 east. The turned view uses the same corners and centre.
      view.Setup({0, 0}, {(kHeight - 1) * kPixel, (kWidth - 1) * kPixel}, {kWidth, kHeight},
                 static_cast<int16_t>(options & 1 ? 30 : 0),
                 {(kHeight - 1) * kPixel / 2, (kWidth - 1) * kPixel / 2});
      tWideScreenCheck target;
      tDefaultSettings settings;
      tMapFeatures features;
      tMapRenderer r(db, 0, view, target);
      r.SetSettingsSource(&settings);
      // PrepareView and DrawLayer are not called here, so the library, its index and the layer
      // number are set by hand before drawing.
      r.featureLibrary = lib.Get();
      r.libraryIndex = 0;
      r.collectLabels = options & 2;
      if (options & 4) {
        // Handed to the visible list if its array can be allocated, otherwise deleted here. Name
        // and position match the first vertex of the "places" seeds.
        auto* shown = new tPlaceItem;
        shown->name = tString::FromText("Here");
        shown->north = 120 * kPixel;
        shown->east = 90 * kPixel;
        if (r.visibleItems.Allocate(1)) {
          r.visibleItems[0].Reset(shown);
          r.visibleCount = 1;
        } else {
          delete shown;
        }
      }
      r.layerNumber = 10;
      if (r.transform.Set(view, kHeight * kPixel, 1)) {
        tMemoryStream s;
        fuzz::Load(s, records);
        s.SetLenient(true);
        // The records carry no header of their own, so the stream takes the version of the library
        // whose definitions describe them.
        s.SetVersion(lib->header.version);
        const int64_t end = s.Size();
        if (def->type == 1) {
          features.DrawPoints(r, s, *def, kind, 0, end);
        } else {
          features.DrawLines(r, s, *def, kind, 0, end);
        }
        // Checked once the records are read and before the label pass works through the collected
        // points.
        FUZZ_CHECK(r.pointList.Count() <= kMostPointEntries);
        r.pass = 255;
        features.DrawCollectedPoints(r);
      }
    }
    // Drops the database's reference to the library; lib still holds one until the block ends.
    db.libraries.Reset();
  }
  // Symbols and icon images are shared between libraries and outlive the block above, so they must
  // be released before the heap count is compared.
  ResetKy5SharedSymbols();
  graphics::TheDisplay().ClearImageList(kMapIconList);
  FUZZ_CHECK(GetHeapBytesInUse() == held);
  return 0;
}

void FuzzSeeds(fuzz::tSeeds& seeds) {
  const std::vector<kf::tDefinition> kinds = Kinds();
  auto add = [&](const std::string& name, uint8_t selector, uint8_t options,
                 const std::vector<ky5::tBytes>& records) {
    fuzz::tBytes seed{selector, options};
    for (const ky5::tBytes& r : records) seed.insert(seed.end(), r.begin(), r.end());
    seeds.emplace_back(name, seed);
  };
  // Encodes against the prototype of the same kind, whose masks the drawing will read the record
  // with; all kinds are passed because a road's name records use another definition.
  auto line = [&](int32_t kind, const kf::tLine& instance) {
    const kf::tEncoded e =
        kf::EncodeLineInstance(std::get<kf::tLine>(kinds[kind].prototype), instance, kinds);
    FUZZ_CHECK(e.Ok());
    return e.bytes;
  };
  kf::tLine road;
  road.label = "Main";
  road.value = {120, 0};
  road.points = {{100 * kPixel, 10 * kPixel}, {0, 3000}, {-8, 7}, {0, 0}, {300, -300}};
  // Read as steps, these sixty points wander by -3 to 3 units north and go 2 pixels east each, 120
  // pixels in all, which keeps the road on the screen.
  for (int i = 0; i < 60; ++i) road.points.push_back({i % 7 - 3, 2 * kPixel});
  road.nameRecords = {{"Main Street", -1, 0, {}}};
  // Two records back to back, so the second is found only if the first is read to its exact end.
  add("roads", 0, 0, {line(kRoad, road), line(kRoad, road)});
  add("roads_turned_collected", 0, 3, {line(kRoad, road)});

  kf::tPoint place;
  place.label = "Here";
  place.symbol = 0;
  for (int i = 0; i < 3; ++i) {
    kf::tVertex v;
    // The first vertex is a full position in mid-screen; the others are small offsets.
    v.position = i == 0 ? ky5::tPos{120 * kPixel, 90 * kPixel} : ky5::tPos{-500, 700};
    v.value = 256 * 45 * i;
    v.visibility = static_cast<uint8_t>(i);
    place.shape.push_back(v);
  }
  place.link = {{0x7, 0x7}, 3, 1, 2};
  place.names = {1, 2};
  auto point = [&](const kf::tPoint& instance) {
    const kf::tEncoded e =
        kf::EncodePointInstance(std::get<kf::tPoint>(kinds[kPlace].prototype), instance);
    FUZZ_CHECK(e.Ok());
    return e.bytes;
  };
  add("places", 1, 0, {point(place), point(place)});
  // Options 5 is bits 0 and 2: a turned view with the shown item.
  add("places_shown_item", 1, 5, {point(place)});
  // The earlier seeds already hold their encoded bytes, so changing place here affects only the
  // next one.
  place.link.kind = 5;  // named by the search service's category item
  add("places_category", 1, 0, {point(place)});

  kf::tLine shape;
  for (ky5::tPos d : {ky5::tPos{50 * kPixel, 50 * kPixel}, ky5::tPos{0, 10}, ky5::tPos{7, -3}}) {
    kf::tVertex v;
    v.position = d;
    v.shapeByte = 2;
    shape.shape.push_back(v);
  }
  add("shape_turned", 2, 1, {line(kShape, shape)});

  kf::tLine coarse;
  // The extremes of a signed 16-bit coordinate, in both directions.
  coarse.points = {{0, 0}, {0, 32767}, {-32768, -32768}, {32767, 0}};
  add("coarse", 3, 0, {line(kCoarse, coarse)});
}
