#pragma once
// The program's pseudo-random generator: an additive lagged-Fibonacci generator
// (31 words of state, lags 31 and 3) starting from the classic BSD random()
// state table, with its own seeding. Every step runs under the system lock.

#include <cstdint>

namespace kernel {

class tRandom {
 public:
  // Starts in the initial state, like Init.
  tRandom();

  void Init();
  // The next number, -2^30 .. 2^30 - 1.
  int32_t Next();
  // Mixes the seed with the current output, refills the state and discards
  // 310 numbers; returns the last one discarded.
  int32_t Seed(int32_t seed);

  // State inspection for tests: word i (0 .. 31), front and rear index.
  int32_t Word(int32_t i) const { return static_cast<int32_t>(w_[i]); }
  int32_t Front() const { return front_; }
  int32_t Rear() const { return rear_; }

 private:
  // Word 0 holds the type (3) and is never used by the generator.
  uint32_t w_[32];
  int32_t front_;
  int32_t rear_;
};

// The one program-wide generator.
extern tRandom gRandom;

}  // namespace kernel
