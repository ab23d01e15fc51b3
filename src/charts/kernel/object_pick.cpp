/*
 * Finds the map objects at a reference position and hands them out one per call, in batches sorted
 * by distance. A batch walks the layers that pass the class tests, decodes their objects, filters
 * them, measures a distance for the test's geometry and inserts the hits into the caller's
 * PickState. Later calls drain that batch, and once a full one is used up, the whole walk runs
 * again, passing over what was handed out before. A search must therefore begin with restart set,
 * and its filter, reference position and view must stay unchanged until it ends. A negative
 * distance means "not hit" throughout, while kernel errors end the batch.
 */
#include "charts/kernel/object_pick.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "charts/kernel/chart_layers.h"
#include "charts/kernel/chart_numeric.h"
#include "charts/kernel/chart_projection.h"
#include "charts/kernel/map_conversions.h"
#include "charts/kernel/object_attributes.h"
#include "charts/kernel/object_catalogue.h"

namespace charts::kernel {

namespace {

// LayerTaken casts the result of ObjectGeometryKind to this type, so the values must stay equal to
// what that function returns.
enum class Geometry { kPoint = 0, kLine = 1, kArea = 2 };

// What one hit test asks of the batch walk.
struct HitTest {
  Geometry geometry;
  uint8_t layerClass;
  uint32_t decodeFlags;
  bool allClasses;
  bool firstOnly;
  // The reference position in pixels (lines and areas).
  ChartPoint pixel;
};

// With a tolerance of 0.0001, 2.00005 equals 2.0 but 2.0002 does not. Both the passing over of
// earlier results and the counting in StartBatch rely on this one test, so they must keep sharing
// it.
bool SameDistance(double a, double b) {
  return std::fabs(a - b) <= kPickDistanceTolerance;
}

// Compares all six bytes, the terminating zero included, so a zeroed state does not pass.
bool IsMarkedValid(const PickState& s) {
  return std::memcmp(s.marker, kPickValidMarker, sizeof s.marker) == 0;
}

// One bit per class code, 32 to a word: code 75 is bit 11 of word 2.
bool ClassSwitchOn(const MapContext2& map, uint8_t code) {
  return (map.walk.classSwitches[code / 32] >> (code % 32) & 1u) != 0;
}

bool IsPointTag(uint16_t tag) {
  return tag == 40 || tag == 41 || tag == 42 || tag == 44 || tag == 45;
}
bool IsSoundingTag(uint16_t tag) {
  return tag == 44 || tag == 45;
}
// The records that carry a part table.
bool IsVectorTag(uint16_t tag) {
  return tag == 24 || tag == 25 || tag == 26 || tag == 32 || tag == 33 || tag == 34;
}

// Decides from the layer alone, so the objects of a refused layer are never decoded.
bool LayerTaken(const MapContext2& map, const LayerContext& layer, const HitTest& test) {
  if (static_cast<Geometry>(ObjectGeometryKind(layer.layerClass)) != test.geometry) return false;
  if (test.layerClass != 0 && layer.layerClass != test.layerClass) return false;
  return test.allClasses || ClassSwitchOn(map, layer.layerClass);
}

bool ObjectTaken(MapContext2& map, FeatureContext& f, const PickState& state,
                 const HitTest& test) {
  // Objects without the geometry the test measures (a tag 54 record keeps
  // the coordinates of the object before it) are not placed at all.
  if (test.geometry == Geometry::kPoint ? !IsPointTag(f.tag) : !IsVectorTag(f.tag)) return false;
  if (state.filterClass != 0 && f.objectClass != state.filterClass) return false;
  // The attribute is read just when an identifier is asked for. An object whose identifier cannot
  // be read counts as no match and does not end the search.
  if (state.uniqueId != 0) {
    AttributeInfo info{};
    if (GetObjectAttribute(&map, &f, &info, kUniqueIdAttribute) != kChartOk) return false;
    if (static_cast<uint32_t>(info.integer) != state.uniqueId) return false;
  }
  // With kPickPointsAndSoundings neither test below applies, and both sorts pass.
  if (test.geometry == Geometry::kPoint) {
    if (state.pointKind == kPickPointObjects && IsSoundingTag(f.tag)) return false;
    if (state.pointKind == kPickSoundings && !IsSoundingTag(f.tag)) return false;
  }
  return true;
}

double PixelDistance(double x, double y, const ChartPoint& p) {
  return std::hypot(x - p.x, y - p.y);
}

// The nearest point of a line object to the reference pixel; -1 when the
// reference lies outside the object's box and first only is not set.
ChartStatus LineDistance(MapContext2& map, LayerContext& layer, FeatureContext& f,
                         const HitTest& test, double& distance) {
  distance = -1;
  const ChartPoint& r = test.pixel;
  // The box corners may come in either order, hence the min and max. Leaving here with -1 spares
  // reading the geometry of lines whose box does not hold the reference.
  const bool inBox = r.x >= std::min(f.boxX1, f.boxX2) && r.x <= std::max(f.boxX1, f.boxX2) &&
                     r.y >= std::min(f.boxY1, f.boxY2) && r.y <= std::max(f.boxY1, f.boxY2);
  if (!inBox && !test.firstOnly) return kChartOk;
  VectorContext vector{};
  MapData data{};
  double best = -1;
  int32_t bestX = 0, bestY = 0;
  // The strict comparison keeps the first of several equally near points.
  auto consider = [&](double d, int32_t x, int32_t y) {
    if (best < 0 || d < best) {
      best = d;
      bestX = x;
      bestY = y;
    }
  };
  // One read delivers one chunk. A result that is neither an error nor kChartOk means more of the
  // same part follows; kChartOk ends a part, and the layer state then tells whether another part
  // comes. The vector context carries the position between reads and must outlive the loop.
  for (;;) {
    const ChartStatus read = ReadObjectGeometry(&map, &layer, &f, &vector, &data);
    if (IsChartError(read)) return read;
    // Values are x, y pairs, so a count of 7 gives 3 points. The clamp keeps the loop inside the
    // buffer whatever count was delivered.
    const int32_t points = std::clamp(data.count, 0, kMapDataValues) / 2;
    const int32_t* v = data.values;
    for (int32_t i = 0; i < points; ++i) {
      consider(PixelDistance(v[2 * i], v[2 * i + 1], r), v[2 * i], v[2 * i + 1]);
      if (test.firstOnly || i == 0) continue;
      // Segments lie within one chunk: a chunk cut by a full buffer begins
      // again with the point it ended on.
      const double ax = v[2 * i - 2], ay = v[2 * i - 1];
      const double dx = v[2 * i] - ax, dy = v[2 * i + 1] - ay;
      const double length2 = dx * dx + dy * dy;
      // A segment of no length has no perpendicular; its vertex counted.
      if (length2 == 0) continue;
      // The foot of the perpendicular as a fraction of the segment. From (0,0) to (10,0) with the
      // reference at (4,3), t is 40/100 = 0.4, the foot is (4,0) and the distance 3.
      const double t = ((r.x - ax) * dx + (r.y - ay) * dy) / length2;
      const double fx = RoundHalfAway(ax + t * dx);
      const double fy = RoundHalfAway(ay + t * dy);
      // A foot beyond the segment's ends is dropped. With the reference at (14,3) in the same
      // example the foot would be (14,0), so the vertex (10,0) stays nearest, at distance 5.
      if (fx < std::min<double>(ax, v[2 * i]) || fx > std::max<double>(ax, v[2 * i]) ||
          fy < std::min<double>(ay, v[2 * i + 1]) || fy > std::max<double>(ay, v[2 * i + 1])) {
        continue;
      }
      consider(PixelDistance(fx, fy, r), static_cast<int32_t>(fx), static_cast<int32_t>(fy));
    }
    if (read == kChartOk && layer.state != kGeometryMoreParts) break;
  }
  // An object that delivered no points keeps the distance -1 and its own pixel position.
  if (best >= 0) {
    distance = best;
    f.pixelX = bestX;
    f.pixelY = bestY;
  }
  return kChartOk;
}

// The crossing parity of one ring with the horizontal ray from the
// reference; the ring is closed from its last point back to its first.
class RingParity {
 public:
  explicit RingParity(const ChartPoint& r) : r_(r) {}

