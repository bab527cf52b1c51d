/*
 * Checks the number arithmetic against results written out as exact integers or as the exponent
 * and word of a real. Most cases sit in tables: a loop takes each row, runs the operation and
 * compares the outcome, so a new case usually needs just a new row. Binary operations go through
 * one dispatcher, and an expected failure is caught as an error code instead of ending the test.
 * The remaining tests cover operand order, conversions, whole-number detection, bitwise operators
 * and ordering. They share only the constants at the top, and no test depends on another having
 * run.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "values/number.h"
#include "values/number_test_support.h"

namespace kvo {
namespace {

using test::I;
using test::R;

// A real is (1 + (word & 0x7FFFFFFF) / 2^31) * 2^(exponent - 0x80), with bit 31 of the word as the
// sign. The leading 1 is implied, so 1.0 has an all-zero word. For ten, exponent 0x83 gives 8 and
// 0x20000000 adds a quarter: 8 * 1.25 = 10.
constexpr Number kOne = R(0x80, 0x00000000);
constexpr Number kTen = R(0x83, 0x20000000);
// The endless pattern AAAA... is rounded up to end in B. Times 3 this lands a quarter of a unit
// above 1, which rounds back down to exactly 1.0.
constexpr Number kThird = R(0x7E, 0x2AAAAAAB);
constexpr Number k1E10 = R(0xA1, 0x1502F900);
constexpr Number k1E38 = R(0xFE, 0x16769951);
constexpr Number kTiny = R(0x01, 0x2E3BD000);  // about 1E-38

// kDiv is the real quotient, kDiv_ the integer one: 7 and 2 give 3.5 and 3.
enum class Op { kAdd, kSub, kMul, kDiv, kPow, kDiv_, kMod };

Number apply(Op op, Number a, Number b) {
  switch (op) {
    // The last mantissa bit of 1.0 is worth 2^-31, so adding 2^-32 is an exact tie. Ties go to the
    // odd neighbour: word 0 becomes 1, while word 1 stays 1.
    case Op::kAdd: return add(a, b);
    case Op::kSub: return subtract(a, b);
    // An integer product stays an integer while it fits 32 signed bits. 46340 squared is
    // 2147395600 and fits; 46341 squared is 2147488281 and becomes a real.
    case Op::kMul: return multiply(a, b);
    case Op::kDiv: return divide(a, b);
    // Integer exponents accept a negative base, so -2 ^ 3 is -8. A fractional exponent needs a
    // base above zero, otherwise the logarithm range error is raised.
    case Op::kPow: return power(a, b);
    // Operands are cut to integers first and the quotient is cut towards zero, so -7 DIV 2 is -3.
    // A zero divisor raises no error: the result is -1 for 5 and 1 for -5.
    case Op::kDiv_: return int_divide(a, b);
    // The remainder takes the sign of the dividend: -7 MOD 2 is -1 and 7 MOD -2 is 1. With a zero
    // divisor the dividend comes back unchanged.
    case Op::kMod: return int_remainder(a, b);
  }
  return kFalse;
}

struct BinaryCase {
  const char* what;
  Op op;
  Number a, b;
  Number result;
  // When this is not kNoError, the result column is a placeholder and is not compared.
  int error;
};

// Underflow and overflow are treated differently: a real result too small to hold becomes integer
// 0 with no error, while one too large raises kTooBig.
const BinaryCase kBinaryCases[] = {
    // Integer paths, and their overflow into reals.
    {"5 + -3", Op::kAdd, I(5), I(-3), I(2), kNoError},
    {"2147483647 + 1", Op::kAdd, I(2147483647), I(1), R(0x9F, 0x00000000), kNoError},
    {"-2147483648 - 1", Op::kSub, I(INT32_MIN), I(1), R(0x9F, 0x80000001), kNoError},
    {"46340 * 46340", Op::kMul, I(46340), I(46340), I(2147395600), kNoError},
    {"46341 * 46341", Op::kMul, I(46341), I(46341), R(0x9F, 0x00001219), kNoError},
    {"65536 * -32768", Op::kMul, I(65536), I(-32768), R(0x9F, 0x80000000), kNoError},
    {"-2147483648 * -1", Op::kMul, I(INT32_MIN), I(-1), R(0x9F, 0x00000000), kNoError},
    // Overflowing integer products are truncated, not rounded.
    {"2147483647 * 3", Op::kMul, I(2147483647), I(3), R(0xA0, 0x3FFFFFFE), kNoError},
    // Real addition: alignment, the odd tie, normalising, underflow.
    {"1 + 1.0", Op::kAdd, I(1), kOne, R(0x81, 0x00000000), kNoError},
    {"1 + 2^-32 (tie sets bit 0)", Op::kAdd, kOne, R(0x60, 0), R(0x80, 0x00000001), kNoError},
    {"odd + 2^-32 (tie, no change)", Op::kAdd, R(0x80, 1), R(0x60, 0), R(0x80, 0x00000001), kNoError},
    {"odd + 1.25*2^-32 (rounds up)", Op::kAdd, R(0x80, 1), R(0x60, 0x20000000), R(0x80, 0x00000002),
     kNoError},
    {"1 + 3*2^-34 (rounds down)", Op::kAdd, kOne, R(0x5F, 0x40000000), kOne, kNoError},
    {"1 + 2^-49 (below the guard bits)", Op::kAdd, kOne, R(0x4F, 0), kOne, kNoError},
    {"1.5 + 1.5 (carry)", Op::kAdd, R(0x80, 0x40000000), R(0x80, 0x40000000), R(0x81, 0x40000000),
     kNoError},
    {"1 - (1 - 2^-32)", Op::kSub, kOne, R(0x7F, 0x7FFFFFFF), R(0x60, 0x00000000), kNoError},
    {"-1 + 0.75", Op::kAdd, R(0x80, 0x80000000), R(0x7F, 0x40000000), R(0x7E, 0x80000000), kNoError},
    {"0.75 - 1", Op::kSub, R(0x7F, 0x40000000), kOne, R(0x7E, 0x80000000), kNoError},
    {"x - x", Op::kSub, kThird, kThird, I(0), kNoError},
    {"smallest step underflows", Op::kSub, R(0x01, 1), R(0x01, 0), I(0), kNoError},
    {"0 + real", Op::kAdd, I(0), kThird, kThird, kNoError},
    {"max + max", Op::kAdd, R(0xFF, 0x7FFFFFFF), R(0xFF, 0x7FFFFFFF), I(0), err::kTooBig},
    // Real multiplication.
    {"1/3 * 3", Op::kMul, kThird, I(3), kOne, kNoError},
    {"10 * 10.0", Op::kMul, kTen, kTen, R(0x86, 0x48000000), kNoError},
    {"-2.5 * 0", Op::kMul, R(0x81, 0xA0000000), I(0), I(0), kNoError},
    {"1E38 * 10", Op::kMul, k1E38, I(10), I(0), err::kTooBig},
    {"2^-127 * 0.5", Op::kMul, R(0x01, 0), R(0x7F, 0), I(0), kNoError},
    // Real division.
    {"7 / 2", Op::kDiv, I(7), I(2), R(0x81, 0x60000000), kNoError},
    {"6 / 3", Op::kDiv, I(6), I(3), R(0x81, 0x00000000), kNoError},
    {"0 / 5", Op::kDiv, I(0), I(5), I(0), kNoError},
    {"5 / 0", Op::kDiv, I(5), I(0), I(0), err::kDivisionByZero},
    {"1 / 3", Op::kDiv, I(1), I(3), kThird, kNoError},
    {"-2 / 3", Op::kDiv, I(-2), I(3), R(0x7F, 0xAAAAAAAB), kNoError},
    {"1 / 10", Op::kDiv, I(1), I(10), R(0x7C, 0x4CCCCCCD), kNoError},
    {"1E-38 / 1E10", Op::kDiv, kTiny, k1E10, I(0), kNoError},
    {"1E38 / 1E-38", Op::kDiv, k1E38, kTiny, I(0), err::kTooBig},
    // DIV and MOD.
    {"7 DIV 2", Op::kDiv_, I(7), I(2), I(3), kNoError},
    {"-7 DIV 2", Op::kDiv_, I(-7), I(2), I(-3), kNoError},
    {"7 DIV -2", Op::kDiv_, I(7), I(-2), I(-3), kNoError},
    {"-7 DIV -2", Op::kDiv_, I(-7), I(-2), I(3), kNoError},
    {"7 MOD 2", Op::kMod, I(7), I(2), I(1), kNoError},
    {"-7 MOD 2", Op::kMod, I(-7), I(2), I(-1), kNoError},
    {"7 MOD -2", Op::kMod, I(7), I(-2), I(1), kNoError},
    {"-7 MOD -2", Op::kMod, I(-7), I(-2), I(-1), kNoError},
    {"123456789 DIV 1000", Op::kDiv_, I(123456789), I(1000), I(123456), kNoError},
    {"123456789 MOD 1000", Op::kMod, I(123456789), I(1000), I(789), kNoError},
    {"5 DIV 0", Op::kDiv_, I(5), I(0), I(-1), kNoError},
    {"-5 DIV 0", Op::kDiv_, I(-5), I(0), I(1), kNoError},
    {"5 MOD 0", Op::kMod, I(5), I(0), I(5), kNoError},
    {"-2147483648 DIV -1", Op::kDiv_, I(INT32_MIN), I(-1), I(INT32_MIN), kNoError},
    {"7.9 DIV 2 (truncated first)", Op::kDiv_, R(0x82, 0x7CCCCCCD), I(2), I(3), kNoError},
    {"2^31 DIV 2", Op::kDiv_, R(0x9F, 0), I(2), I(0), err::kTooBig},
    // Power.
    {"2 ^ -1", Op::kPow, I(2), I(-1), R(0x7F, 0x00000000), kNoError},
    {"3 ^ 0", Op::kPow, I(3), I(0), I(1), kNoError},
    {"0 ^ 0", Op::kPow, I(0), I(0), I(1), kNoError},
    {"0 ^ -1", Op::kPow, I(0), I(-1), I(0), err::kDivisionByZero},
    {"7 ^ 2", Op::kPow, I(7), I(2), I(49), kNoError},
    {"2 ^ 30", Op::kPow, I(2), I(30), I(1073741824), kNoError},
    {"2 ^ 31", Op::kPow, I(2), I(31), R(0x9F, 0x00000000), kNoError},
    {"2 ^ 3.0", Op::kPow, I(2), R(0x81, 0x40000000), R(0x83, 0x00000000), kNoError},
    {"2.0 ^ 3", Op::kPow, R(0x81, 0), I(3), R(0x83, 0x00000000), kNoError},
    {"-2 ^ 3", Op::kPow, I(-2), I(3), I(-8), kNoError},
    {"2 ^ 100", Op::kPow, I(2), I(100), R(0xE4, 0x00000000), kNoError},
    {"2 ^ 200", Op::kPow, I(2), I(200), I(0), err::kTooBig},
    {"10 ^ -2", Op::kPow, I(10), I(-2), R(0x79, 0x23D70A3E), kNoError},
    {"2 ^ 0.5", Op::kPow, I(2), R(0x7F, 0), R(0x80, 0x3504F335), kNoError},
    {"-8 ^ (1/3)", Op::kPow, I(-8), kThird, I(0), err::kLogRange},
    {"-1 ^ 0.5", Op::kPow, I(-1), R(0x7F, 0), I(0), err::kLogRange},
    {"0 ^ 0.5", Op::kPow, I(0), R(0x7F, 0), I(0), err::kLogRange},
};

TEST(Arithmetic, BinaryOperationsGiveExactBits) {
  for (const BinaryCase& c : kBinaryCases) {
    SCOPED_TRACE(c.what);
    // Initialised because an operation that raises an error never reaches the assignment.
    Number got{};
    int error = error_of([&] { got = apply(c.op, c.a, c.b); });
    EXPECT_EQ(error, c.error);
    if (c.error == kNoError) {
      EXPECT_EQ(got, c.result);
    }
  }
}

TEST(Arithmetic, AdditionAndMultiplicationCommute) {
  // R(0x80, 1) with R(0x60, 0) is the rounding tie, so the pair shows whether alignment depends on
  // which operand comes first.
  const Number values[] = {I(3), I(-7), kThird, R(0x80, 1), R(0x60, 0), R(0x9F, 0x80000001), kTen};
  for (Number a : values)
    for (Number b : values) {
      EXPECT_EQ(add(a, b), add(b, a));
      EXPECT_EQ(multiply(a, b), multiply(b, a));
    }
}

TEST(Arithmetic, Conversions) {
  EXPECT_EQ(to_real(I(1)), kOne);
  EXPECT_EQ(to_real(I(-1)), R(0x80, 0x80000000));
  EXPECT_EQ(to_real(I(10)), kTen);
  EXPECT_EQ(to_real(I(INT32_MIN)), R(0x9F, 0x80000000));
  // Zero stays an integer, since the implied leading 1 leaves a real no mantissa for it.
  EXPECT_EQ(to_real(I(0)), I(0));
  EXPECT_EQ(real_from_unsigned(0xFFFFFFFFu), R(0x9F, 0x7FFFFFFF));

  EXPECT_EQ(to_int(R(0x81, 0xA0000000)), I(-2));         // -2.5
  EXPECT_EQ(to_int(R(0x7F, 0x00000000)), I(0));          // 0.5
  // At exponent 0x9E the lowest word bit is worth one half, and conversion drops it.
  EXPECT_EQ(to_int(R(0x9E, 0x7FFFFFFF)), I(2147483647));  // 2147483647.5
  EXPECT_EQ(to_int(R(0x9E, 0xFFFFFFFF)), I(-2147483647));
  // Exponent 0x9F is refused for either sign, so INT32_MIN turned into a real cannot be turned
  // back.
  EXPECT_EQ(error_of([] { to_int(R(0x9F, 0x80000000)); }), err::kTooBig);  // -2147483648.0
  EXPECT_EQ(error_of([] { to_int(R(0x9F, 0x00000000)); }), err::kTooBig);

  // INT32_MIN has no positive 32-bit counterpart and negates to itself, unlike multiplying it by
  // -1, which gives the real 2^31.
  EXPECT_EQ(negate(I(INT32_MIN)), I(INT32_MIN));
  EXPECT_EQ(negate(I(5)), I(-5));
  // Negating a real flips just bit 31 of the word.
  EXPECT_EQ(negate(kThird), R(0x7E, 0xAAAAAAAB));
}

// The whole numbers a FOR counter may be stepped in integers: every
// integer, and reals of magnitude 1 to 2^31-1 without a fraction bit.
TEST(Arithmetic, WholeValues) {
  struct Case {
    Number v;
    bool whole;
    // Compared only when whole is true; the zeros in the other rows are fillers.
    int32_t value;
  } const cases[] = {
      {I(0), true, 0},
      {I(INT32_MIN), true, INT32_MIN},
      {kOne, true, 1},
      {R(0x80, 0x80000000), true, -1},
      {R(0x81, 0x40000000), true, 3},
      {R(0x81, 0xC0000000), true, -3},
      {R(0x9E, 0x7FFFFFFE), true, INT32_MAX},
      {R(0x9E, 0x7FFFFFFF), false, 0},  // 2147483647.5
      {R(0x9F, 0x00000000), false, 0},  // 2^31
      {R(0x9F, 0x80000000), false, 0},  // -2^31 as a real
      {R(0x7F, 0x00000000), false, 0},  // 0.5
      {R(0x80, 0x00000001), false, 0},  // 1 and a bit
      {R(0x81, 0x60000000), false, 0},  // 3.5
      {R(0xFF, 0x00000000), false, 0},
      {R(0x01, 0x00000000), false, 0},
  };
  for (const Case& c : cases) {
    int32_t value = 0;
    EXPECT_EQ(whole_value(c.v, value), c.whole) << int(c.v.exponent) << " " << c.v.word;
    if (c.whole) {
      EXPECT_EQ(value, c.value);
    }
  }
}

TEST(Arithmetic, BitwiseOperatorsConvertToIntegers) {
  EXPECT_EQ(bit_and(I(12), I(10)), I(8));
  EXPECT_EQ(bit_or(I(12), R(0x83, 0x20000000)), I(14));
  // -1 has all bits set, so the exclusive or inverts 5, giving -6.
  EXPECT_EQ(bit_eor(I(-1), I(5)), I(-6));
  // 2^32 does not fit an integer, so the conversion fails before any bits are combined.
  EXPECT_EQ(error_of([] { bit_and(R(0xA0, 0), I(1)); }), err::kTooBig);
}

TEST(Arithmetic, Comparison) {
  struct Case {
    Number a, b;
    // Must be exactly -1, 0 or 1, because the loop also expects the negated value with the
    // operands swapped. For two negative reals the larger magnitude is the smaller number, so -2
    // with exponent 0x81 sorts below -1 with 0x80.
    int order;
  } const cases[] = {
      {I(1), kOne, 0},
      {I(-5), I(3), -1},
      {I(INT32_MIN), I(INT32_MAX), -1},
      {R(0x80, 1), kOne, 1},                        // last mantissa bit
      {I(0), R(0x01, 0), -1},                       // 0 below every positive real
      {I(0), R(0x01, 0x80000000), 1},               // and above every negative one
      {R(0x81, 0x80000000), R(0x80, 0x80000000), -1},  // -2 < -1
      {R(0x80, 0xC0000000), R(0x80, 0x80000000), -1},  // -1.5 < -1
      {R(0x80, 0x80000000), I(1), -1},
      {I(3), R(0x81, 0x40000000), 0},               // 3 = 3.0
      {kThird, kThird, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compare(c.a, c.b), c.order);
    EXPECT_EQ(compare(c.b, c.a), -c.order);
  }
}

}  // namespace
}  // namespace kvo
