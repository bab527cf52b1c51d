// The tables the evaluator and the expression decoder share: binary
// operators with their precedence levels, relations, and the numeric
// functions of one operand that the decoder runs itself.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/tokens.h"
#include "values/maths.h"
#include "values/number.h"

namespace kvo {

// Binary operators and their precedence levels, lowest first. Every level is
// left-associative except the comparisons, of which one expression level
// takes at most one. The comparisons '<', '=', '>' may pair up (<=, =<, <>,
// ...): their entry has no apply function, the pair is read as a relation.
struct BinaryOperator {
  uint8_t byte;
  uint8_t level;
  Number (*apply)(Number, Number);
};

constexpr uint8_t kComparisonLevel = 3;
constexpr uint8_t kOperandLevel = 7;  // above every operator

inline constexpr BinaryOperator kBinaryOperators[] = {
    {tok::kOr, 1, bit_or},   {tok::kEor, 1, bit_eor},
    {tok::kAnd, 2, bit_and},
    {'=', 3, nullptr},       {'<', 3, nullptr},       {'>', 3, nullptr},
    {'+', 4, add},           {'-', 4, subtract},
    {'*', 5, multiply},      {'/', 5, divide},        {tok::kMod, 5, int_remainder}, {tok::kDiv, 5, int_divide},
    {'^', 6, power},
};

constexpr uint8_t operator_index(uint8_t byte) {
  for (size_t i = 0; i < std::size(kBinaryOperators); ++i)
    if (kBinaryOperators[i].byte == byte) return uint8_t(i);
  return 0xFF;
}

// Byte -> 1 + index into kBinaryOperators, 0 for a byte that is no operator.
constexpr std::array<uint8_t, 256> make_operator_lookup() {
  std::array<uint8_t, 256> index{};
  for (size_t i = 0; i < std::size(kBinaryOperators); ++i) index[kBinaryOperators[i].byte] = uint8_t(i + 1);
  return index;
}
inline constexpr std::array<uint8_t, 256> kOperatorLookup = make_operator_lookup();

inline const BinaryOperator* operator_for(uint8_t byte) {
  const uint8_t i = kOperatorLookup[byte];
  return i == 0 ? nullptr : &kBinaryOperators[i - 1];
}

// A relation as a set of outcomes: less, equal, greater.
constexpr uint8_t relation_bit(uint8_t c) { return c == '<' ? 1 : c == '=' ? 2 : c == '>' ? 4 : 0; }
constexpr uint8_t relation_of_order(int order) { return order < 0 ? 1 : order == 0 ? 2 : 4; }

inline Number truth(bool b) { return b ? kTrue : kFalse; }

// The binary operator at index op on numbers, whatever their kinds
// (relation: the relation bits of a comparison). Out of line, so that the
// integer paths of apply_binary stay small.
[[gnu::noinline]] Number apply_binary_operator(uint8_t op, uint8_t relation, Number a, Number b);

// DIV and MOD of two integers, as int_divide and int_remainder compute
// them: a zero divisor gives the unsigned quotient &FFFFFFFF and the
// remainder |a|.
struct IntegerQuotient {
  uint32_t quotient, remainder;
};
constexpr IntegerQuotient integer_quotient(int32_t a, int32_t b) {
  const uint32_t ua = a < 0 ? 0u - uint32_t(a) : uint32_t(a), ub = b < 0 ? 0u - uint32_t(b) : uint32_t(b);
  if (ub == 0) return {0xFFFFFFFFu, ua};
  return {ua / ub, ua % ub};
}

// apply_binary_operator, with the integer operations inline where two
// integer operands give the very bits the general operator gives.
[[gnu::always_inline]] inline Number apply_binary(uint8_t op, uint8_t relation, Number a, Number b) {
  constexpr uint8_t kAdd = operator_index('+'), kSubtract = operator_index('-'), kMultiply = operator_index('*'),
                    kEqual = operator_index('='), kLess = operator_index('<'), kGreater = operator_index('>'),
                    kAnd = operator_index(tok::kAnd), kOr = operator_index(tok::kOr),
                    kEor = operator_index(tok::kEor), kDiv = operator_index(tok::kDiv),
                    kMod = operator_index(tok::kMod);
  if ((a.exponent | b.exponent) == 0) {
    const int32_t x = a.as_int(), y = b.as_int();
    int32_t r;
    switch (op) {
      case kAdd:
        if (!__builtin_add_overflow(x, y, &r)) return int_value(r);
        break;
      case kSubtract:
        if (!__builtin_sub_overflow(x, y, &r)) return int_value(r);
        break;
      case kMultiply:
        // A product of -2^31 becomes a real, as every magnitude of 2^31 does.
        if (!__builtin_mul_overflow(x, y, &r) && r != INT32_MIN) return int_value(r);
        break;
      case kEqual:
      case kLess:
      case kGreater: return truth((relation_of_order(x < y ? -1 : x > y ? 1 : 0) & relation) != 0);
      case kAnd: return Number{a.word & b.word, 0};
      case kOr: return Number{a.word | b.word, 0};
      case kEor: return Number{a.word ^ b.word, 0};
      case kDiv: {
        const uint32_t q = integer_quotient(x, y).quotient;
        return int_value(int32_t((x < 0) != (y < 0) ? 0u - q : q));
      }
      case kMod: {
        const uint32_t m = integer_quotient(x, y).remainder;
        return int_value(int32_t(x < 0 ? 0u - m : m));
      }
      default: break;
    }
  }
  // An arithmetic operator's function straight from the table (one call,
  // not two); comparisons out of line.
  if (const auto apply = kBinaryOperators[op].apply) return apply(a, b);
  return apply_binary_operator(op, relation, a, b);
}

// The numeric functions of one operand, by token: decoded expressions apply
// them themselves, and the table of functions takes them from here.
struct UnaryFunction {
  uint8_t token;
  Number (*apply)(Number);
};

inline constexpr UnaryFunction kUnaryFunctions[] = {
    {tok::kAbs, absolute},     {tok::kAcs, arccosine},   {tok::kAsn, arcsine},       {tok::kAtn, arctangent},
    {tok::kCos, cosine},       {tok::kDeg, to_degrees},  {tok::kExp, exponential},   {tok::kInt, int_floor},
    {tok::kLn, natural_log},   {tok::kLog, common_log},  {tok::kRad, to_radians},    {tok::kSgn, sign_of},
    {tok::kSin, sine},         {tok::kSqr, square_root}, {tok::kTan, tangent},
};

constexpr uint8_t unary_function_index(uint8_t token) {
  for (size_t i = 0; i < std::size(kUnaryFunctions); ++i)
    if (kUnaryFunctions[i].token == token) return uint8_t(i);
  return 0xFF;
}

}  // namespace kvo
