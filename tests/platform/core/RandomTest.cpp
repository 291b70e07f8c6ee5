/*
 * Checks the random generator for repeatability by seed, the bounds of its integer and real
 * ranges, and the saving and restoring of its state. The generator is static and shared, so a draw
 * in one place moves the sequence for whoever draws next. The tests therefore call InitState
 * before they rely on drawn values.
 */
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace platform {
namespace {

TEST(Random, SameSeedGivesSameSequence) {
  Random::InitState(42);
  std::vector<float> first;
  for (int i = 0; i < 16; ++i) first.push_back(Random::Range(-1.0f, 1.0f));
  Random::InitState(42);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(first[i], Random::Range(-1.0f, 1.0f));
  Random::InitState(43);
  int same = 0;
  // One chance match between the two sequences is tolerated; two or more would mean the seed
  // hardly matters.
  for (int i = 0; i < 16; ++i) same += first[i] == Random::Range(-1.0f, 1.0f) ? 1 : 0;
  EXPECT_LT(same, 2);
}

TEST(Random, EntropySeedsDifferAndTheSeedInUseIsKnown) {
  std::set<std::uint32_t> seeds;
  for (int i = 0; i < 8; ++i) seeds.insert(Random::EntropySeed());
  EXPECT_GE(seeds.size(), 7u) << "eight draws of 32 bits hardly ever repeat";
  Random::InitState(4294967295u);
  EXPECT_EQ(Random::seed(), 4294967295u);
  Random::ResetStatics();
  EXPECT_EQ(Random::seed(), Random::kDefaultSeed);
}

TEST(Random, IntegerRangeIsHalfOpenAndCoversEveryValue) {
  Random::InitState(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = Random::Range(0, 100);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 100);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 100u);
  EXPECT_EQ(Random::Range(5, 5), 5);
  // A reversed range does not fail or swap its ends: it gives the first argument, as the empty
  // range 5 to 5 does.
  EXPECT_EQ(Random::Range(5, 3), 5);
  for (int i = 0; i < 100; ++i) {
    // The width of this range is 4294967295, too large for an int, so computing it in int would
    // overflow.
    const int v = Random::Range(-2147483647 - 1, 2147483647);
    ASSERT_LT(v, 2147483647);
  }
}

TEST(Random, RealRangeIsClosed) {
  Random::InitState(9);
  float lo = 1.0f, hi = -1.0f;
  for (int i = 0; i < 20000; ++i) {
    const float v = Random::Range(-1.0f, 1.0f);
    ASSERT_GE(v, -1.0f);
    ASSERT_LE(v, 1.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_LT(lo, -0.99f);
  EXPECT_GT(hi, 0.99f);
  EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

}  // namespace
}  // namespace platform

TEST(Random, ARestoredStateGoesOnAsIfNothingHadDrawnMeanwhile) {
  platform::Random::InitState(99);
  platform::Random::Value();
  const platform::Random::State saved = platform::Random::GetState();
  const float next = platform::Random::Value();
  platform::Random::InitState(5);
  platform::Random::Range(0, 100);
  platform::Random::SetState(saved);
  EXPECT_EQ(platform::Random::Value(), next);
  // The seed travels with the state: InitState(5) had replaced 99, and SetState brings it back.
  EXPECT_EQ(platform::Random::seed(), 99u);
  platform::Random::ResetStatics();
}
