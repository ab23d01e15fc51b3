#include "charts/kernel/area_fill_budget.h"

#include <algorithm>

namespace charts::kernel {

namespace {

constexpr uint64_t kObjectPointsPerByte = 1;
constexpr uint64_t kPassPointsPerByte = 4;
// One chunk of a ring always fits, however small the file.
constexpr uint64_t kLeastBound = 1024;

AreaFillBudget gBudget;

}  // namespace

void AreaFillBudget::BeginPass(uint32_t fileBytes) {
  passLeft_ = std::max<uint64_t>(kPassPointsPerByte * fileBytes, kLeastBound);
}

void AreaFillBudget::EndPass() {
  passLeft_ = kUnbounded;
}

void AreaFillBudget::BeginObject(uint32_t fileBytes) {
  // A chunk of a ring begins with the last point of the one before: a
  // sixteenth more covers those.
  objectLeft_ = std::max<uint64_t>(kObjectPointsPerByte * fileBytes + fileBytes / 16, kLeastBound);
  ringCount_ = 0;
}

bool AreaFillBudget::RepeatsRing(uint32_t position) {
  for (int i = 0; i < ringCount_; ++i) {
    if (rings_[i] == position) return true;
  }
  // Beyond the rings remembered, the points bound alone holds.
  if (ringCount_ < kRingsRemembered) rings_[ringCount_++] = position;
  return false;
}

bool AreaFillBudget::Take(int32_t points) {
  const uint64_t n = static_cast<uint64_t>(std::max(points, 0));
  if (n > objectLeft_ || n > passLeft_) return false;
  objectLeft_ -= n;
  passLeft_ -= n;
  return true;
}

AreaFillBudget& CurrentAreaFillBudget() {
  return gBudget;
}

}  // namespace charts::kernel
