// The rounded real add and multiply as inline functions, for the code
// that chains many of them (the series of the numeric functions); number.h's
// real_add and real_multiply are these. Operands are RealValues or the
// IntValue 0; errors are raised with signal_error.
//
// A result is made as a 48-bit magnitude (bit 47 set, 16 guard bits), an
// exponent that may be out of the byte's range, and a sign bit.
#pragma once

#include <cstdint>

#include "core/errors.h"
#include "values/number.h"

namespace kvo {

// Odd-tie rounding of the 16 guard bits, range check and packing. The
// rounding has no branch: its direction is a coin toss.
[[gnu::always_inline]] constexpr Number round_and_pack(uint64_t mantissa, int exponent, uint32_t sign) {
  // Adding &7FFF carries into the kept bits exactly when the guard is above half.
  uint64_t m = (mantissa + 0x7FFF) >> 16;
  if (m >> 32) {
    m = kSignBit;
    ++exponent;
  }
  m |= (mantissa & 0xFFFF) == 0x8000 ? 1 : 0;
  if (exponent > 255) signal_error(err::kTooBig);
  if (exponent <= 0) return kFalse;
  return Number{(uint32_t(m) & ~kSignBit) | sign, uint8_t(exponent)};
}

// Sum and difference share one path, so that the operands' signs steer no
// branch: a carry out of 48 bits is normalised by the same shift as a
// cancellation, and drops the lowest guard bit (there is no sticky bit).
[[gnu::always_inline]] constexpr Number add_reals(Number a, Number b) {
  // An operand with exponent 0 can only be the IntValue 0.
  if (b.exponent == 0) return a;
  if (a.exponent == 0) return b;
  if (a.exponent < b.exponent) {
    const Number larger = b;
    b = a;
    a = larger;
  }
  const int shift = a.exponent - b.exponent;
  const uint64_t l = uint64_t(magnitude_of(a)) << 16;
  const uint64_t s = (uint64_t(magnitude_of(b)) << 16) >> (shift < 63 ? shift : 63);
  const bool same_sign = ((a.word ^ b.word) & kSignBit) == 0;
  const uint64_t m = same_sign ? l + s : s < l ? l - s : s - l;
  if (m == 0) return kFalse;
  // At equal exponents the second magnitude may be the larger; its sign wins.
  const uint32_t sign = (s < l ? a.word : b.word) & kSignBit;
  const int z = __builtin_clzll(m) - 16;  // -1 after a carry
  const int exponent = a.exponent - z;
  if (exponent <= 0) return kFalse;
  return round_and_pack((m << (z + 1)) >> 1, exponent, sign);
}

// The top 48 bits of the 64-bit product, the rest dropped.
[[gnu::always_inline]] constexpr Number multiply_reals(Number a, Number b) {
  if (a.exponent == 0 || b.exponent == 0) return kFalse;  // the IntValue 0
  const uint64_t product = uint64_t(magnitude_of(a)) * magnitude_of(b);
  const int k = int(product >> 63);
  return round_and_pack(product >> (15 + k), a.exponent + b.exponent - 128 + k, (a.word ^ b.word) & kSignBit);
}

}  // namespace kvo
