/*
 * Reads line features from a stream, draws them with a pen chosen for the scale, and gathers spots
 * along them for their names. DrawLineFeatures sets the pen once through SetLineStyle, then turns
 * the point deltas of a feature into sub-pixel vectors with ScreenDelta and feeds them to a
 * tLineWalk. The walk merges short vectors, draws the rest and keeps label spots. The names are
 * read after the points, so the spots wait in the walk until ReadTail is done. The renderer's
 * lineLabelCounter outlives a feature and spaces names across consecutive ones.
 */
#include "map/map_lines.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "kernel/numeric.h"
#include "map/ky5_library.h"
#include "map/ky5_stream.h"
#include "map/map_database.h"
#include "map/map_points.h"
#include "map/map_query.h"

namespace map {

namespace {

// Deltas move at most this many doublings up to the map's unit.
constexpr int32_t kMostUnitShift = 16;
// Label positions further off the screen than this are not kept.
constexpr int32_t kLabelMargin = 100;

// Colours 0 to 21 go through the renderer's colour map; higher ones pass unchanged.
uint8_t MappedColour(const tMapRenderer& r, uint8_t colour) {
  return colour < 22 ? r.colourMap[colour] : colour;
}

int64_t Clamp64(int64_t v) {
  return std::clamp(v, -kMostSubPixels, kMostSubPixels);
}

// The screen direction of a sub-pixel vector in degrees, folded for text:
// -90 .. 90, near-level lines level and near-vertical ones vertical.
int32_t LineLabelAngle(int64_t dx, int64_t dy) {
  // Halving both keeps the direction while bringing them into int32 range for the arctangent.
  while (std::llabs(dx) > INT32_MAX / 2 || std::llabs(dy) > INT32_MAX / 2) {
    dx /= 2;
    dy /= 2;
  }
  // Screen y grows downward, so dy is negated to make a rising line's angle positive.
  int32_t a = FoldLabelAngle(IntAtan2Deg(static_cast<int32_t>(-dy), static_cast<int32_t>(dx)));
  // So 3 becomes 0 and 87 becomes 90, while 5 and 85 stay as they are.
  if (a >= -4 && a <= 4) a = 0;
  if (a > 85) a = 90;
  if (a < -85) a = -90;
  return a;
}

struct tLabelSpot {
  int16_t x;
  int16_t y;
  int16_t angle;
};

// The walk of one feature's points on the screen.
class tLineWalk {
 public:
  tLineWalk(tMapRenderer& r, const tLinePen& pen, bool labels)
      : r_(r), pen_(pen), labels_(labels), half_(r.view.screenSize.x / 2) {}

  // Starts at a sub-pixel position. With moveFirst the first vector is taken as a move and not
  // drawn, as for a scaled shape, whose first delta leads from its anchor to its outline.
  void Begin(int64_t x, int64_t y, bool packed, bool moveFirst) {
    x_ = x;
    y_ = y;
    dx_ = dy_ = 0;
    packed_ = packed;
    move_ = moveFirst;
    emitted_ = false;
    due_ = 0;
    angle_ = 0;
  }

  void Step(int64_t ddx, int64_t ddy, bool zero, bool last) {
    if (zero) {
      // A zero delta lifts the pen: the pending vector is drawn first, then the next nonzero delta
      // becomes a move. In an unpacked feature the run towards the next name starts over as well.
      if (dx_ != 0 || dy_ != 0) Emit();
      move_ = true;
      if (!packed_) r_.lineLabelCounter = 0;
      return;
    }
    dx_ = Clamp64(dx_ + ddx);
    dy_ = Clamp64(dy_ + ddy);
    // Comes after the sums, since Count takes the label angle from the pending vector with this
    // delta in it. Moves add nothing to the run.
    if (labels_ && !move_) Count(ddx, ddy);
    const int64_t one = r_.transform.subPixel;
    // A move goes out at once, so it is not merged with the drawn vector after it. The last delta
    // is forced out just when nothing was emitted before, which lets a line smaller than a pixel
    // still show; a longer line drops such a remainder.
    if (move_ || std::llabs(dx_) >= one || std::llabs(dy_) >= one || (last && !emitted_)) Emit();
  }

