/*
 * Draws one layer of point objects: decodes them in turn, chooses an image, its anchor and perhaps
 * a text from the layer's class byte and the object's attributes, and puts them on the surface.
 * DrawPointObjects runs the loop over a shared PointDrawContext that BeginPointLayer prepares.
 * ChoosePointSymbol hands a Choice to the rule of the class, which fills the PointLayerData the
 * loop then draws; soundings bypass this and draw digits. Aids and lights collect in the context's
 * tables until an object with a zero flag ends their group, when the light sectors are drawn and
 * the tables emptied.
 */
#include "charts/kernel/point_objects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>

#include "charts/chart_context.h"
#include "charts/glue/kernel_calls.h"
#include "charts/kernel/chart_draw_state.h"
#include "charts/kernel/chart_glyphs.h"
#include "charts/kernel/chart_labels.h"
#include "charts/kernel/chart_object_styles.h"
#include "charts/kernel/map_conversions.h"
#include "charts/kernel/object_attributes.h"
#include "charts/kernel/object_info.h"
#include "charts/kernel/point_drawing.h"
#include "charts/kernel/surface_raster.h"

namespace charts::kernel {

namespace {

// Handed to the object decoder, which applies these tests; the drawing loop makes no view or scale
// test of its own.
constexpr uint32_t kDrawTests = kTestView | kTestScale;
constexpr int32_t kDarkPalette = 2;
constexpr double kLargeScaleLimit = 2.0;
constexpr double kPi = 3.141592654;
// 180 / kPi with the same rounded value of pi, so the two constants must change together.
constexpr double kDegreesPerRadian = 57.29577950560105;

// Image sets of the rules (20, 22, 27 are the aid rules').
constexpr uint8_t kSmallMarkSet = 23;
constexpr uint8_t kLargeMarkSet = 25;
constexpr uint8_t kTrafficSet = 26;

// The font of aid texts and of soundings' colour handling.
constexpr int32_t kAidTextFont = 1;
constexpr int32_t kNameFont = 1;
constexpr int32_t kLargeNameFont = 3;
// Image pixels of this colour are not drawn.
constexpr int32_t kTransparentColour = 7;

// Layer class bytes.
constexpr uint8_t kControlPointClass = 28;
constexpr uint8_t kPylonClass = 32;
constexpr uint8_t kMarineFarmClass = 48;
constexpr uint8_t kLandmarkClass = 64;
constexpr uint8_t kSeabedClass = 84;
constexpr uint8_t kScaleMarkClass = 92;
constexpr uint8_t kMooringClass = 104;
constexpr uint8_t kRockClass = 124;
constexpr uint8_t kStationClass = 128;
constexpr uint8_t kShorelineClass = 136;
constexpr uint8_t kTrafficClass = 148;
constexpr uint8_t kWreckClass = 176;

// Object class codes.
constexpr uint8_t kBuildingSingle = 19;
constexpr uint8_t kCoastguardStation = 27;
constexpr uint8_t kControlPoint = 35;
constexpr uint8_t kFortifiedStructure = 57;
constexpr uint8_t kLandmark = 76;
constexpr uint8_t kMarineFarm = 92;
constexpr uint8_t kMooringFacility = 94;
constexpr uint8_t kPilotBoarding = 100;
constexpr uint8_t kProductionArea = 107;
constexpr uint8_t kPylon = 108;
constexpr uint8_t kRadioCallingIn = 117;
constexpr uint8_t kRescueStation = 123;
constexpr uint8_t kSeabedArea = 126;
constexpr uint8_t kSiloTank = 128;
constexpr uint8_t kSignalStationTraffic = 129;
constexpr uint8_t kSignalStationWarning = 130;
constexpr uint8_t kShorelineConstruction = 131;
constexpr uint8_t kWeedKelp = 158;
constexpr uint8_t kWreck = 159;
constexpr uint8_t kAnnotation = 201;
constexpr uint8_t kPointOfWork = 213;
// Sixteen bits wide, unlike the class codes above, because it is compared with the layer's word
// and not with an object class.
constexpr uint16_t kRoadCode = 208;

// Attribute codes.
constexpr int32_t kBuoyShape = 2;            // BOYSHP
constexpr int32_t kBeaconShape = 1;          // BCNSHP
constexpr int32_t kCardinalCategory = 11;    // CATCAM
constexpr int32_t kControlCategory = 19;     // CATCTR
constexpr int32_t kLightCategory = 35;       // CATLIT
constexpr int32_t kLandmarkCategory = 36;    // CATLMK
constexpr int32_t kMooringCategory = 39;     // CATMOR
constexpr int32_t kProductionCategory = 48;  // CATPRA
constexpr int32_t kRadarCategory = 51;       // CATRAS
constexpr int32_t kSiloCategory = 59;        // CATSIL
constexpr int32_t kShorelineCategory = 62;   // CATSLC
constexpr int32_t kWreckCategory = 70;       // CATWRK
constexpr int32_t kColour = 72;              // COLOUR
constexpr int32_t kChannel = 74;             // COMCHA
constexpr int32_t kFunction = 89;            // FUNCTN
constexpr int32_t kLightVisibility = 102;    // LITVIS
constexpr int32_t kMarkingSystem = 103;      // MARSYS
constexpr int32_t kSurface = 108;            // NATSUR
constexpr int32_t kObjectName = 109;         // OBJNAM
constexpr int32_t kOrientation = 110;        // ORIENT
constexpr int32_t kSector1 = 122;            // SECTR1
constexpr int32_t kSector2 = 123;            // SECTR2
constexpr int32_t kTopmarkShape = 135;       // TOPSHP
constexpr int32_t kTraffic = 136;            // TRAFIC
constexpr int32_t kWaterLevel = 151;         // WATLEV
constexpr int32_t kRoadCategory = 158;       // catroa
constexpr int32_t kDisplay = 164;            // dspcnt

// Light sectors.
constexpr int32_t kSectorColour = 8;
constexpr int32_t kArcSubPattern = 2;
constexpr int32_t kLegSubPattern = 4;
constexpr int32_t kLegLength = 140;
constexpr int32_t kLegGap = 5;
constexpr int32_t kCircleRadius = 30;
constexpr int32_t kSectorRadius = 60;
constexpr int32_t kOverlapRadius = 90;
// Marks a sector limit that is absent. It is compared exactly, so an absent limit has to be stored
// as exactly -1.
constexpr double kNoSector = -1.0;

// Built at compile time from rows of {table index, glyph}. The index is the class byte divided by
// 4, so row {5, 2} gives glyph 2 to class bytes 20 to 23.
constexpr std::array<PointClassEntry, 64> MakePointClassTable() {
  std::array<PointClassEntry, 64> t{};
  constexpr uint8_t rows[][2] = {{3, 0},   {4, 10},  {5, 2},   {7, 8},   {8, 9},   {12, 16},
                                 {13, 10}, {15, 20}, {16, 21}, {17, 22}, {18, 10}, {20, 18},
                                 {21, 37}, {22, 17}, {23, 0},  {24, 32}, {26, 10}, {28, 10},
                                 {31, 1},  {32, 38}, {33, 10}, {34, 27}, {36, 49}, {37, 25},
                                 {38, 10}, {40, 8},  {41, 10}, {42, 19}, {43, 12}};
  // The 1 marks a filled entry. It is needed because glyph 0 is a real choice, as in row {3, 0},
  // and could not be told from an empty entry by the glyph alone.
  for (const auto& r : rows) t[r[0]] = {1, r[1]};
  return t;
}
constexpr std::array<PointClassEntry, 64> kPointClassTable = MakePointClassTable();

// ---- attribute reads ----

// The first value of an enumerated or list attribute; kNoPointValue when
// the object lacks it.
ChartStatus FirstValue(MapContext2* map, FeatureContext* feature, int32_t code, uint8_t& out) {
  AttributeValues values;
  const ChartStatus s = ReadAttributeValues(map, feature, code, values);
  // An object without the attribute yields kNoPointValue together with whatever status the read
  // gave, so callers test the status with IsChartError and not against kChartOk.
  out = values.count > 0 ? values.values[0] : kNoPointValue;
  return s;
}

// Up to kPointListValues values into `out` (the rest left); the count.
ChartStatus ListValues(MapContext2* map, FeatureContext* feature, int32_t code, uint8_t* out,
                       uint8_t* count) {
  AttributeValues values;
  const ChartStatus s = ReadAttributeValues(map, feature, code, values);
  // Copies just the values read, so bytes of `out` beyond the count keep what the caller's
  // initialisation put there.
  std::copy_n(values.values, values.count, out);
  if (count) *count = static_cast<uint8_t>(values.count);
  return s;
}

// A numeric attribute: `present` when the object has it, with or without a
// value; the value stays as given unless there is one.
ChartStatus NumberValue(MapContext2* map, FeatureContext* feature, int32_t code, double& value,
                        bool* present = nullptr) {
  AttributeInfo info{};
  const ChartStatus s = GetObjectAttribute(map, feature, &info, code);
  if (IsChartError(s)) return s;
  // The caller's starting value doubles as the default: an orientation that is present but unknown
  // leaves it untouched, sets `present` to true and still returns kChartOk.
  if (s == kChartOk && info.kind == kAttributeNumber) value = info.number;
  if (present)
    *present = s == kChartOk || s == kChart2ValueNotAvailable || s == kChart2ValueUnknown;
  return kChartOk;
}

// The chart text a text attribute names into the choice's text.
ChartStatus TextOfAttribute(ChartKernelContext* chart, MapContext2* map, FeatureContext* feature,
                            int32_t code, PointLayerData& out) {
  AttributeInfo info{};
  const ChartStatus s = GetObjectAttribute(map, feature, &info, code);
  if (IsChartError(s)) return s;
  // The attribute holds an integer that ReadEntryText resolves into the text. In the other
  // successful cases out.text stays as it was, which is empty after ChoosePointSymbol has cleared
  // it.
  if (s == kChartOk && info.kind == kAttributeText) ReadEntryText(*chart, info.integer, out.text);
  return kChartOk;
}

bool LargeScale(ChartKernelContext* chart) {
  double scale = 0;
  // A scale that cannot be read counts as small scale, so the rules fall back to the small images
  // instead of failing. The limit itself, 2.0, is still large scale.
  return glue::GetMapScale(chart, &scale) == kChartOk && scale <= kLargeScaleLimit;
}

// ---- the choice ----

struct Choice {
  // References to the caller's objects, so a rule writes its result straight into the caller's
  // record, and a Choice must not outlive the call that made it.
  PointDrawContext& context;
  MapContext2* map;
  FeatureContext* feature;
  PointLayerData& out;

