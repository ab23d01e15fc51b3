#include "map/map_renderer.h"

#include <algorithm>
#include <utility>

namespace map {

namespace {

constexpr float kNoBestMap = 1e10f;
constexpr uint8_t kChartSource = 1;
constexpr uint8_t kOutlineOnlySource = 2;

tMercatorRect EntryRect(const tMapIndexEntry& e) {
  return {e.corner1, e.corner2};
}

bool Drawable(const tMapIndexEntry& e, float s) {
  return e.drawLower < s && s <= e.drawUpper;
}

bool Preferred(const tMapIndexEntry& e, float s) {
  return e.preferLower < s && s <= e.preferUpper;
}

bool Inside(const tMercatorRect& b, const tMercatorRect& outer) {
  return b.first.northing >= outer.first.northing && b.second.northing <= outer.second.northing &&
         b.first.easting >= outer.first.easting && b.second.easting <= outer.second.easting;
}

void ResetNode(tBlockNode& node) {
  node.savedPosition = -1;
  node.currentLayer = -1;
  node.readHeader = true;
  node.readPosition = node.dataStart;
  for (int32_t i = 0; i < node.childCount; ++i) ResetNode(node.childNodes[i]);
}

}  // namespace

const tMapIndexEntry* tMapRenderer::MapEntry(const tMapDrawEntry& entry) const {
  const tKy5LibraryRef lib = database_.Library(entry.library);
  if (!lib.Get() || entry.mapIndex < 0 || entry.mapIndex >= lib->mapIndex.Count()) return nullptr;
  return lib->mapIndex.At(entry.mapIndex);
}

void tMapRenderer::SelectMaps() {
  int16_t& count = database_.drawCount[slot];
  tMapDrawList& list = database_.drawList[slot];
  const bool chart = database_.chartTakesOver[slot];
  count = 0;
  list.Reset();
  tMapDrawList fresh;
  if (!fresh.Allocate(kMostDrawnMaps)) return;

  auto libraryTaken = [&](const tKY5Library& lib) {
    if (settings.detailLevel == kDetailOff && lib.description.extraSectionOffset == 0) {
      return false;
    }
    return view.RectInViewWrapped({lib.description.corner1, lib.description.corner2});
  };

  // First walk: the best map at the view's reference point.
  float best = kNoBestMap, bestLower = 0;
  bool won = false, preferredHit = false;
  uint8_t source = 0;
  for (int16_t l = 0; l < database_.libraryCount; ++l) {
    const tKy5LibraryRef lib = database_.Library(l);
    if (!lib.Get() || !libraryTaken(*lib)) continue;
    for (int32_t m = 0; m < lib->mapIndex.Count(); ++m) {
      const tMapIndexEntry& e = lib->mapIndex[m];
      if (!(e.flags & kMapDrawable) || e.overlay != 0) continue;
      if (chart && e.source != kChartSource) continue;
      if (!view.RectContainsReference(EntryRect(e))) continue;
      const float s = Scale(e.flags);
      bool wins = false;
      if (preferredHit) {
        wins = Preferred(e, s) && e.preferUpper < best;
      } else if (Preferred(e, s)) {
        wins = true;
        preferredHit = true;
      } else if (Drawable(e, s)) {
        wins = !won || (s <= e.preferUpper && e.preferUpper < best) ||
               (s > e.preferUpper && e.preferUpper > best);
      }
      if (wins) {
        won = true;
        best = e.preferUpper;
        bestLower = e.preferLower;
        source = e.source;
      }
    }
  }
  if (won && view.groundPerPixel < bestLower) database_.overzoom[slot] = true;

  // Second walk: every drawable map of that source, and the overlays.
  for (int16_t l = 0; l < database_.libraryCount && count < kMostDrawnMaps; ++l) {
    const tKy5LibraryRef lib = database_.Library(l);
    if (!lib.Get() || !libraryTaken(*lib)) continue;
    for (int32_t m = 0; m < lib->mapIndex.Count() && count < kMostDrawnMaps; ++m) {
      const tMapIndexEntry& e = lib->mapIndex[m];
      if (!(e.flags & kMapDrawable)) continue;
      if (chart && e.source != kChartSource) continue;
      if (e.overlay == 0 && e.source != source) continue;
      if (!view.RectInViewWrapped(EntryRect(e)) || !Drawable(e, Scale(e.flags))) continue;
      tMapDrawEntry& d = fresh[count++];
      d.library = l;
      d.mapIndex = m;
      if (lib->description.extraSectionOffset != 0) database_.extraSection[slot] = true;
    }
  }
  if (count == kMostDrawnMaps) {
    list = std::move(fresh);
  } else if (count > 0 && list.Allocate(count)) {
    for (int16_t i = 0; i < count; ++i) list[i] = fresh[i];
  } else {
    count = 0;
  }
}

void tMapRenderer::RemoveCoveredBlocks() {
  int16_t& count = database_.drawCount[slot];
  tMapDrawList& list = database_.drawList[slot];
  for (int16_t i = static_cast<int16_t>(count - 1); i >= 1; --i) {
    tMapDrawEntry& di = list[i];
    const tMapIndexEntry* ei = MapEntry(di);
    if (!ei) continue;
    const tKy5LibraryRef libI = database_.Library(di.library);
    if (ei->overlay != 0 && !libI->isBackground) continue;
    for (int16_t b = 0; b < di.blockCount;) {
      bool covered = false;
      for (int16_t j = static_cast<int16_t>(i - 1); j >= 0 && !covered; --j) {
        if (list[j].library == di.library) continue;
        const tMapIndexEntry* ej = MapEntry(list[j]);
        if (!ej) continue;
        covered = (ej->overlay == 0 || (ei->overlay != 0 && ej->source == kOutlineOnlySource)) &&
                  Inside(di.blocks[b].rectangle, EntryRect(*ej));
      }
      if (!covered) {
        ++b;
        continue;
      }
      for (int16_t k = b; k + 1 < di.blockCount; ++k) di.blocks[k] = di.blocks[k + 1];
      --di.blockCount;
    }
    if (di.blockCount == 0) {
      for (int16_t k = i; k + 1 < count; ++k) list[k] = list[k + 1];
      --count;
    }
  }
  if (count == 0) list.Reset();
}

void tMapRenderer::ResetBlockCursors() {
  for (int16_t i = 0; i < database_.drawCount[slot]; ++i) {
    tMapDrawEntry& d = database_.drawList[slot][i];
    for (int16_t b = 0; b < d.blockCount; ++b) ResetNode(d.blocks[b]);
  }
}

void tMapRenderer::FillRectangle(tMercatorRect r, bool& pathBegun) {
  const tViewRect& m = view.marginRect;
  if (r.second.northing < m.northMin || r.first.northing > m.northMax ||
      r.second.easting < m.eastMin || r.first.easting > m.eastMax) {
    return;
  }
  r.first.northing = std::max(r.first.northing, m.northMin);
  r.first.easting = std::max(r.first.easting, m.eastMin);
  r.second.northing = std::min(r.second.northing, m.northMax);
  r.second.easting = std::min(r.second.easting, m.eastMax);
  const tMercatorPos corners[4] = {{r.first.northing, r.first.easting},
                                   {r.second.northing, r.first.easting},
                                   {r.second.northing, r.second.easting},
                                   {r.first.northing, r.second.easting}};
  tPoint32 screen[4];
  for (int i = 0; i < 4; ++i) {
    transform.ToScreen(view, corners[i].northing, corners[i].easting, screen[i].x, screen[i].y);
    screen[i].x >>= transform.resolutionShift;
    screen[i].y >>= transform.resolutionShift;
  }
  if (!pathBegun) {
    target_.BeginPath();
    pathBegun = true;
  }
  tPolygonCloser closer(view, target_);
  closer.Begin(screen[0], 0);
  for (int i = 1; i < 4; ++i) closer.Add(screen[i]);
  closer.Add(screen[0]);
  closer.End(0);
}

void tMapRenderer::FillMapBackgrounds() {
  target_.SetColor(5, settings.landShading ? kShadedBackgroundColour : kMapBackgroundColour);
  bool pathBegun = false;
  for (int16_t i = 0; i < database_.drawCount[slot]; ++i) {
    const tMapIndexEntry* e = MapEntry(database_.drawList[slot][i]);
    if (!e || e->overlay != 0) continue;
    const int64_t extent = static_cast<int64_t>(e->corner2.northing) - e->corner1.northing;
    if (extent <= 0 || extent > INT32_MAX ||
        !transform.Set(view, static_cast<int32_t>(extent), e->unit)) {
      continue;
    }
    tMercatorRect r = EntryRect(*e);
    view.SubtractOrigin(r.first);
    view.SubtractOrigin(r.second);
    FillRectangle(r, pathBegun);
    // The copy one world width away, for views across the date line.
    const int64_t shift = r.second.easting < 1 ? kWorldWidth : -kWorldWidth;
    auto moved = [&](int32_t east) {
      return static_cast<int32_t>(std::clamp<int64_t>(east + shift, INT32_MIN, INT32_MAX));
    };
    r.first.easting = moved(r.first.easting);
    r.second.easting = moved(r.second.easting);
    FillRectangle(r, pathBegun);
    if (pathBegun) target_.FillPath();
  }
}

}  // namespace map
