// A frozen copy of the number arithmetic and the numeric functions as they
// were before their fast paths, kept as the reference that the differential
// test compares the live code with, bit for bit and error for error.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/errors.h"
#include "values/maths.h"
#include "values/number.h"

namespace kvo::arithmetic_reference {

// The names carry a prefix because argument-dependent lookup would otherwise
// find the live functions beside them.
inline Number ref_to_real(Number v);
// The helpers below fall back on these functions before their bodies appear, and ref_power calls
// the logarithm and exponential defined near the end, so the declarations must stay ahead of them.
inline Number ref_real_add(Number a, Number b);
inline Number ref_real_subtract(Number a, Number b);
inline Number ref_natural_log(Number x);
inline Number ref_exponential(Number x);

namespace {

constexpr uint64_t kMask48 = (uint64_t(1) << 48) - 1;

// A real result in the making: 48-bit magnitude (bit 47 set), exponent
// (possibly out of the byte's range) and sign bit.
struct Wide {
  uint64_t mantissa;
  // Kept as an int so that sums, normalising shifts and rounding carries can leave 0..255 before
  // round_and_pack tests the range.
  int exponent;
  uint32_t sign;
};

// Odd-tie rounding of the low 16 guard bits, range check and packing.
Number round_and_pack(Wide w) {
  uint32_t m = uint32_t(w.mantissa >> 16);
  uint32_t guard = uint32_t(w.mantissa & 0xFFFF);
  if (guard > 0x8000) {
    // Rounding 0xFFFFFFFF up wraps to 0, so the mantissa becomes 0x80000000 with the exponent one
    // higher. The range check has to follow, since this carry can push 255 to 256.
    if (++m == 0) {
      m = kSignBit;
      ++w.exponent;
    }
  } else if (guard == 0x8000) {
    // An exact half sets the lowest bit instead of adding one: 0x80000000 becomes 0x80000001, but
    // 0x80000001 stays as it is. No carry can arise here.
    m |= 1;
  }
  if (w.exponent > 255) signal_error(err::kTooBig);
  if (w.exponent <= 0) return kFalse;
  return Number{(m & ~kSignBit) | w.sign, uint8_t(w.exponent)};
}

int leading_zeros32(uint32_t v) { return __builtin_clz(v); }  // v != 0
int leading_zeros64(uint64_t v) { return __builtin_clzll(v); }  // v != 0

Number int_add_or_real(int32_t a, int32_t b) {
  int32_t sum;
  if (!__builtin_add_overflow(a, b, &sum)) return int_value(sum);
  // Reached only when the sum leaves the int32 range, as 2147483647 + 1 does, giving the real
  // 2147483648. Both operands convert exactly, and the sum still fits the 32-bit mantissa.
  return ref_real_add(ref_to_real(int_value(a)), ref_to_real(int_value(b)));
}

Number int_subtract_or_real(int32_t a, int32_t b) {
  int32_t diff;
  if (!__builtin_sub_overflow(a, b, &diff)) return int_value(diff);
  return ref_real_subtract(ref_to_real(int_value(a)), ref_to_real(int_value(b)));
}

// Subtracting in unsigned arithmetic gives 0x80000000 for the most negative integer, where
// negating it as a signed value would overflow.
uint32_t unsigned_abs(int32_t v) { return v < 0 ? 0u - uint32_t(v) : uint32_t(v); }

// Integer multiplication; a product of 2^31 or more becomes a real whose
// mantissa is the top 32 bits of the product, truncated.
Number int_multiply(int32_t a, int32_t b) {
  bool negative = (a < 0) != (b < 0);
  uint64_t product = uint64_t(unsigned_abs(a)) * unsigned_abs(b);
  // The limit applies to the magnitude, so a product of exactly -2^31 also becomes a real although
  // an int32 could hold it.
  if (product < (uint64_t(1) << 31)) {
    int32_t p = int32_t(product);
    return int_value(negative ? -p : p);
  }
  int shifts = leading_zeros64(product);
  uint32_t m = uint32_t((product << shifts) >> 32);
  // With the top bit of the product at position 63 - shifts, the exponent is 128 plus that
  // position. For 65536 * 32768 = 2^31, shifts is 32 and the exponent 159, or 0x9F.
  return Number{(m & ~kSignBit) | (negative ? kSignBit : 0), uint8_t(128 + 63 - shifts)};
}

// Unsigned quotient and remainder of |a| / |b|; a zero divisor gives the
// all-ones quotient and the dividend as remainder, as the shift-and-subtract
// loop does.
struct QuotientRemainder {
  uint32_t q, r;
};
QuotientRemainder unsigned_divide(int32_t a, int32_t b) {
  uint32_t ua = unsigned_abs(a), ub = unsigned_abs(b);
  if (ub == 0) return {0xFFFFFFFFu, ua};
  return {ua / ub, ua % ub};
}

// The value of n in the integer-exponent path of power: y is an integer,
// or a real below 2^31 with no fraction bits.
bool integer_exponent(Number y, uint32_t& n, bool& negative) {
  if (y.is_int()) {
    negative = y.as_int() < 0;
    n = unsigned_abs(y.as_int());
    return true;
  }
  if (y.exponent < 0x80 || y.exponent > 0x9E) return false;
  // The count of mantissa bits below the units place, 1 to 31 here. For 3.0 the exponent is 0x81
  // and the magnitude 0xC0000000, so 30 low bits are clear and n is 3; 2.5 has magnitude
  // 0xA0000000 and fails the test.
  int fraction_bits = 0x9F - y.exponent;
  uint32_t m = magnitude_of(y);
  if (fraction_bits > 0 && (m & ((uint32_t(1) << fraction_bits) - 1)) != 0) return false;
  n = m >> fraction_bits;
  negative = is_negative(y);
  return true;
}

}  // namespace

// Shifts the top set bit up to bit 31, where it becomes implicit and leaves room for the sign. For
// 6 the shift is 29, the magnitude 0xC0000000 and the exponent 0x82, which is 1.5 * 4. No bits are
// lost.
inline Number ref_real_from_unsigned(uint32_t m) {
  if (m == 0) return kFalse;
  int shifts = leading_zeros32(m);
  return Number{(m << shifts) & ~kSignBit, uint8_t(128 + 31 - shifts)};
}

inline Number ref_to_real(Number v) {
  // Integer zero passes through unchanged, so code that takes reals must also accept it; the real
  // operations test is_zero before using a mantissa.
  if (!v.is_int() || v.word == 0) return v;
  Number r = ref_real_from_unsigned(unsigned_abs(v.as_int()));
  if (v.as_int() < 0) r.word |= kSignBit;
  return r;
}

inline Number ref_to_int(Number v) {
  if (v.is_int()) return v;
  if (v.exponent < 0x80) return kFalse;
  // From 0x9F the magnitude is at least 2^31, so even a real equal to -2^31 is refused.
  if (v.exponent >= 0x9F) signal_error(err::kTooBig);
  // Shifts out the fraction bits, which truncates towards zero: -2.5 has magnitude 0xA0000000,
  // shifted right by 30 gives 2, and the result is -2.
  uint32_t t = magnitude_of(v) >> (0x9F - v.exponent);
  return int_value(is_negative(v) ? -int32_t(t) : int32_t(t));
}

inline int32_t ref_to_int32(Number v) { return ref_to_int(v).as_int(); }

inline Number ref_negate(Number v) {
  // Unsigned wrap-around leaves the most negative integer unchanged instead of overflowing.
  if (v.is_int()) return int_value(int32_t(0u - v.word));
  return Number{v.word ^ kSignBit, v.exponent};
}

// Aligns the smaller exponent to the larger in 48 bits, then adds or subtracts magnitudes. Bits
// shifted out below the 16 guard bits are dropped and do not influence rounding.
inline Number ref_real_add(Number a, Number b) {
  if (b.is_zero()) return a;
  if (a.is_zero()) return b;
  const Number& large = a.exponent >= b.exponent ? a : b;
  const Number& small = a.exponent >= b.exponent ? b : a;
  int shift = large.exponent - small.exponent;
  uint64_t l = uint64_t(magnitude_of(large)) << 16;
  // Exponents can differ by more than 63, and a shift that long on a 64-bit value is undefined, so
  // everything from 48 up is taken as zero directly.
  uint64_t s = shift >= 48 ? 0 : (uint64_t(magnitude_of(small)) << 16) >> shift;
  Wide w{0, large.exponent, large.word & kSignBit};
  if ((large.word & kSignBit) == (small.word & kSignBit)) {
    w.mantissa = l + s;
    // A carry out of bit 47 needs one shift back: 1.0 + 1.0 gives 2^48, which becomes 2^47 with
    // exponent 0x81, or 2.0.
    if (w.mantissa > kMask48) {
      w.mantissa >>= 1;
      if (++w.exponent > 255) signal_error(err::kTooBig);
    }
    return round_and_pack(w);
  }
  if (s < l) {
    w.mantissa = l - s;
  } else {
    // Possible only with equal exponents, because any alignment shift makes s smaller than l. The
    // result then takes the other operand's sign.
    w.mantissa = s - l;
    w.sign = small.word & kSignBit;
  }
  // Equal magnitudes cancel to plain zero; this also keeps zero away from the leading-zero count,
  // which is undefined for it.
  if (w.mantissa == 0) return kFalse;
  // The distance from the top set bit to bit 47. In 1.5 - 1.0 the difference has its top bit at
  // 46, so z is 1 and the exponent falls to 0x7F, giving 0.5.
  int z = leading_zeros64(w.mantissa) - 16;
  w.exponent -= z;
  if (w.exponent <= 0) return kFalse;
  w.mantissa <<= z;
  return round_and_pack(w);
}

inline Number ref_real_subtract(Number a, Number b) {
  if (b.is_zero()) return a;
  return ref_real_add(a, Number{b.word ^ kSignBit, b.exponent});
}

inline Number ref_real_multiply(Number a, Number b) {
  if (a.is_zero() || b.is_zero()) return kFalse;
  uint64_t product = uint64_t(magnitude_of(a)) * magnitude_of(b);
  // Two magnitudes with bit 31 set give a product with its top bit at 62 or 63, and k tells which.
  // For 1.5 * 1.5 it is 63, so the exponent rises to 0x81 and the mantissa 0x90000000 stands for
  // 2.25.
  int k = (product >> 63) != 0 ? 1 : 0;
  // The lowest 15 or 16 product bits are discarded before rounding, so a product just above a half
  // can still be rounded as a tie.
  Wide w{(product >> (15 + k)) & kMask48, a.exponent + b.exponent - 128 + k,
         (a.word ^ b.word) & kSignBit};
  return round_and_pack(w);
}

// Restoring division, 32 quotient bits with the top one set; the remainder
// rounds the quotient (up above half the divisor's top 16 bits, odd on a
// tie).
inline Number ref_real_divide(Number a, Number b) {
  if (b.is_zero()) signal_error(err::kDivisionByZero);
  if (a.is_zero()) return kFalse;
  uint64_t dividend = magnitude_of(a), divisor = magnitude_of(b);
  // The extra shift for a smaller dividend keeps the quotient between 2^31 and 2^32, so it needs
  // no normalising. For 1 / 3, k is 1, q is 0xAAAAAAAA and the exponent 0x7E.
  int k = dividend < divisor ? 1 : 0;
  uint64_t scaled = dividend << (31 + k);
  uint32_t q = uint32_t(scaled / divisor);
  // Only the top 16 bits of the remainder take part in rounding. In 1 / 3, r is 0x8000 and h is
  // 0x6000, so q goes up to 0xAAAAAAAB.
  uint32_t r = uint32_t(scaled % divisor) >> 16;
  uint32_t h = uint32_t(divisor >> 16) >> 1;
  int exponent = a.exponent - b.exponent + 128 - k;
  if (r > h) {
    if (++q == 0) {
      q = kSignBit;
      ++exponent;
    }
  } else if (r == h) {
    q |= 1;
  }
  if (exponent > 255) signal_error(err::kTooBig);
  if (exponent <= 0) return kFalse;
  return Number{(q & ~kSignBit) | ((a.word ^ b.word) & kSignBit), uint8_t(exponent)};
}

inline Number ref_add(Number a, Number b) {
  if (a.is_int() && b.is_int()) return int_add_or_real(a.as_int(), b.as_int());
  return ref_real_add(ref_to_real(a), ref_to_real(b));
}

inline Number ref_subtract(Number a, Number b) {
  if (a.is_int() && b.is_int()) return int_subtract_or_real(a.as_int(), b.as_int());
  return ref_real_subtract(ref_to_real(a), ref_to_real(b));
}

inline Number ref_multiply(Number a, Number b) {
  if (a.is_int() && b.is_int()) return int_multiply(a.as_int(), b.as_int());
  return ref_real_multiply(ref_to_real(a), ref_to_real(b));
}

inline Number ref_divide(Number a, Number b) { return ref_real_divide(ref_to_real(a), ref_to_real(b)); }

inline Number ref_int_divide(Number a, Number b) {
  int32_t x = ref_to_int32(a), y = ref_to_int32(b);
  uint32_t q = unsigned_divide(x, y).q;
  // Truncates towards zero, so -7 by 2 gives -3. With a zero divisor the all-ones quotient reads
  // as -1 for x >= 0 and as 1 for a negative x; no error is signalled.
  return int_value(int32_t((x < 0) != (y < 0) ? 0u - q : q));
}

inline Number ref_int_remainder(Number a, Number b) {
  int32_t x = ref_to_int32(a), y = ref_to_int32(b);
  uint32_t r = unsigned_divide(x, y).r;
  // The remainder takes the sign of the dividend alone: -7 by 2 leaves -1. A zero divisor gives
  // back x.
  return int_value(int32_t(x < 0 ? 0u - r : r));
}

// These three truncate real operands to integers first, so a magnitude of 2^31 or more signals
// kTooBig.
inline Number ref_bit_and(Number a, Number b) { return int_value(ref_to_int32(a) & ref_to_int32(b)); }
inline Number ref_bit_or(Number a, Number b) { return int_value(ref_to_int32(a) | ref_to_int32(b)); }
inline Number ref_bit_eor(Number a, Number b) { return int_value(ref_to_int32(a) ^ ref_to_int32(b)); }

inline int ref_compare(Number a, Number b) {
  if (a.is_int() && b.is_int()) return a.as_int() < b.as_int() ? -1 : a.as_int() > b.as_int() ? 1 : 0;
  a = ref_to_real(a);
  b = ref_to_real(b);
  bool na = is_negative(a), nb = is_negative(b);
  if (na != nb) return na ? -1 : 1;
  int order = 0;
  if (a.exponent != b.exponent) {
    order = a.exponent < b.exponent ? -1 : 1;
  } else if (a.word != b.word) {
    // Both signs agree by now, so the sign bit cancels out and comparing whole words orders the
    // fractions. The order is by magnitude, which is why it is reversed for negatives.
    order = a.word < b.word ? -1 : 1;
  }
  return na ? -order : order;
}

// x ^ y. An integral y is done by square-and-multiply with the ordinary
// operators (so integer powers stay integer while they fit); any other y by
// EXP(y * LN x).
inline Number ref_power(Number x, Number y) {
  if (!x.is_int() || !y.is_int()) {
    x = ref_to_real(x);
    y = ref_to_real(y);
  }
  uint32_t n;
  bool negative;
  if (!integer_exponent(y, n, negative)) {
    if (is_negative(x) || x.is_zero()) signal_error(err::kLogRange);
    return ref_exponential(ref_real_multiply(y, ref_natural_log(x)));
  }
  // Comes before the reciprocal, so zero to the power zero is 1. A zero x with a negative exponent
  // fails in the division instead.
  if (n == 0) return int_value(1);
  if (negative) x = ref_real_divide(Number{0, 0x80}, ref_to_real(x));
  Number result = x;
  // The initial result accounts for the top bit of n, so the loop starts one below it. For n = 5,
  // binary 101, it goes from x to x^2, then x^4 and x^5; for n = 1 it does not run.
  for (int bit = 30 - leading_zeros32(n); bit >= 0; --bit) {
    result = ref_multiply(result, result);
    if ((n >> bit) & 1) result = ref_multiply(result, x);
  }
  return result;
}


// The numeric functions.


namespace {

constexpr Number kOne = real_value(0x80, 0x00000000);
constexpr Number kQuarterPi = real_value(0x7F, 0x490FDAA2);
constexpr Number kHalfPi = real_value(0x80, 0x490FDAA2);
constexpr Number kLn2 = real_value(0x7F, 0x317217F8);
constexpr Number kSqrt2Minus1 = real_value(0x7E, 0x5413CCD0);
constexpr Number kSqrt2Plus1 = real_value(0x81, 0x1A82799A);
constexpr Number kDegreesPerRadian = real_value(0x85, 0x652EE0D3);
constexpr Number kInverseLn10 = real_value(0x7E, 0x5E5BD8A9);
constexpr uint32_t kSqrt2Fraction = 0x3504F333;

// The reduction divisors: 32-bit magnitude with its leading 1, then 16
// more bits; both have exponent &7F.
constexpr uint64_t kQuarterPi48 = 0xC90FDAA22169ull;
constexpr uint64_t kLn2_48 = 0xB17217F7D1CFull;

// Series coefficients c0 ... cn, evaluated by Horner's scheme. The series
// ends at the first coefficient after c0 with exponent &80 or more.
constexpr std::array<Number, 5> kSineSeries{{
    real_value(0x6D, 0x3611A8B7), real_value(0x73, 0xD005DE26), real_value(0x79, 0x088880C0),
    real_value(0x7D, 0xAAAAAA9D), real_value(0x80, 0x00000000)}};
// Like the other tables, this runs from the highest power down to the constant term, the order in
// which series consumes it.
constexpr std::array<Number, 5> kCosineSeries{{
    real_value(0x70, 0x4C78D571), real_value(0x76, 0xB60394AF), real_value(0x7B, 0x2AAA9CC8),
    real_value(0x7E, 0xFFFFFFDD), real_value(0x80, 0x00000000)}};
constexpr std::array<Number, 8> kExponentialSeries{{
    real_value(0x73, 0x942E4072), real_value(0x76, 0x2E4F6F65), real_value(0x79, 0x88026D37),
    real_value(0x7B, 0x2AA0E512), real_value(0x7D, 0xAAAA4F14), real_value(0x7E, 0x7FFFFD56),
    real_value(0x7F, 0xFFFFFFFE), real_value(0x80, 0x00000000)}};
constexpr std::array<Number, 5> kLogarithmSeries{{
    real_value(0x7D, 0x74FBCC48), real_value(0x7E, 0x11FFAEAF), real_value(0x7E, 0x4CCDD98C),
    real_value(0x7F, 0x2AAAA9E3), real_value(0x81, 0x00000000)}};
constexpr std::array<Number, 7> kArctangentSeries{{
    real_value(0x7B, 0x37D8F335), real_value(0x7C, 0xAAB96B91), real_value(0x7C, 0x619741DE),
    real_value(0x7D, 0x92379D7B), real_value(0x7D, 0x4CCC2A5A), real_value(0x7E, 0xAAAAA95C),
    real_value(0x80, 0x00000000)}};

// Checks at compile time that the exponent rule for ending a series stops at the last entry of a
// table, so series can simply count to N.
template <std::size_t N>
constexpr bool ends_only_at_last(const std::array<Number, N>& table) {
  for (std::size_t k = 1; k + 1 < N; ++k)
    if (table[k].exponent >= 0x80) return false;
  return table[N - 1].exponent >= 0x80;
}
static_assert(ends_only_at_last(kSineSeries) && ends_only_at_last(kCosineSeries) &&
              ends_only_at_last(kExponentialSeries) && ends_only_at_last(kLogarithmSeries) &&
              ends_only_at_last(kArctangentSeries));

template <std::size_t N>
Number series(Number t, const std::array<Number, N>& c) {
  Number acc = ref_real_multiply(t, c[0]);
  for (std::size_t k = 1; k < N; ++k) {
    acc = ref_real_add(acc, c[k]);
    // No multiplication follows the last coefficient, which makes it the constant term. With t
    // zero the result is just that coefficient.
    if (k + 1 < N) acc = ref_real_multiply(acc, t);
  }
  return acc;
}

// Zero is left alone so that it never picks up a sign bit.
Number flip_sign(Number v) { return v.is_zero() ? v : Number{v.word ^ kSignBit, v.exponent}; }
Number magnitude(Number real) { return Number{real.word & ~kSignBit, real.exponent}; }

// SIN and COS after the octant is known: q selects the series and the sign.
Number sine_of_octant(uint8_t q, Number r) {
  // Odd octants run backwards, so r becomes pi/4 - r. In octant 1, sin x equals cos(pi/4 - r), and
  // in octant 3 it equals sin(pi/4 - r).
  if (q & 1) r = ref_real_add(flip_sign(r), kQuarterPi);
  Number r2 = ref_real_multiply(r, r);
  Number result = (q & 3) == 0 || (q & 3) == 3 ? ref_real_multiply(series(r2, kSineSeries), r)
                                               : series(r2, kCosineSeries);
  return (q & 4) ? flip_sign(result) : result;
}

void check_trig_range(Number x) {
  // Exponent 0x97 means a magnitude of 2^23 or more. Callers convert x to a real first, as the
  // test looks only at the exponent.
  if (x.exponent >= 0x97) signal_error(err::kAccuracyLost);
}

}  // namespace

// Divides by shift and subtract, one quotient bit per exponent step down to 0x7F, and returns the
// quotient with the remainder. Callers pass a magnitude, never a negative value. For 2 and ln 2
// the quotient is 2 and the remainder about 0.6137.
inline Reduction ref_reduce(Number x, ReductionDivisor divisor) {
  if (x.is_zero()) return {0, kFalse};
  // Below 0.5 x is smaller than either divisor, so it is its own remainder.
  if (x.exponent < 0x7F) return {0, x};
  const uint64_t d = divisor == ReductionDivisor::kQuarterPi ? kQuarterPi48 : kLn2_48;
  uint64_t r = uint64_t(magnitude_of(x)) << 16;
  int e = x.exponent;
  uint8_t q = 0;
  bool bit = r >= d;
  if (bit) r -= d;
  for (;;) {
    // Bit 7 is sticky: once a quotient reaches 128 it stays set, which ref_exponential uses to
    // detect overflow. The low three bits remain right for the octant.
    q = uint8_t((q << 1) | (bit ? 1 : 0) | (q & 0x80));
    if (--e < 0x7F) {
      ++e;
      break;
    }
    r <<= 1;
    if (r > kMask48) {
      // A 49-bit remainder exceeds d without any comparison, and the difference fits in 48 bits
      // again.
      r = (r - d) & kMask48;
      bit = true;
    } else {
      bit = r >= d;
      if (bit) r -= d;
    }
  }
  if (r == 0) return {q, kFalse};
  int z = __builtin_clzll(r) - 16;
  e -= z;
  if (e <= 0) return {q, kFalse};
  return {q, Number{uint32_t((r << z) >> 16) & ~kSignBit, uint8_t(e)}};
}

// The 32-bit root of the mantissa, rounded on its 33rd bit, with the
// exponent halved.
inline Number ref_square_root(Number x) {
  x = ref_to_real(x);
  if (x.is_zero()) return x;
  if (is_negative(x)) signal_error(err::kNegativeRoot);
  uint32_t m = magnitude_of(x);
  int e = x.exponent;
  // The halving needs an odd e, so an even one is raised by one and the mantissa halved, losing
  // its lowest bit. For 4, e goes from 130 to 131 and the result exponent is 129, giving 2.
  if ((e & 1) == 0) {
    m >>= 1;
    ++e;
  }
  int exponent = ((e - 128) >> 1) + 128;
  // Bit-by-bit integer root of m * 2^34 (66 bits), giving 33 bits.
  unsigned __int128 n = static_cast<unsigned __int128>(m) << 34;
  unsigned __int128 root = 0;
  unsigned __int128 place = static_cast<unsigned __int128>(1) << 66;
  while (place > n) place >>= 2;
  while (place != 0) {
    if (n >= root + place) {
      n -= root + place;
      root = (root >> 1) + place;
    } else {
      root >>= 1;
    }
    place >>= 2;
  }
  uint64_t s = uint64_t(root);
  // The 33rd bit is the rounding bit; adding it rounds halves up, unlike the odd-tie rule used
  // elsewhere.
  uint64_t rounded = (s >> 1) + (s & 1);
  if (rounded >> 32) {
    rounded = kSignBit;
    ++exponent;
  }
  return Number{uint32_t(rounded) & ~kSignBit, uint8_t(exponent)};
}

inline Number ref_sine(Number x) {
  x = ref_to_real(x);
  if (x.is_zero()) return x;
  check_trig_range(x);
  Reduction red = ref_reduce(magnitude(x), ReductionDivisor::kQuarterPi);
  // Sine is odd, so a negative x flips the bit that selects the sign.
  uint8_t q = is_negative(x) ? uint8_t(red.quotient ^ 4) : red.quotient;
  return sine_of_octant(q, red.remainder);
}

inline Number ref_cosine(Number x) {
  x = ref_to_real(x);
  check_trig_range(x);
  Reduction red = ref_reduce(magnitude(x), ReductionDivisor::kQuarterPi);
  // cos x is sin(x + pi/2), two octants further on. Wrapping in the byte is harmless because only
  // the low three bits are used.
  return sine_of_octant(uint8_t(red.quotient + 2), red.remainder);
}

inline Number ref_tangent(Number x) {
  Number c = ref_cosine(x);
  Number s = ref_sine(x);
  return ref_real_divide(s, c);
}

inline Number ref_arctangent(Number x) {
  x = ref_to_real(x);
  if (x.is_zero()) return x;
  Number a = magnitude(x);
  Number t;
  int which;
  // The three cases keep the magnitude of t to about 0.414 or less, where the short series serves.
  // The middle one uses pi/4 + atan((a - 1) / (a + 1)), the last pi/2 - atan(1 / a). For a = 1, t
  // is zero and the result is exactly kQuarterPi.
  if (ref_compare(a, kSqrt2Minus1) < 0) {
    t = a;
    which = 0;
  } else if (ref_compare(a, kSqrt2Plus1) < 0) {
    t = ref_real_divide(ref_real_subtract(a, kOne), ref_real_add(a, kOne));
    which = 1;
  } else {
    t = ref_real_divide(kOne, a);
    which = 2;
  }
  Number result = ref_real_multiply(series(ref_real_multiply(t, t), kArctangentSeries), t);
  if (which == 1) result = ref_real_add(result, kQuarterPi);
  if (which == 2) result = ref_real_add(flip_sign(result), kHalfPi);
  return is_negative(x) ? flip_sign(result) : result;
}

inline Number ref_arcsine(Number x) {
  x = ref_to_real(x);
  // Beyond 1 in magnitude, 1 - x^2 is negative and the square root signals kNegativeRoot.
  Number s = ref_square_root(ref_real_add(flip_sign(ref_real_multiply(x, x)), kOne));
  // Must precede the division, which would fail on a zero root at x = 1 or -1.
  if (s.is_zero()) return is_negative(x) ? flip_sign(kHalfPi) : kHalfPi;
  return ref_arctangent(ref_real_divide(x, s));
}

inline Number ref_arccosine(Number x) { return ref_real_add(flip_sign(ref_arcsine(x)), kHalfPi); }

// e^x = e^r * 2^q with x = q ln 2 + r; the series gives e^-r.
inline Number ref_exponential(Number x) {
  x = ref_to_real(x);
  bool negative = is_negative(x);
  Reduction red = ref_reduce(magnitude(x), ReductionDivisor::kLn2);
  // A quotient of 128 or more is out of range: zero for a negative x, an error for a positive one.
  if (red.quotient & 0x80) {
    if (negative) return kFalse;
    signal_error(err::kExpRange);
  }
  Number p = series(red.remainder, kExponentialSeries);
  // For negative x the series value e^-r is already the factor wanted; a positive x needs its
  // reciprocal. For x = 1, q is 1 and 1/p about 1.359, doubled through the exponent to 2.718.
  if (!negative) p = ref_real_divide(kOne, p);
  int e = p.exponent + (negative ? -int(red.quotient) : int(red.quotient));
  if (e > 255) signal_error(err::kTooBig);
  if (e <= 0) return kFalse;
  p.exponent = uint8_t(e);
  return p;
}

// ln x = k ln 2 + ln m with m in [sqrt 2 / 2, sqrt 2), by the series in
// t = (m - 1) / (m + 1).
inline Number ref_natural_log(Number x) {
  x = ref_to_real(x);
  if (x.is_zero() || is_negative(x)) signal_error(err::kLogRange);
  int k = x.exponent - 128;
  Number m{x.word, 0x80};
  // x is positive here, so its word is the bare fraction. From sqrt 2 up, m is halved and k
  // raised: 3 becomes 0.75 * 2^2. This also gives values just below 1 a k of 0, so no large terms
  // cancel.
  if (x.word >= kSqrt2Fraction) {
    m.exponent = 0x7F;
    ++k;
  }
  Number numerator = ref_real_subtract(m, kOne);
  Number denominator = ref_real_add(m, kOne);
  Number t = ref_real_divide(numerator, denominator);
  Number result = ref_real_multiply(series(ref_real_multiply(t, t), kLogarithmSeries), t);
  if (k != 0) {
    Number scale = ref_real_multiply(ref_real_from_unsigned(uint32_t(k < 0 ? -k : k)), kLn2);
    if (k < 0) scale = flip_sign(scale);
    result = ref_real_add(result, scale);
  }
  return result;
}

inline Number ref_common_log(Number x) { return ref_real_multiply(ref_natural_log(x), kInverseLn10); }
inline Number ref_to_degrees(Number x) { return ref_real_multiply(ref_to_real(x), kDegreesPerRadian); }
inline Number ref_to_radians(Number x) { return ref_real_divide(ref_to_real(x), kDegreesPerRadian); }

inline Number ref_int_floor(Number x) {
  if (x.is_int()) return x;
  if (x.exponent >= 0x9F) signal_error(err::kTooBig);
  Number t = ref_to_int(x);
  if (!is_negative(x)) return t;
  // The exponent test comes first because it prevents a negative shift count. The shift pushes out
  // the integer bits: for -2.5 it leaves 0x80000000, so -2 becomes -3.
  bool fraction_lost = x.exponent < 0x80 || (magnitude_of(x) << (x.exponent - 0x7F)) != 0;
  return fraction_lost ? int_value(t.as_int() - 1) : t;
}

inline Number ref_sign_of(Number x) {
  if (x.is_zero()) return kFalse;
  return int_value(is_negative(x) ? -1 : 1);
}

inline Number ref_absolute(Number x) {
  // The most negative integer comes back unchanged, since ref_negate wraps.
  if (x.is_int()) return x.as_int() < 0 ? ref_negate(x) : x;
  return magnitude(x);
}

}  // namespace kvo::arithmetic_reference