  uint8_t Code() const { return feature->objectClass; }
  // Whether the full symbol set is on. Without it several rules skip the attribute reads and
  // settle on one glyph by object class.
  bool Full() const { return context.symbolSet == 2; }
  bool Dark() const { return context.palette == kDarkPalette; }
  ChartStatus Value(int32_t attribute, uint8_t& v) const {
    return FirstValue(map, feature, attribute, v);
  }

  // Glyph of a set, its anchor from the set's registered table ((0, 0)
  // when the table lacks it).
  ChartStatus Use(uint8_t set, int glyph) {
    // Glyph numbers count within their set, so set and glyph have to be given as a pair. The
    // result is kChartOk in each case, which lets a rule end with `return c.Use(...)` or ignore
    // the result and go on to read a text.
    out.head = {set, static_cast<uint8_t>(glyph), 1, 1};
    out.anchor = {0, 0};
    if (glyph != kNoGlyph) RegisteredAnchor(set, out.head.glyph, out.anchor);
    return kChartOk;
  }
  ChartStatus Use(int glyph) { return Use(kGeneralPointSet, glyph); }
  // Keeps a valid set number in the head; the drawing loop recognises the missing symbol by the
  // glyph.
  ChartStatus None() { return Use(kGeneralPointSet, kNoGlyph); }
};

// Chooses the image first and then loads the object's name, whether or not there is an image. An
// annotation gets a road image when the layer's word is the road code and its category is 1, 2, 3
// or 5; otherwise it is a name without a symbol.
ChartStatus NameRule(Choice& c) {
  if (c.Code() != kAnnotation) {
    c.Use(10);
  } else if (c.context.roadCode == kRoadCode) {
    uint8_t road = 0;
    if (const ChartStatus s = c.Value(kRoadCategory, road); IsChartError(s)) return s;
    switch (road) {
      case 1:
        c.Use(40);
        break;
      case 2:
        c.Use(39);
        break;
      case 3:
        c.Use(35);
        break;
      case 5:
        c.Use(6);
        break;
      default:
        c.None();
        break;
    }
  } else {
    c.None();
  }
  return TextOfAttribute(c.context.chart, c.map, c.feature, kObjectName, c.out);
}

ChartStatus ControlPointRule(Choice& c) {
  if (c.Code() != kControlPoint || !c.Full()) return c.Use(8);
  uint8_t category = 0;
  if (const ChartStatus s = c.Value(kControlCategory, category); IsChartError(s)) return s;
  // Slot 0 is a filler so that the category indexes directly: category 2 gives glyph 31. The range
  // test comes before the lookup, so no byte the attribute yields can index past the array.
  constexpr int kByCategory[5] = {kNoGlyph, 45, 31, 17, 1};
  return c.Use(category >= 1 && category <= 4 ? kByCategory[category] : kNoGlyph);
}

// FUNCTN 20, 21: a church or chapel; 26, 27: a mosque; 29..31: a temple or
// the like.
bool IsChurch(uint8_t f) {
  return f == 20 || f == 21;
}
bool IsTemple(uint8_t f) {
  return f >= 29 && f <= 31;
}

// The function is read ahead of the switch because both single buildings and landmarks refine
// their image by it. With landmark category 17, function 20 gives glyph 4, function 30 gives 46
// and another function, such as 1, gives 47.
ChartStatus LandmarkRule(Choice& c) {
  if (!c.Full()) return c.Use(21);
  uint8_t function = 0;
  if (const ChartStatus s = c.Value(kFunction, function); IsChartError(s)) return s;
  switch (c.Code()) {
    case kBuildingSingle:
      if (IsChurch(function)) return c.Use(4);
      if (function >= 22 && function <= 25) return c.Use(42);
      if (function == 26 || function == 27) return c.Use(28);
      if (function == 35) return c.Use(43);
      return c.Use(2);
    case kFortifiedStructure:
      return c.Use(15);
    case kLandmark: {
      uint8_t category = 0;
      if (const ChartStatus s = c.Value(kLandmarkCategory, category); IsChartError(s)) return s;
      switch (category) {
        case 1:
          // The one landmark image taken from outside the general set: 74 is a number in the large
          // aid set and means nothing in the general one.
          return c.Use(kLargeAidSet, 74);
        case 2:
          return c.Use(7);
        case 3:
          return c.Use(5);
        case 4:
          return c.Use(11);
        case 5:
          return c.Use(14);
        case 6:
          return c.Use(13);
        case 7:
          return c.Use(IsTemple(function) ? 29 : 30);
        case 9:
        case 10:
        case 12:
        case 13:
          return c.Use(25);
        case 15:
          return c.Use(IsChurch(function) ? 4 : 21);
        case 17:
          return c.Use(IsChurch(function) ? 4 : IsTemple(function) ? 46 : 47);
        case 18:
          return c.Use(51);
        case 19:
          return c.Use(50);
        case 20:
          // The same function decides three ways here: 20 or 21 gives glyph 4, 26 or 27 gives 28,
          // and the remaining values, an absent function among them, give 21.
          return c.Use(IsChurch(function) ? 4 : (function == 26 || function == 27) ? 28 : 21);
        default:
          return c.Use(21);
      }
    }
    case kProductionArea: {
      uint8_t category = 0;
      if (const ChartStatus s = c.Value(kProductionCategory, category); IsChartError(s)) return s;
      switch (category) {
        case 1:
        case 2:
          return c.Use(24);
        case 5:
          return c.Use(13);
        case 8:
          return c.Use(43);
        case 9:
          return c.Use(50);
        default:
          return c.Use(41);
      }
    }
    case kSiloTank: {
      uint8_t category = 0;
      if (const ChartStatus s = c.Value(kSiloCategory, category); IsChartError(s)) return s;
      switch (category) {
        case 2:
          return c.Use(44);
        case 3:
          return c.Use(47);
        case 4:
          return c.Use(48);
        default:
          return c.Use(43);
      }
    }
    default:
      return c.Use(21);
  }
}

// The abbreviation of a NATSUR value; null for none.
const char* SurfaceAbbreviation(uint8_t value) {
  // The results are string literals of at most two letters, so a buffer of three bytes holds any
  // of them with its terminator. A longer one would have to be checked against the text buffer
  // that SeabedRule copies into.
  switch (value) {
    case 1:
      return "M";
    case 2:
      return "Cy";
    case 3:
      return "Si";
    case 4:
      return "S";
    case 5:
      return "St";
    case 6:
      return "G";
    case 7:
      return "P";
    case 8:
      return "Cb";
    case 9:
    case 11:
    case 18:
      return "R";
    case 14:
      return "Co";
    case 17:
      return "Sh";
    default:
      return nullptr;
  }
}

// The result is a text, an image or nothing. With surface 4 a seabed area gets the text "S" and no
// image, while another class gets glyph 37. Without a surface value, weed gets "Wd" and the rest
// stay blank.
ChartStatus SeabedRule(Choice& c) {
  uint8_t surface = 0;
  if (const ChartStatus s = c.Value(kSurface, surface); IsChartError(s)) return s;
  if (surface == kNoPointValue) {
    if (c.Code() == kWeedKelp) std::strcpy(c.out.text, "Wd");
    return c.None();
  }
  if (c.Code() != kSeabedArea) return c.Use(37);
  if (const char* abbreviation = SurfaceAbbreviation(surface))
    std::strcpy(c.out.text, abbreviation);
  return c.None();
}

ChartStatus ScaleRule(Choice& c) {
  // Each scale has its own dark variant: glyph 9 instead of 0 in the large set, 8 instead of 0 in
  // the small one. The object's class and attributes play no part.
  if (LargeScale(c.context.chart)) return c.Use(kLargeMarkSet, c.Dark() ? 9 : 0);
  return c.Use(kSmallMarkSet, c.Dark() ? 8 : 0);
}

// Mooring buoys (CATMOR 7) by shape and first colour: small / large glyph.
struct MooringGlyphs {
  int small, large;
};
// Looks up the row by shape and the column by colour: shape 6 with colour 3 gives {13, 17}. The
// position of a colour in kColours is its column in byColour, so both arrays must keep the same
// order.
MooringGlyphs MooringBuoy(uint8_t shape, uint8_t colour) {
  // Columns: colours 2, 3, 4, 6, 7, 8.
  constexpr uint8_t kColours[6] = {2, 3, 4, 6, 7, 8};
  struct Row {
    uint8_t shape;
    MooringGlyphs byColour[6];
  };
  constexpr Row kRows[3] = {
      {2, {{17, 21}, {23, 27}, {24, 28}, {23, 27}, {24, 28}, {24, 28}}},
      {6, {{14, 18}, {13, 17}, {14, 18}, {13, 17}, {14, 18}, {14, 18}}},
      {7, {{61, 65}, {60, 64}, {61, 65}, {60, 64}, {61, 65}, {61, 65}}},
  };
  for (const Row& row : kRows) {
    if (row.shape != shape) continue;
    for (int i = 0; i < 6; ++i)
      if (kColours[i] == colour) return row.byColour[i];
  }
  // Reached for a shape without a row and also for a known shape in an unlisted colour; the search
  // then simply runs out of rows.
  return {61, 65};
}

ChartStatus MooringRule(Choice& c) {
  const bool facility = c.Code() == kMooringFacility;
  if (!c.Full()) return c.Use(facility ? 26 : 10);
  if (!facility) return c.Use(10);
  // Read only for a facility in the full set. The three reads chain on the status, so the first
  // error ends them, while an attribute the object lacks does not.
  uint8_t category = 0, shape = 0, colour = 0;
  ChartStatus s = c.Value(kMooringCategory, category);
  if (!IsChartError(s)) s = c.Value(kBuoyShape, shape);
  if (!IsChartError(s)) s = c.Value(kColour, colour);
  if (IsChartError(s)) return s;
  const bool large = LargeScale(c.context.chart);
  // Stays in force for a facility whose category is not 7; shape and colour then have no effect on
  // the image.
  MooringGlyphs glyphs{61, 65};
  if (category == 7) glyphs = MooringBuoy(shape, colour);
  // Set and glyph switch on the same test because the sets are numbered differently: the image
  // that is 13 in the small set is 17 in the large one.
  return c.Use(large ? kLargeAidSet : kSmallAidSet, large ? glyphs.large : glyphs.small);
}

ChartStatus RockRule(Choice& c) {
  uint8_t level = 0;
  if (const ChartStatus s = c.Value(kWaterLevel, level); IsChartError(s)) return s;
  const bool large = LargeScale(c.context.chart);
  int small;
  switch (level) {
    case 3:
      // Levels 3 and 5 have a dark variant; level 4 and the default image are shared by the
      // palettes. Level 3 on the dark palette gives 9 at small scale and 10 at large.
      small = c.Dark() ? 9 : 2;
      break;
    case 4:
      small = 3;
      break;
    case 5:
      small = c.Dark() ? 10 : 4;
      break;
    default:
      small = 1;
      break;
  }
  // Each large-scale image follows its small-scale one.
  return c.Use(large ? kLargeMarkSet : kSmallMarkSet, large ? small + 1 : small);
}

ChartStatus StationRule(Choice& c) {
  // The reduced set tells just pilot boarding places apart; the other station classes share glyph
  // 38, which the full set keeps for signal stations.
  if (!c.Full()) return c.Use(c.Code() == kPilotBoarding ? 33 : 38);
  switch (c.Code()) {
    case kCoastguardStation:
      return c.Use(3);
    case kPilotBoarding:
      return c.Use(33);
    case kRescueStation:
      return c.Use(36);
    case kSignalStationTraffic:
    case kSignalStationWarning:
      return c.Use(38);
    default:
      return c.Use(17);
  }
}

ChartStatus ShorelineRule(Choice& c) {
  if (c.Code() != kShorelineConstruction) return c.Use(27);
  uint8_t category = 0;
  if (const ChartStatus s = c.Value(kShorelineCategory, category); IsChartError(s)) return s;
  // Category 12 is the single kind of construction with a point image. Another category, or none,
  // leaves the object without a symbol and is not an error.
  return category == 12 ? c.Use(34) : c.None();
}

// Traffic arrows of set 26: one per 22.5-degree sector of the orientation
// (1..16), one per axis (17..24, an orientation and its reverse sharing
// one); none for an orientation outside 0..360.
int TrafficArrow(uint8_t traffic, double orientation) {
  constexpr double kStep = 22.5;
  // 360 itself is excluded, which keeps the index in range: 359.9 / 22.5 is cut to 15 and gives
  // arrow 16, where 360 would give 17, the first of the axis arrows.
  const bool inRange = orientation >= 0 && orientation < 360;
  // An orientation of 50 is 2.2 steps and gives arrow 3. For traffic 4, orientations 50 and 230
  // both reduce to 50 and share arrow 19.
  if (traffic == 3) return inRange ? 1 + static_cast<int>(orientation / kStep) : kNoGlyph;
  if (traffic == 4)
    return inRange ? 17 + static_cast<int>(std::fmod(orientation, 180.0) / kStep) : kNoGlyph;
  // Traffic values other than 3 and 4, an absent one included, take image 0 of the set whatever
  // the orientation.
  return 0;
}

ChartStatus TrafficRule(Choice& c) {
  if (c.Code() == kRadioCallingIn) {
    uint8_t traffic = 0;
    // Without an orientation the arrows point north.
    double orientation = 0;
    ChartStatus s = c.Value(kTraffic, traffic);
    if (!IsChartError(s)) s = NumberValue(c.map, c.feature, kOrientation, orientation);
    if (IsChartError(s)) return s;
    c.Use(kTrafficSet, TrafficArrow(traffic, orientation));
  } else {
    c.Use(kTrafficSet, 25);
  }
  // The channel is read for both branches, so a point with the fixed image 25 can carry a text as
  // well.
  return TextOfAttribute(c.context.chart, c.map, c.feature, kChannel, c.out);
}

ChartStatus WreckRule(Choice& c) {
  const bool large = LargeScale(c.context.chart);
  const uint8_t set = large ? kLargeMarkSet : kSmallMarkSet;
  // Comes from the large set at any scale, so the set chosen above is not used for this class.
  if (c.Code() == kPointOfWork) return c.Use(kLargeMarkSet, 1);
  if (c.Code() != kWreck) return c.None();
  uint8_t category = 0;
  if (const ChartStatus s = c.Value(kWreckCategory, category); IsChartError(s)) return s;
  // Holds the large-scale number, the reverse of RockRule, where the small one is kept. Category 2
  // on a light palette gives 7 at large scale and 6 at small.
  int glyph;
  switch (category) {
    case 2:
      glyph = c.Dark() ? 12 : 7;
      break;
    case 5:
      glyph = 8;
      break;
    default:
      glyph = 6;
      break;
  }
  // Each small-scale image comes just before its large-scale one.
  return c.Use(set, large ? glyph : glyph - 1);
}

ChartStatus DefaultRule(Choice& c, uint8_t classByte) {
  // Class bytes without a filled table entry are drawn without a symbol and are not treated as an
  // error.
  const PointClassEntry& entry = PointClassEntryOf(classByte);
  return entry.kind == 1 ? c.Use(entry.glyph) : c.None();
}

// ---- aid groups and light sectors ----

// A light stands on a floating aid when its group holds a buoy (or, in
// symbol set 2, a beacon).
uint8_t FloatingFlag(const PointDrawContext& context) {
  // `last` is the index of the last entry and -1 for an empty table, so the loop then does not
  // run. The answer covers the aids collected so far, which means an aid has to be decoded before
  // the light it carries.
  for (int32_t i = 0; i <= context.aids.last; ++i) {
    const uint8_t code = context.aids.aids[i].classCode;
    // Code 10 is left out of the wider range on purpose of the two separate intervals, so merging
    // them into 5 to 16 would change the result.
    const bool floating = context.symbolSet == 2
                              ? (code >= 5 && code <= 9) || (code >= 11 && code <= 16)
                              : code >= 12 && code <= 16;
    if (floating) return kLightFloating;
  }
  return kLightsClass;
}

ChartStatus CollectLight(Choice& c) {
  PointDrawContext& context = c.context;
  // A light beyond the table's capacity is left out of the group and gets no symbol, but drawing
  // goes on without an error.
  if (context.lights.last + 1 >= kPointGroupCapacity) return c.None();
  LightEntry& light = context.lights.lights[++context.lights.last];
  // Needed for each new light: resetting the table moves only `last`, so the entry still holds the
  // values of an earlier group, and attributes the object lacks are not overwritten below.
  InitLightEntry(&light);
  ChartStatus s = ListValues(c.map, c.feature, kColour, light.colours, nullptr);
  if (!IsChartError(s)) s = ListValues(c.map, c.feature, kLightCategory, light.categories, nullptr);
  if (!IsChartError(s))
    s = ListValues(c.map, c.feature, kLightVisibility, light.visibilities, nullptr);
  // Limits are read only with sectors switched on, so without them the flag is not set here. One
  // limit is enough to set it, even one without a value; DrawLightSector then draws a full circle
  // where a limit is missing.
  if (!IsChartError(s) && context.sectorSwitch == 2) {
    bool present1 = false, present2 = false;
    s = NumberValue(c.map, c.feature, kSector1, light.sector1, &present1);
    if (!IsChartError(s)) s = NumberValue(c.map, c.feature, kSector2, light.sector2, &present2);
    light.sectorFlag = present1 || present2 ? 1 : 0;
  }
  if (IsChartError(s)) return s;
  c.out.anchor = {0, 0};
  return GetLightSymbol(&c.out.head, &c.out.anchor, FloatingFlag(context), &light,
                        context.symbolSet);
}

ChartStatus CollectAid(Choice& c) {
  PointDrawContext& context = c.context;
  if (context.aids.last + 1 >= kPointGroupCapacity) return c.None();
  AidEntry& aid = context.aids.aids[++context.aids.last];
  InitAidEntry(&aid, c.Code());
  ChartStatus s = ListValues(c.map, c.feature, kColour, aid.colours, &aid.colourCount);
  // Pairs of attribute code and destination, so that six single-value reads share one error test.
  // After the first error the remaining reads are skipped and that error is returned; an absent
  // attribute stores kNoPointValue and the loop goes on.
  const std::pair<int32_t, uint8_t*> singles[] = {{kRadarCategory, &aid.radarStationCategory},
                                                  {kTopmarkShape, &aid.topmarkShape},
                                                  {kMarkingSystem, &aid.markingSystem},
                                                  {kBuoyShape, &aid.buoyShape},
                                                  {kBeaconShape, &aid.beaconShape},
                                                  {kCardinalCategory, &aid.cardinalCategory}};
  for (const auto& [code, value] : singles)
    if (!IsChartError(s)) s = c.Value(code, *value);
  if (IsChartError(s)) return s;
  c.out.anchor = {0, 0};
  return GetAidSymbol(context.chart, &c.out.head, &c.out.anchor, aid.classCode, &aid,
                      context.symbolSet);
}

// x lies outside the sector u -> v (degrees, clockwise from u to v).
bool OutsideSector(double x, double u, double v) {
  // A sector with u not below v runs through north. For 350 -> 10, x = 20 lies between v and u and
  // is outside, while x = 5 is inside. The limits themselves count as inside.
  return u < v ? (x > v || x < u) : (v < x && x < u);
}

double SectorSpan(double u, double v) {
  // Clockwise width in degrees, with a full turn added across north: 350 -> 10 gives 370 - 350 =
  // 20.
  return (v < u ? v + 360 : v) - u;
}

bool HasBothLimits(const LightEntry& light) {
  return light.sector1 != kNoSector && light.sector2 != kNoSector;
}

// A narrower sector that another light's sector does not contain is drawn
// further out, so that the arcs do not hide each other.
int32_t SectorRadius(const LightTable& table, const LightEntry& light) {
  const double a1 = light.sector1, a2 = light.sector2;
  // The light itself is in the table too but cannot push itself out, as its span is not smaller
  // than its own. For sectors 10 -> 40 and 30 -> 100, the first spans 30 against 70 and moves to
  // radius 90; the second stays at 60.
  for (int32_t j = 0; j <= table.last; ++j) {
    const LightEntry& other = table.lights[j];
    if (!HasBothLimits(other)) continue;
    const double b1 = other.sector1, b2 = other.sector2;
    const bool apart = OutsideSector(a1, b1, b2) || OutsideSector(a2, b1, b2) ||
                       OutsideSector(b1, a1, a2) || OutsideSector(b2, a1, a2);
    if (apart && SectorSpan(a1, a2) < SectorSpan(b1, b2)) return kOverlapRadius;
  }
  return kSectorRadius;
}

// Screen angle (radians, counter-clockwise from east) of a sector limit: the
// bearing from the light, the reverse of the limit's bearing towards it.
double LimitAngle(double limit, double rotation) {
  // Bearings run clockwise from north and screen angles counter-clockwise from east, hence 90
  // minus the bearing. Without rotation, limit 0 gives -90 degrees, a leg pointing south, and
  // limit 90 gives -180, pointing west.
  return (90 - (limit + 180)) * kPi / 180 + rotation;
}

ChartStatus DrawLightSector(PointDrawContext& context, const LightEntry& light, ChartPoint at) {
  ChartSurface* s = context.surface;
  ChartSetColor(s, kSectorColour);
  ChartSetThickLines(s, 1);
  ChartSetLineWidth(s, 1);
  ChartSetPattern(s, 0);
  ChartSetPatternPhase(s, kArcSubPattern);
  ChartSetPatternOn(s, 1);
  ChartResetDash(s);
  ChartMoveTo(s, at.x, at.y);
  ChartStatus status = kChartOk;
  const double a1 = light.sector1, a2 = light.sector2;
  // Without two different limits there is no sector to bound, so a full circle of radius 30 is
  // drawn as two half arcs, with a move back to the light between them.
  if (a1 == a2 || a1 == kNoSector || a2 == kNoSector) {
    status = DrawChartArc(s, 0, 0, 0, kPi, kCircleRadius);
    if (!IsChartError(status)) {
      ChartMoveTo(s, at.x, at.y);
      status = DrawChartArc(s, 0, 0, kPi, 2 * kPi, kCircleRadius);
    }
  } else {
    // The limits swap because sectors run clockwise and arcs counter-clockwise. Sector 0 -> 90
    // without rotation starts at -180 degrees and ends at -90: the quarter from west to south.
    const double start = LimitAngle(a2, context.rotation);
    const double end = LimitAngle(a1, context.rotation);
    status = DrawChartArc(s, 0, 0, start, end, SectorRadius(context.lights, light));
    // The legs follow the arc because DrawSectorLeg turns thick lines and dashing off and sets its
    // own sub-pattern, which would change the look of an arc drawn after it.
    for (double angle : {start, end}) {
      if (IsChartError(status)) break;
      status = DrawSectorLeg(s, at.x, at.y, kSectorColour, kLegLength, kLegGap, angle, true,
                             kLegSubPattern);
    }
  }
  // Reached after an error as well, so later drawing does not inherit thick or dashed lines.
  ChartSetThickLines(s, 0);
  ChartSetPatternOn(s, 0);
  return IsChartError(status) ? status : kChartOk;
}

// Sectors wait for the end of the group because SectorRadius compares each light with the others
// in it. They are centred on the object that closes the group, and both tables are emptied even if
// drawing fails, so that the next group starts afresh.
ChartStatus EndAidGroup(PointDrawContext& context, ChartPoint at) {
  ChartStatus status = kChartOk;
  for (int32_t i = 0; i <= context.lights.last && !IsChartError(status); ++i)
    if (context.lights.lights[i].sectorFlag)
      status = DrawLightSector(context, context.lights.lights[i], at);
  ResetLightTable(&context.lights);
  ResetAidTable(&context.aids);
  return status;
}

ChartStatus AidAndLightRule(Choice& c, ChartPoint at) {
  const ChartStatus s = c.Code() == kLightsClass ? CollectLight(c) : CollectAid(c);
  if (IsChartError(s)) return s;
  // A nonzero flag keeps the group open for the objects that follow. The sectors are therefore
  // drawn while the symbol of the closing object is still being chosen, and that symbol goes on
  // top of them.
  if (c.feature->objectFlag != 0) return kChartOk;
  return EndAidGroup(c.context, at);
}

// ---- the layer ----

ChartStatus DrawName(PointDrawContext& context, MapContext2* map, FeatureContext* feature,
                     const char* text) {
  AttributeInfo info{};
  const ChartStatus read = GetObjectAttribute(map, feature, &info, kDisplay);
  if (IsChartError(read)) return read;
  if (read != kChartOk || info.kind != kAttributeDisplay) return kChartOk;
  // The display record of the level shown: records run from the object's
  // top level down.
  int32_t label = static_cast<int8_t>(feature->maxLevel) - map->scaleIndex;
  if (map->view.levelDifference < 0) label += map->view.levelDifference;
  // The count comes from the attribute, so it is capped at the records its data buffer can hold. A
  // level without a record leaves the name undrawn and counts as success.
  const int32_t records = std::min(info.integer, kAttributeDataBytes / kDisplayRecordBytes);
  if (label < 0 || label >= records) return kChartOk;
  const TextPlacement placement =
      PlacementOfDisplayRecord(info.data + label * kDisplayRecordBytes, feature->x, feature->y);
  // The fraction is cut: a rotation of -0.5 radians is -28.6 degrees, becomes -28 and then 332.
  // One addition is enough for angles above minus one full turn.
  int32_t degrees = static_cast<int32_t>(context.rotation * kDegreesPerRadian);
  if (degrees < 0) degrees += 360;
  ChartSetTextAngle(context.surface, degrees);
  return DrawObjectName(&context, map, text, placement);
}

}  // namespace

const PointClassEntry& PointClassEntryOf(uint8_t classByte) {
  // The shift turns any byte into 0 to 63, so the lookup stays inside the 64 entries, and four
  // neighbouring class bytes share one entry.
  return kPointClassTable[classByte >> 2];
}

void ResetLightTable(LightTable* table) {
  // Emptying sets the index alone; the old entries remain and are initialised again when they are
  // reused. ResetAidTable works the same way.
  if (table) table->last = -1;
}

void ResetAidTable(AidTable* table) {
  if (table) table->last = -1;
}

// Must run before the first object of a layer. A zeroed context is not an empty one: `last` equal
// to 0 would mean one entry in each group table, and the resets here put it to -1.
void BeginPointLayer(PointDrawContext* context, ChartKernelContext* chart, ChartSurface* surface,
                     const ChartDrawSettings& settings, const LayerContext& layer) {
  context->chart = chart;
  context->surface = surface;
  context->view = settings.view;
  context->rotation = settings.view ? settings.view->angle : 0.0;
  context->symbolSet = settings.symbolSetSwitch == kPointSwitchOn ? 2 : 1;
  // The same switch that lets the loop draw aid symbols also enables sectors, so with aids off the
  // limits are not read and no sector is drawn during the choice.
  context->sectorSwitch = settings.aidSwitch == kPointSwitchOn ? 2 : 1;
  context->palette = settings.palette;
  context->roadCode = layer.layerWord;
  ResetLightTable(&context->lights);
  ResetAidTable(&context->aids);
}

ChartPoint RotatedObjectPosition(const ChartViewTransform* view, const FeatureContext& feature) {
  // Rotates a copy, so the object's own pixel position is unchanged and the drawing loop and
  // ChoosePointSymbol get the same point for it.
  int32_t point[2] = {feature.pixelX, feature.pixelY};
  RotateMapData(view, point, 1, 1);
  return {point[0], point[1]};
}

TextPlacement PlacementOfDisplayRecord(const uint8_t* record, int32_t x, int32_t y) {
  int32_t direction = 0, alignment = 0, multiLine = 0, dotted = 0, symbol = 0, rotation = 0,
          offsetX = 0, offsetY = 0;
  UnpackDisplayRecord(record, &direction, &alignment, &multiLine, &dotted, &symbol, &rotation,
                      &offsetX, &offsetY);
  // The offsets are signed bytes of chart units.
  const int64_t px = int64_t{x} + static_cast<int8_t>(offsetX);
  const int64_t py = int64_t{y} + static_cast<int8_t>(offsetY);
  return {static_cast<int32_t>(std::clamp<int64_t>(px, INT32_MIN, INT32_MAX)),
          static_cast<int32_t>(std::clamp<int64_t>(py, INT32_MIN, INT32_MAX)), alignment,
          symbol == 1 ? 1 : 0, dotted != 0 ? 1 : 0};
}

ChartStatus DrawObjectName(PointDrawContext* context, const MapContext2* map, const char* text,
                           const TextPlacement& placement) {
  if (!context || !map || !text) return kChart2MissingArgument;
  // A hidden or empty name is a success with nothing drawn, tested before the conversions because
  // it needs neither map nor view.
  if (placement.hidden || text[0] == '\0') return kChartOk;
  const int32_t slot = placement.sizeFlag == 1 ? kLargeNameFont : kNameFont;
  const ChartPoint world{placement.x, placement.y};
  ChartPoint cell{}, pixel{};
  // The order matters: chart to cell, cell to pixel, then the view's rotation. The placement
  // offsets come last since they are measured in font pixels and must not be scaled or rotated
  // with the position.
  MapChartToCell2(map, &world, &cell);
  MapCellToPixel2(map, &cell, &pixel);
  int32_t point[2] = {pixel.x, pixel.y};
  RotateMapData(context->view, point, 1, 1);
  const ChartPoint origin =
      PlaceText({point[0], point[1]}, ChartTextLength(text), slot, placement.code);
  return DrawPointText(context->surface, text, slot, origin.x, origin.y);
}

// Besides filling `out`, this records the object's label and, for aids, extends or closes the
// current group and may draw sectors. It therefore has to be called once per object and in
// decoding order.
ChartStatus ChoosePointSymbol(PointDrawContext* context, MapContext2* map, FeatureContext* feature,
                              uint8_t classByte, PointLayerData* out) {
  if (!context || !map || !feature || !out) return kChart2MissingArgument;
  out->text[0] = '\0';
  Choice c{*context, map, feature, *out};
  // Starts from no symbol, so a failure before a rule has chosen does not leave the previous
  // object's image in the record.
  c.None();
  const ChartPoint at = RotatedObjectPosition(context->view, *feature);
  const ChartStatus label = RecordObjectLabel(context->chart, map, feature, at.x, at.y);
  if (IsChartError(label)) return label;
  switch (classByte) {
    case kNameClass:
      return NameRule(c);
    case kControlPointClass:
      return ControlPointRule(c);
    case kPylonClass:
      return c.Use(c.Full() && c.Code() == kPylon ? 17 : 9);
    case kMarineFarmClass:
      return c.Use(c.Full() && c.Code() == kMarineFarm ? 23 : 16);
    case kLandmarkClass:
      return LandmarkRule(c);
    case kSeabedClass:
      return SeabedRule(c);
    case kAidClass:
      return AidAndLightRule(c, at);
    case kScaleMarkClass:
      return ScaleRule(c);
    case kMooringClass:
      return MooringRule(c);
    case kRockClass:
      return RockRule(c);
    case kStationClass:
      return StationRule(c);
    case kShorelineClass:
      return ShorelineRule(c);
    case kTrafficClass:
      return TrafficRule(c);
    case kWreckClass:
      return WreckRule(c);
    default:
      return DefaultRule(c, classByte);
  }
}

ChartStatus DrawPointObjects(ChartKernelContext* chart, ChartSurface* surface,
                             const ChartDrawSettings* settings, MapContext2* map,
                             LayerContext* layer) {
  if (!chart || !surface || !settings || !map || !layer) return kChart2MissingArgument;
  // Checked before the first change of surface state; any status but kChartOk, a warning included,
  // ends the call here.
  if (const ChartStatus drawable = raster::CheckDrawable(surface); drawable != kChartOk)
    return drawable;
  ChartSetRasterOp(surface, kRasterCopy);
  // Kept off the task's stack (the group tables and the text are a few KB)
  // and off the heap: drawing a chart must not allocate, and the kernel
  // draws one layer at a time under the engine-wide mutex.
  static PointDrawContext contextStore;
  static PointLayerData choiceStore;
  static_assert(std::is_trivially_copyable_v<PointDrawContext> &&
                std::is_trivially_copyable_v<PointLayerData>);
  std::memset(static_cast<void*>(&contextStore), 0, sizeof contextStore);
  std::memset(static_cast<void*>(&choiceStore), 0, sizeof choiceStore);
  PointDrawContext* const context = &contextStore;
  PointLayerData* const choice = &choiceStore;
  BeginPointLayer(context, chart, surface, *settings, *layer);
  const uint8_t classByte = layer->layerClass;
  const int32_t textColour = settings->palette == kDarkPalette ? 15 : 0;
  if (classByte == kSoundingClass || classByte == kNameClass || classByte == kSeabedClass)
    ChartSetColor(surface, textColour);
  ChartSetTextBackground(surface, 1, kTransparentColour);
  const int32_t valueUnit = SoundingUnitOfLayer(layer->depthKind);
  const int32_t displayUnit = SoundingUnitOfDisplay(settings->unitCode);
  FeatureContext feature{};
  for (;;) {
    // The decoder moves through the layer with each call. The end-of-objects status is the normal
    // way out, an error stops the layer, and other statuses go on to be drawn.
    ChartStatus s = DecodeChartObject(map, layer, &feature, kDrawTests);
    if (s == kChart2EndOfObjects) return kChartOk;
    if (IsChartError(s)) return s;
    const ChartPoint at = RotatedObjectPosition(settings->view, feature);
    if (classByte == kSoundingClass) {
      // Soundings never take a symbol, whether or not they are drawn.
      if (settings->soundingSwitch != kPointSwitchOn) continue;
      // Only the sounding records (44, 45) carry a depth: any other record of
      // the class would show the depth left by the object read before it.
      if (feature.tag != 44 && feature.tag != 45) continue;
      ChartSetColor(surface, 15);
      ChartSetRasterOp(surface, kRasterXor);
      s = DrawSounding(surface, at.x, at.y, feature.value, valueUnit, displayUnit);
      // Colour and raster mode are put back before the status is tested, so an error does not
      // leave the surface in exclusive-or mode.
      ChartSetColor(surface, 0);
      ChartSetRasterOp(surface, kRasterCopy);
      if (IsChartError(s)) return s;
      continue;
    }
    s = ChoosePointSymbol(context, map, &feature, classByte, choice);
    if (IsChartError(s)) return s;
    const PointLayerData& d = *choice;
    const bool hasSymbol = d.head.glyph != kNoGlyph;
    // For this class the symbol does not depend on the aid switch; the name switch governs the
    // text alone, and a failed symbol skips the name.
    if (classByte == kNameClass) {
      ChartSetRasterOp(surface, kRasterCopy);
      if (hasSymbol)
        s = DrawPointSymbol(surface, at.x, at.y, d.anchor.dx, d.anchor.dy, d.head.imageSet,
                            d.head.glyph);
      ChartSetColor(surface, 0);
      if (!IsChartError(s) && settings->nameSwitch == kPointSwitchOn)
        s = DrawName(*context, map, &feature, d.text);
      ChartSetColor(surface, 0);
      ChartSetRasterOp(surface, kRasterCopy);
      if (IsChartError(s)) return s;
      continue;
    }
    // Tested after the choice and not before it: labels have to be recorded and aid groups opened
    // and closed even while nothing of them is shown.
    if (settings->aidSwitch != kPointSwitchOn) continue;
    if (hasSymbol)
      s = DrawPointSymbol(surface, at.x, at.y, d.anchor.dx, d.anchor.dy, d.head.imageSet,
                          d.head.glyph);
    if (!IsChartError(s) && d.text[0] != '\0') {
      // The text goes over the symbol in exclusive-or mode; copy mode and colour 0 return before
      // the error test below, ready for the next object.
      ChartSetColor(surface, 15);
      ChartSetRasterOp(surface, kRasterXor);
      s = DrawPointText(surface, d.text, kAidTextFont, at.x, at.y);
      ChartSetRasterOp(surface, kRasterCopy);
      ChartSetColor(surface, 0);
    }
    if (IsChartError(s)) return s;
  }
}

}  // namespace charts::kernel
