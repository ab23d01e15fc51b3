#include "charts/kernel/aid_symbols.h"

#include <algorithm>
#include <initializer_list>

#include "charts/chart_context.h"
#include "charts/glue/kernel_calls.h"

namespace charts::kernel {

namespace {

// COLOUR values the rules name.
enum Colour : int {
  kWhite = 1,
  kBlack = 2,
  kRed = 3,
  kGreen = 4,
  kYellow = 6,
  kGrey = 7,
  kBrown = 8,
  kOrange = 11,
};
// A position past the colour count: it matches no colour.
constexpr int kNoColour = -1;

// Object class codes.
constexpr uint8_t kCardinalBeacon = 5;
constexpr uint8_t kIsolatedDangerBeacon = 6;
constexpr uint8_t kLateralBeacon = 7;
constexpr uint8_t kSafeWaterBeacon = 8;
constexpr uint8_t kSpecialPurposeBeacon = 9;
constexpr uint8_t kCardinalBuoy = 11;
constexpr uint8_t kInstallationBuoy = 12;
constexpr uint8_t kIsolatedDangerBuoy = 13;
constexpr uint8_t kLateralBuoy = 14;
constexpr uint8_t kSafeWaterBuoy = 15;
constexpr uint8_t kSpecialPurposeBuoy = 16;
constexpr uint8_t kDaymark = 40;
constexpr uint8_t kFogSignal = 56;
constexpr uint8_t kLightFloat = 72;
constexpr uint8_t kLightVessel = 73;
constexpr uint8_t kRadarLine = 109;
constexpr uint8_t kRadarReflector = 110;
constexpr uint8_t kRadarStation = 112;
constexpr uint8_t kRadioStation = 118;
constexpr uint8_t kRetroReflector = 121;
constexpr uint8_t kRadarTransponder = 124;
constexpr uint8_t kTopmark = 143;

// The display scale up to which the large-scale images are used.
constexpr double kLargeScaleLimit = 2.0;
// Class codes without a rule of their own.
constexpr uint8_t kUnlistedAidGlyph = 17;
// Buoy rules count in large-scale glyphs; the small-scale image of each is
// this many below.
constexpr int kSmallBuoyStep = 4;

// CATLIT values.
constexpr uint8_t kFloodLight = 8;
constexpr uint8_t kStripLight = 9;
constexpr uint8_t kSpotlight = 11;

bool IsLightColour(int colour) {
  return colour == kRed || colour == kYellow;
}

bool IsDarkColour(int colour) {
  return colour == kBlack || colour == kGreen || colour == kGrey || colour == kBrown ||
         colour == kOrange;
}

// The colour list as the rules see it.
class ColourList {
 public:
  explicit ColourList(const AidEntry& entry)
      : count_(std::min<int>(entry.colourCount, kPointListValues)) {
    std::copy_n(entry.colours, count_, colours_);
  }

  int Count() const { return count_; }
  // The first colour of an empty list is 0; a position past the count holds
  // no colour, so that stale bytes after the list never match.
  int At(int i) const {
    if (i < count_) return colours_[i];
    return i == 0 ? 0 : kNoColour;
  }
  int First() const { return At(0); }
  // The list begins with these colours, in order.
  bool StartsWith(std::initializer_list<int> want) const {
    int i = 0;
    for (int colour : want)
      if (At(i++) != colour) return false;
    return true;
  }
  // The list is exactly these colours.
  bool Is(std::initializer_list<int> want) const {
    return count_ == static_cast<int>(want.size()) && StartsWith(want);
  }
  bool IsOneLight() const { return count_ == 1 && IsLightColour(colours_[0]); }
  bool IsOneDark() const { return count_ == 1 && IsDarkColour(colours_[0]); }

