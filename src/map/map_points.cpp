/*
 * Turns point records into symbols and labels on the map. DrawPointFeatures picks a style for the
 * scale and pass, reads the records, sums their positions and hands those in view to DrawMapSymbol
 * and DrawLabel; in query mode it passes the whole header on instead. AddPointEntry fills a list
 * that DrawCollectedPoints later draws through the same two calls and then empties. SetTextStyle
 * has to run before any label, because it leaves the font and colours on the target and in the
 * renderer, where queued labels pick them up. While collectLabels is set, both calls append to the
 * database's list, and labelContinued joins a text to the symbol queued just before it.
 */
#include "map/map_points.h"

#include <cmath>

#include "kernel/char_bank.h"
#include "kernel/date_time.h"
#include "kernel/numeric.h"
#include "map/ky5_library.h"
#include "map/ky5_stream.h"
#include "map/map_database.h"
#include "map/map_lines.h"
#include "map/map_query.h"
#include "map/station_symbols.h"

namespace map {

namespace {

#include "map/generated/map_texts.inc"

// Indexed by the value of tMapText and then by language, so the rows must stand in the order of
// the enum.
const char* const* const kMapTexts[] = {kMapTextExit, kMapTextMile};

// Placement bits of a point style: which offsets it carries.
constexpr int32_t kSymbolOffsetField = 0x40;
constexpr int32_t kLabelOffsetField = 0x80;
// The ground offsets are divided by groundPerPixel when drawn, so they grow as the view zooms in,
// while the plain offsets stay fixed in pixels.
constexpr int32_t kSymbolGroundField = 0x400;
constexpr int32_t kLabelGroundField = 0x800;
// angleFlags: bit 0 folds a label's angle after its offset is turned;
// bit 1 turns the label with the view.
constexpr uint8_t kFoldAfterTurn = 0x1;
constexpr uint8_t kTurnWithView = 0x2;
// Fields of a point instance.
constexpr int32_t kPointLinkField = 0x800;
// The point styles of collected entries are chosen with these map flags.
constexpr uint8_t kCollectedScaleFlags = 1;

// The label style's text flag bits and the DrawText flags they add.
constexpr struct {
  // Text flags 0x05 add 0x800 and 0x02 to the base 0x408, giving 0xC0A. Bits without a row, such
  // as 0x10, add no flag but still make the style one with text.
  uint8_t bit;
  int32_t flag;
} kTextFlagBits[] = {{0x01, 0x800}, {0x02, 0x80}, {0x04, 0x02},
                     {0x08, 0x100}, {0x20, 0x40}, {0x40, 0x01}};

// Appends to the database's perspective label list, growing it by half
// plus one when full; false when the heap has no room.
bool AppendPerspectiveLabel(tMapDatabase& db, const tPerspectiveLabel& label) {
  // The count is held against both the noted capacity and the array's real size, so the write
  // below stays inside the array even if the two differ. Starting empty, the capacity goes 1, 2,
  // 4, 7.
  if (db.labelCount >= db.labelCapacity || db.labelCount >= db.labels.Count()) {
    const int32_t capacity = db.labelCount + db.labelCount / 2 + 1;
    tPerspectiveLabels grown;
    // The old list is still untouched here, so a failed allocation loses only the new label.
    if (!grown.Allocate(capacity)) return false;
    for (int32_t i = 0; i < db.labelCount; ++i) grown[i] = db.labels[i];
    db.labels = grown;
    db.labelCapacity = capacity;
  }
  db.labels[db.labelCount++] = label;
  return true;
}

int32_t TruncatedPixels(int32_t ground, float groundPerPixel) {
  // Dividing as double keeps large ground values exact; a float holds whole numbers exactly only
  // up to 2^24.
  return TruncateToInt(static_cast<double>(ground) / groundPerPixel);
}

tMercatorPos Scaled(const tMercatorPos& p, int32_t unit) {
  // The product is formed in 64 bits and then saturated, since a 32-bit product could overflow.
  return {SaturateToInt(int64_t{p.northing} * unit), SaturateToInt(int64_t{p.easting} * unit)};
}

const tKy5Array<uint8_t>* EnableFlagsOf(tMapRenderer& r, int32_t library) {
  tMapDatabase& db = r.Database();
  return library >= 0 && library < db.enableFlags.Count() ? db.enableFlags.At(library) : nullptr;
}

bool DefinitionEnabled(const tKy5Array<uint8_t>* enable, int32_t definition) {
  // A missing flag array counts as disabled, so a library number out of range in EnableFlagsOf
  // ends up as nothing drawn.
  return enable && definition >= 0 && definition < enable->Count() &&
         ((*enable)[definition] & kEnableDrawn);
}

}  // namespace

tString MapText(tMapText text, int32_t language) {
  if (language < 0 || language >= kLanguageCount) language = 0;
  return tString::FromText(kMapTexts[static_cast<int32_t>(text)][language]);
}

int32_t LabelFont(uint16_t fontSize) {
  // The tests run from large to small and the first match wins: 10 to 12 give font 9, 9 alone
  // gives 2, 7 and 8 give 1, and anything below 7 gives 31.
  if (fontSize >= 15) return 11;
  if (fontSize >= 13) return 10;
  if (fontSize >= 10) return 9;
  if (fontSize == 9) return 2;
  if (fontSize >= 7) return 1;
  return 31;
}

tTextStyle SetTextStyle(tMapRenderer& r, tKY5Library* library, int32_t definition,
                        const tPointSymbol& style) {
  tTextStyle ts;
  ts.hasText = style.textFlags != 0;
  ts.hasIcon = style.icon != 0xFFFF;
  ts.icon =
      library ? library->MapSymbol(static_cast<int16_t>(style.icon), definition) : kNoMapSymbol;
  // A style without text leaves the target's font and colours, and the renderer's label fields, as
  // the previous style set them.
  if (!ts.hasText) return ts;
  for (const auto& b : kTextFlagBits) {
    if (style.textFlags & b.bit) ts.flags |= b.flag;
  }
  tMapDrawTarget& t = r.Target();
  const int32_t font = LabelFont(style.fontSize);
  t.SelectFont(font);
  uint8_t text = style.textColour, back = style.backColour;
  if (t.ColorScheme() == 2 && text == 0) {
    // The dark scheme: black label text would vanish.
    text = 15;
    back = 0;
  }
  t.SetColorValue(1, text);
  t.SetColorValue(2, back);
  r.labelFont = font;
  r.labelTextColour = text;
  r.labelBackColour = back;
  return ts;
}

int32_t FoldLabelAngle(int32_t angle) {
  // The first steps bring the angle into -180 .. 180, the last two turn upside-down text by half a
  // turn. 200 becomes -160 and then 20; 270 becomes -90 and stays, since both limits are allowed.
  angle %= 360;
  if (angle > 180) angle -= 360;
  if (angle < -180) angle += 360;
  if (angle > 90) angle -= 180;
  if (angle < -90) angle += 180;
  return angle;
}

void DrawLabel(tMapRenderer& r, const tString& text, const tPointSymbol& style, int32_t x,
               int32_t y, int32_t flags, bool addViewRotation, int32_t angle) {
  int32_t ox = 0, oy = 0;
  if (style.readMask & kLabelOffsetField) {
    ox = style.labelOffset[0];
    oy = style.labelOffset[1];
  }
  if (style.readMask & kLabelGroundField) {
    const float g = r.view.groundPerPixel;
    // Each ground component replaces its pixel offset only when it is not zero, so a style may mix
    // a ground offset in x with a pixel offset in y.
    if (style.labelGroundOffset.easting != 0) {
      ox = RoundFloatToShort(static_cast<float>(style.labelGroundOffset.easting) / g);
    }
    if (style.labelGroundOffset.northing != 0) {
      oy = RoundFloatToShort(static_cast<float>(style.labelGroundOffset.northing) / g);
    }
  }
  if (addViewRotation) angle += r.view.rotation;
  if (angle != 0) {
    // The order decides which side the offset falls on. At 135 degrees, folding first turns both
    // offset and text by -45; folding afterwards turns the offset by 135 and only the text by -45.
    const bool foldAfter = style.angleFlags & kFoldAfterTurn;
    if (!foldAfter) angle = FoldLabelAngle(angle);
    if (ox != 0 || oy != 0) {
      const int64_t c = IntCosDeg(angle), s = IntSinDeg(angle);
      // Sine and cosine are scaled by 65536, which the shift takes out again. With y pointing down
      // this turns counterclockwise: (10, 0) at 90 degrees becomes (0, -10). Both results are
      // computed before ox is overwritten, because ty still needs the old value.
      const int64_t tx = (ox * c + oy * s) >> 16;
      const int64_t ty = (oy * c - ox * s) >> 16;
      ox = static_cast<int32_t>(tx);
      oy = static_cast<int32_t>(ty);
    }
    if (foldAfter) angle = FoldLabelAngle(angle);
  }
  tString shown = text;
  shown.ReplaceUnit(CharUnit('\r'), CharUnit('\n'));
  if (r.collectLabels) {
    if (shown.IsEmpty()) return;
    tMapDatabase& db = r.Database();
    // The symbol of this point was queued just before, so the text joins its entry rather than
    // making a second one.
    if (r.labelContinued && db.labelCount > 0) {
      db.labels[db.labelCount - 1].text = shown;
      return;
    }
    tPerspectiveLabel label;
    label.x = static_cast<int16_t>(x);
    label.y = static_cast<int16_t>(y);
    // The offset is stored apart from the anchor instead of being added to it as in the direct
    // draw below. The angle enters the entry only through this turned offset.
    label.dx = static_cast<int16_t>(ox);
    label.dy = static_cast<int16_t>(oy);
    label.text = shown;
    label.font = r.labelFont;
    label.textColour = r.labelTextColour;
    label.backColour = r.labelBackColour;
    label.drawFlags = flags;
    AppendPerspectiveLabel(db, label);
    return;
  }
  r.Target().DrawText(x + ox, y + oy, shown, flags, angle);
}

void DrawMapSymbol(tMapRenderer& r, int32_t x, int32_t y, int32_t icon) {
  if (r.collectLabels) {
    tPerspectiveLabel label;
    label.x = static_cast<int16_t>(x);
    label.y = static_cast<int16_t>(y);
    label.icon = icon;
    label.imageList = kMapIconList;
    // Set only when the append worked. Otherwise the following text would overwrite the last
    // entry, which belongs to some earlier point.
    r.labelContinued = AppendPerspectiveLabel(r.Database(), label);
    return;
  }
  r.Target().DrawImage(x, y, icon, tImageHalo::kNone);
}

bool AddPointEntry(tMapRenderer& r, const tString& text, int32_t icon, int32_t library,
                   int16_t definition, int16_t x, int16_t y, int16_t angle) {
  if (r.pointList.Count() >= kMostPointEntries) return false;
  tPointEntry e;
  e.text = text;
  e.icon = icon;
  e.library = library;
  e.definition = definition;
  e.x = x;
  e.y = y;
  e.angle = angle;
  return r.pointList.Append(e);
}

void DrawCollectedPoints(tMapRenderer& r) {
  tGrowableArray<tPointEntry>& list = r.pointList;
  const float scale =
      EffectiveScale(r.view.groundPerPixel, kCollectedScaleFlags, r.settings.detailLevel, true);
  int32_t i = 0;
  while (i < list.Count() && !r.cancel) {
    const tPointEntry& first = list[i];
    tKy5LibraryRef library = r.Database().Library(first.library);
    const tKy5DefinitionRef def =
        library.Get() && DefinitionEnabled(EnableFlagsOf(r, first.library), first.definition)
            ? library->GetFeatureDefinition(first.definition)
            : tKy5DefinitionRef();
    const tPointFeature* point = def.Get() ? def->Point() : nullptr;
    const tPointStyle* style = point ? ChooseStyleEntry(point->styles, scale, r.pass) : nullptr;
    if (!style) {
      ++i;
      continue;
    }
    const tTextStyle ts = SetTextStyle(r, library.Get(), first.definition, style->style);
    const int16_t definition = first.definition;
    // The style is set once and serves the following entries of the same definition number. The
    // first entry always matches, so i moves on and the outer loop ends.
    for (; i < list.Count() && list[i].definition == definition; ++i) {
      const tPointEntry& e = list[i];
      // A style with text draws nothing for a nameless entry, not even its symbol.
      if (ts.hasText && e.text.IsEmpty()) continue;
      const int32_t icon =
          e.icon == -1 ? ts.icon : library->MapSymbol(static_cast<int16_t>(e.icon), definition);
      const bool symbol = ts.hasIcon && icon != kNoMapSymbol;
      r.labelContinued = false;
      if (symbol) DrawMapSymbol(r, e.x, e.y, icon);
      if (ts.hasText) {
        // The entry's angle, such as the direction of a line, is used only when the text stands
        // alone; beside a symbol the label stays level.
        DrawLabel(r, e.text, style->style, e.x, e.y, ts.flags, false, symbol ? 0 : e.angle);
      }
      r.labelContinued = false;
    }
  }
  // Reached after a cancel too, so no entries are left over for the next use of the list.
  list.Clear();
}

void DrawPointFeatures(tMapRenderer& r, tStream& s, const tFeatureDefinition& definition,
                       int32_t definitionIndex, int64_t end, tPointFeatureHooks& hooks) {
  const tPointFeature* prototype = definition.Point();
  if (!prototype || prototype->styles.Count() == 0 || !r.featureLibrary) return;
  // The query comes before the choice of a style, so it also gets headers that have no style entry
  // for this scale.
  if (r.queryMode) {
    QueryPointFeatures(r, s, definition, definitionIndex, end, hooks);
    return;
  }
  const float scale =
      EffectiveScale(r.view.groundPerPixel, r.featureMapFlags, r.settings.detailLevel, true);
  const tPointStyle* entry = ChooseStyleEntry(prototype->styles, scale, r.pass);
  if (!entry) return;
  const tPointSymbol& style = entry->style;
  tKY5Library& library = *r.featureLibrary;
  const tTextStyle ts = SetTextStyle(r, &library, definitionIndex, style);
  const tMapView& view = r.view;

  tKy5Bound bound(s, end);
  while (Ky5Position(s) < bound.End() && !Ky5Failed(s) && !r.cancel) {
    // A fresh copy for each record keeps values of the previous record out; whatever the read does
    // not set keeps the definition's value.
    tPointFeature point = *prototype;
    point.library = r.libraryIndex;
    tKy5Record::ReadFrom(s, point);
    if (Ky5Failed(s)) break;
    const int32_t fields = point.InstanceFields();
    // A symbol of -1 means the style's icon, which SetTextStyle has already mapped through the
    // library.
    const int32_t symbol =
        point.symbol != -1 ? library.MapSymbol(static_cast<int16_t>(point.symbol), definitionIndex)
                           : ts.icon;
    // The name is shown, and tells a shown user item standing at the point.
    const bool named = ts.hasText || r.visibleCount > 0;
    tString text;
    // A category point takes its name from the item alone. When the hook yields no item the text
    // stays empty, and GetLabel is not tried.
    if (named && (fields & kPointLinkField) && point.link.kind == kCategoryLinkKind) {
      // The handle keeps the item while its name is copied.
      const tHandle made = hooks.BuildCategoryItem(library, point);
      if (const tMapItem* item = MapItemOf(made)) text = item->name;
    } else if (named) {
      text = point.GetLabel(r.Database());
    }
    const int32_t unit = point.shape.unit > 0 ? point.shape.unit : 1;
    tMercatorPos world;
    for (int32_t i = 0; i < point.shape.count; ++i) {
      const tMercatorPos* stored = point.shape.PositionAt(i);
      if (!stored) break;
      // The first position is absolute and the later ones are steps from the one before. With unit
      // 4, stored eastings 100 and 5 give 400 and then 420.
      const tMercatorPos step = Scaled(*stored, unit);
      if (i == 0) {
        world = step;
      } else {
        world.northing = SaturateToInt(int64_t{world.northing} + step.northing);
        world.easting = SaturateToInt(int64_t{world.easting} + step.easting);
        WrapMercatorX(world);
      }
      const uint8_t* visibility = point.shape.VisibilityAt(i);
      // Hidden positions are skipped only after the sum above, as is any position outside the
      // view; skipping earlier would shift all later positions of the record.
      if (visibility && *visibility < style.visibility) continue;
      tPoint screen;
      if (!view.WorldToScreenClipped(world, screen)) continue;
      int32_t ox = 0, oy = 0;
      if (style.readMask & kSymbolOffsetField) {
        ox = style.symbolOffset[0];
        oy = style.symbolOffset[1];
      }
      if (style.readMask & kSymbolGroundField) {
        // Unlike in DrawLabel, the ground offset replaces both pixel components here, even where
        // one is zero.
        ox = TruncatedPixels(style.symbolGroundOffset.easting, view.groundPerPixel);
        oy = TruncatedPixels(style.symbolGroundOffset.northing, view.groundPerPixel);
      }
      // The offset's second component counts upwards, against screen y: without rotation, (3, 4)
      // moves the symbol 3 right and 4 up. DrawLabel adds its offset to y, so there a positive
      // value moves down.
      const int32_t x =
          screen.x + TruncateToInt(ox * view.rotationCos) - TruncateToInt(oy * view.rotationSin);
      const int32_t y =
          screen.y - (TruncateToInt(ox * view.rotationSin) + TruncateToInt(oy * view.rotationCos));
      if (IsShownItemHere(r, world, text)) continue;
      // Station points leave here, after the offset and the check for a shown item but before the
      // common symbol and label.
      if (fields & (kTideStationPoint | kCurrentStationPoint)) {
        DrawStationPoint(r, s, point, {x, y});
        continue;
      }
      r.labelContinued = false;
      if (ts.hasIcon && symbol != kNoMapSymbol) DrawMapSymbol(r, x, y, symbol);
      if (ts.hasText && !text.IsEmpty()) {
        // A point's vertex values are its label's angles, in degrees.
        const float* value =
            (point.shape.vertexMask & kVertexValue) ? point.shape.ValueAt(i) : nullptr;
        const int32_t angle = value ? TruncateToInt(*value) : 0;
        DrawLabel(r, text, style, x, y, ts.flags, style.angleFlags & kTurnWithView, angle);
      }
      r.labelContinued = false;
    }
  }
  // The loop is left only by its condition or by break, so the bound is finished after a failed
  // read or a cancel as well.
  bound.Finish();
}

tString ExitLabel(const tString& exitNumber, int32_t mile, int32_t language) {
  tString label = MapText(exitNumber.IsEmpty() ? tMapText::kMile : tMapText::kExit, language);
  label.AppendChar(' ');
  if (exitNumber.IsEmpty()) {
    label.AppendInt(mile);
  } else {
    label.Append(exitNumber);
  }
  return label;
}

bool IsShownItemHere(const tMapRenderer& r, const tMercatorPos& position, const tString& name) {
  const int32_t n = std::min<int32_t>(r.visibleCount, r.visibleItems.Count());
  for (int32_t i = 0; i < n; ++i) {
    const tMapItem* item = MapItemOf(r.visibleItems[i]);
    if (!item) continue;
    const int32_t kind = item->Kind();
    // The cast below holds only for these kinds; a kind added here must be a tPlaceItem.
    if (kind != kMapItemPlace && kind != kMapItemPoint && kind != kMapItemAirport) continue;
    const auto* place = static_cast<const tPlaceItem*>(item);
    const int32_t unit = place->unit > 0 ? place->unit : 1;
    const tMercatorPos at = Scaled({place->north, place->east}, unit);
    // The match is exact, with no tolerance. It works because Scaled applies the same unit and
    // saturation as the drawing, and the name tells apart points that share a position.
    if (at.northing == position.northing && at.easting == position.easting && place->name == name) {
      return true;
    }
  }
  return false;
}

}  // namespace map
