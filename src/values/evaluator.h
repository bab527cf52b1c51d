// The expression evaluator: reads an expression from tokenised text in BASIC
// memory at pos, computes it, and leaves pos on the first byte that is not
// part of it (the same uint16_t& text-position convention as variables.h).
//
// String results are (address, length) in BASIC memory: the string
// accumulator (&0100-&01FF, the line buffer), where literals and the results
// of string operators and functions are built, or a string variable's own
// storage. A consumer that needs the text to stay put copies it
// (copy_to_accumulator, store_string).
//
// Binary operators keep their pending left operand on the machine stack (a
// number as word, exponent and operator code; a string as its bytes, its
// length and the operator code), so an FN body run in the middle of an
// expression sees everything in BASIC memory, and the room check made
// before every operand ends deep recursion in "No room". Nesting that uses
// no machine stack (brackets in crafted text) is bounded by
// Interpreter::max_expression_depth, also as "No room".
#pragma once

#include <cstdint>

#include "core/interpreter.h"
#include "values/number.h"

namespace kvo {

constexpr uint16_t kStringAccumulator = 0x0100;
constexpr int kMaxStringLength = 255;

struct StringRef {
  uint16_t address = kStringAccumulator;
  uint8_t length = 0;
};

// A numeric or string result.
struct Value {
  bool is_string = false;
  Number number;
  StringRef string;

  static Value of(Number n) { return Value{false, n, {}}; }
  static Value of(StringRef s) { return Value{true, {}, s}; }
};

// Full expressions.
Value evaluate(Interpreter& in, uint16_t& pos);
Number evaluate_number(Interpreter& in, uint16_t& pos);      // string: "Type mismatch"
// to_int of evaluate_number, inline: the conversion is a test where the
// value is an integer (conditions, subscripts), and the call is one.
inline int32_t evaluate_integer(Interpreter& in, uint16_t& pos) { return to_int32(evaluate_number(in, pos)); }
StringRef evaluate_string(Interpreter& in, uint16_t& pos);   // number: "Type mismatch"

// One operand (a function argument written without brackets, channel
// numbers, the right side of indirection, line numbers of GOTO, ...).
Value evaluate_operand(Interpreter& in, uint16_t& pos);
Number operand_number(Interpreter& in, uint16_t& pos);
int32_t operand_integer(Interpreter& in, uint16_t& pos);
StringRef operand_string(Interpreter& in, uint16_t& pos);

// Copies a string result to the accumulator and writes CR after it.
StringRef copy_to_accumulator(Interpreter& in, StringRef s);

// Helpers for argument lists: skip spaces, then require the byte (else
// "Missing ," / "Missing )") and step over it.
void expect_comma(Interpreter& in, uint16_t& pos);
void expect_close_bracket(Interpreter& in, uint16_t& pos);
// Skips spaces; steps over a comma and answers true if one is there.
bool accept_comma(Interpreter& in, uint16_t& pos);

// A string kept on the machine stack while later arguments are evaluated
// (the left operand of a string operator, the first argument of LEFT$( ...).
// push_string reserves length + 2 bytes; pop_string_to_accumulator copies it
// back to &0100 and releases it.
void push_string(Interpreter& in, StringRef s, uint8_t op_code);
StringRef pop_string_to_accumulator(Interpreter& in);

}  // namespace kvo