  int32_t SpotCount() const { return spotCount_; }
  const tLabelSpot& Spot(int32_t i) const { return spots_[i]; }

 private:
  void Count(int64_t ddx, int64_t ddy) {
    const int32_t shift = r_.transform.resolutionShift;
    const int64_t run = (std::llabs(ddx) + std::llabs(ddy)) >> shift;
    const int32_t h = half_;
    int32_t& counter = r_.lineLabelCounter;
    // The counter holds pixels run, as |x| + |y|, and a name falls due when it passes half the
    // screen width. With half 400 and a counter of 133, a run of 300 gives 433: one name, 33 left.
    // A run of 2500 gives 2633, then 2233, then 1833; more is 1432 / 800 + 1 = 2, so 3 names are
    // due and 233 is left.
    counter = SaturateToInt(int64_t{counter} + run);
    if (h <= 0 || counter <= h) return;
    counter -= h;
    int32_t n = 1;
    if (counter > h) counter -= h;
    if (counter > h) {
      // One more name for every full screen width still run.
      const int32_t more = (counter - h - 1) / (2 * h) + 1;
      counter = static_cast<int32_t>(counter - int64_t{2} * h * more);
      n += more;
    }
    angle_ = LineLabelAngle(dx_, dy_);
    if (angle_ != 0 && ((std::llabs(dx_) + std::llabs(dy_)) >> shift) < 5 && packed_) {
      // Too short to show the direction: the next segment takes them.
      counter += h;
      n = 0;
    }
    // Stays set until Emit, as the pending vector may still be shorter than a pixel.
    due_ = n;
  }

  void Emit() {
    emitted_ = true;
    const int64_t ex = Clamp64(x_ + dx_), ey = Clamp64(y_ + dy_);
    if (move_) {
      move_ = false;
    } else {
      const int32_t shift = r_.transform.resolutionShift;
      tPoint32 a{SaturateToInt(x_ >> shift), SaturateToInt(y_ >> shift)};
      tPoint32 b{SaturateToInt(ex >> shift), SaturateToInt(ey >> shift)};
      const bool visible = r_.view.ClipToWideScreen(a, b);
      // Place reads x_, y_, dx_ and dy_, so it must run before they move on below. It is called
      // for a clipped-away vector too, as several names may still fall within the margin.
      if (due_ > 0) Place(a, b, visible);
      if (visible) r_.Target().DrawLine(a.x, a.y, b.x, b.y, pen_.kind, true, 0);
    }
    due_ = 0;
    x_ = ex;
    y_ = ey;
    dx_ = dy_ = 0;
  }

  void Place(tPoint32 a, tPoint32 b, bool visible) {
    if (due_ == 1) {
      // One name sits midway between the ends as they stand after the clip, so it lies on the part
      // that shows.
      if (visible) Keep((a.x + b.x) / 2, (a.y + b.y) / 2);
      return;
    }
    const int32_t shift = r_.transform.resolutionShift;
    const int32_t w = r_.view.screenSize.x, h = r_.view.screenSize.y;
    // Several names divide the unclipped vector evenly: 3 names stand at a quarter, a half and
    // three quarters.
    const int64_t stepX = dx_ / (due_ + 1), stepY = dy_ / (due_ + 1);
    for (int32_t m = 1; m <= due_ && spotCount_ < kMostLineLabels; ++m) {
      const int64_t px = (x_ + m * stepX) >> shift;
      const int64_t py = (y_ + m * stepY) >> shift;
      if (px > -kLabelMargin && px < w + kLabelMargin && py > -kLabelMargin &&
          py < h + kLabelMargin) {
        Keep(static_cast<int32_t>(px), static_cast<int32_t>(py));
      }
    }
  }

