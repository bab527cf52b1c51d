// The timer divisors of the 256 pitches SOUND plays: quarter-semitone
// steps with pitch 88 at 440 Hz (divisor 2712), pitch 52 middle C and
// pitch 0 at 123.5 Hz (9664) up to pitch 255 at 4910 Hz (243).
#pragma once

#include <cstdint>

namespace kvo {

extern const uint8_t kPitchDivisors[512];

inline uint16_t pitch_divisor(uint8_t pitch) {
  return uint16_t(kPitchDivisors[pitch] | kPitchDivisors[256 + pitch] << 8);
}

}  // namespace kvo
