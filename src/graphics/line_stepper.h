#pragma once
// Integer line stepping. Every pixel of the line is handed to a per-pixel
// routine, both ends included, in order from the first end. A line drawn
// backwards takes the same pixels as the same line drawn forwards.

#include <cstdint>
#include <cstdlib>

#include "graphics/layer.h"

namespace graphics {

// plot(x, y) for every pixel from (x1, y1) to (x2, y2).
template <class Plot>
void StepLine(int x1, int y1, int x2, int y2, Plot&& plot) {
  const int64_t dx = std::llabs(int64_t{x2} - x1), dy = std::llabs(int64_t{y2} - y1);
  const int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
  int x = x1, y = y1;
  plot(x, y);
  if (dx >= dy) {
    int64_t err = -dx - (sy < 0 ? 1 : 0);
    while (x != x2) {
      err += 2 * dy;
      if (err >= 0) {
        y += sy;
        err -= 2 * dx;
      }
      x += sx;
      plot(x, y);
    }
  } else {
    int64_t err = -dy - (sx < 0 ? 1 : 0);
    while (y != y2) {
      err += 2 * dx;
      if (err >= 0) {
        x += sx;
        err -= 2 * dy;
      }
      y += sy;
      plot(x, y);
    }
  }
}

// Steps the edge from (x1, y1) to (x2, y2) together with a parallel edge that
// starts at (e, f). For a line with |dx| > |dy|, plot(x, y, other) gets the
// parallel edge's y as other; otherwise plot(x, y, other) gets its x. The
// parallel edge must start ahead along the major axis (or level with the
// first end): the stepping runs on to its far end, the main edge holding its
// last row (column) meanwhile, so the two ends of the band are closed.
template <class Plot>
void StepLineInterpolated(int x1, int y1, int x2, int y2, int e, int f, Plot&& plot) {
  const int64_t dx = std::llabs(int64_t{x2} - x1), dy = std::llabs(int64_t{y2} - y1);
  const int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
  if (dx > dy) {
    const int64_t lead = std::llabs(int64_t{e} - x1);
    int64_t err = -dx - (sy < 0 ? 1 : 0);
    int64_t err2 = err - lead * 2 * dy;
    int x = x1, y = y1, other = f;
    plot(x, y, other);
    const int64_t steps = (int64_t{e} + (x2 - x1) - x1) * sx;
    for (int64_t i = 0; i < steps; ++i) {
      if (x == x2) err -= lead * 2 * dy;
      err += 2 * dy;
      if (err >= 0) {
        y += sy;
        err -= 2 * dx;
      }
      err2 += 2 * dy;
      if (err2 >= 0) {
        other += sy;
        err2 -= 2 * dx;
      }
      x += sx;
      plot(x, y, other);
    }
  } else {
    const int64_t lead = std::llabs(int64_t{f} - y1);
    int64_t err = -dy - (sx < 0 ? 1 : 0);
    int64_t err2 = err - lead * 2 * dx;
    int x = x1, y = y1, other = e;
    plot(x, y, other);
    const int64_t steps = (int64_t{f} + (y2 - y1) - y1) * sy;
    for (int64_t i = 0; i < steps; ++i) {
      if (y == y2) err -= lead * 2 * dx;
      err += 2 * dx;
      if (err >= 0) {
        x += sx;
        err -= 2 * dy;
      }
      err2 += 2 * dx;
      if (err2 >= 0) {
        other += sx;
        err2 -= 2 * dy;
      }
      y += sy;
      plot(x, y, other);
    }
  }
}

}  // namespace graphics
