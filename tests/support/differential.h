// Shared by the differential tests: a small seeded generator (splitmix64;
// a fixed seed gives the same cases every run, so a failure repeats) and
// the number of cases, which KVO_DIFFERENTIAL_COUNT overrides for longer runs.
#pragma once

#include <cstdint>
#include <cstdlib>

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

inline uint32_t differential_count(uint32_t default_count) {
  const char* text = std::getenv("KVO_DIFFERENTIAL_COUNT");
  if (text == nullptr) return default_count;
  const long n = std::strtol(text, nullptr, 10);
  return n > 0 ? uint32_t(n) : 1;
}

}  // namespace kvo::test
