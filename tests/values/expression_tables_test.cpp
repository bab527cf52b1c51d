#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>

#include "support/basic_error.h"
#include "values/expression_tables.h"
#include "values/number_test_support.h"

namespace kvo {
namespace {

using test::I;
using test::R;

// What the evaluator computes for a binary operator from the table alone:
// the reference for the inline integer paths of apply_binary.
Number by_table(uint8_t op, uint8_t relation, Number a, Number b) {
  const BinaryOperator& o = kBinaryOperators[op];
  if (o.apply != nullptr) return o.apply(a, b);
  return truth((relation_of_order(compare(a, b)) & relation) != 0);
}

struct Outcome {
  Number value;
  int error = kNoError;
  bool operator==(const Outcome&) const = default;
};
template <typename F>
Outcome outcome_of(F f) {
  Outcome o;
  o.error = error_of([&] { o.value = f(); });
  return o;
}

// Every operator and every relation on pairs of edge values (integers at
// the ends of 32 bits, zero, signs, products that reach 2^31, and reals),
// inline path against the table, errors included.
TEST(ApplyBinary, AgreesWithTheOperatorTableOnEdgeValues) {
  const Number values[] = {I(0),          I(1),          I(-1),          I(2),         I(-2),
                           I(3),          I(7),          I(-7),          I(46341),     I(-46341),
                           I(65536),      I(-65536),     I(INT32_MAX),   I(INT32_MIN), I(INT32_MIN + 1),
                           R(0x80, 0),    R(0x82, 0x20000000), R(0x9F, 0x80000000), R(0x7F, 0x00000000)};
  const uint8_t relations[] = {1, 2, 3, 4, 5, 6};
  for (uint8_t op = 0; op < std::size(kBinaryOperators); ++op) {
    const bool comparison = kBinaryOperators[op].apply == nullptr;
    for (const uint8_t relation : relations) {
      if (!comparison && relation != 1) continue;
      for (const Number a : values) {
        for (const Number b : values) {
          const Outcome inline_path = outcome_of([&] { return apply_binary(op, relation, a, b); });
          const Outcome table = outcome_of([&] { return by_table(op, relation, a, b); });
          EXPECT_EQ(inline_path.error, table.error) << "op " << int(op) << " relation " << int(relation);
          if (inline_path.error == kNoError && table.error == kNoError) {
            EXPECT_EQ(inline_path.value, table.value)
                << "op " << int(op) << " relation " << int(relation) << " a " << testing::PrintToString(a)
                << " b " << testing::PrintToString(b);
          }
        }
      }
    }
  }
}

// DIV and MOD of integers at the cases the language defines.
TEST(ApplyBinary, IntegerDivisionAndRemainder) {
  constexpr uint8_t kDiv = operator_index(tok::kDiv), kMod = operator_index(tok::kMod);
  struct Case {
    int32_t a, b, quotient, remainder;
  };
  const Case cases[] = {
      {7, 2, 3, 1},   {-7, 2, -3, -1}, {7, -2, -3, 1},         {-7, -2, 3, -1},
      {5, 0, -1, 5},  {-5, 0, 1, -5},  {INT32_MIN, -1, INT32_MIN, 0}, {123456789, 1000, 123456, 789},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(apply_binary(kDiv, 0, I(c.a), I(c.b)), I(c.quotient)) << c.a << " DIV " << c.b;
    EXPECT_EQ(apply_binary(kMod, 0, I(c.a), I(c.b)), I(c.remainder)) << c.a << " MOD " << c.b;
  }
}

}  // namespace
}  // namespace kvo
