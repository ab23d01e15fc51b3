#pragma once
// The whole chart as the unit shows one: the bytes mounted as one
// second-generation chart through the data port's byte-buffer source, its
// cell list read, a cell chosen for a place and a display scale, the view
// set up around the place, the texts and the port directory opened (the
// present values of its tide and current stations through the chart tide
// queries), every layer drawn by the tests' layer walker on a 256 x 256 surface with a fill
// mask, and the object pick at the view's centre. For the whole-chart fuzz
// target and the truncation and corruption sweeps; also the complete
// fixture chart they start from.
//
// Input: a cell byte (the cell, modulo the count, whose area holds the
// place), u16 x and y fractions of that cell's width and height, a scale
// byte (the level-0 scale times 2^(n % 24 - 4); bit 7: the simple symbol
// set), an options byte (bit 0:
// the chooser's finer mode; bit 1: a view turned by 30 degrees; bit 2: the
// dark palette; bits 3..4: the depth shading; bit 5: area filling off; bits
// 6..7: the depth unit 2 + n, at most 4), then the chart file's bytes.
//
// Checked beyond the sanitizers, inside the read guard (read_guard.h):
// every step ends with one of its own results or an error, a walk's
// warnings included; the chosen cell is one of the catalogue's.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "chart_layer_walker.h"
#include "charts/chart_context.h"
#include "charts/chart_engine.h"
#include "charts/chart_port_writer.h"
#include "charts/chart_text_writer.h"
#include "charts/glue/chart_port_queries.h"
#include "charts/glue/chart_station_values.h"
#include "charts/glue/chart_symbols.h"
#include "fuzz_support.h"
#include "read_guard.h"
#include "tides/chart/port_directory.h"
#include "tides/chart/port_queries.h"