 private:
  int count_;
  uint8_t colours_[kPointListValues] = {};
};

// ---- lateral and cardinal colour lists ----

// The lateral marks' colour lists: red or green first, one to three colours.
enum LateralList {
  kNotLateral,
  kLateralRed,
  kLateralRedGreen,
  kLateralRedGreenRed,
  kLateralGreen,
  kLateralGreenRed,
  kLateralGreenRedGreen,
  kLateralListCount,
};

LateralList LateralListOf(const ColourList& c) {
  if (c.Is({kRed})) return kLateralRed;
  if (c.Is({kRed, kGreen})) return kLateralRedGreen;
  if (c.Is({kRed, kGreen, kRed})) return kLateralRedGreenRed;
  if (c.Is({kGreen})) return kLateralGreen;
  if (c.Is({kGreen, kRed})) return kLateralGreenRed;
  if (c.Is({kGreen, kRed, kGreen})) return kLateralGreenRedGreen;
  return kNotLateral;
}

bool IsRedLateral(LateralList list) {
  return list == kLateralRed || list == kLateralRedGreen || list == kLateralRedGreenRed;
}

// Per lateral list: the lateral buoy's colour step, the offset from the
// shape's base glyph (0: none), the lateral beacon's glyph in symbol set 2
// and the lateral buoy's in symbol set 1.
struct LateralGlyphs {
  int buoyColourStep;
  int buoyShapeOffset;
  int beacon;
  int buoySet1;
};
constexpr LateralGlyphs kLateralGlyphs[kLateralListCount] = {
    {29, 0, 1, 67},  // none of the lists: the start glyphs
    {30, 1, 0, 66}, {35, 6, 5, 71}, {32, 3, 2, 68},
    {31, 2, 1, 67}, {34, 5, 4, 72}, {33, 4, 3, 69},
};

// The cardinal marks' colour lists, by the cardinal category that wears
// them (1 north .. 4 west).
struct CardinalList {
  uint8_t category;
  std::initializer_list<int> colours;
};
const CardinalList kCardinalLists[] = {
    {1, {kBlack, kYellow}},
    {2, {kBlack, kYellow, kBlack}},
    {3, {kYellow, kBlack}},
    {4, {kYellow, kBlack, kYellow}},
};

// The cardinal colour step: the glyph of an exact cardinal list by its
// category, else `start`.
int CardinalColourStep(const ColourList& c, int start, const int (&byCategory)[5]) {
  for (const CardinalList& list : kCardinalLists)
    if (c.Is(list.colours)) return byCategory[list.category];
  return start;
}

// ---- buoys (symbol set 2, large-scale glyphs) ----

// The base glyph of a buoy shape (BOYSHP 1..8), -1 for any other.
int BuoyBase(uint8_t shape) {
  constexpr int kBase[9] = {-1, 29, 19, 45, 37, 53, 14, 61, 53};
  return shape >= 1 && shape <= 8 ? kBase[shape] : -1;
}

// Conical, can, spherical, pillar and spar buoys have coloured variants.
bool HasColouredVariants(uint8_t shape) {
  return shape >= 1 && shape <= 5;
}

// Barrels, super-buoys and ice buoys: the plain image when uncoloured.
int PlainShapeStep(int glyph, uint8_t shape, const ColourList& c) {
  if (shape >= 6 && shape <= 8 && c.Count() == 0) return BuoyBase(shape);
  return glyph;
}

int CardinalBuoy(const AidEntry& e, const ColourList& c) {
  constexpr int kByCategory[5] = {0, 42, 41, 43, 40};
  const int glyph = CardinalColourStep(c, 37, kByCategory);
  const uint8_t shape = e.buoyShape;
  if (!HasColouredVariants(shape)) return PlainShapeStep(glyph, shape, c);
  const int b = BuoyBase(shape);
  // Conical, can and spherical buoys need the exact list for their cardinal
  // images, a spherical one except for west; pillars and spars only its
  // first colours.
  const bool counted = shape <= 3;
  const bool westCounted = shape <= 2;
  const auto matches = [&](std::initializer_list<int> colours, bool exact) {
    return exact ? c.Is(colours) : c.StartsWith(colours);
  };
  const uint8_t category = e.cardinalCategory;
  if (category == 1 && matches({kBlack, kYellow}, counted)) return b + 5;
  if (category == 2 && matches({kBlack, kYellow, kBlack}, counted)) return b + 4;
  if (category == 3 && matches({kYellow, kBlack}, counted)) return b + 6;
  if (category == 4 && matches({kYellow, kBlack, kYellow}, westCounted)) return b + 3;
  if (c.Count() == 0) return b;
  return glyph;
}

int InstallationBuoy(const AidEntry& e, const ColourList& c) {
  const uint8_t shape = e.buoyShape;
  if (shape == 2 || shape == 6 || shape == 7) {
    if (c.Count() == 0) return BuoyBase(shape);
    const int light = shape == 2 ? 27 : shape == 6 ? 17 : 64;
    if (c.IsOneLight()) return light;
    if (c.IsOneDark()) return light + 1;
    return 65;
  }
  if (c.Count() == 0) return BuoyBase(shape) >= 0 ? BuoyBase(shape) : 65;
  if (c.Count() == 1) return c.IsOneLight() ? 64 : 65;
  return 65;
}

int IsolatedDangerBuoy(const AidEntry& e, const ColourList& c) {
  const uint8_t shape = e.buoyShape;
  if (!HasColouredVariants(shape)) return PlainShapeStep(41, shape, c);
  if (c.StartsWith({kBlack, kRed, kBlack})) return BuoyBase(shape) + 4;
  return c.Count() == 0 ? BuoyBase(shape) : 41;
}

int LateralBuoy(const AidEntry& e, const ColourList& c) {
  const LateralGlyphs& lateral = kLateralGlyphs[LateralListOf(c)];
  const uint8_t shape = e.buoyShape;
  if (!HasColouredVariants(shape)) return PlainShapeStep(lateral.buoyColourStep, shape, c);
  if (c.Count() == 0) return BuoyBase(shape);
  if (lateral.buoyShapeOffset != 0) return BuoyBase(shape) + lateral.buoyShapeOffset;
  return lateral.buoyColourStep;
}

int SafeWaterBuoy(const AidEntry& e, const ColourList& c) {
  const uint8_t shape = e.buoyShape;
  if (!HasColouredVariants(shape)) return PlainShapeStep(44, shape, c);
  if (c.StartsWith({kWhite, kRed}) || c.StartsWith({kRed, kWhite})) return BuoyBase(shape) + 7;
  return c.Count() == 0 ? BuoyBase(shape) : 44;
}

int SpecialPurposeBuoy(const AidEntry& e, const ColourList& c) {
  const uint8_t shape = e.buoyShape;
  const bool shaped = shape >= 1 && shape <= 7;
  // Other shapes draw as the spar's images.
  const int b = shaped ? BuoyBase(shape) : 53;
  int glyph = shaped ? 45 : 53;
  if (shaped && c.Count() == 0) glyph = b;
  if (c.IsOneLight()) glyph = b + 1;
  if (c.IsOneDark()) glyph = b + 2;
  return glyph;
}

// ---- beacons (symbol set 2) ----

// Uncoloured stakes, towers, lattice beacons and cairns have images of their
// own.
int BeaconShapeStep(int glyph, const AidEntry& e, const ColourList& c) {
  if (c.Count() != 0) return glyph;
  switch (e.beaconShape) {
    case 1: return 8;
    case 3: return 13;
    case 4: return 7;
    case 6: return 74;
    default: return glyph;
  }
}

int CardinalBeacon(const AidEntry& e, const ColourList& c) {
  constexpr int kByCategory[5] = {0, 4, 3, 5, 2};
  const int glyph = CardinalColourStep(c, 1, kByCategory);
  if (e.beaconShape != 5 && e.beaconShape != 7) return BeaconShapeStep(glyph, e, c);
  // Pile and buoyant beacons: the category's image on its first colours.
  for (const CardinalList& list : kCardinalLists)
    if (e.cardinalCategory == list.category && c.StartsWith(list.colours))
      return kByCategory[list.category];
  return glyph;
}

int LateralBeacon(const AidEntry& e, const ColourList& c) {
  return BeaconShapeStep(kLateralGlyphs[LateralListOf(c)].beacon, e, c);
}

// ---- other aids ----

int DaymarkGlyph(const AidEntry& e) {
  if (e.topmarkShape == 24) return 76;
  if (e.topmarkShape == 25) return 77;
  return 75;
}

int RadarStationGlyph(const AidEntry& e) {
  if (e.radarStationCategory == 1) return 73;
  if (e.radarStationCategory == 2) return 82;
  return 10;
}

bool IsRadarStationOfSet20(const AidEntry& e) {
  return e.radarStationCategory == 1 || e.radarStationCategory == 2;
}

// Topmarks by shape and first colour, large / small scale; kNoGlyph for a
// shape without an image.
int TopmarkGlyph(const AidEntry& e, const ColourList& c, bool large) {
  const int first = c.First();
  int l = kNoGlyph, s = kNoGlyph;
  const auto pick = [&](int largeGlyph, int smallGlyph) {
    l = largeGlyph;
    s = smallGlyph;
  };
  switch (e.topmarkShape) {
    case 1:
      if (first == kRed) pick(98, 78);
      else if (first == kGreen) pick(99, 79);
      else pick(85, 65);
      break;
    case 2: pick(86, 66); break;
    case 3:
      if (first == kRed) pick(100, 80);
      else pick(91, 71);
      break;
    case 4: pick(92, 72); break;
    case 5:
      if (first == kRed) pick(96, 76);
      else if (first == kGreen) pick(97, 77);
      else pick(93, 73);
      break;
    case 6: pick(94, 74); break;
    case 7: pick(95, 75); break;
    case 10: pick(90, 70); break;
    case 11: pick(89, 69); break;
    case 13: pick(87, 67); break;
    case 14: pick(88, 68); break;
    default: break;
  }
  return large ? l : s;
}

// The glyphs both rule sets share for aids other than buoys and beacons;
// -1 for the classes whose glyph the rule sets choose each their own way.
int SharedGlyph(uint8_t classCode, const AidEntry& e, bool large) {
  switch (classCode) {
    case kDaymark: return DaymarkGlyph(e);
    case kFogSignal: return 78;
    case kLightFloat: return large ? 79 : 63;
    case kLightVessel: return large ? 80 : 64;
    case kRadarLine: return kNoGlyph;
    case kRadarReflector: return 81;
    case kRadarStation: return RadarStationGlyph(e);
    case kRadioStation: return 82;
    case kRetroReflector: return 84;
    case kRadarTransponder: return 83;
    default: return -1;
  }
}

// ---- symbol set 2 ----

bool IsBuoy(uint8_t classCode) {
  return classCode >= kCardinalBuoy && classCode <= kSpecialPurposeBuoy;
}

bool IsBeacon(uint8_t classCode) {
  return classCode >= kCardinalBeacon && classCode <= kSpecialPurposeBeacon;
}

int BuoyGlyph(uint8_t classCode, const AidEntry& e, const ColourList& c) {
  switch (classCode) {
    case kCardinalBuoy: return CardinalBuoy(e, c);
    case kInstallationBuoy: return InstallationBuoy(e, c);
    case kIsolatedDangerBuoy: return IsolatedDangerBuoy(e, c);
    case kLateralBuoy: return LateralBuoy(e, c);
    case kSafeWaterBuoy: return SafeWaterBuoy(e, c);
    default: return SpecialPurposeBuoy(e, c);
  }
}

int BeaconGlyph(uint8_t classCode, const AidEntry& e, const ColourList& c) {
  switch (classCode) {
    case kCardinalBeacon: return CardinalBeacon(e, c);
    case kIsolatedDangerBeacon: return BeaconShapeStep(3, e, c);
    case kLateralBeacon: return LateralBeacon(e, c);
    case kSafeWaterBeacon: return BeaconShapeStep(6, e, c);
    default: return BeaconShapeStep(c.Is({kYellow}) ? 0 : 1, e, c);
  }
}

// Daymarks, fog signals, radar and radio aids have one image for both
// scales, in the large set; radar stations only when they are surveillance
// or coast radar stations.
bool IsAidOfLargeSet(uint8_t classCode, const AidEntry& e) {
  switch (classCode) {
    case kDaymark:
    case kFogSignal:
    case kRadarLine:
    case kRadarReflector:
    case kRadioStation:
    case kRetroReflector:
    case kRadarTransponder: return true;
    case kRadarStation: return IsRadarStationOfSet20(e);
    default: return false;
  }
}

// Buoys, beacons, light floats and vessels and topmarks have images at both
// scales.
bool HasScaledImages(uint8_t classCode) {
  return IsBeacon(classCode) || IsBuoy(classCode) || classCode == kLightFloat ||
         classCode == kLightVessel || classCode == kTopmark;
}

PointSymbol Set2Symbol(uint8_t classCode, const AidEntry& e, bool large) {
  const ColourList c(e);
  int glyph;
  if (IsBuoy(classCode)) {
    glyph = BuoyGlyph(classCode, e, c) - (large ? 0 : kSmallBuoyStep);
  } else if (IsBeacon(classCode)) {
    glyph = BeaconGlyph(classCode, e, c);
    if (!large && glyph == 13) glyph = 9;
    if (!large && glyph == 74) glyph = 62;
  } else if (classCode == kTopmark) {
    glyph = TopmarkGlyph(e, c, large);
  } else {
    glyph = SharedGlyph(classCode, e, large);
    if (glyph < 0) glyph = kUnlistedAidGlyph;
  }
  uint8_t set = kGeneralPointSet;
  if (HasScaledImages(classCode)) set = large ? kLargeAidSet : kSmallAidSet;
  else if (IsAidOfLargeSet(classCode, e)) set = kLargeAidSet;
  return {set, static_cast<uint8_t>(glyph), 1, 1};
}

// ---- symbol set 1 ----

// The lateral beacon: red lists 0, green lists 1, any other list of one to
// three colours none, other counts 1; a marking system of IALA A or B puts
// its own red and green images of the large set in their place.
PointSymbol LateralBeaconSet1(const AidEntry& e, const ColourList& c, bool large) {
  const LateralList list = LateralListOf(c);
  int glyph;
  if (list != kNotLateral) glyph = IsRedLateral(list) ? 0 : 1;
  else if (c.Count() >= 1 && c.Count() <= 3) glyph = kNoGlyph;
  else glyph = 1;
  uint8_t set = large ? kLargeAidSet : kSmallAidSet;
  if (e.markingSystem == 1 || e.markingSystem == 2) {
    set = kLargeAidSet;
    const bool iala = e.markingSystem == 1;
    if (list != kNotLateral)
      glyph = IsRedLateral(list) ? (iala ? 9 : 11) : (iala ? 12 : 10);
  }
  return {set, static_cast<uint8_t>(glyph), 1, 1};
}

PointSymbol Set1Symbol(uint8_t classCode, const AidEntry& e, bool large) {
  const ColourList c(e);
  const uint8_t scaled = large ? kLargeAidSet : kSmallAidSet;
  const auto symbol = [](uint8_t set, int glyph) {
    return PointSymbol{set, static_cast<uint8_t>(glyph), 1, 1};
  };
  switch (classCode) {
    case kCardinalBuoy: return symbol(scaled, large ? 39 : 35);
    case kInstallationBuoy: return symbol(kLargeAidSet, c.Is({kRed}) ? 66 : 67);
    case kIsolatedDangerBuoy: return symbol(kLargeAidSet, 69);
    case kLateralBuoy: return symbol(kLargeAidSet, kLateralGlyphs[LateralListOf(c)].buoySet1);
    case kSafeWaterBuoy: return symbol(kLargeAidSet, 70);
    case kSpecialPurposeBuoy: {
      int glyph = 67;
      if (c.Is({kYellow})) glyph = 66;
      else if (c.StartsWith({kRed, kGreen})) glyph = 71;
      return symbol(kLargeAidSet, glyph);
    }
    case kCardinalBeacon: return symbol(scaled, 1);
    case kIsolatedDangerBeacon: return symbol(scaled, c.StartsWith({kBlack, kRed, kBlack}) ? 3 : 1);
    case kSafeWaterBeacon:
      return symbol(scaled,
                    c.StartsWith({kWhite, kRed}) || c.StartsWith({kRed, kWhite}) ? 6 : 1);
    case kSpecialPurposeBeacon: return symbol(scaled, c.Is({kYellow}) ? 0 : 1);
    case kLateralBeacon: return LateralBeaconSet1(e, c, large);
    case kTopmark: {
      const uint8_t shape = e.topmarkShape;
      const bool drawn = shape == 4 || shape == 10 || shape == 11 || shape == 13 || shape == 14;
      return symbol(scaled, drawn ? TopmarkGlyph(e, c, large) : kNoGlyph);
    }
    case kRadarLine: return symbol(kNoImageSet, kNoGlyph);
    case kLightFloat:
    case kLightVessel: return symbol(scaled, SharedGlyph(classCode, e, large));
    default: {
      const int glyph = SharedGlyph(classCode, e, large);
      if (glyph < 0) return symbol(kGeneralPointSet, kUnlistedAidGlyph);
      return symbol(IsAidOfLargeSet(classCode, e) ? kLargeAidSet : kGeneralPointSet, glyph);
    }
  }
}

bool HasAidAnchor(uint8_t set) {
  return set == kLargeAidSet || set == kSmallAidSet || set == kGeneralPointSet;
}

}  // namespace

bool RegisteredAnchor(uint8_t set, uint8_t glyph, ChartImageAnchor& out) {
  if (set >= kChartImageSetSlots) return false;
  const ChartImageSet& images = ChartFontTable()[set];
  if (images.anchors == nullptr || glyph >= images.anchorCount) return false;
  out = images.anchors[glyph];
  return true;
}

void InitAidEntry(AidEntry* entry, uint8_t classCode) {
  if (entry == nullptr) return;
  std::fill(std::begin(entry->colours), std::end(entry->colours), kNoPointValue);
  entry->classCode = classCode;
  entry->colourCount = 0;
  entry->radarStationCategory = kNoPointValue;
  entry->topmarkShape = kNoPointValue;
  entry->markingSystem = kNoPointValue;
  entry->buoyShape = kNoPointValue;
  entry->beaconShape = kNoPointValue;
  entry->cardinalCategory = kNoPointValue;
}

void InitLightEntry(LightEntry* entry) {
  if (entry == nullptr) return;
  std::fill(std::begin(entry->colours), std::end(entry->colours), kNoPointValue);
  std::fill(std::begin(entry->categories), std::end(entry->categories), kNoPointValue);
  std::fill(std::begin(entry->visibilities), std::end(entry->visibilities), kNoPointValue);
  entry->sector1 = -1.0;
  entry->sector2 = -1.0;
  entry->sectorFlag = 0;
}

PointSymbol LookUpObjectStyle(ChartKernelContext* context, uint8_t classCode,
                              const AidEntry* entry, ChartImageAnchor* anchor,
                              int32_t symbolSet) {
  constexpr PointSymbol kNoSymbol{kNoImageSet, kNoGlyph, 1, 1};
  if (entry == nullptr || (symbolSet != 1 && symbolSet != 2)) return kNoSymbol;
  double scale = 0;
  if (glue::GetMapScale(context, &scale) != kChartOk) return kNoSymbol;
  const bool large = scale <= kLargeScaleLimit;
  const PointSymbol symbol =
      symbolSet == 2 ? Set2Symbol(classCode, *entry, large) : Set1Symbol(classCode, *entry, large);
  ChartImageAnchor found{};
  if (anchor != nullptr && symbol.glyph != kNoGlyph && HasAidAnchor(symbol.imageSet) &&
      RegisteredAnchor(symbol.imageSet, symbol.glyph, found))
    *anchor = found;
  return symbol;
}

ChartStatus GetAidSymbol(ChartKernelContext* context, PointSymbol* head,
                         ChartImageAnchor* anchor, uint8_t classCode, const AidEntry* entry,
                         int32_t symbolSet) {
  if (head == nullptr || entry == nullptr) return kChart2MissingArgument;
  *head = LookUpObjectStyle(context, classCode, entry, anchor, symbolSet);
  return kChartOk;
}

PointSymbol LookUpLightStyle(uint8_t floatingFlag, const LightEntry* entry,
                             ChartImageAnchor* anchor, int32_t symbolSet) {
  const int colour = entry != nullptr ? entry->colours[0] : kNoPointValue;
  const int category = entry != nullptr ? entry->categories[0] : kNoPointValue;
  const bool lightColour = IsLightColour(colour);
  const bool fixedBeam = category == kFloodLight || category == kSpotlight;
  int glyph;
  if (symbolSet == 2 && floatingFlag == kLightFloating) glyph = lightColour ? 1 : 2;
  else if (fixedBeam) glyph = 0;
  else if (category == kStripLight) glyph = 5;
  else if (symbolSet == 2) glyph = lightColour ? 3 : 4;
  else glyph = lightColour ? 6 : 7;
  const PointSymbol symbol{kLightSet, static_cast<uint8_t>(glyph), 1, 1};
  if (anchor != nullptr) {
    ChartImageAnchor found{0, 0};
    RegisteredAnchor(kLightSet, symbol.glyph, found);
    *anchor = found;
  }
  return symbol;
}

ChartStatus GetLightSymbol(PointSymbol* head, ChartImageAnchor* anchor, uint8_t floatingFlag,
                           const LightEntry* entry, int32_t symbolSet) {
  if (head == nullptr || entry == nullptr) return kChart2MissingArgument;
  *head = LookUpLightStyle(floatingFlag, entry, anchor, symbolSet);
  return kChartOk;
}

}  // namespace charts::kernel
