// Integer and five-byte real arithmetic, bit for bit.
//
// Reals are worked on as a 32-bit magnitude with its leading 1 restored,
// widened to 48 bits (16 guard bits) where a result needs rounding (see
// real_arithmetic.h). Every path is integer-only; the integer paths come
// first so that integer loops never reach the real code.
#include <cstdint>

#include "core/errors.h"
#include "values/maths.h"
#include "values/number.h"
#include "values/real_arithmetic.h"

namespace kvo {

namespace {

int leading_zeros32(uint32_t v) { return __builtin_clz(v); }  // v != 0
int leading_zeros64(uint64_t v) { return __builtin_clzll(v); }  // v != 0

// -b for a RealValue or the IntValue 0.
Number flip_nonzero_sign(Number real) { return real.is_zero() ? real : Number{real.word ^ kSignBit, real.exponent}; }

uint32_t unsigned_abs(int32_t v) { return v < 0 ? 0u - uint32_t(v) : uint32_t(v); }

// Integer multiplication; a product of 2^31 or more becomes a real whose
// mantissa is the top 32 bits of the product, truncated.
Number int_multiply(int32_t a, int32_t b) {
  bool negative = (a < 0) != (b < 0);
  uint64_t product = uint64_t(unsigned_abs(a)) * unsigned_abs(b);
  if (product < (uint64_t(1) << 31)) {
    int32_t p = int32_t(product);
    return int_value(negative ? -p : p);
  }
  int shifts = leading_zeros64(product);
  uint32_t m = uint32_t((product << shifts) >> 32);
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
  int fraction_bits = 0x9F - y.exponent;
  uint32_t m = magnitude_of(y);
  if (fraction_bits > 0 && (m & ((uint32_t(1) << fraction_bits) - 1)) != 0) return false;
  n = m >> fraction_bits;
  negative = is_negative(y);
  return true;
}

}  // namespace

Number to_int_of_real(Number real) {
  if (real.exponent < 0x80) return kFalse;
  if (real.exponent >= 0x9F) signal_error(err::kTooBig);
  const uint32_t t = magnitude_of(real) >> (0x9F - real.exponent);
  return int_value(is_negative(real) ? -int32_t(t) : int32_t(t));
}

Number real_add(Number a, Number b) { return add_reals(a, b); }

Number real_subtract(Number a, Number b) { return add_reals(a, flip_nonzero_sign(b)); }

Number real_multiply(Number a, Number b) { return multiply_reals(a, b); }

// Restoring division, 32 quotient bits with the top one set; the remainder
// rounds the quotient (up above half the divisor's top 16 bits, odd on a
// tie). A divisor of a power of two leaves no remainder: the quotient is
// the dividend's magnitude.
Number real_divide(Number a, Number b) {
  if (b.is_zero()) signal_error(err::kDivisionByZero);
  if (a.is_zero()) return kFalse;
  const uint32_t sign = (a.word ^ b.word) & kSignBit;
  const uint32_t dividend = magnitude_of(a), divisor = magnitude_of(b);
  if (divisor == kSignBit) {
    const int exponent = a.exponent - b.exponent + 128;
    if (exponent > 255) signal_error(err::kTooBig);
    if (exponent <= 0) return kFalse;
    return Number{(a.word & ~kSignBit) | sign, uint8_t(exponent)};
  }
  const int k = dividend < divisor ? 1 : 0;
  const uint64_t scaled = uint64_t(dividend) << (31 + k);
  uint32_t q = uint32_t(scaled / divisor);
  const uint32_t r = uint32_t(scaled % divisor) >> 16;
  const uint32_t h = (divisor >> 16) >> 1;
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
  return Number{(q & ~kSignBit) | sign, uint8_t(exponent)};
}

// Out of line (never inlined into the fast paths of number.h, which would
// then save registers before their integer test).
//
// Two whole operands (a real counter and an integer step, K=K+1) whose sum
// fits 32 bits: the real sum is exact, so it is the sum taken in integers
// and made real (zero stays the IntValue 0, as add_reals gives it).
[[gnu::noinline]] Number add_beyond_int32(Number a, Number b) {
  int32_t x, y, sum;
  if (whole_value(a, x) && whole_value(b, y) && !__builtin_add_overflow(x, y, &sum)) return to_real(int_value(sum));
  return add_reals(to_real(a), to_real(b));
}

[[gnu::noinline]] Number subtract_beyond_int32(Number a, Number b) {
  int32_t x, y, difference;
  if (whole_value(a, x) && whole_value(b, y) && !__builtin_sub_overflow(x, y, &difference))
    return to_real(int_value(difference));
  return add_reals(to_real(a), flip_nonzero_sign(to_real(b)));
}

[[gnu::noinline]] Number multiply_beyond_int32(Number a, Number b) {
  if (a.is_int() && b.is_int()) return int_multiply(a.as_int(), b.as_int());
  return multiply_reals(to_real(a), to_real(b));
}

// Two integers are divided in integers where that gives real_divide's bits:
// - by a positive power of two 2^k (K/2), real_divide's own path for such
//   divisors: the dividend made real, its exponent k lower;
// - with no remainder (K/K): the quotient has at most 32 significant bits,
//   so the restoring division makes exactly those bits, leaves no remainder
//   and rounds nothing.
Number divide(Number a, Number b) {
  if ((a.exponent | b.exponent) == 0 && b.word != 0) {
    if (b.as_int() > 0 && (b.word & (b.word - 1)) == 0) {
      const Number q = to_real(a);
      const int k = __builtin_ctz(b.word);
      if (q.exponent <= k) return kFalse;  // the IntValue 0 as well
      return Number{q.word, uint8_t(q.exponent - k)};
    }
    const uint32_t dividend = unsigned_abs(a.as_int()), divisor = unsigned_abs(b.as_int());
    if (dividend % divisor == 0) {
      Number q = real_from_unsigned(dividend / divisor);
      if (!q.is_zero()) q.word |= (a.word ^ b.word) & kSignBit;
      return q;
    }
  }
  return real_divide(to_real(a), to_real(b));
}

// An integer by a positive integer is the host's division (truncating, the
// remainder with the dividend's sign), as the unsigned one with signs gives.
Number int_divide(Number a, Number b) {
  if ((a.exponent | b.exponent) == 0 && b.as_int() > 0) return int_value(a.as_int() / b.as_int());
  int32_t x = to_int32(a), y = to_int32(b);
  uint32_t q = unsigned_divide(x, y).q;
  return int_value(int32_t((x < 0) != (y < 0) ? 0u - q : q));
}

Number int_remainder(Number a, Number b) {
  if ((a.exponent | b.exponent) == 0 && b.as_int() > 0) return int_value(a.as_int() % b.as_int());
  int32_t x = to_int32(a), y = to_int32(b);
  uint32_t r = unsigned_divide(x, y).r;
  return int_value(int32_t(x < 0 ? 0u - r : r));
}

Number bit_and(Number a, Number b) { return int_value(to_int32(a) & to_int32(b)); }
Number bit_or(Number a, Number b) { return int_value(to_int32(a) | to_int32(b)); }
Number bit_eor(Number a, Number b) { return int_value(to_int32(a) ^ to_int32(b)); }

int compare_with_real(Number a, Number b) {
  a = to_real(a);
  b = to_real(b);
  const bool na = is_negative(a), nb = is_negative(b);
  if (na != nb) return na ? -1 : 1;
  int order = 0;
  if (a.exponent != b.exponent) {
    order = a.exponent < b.exponent ? -1 : 1;
  } else if (a.word != b.word) {
    order = a.word < b.word ? -1 : 1;
  }
  return na ? -order : order;
}

// x ^ y. An integral y is done by square-and-multiply with the ordinary
// operators (so integer powers stay integer while they fit); any other y by
// EXP(y * LN x).
Number power(Number x, Number y) {
  // x^2, the commonest power: the loop below makes just this product.
  if (y == int_value(2)) return multiply(x, x);
  if (!x.is_int() || !y.is_int()) {
    x = to_real(x);
    y = to_real(y);
  }
  uint32_t n;
  bool negative;
  if (!integer_exponent(y, n, negative)) {
    if (is_negative(x) || x.is_zero()) signal_error(err::kLogRange);
    return exponential(real_multiply(y, natural_log(x)));
  }
  if (n == 0) return int_value(1);
  if (negative) x = real_divide(Number{0, 0x80}, to_real(x));
  Number result = x;
  for (int bit = 30 - leading_zeros32(n); bit >= 0; --bit) {
    result = multiply(result, result);
    if ((n >> bit) & 1) result = multiply(result, x);
  }
  return result;
}

}  // namespace kvo