namespace whole_chart {

using namespace charts::kernel;

inline constexpr int32_t kPixels = 256;
inline constexpr size_t kLeadBytes = 7;

// What one run draws into and reads with, allocated before the guarded
// reads.
struct Workspace {
  std::unique_ptr<CellCatalogue2> cells = std::make_unique<CellCatalogue2>();
  std::unique_ptr<charts::ChartKernelContext> context =
      std::make_unique<charts::ChartKernelContext>();
  std::unique_ptr<LayerContext> layer = std::make_unique<LayerContext>();
  std::unique_ptr<PickResult> pick = std::make_unique<PickResult>();
  std::vector<uint32_t> raster = std::vector<uint32_t>(kPixels / 8 * kPixels);
  chart_layer_walker::DrawKit kit{kPixels, kPixels};
  ChartSurface surface{};
};

inline bool IsChoiceResult(ChartStatus s) {
  return s == kChartOk || s == kChart2RescaledCell || s == kChart2MagnifiedCell ||
         s == kChart2NoCell || IsChartError(s);
}

// A tide or current station's present values, as the port symbols take
// them, at noon of a day.
inline void PresentValues(charts::glue::ChartPortContext& port, uint32_t number) {
  constexpr int32_t kNoon = 8766 * 86400 + 43200;
  int32_t kind = 0;
  tides::chart::ChartGetPortKind(&port, number, &kind);
  navigation::tTideEvent now, high, low;
  navigation::tCurrentEvent current;
  if (kind == 5) {
    charts::glue::ChartTideNow(&port, number, kNoon, &now);
    charts::glue::ChartTideExtremes(&port, number, kNoon, &high, &low);
  } else if (kind == 6) {
    charts::glue::ChartCurrentNow(&port, number, kNoon, &current);
  }
}

// The port directory as the glue opens it (its header position the first
// u32 of the chart's first primary tag-6 record), the ports of every kind
// in the view, and the stations' present values.
inline void ReadPorts(Workspace& w) {
  charts::glue::ChartPortContext& port = w.context->port;
  if (charts::glue::ChartOpenChartPorts(&port, 0, true) != kChartOk) return;
  if (tides::chart::ChartSelectPortKind(&port, charts::glue::kAllPortKinds) != kChartOk) return;
  const MapWindow2& view = w.context->map2.window;
  const charts::glue::ChartPortRect rect{view.viewLeft, view.viewBottom, view.viewRight,
                                         view.viewTop};
  constexpr uint32_t kCapacity = 8;
  uint32_t list[1 + kCapacity];
  charts::glue::ChartPortRange range{};
  const uint32_t most =
      port.sections[charts::glue::kPositionIndexSection].recordCount / kCapacity + 2;
  ChartStatus s = kPortListFull;
  for (uint32_t call = 0; s == kPortListFull; ++call) {
    FUZZ_CHECK(call <= most);
    s = tides::chart::ChartFindPortsInArea(&port, &rect, call == 0, &range, list, kCapacity);
    FUZZ_CHECK(list[0] <= kCapacity);
    if (s != kChartOk && s != kPortListFull) break;
    // The queries below overwrite the selection's walk, not the range.
    for (uint32_t i = 1; i <= list[0]; ++i) PresentValues(port, list[i]);
    tides::chart::ChartSelectPortKind(&port, charts::glue::kAllPortKinds);
  }
}

// The chart tide queries behind the glue's port for one run.
class BoundPortQueries {
 public:
  BoundPortQueries() { charts::glue::BindChartPortQueries(tides::chart::ChartPortQueryTable()); }
  ~BoundPortQueries() { charts::glue::BindChartPortQueries({}); }
  BoundPortQueries(const BoundPortQueries&) = delete;
  BoundPortQueries& operator=(const BoundPortQueries&) = delete;
};

// Draws and picks the cell the place and scale choose.
inline void ShowCell(Workspace& w, const ChartPoint& place, double scale, uint8_t options,
                     int32_t index) {
  charts::ChartKernelContext& c = *w.context;
  MapContext2& map = c.map2;
  double chosen = scale;
  const ChartStatus choice =
      SelectChartCell(w.cells.get(), &place, 1, scale, options & 1, 12, &index, &chosen);
  FUZZ_CHECK(IsChoiceResult(choice));
  FUZZ_CHECK(index >= 0 && index < w.cells->count);
  if (LoadCellEntry(&map, &w.cells->entries[index]) != kChartOk) return;
  int32_t level = 0;
  if (LevelForScale(&map, chosen, &level) == kChart2LevelBelowZero || level < 0) level = 0;
  if (IsChartError(SetMapLevel(&map, level, kPixels, kPixels))) return;
  ChartPoint inCell{};
  if (IsChartError(MapChartToCell2(&map, &place, &inCell))) return;
  int32_t centred = 0;
  if (IsChartError(CentreMapContext(&map, &inCell, 0, &centred))) return;
  FUZZ_CHECK(SetChartViewWindow(&map) == kChartOk);
  map.pixelWidth = map.pixelHeight = kPixels;
  EnableAllObjectClasses(&map);
  const ChartStatus scan = ScanChartLayers(&map);
  FUZZ_CHECK(scan == kChartOk || scan == kChart2EndOfLayers || IsChartError(scan));

  ReadPorts(w);

  SurfaceObjectPen pen(&w.surface);
  ClearDrawPassFlag();
  const ChartStatus drawn = chart_layer_walker::WalkChartLayers(
      pen, w.kit.settings, map, w.layer.get(), (options & 32) == 0, &c, &w.surface);
  FUZZ_CHECK(drawn == kChartOk || IsChartError(drawn));

  const ChartPoint centre{map.window.centreX, map.window.centreY};
  ChartPoint at{};
  if (IsChartError(MapCellToChart2(&map, &centre, &at))) return;
  const ChartStatus picked = PickChartObjects(c, w.pick.get(), at.x, at.y, kPickKindAll);
  FUZZ_CHECK(picked == kChartOk || picked == kPickNothing || picked == kPickEntriesFull ||
             IsChartError(picked));
  FUZZ_CHECK(w.pick->entries.count >= 0 && w.pick->entries.count <= kMaxInfoEntries);
}

// Runs one input (see the file comment).
inline void Run(const uint8_t* data, size_t size) {
  fuzz::tInput in(data, size);
  const uint8_t cellByte = in.Byte();
  const uint16_t fx = in.Word(), fy = in.Word();
  const uint8_t scaleByte = in.Byte();
  const uint8_t options = in.Byte();
  charts::glue::SetChartFileBuffers({in.Rest()});
  const BoundPortQueries queries;
  Workspace w;
  ClearCellCatalogue(w.cells.get());
  // What the glue's mount and view set-up register for the drawing.
  charts::glue::LoadChartFonts();
  ChartInitDrawState(&w.surface, kPixels, kPixels, w.raster.data());
  charts::glue::RegisterChartViewData(&w.surface, 0);
  ResetChartLabelList();
  w.kit.settings.aidSwitch = w.kit.settings.nameSwitch = w.kit.settings.soundingSwitch =
      kPointSwitchOn;
  w.kit.settings.symbolSetSwitch = (scaleByte & 0x80) ? 1 : kPointSwitchOn;
  w.kit.settings.palette = (options & 4) ? 2 : 1;
  w.kit.settings.depthShading = (options >> 3) & 3;
  if (options & 2) {
    ChartSetViewRotation(&w.kit.view, 30);
    ChartSetViewOrigin(&w.kit.view, kPixels / 2, kPixels / 2);
  }
  charts::ChartKernelContext& c = *w.context;
  c.depthUnit = std::min(2 + (options >> 6), 4);
  c.text.file = charts::glue::kNoChartFile;
  {
    fuzz::tReadGuard guard(data, size);
    int32_t count = 0;
    const ChartStatus list = ReadCellList(0, kNoChartImage, w.cells.get(), &count);
    FUZZ_CHECK(list == kChartOk || IsChartError(list) || list == kChart2CatalogueFull ||
               list == kChart2NotSecondGeneration);
    FUZZ_CHECK(w.cells->count >= 0 && w.cells->count <= kCellCatalogue2Size);
    OpenChartTexts(0, &c.text);
    if (w.cells->count > 0) {
      const int32_t index = cellByte % w.cells->count;
      const ChartCellEntry2& cell = w.cells->entries[index];
      const int64_t width = cell.right >= cell.left
                                ? int64_t{cell.right} - cell.left
                                : int64_t{ChartWrapX(cell.right)} - ChartWrapX(cell.left);
      const ChartPoint place{
          static_cast<int32_t>(cell.left + width * fx / 0xFFFF),
          static_cast<int32_t>(cell.bottom + (int64_t{cell.top} - cell.bottom) * fy / 0xFFFF)};
      const double scale =
          cell.baseDistance / kMetresPerScaleUnit * std::ldexp(1.0, scaleByte % 24 - 4);
      ShowCell(w, place, scale, options, index);
    }
  }
  charts::glue::ChartSetPortGeneration(1, 0);
  charts::glue::SetChartFileBuffers({});
  ResetChartLabelList();
  ClearChartDrawTables();
}

// ---- the complete fixture chart ----

inline chart_fixture::tBytes Input(uint8_t cell, uint16_t fx, uint16_t fy, uint8_t scale,
                                   uint8_t options, const chart_fixture::tBytes& file) {
  chart_fixture::tBytes input{cell,
                              static_cast<uint8_t>(fx),
                              static_cast<uint8_t>(fx >> 8),
                              static_cast<uint8_t>(fy),
                              static_cast<uint8_t>(fy >> 8),
                              scale,
                              options};
  input.insert(input.end(), file.begin(), file.end());
  return input;
}

inline constexpr int32_t kCellLeft = 1000000;
inline constexpr int32_t kCellSize = 100000;

// What a complete chart holds beyond its layers; each part can be left out
// or changed by a seed.
struct ChartParts {
  uint32_t infoLength = 130;
  bool texts = true;
  bool ports = true;
  // Six depth-area layers in front of the others.
  bool depthLayers = false;
  // A skip record at the end of the layer list that jumps back to its start.
  bool jumpCycle = false;
};

// One cell with a layer of every kind: depth areas with DRVAL1/DRVAL2 and a
// hole, every geometry tag and group form, a skip record left of the view,
// a 100-point contour, aids, lights with sectors, a current, a tag-45 group
// beyond the cell's right edge and 12 equidistant points, the point layers
// with drawing of their own (names, soundings, an aid group with a sectored
// light) and a rock; a language table
// of an 8-bit and a 16-bit language (a text missing in the second); a port
// directory of a harbour, a tide and a current station.
inline chart_fixture::tBytes CompleteChart(const ChartParts& parts = {}) {
  using namespace chart_fixture;
  namespace walker = chart_layer_walker;
  auto part = [](std::vector<StoredPoint> points, bool newRing = true) {
    PartSpec p;
    p.points = std::move(points);
    p.newRing = newRing;
    return p;
  };
  auto layer = [](uint8_t classByte, std::vector<ObjectRecordSpec> objects,
                  std::vector<ClassPair> pairs = {}) {
    walker::LayerObjects l;
    l.layer.layerClass = classByte;
    l.layer.valueA = 2;
    l.layer.valueB = 50;
    l.layer.pairs = std::move(pairs);
    l.objects = std::move(objects);
    return l;
  };
  auto point = [](uint8_t tag, uint8_t objectClass, int32_t x, int32_t y,
                  const tBytes& attributes) {
    ObjectRecordSpec r;
    r.tag = tag;
    ObjectSpec o;
    o.objectClass = objectClass;
    o.attributes = attributes;
    o.x = x;
    o.y = y;
    o.coded = 0x4123;
    r.objects.push_back(o);
    return r;
  };
  auto group = [](uint8_t tag, uint8_t objectClass, int32_t baseX, int32_t baseY,
                  std::vector<ObjectSpec> objects) {
    ObjectRecordSpec r;
    r.tag = tag;
    r.objectClass = objectClass;
    r.baseX = baseX;
    r.baseY = baseY;
    r.boxWidth = r.boxHeight = 2000;
    r.objects = std::move(objects);
    return r;
  };

  const EncodedAttributes depth = EncodeAttributes(41, {{"DRVAL1", 55}, {"DRVAL2", 120}});
  const EncodedAttributes contour = EncodeAttributes(42, {{"VALDCO", 200}});
  const EncodedAttributes beacon = EncodeAttributes(
      7, {{"uniqid", 9}, {"BCNSHP", 2}, {"COLOUR", tBytes{1, 3, 4}}, {"OBJNAM", 9}});
  const EncodedAttributes light = EncodeAttributes(71, {{"CATLIT", tBytes{1, 5}},
                                                        {"HEIGHT", 125},
                                                        {"LITCHR", 2},
                                                        {"ORIENT", 4500},
                                                        {"SIGGRP", tBytes{'(', '2', ')'}},
                                                        {"SIGPER", 40},
                                                        {"OBJNAM", 12}});
  const EncodedAttributes current = EncodeAttributes(37, {{"CURVEL", 25}, {"ORIENT", 900}});

  const PartSpec outer = part({{100, 100}, {3900, 100}, {3900, 3900}, {100, 3900}, {100, 100}});
  const PartSpec hole = part({{1000, 1000}, {2000, 1000}, {2000, 2000}, {1000, 1000}});
  PartSpec longPart;
  for (uint16_t i = 0; i < 100; ++i) {
    longPart.points.push_back({static_cast<uint16_t>(200 + 35 * i),
                               static_cast<uint16_t>(i % 2 ? 1500 + 3 * i : 1400 + 200 * (i % 5))});
  }

  // Every geometry tag, each with two objects of two parts in every delta
  // form, and a skip record left of the view that stands for a group.
  ObjectSpec shape;
  shape.objectClass = 82;
  PartSpec forms =
      part({{1000, 1000}, {1003, 1001}, {1100, 1004}, {1101, 1100}, {1000, 1050}, {2000, 40}});
  forms.forms = {DeltaForm::kNibbles, DeltaForm::kByteX, DeltaForm::kByteY, DeltaForm::kTwoBytes,
                 DeltaForm::kAbsolute};
  shape.parts = {forms, forms};
  shape.parts[1].newRing = false;
  shape.extra = {1, 2, 3, 4};
  std::vector<ObjectRecordSpec> geometry;
  for (uint8_t tag : {24, 25, 26, 32, 33, 34}) {
    ObjectRecordSpec r;
    r.tag = tag;
    r.objectClass = 82;
    r.box[0] = r.box[1] = 40;
    r.box[2] = r.box[3] = 2000;
    r.objects = {shape, shape};
    geometry.push_back(r);
  }
  ObjectRecordSpec leftSkip;
  leftSkip.tag = 19;
  leftSkip.absoluteBox = true;
  leftSkip.chartBox = {kCellLeft - 50000, kCellLeft, kCellLeft - 40000, kCellLeft + 1000};
  leftSkip.group = {walker::ObjectRecord(82, {outer})};
  geometry.insert(geometry.begin(), leftSkip);

  // The points: every point tag, aids and lights, a group beyond the right
  // edge and twelve points at equal distances.
  ObjectSpec member;
  member.objectClass = 7;
  member.attributes = beacon.block;
  member.x = 500;
  member.y = 400;
  member.coded = 0x6123;
  std::vector<ObjectSpec> twelve;
  for (int32_t i = 0; i < 12; ++i) {
    ObjectSpec p = member;
    p.x = 100 + 150 * i;
    p.y = 1000;
    twelve.push_back(p);
  }
  ObjectRecordSpec beyond = group(45, 7, kCellLeft + kCellSize + 5000, kCellLeft + 500, {member});
  beyond.attributes = beacon.block;
  ObjectRecordSpec rest;
  rest.tag = 54;
  ObjectSpec restObject;
  restObject.objectClass = 129;
  restObject.attributes = {};
  rest.objects = {restObject};
  rest.rest = {1, 2, 3, 4, 5};
  const int32_t mid = kCellLeft + kCellSize / 2;
  std::vector<ObjectRecordSpec> points = {
      point(40, 7, mid, mid, beacon.block),
      point(40, 71, mid + 10, mid - 10, light.block),
      point(44, 129, mid - 20, mid + 10, {}),
      point(40, 37, mid - 10, mid, current.block),
      group(41, 0, mid - 1000, mid - 1000, {member, member}),
      group(42, 7, mid - 1000, mid, twelve),
      beyond,
      rest,
  };
  points[4].objects[1].objectClass = 71;
  points[4].objects[1].attributes = light.block;

  CellRecordFields cell;
  cell.left = cell.bottom = kCellLeft;
  cell.right = cell.top = kCellLeft + kCellSize;
  cell.width = cell.height = 4096;

  std::vector<walker::LayerObjects> layers;
  if (parts.depthLayers) {
    for (int i = 0; i < 6; ++i) {
      walker::LayerObjects l =
          layer(38, {walker::ObjectRecord(41, {outer}, depth.block)}, {{41, depth.presence, 0}});
      l.layer.valueA = 10 * i;
      l.layer.unit = i % 2 ? DepthUnit::kFeet : DepthUnit::kMetres;
      layers.push_back(l);
    }
  }
  layers.push_back(
      layer(38, {walker::ObjectRecord(41, {outer, hole}, depth.block)}, {{41, depth.presence, 0}}));
  layers.push_back(layer(14, geometry));
  layers.push_back(layer(37, {walker::ObjectRecord(42, {longPart}, contour.block)},
                         {{42, contour.presence, 0}}));
  layers.push_back(layer(
      40, points, {{7, beacon.presence, 0}, {71, light.presence, 0}, {37, current.presence, 0}}));

  // The point layers the point drawing treats apart.
  const EncodedAttributes name =
      EncodeAttributes(201, {{"OBJNAM", 20}, {"dspcnt", DisplayRecordBytes(0, 0, 0, 0)}});
  const EncodedAttributes rock = EncodeAttributes(154, {{"WATLEV", 3}});
  const EncodedAttributes buoy = EncodeAttributes(14, {{"COLOUR", tBytes{4}}, {"BOYSHP", 2}});
  const EncodedAttributes sectored =
      EncodeAttributes(71, {{"COLOUR", tBytes{3}}, {"SECTR1", 1000}, {"SECTR2", 5000}});
  ObjectRecordSpec floating = point(40, 14, mid + 40, mid + 40, buoy.block);
  floating.flags = kPrimary | kObjectFlag;
  ObjectRecordSpec soundings = group(45, 136, mid - 2000, mid - 2000, {member, member, member});
  for (size_t i = 0; i < soundings.objects.size(); ++i) {
    soundings.objects[i].coded =
        static_cast<uint16_t>(i == 1 ? 0x2000 | (4096 - 12) : 123 + 40 * i);
    soundings.objects[i].x = 300 * static_cast<int32_t>(i);
  }
  layers.push_back(
      layer(16, {point(40, 201, mid - 30, mid + 30, name.block)}, {{201, name.presence, 0}}));
  layers.push_back(layer(140, {point(44, 136, mid + 60, mid - 60, {}), soundings}));
  layers.push_back(
      layer(124, {point(40, 154, mid - 60, mid - 60, rock.block)}, {{154, rock.presence, 0}}));
  layers.push_back(
      layer(88,
            {floating, point(40, 71, mid + 40, mid + 40, sectored.block),
             point(40, 7, mid - 40, mid + 50, beacon.block)},
            {{14, buoy.presence, 0}, {71, sectored.presence, 0}, {7, beacon.presence, 0}}));

  ChartFixtureWriter w;
  ChartInfoFields info;
  info.lowerLeftX = info.lowerLeftY = kCellLeft;
  info.upperRightX = info.upperRightY = kCellLeft + kCellSize;
  w.ChartInfo(info, parts.infoLength);
  const uint32_t list = w.CellList({0});
  uint32_t languageBody = 0;
  const std::vector<LanguageTexts> languages = {
      {LanguageEntry{{'e', 'n'}, 0, 0},
       {{9, 20, {Text8(9, "Harbour"), Text8(12, "Pier"), Text8(20, "Mole")}}}},
      {LanguageEntry{{'r', 'u'}, 1, 0}, {{9, 20, {Text16(9, u"Gavan"), Text16(20, u"Mol")}}}},
  };
  if (parts.texts) {
    WriteLanguageTable(w, {languages[0].entry, languages[1].entry});
    languageBody = w.At() - 2 * 7;
  }
  uint32_t portRecord = 0;
  if (parts.ports)
    portRecord =
        w.Record(TagWord(charts::kernel::kObjectDataTag, LengthWidth::kByte), tBytes(4, 0));
  w.Jump(chart_fixture::kEndOfChain);
  const uint32_t record = w.CellRecord(cell);
  const uint32_t layerList = w.At();
  std::vector<uint32_t> records;
  for (const walker::LayerObjects& l : layers) {
    records.push_back(w.LayerRecord(l.layer, LengthWidth::kWord));
  }
  if (parts.jumpCycle) w.SkipRecord({0, 0, 10, 10}, layerList);
  w.Jump(chart_fixture::kEndOfChain);
  for (size_t i = 0; i < layers.size(); ++i) {
    const ObjectListLayout layout = WriteObjectList(w, layers[i].objects);
    w.PatchU32(records[i] + 4 + 3, layout.start);
  }
  // Both records have one-byte lengths: their bodies follow 3 header bytes.
  w.PatchU32(list + 3, record);
  w.PatchU32(record + 3 + kCellRecordBody - 4, layerList);
  if (parts.texts) {
    for (uint32_t i = 0; i < 2; ++i) {
      w.PatchU32(languageBody + 7 * i + 3, WriteTextBlocks(w, languages[i].blocks));
    }
  }
  if (parts.ports) {
    PortDirectory d;
    d.textTables.push_back({1, 0, 2, {"Fuel", "Water", "Services", "Tide", "Current"}});
    d.categories = {{3, 0}};
    d.services = {{1, 1}, {2, 1}, {4, 0}, {5, 0}};
    d.dataClasses = {{13, 3}, {14, 4}};
    Port harbour;
    harbour.name = "Harbour";
    harbour.x = mid;
    harbour.y = mid;
    harbour.services = {{1, 1}, {2, 2}};
    Port tide;
    tide.name = "Tide";
    tide.kindCode = kTideStationCode;
    tide.x = mid + 100;
    tide.y = mid;
    tide.mainPort = 1;
    tide.services = {{3, 12}};
    Port stream;
    stream.name = "Stream";
    stream.kindCode = kCurrentStationCode;
    stream.x = mid - 100;
    stream.y = mid + 50;
    stream.services = {{4, 20}};
    d.ports = {harbour, tide, stream};
    w.PatchU32(portRecord + 3, WritePortDirectory(w, d));
  }
  return w.Bytes();
}

}  // namespace whole_chart
