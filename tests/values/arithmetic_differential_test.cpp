// The live arithmetic and numeric functions against the frozen reference
// copy, over random and edge-case operands: every result bit and every
// raised error must agree. KVO_DIFFERENTIAL_COUNT sets the operands per
// operation (the default keeps the suite quick; run with millions after
// touching the arithmetic), KVO_DIFFERENTIAL_SEED another random sequence.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "values/arithmetic_reference.h"
#include "values/maths.h"
#include "values/number.h"
#include "values/number_test_support.h"
#include "support/differential.h"

namespace kvo {
namespace {

namespace ref = arithmetic_reference;

uint32_t operand_count() { return test::differential_count(60000); }

uint64_t random_seed() {
  const char* text = std::getenv("KVO_DIFFERENTIAL_SEED");
  return text == nullptr ? 0x5EED5EED5EEDull : std::strtoull(text, nullptr, 0);
}

// A fixed seed by default, so that a failure repeats.
struct Random : test::SplitMix {
  Random() : SplitMix{random_seed()} {}
};

int32_t random_integer(Random& r) {
  switch (r.below(6)) {
    case 0: return int32_t(r.next());
    case 1: return int32_t(r.below(2001)) - 1000;
    case 2: return INT32_MAX - int32_t(r.below(70000));
    case 3: return INT32_MIN + int32_t(r.below(70000));
    case 4: {
      const int32_t p = int32_t(uint32_t(1) << r.below(31));
      return (r.below(2) ? -p : p) + int32_t(r.below(3)) - 1;
    }
    default: return int32_t(r.below(65536)) - 32768;
  }
}

uint32_t random_mantissa(Random& r) {
  switch (r.below(5)) {
    case 0: return 0;
    case 1: return 0x7FFFFFFF;
    case 2: return uint32_t(r.below(8));
    case 3: return uint32_t(r.next()) & 0x7FFFF000u;  // short fractions: exact products, ties
    default: return uint32_t(r.next()) & 0x7FFFFFFF;
  }
}

uint8_t random_exponent(Random& r) {
  switch (r.below(4)) {
    case 0: return uint8_t(1 + r.below(255));
    case 1: return uint8_t(1 + r.below(4));
    case 2: return uint8_t(0xFB + r.below(5));
    default: return uint8_t(0x70 + r.below(0x30));  // the everyday range, up to 2^47
  }
}

Number random_real(Random& r) {
  const uint32_t sign = r.below(2) ? kSignBit : 0;
  return real_value(random_exponent(r), random_mantissa(r) | sign);
}

Number random_number(Random& r) {
  const uint32_t kind = r.below(8);
  if (kind == 0) return kFalse;
  if (kind <= 3) return int_value(random_integer(r));
  return random_real(r);
}

// A second operand near the first in size, so that additions align with
// every shift and quotients sit near 1.
Number random_partner(Random& r, Number a) {
  if (r.below(2) || a.is_int()) return random_number(r);
  const int e = int(a.exponent) - int(r.below(52)) + 2;
  if (e < 1 || e > 255) return random_real(r);
  uint32_t word = r.below(3) == 0 ? a.word ^ (uint32_t(1) << r.below(32)) : random_mantissa(r) | (a.word & kSignBit);
  if (r.below(3) == 0) word ^= kSignBit;
  return real_value(uint8_t(e), word);
}

struct Outcome {
  Number value;
  int error;
  bool operator==(const Outcome&) const = default;
};

template <typename F>
Outcome outcome_of(F f) {
  Number value{};
  const int error = error_of([&] { value = f(); });
  return {error == kNoError ? value : Number{}, error};
}

std::string describe(Number n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "&%02X &%08X", n.exponent, n.word);
  return buf;
}

using Binary = Number (*)(Number, Number);
using Unary = Number (*)(Number);

struct BinaryPair {
  const char* name;
  Binary live, reference;
  uint32_t share;  // operands as a fraction of the count: 1 in share
};

const BinaryPair kBinaryPairs[] = {
    {"add", add, ref::ref_add, 1},
    {"subtract", subtract, ref::ref_subtract, 1},
    {"multiply", multiply, ref::ref_multiply, 1},
    {"divide", divide, ref::ref_divide, 1},
    {"DIV", int_divide, ref::ref_int_divide, 1},
    {"MOD", int_remainder, ref::ref_int_remainder, 1},
    {"AND", bit_and, ref::ref_bit_and, 4},
    {"power", power, ref::ref_power, 4},
    {"compare", [](Number a, Number b) { return int_value(compare(a, b)); },
     [](Number a, Number b) { return int_value(ref::ref_compare(a, b)); }, 1},
};

TEST(ArithmeticDifferential, BinaryOperationsMatchTheReference) {
  const uint32_t count = operand_count();
  for (const BinaryPair& op : kBinaryPairs) {
    Random r;
    int failures = 0;
    for (uint32_t i = 0; i < count / op.share && failures < 10; ++i) {
      const Number a = random_number(r);
      const Number b = random_partner(r, a);
      const Outcome live = outcome_of([&] { return op.live(a, b); });
      const Outcome expected = outcome_of([&] { return op.reference(a, b); });
      if (live == expected) continue;
      ++failures;
      ADD_FAILURE() << op.name << "(" << describe(a) << ", " << describe(b) << "): " << describe(live.value)
                    << " error " << live.error << ", expected " << describe(expected.value) << " error "
                    << expected.error;
    }
  }
}

// Every pair of the values at the edges: the integer limits, products
// around 2^31, reals at both ends of the exponent range and next to 1.
TEST(ArithmeticDifferential, EdgeOperandsMatchTheReference) {
  const Number edges[] = {
      kFalse, int_value(1), int_value(-1), int_value(2), int_value(-2), int_value(3), int_value(INT32_MAX),
      int_value(INT32_MIN), int_value(INT32_MIN + 1), int_value(46340), int_value(46341), int_value(65536),
      int_value(-32768), int_value(1 << 30), real_value(0x80, 0), real_value(0x80, kSignBit), real_value(0x80, 1),
      real_value(0x7F, 0x7FFFFFFF), real_value(0x9F, 0), real_value(0x9F, kSignBit), real_value(0x9E, 0x7FFFFFFF),
      real_value(0xFF, 0x7FFFFFFF), real_value(0xFF, 0xFFFFFFFF), real_value(0x01, 0), real_value(0x01, kSignBit | 1),
      real_value(0x60, 0), real_value(0x7F, 0), real_value(0x81, 0x490FDAA2), real_value(0x97, 0),
  };
  for (const BinaryPair& op : kBinaryPairs)
    for (Number a : edges)
      for (Number b : edges)
        EXPECT_EQ(outcome_of([&] { return op.live(a, b); }), outcome_of([&] { return op.reference(a, b); }))
            << op.name << "(" << describe(a) << ", " << describe(b) << ")";
}

// Whole numbers held as integers and as reals, in every pairing: the sums
// and differences of whole operands are taken in integers when they fit.
TEST(ArithmeticDifferential, WholeOperandsMatchTheReference) {
  Random r;
  const uint32_t count = operand_count() / 4;
  for (uint32_t i = 0; i < count; ++i) {
    const Number x = int_value(random_integer(r)), y = int_value(random_integer(r));
    for (Number a : {x, to_real(x)})
      for (Number b : {y, to_real(y), negate(to_real(y))})
        for (const BinaryPair& op : kBinaryPairs) {
          if (op.share != 1) continue;
          ASSERT_EQ(outcome_of([&] { return op.live(a, b); }), outcome_of([&] { return op.reference(a, b); }))
              << op.name << "(" << describe(a) << ", " << describe(b) << ")";
        }
  }
}

// Integer quotients, which are taken in integers when they are exact or
// the divisor is a positive power of two: dividends that the divisor goes
// into, dividends one off, powers of two of either sign, and the integer
// limits (INT32_MIN / -1 is 2^31). Every operation of a real with a small
// integer as well, as counters and constants meet them.
TEST(ArithmeticDifferential, SmallIntegerOperandsMatchTheReference) {
  Random r;
  const uint32_t count = operand_count() / 4;
  for (uint32_t i = 0; i < count; ++i) {
    const int32_t small = int32_t(r.below(33)) - 16;
    const int32_t divisor = r.below(2) ? small : random_integer(r) >> r.below(32);
    const int32_t p = int32_t(uint32_t(1) << r.below(31));
    const int32_t quotient = random_integer(r) >> r.below(32);
    int32_t exact = 0;
    const bool fits = !__builtin_mul_overflow(quotient, divisor, &exact);
    const Number dividends[] = {int_value(random_integer(r)), int_value(fits ? exact : INT32_MIN),
                                int_value(fits ? exact + 1 : INT32_MAX), int_value(INT32_MIN), kFalse};
    for (Number a : dividends)
      for (Number b : {int_value(divisor), int_value(p), int_value(-p), int_value(-1), kFalse})
        ASSERT_EQ(outcome_of([&] { return divide(a, b); }), outcome_of([&] { return ref::ref_divide(a, b); }))
            << describe(a) << " / " << describe(b);
    const Number x = random_real(r), k = int_value(small);
    for (const BinaryPair& op : kBinaryPairs) {
      if (op.share != 1) continue;
      ASSERT_EQ(outcome_of([&] { return op.live(x, k); }), outcome_of([&] { return op.reference(x, k); }))
          << op.name << "(" << describe(x) << ", " << small << ")";
      ASSERT_EQ(outcome_of([&] { return op.live(k, x); }), outcome_of([&] { return op.reference(k, x); }))
          << op.name << "(" << small << ", " << describe(x) << ")";
    }
  }
}

// Small exponents for power, where integer and real paths both run long.
TEST(ArithmeticDifferential, IntegerPowersMatchTheReference) {
  Random r;
  for (uint32_t i = 0; i < operand_count() / 4; ++i) {
    const Number x = r.below(2) ? int_value(random_integer(r) >> r.below(32)) : random_real(r);
    const Number n = int_value(int32_t(r.below(80)) - 20);
    ASSERT_EQ(outcome_of([&] { return power(x, n); }), outcome_of([&] { return ref::ref_power(x, n); }))
        << describe(x) << " ^ " << n.as_int();
  }
}

// A reduction's remainder with its quotient folded in, so that one Number
// compares both (the argument made positive, as reduce takes it).
template <Reduction (*Reduce)(Number, ReductionDivisor), ReductionDivisor divisor>
Number reduced(Number v) {
  const Reduction red = Reduce(Number{v.is_int() ? v.word : v.word & ~kSignBit, v.exponent}, divisor);
  return Number{red.remainder.word ^ red.quotient, red.remainder.exponent};
}

struct UnaryPair {
  const char* name;
  Unary live, reference;
  uint32_t share;
  bool positive_only = false;  // reduce takes positive reals or 0 only
};

const UnaryPair kUnaryPairs[] = {
    {"to_real", to_real, ref::ref_to_real, 1},
    {"to_int", to_int, ref::ref_to_int, 1},
    {"negate", negate, ref::ref_negate, 1},
    {"SQR", square_root, ref::ref_square_root, 2},
    {"SIN", sine, ref::ref_sine, 2},
    {"COS", cosine, ref::ref_cosine, 2},
    {"TAN", tangent, ref::ref_tangent, 4},
    {"ATN", arctangent, ref::ref_arctangent, 2},
    {"ASN", arcsine, ref::ref_arcsine, 4},
    {"ACS", arccosine, ref::ref_arccosine, 4},
    {"EXP", exponential, ref::ref_exponential, 2},
    {"LN", natural_log, ref::ref_natural_log, 2},
    {"LOG", common_log, ref::ref_common_log, 4},
    {"DEG", to_degrees, ref::ref_to_degrees, 4},
    {"RAD", to_radians, ref::ref_to_radians, 4},
    {"INT", int_floor, ref::ref_int_floor, 1},
    {"SGN", sign_of, ref::ref_sign_of, 4},
    {"ABS", absolute, ref::ref_absolute, 4},
    {"to_int32", [](Number v) { return int_value(to_int32(v)); },
     [](Number v) { return int_value(ref::ref_to_int32(v)); }, 1},
    {"real_from_unsigned", [](Number v) { return real_from_unsigned(v.word); },
     [](Number v) { return ref::ref_real_from_unsigned(v.word); }, 2},
    {"reduce by pi/4", reduced<reduce, ReductionDivisor::kQuarterPi>,
     reduced<ref::ref_reduce, ReductionDivisor::kQuarterPi>, 2, true},
    {"reduce by ln 2", reduced<reduce, ReductionDivisor::kLn2>,
     reduced<ref::ref_reduce, ReductionDivisor::kLn2>, 2, true},
};

TEST(ArithmeticDifferential, FunctionsMatchTheReference) {
  const uint32_t count = operand_count();
  for (const UnaryPair& f : kUnaryPairs) {
    Random r;
    int failures = 0;
    for (uint32_t i = 0; i < count / f.share && failures < 10; ++i) {
      Number x = random_number(r);
      if (f.positive_only) x = ref::ref_to_real(x.is_int() ? int_value(int32_t(x.word & 0x7FFFFFFF)) : x);
      const Outcome live = outcome_of([&] { return f.live(x); });
      const Outcome expected = outcome_of([&] { return f.reference(x); });
      if (live == expected) continue;
      ++failures;
      ADD_FAILURE() << f.name << "(" << describe(x) << "): " << describe(live.value) << " error " << live.error
                    << ", expected " << describe(expected.value) << " error " << expected.error;
    }
  }
}

// The values loops step through: every integer and real a FOR loop or a
// counter meets, and the functions of them.
TEST(ArithmeticDifferential, CountingValuesMatchTheReference) {
  const Number tenth = ref::ref_divide(int_value(1), int_value(10));
  Number real_counter = kFalse;
  for (int32_t k = -3000; k <= 3000; ++k) {
    const Number i = int_value(k);
    real_counter = ref::ref_add(real_counter, tenth);
    for (Number x : {i, to_real(i), real_counter}) {
      ASSERT_EQ(outcome_of([&] { return power(x, int_value(2)); }),
                outcome_of([&] { return ref::ref_power(x, int_value(2)); }));
      ASSERT_EQ(outcome_of([&] { return natural_log(x); }), outcome_of([&] { return ref::ref_natural_log(x); }));
      ASSERT_EQ(outcome_of([&] { return sine(x); }), outcome_of([&] { return ref::ref_sine(x); }));
      ASSERT_EQ(outcome_of([&] { return square_root(x); }), outcome_of([&] { return ref::ref_square_root(x); }));
      ASSERT_EQ(divide(x, int_value(7)), ref::ref_divide(x, int_value(7)));
      ASSERT_EQ(divide(x, int_value(2)), ref::ref_divide(x, int_value(2)));
      ASSERT_EQ(add(x, tenth), ref::ref_add(x, tenth));
    }
  }
}

// LN and SQR of every exponent, at both ends of the mantissa and either
// side of the square root of 2, where LN moves to the next power of two.
TEST(ArithmeticDifferential, EveryExponentMatchesTheReference) {
  for (int e = 1; e <= 255; ++e)
    for (uint32_t word : {0u, 1u, 0x3504F332u, 0x3504F333u, 0x3504F334u, 0x7FFFFFFFu}) {
      const Number x = real_value(uint8_t(e), word);
      ASSERT_EQ(outcome_of([&] { return natural_log(x); }), outcome_of([&] { return ref::ref_natural_log(x); }))
          << describe(x);
      ASSERT_EQ(outcome_of([&] { return common_log(x); }), outcome_of([&] { return ref::ref_common_log(x); }))
          << describe(x);
      ASSERT_EQ(outcome_of([&] { return square_root(x); }), outcome_of([&] { return ref::ref_square_root(x); }))
          << describe(x);
      ASSERT_EQ(outcome_of([&] { return exponential(x); }), outcome_of([&] { return ref::ref_exponential(x); }))
          << describe(x);
    }
}

// Roots land exactly on an integer, or a unit off, at the perfect squares.
TEST(ArithmeticDifferential, RootsOfSquaresMatchTheReference) {
  for (int32_t k = 46340 - 3000; k <= 46340; ++k)
    for (int32_t d = -1; d <= 1; ++d) {
      const Number x = int_value(k * k + d);
      ASSERT_EQ(square_root(x), ref::ref_square_root(x)) << k << "^2 + " << d;
      const Number half = real_value(0x7F, x.word);  // the other exponent parity
      ASSERT_EQ(square_root(half), ref::ref_square_root(half)) << describe(half);
    }
}

}  // namespace
}  // namespace kvo
