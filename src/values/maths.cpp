// The numeric functions: a shared 48-bit argument reduction, short
// polynomial series evaluated with the rounded real operations, and the
// 33-bit shift-register random-number generator. The order of operations
// is part of the result: change it and the bit patterns change. The real
// add and multiply are the inline ones of real_arithmetic.h throughout.
#include "values/maths.h"

#include <array>
#include <cstddef>

#include "core/errors.h"
#include "core/workspace.h"
#include "values/real_arithmetic.h"

namespace kvo {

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

// k ln 2 as the rounded product of k and ln 2, for the exponents k of LN's
// arguments: -127 to 128, by magnitude.
constexpr std::array<Number, 129> kMultiplesOfLn2 = [] {
  std::array<Number, 129> table{};
  for (uint32_t k = 0; k < table.size(); ++k) table[k] = multiply_reals(real_from_unsigned(k), kLn2);
  return table;
}();

// Series coefficients c0 ... cn, evaluated by Horner's scheme. The series
// ends at the first coefficient after c0 with exponent &80 or more.
constexpr std::array<Number, 5> kSineSeries{{
    real_value(0x6D, 0x3611A8B7), real_value(0x73, 0xD005DE26), real_value(0x79, 0x088880C0),
    real_value(0x7D, 0xAAAAAA9D), real_value(0x80, 0x00000000)}};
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

template <std::size_t N>
constexpr bool ends_only_at_last(const std::array<Number, N>& table) {
  for (std::size_t k = 1; k + 1 < N; ++k)
    if (table[k].exponent >= 0x80) return false;
  return table[N - 1].exponent >= 0x80;
}
static_assert(ends_only_at_last(kSineSeries) && ends_only_at_last(kCosineSeries) &&
              ends_only_at_last(kExponentialSeries) && ends_only_at_last(kLogarithmSeries) &&
              ends_only_at_last(kArctangentSeries));

// Horner's scheme with the real operations inline, one copy per table so
// that the coefficients are constants: the series is most of every
// function's time.
template <const auto& kCoefficients>
Number series(Number t) {
  Number acc = multiply_reals(t, kCoefficients[0]);
  for (std::size_t k = 1; k < kCoefficients.size(); ++k) {
    acc = add_reals(acc, kCoefficients[k]);
    if (k + 1 < kCoefficients.size()) acc = multiply_reals(acc, t);
  }
  return acc;
}

Number flip_sign(Number v) { return v.is_zero() ? v : Number{v.word ^ kSignBit, v.exponent}; }
Number magnitude(Number real) { return Number{real.word & ~kSignBit, real.exponent}; }

// SIN and COS after the octant is known: q selects the series and the sign.
Number sine_of_octant(uint8_t q, Number r) {
  if (q & 1) r = add_reals(flip_sign(r), kQuarterPi);
  Number r2 = multiply_reals(r, r);
  Number result = (q & 3) == 0 || (q & 3) == 3 ? multiply_reals(series<kSineSeries>(r2), r)
                                               : series<kCosineSeries>(r2);
  return (q & 4) ? flip_sign(result) : result;
}

void check_trig_range(Number x) {
  if (x.exponent >= 0x97) signal_error(err::kAccuracyLost);
}

uint32_t random_word(const BasicMemory& mem) { return mem.dword(ws::kRandomState); }

// One generator step: 32 shifts of the 33-bit register, feeding back
// bit 33 exclusive-or bit 20.
void random_step(BasicMemory& mem) {
  uint32_t w = random_word(mem);
  uint8_t high = mem.byte(uint16_t(ws::kRandomState + 4));
  uint32_t c = high & 1;
  for (int i = 0; i < 32; ++i) {
    uint32_t out = w >> 31;
    w = (w << 1) | c;
    c = out ^ ((w >> 19) & 1);
  }
  mem.set_dword(ws::kRandomState, w);
  mem.set_byte(uint16_t(ws::kRandomState + 4), uint8_t((high & ~1u) | c));
}

// The register's word with its halves exchanged, as a fraction of 2^32.
Number random_fraction(const BasicMemory& mem) {
  uint32_t w = random_word(mem);
  Number f = real_from_unsigned((w << 16) | (w >> 16));
  if (!f.is_zero()) f.exponent = uint8_t(f.exponent - 32);
  return f;
}

// Long division of the 48-bit magnitude times 2^(exponent - &7F) by the
// divisor, done in steps of up to 15 quotient bits (a 63-bit dividend, a
// constant divisor: the compiler multiplies instead of dividing). The
// quotient keeps its low 7 bits and a top bit for all the higher ones; the
// remainder is normalised by truncation.
template <uint64_t kDivisor>
Reduction reduce_by(Number x) {
  constexpr int kStep = 15;
  uint64_t r = uint64_t(magnitude_of(x)) << 16;
  int bits_left = x.exponent - 0x7F;
  uint64_t q = 0;
  bool high = false;
  for (;;) {
    const int step = bits_left < kStep ? bits_left : kStep;
    const uint64_t dividend = r << step;
    q = (q << step) | dividend / kDivisor;
    r = dividend % kDivisor;
    high = high || (q >> 7) != 0;
    q &= 0x7F;
    bits_left -= step;
    if (bits_left == 0) break;
  }
  const uint8_t quotient = uint8_t(q | (high ? 0x80 : 0));
  if (r == 0) return {quotient, kFalse};
  const int z = __builtin_clzll(r) - 16;
  const int e = 0x7F - z;
  if (e <= 0) return {quotient, kFalse};
  return {quotient, Number{uint32_t((r << z) >> 16) & ~kSignBit, uint8_t(e)}};
}

}  // namespace

