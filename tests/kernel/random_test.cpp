/*
 * Checks the additive generator tRandom against known first values and against a second
 * implementation, tRecurrenceModel, which keeps its whole history instead of a ring with two
 * indexes. Both must be drawn from in step, since seeding depends on the numbers already drawn.
 * The last test needs gRandom untouched by earlier code in the program.
 */
#include "kernel/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace kernel;

namespace {

// The same generator written as the recurrence x[n] = x[n-31] + x[n-3] over
// the initial table taken in the order the indexes visit it; output x[n] >> 1.
class tRecurrenceModel {
 public:
  // The first sum is then x[0] + x[28], word 4 plus word 1, the two words that the starting
  // indexes point at.
  tRecurrenceModel() {
    tRandom fresh;
    // Positions 4 .. 31, then 1 .. 3.
    for (int i = 4; i <= 31; ++i) x_.push_back(static_cast<uint32_t>(fresh.Word(i)));
    for (int i = 1; i <= 3; ++i) x_.push_back(static_cast<uint32_t>(fresh.Word(i)));
  }
  int32_t Next() {
    const size_t n = x_.size();
    x_.push_back(x_[n - 31] + x_[n - 3]);
    return static_cast<int32_t>(x_.back()) >> 1;
  }
  // Seeding refills the state from w[1] and restarts the recurrence there.
  void Reseed(uint32_t w1) {
    uint32_t w[32];
    w[1] = w1;
    for (int i = 1; i <= 30; ++i) w[i + 1] = w[i] * 1103515145u + 12345u;
    x_.clear();
    for (int i = 4; i <= 31; ++i) x_.push_back(w[i]);
    for (int i = 1; i <= 3; ++i) x_.push_back(w[i]);
  }

 private:
  std::vector<uint32_t> x_;
};

TEST(Random, FirstNumberOfAFreshGenerator) {
  tRandom r;
  EXPECT_EQ(r.Word(0), 3);
  EXPECT_EQ(r.Front(), 4);
  EXPECT_EQ(r.Rear(), 1);
  // The output is the new word 4 shifted right by one with its sign kept: half of -137133189,
  // rounded down.
  EXPECT_EQ(r.Next(), -68566595);
  EXPECT_EQ(r.Word(4), -137133189);
}

TEST(Random, IndexesWrapAfter28Calls) {
  tRandom r;
  for (int i = 0; i < 28; ++i) r.Next();
  // The front index runs from 4 past 31 and back to 1, since word 0 is not part of the ring; the
  // rear one gets from 1 to 29.
  EXPECT_EQ(r.Front(), 1);
  EXPECT_EQ(r.Rear(), 29);
  const uint32_t w1 = static_cast<uint32_t>(r.Word(1));
  const uint32_t w29 = static_cast<uint32_t>(r.Word(29));
  r.Next();
  EXPECT_EQ(static_cast<uint32_t>(r.Word(1)), w1 + w29);
  EXPECT_EQ(r.Front(), 2);
  EXPECT_EQ(r.Rear(), 30);
}

TEST(Random, FollowsTheLaggedRecurrence) {
  tRandom r;
  tRecurrenceModel model;
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(r.Next(), model.Next()) << i;
}

TEST(Random, StaysInRange) {
  tRandom r;
  for (int i = 0; i < 20000; ++i) {
    const int32_t v = r.Next();
    ASSERT_GE(v, -(1 << 30));
    ASSERT_LE(v, (1 << 30) - 1);
  }
}

TEST(Random, SeedMixesWithTheCurrentOutputAndDiscards310) {
  tRandom r;
  r.Next();
  r.Next();
  tRecurrenceModel model;
  model.Next();
  model.Next();
  const int32_t seed = 0x12345678;
  // Seed makes one draw of its own, the third here, and XORs it with the seed to get word 1.
  const int32_t mixed = model.Next() ^ seed;
  model.Reseed(static_cast<uint32_t>(mixed));
  int32_t last = 0;
  for (int i = 0; i < 310; ++i) last = model.Next();
  EXPECT_EQ(r.Seed(seed), last);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(r.Next(), model.Next()) << i;
}

TEST(Random, EqualSeedsGiveEqualSequencesOnlyFromEqualStates) {
  tRandom a, b, c;
  EXPECT_EQ(a.Seed(1000), b.Seed(1000));
  // The extra draw changes the output that the seed is mixed with, so c departs from a and b
  // despite the equal seed.
  c.Next();
  c.Seed(1000);
  int differences = 0;
  for (int i = 0; i < 50; ++i) {
    const int32_t va = a.Next();
    ASSERT_EQ(va, b.Next());
    if (va != c.Next()) ++differences;
  }
  EXPECT_GT(differences, 45);
}

TEST(Random, InitRestoresTheStartState) {
  tRandom r;
  r.Seed(77);
  r.Init();
  EXPECT_EQ(r.Front(), 4);
  EXPECT_EQ(r.Rear(), 1);
  EXPECT_EQ(r.Next(), -68566595);
}

TEST(Random, ProgramWideGeneratorStartsInTheInitialState) {
  // Nothing in this test program draws from it before this test.
  EXPECT_EQ(gRandom.Front(), 4);
  EXPECT_EQ(gRandom.Rear(), 1);
  EXPECT_EQ(gRandom.Word(1), tRandom().Word(1));
}

}  // namespace
