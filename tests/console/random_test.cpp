// The visit's random generator.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "game/visit/random.h"

namespace {

TEST(RandomGenerator, ZeroOrLessGivesZero) {
  RandomGenerator rng;
  SeedRandomWith(rng, 7);
  // The smallest int is written as a subtraction because 2147483648 does not fit an int before the
  // minus sign is applied.
  for (int n : {0, -1, -32768, -2147483647 - 1}) EXPECT_EQ(Random(rng, n), 0) << n;
}

TEST(RandomGenerator, StaysInRangeAndReachesBothEnds) {
  RandomGenerator rng;
  SeedRandomWith(rng, 12345);
  for (int n : {1, 2, 6, 100, 2147483647}) {
    // Both start outside the valid range, so the first draw replaces them.
    int lo = n, hi = -1;
    for (int i = 0; i < 20000; ++i) {
      int r = Random(rng, n);
      ASSERT_GE(r, 0);
      ASSERT_LT(r, n);
      lo = std::min(lo, r);
      hi = std::max(hi, r);
    }
    // With 20000 draws, missing an end of a range of 100 is practically impossible; for 2147483647
    // the ends cannot be expected, so only the bounds are checked.
    if (n <= 100) {
      EXPECT_EQ(lo, 0) << n;
      EXPECT_EQ(hi, n - 1) << n;
    }
  }
}

TEST(RandomGenerator, TheSameSeedGivesTheSameSequence) {
  RandomGenerator a, b, c;
  SeedRandomWith(a, 99);
  SeedRandomWith(b, 99);
  SeedRandomWith(c, 100);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    int x = Random(a, 1000);
    EXPECT_EQ(x, Random(b, 1000));
    // One difference is enough, since two sequences may agree on single draws.
    differs |= x != Random(c, 1000);
  }
  EXPECT_TRUE(differs);
}

TEST(RandomGenerator, TeskSeedOverridesTheClock) {
  setenv("TESK_SEED", "4242", 1);
  RandomGenerator a, b, fixed;
  SeedRandom(a, 1);
  SeedRandom(b, 7);   // the node does not matter then
  // Removed again so that later tests in this process are seeded without it.
  unsetenv("TESK_SEED");
  SeedRandomWith(fixed, 4242);
  for (int i = 0; i < 20; ++i) {
    int x = Random(fixed, 1 << 30);
    EXPECT_EQ(Random(a, 1 << 30), x);
    EXPECT_EQ(Random(b, 1 << 30), x);
  }
}

TEST(RandomGenerator, NodesSeededAtTheSameMomentDiffer) {
  RandomGenerator a, b;
  SeedRandom(a, 1);
  SeedRandom(b, 2);
  bool differs = false;
  // The wide range makes ten chance matches in a row negligible.
  for (int i = 0; i < 10; ++i) differs |= Random(a, 1 << 30) != Random(b, 1 << 30);
  EXPECT_TRUE(differs);
}

}  // namespace
