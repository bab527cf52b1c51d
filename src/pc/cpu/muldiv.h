// Multiplication and division as the 8086 performs them, for both widths.
//
// Division follows the processor's microcode (a restoring shift-and-subtract
// loop) closely enough to leave the same FLAGS: on a divide error the FLAGS
// word pushed for interrupt 0 is visible to the program, so it matters.
// Signed forms work on magnitudes and fix the signs afterwards; a REP prefix
// in front of IMUL or IDIV inverts that sign decision (the microcode shares
// the flag that records the prefix), so the result comes out negated.
#pragma once

#include "pc/cpu/alu.h"

namespace kvo::alu {

template <Width T> struct Product { T low, high; };
template <Width T> struct Division { T quotient, remainder; bool overflow; };

// MUL: CF and OF say whether the high half is nonzero. SF, ZF and PF are
// undefined; they are left as those of the high half.
template <Width T> constexpr Product<T> mul(uint16_t& flags, T a, T b) {
  uint32_t p = uint32_t(a) * b;
  T low = T(p), high = T(p >> kBits<T>);
  uint16_t f = szp(high);
  if (high != 0) f |= flag::kCF | flag::kOF;
  put(flags, flag::kStatus, f);
  return {low, high};
}

// IMUL: CF and OF say whether the high half is more than the sign
// extension of the low half.
template <Width T> constexpr Product<T> imul(uint16_t& flags, T a, T b, bool negate) {
  using S = std::make_signed_t<T>;
  int32_t p = int32_t(S(a)) * int32_t(S(b));
  if (negate) p = -p;
  T low = T(uint32_t(p)), high = T(uint32_t(p) >> kBits<T>);
  uint16_t f = szp(high);
  if (high != (sign_of(low) ? T(~0u) : T(0))) f |= flag::kCF | flag::kOF;
  put(flags, flag::kStatus, f);
  return {low, high};
}

// Unsigned division of high:low by divisor, bit by bit as the microcode
// does it. The first compare detects overflow (high >= divisor, which
// includes a zero divisor) and leaves its flags; otherwise the flags are
// those of the last compare of the loop, with CF clear.
template <Width T> constexpr Division<T> divide_unsigned(uint16_t& flags, T high, T low, T divisor) {
  uint16_t f = flags;
  sub<T>(f, high, divisor);
  if (!(f & flag::kCF)) {
    flags = f;
    return {0, 0, true};
  }
  T a = high, c = low;
  bool carry = true;  // the quotient bits are formed complemented
  for (unsigned i = 0; i < kBits<T>; ++i) {
    const bool out_c = sign_of(c);
    c = T((c << 1) | carry);
    const bool out_a = sign_of(a);
    a = T((a << 1) | out_c);
    if (out_a) {
      a = T(a - divisor);
      carry = false;
    } else {
      T d = sub<T>(f, a, divisor);
      carry = f & flag::kCF;
      if (!carry) a = d;
    }
  }
  c = T((c << 1) | carry);
  put(f, flag::kCF, 0);
  flags = f;
  return {T(~c), a, false};
}

template <Width T> constexpr Division<T> div(uint16_t& flags, T high, T low, T divisor) {
  return divide_unsigned<T>(flags, high, low, divisor);
}

// IDIV: the quotient's magnitude must fit in width-1 bits, so on the 8086
// the most negative quotient (-128, -32768) is a divide error too. The
// remainder takes the dividend's sign.
template <Width T> constexpr Division<T> idiv(uint16_t& flags, T high, T low, T divisor, bool negate) {
  const bool negative_dividend = sign_of(high);
  const bool negative_divisor = sign_of(divisor);
  if (negative_dividend) {
    low = T(-low);
    high = T(~high + (low == 0 ? 1 : 0));
  }
  if (negative_divisor) divisor = T(-divisor);
  Division<T> d = divide_unsigned<T>(flags, high, low, divisor);
  if (d.overflow || sign_of(d.quotient)) return {0, 0, true};
  if ((negative_dividend != negative_divisor) != negate) d.quotient = T(-d.quotient);
  if (negative_dividend) d.remainder = T(-d.remainder);
  return d;
}

}  // namespace kvo::alu