Reduction reduce(Number x, ReductionDivisor divisor) {
  if (x.is_zero()) return {0, kFalse};
  if (x.exponent < 0x7F) return {0, x};
  return divisor == ReductionDivisor::kQuarterPi ? reduce_by<kQuarterPi48>(x) : reduce_by<kLn2_48>(x);
}

namespace {

// floor(sqrt(m * 2^34)), 33 bits, for m of at least 2^30: twice the
// integer root x of q = m * 2^32 (by Newton's method from above, starting
// at (q / 2^64 + 1) / 2 times 2^32, never below the root), plus one where
// that still fits.
uint64_t root_of_shifted_mantissa(uint32_t m) {
  const uint64_t q = uint64_t(m) << 32;
  uint64_t x = (q >> 33) + (uint64_t(1) << 31);
  for (;;) {
    const uint64_t next = (x + q / x) >> 1;
    if (next >= x) break;
    x = next;
  }
  // (2x + 1)^2 <= 4q, in 64 bits: x (x + 1) < q.
  return x * (x + 1) < q ? 2 * x + 1 : 2 * x;
}

}  // namespace

// The 32-bit root of the mantissa, rounded on its 33rd bit, with the
// exponent halved.
Number square_root(Number x) {
  x = to_real(x);
  if (x.is_zero()) return x;
  if (is_negative(x)) signal_error(err::kNegativeRoot);
  uint32_t m = magnitude_of(x);
  int e = x.exponent;
  if ((e & 1) == 0) {
    m >>= 1;
    ++e;
  }
  int exponent = ((e - 128) >> 1) + 128;
  const uint64_t s = root_of_shifted_mantissa(m);
  uint64_t rounded = (s >> 1) + (s & 1);
  if (rounded >> 32) {
    rounded = kSignBit;
    ++exponent;
  }
  return Number{uint32_t(rounded) & ~kSignBit, uint8_t(exponent)};
}

Number sine(Number x) {
  x = to_real(x);
  if (x.is_zero()) return x;
  check_trig_range(x);
  Reduction red = reduce(magnitude(x), ReductionDivisor::kQuarterPi);
  uint8_t q = is_negative(x) ? uint8_t(red.quotient ^ 4) : red.quotient;
  return sine_of_octant(q, red.remainder);
}

Number cosine(Number x) {
  x = to_real(x);
  check_trig_range(x);
  Reduction red = reduce(magnitude(x), ReductionDivisor::kQuarterPi);
  return sine_of_octant(uint8_t(red.quotient + 2), red.remainder);
}

Number tangent(Number x) {
  Number c = cosine(x);
  Number s = sine(x);
  return real_divide(s, c);
}

Number arctangent(Number x) {
  x = to_real(x);
  if (x.is_zero()) return x;
  Number a = magnitude(x);
  Number t;
  int which;
  if (compare(a, kSqrt2Minus1) < 0) {
    t = a;
    which = 0;
  } else if (compare(a, kSqrt2Plus1) < 0) {
    t = real_divide(real_subtract(a, kOne), add_reals(a, kOne));
    which = 1;
  } else {
    t = real_divide(kOne, a);
    which = 2;
  }
  Number result = multiply_reals(series<kArctangentSeries>(multiply_reals(t, t)), t);
  if (which == 1) result = add_reals(result, kQuarterPi);
  if (which == 2) result = add_reals(flip_sign(result), kHalfPi);
  return is_negative(x) ? flip_sign(result) : result;
}

