// A small seeded generator for the differential tests (splitmix64): a
// fixed seed gives the same cases every run, so a failure repeats.
#pragma once

#include <cstdint>

namespace kvo::test {

struct SplitMix {
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  uint32_t below(uint32_t n) { return uint32_t(next() % n); }
};

}  // namespace kvo::test