  // The first point makes no edge; it is kept so that Close can join the last point to it.
  void Add(int32_t x, int32_t y) {
    if (!started_) {
      started_ = true;
      firstX_ = x;
      firstY_ = y;
    } else {
      Edge(lastX_, lastY_, x, y);
    }
    lastX_ = x;
    lastY_ = y;
  }
  // Closes the ring; true when the reference lies inside it.
  bool Close() {
    if (started_) Edge(lastX_, lastY_, firstX_, firstY_);
    // The result is copied out before the reset below clears it. The reset keeps the reference and
    // readies the object for the next ring; a ring without points counts as not containing it.
    const bool inside = inside_;
    *this = RingParity(r_);
    return inside;
  }

 private:
  void Edge(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    // One end counts as strictly above the ray's row and the other as on or below it, so a vertex
    // lying exactly on the row is not counted twice. For a reference y of 5, the edge from y 0 to
    // 5 crosses and the one from 5 to 10 does not. Horizontal edges never cross, which keeps the
    // division below from dividing by zero.
    const bool crosses = (ay < r_.y && by >= r_.y) || (by < r_.y && ay >= r_.y);
    if (!crosses) return;
    const double x = ax + (static_cast<double>(r_.y) - ay) * (static_cast<double>(bx) - ax) /
                              (static_cast<double>(by) - ay);
    // The ray runs towards smaller x. In a square from 0 to 10 with the reference at (5,5), the
    // edge at x 0 flips the parity and the edge at x 10 does not, so the result is inside.
    if (x < r_.x) inside_ = !inside_;
  }

