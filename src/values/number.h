// Numeric values: a 32-bit word and an exponent byte.
//
// Exponent 0: an IntValue, the word a two's complement integer.
// Exponent 1 to 255: a RealValue, (1 + f/2^31) * 2^(E-128), where the word's
// bit 31 is the sign and bits 0 to 30 the fraction f. There is no real zero:
// zero is always the IntValue 0. All arithmetic works on these bits with
// integer operations only (no host floating point).
#pragma once

#include <cstdint>

#include "pc/address_space.h"

namespace kvo {

struct Number {
  uint32_t word = 0;
  uint8_t exponent = 0;

  constexpr bool is_int() const { return exponent == 0; }
  constexpr bool is_zero() const { return exponent == 0 && word == 0; }
  constexpr int32_t as_int() const { return int32_t(word); }
  constexpr bool operator==(const Number&) const = default;
};

constexpr Number int_value(int32_t v) { return Number{uint32_t(v), 0}; }
constexpr Number real_value(uint8_t exponent, uint32_t mantissa_word) { return Number{mantissa_word, exponent}; }
constexpr Number kTrue = int_value(-1);
constexpr Number kFalse = int_value(0);

// Five-byte numeric slot in BASIC memory: word (LSB first), then exponent.
inline Number load_number(const BasicMemory& mem, uint16_t at) {
  return Number{mem.dword(at), mem.byte(uint16_t(at + 4))};
}
inline void store_number_slot(BasicMemory& mem, uint16_t at, Number v) {
  mem.set_word_and_byte(at, v.word, v.exponent);
}

// The operations below whose commonest case (integer operands, an integer
// result) is done inline here; the rest of each is out of line.
Number to_int_of_real(Number real);
Number add_beyond_int32(Number a, Number b);
Number subtract_beyond_int32(Number a, Number b);
Number multiply_beyond_int32(Number a, Number b);
int compare_with_real(Number a, Number b);

// The exact RealValue of an unsigned 32-bit integer (0 gives the IntValue 0).
constexpr Number real_from_unsigned(uint32_t m) {
  if (m == 0) return kFalse;
  const int shifts = __builtin_clz(m);
  return Number{(m << shifts) & 0x7FFFFFFFu, uint8_t(128 + 31 - shifts)};
}

// Conversions. to_int raises "Too big" for magnitudes of 2^31 and more.
// to_real is always inline: every operation of a real and an integer runs
// it, and a call costs more than its few instructions.
[[gnu::always_inline]] constexpr Number to_real(Number v) {
  if (!v.is_int() || v.word == 0) return v;
  const bool negative = v.as_int() < 0;
  Number r = real_from_unsigned(negative ? 0u - v.word : v.word);
  if (negative) r.word |= 0x80000000u;
  return r;
}
inline Number to_int(Number v) { return v.is_int() ? v : to_int_of_real(v); }
inline int32_t to_int32(Number v) { return to_int(v).as_int(); }

// The value of an IntValue, or of a RealValue that is a whole number of
// magnitude 1 to 2^31-1; false for any other real. Such sums are exact in
// both forms, which is what lets a counter be stepped in integers.
constexpr bool whole_value(Number v, int32_t& value) {
  if (v.is_int()) {
    value = v.as_int();
    return true;
  }
  if (v.exponent < 0x80 || v.exponent > 0x9E) return false;
  const int fraction_bits = 0x9F - v.exponent;  // 1 to 31
  const uint32_t m = v.word | 0x80000000u;
  if ((m << (32 - fraction_bits)) != 0) return false;
  const int32_t magnitude = int32_t(m >> fraction_bits);
  value = (v.word & 0x80000000u) != 0 ? -magnitude : magnitude;
  return true;
}

// Integers in two's complement (-2^31 stays itself), reals by the sign bit.
constexpr Number negate(Number v) {
  return v.is_int() ? int_value(int32_t(0u - v.word)) : Number{v.word ^ 0x80000000u, v.exponent};
}

// The binary operators of the language; errors are raised with signal_error.
// Integer +, - and * that overflow 32 bits give reals.
inline Number add(Number a, Number b) {
  int32_t sum;
  if ((a.exponent | b.exponent) == 0 && !__builtin_add_overflow(a.as_int(), b.as_int(), &sum)) return int_value(sum);
  return add_beyond_int32(a, b);
}
inline Number subtract(Number a, Number b) {
  int32_t difference;
  if ((a.exponent | b.exponent) == 0 && !__builtin_sub_overflow(a.as_int(), b.as_int(), &difference))
    return int_value(difference);
  return subtract_beyond_int32(a, b);
}
inline Number multiply(Number a, Number b) {
  int32_t product;
  // -2^31 is no integer product: a magnitude of 2^31 becomes a real.
  if ((a.exponent | b.exponent) == 0 && !__builtin_mul_overflow(a.as_int(), b.as_int(), &product) &&
      product != INT32_MIN)
    return int_value(product);
  return multiply_beyond_int32(a, b);
}
Number divide(Number a, Number b);
Number power(Number a, Number b);
Number int_divide(Number a, Number b);     // DIV
Number int_remainder(Number a, Number b);  // MOD
Number bit_and(Number a, Number b);
Number bit_or(Number a, Number b);
Number bit_eor(Number a, Number b);

// -1, 0 or 1 as a is below, equal to or above b.
inline int compare(Number a, Number b) {
  if ((a.exponent | b.exponent) != 0) return compare_with_real(a, b);
  return (a.as_int() > b.as_int()) - (a.as_int() < b.as_int());
}

// The real operations alone, for callers that already hold reals (the maths
// functions, number conversion). Each operand must be a RealValue or the
// IntValue 0; the result is a RealValue or the IntValue 0.
Number real_add(Number a, Number b);
Number real_subtract(Number a, Number b);
Number real_multiply(Number a, Number b);
Number real_divide(Number a, Number b);

// Bit-level views of a value.
constexpr uint32_t kSignBit = 0x80000000u;
constexpr bool is_negative(Number v) { return v.is_int() ? int32_t(v.word) < 0 : (v.word & kSignBit) != 0; }
// A real's 32-bit magnitude with its leading 1 restored.
constexpr uint32_t magnitude_of(Number real) { return real.word | kSignBit; }

}  // namespace kvo
