// The visit's random generator: splitmix64, which is small, fast and good
// enough for dice, and gives the same sequence on every platform.
#include "game/visit/random.h"

#include <chrono>
#include <cstdlib>

#include "shared/process.h"

void SeedRandomWith(RandomGenerator& rng, uint64_t seed) { rng.state = seed; }

void SeedRandom(RandomGenerator& rng, int node) {
  if (const char* fixed = std::getenv("TESK_SEED"); fixed && *fixed) {
    SeedRandomWith(rng, std::strtoull(fixed, nullptr, 10));
    return;
  }
  uint64_t now = static_cast<uint64_t>(
      std::chrono::system_clock::now().time_since_epoch().count());
  const auto pid = static_cast<uint64_t>(tesk::ProcessId());   // asked once: a visit seeds more than once
  SeedRandomWith(rng, now ^ (pid << 32) ^ (static_cast<uint64_t>(node) << 56));
}

static uint64_t RandomNext(RandomGenerator& rng) {
  uint64_t z = (rng.state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

int Random(RandomGenerator& rng, int n) {
  if (n <= 0) return 0;
  // Lemire's multiply-shift: no modulo bias worth the name for n < 2^31.
  return static_cast<int>((RandomNext(rng) >> 32) * static_cast<uint64_t>(n) >> 32);
}