  ChartPoint r_;
  bool started_ = false;
  bool inside_ = false;
  int32_t firstX_ = 0, firstY_ = 0, lastX_ = 0, lastY_ = 0;
};

// 0 when the reference pixel lies inside the area and in none of its
// holes, else -1.
ChartStatus AreaContains(MapContext2& map, LayerContext& layer, FeatureContext& f,
                         const HitTest& test, double& distance) {
  distance = -1;
  VectorContext vector{};
  MapData data{};
  RingParity ring(test.pixel);
  bool firstRing = true, inside = false;
  for (;;) {
    const ChartStatus read = ReadObjectGeometry(&map, &layer, &f, &vector, &data);
    if (IsChartError(read)) return read;
    const int32_t points = std::clamp(data.count, 0, kMapDataValues) / 2;
    // A chunk after a full buffer begins with the point the last one ended
    // on; adding it again makes an edge of no length, which never crosses.
    for (int32_t i = 0; i < points; ++i) ring.Add(data.values[2 * i], data.values[2 * i + 1]);
    // A ring is closed just when its part is complete. After a partly read one, the parity carries
    // on into the next chunk.
    if (read == kChartOk) {
      const bool inRing = ring.Close();
      // The first ring is taken as the outer boundary and every later one as a hole.
      if (firstRing) {
        inside = inRing;
        firstRing = false;
      } else if (inRing) {
        inside = false;
      }
      // Outside the outer ring or inside a hole, no later ring can change the answer, so the rest
      // is not read.
      if (!inside) return kChartOk;
    }
    if (read == kChartOk && layer.state != kGeometryMoreParts) break;
  }
  if (inside) distance = 0;
  return kChartOk;
}

// With first only: the distance from the reference to the nearest point of
// the object's box.
ChartStatus AreaBoxDistance(MapContext2& map, const FeatureContext& f, const PickState& state,
                            const HitTest& test, double& distance) {
  distance = -1;
  const ChartPoint reference{state.x, state.y};
  const ChartPoint& r = test.pixel;
  // Clamping gives the reference pixel itself when it lies in the box, otherwise the closest point
  // on the box's edge.
  const ChartPoint nearest{std::clamp(r.x, std::min(f.boxX1, f.boxX2), std::max(f.boxX1, f.boxX2)),
                           std::clamp(r.y, std::min(f.boxY1, f.boxY2), std::max(f.boxY1, f.boxY2))};
  // Inside the box the chart position is used as it is, without a round trip through whole pixels.
  ChartPoint point = reference;
  if (nearest.x != r.x || nearest.y != r.y) {
    ChartPoint cell{};
    ChartStatus s = MapPixelToCell2(&map, &nearest, &cell);
    if (IsChartError(s)) return s;
    s = MapCellToChart2(&map, &cell, &point);
    if (IsChartError(s)) return s;
  }
  // A distance that cannot be computed drops this object alone, whereas a failed conversion above
  // ends the batch.
  if (IsChartError(ChartDistance(&map, &reference, &point, 1, &distance))) distance = -1;
  return kChartOk;
}

// The unit depends on the test, so distances compare just within one search.
ChartStatus Distance(MapContext2& map, LayerContext& layer, FeatureContext& f,
                     const PickState& state, const HitTest& test, double& distance) {
  switch (test.geometry) {
    case Geometry::kPoint: {
      const ChartPoint position{f.x, f.y}, reference{state.x, state.y};
      if (IsChartError(ChartDistance(&map, &position, &reference, 1, &distance))) distance = -1;
      return kChartOk;
    }
    case Geometry::kLine:
      return LineDistance(map, layer, f, test, distance);
    case Geometry::kArea:
      return test.firstOnly ? AreaBoxDistance(map, f, state, test, distance)
                            : AreaContains(map, layer, f, test, distance);
  }
  return kChartOk;
}

// Inserts a result after those at equal distance; false when not taken.
bool InsertResult(PickState& s, const FeatureContext& f, double distance) {
  // The walk meets objects in the same order in every batch, and equal distances keep that order,
  // so the first skipCount objects at this distance are those already handed out.
  if (SameDistance(distance, s.previousDistance)) {
    // The batches before handed these out already.
    if (s.skipped < s.skipCount) {
      ++s.skipped;
      return false;
    }
  } else if (distance < s.previousDistance) {
    return false;
  }
  int32_t at = s.count;
  while (at > 0 && s.distances[at - 1] > distance) --at;
  // The place is past the end when the batch is full and none of its results is farther than this
  // one.
  if (at >= kPickBatchSize) return false;
  // In a full batch 9 results are kept and the tenth is overwritten by the shift; with 3 results
  // all 3 are kept.
  const int32_t kept = std::min(s.count, kPickBatchSize - 1);
  for (int32_t i = kept; i > at; --i) {
    s.results[i] = s.results[i - 1];
    s.distances[i] = s.distances[i - 1];
  }
  s.results[at] = f;
  s.distances[at] = distance;
  s.count = std::min(s.count + 1, kPickBatchSize);
  return true;
}

void StartBatch(PickState& s, bool restart) {
  if (restart) {
    s.previousDistance = 0;
    s.skipCount = 0;
  } else {
    // Needs a batch with results; RunHitTest gets here without restart just after a full one.
    const double last = s.distances[s.count - 1];
    // A cleared previous distance of 0 is a distance like any other here:
    // areas all lie at 0, and each further batch of them must pass over
    // every batch before it.
    if (SameDistance(s.previousDistance, last)) {
      // The whole batch lay at the previous distance. With 25 areas at 0, the batches pass over 0,
      // 10 and 20 objects and return 10, 10 and 5.
      s.skipCount += kPickBatchSize;
    } else {
      s.previousDistance = last;
      s.skipCount = 0;
      // If the batch ended with three objects at the same distance, the next one passes over three
      // there and refuses everything nearer.
      for (int32_t i = 0; i < s.count; ++i) {
        if (SameDistance(s.distances[i], last)) ++s.skipCount;
      }
    }
  }
  s.count = 0;
  s.next = 0;
  s.skipped = 0;
}

ChartStatus SearchBatch(MapContext2& map, PickState& state, const HitTest& test) {
  LayerContext layer{};
  for (bool firstLayer = true;; firstLayer = false) {
    ChartStatus s = ReadNextLayer(&map, &layer, firstLayer);
    if (s == kChart2EndOfLayers) return kChartOk;
    if (IsChartError(s)) return s;
    if (!LayerTaken(map, layer, test)) continue;
    // Cleared for each layer but kept between the objects of one layer, because a record may leave
    // the coordinates of the object before it in place.
    FeatureContext f{};
    for (;;) {
      s = DecodeChartObject(&map, &layer, &f, test.decodeFlags);
      if (s == kChart2EndOfObjects) break;
      if (IsChartError(s)) return s;
      if (!ObjectTaken(map, f, state, test)) continue;
      double distance = -1;
      s = Distance(map, layer, f, state, test, distance);
      if (IsChartError(s)) return s;
      if (distance < 0) continue;
      // The batch then holds a single result, so the next call without restart reports the end of
      // the objects.
      if (InsertResult(state, f, distance) && test.firstOnly && test.geometry == Geometry::kArea)
        return kChartOk;
    }
  }
}

// The caller must have checked that next is below count.
ChartStatus HandOut(PickState& s, FeatureContext& out) {
  out = s.results[s.next++];
  return kChartOk;
}

ChartStatus RunHitTest(MapContext2* map, FeatureContext* out, PickState* state, int32_t restart,
                       HitTest test) {
  if (!map || !out || !state) return kChart2MissingArgument;
  PickState& s = *state;
  if (restart) {
    std::memcpy(s.marker, kPickValidMarker, sizeof s.marker);
    StartBatch(s, true);
  } else {
    if (!IsMarkedValid(s)) return kPickStateNotValid;
    if (s.next < s.count) return HandOut(s, *out);
    // A batch that did not fill up has found all that was left, so no further walk is made. After
    // exactly ten objects one more walk runs, finds nothing and ends the search.
    if (s.count < kPickBatchSize) return kChart2EndOfObjects;
    StartBatch(s, false);
  }
  // The line and area tests work in pixels, so the reference is converted through cell units for
  // each batch. The point test measures in chart coordinates and needs no pixel. If a conversion
  // fails, the batch is already empty and later calls report the end.
  if (test.geometry != Geometry::kPoint) {
    const ChartPoint reference{s.x, s.y};
    ChartPoint cell{};
    ChartStatus c = MapChartToCell2(map, &reference, &cell);
    if (IsChartError(c)) return c;
    c = MapCellToPixel2(map, &cell, &test.pixel);
    if (IsChartError(c)) return c;
  }
  const ChartStatus searched = SearchBatch(*map, s, test);
  if (IsChartError(searched)) {
    // A failed batch hands out nothing, now or later.
    s.count = 0;
    return searched;
  }
  if (s.count == 0) return kChart2EndOfObjects;
  return HandOut(s, *out);
}

// Clip and all classes take effect at exactly 1, first only at any non-zero value. The pixel is a
// placeholder until RunHitTest fills it in.
HitTest MakeTest(Geometry geometry, uint8_t layerClass, int32_t clip, int32_t allClasses,
                 int32_t firstOnly) {
  return {geometry, layerClass, clip == 1 ? kTestView | kTestScale : 0u, allClasses == 1,
          firstOnly != 0, {0, 0}};
}

}  // namespace

ChartStatus PickPointObjects(MapContext2* map, uint8_t layerClass, FeatureContext* out,
                             PickState* state, int32_t restart, int32_t clip, int32_t allClasses) {
  return RunHitTest(map, out, state, restart,
                    MakeTest(Geometry::kPoint, layerClass, clip, allClasses, 0));
}

ChartStatus PickLineObjects(MapContext2* map, uint8_t layerClass, FeatureContext* out,
                            PickState* state, int32_t restart, int32_t clip, int32_t allClasses,
                            int32_t firstOnly) {
  return RunHitTest(map, out, state, restart,
                    MakeTest(Geometry::kLine, layerClass, clip, allClasses, firstOnly));
}

ChartStatus PickAreaObjects(MapContext2* map, uint8_t layerClass, FeatureContext* out,
                            PickState* state, int32_t restart, int32_t clip, int32_t allClasses,
                            int32_t firstOnly) {
  return RunHitTest(map, out, state, restart,
                    MakeTest(Geometry::kArea, layerClass, clip, allClasses, firstOnly));
}

ChartStatus ChartDistance(const MapContext2* map, const ChartPoint* a, const ChartPoint* b,
                          int32_t inChartUnits, double* distance) {
  if (!map || !a || !b || !distance) return kChart2MissingArgument;
  // Copies, so that the conversion to chart coordinates leaves the caller's points unchanged.
  ChartPoint from = *a, to = *b;
  if (inChartUnits == 0) {
    ChartStatus s = MapCellToChart2(map, a, &from);
    if (IsChartError(s)) return s;
    s = MapCellToChart2(map, b, &to);
    if (IsChartError(s)) return s;
  }
  // A rhumb line is straight on a Mercator chart, so the course is taken from the chart points,
  // and the distance then follows from the geographic positions and that course. An error before
  // the last step leaves the distance unwritten.
  double course = 0;
  ChartStatus s = ChartBearing(&from, &to, &course);
  if (IsChartError(s)) return s;
  ChartGeoPoint geoFrom{}, geoTo{};
  s = ChartMercatorToGeo(&from, &geoFrom);
  if (IsChartError(s)) return s;
  s = ChartMercatorToGeo(&to, &geoTo);
  if (IsChartError(s)) return s;
  s = ChartRhumbDistance(&geoFrom, &geoTo, course, distance);
  if (IsChartError(s)) return s;
  return kChartOk;
}

}  // namespace charts::kernel
