// The visit's random generator.
//
// One generator per visit, seeded from the clock mixed with the process id
// and the node; TESK_SEED in the environment seeds it instead, so that tests
// replay a visit exactly.  Random(n) is uniform over 0..n-1, and 0 for any n
// of 0 or less.
#pragma once

#include <cstdint>
#include <functional>

struct RandomGenerator {
  uint64_t state = 0x9E3779B97F4A7C15ull;
};

// Seeds from TESK_SEED when it is set, else from the clock, pid and node.
void SeedRandom(RandomGenerator& rng, int node);
void SeedRandomWith(RandomGenerator& rng, uint64_t seed);
int Random(RandomGenerator& rng, int n);

// One draw: given n, a whole number 0..n-1 (0 when n is 0 or less), exactly
// as Random(n).  A visit carries one (empty: its generator), so a test can
// script every die a routine rolls without a second form of the routine.
using Draw = std::function<int(int)>;
