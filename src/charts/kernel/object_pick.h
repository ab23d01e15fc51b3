#pragma once
// The hit tests of the object pick: the point objects and soundings nearest
// a chart position, the line objects passing near it and the area objects
// containing it, handed out one per call in batches of the ten nearest, so
// that a caller can page through any number of objects. And the distance
// between two chart positions that the point test sorts by.
//
// A search: the caller fills the state's filter and reference position and
// calls with restart = 1; each later call (restart = 0) hands out the next
// result. A batch walks every layer of the test's geometry kind; when its
// ten results are handed out the next batch starts after the last distance
// handed out, passing over as many objects at that distance as the batches
// before returned, so objects at equal distance are each handed out once.
//
// Distances: the point test in nautical miles (rhumb line), the line test in
// pixels, the area test 0 for a containing area (with first only, nautical
// miles to the area's box).
//
// Context: the task that uses the map context, under the glue's engine-wide
// mutex; the state belongs to that caller.

#include <cstdint>

#include "charts/kernel/chart_geodesy.h"
#include "charts/kernel/chart_objects.h"
#include "charts/kernel/chart_status.h"
#include "charts/kernel/map_context.h"

namespace charts::kernel {

inline constexpr ChartStatus kPickStateNotValid = 0x8104;

inline constexpr int kPickBatchSize = 10;
// Distances closer than this count as equal.
inline constexpr double kPickDistanceTolerance = 0.0001;
inline constexpr char kPickValidMarker[6] = "VALID";
// The code of the uniqid attribute the filter compares.
inline constexpr int32_t kUniqueIdAttribute = 191;

// Which point objects the point test takes.
enum PickPointKind : uint32_t {
  kPickPointObjects = 0,
  kPickSoundings = 1,
  kPickPointsAndSoundings = 2,
};

struct PickState {
  // "VALID" once a search was started.
  char marker[6];
  // The filter: object class (0 any), unique identifier (0 any) and point
  // kind.
  uint8_t filterClass;
  uint32_t uniqueId;
  uint32_t pointKind;
  // The reference position, chart coordinates.
  int32_t y, x;
  // This batch's results, nearest first, and their distances.
  FeatureContext results[kPickBatchSize];
  double distances[kPickBatchSize];
  // The distance of the previous batch's last result.
  double previousDistance;
  int32_t count;
  // The next result to hand out.
  int32_t next;
  // Objects at the previous distance that this batch passes over (the
  // batches before returned them), and how many it has passed so far.
  int32_t skipCount;
  int32_t skipped;
};

// The hit tests: map, layer class filter (0 any), out, state, restart, clip
// (1: decode with the view and scale tests), all classes (1: ignore the
// view's class switches), first only. 0x80000000 with the next object;
// 0x10008111 when no more are found; 0x8104 when restart is 0 and the state
// was never started; 0x8103 for a missing argument; errors of the layer walk
// and the decoder as they are.
//
// Points (tags 40..45): the point kind filter, distance by ChartDistance;
// pixelX, pixelY are the object's pixel position.
ChartStatus PickPointObjects(MapContext2* map, uint8_t layerClass, FeatureContext* out,
                             PickState* state, int32_t restart, int32_t clip, int32_t allClasses);
// Lines (tags 24..34): taken when the reference pixel lies in the object's
// box, or always with first only; the pixel distance to the nearest vertex
// and, unless first only, to the nearest perpendicular foot inside a
// segment. pixelX, pixelY become the nearest point.
ChartStatus PickLineObjects(MapContext2* map, uint8_t layerClass, FeatureContext* out,
                            PickState* state, int32_t restart, int32_t clip, int32_t allClasses,
                            int32_t firstOnly);
// Areas (tags 24..34): unless first only, the areas whose outer ring holds
// the reference pixel and no hole does, at distance 0. With first only, the
// first area taken, at the distance from the reference to its box.
ChartStatus PickAreaObjects(MapContext2* map, uint8_t layerClass, FeatureContext* out,
                            PickState* state, int32_t restart, int32_t clip, int32_t allClasses,
                            int32_t firstOnly);

// The rhumb-line distance in nautical miles from a to b. With inChartUnits
// 0 both are cell units of the map's view and are converted to chart
// coordinates first. 0x8103 for a missing argument; the first error of a
// conversion or of the geodetic functions as it is.
ChartStatus ChartDistance(const MapContext2* map, const ChartPoint* a, const ChartPoint* b,
                          int32_t inChartUnits, double* distance);

}  // namespace charts::kernel
