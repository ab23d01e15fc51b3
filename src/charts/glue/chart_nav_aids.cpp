/*
 * Turns the nav-aid texts of a first-generation chart into symbol numbers and draws them over the
 * window. CollectNavAidLabels walks the text records, drops those well outside the window, lets
 * ClassifyNavAid read the rest and stores symbol, position and text in the slot's label table;
 * DrawNavAidLabels later draws from that table alone. Classification also samples pixels of the
 * chart surface to tell land from water, so the land must be painted before collecting. Collecting
 * appends to the table and does not empty it first.
 */
#include "charts/glue/chart_nav_aids.h"

#include <cctype>
#include <cstring>

#include "charts/kernel/chart_copy.h"
#include "charts/kernel/chart_numeric.h"
#include "kernel/string.h"

namespace charts::glue {

using kernel::ChartStatus;
using kernel::kChartOk;

namespace {

// Chart colours the classes name.
constexpr int32_t kBlack = 0;
constexpr int32_t kColour1 = 1;
constexpr int32_t kRed = 5;
constexpr int32_t kGreen = 6;
constexpr int32_t kRaconColour = 7;
constexpr int32_t kOrange = 14;
constexpr int32_t kYellow = 15;

// One row of the prefix table. All but the text and the skip count is copied into the NavAidClass
// when the row matches.
struct Prefix {
  const char* text;
  // Characters passed over after it (its length, except where noted).
  int32_t skip;
  int32_t kind;
  int32_t colour1, colour2, colour3;
  int32_t light, lightColour;
};

// In the order they are tried: the first that matches decides.
constexpr Prefix kPrefixes[] = {
    {"!", 1, kNavAidMarker, kBlack, kNoColour, kNoColour, kUnlit, 0},
    {"MB", 2, kNavAidMooring, kBlack, kNoColour, kNoColour, kUnlit, 0},
    {"TANK", 4, kNavAidTank, kBlack, kNoColour, kNoColour, kUnlit, 0},
    {"MO", 2, kNavAidPlain, kBlack, kNoColour, kNoColour, kUnlit, 0},
    {"ROT", 3, kNavAidLight, kBlack, kNoColour, kNoColour, kUnlit, 0},
    {"RACON", 5, kNavAidRacon, kRaconColour, kNoColour, kNoColour, kUnlit, 0},
    {"G", 1, kNavAidBuoy, kGreen, kNoColour, kNoColour, kUnlit, 0},
    {"R LTS", 5, kNavAidLeadingLights, kBlack, kNoColour, kNoColour, kLit, kRed},
    {"R TR", 4, kNavAidLeadingLights, kBlack, kNoColour, kNoColour, kLit, kRed},
    {"LFL", 3, kNavAidBanded, kRed, kColour1, kNoColour, kUnlit, 0},
    {"OR", 2, kNavAidBuoy, kOrange, kNoColour, kNoColour, kUnlit, 0},
    {"RW", 2, kNavAidBanded, kRed, kColour1, kNoColour, kUnlit, 0},
    {"R", 1, kNavAidBuoy, kRed, kNoColour, kNoColour, kUnlit, 0},
    {"YBY", 3, kNavAidBanded, kYellow, kBlack, kYellow, kUnlit, 0},
    {"YB", 2, kNavAidBanded, kYellow, kBlack, kNoColour, kUnlit, 0},
    {"YR", 2, kNavAidBanded, kYellow, kRed, kNoColour, kUnlit, 0},
    {"Y", 1, kNavAidBuoy, kYellow, kNoColour, kNoColour, kUnlit, 0},
    {"BYB", 3, kNavAidBanded, kBlack, kYellow, kBlack, kUnlit, 0},
    // As "BYB": a red band draws the same symbol.
    {"BRB", 3, kNavAidBanded, kBlack, kYellow, kBlack, kUnlit, 0},
    {"BY", 2, kNavAidBanded, kBlack, kYellow, kNoColour, kUnlit, 0},
    {"BW", 2, kNavAidBanded, kBlack, kColour1, kNoColour, kUnlit, 0},
    {"B", 1, kNavAidBuoy, kBlack, kNoColour, kNoColour, kUnlit, 0},
    // Not passed over.
    {"LT MARKER", 0, kNavAidLight, kRaconColour, kNoColour, kNoColour, kUnlit, 0},
};

// The light characters after the mark, longer ones first.
constexpr const char* kLightCharacters[] = {"FL", "F", "ISO", "Q", "VQ", "OC"};

// Only the text is folded to upper case, so the prefix must be given in capitals. A text that ends
// early differs at its terminator, so nothing beyond it is read.
bool Matches(const char* p, const char* prefix) {
  for (; *prefix; ++p, ++prefix) {
    if (std::toupper(static_cast<unsigned char>(*p)) != *prefix) return false;
  }
  return true;
}

bool Is(const char* p, char c) {
  return std::toupper(static_cast<unsigned char>(*p)) == c;
}

const char* SkipSpaces(const char* p) {
  while (*p == ' ') ++p;
  return p;
}

// After "MO": "(A)" makes a banded mark; the group is passed over.
const char* Mooring(const char* p, NavAidClass& c) {
  p = SkipSpaces(p);
  if (*p != '(') return p;
  p = SkipSpaces(p + 1);
  if (Is(p, 'A')) {
    c.kind = kNavAidBanded;
    c.colour1 = kRed;
    c.colour2 = kColour1;
  }
  while (*p && *p != ')') ++p;
  // An unclosed group leaves the pointer on the terminator, and the light and colour steps then
  // find nothing.
  return *p ? p + 1 : p;
}

const char* Light(const char* p, NavAidClass& c) {
  p = SkipSpaces(p);
  // Passes the bracket that closes a group opened before the prefix, as in "[RW] FL".
  if (*p == ']' || *p == ')') p = SkipSpaces(p + 1);
  for (const char* light : kLightCharacters) {
    // "FL" must be tried before "F", or the "L" would be left standing where the colour letter is
    // expected.
    if (Matches(p, light)) {
      c.light = kLit;
      p += std::strlen(light);
      break;
    }
  }
  p = SkipSpaces(p);
  // In "FL(2) R" the group "(2)" is passed over so that "R" is the next character for LightColour.
  if (*p == '(') {
    while (*p && *p != ')') ++p;
    if (*p) ++p;
  } else if (*p == ')') {
    ++p;
  }
  return SkipSpaces(p);
}

// With no colour letter the colour from the prefix row stays, such as the red of "R TR".
void LightColour(const char* p, NavAidClass& c) {
  if (Is(p, 'W')) {
    c.light = kWhiteLight;
    c.lightColour = kBlack;
  } else if (Is(p, 'G')) {
    c.lightColour = kGreen;
  } else if (Is(p, 'R')) {
    c.lightColour = kRed;
  } else if (Is(p, 'Y')) {
    c.lightColour = kYellow;
  }
}

int32_t BandedSymbol(const NavAidClass& c) {
  // Three bands take only two images: black, yellow, black gives 7 and any other set gives 4.
  if (c.colour3 != kNoColour) {
    return c.colour1 == kBlack && c.colour2 == kYellow && c.colour3 == kBlack ? 7 : 4;
  }
  if (c.colour1 == kRed && c.colour2 == kColour1) return 3;
  if (c.colour1 == kYellow && c.colour2 == kBlack) return 5;
  if (c.colour1 == kYellow && c.colour2 == kRed) return 6;
  // Image 3 is both the red and kColour1 mark and the fallback for pairs without an image of their
  // own.
  if (c.colour1 != kBlack) return 3;
  if (c.colour2 == kYellow) return 8;
  if (c.colour2 == kColour1) return 9;
  return 3;
}

}  // namespace

bool NavAidOnLand(bool fillLandWithGray, int32_t x, int32_t y, const kernel::ChartSurface* s) {
  const int32_t around[5][2] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (const auto& d : around) {
    const uint8_t v = kernel::ChartGetPixel(s, kernel::SaturateToInt32(int64_t{x} + d[0]),
                                            kernel::SaturateToInt32(int64_t{y} + d[1]));
    // The first pixel that is not 0 settles it, even if it is water: water on the right outweighs
    // land on the left. Five zero pixels count as not on land.
    if (v != 0) return v == (fillLandWithGray ? kGreyLandColour : kWhiteLandColour);
  }
  return false;
}

// "1 [RW] FL(2)" passes the digit and bracket, matches "RW" as banded, passes "]", finds "FL" and
// skips "(2)". On water that is symbol 3; on land it becomes a light with colour 0, symbol 20.
NavAidClass ClassifyNavAid(const kernel::ChartSurface* s, const char* text, int32_t x, int32_t y,
                           bool fillLandWithGray) {
  NavAidClass c;
  c.onLand = NavAidOnLand(fillLandWithGray, x, y, s);
  if (!text) return c;
  const char* p = SkipSpaces(text);
  if (*p >= '0' && *p <= '9') ++p;
  p = SkipSpaces(p);
  if (*p == '[' || *p == '(') p = SkipSpaces(p + 1);
  for (const Prefix& prefix : kPrefixes) {
    // Table order matters because short prefixes begin longer ones: "YBY" must come before "YB"
    // and "Y", and "RACON" before "R".
    if (!Matches(p, prefix.text)) continue;
    c.kind = prefix.kind;
    c.colour1 = prefix.colour1;
    c.colour2 = prefix.colour2;
    c.colour3 = prefix.colour3;
    c.light = prefix.light;
    c.lightColour = prefix.lightColour;
    p += prefix.skip;
    if (std::strcmp(prefix.text, "MO") == 0) p = Mooring(p, c);
    break;
  }
  // Runs even when no prefix matched. "FL G" alone stays plain until here, then turns lit and
  // green, and the next line makes it a light with symbol 21.
  LightColour(Light(p, c), c);
  if (c.kind == kNavAidPlain && c.light != kUnlit) c.kind = kNavAidLight;
  const bool mark = c.kind == kNavAidMooring || c.kind == kNavAidBuoy || c.kind == kNavAidBanded;
  // Needs the light already read, since that decides between a light and a plain mark. The light
  // colour is kept, so a lit red mark on land can still show a red light.
  if (mark && c.onLand) {
    if (c.light != kUnlit) {
      c.kind = kNavAidLight;
      c.colour1 = kBlack;
    } else {
      c.kind = kNavAidPlain;
    }
  }
  return c;
}

int32_t NavAidSymbol(const NavAidClass& c) {
  switch (c.kind) {
    case kNavAidMarker:
      return 15;
    case kNavAidMooring:
      return 16;
    case kNavAidBuoy:
      switch (c.colour1) {
        case kRed:
          return 14;
        case kGreen:
          return 12;
        case kOrange:
          return 13;
        case kYellow:
          return 11;
        default:
          return 10;
      }
    case kNavAidBanded:
      return BandedSymbol(c);
    case kNavAidLight:
      // kBlack is 0, the default light colour, so a light without a colour letter gets the same
      // image as a white one.
      switch (c.lightColour) {
        case kBlack:
          return 20;
        case kRed:
          return 22;
        case kGreen:
          return 21;
        case kYellow:
          return 23;
        default:
          return 24;
      }
    case kNavAidRacon:
      return 18;
    case kNavAidLeadingLights:
      return 19;
    default:
      return 17;
  }
}

// Null covers no renderer, a slot out of range and a slot without a table. Callers take it as
// nothing to do, not as an error.
map::tLabelTable* WindowLabelTable(const ChartObjectPass& pass) {
  if (!pass.renderer) return nullptr;
  const int16_t slot = pass.renderer->slot;
  if (slot < 0 || slot >= map::kMapSlotCount) return nullptr;
  return pass.renderer->Database().chartLabelTable[slot].Get();
}

graphics::tPoint32 ChartViewOriginOnScreen(const map::tMapView& view) {
  graphics::tPoint at;
  view.ViewToScreen(view.reference, at);
  return {at.x, at.y};
}

// Chart y grows upwards and screen y downwards, hence the subtraction. With the origin at screen
// (400, 240) and view origin (1000, 2000), pixel (1010, 2005) lands at (410, 235). Renderer and
// context must not be null.
graphics::tPoint32 ChartPixelOnScreen(const ChartObjectPass& pass, int32_t x, int32_t y) {
  const graphics::tPoint32 origin = ChartViewOriginOnScreen(pass.renderer->view);
  const kernel::ChartViewTransform& v = pass.context->view;
  return {kernel::SaturateToInt32(int64_t{origin.x} + x - v.originX),
          kernel::SaturateToInt32(int64_t{origin.y} - (int64_t{y} - v.originY))};
}

ChartStatus CollectNavAidLabels(const ChartObjectPass& pass) {
  if (!pass.renderer || !pass.context || !pass.surface) return kernel::kChart1MissingArgument;
  map::tLabelTable* table = WindowLabelTable(pass);
  if (!table) return kChartOk;
  pass.renderer->Target().SelectImageList(kChartSymbolImageList);
  const int32_t width = pass.renderer->view.screenSize.x;
  const int32_t height = pass.renderer->view.screenSize.y;
  const bool grey = pass.FillLandWithGray();
  return ForEachTextRecord(pass, kNavAidTextKind, [&](const TextRecord& r) {
    const graphics::tPoint32 at = ChartPixelOnScreen(pass, r.x, r.y);
    // This test also bounds the position to the window plus its margin before it is narrowed to 16
    // bits below.
    if (at.x < -kNavAidMargin || at.x > width + kNavAidMargin || at.y < -kNavAidMargin ||
        at.y > height + kNavAidMargin) {
      return true;
    }
    // A full table ends the walk, whereas a record outside the window is merely passed over.
    if (table->count >= map::kLabelTableEntries) return false;
    const NavAidClass c =
        ClassifyNavAid(pass.surface, r.text, pass.SurfaceX(r.x), pass.SurfaceY(r.y), grey);
    map::tLabelEntry& entry = table->entries[table->count++];
    entry.symbol = NavAidSymbol(c);
    entry.x = static_cast<int16_t>(at.x);
    entry.y = static_cast<int16_t>(at.y);
    entry.text = ::kernel::tString::FromText(r.text);
    return true;
  });
}

void DrawNavAidLabels(const ChartObjectPass& pass) {
  map::tLabelTable* table = WindowLabelTable(pass);
  if (!table) return;
  map::tMapDrawTarget& target = pass.renderer->Target();
  target.SelectImageList(kChartSymbolImageList);
  // Bounded by the array size as well as the count. Later entries are drawn over earlier ones.
  for (int16_t i = 0; i < table->count && i < map::kLabelTableEntries; ++i) {
    const map::tLabelEntry& e = table->entries[i];
    target.DrawImage(e.x, e.y, e.symbol, graphics::tImageHalo::kNone);
  }
}

}  // namespace charts::glue
