// Integer and five-byte real arithmetic, bit for bit.
//
// Reals are worked on as a 32-bit magnitude with its leading 1 restored,
// widened to 48 bits (16 guard bits) where a result needs rounding. Every
// path is integer-only; the integer paths come first so that integer loops
// never reach the real code.
#include <cstdint>

#include "core/errors.h"
#include "values/maths.h"
#include "values/number.h"

namespace kvo {

namespace {

constexpr uint64_t kMask48 = (uint64_t(1) << 48) - 1;
constexpr uint64_t kBit47 = uint64_t(1) << 47;

// A real result in the making: 48-bit magnitude (bit 47 set), exponent
// (possibly out of the byte's range) and sign bit.
struct Wide {
  uint64_t mantissa;
  int exponent;
  uint32_t sign;
};

// Odd-tie rounding of the low 16 guard bits, range check and packing.
Number round_and_pack(Wide w) {
  uint32_t m = uint32_t(w.mantissa >> 16);
  uint32_t guard = uint32_t(w.mantissa & 0xFFFF);
  if (guard > 0x8000) {
    if (++m == 0) {
      m = kSignBit;
      ++w.exponent;
    }
  } else if (guard == 0x8000) {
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
  return real_add(to_real(int_value(a)), to_real(int_value(b)));
}

Number int_subtract_or_real(int32_t a, int32_t b) {
  int32_t diff;
  if (!__builtin_sub_overflow(a, b, &diff)) return int_value(diff);
  return real_subtract(to_real(int_value(a)), to_real(int_value(b)));
}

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

Number real_from_unsigned(uint32_t m) {
  if (m == 0) return kFalse;
  int shifts = leading_zeros32(m);
  return Number{(m << shifts) & ~kSignBit, uint8_t(128 + 31 - shifts)};
}

Number to_real(Number v) {
  if (!v.is_int() || v.word == 0) return v;
  Number r = real_from_unsigned(unsigned_abs(v.as_int()));
  if (v.as_int() < 0) r.word |= kSignBit;
  return r;
}

Number to_int(Number v) {
  if (v.is_int()) return v;
  if (v.exponent < 0x80) return kFalse;
  if (v.exponent >= 0x9F) signal_error(err::kTooBig);
  uint32_t t = magnitude_of(v) >> (0x9F - v.exponent);
  return int_value(is_negative(v) ? -int32_t(t) : int32_t(t));
}

int32_t to_int32(Number v) { return to_int(v).as_int(); }

Number negate(Number v) {
  if (v.is_int()) return int_value(int32_t(0u - v.word));
  return Number{v.word ^ kSignBit, v.exponent};
}

Number real_add(Number a, Number b) {
  if (b.is_zero()) return a;
  if (a.is_zero()) return b;
  const Number& large = a.exponent >= b.exponent ? a : b;
  const Number& small = a.exponent >= b.exponent ? b : a;
  int shift = large.exponent - small.exponent;
  uint64_t l = uint64_t(magnitude_of(large)) << 16;
  uint64_t s = shift >= 48 ? 0 : (uint64_t(magnitude_of(small)) << 16) >> shift;
  Wide w{0, large.exponent, large.word & kSignBit};
  if ((large.word & kSignBit) == (small.word & kSignBit)) {
    w.mantissa = l + s;
    if (w.mantissa > kMask48) {
      w.mantissa >>= 1;
      if (++w.exponent > 255) signal_error(err::kTooBig);
    }
    return round_and_pack(w);
  }
  if (s < l) {
    w.mantissa = l - s;
  } else {
    w.mantissa = s - l;
    w.sign = small.word & kSignBit;
  }
  if (w.mantissa == 0) return kFalse;
  int z = leading_zeros64(w.mantissa) - 16;
  w.exponent -= z;
  if (w.exponent <= 0) return kFalse;
  w.mantissa <<= z;
  return round_and_pack(w);
}

Number real_subtract(Number a, Number b) {
  if (b.is_zero()) return a;
  return real_add(a, Number{b.word ^ kSignBit, b.exponent});
}

Number real_multiply(Number a, Number b) {
  if (a.is_zero() || b.is_zero()) return kFalse;
  uint64_t product = uint64_t(magnitude_of(a)) * magnitude_of(b);
  int k = (product >> 63) != 0 ? 1 : 0;
  Wide w{(product >> (15 + k)) & kMask48, a.exponent + b.exponent - 128 + k,
         (a.word ^ b.word) & kSignBit};
  return round_and_pack(w);
}

// Restoring division, 32 quotient bits with the top one set; the remainder
// rounds the quotient (up above half the divisor's top 16 bits, odd on a
// tie).
Number real_divide(Number a, Number b) {
  if (b.is_zero()) signal_error(err::kDivisionByZero);
  if (a.is_zero()) return kFalse;
  uint64_t dividend = magnitude_of(a), divisor = magnitude_of(b);
  int k = dividend < divisor ? 1 : 0;
  uint64_t scaled = dividend << (31 + k);
  uint32_t q = uint32_t(scaled / divisor);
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

Number add(Number a, Number b) {
  if (a.is_int() && b.is_int()) return int_add_or_real(a.as_int(), b.as_int());
  return real_add(to_real(a), to_real(b));
}

Number subtract(Number a, Number b) {
  if (a.is_int() && b.is_int()) return int_subtract_or_real(a.as_int(), b.as_int());
  return real_subtract(to_real(a), to_real(b));
}

Number multiply(Number a, Number b) {
  if (a.is_int() && b.is_int()) return int_multiply(a.as_int(), b.as_int());
  return real_multiply(to_real(a), to_real(b));
}

Number divide(Number a, Number b) { return real_divide(to_real(a), to_real(b)); }

Number int_divide(Number a, Number b) {
  int32_t x = to_int32(a), y = to_int32(b);
  uint32_t q = unsigned_divide(x, y).q;
  return int_value(int32_t((x < 0) != (y < 0) ? 0u - q : q));
}

Number int_remainder(Number a, Number b) {
  int32_t x = to_int32(a), y = to_int32(b);
  uint32_t r = unsigned_divide(x, y).r;
  return int_value(int32_t(x < 0 ? 0u - r : r));
}

Number bit_and(Number a, Number b) { return int_value(to_int32(a) & to_int32(b)); }
Number bit_or(Number a, Number b) { return int_value(to_int32(a) | to_int32(b)); }
Number bit_eor(Number a, Number b) { return int_value(to_int32(a) ^ to_int32(b)); }

int compare(Number a, Number b) {
  if (a.is_int() && b.is_int()) return a.as_int() < b.as_int() ? -1 : a.as_int() > b.as_int() ? 1 : 0;
  a = to_real(a);
  b = to_real(b);
  bool na = is_negative(a), nb = is_negative(b);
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
