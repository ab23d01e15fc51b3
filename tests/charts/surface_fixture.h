#pragma once
// A chart surface over a raster the test owns, and its pictures: one
// character per pixel ('.' for 0, hex digits 1..F), rows top to bottom, so
// that a golden raster is a small table and a mismatch shows as a line diff.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "charts/kernel/chart_draw_state.h"

namespace chart_surface_fixture {

using namespace charts::kernel;

// The pattern the glue registers as dash pattern 0: six one-byte
// sub-patterns.
inline constexpr uint8_t kDashZero[6] = {0x0F, 0x99, 0x49, 0xCC, 0x0F, 0x00};

inline void RegisterDashZero() {
  ChartRegisterPattern(kDashZero, 0, 8, 1, 1, 6);
}

struct TestSurface {
  std::vector<uint32_t> raster;
  ChartSurface s{};

  TestSurface(int32_t width, int32_t height, uint32_t fill = 0) {
    raster.assign(static_cast<size_t>((width + 7) / 8) * height, fill);
    ChartInitDrawState(&s, width, height, raster.data());
  }
  ChartSurface* operator->() { return &s; }
  ChartSurface* get() { return &s; }

  uint8_t At(int32_t x, int32_t row) const {
    return (raster[static_cast<size_t>(row) * s.wordsPerRow + x / 8] >> (4 * (x % 8))) & 0xF;
  }
  // Columns x0 .. x1, rows r0 .. r1, each row ending in '\n'.
  std::string Picture(int32_t x0, int32_t r0, int32_t x1, int32_t r1) const {
    std::string out;
    for (int32_t r = r0; r <= r1; ++r) {
      for (int32_t x = x0; x <= x1; ++x) {
        const uint8_t v = At(x, r);
        out += v == 0 ? '.' : "0123456789ABCDEF"[v];
      }
      out += '\n';
    }
    return out;
  }
  std::string Picture() const { return Picture(0, 0, s.width - 1, s.height - 1); }
  int CountSet() const {
    int n = 0;
    for (int32_t r = 0; r < s.height; ++r)
      for (int32_t x = 0; x < s.width; ++x) n += At(x, r) != 0;
    return n;
  }
};

// Rows of a golden picture written one per line in the source: "\n"-joined.
inline std::string Rows(std::initializer_list<const char*> rows) {
  std::string out;
  for (const char* r : rows) {
    out += r;
    out += '\n';
  }
  return out;
}

// Golden pictures live in tests/charts/golden. With UNIT_WRITE_GOLDEN set in
// the environment a test writes its picture there instead (and skips).
inline std::string GoldenPath(const std::string& name) {
  return std::string(UNIT_SOURCE_DIR) + "/tests/charts/golden/" + name;
}
inline bool WriteGoldenIfAsked(const std::string& name, const std::string& picture) {
  if (!std::getenv("UNIT_WRITE_GOLDEN")) return false;
  std::ofstream(GoldenPath(name)) << picture;
  return true;
}
// The golden picture; a note naming the file when it cannot be read.
inline std::string ReadGolden(const std::string& name) {
  std::ifstream in(GoldenPath(name));
  if (!in) return "(no golden picture " + GoldenPath(name) + ")";
  std::stringstream golden;
  golden << in.rdbuf();
  return golden.str();
}

}  // namespace chart_surface_fixture