Number arcsine(Number x) {
  x = to_real(x);
  Number s = square_root(add_reals(flip_sign(multiply_reals(x, x)), kOne));
  if (s.is_zero()) return is_negative(x) ? flip_sign(kHalfPi) : kHalfPi;
  return arctangent(real_divide(x, s));
}

Number arccosine(Number x) { return add_reals(flip_sign(arcsine(x)), kHalfPi); }

// e^x = e^r * 2^q with x = q ln 2 + r; the series gives e^-r.
Number exponential(Number x) {
  x = to_real(x);
  bool negative = is_negative(x);
  Reduction red = reduce(magnitude(x), ReductionDivisor::kLn2);
  if (red.quotient & 0x80) {
    if (negative) return kFalse;
    signal_error(err::kExpRange);
  }
  Number p = series<kExponentialSeries>(red.remainder);
  if (!negative) p = real_divide(kOne, p);
  int e = p.exponent + (negative ? -int(red.quotient) : int(red.quotient));
  if (e > 255) signal_error(err::kTooBig);
  if (e <= 0) return kFalse;
  p.exponent = uint8_t(e);
  return p;
}

// ln x = k ln 2 + ln m with m in [sqrt 2 / 2, sqrt 2), by the series in
// t = (m - 1) / (m + 1).
Number natural_log(Number x) {
  x = to_real(x);
  if (x.is_zero() || is_negative(x)) signal_error(err::kLogRange);
  int k = x.exponent - 128;
  Number m{x.word, 0x80};
  if (x.word >= kSqrt2Fraction) {
    m.exponent = 0x7F;
    ++k;
  }
  Number numerator = real_subtract(m, kOne);
  Number denominator = add_reals(m, kOne);
  Number t = real_divide(numerator, denominator);
  Number result = multiply_reals(series<kLogarithmSeries>(multiply_reals(t, t)), t);
  if (k != 0) {
    Number scale = kMultiplesOfLn2[k < 0 ? -k : k];
    if (k < 0) scale = flip_sign(scale);
    result = add_reals(result, scale);
  }
  return result;
}

Number common_log(Number x) { return multiply_reals(natural_log(x), kInverseLn10); }
Number to_degrees(Number x) { return multiply_reals(to_real(x), kDegreesPerRadian); }
Number to_radians(Number x) { return real_divide(to_real(x), kDegreesPerRadian); }

Number int_floor(Number x) {
  if (x.is_int()) return x;
  if (x.exponent >= 0x9F) signal_error(err::kTooBig);
  Number t = to_int(x);
  if (!is_negative(x)) return t;
  bool fraction_lost = x.exponent < 0x80 || (magnitude_of(x) << (x.exponent - 0x7F)) != 0;
  return fraction_lost ? int_value(t.as_int() - 1) : t;
}

Number sign_of(Number x) {
  if (x.is_zero()) return kFalse;
  return int_value(is_negative(x) ? -1 : 1);
}

Number absolute(Number x) {
  if (x.is_int()) return x.as_int() < 0 ? negate(x) : x;
  return magnitude(x);
}

Number random_next(BasicMemory& mem) {
  random_step(mem);
  return int_value(int32_t(random_word(mem)));
}

Number random_call(BasicMemory& mem, Number n) {
  int32_t v = to_int32(n);
  if (v < 0) {
    mem.set_dword(ws::kRandomState, uint32_t(v));
    mem.set_byte(uint16_t(ws::kRandomState + 4), 1);
    return int_value(v);
  }
  if (v == 0) return random_fraction(mem);
  random_step(mem);
  Number f = random_fraction(mem);
  if (v == 1) return f;
  return int_value(to_int32(multiply_reals(to_real(int_value(v)), f)) + 1);
}

void seed_random(BasicMemory& mem, uint16_t time_low) {
  mem.set_word(ws::kRandomState, time_low);
  mem.set_byte(uint16_t(ws::kRandomState + 4), uint8_t(time_low));
}

}  // namespace kvo
