// PROVISIONAL integer trigonometry, replaced by the numeric utilities.
#include "kernel/numeric.h"

#include <array>
#include <cmath>

namespace {

const std::array<int32_t, 91>& CosTable() {
  static const std::array<int32_t, 91> table = [] {
    std::array<int32_t, 91> t{};
    for (int i = 0; i <= 90; ++i) {
      t[i] = static_cast<int32_t>(std::lround(std::cos(i * M_PI / 180.0) * 65536.0));
    }
    t[90] = 0;
    return t;
  }();
  return table;
}

}  // namespace

int32_t IntCosDeg(int32_t angle) {
  int32_t a = angle % 360;
  if (a < 0) a += 360;
  const auto& t = CosTable();
  if (a <= 90) return t[a];
  if (a <= 180) return -t[180 - a];
  if (a <= 270) return -t[a - 180];
  return t[360 - a];
}

int32_t IntSinDeg(int32_t angle) {
  return IntCosDeg(static_cast<int32_t>(static_cast<int64_t>(angle) - 90));
}
