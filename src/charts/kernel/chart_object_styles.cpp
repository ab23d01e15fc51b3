/*
 * Decides how area and line objects look and hands the result to the pen. For an area, the class
 * byte picks a table entry, LookUpAreaClassStyle turns it into at most one outline and one fill,
 * and ChooseAreaStyle then replaces, drops or adds styles by object class, attributes and depths.
 * For a line, the object class decides first and the class table is the fallback. The chosen
 * records reach the surface through ApplyLineData and ApplyAreaData, which both go through
 * SetObjectPen. A style record is complete only when the choosing function returned kChartOk.
 */
#include "charts/kernel/chart_object_styles.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "charts/kernel/object_attributes.h"

namespace charts::kernel {

namespace {

// A class byte shifted right by two is at most 63, so 64 entries cover every byte and the lookups
// need no range check.
constexpr int kClassIndexCount = 64;
constexpr uint8_t kDarkPalette = 2;
constexpr uint8_t kNoSafetyDepth = 255;

// Object class codes.
constexpr uint8_t kOverheadCable = 25;
constexpr uint8_t kSubmarineCable = 26;
constexpr uint8_t kConveyor = 30;
constexpr uint8_t kDepthArea = 41;
constexpr uint8_t kDepthContour = 42;
constexpr uint8_t kLandRegion = 77;
constexpr uint8_t kOverheadPipeline = 103;
constexpr uint8_t kRestrictedArea = 120;
constexpr uint8_t kSpoilGround = 137;
constexpr uint8_t kTrafficSeparationZone = 146;
constexpr uint8_t kRoad = 208;

// Attribute codes.
constexpr int32_t kCategoryOfAnchorage = 7;
constexpr int32_t kCategoryOfLand = 37;
constexpr int32_t kCategoryOfMilitaryArea = 40;
constexpr int32_t kCategoryOfRestrictedArea = 52;
constexpr int32_t kRestriction = 120;
constexpr int32_t kContourValue = 138;
constexpr int32_t kCategoryOfRoad = 158;

constexpr uint8_t kLandCategoryMarsh = 11;

constexpr AreaClassEntry kNone{kAreaDrawsNothing, -1, -1};
constexpr AreaClassEntry Outline(int8_t line) {
  return {kAreaOutlineOnly, line, -1};
}
constexpr AreaClassEntry Fill(int8_t fill) {
  return {kAreaFillOnly, -1, fill};
}

// Indexed by class byte >> 2. The numbers given to Outline and Fill are positions in the style
// arrays below: class byte 38 has index 9, which gets fill 3, and that is pattern 1 with
// sub-pattern 99, a solid fill. Adding a style means extending those arrays and the bounds in
// LookUpAreaClassStyle as well.
constexpr std::array<AreaClassEntry, kClassIndexCount> MakeAreaClassTable() {
  std::array<AreaClassEntry, kClassIndexCount> t{};
  t.fill(kNone);
  t[2] = Outline(0);
  t[3] = {kAreaOutlineAndFill, 1, 0};
  t[5] = Fill(1);
  t[6] = Outline(2);
  for (int i = 0; i < 4; ++i) t[8 + i] = Fill(static_cast<int8_t>(2 + i));
  t[12] = Outline(3);
  for (int i = 0; i < 5; ++i) t[14 + i] = Fill(static_cast<int8_t>(6 + i));
  t[20] = Outline(4);
  t[21] = Outline(5);
  t[23] = Outline(6);
  t[24] = Outline(7);
  t[25] = Outline(8);
  t[26] = Fill(11);
  t[29] = Outline(9);
  t[31] = Outline(10);
  t[32] = Outline(11);
  t[33] = Fill(12);
  t[34] = Fill(13);
  t[36] = Outline(12);
  t[37] = Outline(13);
  t[39] = Outline(14);
  t[40] = Outline(15);
  t[41] = Fill(14);
  t[42] = Outline(16);
  t[43] = Fill(15);
  t[44] = Outline(17);
  t[45] = Outline(18);
  return t;
}
constexpr std::array<AreaClassEntry, kClassIndexCount> kAreaClassTable = MakeAreaClassTable();

// Area line styles: the dash sub-pattern; all are one pixel wide.
constexpr uint8_t kAreaLineSubPattern[19] = {0, 4, 15, 4, 4, 2, 2, 4, 4, 4,
                                             2, 4, 4, 0, 4, 4, 4, 4, 4};
// Area fill styles: pattern and sub-pattern.
constexpr uint8_t kAreaFillPattern[16] = {3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
// Runs parallel to kAreaFillPattern. An entry of 0 is not solid here, because SetObjectPen treats
// sub-pattern 0 as solid only with pattern 0, and no fill style uses that pattern.
constexpr uint8_t kAreaFillSubPattern[16] = {0,  99, 99, 99, 0,  0,  99, 99,
                                             0,  99, 0,  99, 99, 99, 99, 99};

// The line class table's sub-pattern by class index; every width is 1.
constexpr std::array<uint8_t, kClassIndexCount> MakeLineClassTable() {
  // Entries not named below stay 0, a solid line. Index 45 and up is not drawn, so a new line
  // class there needs its own entry after the first loop.
  std::array<uint8_t, kClassIndexCount> t{};
  for (int i = 45; i < kClassIndexCount; ++i) t[i] = kLineNotDrawn;
  for (int i : {0, 1, 4, 13, 19, 35}) t[i] = kLineNotDrawn;
  for (int i : {6, 12, 25, 27, 39, 44}) t[i] = 4;
  for (int i : {21, 23, 31}) t[i] = 2;
  t[11] = 3;
  return t;
}
constexpr std::array<uint8_t, kClassIndexCount> kLineClassTable = MakeLineClassTable();

constexpr int ClassIndex(uint8_t classByte) {
  return classByte >> 2;
}

bool IsOneOf(uint8_t value, std::initializer_list<uint8_t> set) {
  return std::find(set.begin(), set.end(), value) != set.end();
}

// Compares the whole class byte, geometry bits included, unlike the tables, which drop them. Byte
// 38 starts at colour 15 here, the value ShadeDepthArea later takes to mean that no depth rule
// chose a colour.
uint8_t AreaFillColour(uint8_t classByte) {
  return IsOneOf(classByte, {22, 34, 38, 42, 66, 132, 174}) ? 15 : 0;
}

uint8_t LineClassColour(uint8_t classByte) {
  return IsOneOf(classByte, {9, 20, 28, 33, 41, 65, 72, 109, 113, 121, 132}) ? 15 : 0;
}

// A full record drops further fills silently, so the fills added first win. The same holds for
// AddLine.
void AddFill(AreaLayerData& out, uint8_t colour, uint8_t pattern, uint8_t subPattern) {
  if (out.fillCount >= kMaxObjectStyles) return;
  out.fills[out.fillCount++] = {colour, pattern, subPattern};
}

void AddLine(LineLayerData& out, uint8_t colour, uint8_t subPattern, uint8_t width,
             uint8_t rasterOp) {
  if (out.count >= kMaxObjectStyles) return;
  out.lines[out.count++] = {colour, subPattern, width, rasterOp};
}

// One fill through the hatch pattern per value that has a sub-pattern.
struct HatchOfValue {
  uint8_t value;
  uint8_t subPattern;
};

// Fills are added in the order of the object's values, not of the hatch list, and a value without
// a hatch is skipped. With the restriction hatches, values 7, 2, 3 give sub-patterns 5 and 6. A
// repeated value, or two values sharing a sub-pattern, adds the same fill twice. On a reader error
// nothing is added, but fills already in the record stay.
ChartStatus AddHatchFills(MapContext2* map, FeatureContext* feature, int32_t code,
                          std::initializer_list<HatchOfValue> hatches, AreaLayerData& out) {
  AttributeValues values;
  const ChartStatus status = ReadAttributeValues(map, feature, code, values);
  if (IsChartError(status)) return status;
  for (int i = 0; i < values.count; ++i)
    for (const HatchOfValue& h : hatches)
      if (h.value == values.values[i]) AddFill(out, 0, 3, h.subPattern);
  return kChartOk;
}

ChartStatus AddRestrictionFills(MapContext2* map, FeatureContext* feature, AreaLayerData& out) {
  return AddHatchFills(map, feature, kRestriction, {{1, 3}, {3, 6}, {7, 5}, {11, 4}}, out);
}

// Derived from the counts alone, so it has to be called again after any change to them.
int32_t KindOf(const AreaLayerData& data) {
  if (data.lineCount > 0) return data.fillCount > 0 ? kAreaOutlineAndFill : kAreaOutlineOnly;
  return data.fillCount > 0 ? kAreaFillOnly : kAreaDrawsNothing;
}

// A depth in tenths of the unit, in the unit the thresholds are given in;
// truncated, and kept as a double so that no stored value can overflow.
double ConvertedDepth(int32_t depth, uint8_t unit) {
  constexpr double kFootInMetres = 0.3048;
  constexpr double kFathomFactor = 0.54701999;
  double value = depth;
  // Metres become feet: 50 tenths give 164.04, truncated to 164. The truncation decides cases at a
  // limit, since 164 still meets the limit of 164 in ShadeDepthArea where 164.04 would not.
  if (unit == 2) value = value / kFootInMetres;
  if (unit == 4) value = value / kFootInMetres * kFathomFactor;
  return std::trunc(value);
}

bool HasDepth(int32_t depth) {
  return depth < kNoDepth;
}

ChartStatus ContourLine(const ChartDrawSettings& settings, MapContext2* map,
                        FeatureContext* feature, LineLayerData& out) {
  AttributeInfo info{};
  const ChartStatus status = GetObjectAttribute(map, feature, &info, kContourValue);
  if (IsChartError(status)) return status;
  // A contour whose value is absent or not a number is not drawn, and this is no error.
  if (status != kChartOk || info.kind != kAttributeNumber) return kChartOk;
  if (settings.safetyDepth != kNoSafetyDepth) {
    double safety = settings.safetyDepth;
    ConvertContourStep(&safety, ContourScaleOfDepthUnit(info.unit), settings.unitCode);
    // The limit has been converted before the comparison, while the contour value is rounded to a
    // whole number. Against a limit of 10, a value of 10.4 becomes 10 and is drawn, and 10.5
    // becomes 11 and is left out.
    if (std::trunc(info.number + 0.5) > safety) return kChartOk;
  }
  AddLine(out, 8, 0, 1, kRasterCopy);
  return kChartOk;
}

ChartStatus RoadLines(MapContext2* map, FeatureContext* feature, LineLayerData& out) {
  AttributeValues category;
  const ChartStatus status = ReadAttributeValues(map, feature, kCategoryOfRoad, category);
  if (IsChartError(status)) return status;
  struct Road {
    uint8_t width;
    uint8_t innerColour;
  };
  static constexpr Road kRoads[4] = {{4, 7}, {3, 7}, {2, 15}, {2, 7}};
  // Only the first category counts. None at all, or one outside 1 to 4, falls back to a single
  // thin line of colour 15.
  const int value = category.count > 0 ? category.values[0] : 0;
  if (value < 1 || value > 4) {
    AddLine(out, 15, 0, 1, kRasterCopy);
    return kChartOk;
  }
  // The wide line first, the narrow one over it.
  AddLine(out, 15, 0, kRoads[value - 1].width, kRasterCopy);
  AddLine(out, kRoads[value - 1].innerColour, 0, 1, kRasterCopy);
  return kChartOk;
}

}  // namespace

ChartStatus ReadAttributeValues(MapContext2* map, FeatureContext* feature, int32_t code,
                                AttributeValues& out) {
  // Cleared before the read, so that the error return also leaves an empty list.
  out.count = 0;
  AttributeInfo info{};
  const ChartStatus status = GetObjectAttribute(map, feature, &info, code);
  if (IsChartError(status)) return status;
  if (status != kChartOk) return kChartOk;
  if (info.kind == kAttributeList || info.kind == kAttributeBytes) {
    // Bounds the copy to the size of out.values; a negative length gives no values.
    out.count = std::clamp(info.integer, 0, kListValuesRead);
    std::copy_n(info.data, out.count, out.values);
  } else {
    out.count = 1;
    // Every other kind yields one value, the low byte of the integer.
    out.values[0] = static_cast<uint8_t>(info.integer);
  }
  return kChartOk;
}

const AreaClassEntry& AreaClassEntryOf(uint8_t classByte) {
  return kAreaClassTable[ClassIndex(classByte)];
}

// The sub-pattern can be kLineNotDrawn, which is a marker and not a dash, so a caller has to test
// for it before applying the style. Class byte 9 alone is drawn with XOR.
LineData LineClassStyleOf(uint8_t classByte) {
  return {LineClassColour(classByte), kLineClassTable[ClassIndex(classByte)], 1,
          classByte == 9 ? kRasterXor : kRasterCopy};
}

ChartStatus ApplyLineData(ChartSurface* surface, const LineData* line) {
  if (!surface || !line) return kDrawMissingArgument;
  // Dash pattern 0 is what lets sub-pattern 0 come out solid and sub-pattern 15 reach the wave
  // line.
  return SetObjectPen(surface, line->rasterOp, line->width, line->colour, 0, line->subPattern);
}

ChartStatus ApplyAreaData(ChartSurface* surface, const AreaData* area) {
  if (!surface || !area) return kDrawMissingArgument;
  return SetObjectPen(surface, kRasterCopy, 1, area->colour, area->pattern, area->subPattern);
}

ChartStatus LookUpAreaClassStyle(const AreaClassEntry* entry, AreaLayerData* out,
                                 uint8_t classByte) {
  if (!entry || !out) return kDrawMissingArgument;
  out->lineCount = 0;
  out->fillCount = 0;
  // The bounds match the style arrays above, and the lower one also skips the -1 of an entry
  // without an outline.
  if (entry->lineStyle >= 0 && entry->lineStyle < 19) {
    const bool xorLine = classByte == 10;
    out->lines[out->lineCount++] = {static_cast<uint8_t>(xorLine ? 15 : 0),
                                    kAreaLineSubPattern[entry->lineStyle], 1,
                                    xorLine ? kRasterXor : kRasterCopy};
  }
  if (entry->fillStyle >= 0 && entry->fillStyle < 16)
    AddFill(*out, AreaFillColour(classByte), kAreaFillPattern[entry->fillStyle],
            kAreaFillSubPattern[entry->fillStyle]);
  // Taken from the styles really added, not copied from the entry.
  out->kind = KindOf(*out);
  return kChartOk;
}

ChartStatus ChooseAreaStyle(const ChartDrawSettings* settings, MapContext2* map,
                            FeatureContext* feature, const AreaLayerInfo* info,
                            AreaLayerData* out) {
  if (!settings || !map || !feature || !info || !out) return kDrawMissingArgument;
  const uint8_t classByte = info->classByte;
  // Runs for every class byte, so the cases below start from the table's styles and only state
  // what differs. Each one that replaces a style clears the count first.
  LookUpAreaClassStyle(&AreaClassEntryOf(classByte), out, classByte);
  const uint8_t code = feature->objectClass;
  ChartStatus status = kChartOk;
  switch (classByte) {
    case 14:
      if (code == kSpoilGround) {
        // Spoil ground swaps the table's hatch, sub-pattern 0, for sub-pattern 10; other classes
        // of this byte keep it and add theirs on top.
        out->fillCount = 0;
        AddFill(*out, 0, 3, 10);
        status = AddRestrictionFills(map, feature, *out);
      } else {
        status = AddRestrictionFills(map, feature, *out);
        // The second attribute is read only if the first read succeeded; otherwise its status
        // would overwrite the error. The cases below follow the same order.
        if (!IsChartError(status))
          status = AddHatchFills(map, feature, kCategoryOfAnchorage,
                                 {{1, 0}, {4, 7}, {5, 1}, {6, 2}}, *out);
      }
      break;
    case 38:
      status = ShadeDepthArea(settings, feature, info, out);
      break;
    case 58:
      // The table gives this byte a fill and no outline, so the object ends up as
      // kAreaDrawsNothing.
      out->fillCount = 0;
      break;
    case 82:
      out->fillCount = 0;
      status = AddRestrictionFills(map, feature, *out);
      if (!IsChartError(status))
        status = AddHatchFills(map, feature, kCategoryOfMilitaryArea, {{3, 11}, {4, 7}, {5, 8}},
                               *out);
      break;
    case 118:
      if (code == kRestrictedArea) {
        status = AddRestrictionFills(map, feature, *out);
        if (!IsChartError(status))
          status = AddHatchFills(map, feature, kCategoryOfRestrictedArea,
                                 {{4, 9}, {5, 9}, {6, 9}, {7, 9}, {22, 9}, {23, 9}, {9, 7}, {14, 8}},
                                 *out);
      }
      break;
    case 150:
      if (code == kTrafficSeparationZone) {
        // The table's outline goes too: the zone is shown by its patterned fill alone.
        out->lineCount = 0;
        out->fillCount = 0;
        AddFill(*out, 0, 1, 5);
      }
      break;
    case 162:
      if (code == kLandRegion) {
        // A land region draws nothing unless its first category is marsh; later categories are not
        // looked at.
        out->lineCount = 0;
        out->fillCount = 0;
        AttributeValues category;
        status = ReadAttributeValues(map, feature, kCategoryOfLand, category);
        if (!IsChartError(status) && category.count > 0 &&
            category.values[0] == kLandCategoryMarsh)
          AddFill(*out, 8, 1, kSolidFill);
      }
      break;
    default:
      break;
  }
  if (IsChartError(status)) return status;
  // The cases change the counts after the table step set the kind, so it is worked out again.
  out->kind = KindOf(*out);
  return kChartOk;
}

ChartStatus ShadeDepthArea(const ChartDrawSettings* settings, const FeatureContext* feature,
                           const AreaLayerInfo* info, AreaLayerData* data) {
  if (!settings || !feature || !info || !data) return kDrawMissingArgument;
  if (data->fillCount == 0) return kChartOk;
  // A reference into the record: assigning to it recolours the first fill in place.
  uint8_t& colour = data->fills[0].colour;
  // With shading 2 or 3 the colour stays as it came in, so a fill of colour 15 goes straight to
  // the palette rule at the end.
  if (settings->depthShading != 2 && settings->depthShading != 3) {
    static constexpr double kShadingOne[4] = {0, 109, 219, 320};
    static constexpr double kShadingOther[4] = {0, 35, 95, 164};
    const double* t = settings->depthShading == 1 ? kShadingOne : kShadingOther;
    const double d1 = ConvertedDepth(info->depth1, info->depthUnit);
    const double d2 = ConvertedDepth(info->depth2, info->depthUnit);
    // Presence is tested on the stored depths, because conversion could move the kNoDepth mark.
    // The order matters: the later branches rely on both depths being there.
    if (!HasDepth(info->depth1)) {
      colour = 14;
    } else if (!HasDepth(info->depth2)) {
      // With no deep limit, only a shallow limit at or above the zero level, after truncation,
      // gets colour 14.
      if (d1 == 0 || d1 < t[0]) colour = 14;
    } else if (d2 <= t[0]) {
      // Even the deep limit is not below zero, so the whole area lies at or above the zero level.
      colour = 2;
    } else if (d1 <= t[3]) {
      colour = 14;
    }
  }
  if (colour == 15) {
    if (settings->palette == kDarkPalette)
      colour = 0;
    else
      data->fillCount = 0;
  }
  return kChartOk;
}

ChartStatus ChooseLineObjectStyle(const ChartDrawSettings* settings, MapContext2* map,
                                  FeatureContext* feature, uint8_t classByte,
                                  LineLayerData* out) {
  if (!settings || !map || !feature || !out) return kDrawMissingArgument;
  // Cleared before any rule runs, so that an error or an object without a style leaves a count of
  // 0.
  out->count = 0;
  switch (feature->objectClass) {
    case kOverheadCable:
    case kConveyor:
      AddLine(*out, 0, 0, 1, kRasterCopy);
      return kChartOk;
    case kSubmarineCable:
      // ApplyLineData adds pattern 0 to this sub-pattern, the pair for which DrawDashedLine hands
      // over to DrawWaveLine.
      AddLine(*out, 7, kWaveSubPattern, 1, kRasterCopy);
      return kChartOk;
    case kOverheadPipeline:
      AddLine(*out, 7, 0, 1, kRasterCopy);
      return kChartOk;
    case kDepthArea:
    case kDepthContour:
      return ContourLine(*settings, map, feature, *out);
    case kRoad:
      return RoadLines(map, feature, *out);
    default: {
      const LineData line = LineClassStyleOf(classByte);
      // The marker is filtered out here, so it never reaches the pen as a dash sub-pattern.
      if (line.subPattern != kLineNotDrawn) out->lines[out->count++] = line;
      return kChartOk;
    }
  }
}

}  // namespace charts::kernel