  void Keep(int32_t x, int32_t y) {
    // Once the array is full, further spots are dropped.
    if (spotCount_ >= kMostLineLabels) return;
    spots_[spotCount_++] = {static_cast<int16_t>(x), static_cast<int16_t>(y),
                            static_cast<int16_t>(angle_)};
  }

  tMapRenderer& r_;
  const tLinePen& pen_;
  const bool labels_;
  const int32_t half_;
  int64_t x_ = 0, y_ = 0, dx_ = 0, dy_ = 0;
  bool packed_ = true;
  bool move_ = false;
  bool emitted_ = false;
  int32_t due_ = 0;
  int32_t angle_ = 0;
  int32_t spotCount_ = 0;
  tLabelSpot spots_[kMostLineLabels];
};

// Whether the line's names can be shown: one of its name definitions is an
// enabled point kind with a style for this scale and pass.
bool LineLabelsShown(tMapRenderer& r, const tLineFeature& prototype) {
  if (!r.featureLibrary || prototype.nameDefinitions.Count() == 0) return false;
  const tKy5Array<uint8_t>* enable =
      r.libraryIndex >= 0 && r.libraryIndex < r.Database().enableFlags.Count()
          ? r.Database().enableFlags.At(r.libraryIndex)
          : nullptr;
  // The scale is asked for with true here and with false for the line itself, so names and lines
  // may pick their styles at different scales.
  const float scale =
      EffectiveScale(r.view.groundPerPixel, r.featureMapFlags, r.settings.detailLevel, true);
  for (int32_t i = 0; i < prototype.nameDefinitions.Count(); ++i) {
    const int32_t d = prototype.nameDefinitions[i];
    // Without enable flags for the library, or with a definition index outside them, a name counts
    // as not shown.
    if (!enable || d < 0 || d >= enable->Count() || !((*enable)[d] & kEnableDrawn)) continue;
    const tKy5DefinitionRef def = r.featureLibrary->GetFeatureDefinition(d);
    const tPointFeature* point = def.Get() ? def->Point() : nullptr;
    if (point && ChooseStyleEntry(point->styles, scale, r.pass)) return true;
  }
  return false;
}

// The number of doublings from the map's unit up to the feature's.
int32_t UnitShift(int32_t mapUnit, int32_t featureUnit) {
  // The first power of two that reaches the feature's unit, rounded up: map unit 4 and feature
  // unit 32 give 3, and so does 20. A feature unit no larger than the map's gives 0.
  int32_t k = 0;
  while (k < kMostUnitShift && (int64_t{mapUnit} << k) < featureUnit) ++k;
  return k;
}

}  // namespace

void ScreenDelta(int64_t east, int64_t north, int64_t eastToX, int64_t northToX, int64_t northToY,
                 int64_t eastToY, int64_t& dx, int64_t& dy) {
  using tWide = __int128;
  // The products of two 64-bit values are formed in 128 bits, so they cannot overflow before the
  // clamp. Unrotated, with eastToX and northToY equal to f and the others 0, this gives x = east *
  // f and y = -north * f, as north points up the screen.
  const tWide x = tWide{east} * eastToX - tWide{north} * northToX;
  const tWide y = -(tWide{north} * northToY + tWide{east} * eastToY);
  dx = static_cast<int64_t>(std::clamp<tWide>(x, -kMostSubPixels, kMostSubPixels));
  dy = static_cast<int64_t>(std::clamp<tWide>(y, -kMostSubPixels, kMostSubPixels));
}

// Turns a style into a pen and loads its colours, pattern and sizes into the target. The returns
// of false come before the target is touched, so a style that shows nothing leaves both target and
// pen unchanged.
bool SetLineStyle(tMapRenderer& r, const tLineStyle& style, tLinePen& pen) {
  tMapDrawTarget& t = r.Target();
  int32_t w = style.width;
  // In these modes the width is a ground length. At 10 ground units per pixel, 60 gives 6 and is
  // made odd, 7; a width that rounds to 0 is left to minWidth.
  if (style.widthMode >= 1 && style.widthMode <= 3) {
    // Taken as int32: a pen this wide ends at the cap below rather than
    // wrapping to a narrow one.
    w = RoundFloatToInt(static_cast<float>(style.width) / r.view.groundPerPixel);
    if (w < 0) return false;
    if (w != 0) w |= 1;
    w = std::max<int32_t>(w, style.minWidth);
    // Takes the border off both sides; a width of exactly two borders becomes 0 and is refused
    // below.
    if (style.widthMode == 2 && w >= 2 * style.border) w -= 2 * style.border;
    if (style.widthMode == 3) {
      // Two thirds, made odd again: 7 gives 4, then 3. A width of 1 gives 0 and draws nothing.
      w = (2 * w) / 3;
      if (w == 0) return false;
      if (w % 2 == 0) w -= 1;
    }
  }
  if (w <= 0) return false;
  w = std::min(w, kMostLineWidth);
  int32_t kind;
  switch (style.kind) {
    case 2:
      t.SetMarkerPhase(w);
      t.SetLineEndSize(w);
      // Widths 1 and 2 have kinds of their own; 3 and above share the third.
      kind = std::min(w + kLineKindCrossed - 1, kLineKindCrossed + 2);
      break;
    case 3:
    case 4:
    case 5:
      t.SetLineEndSize(w);
      kind = kLineKindPatternedWide + style.kind - 3;
      break;
    default:
      if (style.IsPatterned()) {
        // Patterned widths 1 to 4 map to kinds 4 to 7. Wider ones use half the width as end size,
        // so 9 gives 4, and pen.width carries that half too.
        if (w <= 4) {
          kind = w + 3;
        } else {
          w /= 2;
          t.SetLineEndSize(w);
          kind = kLineKindPatternedWide;
        }
      } else if (w <= 4) {
        // Plain widths 1 to 4 map to kinds 0 to 3.
        kind = w - 1;
      } else {
        t.SetLineEndSize(w);
        kind = kLineKindWide;
      }
      break;
  }
  // Tested apart from the kind, so a style of kind 2 to 5 that is patterned loads its pattern too.
  if (style.IsPatterned()) {
    t.SetLinePattern(style.patternBits, style.patternLength);
    t.SetColorValue(17, MappedColour(r, style.patternColour));
  }
  t.SetColorValue(0, MappedColour(r, style.colour));
  pen.width = static_cast<uint16_t>(w);
  pen.kind = kind;
  return true;
}

// The stream must already stand at the first feature; features are read until end, a failed read
// or a cancel.
void DrawLineFeatures(tMapRenderer& r, tStream& s, const tFeatureDefinition& definition,
                      int32_t definitionIndex, int64_t end) {
  const tLineFeature* prototype = definition.Line();
  if (!prototype) return;
  if (r.queryMode) {
    QueryLineFeatures(r, s, definition, definitionIndex, end);
    return;
  }
  const float scale =
      EffectiveScale(r.view.groundPerPixel, r.featureMapFlags, r.settings.detailLevel, false);
  const tLineStyleEntry* entry = ChooseStyleEntry(prototype->styles, scale, r.pass);
  if (!entry) return;
  tLinePen pen;
  if (!SetLineStyle(r, entry->style, pen)) return;
  const tLineStyle& style = entry->style;
  const int32_t key[4] = {r.libraryIndex, definitionIndex, r.layerNumber, r.pass};
  // Whether names show is looked up again when the library, definition, layer or pass changes, not
  // for each block of features.
  if (!std::equal(key, key + 4, r.lineLabelsKey)) {
    std::copy(key, key + 4, r.lineLabelsKey);
    r.lineLabelsShown = LineLabelsShown(r, *prototype);
  }
  const bool labels = r.lineLabelsShown;
  const int32_t half = r.view.screenSize.x / 2;
  tMapTransform& tf = r.transform;

  tKy5Bound bound(s, end);
  while (Ky5Position(s) < bound.End() && !Ky5Failed(s) && !r.cancel) {
    // A fresh copy of the prototype, so nothing read for one feature carries over into the next.
    tLineFeature work = *prototype;
    work.library = r.libraryIndex;
    tLineInstanceReader reader(s, work);
    if (!reader.ReadHead()) break;
    const int32_t unit = work.shape.unit > 0 ? work.shape.unit : 1;
    const int32_t k = UnitShift(tf.mapUnit, unit);
    tLineWalk walk(r, pen, labels);
    if (reader.PointCount() > 0) {
      tMercatorPos first = reader.FirstPoint();
      // The first point is a position and is scaled to world units here; the later ones are deltas
      // and are shifted by k to the map's unit.
      first.northing = SaturateToInt(int64_t{first.northing} * unit);
      first.easting = SaturateToInt(int64_t{first.easting} * unit);
      r.view.WorldToView(first);
      int32_t x = 0, y = 0;
      tf.ToScreen(r.view, first.northing, first.easting, x, y);
      // Starting at a third of half brings the first name early: on an 800-pixel screen from 133,
      // after 268 pixels instead of 401. A larger count left by the feature before is kept.
      r.lineLabelCounter = labels ? std::max(r.lineLabelCounter, half / 3) : 0;

      int64_t ex = tf.eastToX, nx = tf.northToX, ny = tf.northToY, ey = tf.eastToY;
      const bool shaped = style.IsScaledShape() && work.shape.shapeByte != 0;
      if (shaped) {
        // shapeScale has 16 fraction bits and is brought to the transform's: at a resolutionShift
        // of 8, 65536 becomes 256, one pixel. Shape byte 1 keeps the shape upright on the screen;
        // other values turn it with the view.
        const int32_t down = 16 - tf.resolutionShift;
        if (work.shape.shapeByte == 1) {
          ex = ny = style.shapeScale >> down;
          ey = nx = 0;
        } else {
          ex = ny = RoundToInt(static_cast<double>(style.shapeScale) * r.view.rotationCos) >> down;
          ey = nx = RoundToInt(static_cast<double>(style.shapeScale) * r.view.rotationSin) >> down;
        }
      }
      walk.Begin(x, y, reader.IsPacked(), shaped);
      tShapeVertex v;
      // Counts from 1 because FirstPoint has taken point 0; of 5 points, i = 4 is the last.
      for (int32_t i = 1; reader.NextPoint(v); ++i) {
        const int64_t east = int64_t{v.position.easting} << k;
        const int64_t north = int64_t{v.position.northing} << k;
        const bool zero = east == 0 && north == 0;
        int64_t dx = 0, dy = 0;
        ScreenDelta(east, north, ex, nx, ny, ey, dx, dy);
        walk.Step(dx, dy, zero, i + 1 >= reader.PointCount());
      }
    }
    if (r.cancel) break;
    if (!reader.ReadTail()) break;
    if (walk.SpotCount() > 0) {
      for (int32_t n = 0; n < work.nameRecords.Count(); ++n) {
        // GetLabel works on the feature's own label and names, so they are replaced by this
        // record's before the call. Each record is added at every spot: 2 records and 3 spots give
        // 6 entries.
        const tLineNameRecord& names = work.nameRecords[n];
        work.label = names.label;
        work.names = names.names;
        const tString text = work.GetLabel(r.Database(), r.Units().altitude);
        const int16_t nameDefinition =
            n < work.nameDefinitions.Count() ? work.nameDefinitions[n] : int16_t{-1};
        for (int32_t p = 0; p < walk.SpotCount(); ++p) {
          const tLabelSpot& spot = walk.Spot(p);
          AddPointEntry(r, text, names.symbol, r.libraryIndex, nameDefinition, spot.x, spot.y,
                        spot.angle);
        }
      }
      // Reset just when spots were kept; otherwise the run goes on into the next feature, so a
      // chain of short pieces can earn a name together.
      r.lineLabelCounter = 0;
    }
  }
  // The breaks above come through here as well, so the bound is finished after a cancel or a
  // failed read too.
  bound.Finish();
}

}  // namespace map
