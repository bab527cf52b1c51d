/*
 * Compares the maths functions with exact expected bit patterns, and checks argument reduction and
 * the random generator beneath them. The function cases sit in one table that a single test runs
 * through, expecting either a value or an error number. The generator tests share a fixture with
 * 64K of memory: each writes the five state bytes first, makes a call, then checks the result, the
 * state left behind, or both. Results are compared without tolerance, so a change in rounding or
 * in the order of operations inside a function can fail a case.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "core/workspace.h"
#include "values/maths.h"
#include "values/number_test_support.h"

namespace kvo {
namespace {

using test::I;
using test::R;

// A real is (1 + mantissa / 2^31) * 2^(exponent - 0x80), with the mantissa's top bit holding the
// sign. Here 0x490FDAA2 gives about 1.5708, and exponent 0x81 doubles it to pi.
constexpr Number kPi = R(0x81, 0x490FDAA2);
constexpr Number kHalfPi = R(0x80, 0x490FDAA2);
// Halving a real lowers just the exponent, so pi, pi/2 and pi/4 share one mantissa.
constexpr Number kQuarterPi = R(0x7F, 0x490FDAA2);
constexpr Number kOne = R(0x80, 0x00000000);
// Bit 31 of the mantissa is the sign; the other bits match those of kOne.
constexpr Number kMinusOne = R(0x80, 0x80000000);
constexpr Number k1E10 = R(0xA1, 0x1502F900);
constexpr Number k88_7 = R(0x86, 0x31666666);   // 887 / 10
constexpr Number k0_001 = R(0x76, 0x03126E98);  // 1 / 1000

using Function = Number (*)(Number);

struct FunctionCase {
  const char* what;
  Function f;
  Number x;
  // Not looked at when error is a real error number; those rows hold I(0) as a filler.
  Number result;
  int error;
};

const FunctionCase kCases[] = {
    {"SQR 2", square_root, I(2), R(0x80, 0x3504F334), kNoError},
    {"SQR 4", square_root, I(4), R(0x81, 0x00000000), kNoError},
    {"SQR 0.25", square_root, R(0x7E, 0), R(0x7F, 0x00000000), kNoError},
    {"SQR 3", square_root, I(3), R(0x80, 0x5DB3D743), kNoError},
    {"SQR 1", square_root, kOne, kOne, kNoError},
    {"SQR 0", square_root, I(0), I(0), kNoError},
    {"SQR -1", square_root, I(-1), I(0), err::kNegativeRoot},
    {"SIN 1", sine, I(1), R(0x7F, 0x576AA479), kNoError},
    {"SIN -1", sine, I(-1), R(0x7F, 0xD76AA479), kNoError},
    {"SIN PI", sine, kPi, R(0x60, 0x00000000), kNoError},
    {"SIN PI/2", sine, kHalfPi, kOne, kNoError},
    {"SIN 0", sine, I(0), I(0), kNoError},
    {"SIN 8388607", sine, I(8388607), R(0x7F, 0x7E0A5401), kNoError},
    {"SIN 8388608", sine, I(8388608), I(0), err::kAccuracyLost},
    {"COS 0", cosine, I(0), kOne, kNoError},
    {"COS PI", cosine, kPi, kMinusOne, kNoError},
    {"COS -8388608", cosine, I(-8388608), I(0), err::kAccuracyLost},
    {"TAN 1", tangent, I(1), R(0x80, 0x475922E8), kNoError},
    {"TAN PI/4", tangent, kQuarterPi, R(0x7F, 0x7FFFFFFF), kNoError},
    {"ATN 1", arctangent, I(1), kQuarterPi, kNoError},
    {"ATN 0", arctangent, I(0), I(0), kNoError},
    {"ATN 1E10", arctangent, k1E10, kHalfPi, kNoError},
    {"ATN -1E10", arctangent, R(0xA1, 0x9502F900), R(0x80, 0xC90FDAA2), kNoError},
    {"ASN 1", arcsine, I(1), kHalfPi, kNoError},
    {"ASN -1", arcsine, I(-1), R(0x80, 0xC90FDAA2), kNoError},
    {"ASN 0", arcsine, I(0), I(0), kNoError},
    {"ASN 1.5", arcsine, R(0x80, 0x40000000), I(0), err::kNegativeRoot},
    {"ACS 1", arccosine, I(1), I(0), kNoError},
    {"ACS -1", arccosine, I(-1), kPi, kNoError},
    {"EXP 0", exponential, I(0), kOne, kNoError},
    {"EXP 1", exponential, I(1), R(0x81, 0x2DF85459), kNoError},
    {"EXP 88.7", exponential, k88_7, R(0xFF, 0x7A382DAE), kNoError},
    {"EXP 89", exponential, I(89), I(0), err::kExpRange},
    {"EXP -88", exponential, I(-88), R(0x01, 0x03DB8896), kNoError},
    {"EXP -89", exponential, I(-89), I(0), kNoError},
    {"EXP 1E10", exponential, k1E10, I(0), err::kExpRange},
    {"LN 1", natural_log, I(1), I(0), kNoError},
    {"LN 2", natural_log, I(2), R(0x7F, 0x317217F8), kNoError},
    {"LN 0", natural_log, I(0), I(0), err::kLogRange},
    {"LN -1", natural_log, I(-1), I(0), err::kLogRange},
    {"LOG 10", common_log, I(10), kOne, kNoError},
    {"LOG 1000", common_log, I(1000), R(0x81, 0x40000000), kNoError},
    {"LOG 0.001", common_log, k0_001, R(0x81, 0xC0000000), kNoError},
    {"LOG 0", common_log, I(0), I(0), err::kLogRange},
    {"DEG PI", to_degrees, kPi, R(0x87, 0x34000000), kNoError},
    {"RAD 180", to_radians, I(180), kPi, kNoError},
    {"INT 2.5", int_floor, R(0x81, 0x20000000), I(2), kNoError},
    {"INT -2.5", int_floor, R(0x81, 0xA0000000), I(-3), kNoError},
    {"INT -0.5", int_floor, R(0x7F, 0x80000000), I(-1), kNoError},
    {"INT -3.0", int_floor, R(0x81, 0xC0000000), I(-3), kNoError},
    {"INT 2147483647.5", int_floor, R(0x9E, 0x7FFFFFFF), I(2147483647), kNoError},
    {"INT -2147483647.5", int_floor, R(0x9E, 0xFFFFFFFF), I(INT32_MIN), kNoError},
    {"INT -2147483648.5", int_floor, R(0x9F, 0x80000001), I(0), err::kTooBig},
    {"INT of an integer", int_floor, I(INT32_MIN), I(INT32_MIN), kNoError},
    {"SGN -0.5", sign_of, R(0x7F, 0x80000000), I(-1), kNoError},
    {"SGN 0", sign_of, I(0), I(0), kNoError},
    {"SGN 7", sign_of, I(7), I(1), kNoError},
    {"ABS -2147483648 (integer)", absolute, I(INT32_MIN), I(INT32_MIN), kNoError},
    {"ABS -2147483648.0", absolute, R(0x9F, 0x80000000), R(0x9F, 0x00000000), kNoError},
    {"ABS -2", absolute, I(-2), I(2), kNoError},
};

TEST(Maths, FunctionsGiveExactBits) {
  for (const FunctionCase& c : kCases) {
    SCOPED_TRACE(c.what);
    Number got{};
    // The call runs inside error_of so that an error becomes a number to compare instead of ending
    // the loop over the cases.
    int error = error_of([&] { got = c.f(c.x); });
    EXPECT_EQ(error, c.error);
    if (c.error == kNoError) {
      EXPECT_EQ(got, c.result);
    }
  }
}

TEST(Maths, ReductionQuotientKeepsItsTopBit) {
  // 2^40 / ln 2 is far above 255: the quotient's top bit sticks.
  Reduction big = reduce(R(0xA8, 0), ReductionDivisor::kLn2);
  // Just the top bit is checked here, because the true quotient, about 1.6E12, cannot fit in eight
  // bits.
  EXPECT_NE(big.quotient & 0x80, 0);
  Reduction small = reduce(I(0), ReductionDivisor::kQuarterPi);
  EXPECT_EQ(small.quotient, 0);
  EXPECT_EQ(small.remainder, I(0));
  // Below the divisor's exponent nothing is reduced.
  Reduction below = reduce(R(0x7E, 0x12345678), ReductionDivisor::kQuarterPi);
  // Exponent 0x7E means a value from 0.25 up to 0.5, while pi/4 has exponent 0x7F, so the argument
  // must come back bit for bit as the remainder.
  EXPECT_EQ(below.quotient, 0);
  EXPECT_EQ(below.remainder, R(0x7E, 0x12345678));
  // 3 = 3 * (pi/4) + 0.643...: quotient 3.
  EXPECT_EQ(reduce(R(0x81, 0x40000000), ReductionDivisor::kQuarterPi).quotient, 3);
}

class Random : public ::testing::Test {
 protected:
  // Writes the bytes in address order from ws::kRandomState. The tests pass five, the number that
  // state() reads back.
  void set_state(std::initializer_list<uint8_t> bytes) {
    uint16_t at = ws::kRandomState;
    for (uint8_t b : bytes) mem.set_byte(at++, b);
  }
  std::vector<uint8_t> state() const {
    std::vector<uint8_t> s;
    for (uint16_t i = 0; i < 5; ++i) s.push_back(mem.byte(uint16_t(ws::kRandomState + i)));
    return s;
  }
  // Must stay declared before mem: members are initialised in declaration order, and mem is built
  // from this buffer's pointer. The 0x10000 bytes cover each 16-bit address.
  std::vector<uint8_t> ram = std::vector<uint8_t>(0x10000);
  BasicMemory mem{ram.data()};
};

TEST_F(Random, StepIsTheShiftRegister) {
  set_state({0x34, 0x12, 0x78, 0x56, 0x01});
  // The result is the first four state bytes after the step, read low byte first: BB 43 1F AA is
  // 0xAA1F43BB, or -1440791621 as a signed integer.
  EXPECT_EQ(random_next(mem), I(-1440791621));
  EXPECT_EQ(state(), (std::vector<uint8_t>{0xBB, 0x43, 0x1F, 0xAA, 0x01}));
}

TEST_F(Random, StepKeepsTheOtherBitsOfTheFifthByte) {
  // Same start as the previous test except for the high four bits of the fifth byte. They must
  // neither change the four other bytes nor be lost.
  set_state({0x34, 0x12, 0x78, 0x56, 0xF1});
  random_next(mem);
  EXPECT_EQ(state(), (std::vector<uint8_t>{0xBB, 0x43, 0x1F, 0xAA, 0xF1}));
}

// RND(1) takes the two 16-bit halves in the opposite order to random_next: the stepped bytes BB 43
// 1F AA give 0x43BBAA1F / 2^32, about 0.2646. RND(6) expects 2, which agrees with the whole part
// of 0.2646 * 6 plus 1.
TEST_F(Random, CallForms) {
  struct Case {
    Number n;
    Number result;
  } const cases[] = {
      {I(1), R(0x7E, 0x0777543E)},
      {I(0), R(0x7C, 0x11A2B3C0)},  // &12345678 / 2^32, no step
      {I(6), I(2)},
      {R(0x80, 0x40000000), R(0x7E, 0x0777543E)},  // RND(1.5) is RND(1)
  };
  for (const Case& c : cases) {
    // The state is set again for each case because a call may step it, and the expected values all
    // start from the same five bytes.
    set_state({0x34, 0x12, 0x78, 0x56, 0x01});
    EXPECT_EQ(random_call(mem, c.n), c.result);
  }
}

TEST_F(Random, NegativeArgumentSeeds) {
  set_state({0x34, 0x12, 0x78, 0x56, 0xF0});
  EXPECT_EQ(random_call(mem, I(-5)), I(-5));
  // The seed -5 is stored low byte first as FB FF FF FF. The fifth byte goes from F0 to 01, so
  // seeding, unlike a step, does not keep its high bits.
  EXPECT_EQ(state(), (std::vector<uint8_t>{0xFB, 0xFF, 0xFF, 0xFF, 0x01}));
}

TEST_F(Random, ZeroRegisterGivesIntegerZeroAndRangeIsChecked) {
  set_state({0, 0, 0, 0, 0});
  EXPECT_EQ(random_call(mem, I(0)), I(0));
  // R(0xA0, 0) is 2^32, more than a 32-bit integer can hold.
  EXPECT_EQ(error_of([&] { random_call(mem, R(0xA0, 0)); }), err::kTooBig);
}

TEST_F(Random, SeedFromTheClock) {
  set_state({0x11, 0x22, 0x33, 0x44, 0x55});
  seed_random(mem, 0xABCD);
  // The 16-bit seed 0xABCD replaces the first two bytes, low byte first, and its low byte CD also
  // goes into the fifth. The third and fourth bytes keep their old values.
  EXPECT_EQ(state(), (std::vector<uint8_t>{0xCD, 0xAB, 0x33, 0x44, 0xCD}));
}

}  // namespace
}  // namespace kvo
