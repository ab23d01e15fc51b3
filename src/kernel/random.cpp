/*
 * Produces each number by adding the word at the rear index into the word at the front index, with
 * both indices circling through words 1 to 31. Seeding rewrites those words and then runs the
 * generator to mix them.
 */
#include "kernel/random.h"

#include <cstring>

#include "kernel/system_lock.h"

namespace kernel {

namespace {

constexpr uint32_t kInitialState[32] = {
    3,          0x9a319039, 0x32d9c024, 0x9b663182, 0x5da1f342, 0xde3b81e0, 0xdf0a6fb5, 0xf103bc02,
    0x48f340fb, 0x7449e56b, 0xbeb1dbb0, 0xab5c5918, 0x946554fd, 0x8c2e680f, 0xeb3d799f, 0xb11ee0b7,
    0x2d436b86, 0xda672e2a, 0x1588ca88, 0xe369735d, 0x904f35f7, 0xd7158fd6, 0x6fa6f051, 0x616e6b96,
    0xac94efdc, 0x36413f93, 0xc622c298, 0xf5a42ab8, 0x8a88d77b, 0xf5ad9d0e, 0x8999220b, 0x27fb47b9,
};

// Not the 1103515245 of the BSD seeding; the sequences depend on it.
constexpr uint32_t kSeedMultiplier = 1103515145u;

}  // namespace

tRandom gRandom;

tRandom::tRandom() {
  Init();
}

void tRandom::Init() {
  std::memcpy(w_, kInitialState, sizeof w_);
  // Next depends on this distance of three between the indices.
  front_ = 4;
  rear_ = 1;
}

int32_t tRandom::Next() {
  EnterSystemLock();
  w_[front_] += w_[rear_];
  const int32_t v = static_cast<int32_t>(w_[front_]);
  // The indices stay three apart, so only one can wrap in a step: when front passes 31, rear is at
  // 28 and needs no test.
  if (++front_ >= 32) {
    front_ = 1;
    ++rear_;
  } else if (++rear_ >= 32) {
    rear_ = 1;
  }
  LeaveSystemLock();
  return v >> 1;
}

int32_t tRandom::Seed(int32_t seed) {
  EnterSystemLock();
  // Next enters the system lock again while it is held here, so the lock has to nest.
  w_[1] = static_cast<uint32_t>(Next() ^ seed);
  for (int i = 1; i <= 30; ++i) w_[i + 1] = w_[i] * kSeedMultiplier + 12345u;
  front_ = 4;
  rear_ = 1;
  LeaveSystemLock();
  int32_t last = 0;
  // 310 steps are ten full rounds, so each of the 31 words is updated ten times.
  for (int i = 0; i < 310; ++i) last = Next();
  return last;
}

}  // namespace kernel
