// The numeric functions of the language and the random-number generator.
//
// Each is a fixed sequence of the real operations of number.h, so results
// are exact bit patterns. Arguments may be IntValues or RealValues; errors
// are raised with signal_error.
#pragma once

#include <cstdint>

#include "pc/address_space.h"
#include "values/number.h"

namespace kvo {

Number square_root(Number x);   // SQR: "-ve root" below 0
Number sine(Number x);          // SIN: "Accuracy lost" from 2^23
Number cosine(Number x);        // COS
Number tangent(Number x);       // TAN: "Division by zero" where COS is 0
Number arctangent(Number x);    // ATN
Number arcsine(Number x);       // ASN: "-ve root" above magnitude 1
Number arccosine(Number x);     // ACS
Number exponential(Number x);   // EXP: "Exp range" when too large
Number natural_log(Number x);   // LN: "Log range" at 0 and below
Number common_log(Number x);    // LOG
Number to_degrees(Number x);    // DEG
Number to_radians(Number x);    // RAD
Number int_floor(Number x);     // INT: an IntValue; "Too big" outside the integer range
Number sign_of(Number x);       // SGN: -1, 0 or 1, no conversion
Number absolute(Number x);      // ABS: integers in two's complement, reals by sign bit

// The random-number state: five bytes at ws::kRandomState in BASIC memory,
// a 33-bit shift register (word W, then bit 0 of the fifth byte).
Number random_next(BasicMemory& mem);             // RND: one step, W as an integer
Number random_call(BasicMemory& mem, Number n);   // RND(n)
// RUN's seeding: the low 16 bits of the elapsed time (non-zero) go into
// the low half of W and into the fifth byte; the high half is kept.
void seed_random(BasicMemory& mem, uint16_t time_low);

// Argument reduction by a 48-bit divisor (exponent &7F): the quotient modulo
// 256 with a sticky top bit, and the remainder. x must be a positive real or 0.
struct Reduction {
  uint8_t quotient;
  Number remainder;
};
enum class ReductionDivisor { kQuarterPi, kLn2 };
Reduction reduce(Number x, ReductionDivisor divisor);

}  // namespace kvo
