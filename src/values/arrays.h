// Arrays and byte blocks: DIM and element references.
//
// An array record is a VariableRecord whose name ends in '(' and whose value
// is the array descriptor: a dimension count (0 for a name used as an array
// before any DIM), then bound + 1 of each dimension as a word, then the
// elements row-major (the last subscript varies fastest), 5 bytes each for
// reals and 4 for integers and string descriptors, all zero after DIM.
// A byte block (DIM name size) is size + 1 zero bytes at heap_top whose
// address is stored in the variable.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/errors.h"
#include "core/interpreter.h"
#include "exec/machine_stack.h"
#include "values/variables.h"

namespace kvo {

// The element of the array whose descriptor is at array.address (array.type
// the element type code), pos on the '(' of the subscripts; pos ends after
// the ')'. Errors: "Array" (never dimensioned), "Subscript", "Missing ,"
// (too few subscripts), "Missing )" (too many).
VariableRef element_reference(Interpreter& in, VariableRef array, uint16_t& pos);

// Where a dimension's size (bound + 1) is in a descriptor, and the bytes of
// an element of a type.
inline uint16_t size_address(uint16_t descriptor, int dimension) { return uint16_t(descriptor + 1 + 2 * dimension); }
constexpr uint32_t element_size(uint8_t type) { return type == type_code::kReal ? 5 : 4; }

// element_reference's rule for subscripts that the caller evaluates: the
// dimension count, read once before the first subscript ("Array" when the
// array was never dimensioned); then each subscript in turn, checked
// against its dimension's size as read when it is added ("Subscript"),
// extending the row-major index of those before it (index starts at 0);
// then the element at the index. A reference with fewer subscripts than
// dimensions is "Missing ,", with more "Missing )", raised once the
// subscripts that the text would have read before the error have passed
// their checks: element_reference evaluates no subscript beyond the
// array's dimensions.
inline int dimension_count(const Interpreter& in, VariableRef array) {
  const int dimensions = in.mem.byte(array.address);
  if (dimensions == 0) [[unlikely]] signal_error(err::kArray);
  return dimensions;
}
inline uint32_t add_subscript(const Interpreter& in, VariableRef array, int dimension, int32_t subscript,
                              uint32_t index) {
  const uint32_t size = in.mem.word(size_address(array.address, dimension));
  if (uint16_t(subscript) >= size) [[unlikely]] signal_error(err::kSubscript);
  return (index * size + uint16_t(subscript)) & 0xFFFF;
}
inline VariableRef element_at(VariableRef array, int dimensions, uint32_t index) {
  return {uint16_t(size_address(array.address, dimensions) + index * element_size(array.type)), array.type};
}
[[noreturn]] void wrong_subscript_count(int count, int dimensions);

// The element that one integer subscript selects when every check above
// passes on the plainest layout: a one-dimension array whose descriptor
// and element lie clear of the end of memory (no address wraps), the
// subscript within the bound. Its address, read straight from memory in a
// few loads; 0 (no element lies there) for anything else, which the
// checks above then take.
[[gnu::always_inline]] inline uint16_t quick_single_element(const BasicMemory& mem, VariableRef array,
                                                            int32_t subscript) {
  const uint32_t descriptor = array.address;
  if (descriptor > 0x10000 - 3) [[unlikely]]
    return 0;
  const uint8_t* const d = mem.base() + descriptor;
  uint16_t size;
  std::memcpy(&size, d + 1, 2);
  if (d[0] != 1 || uint16_t(subscript) >= size) [[unlikely]]
    return 0;
  const uint32_t at = descriptor + 3 + uint32_t(uint16_t(subscript)) * element_size(array.type);
  return at <= 0x10000 - 5 ? uint16_t(at) : 0;
}
// The number in a numeric element that quick_single_element found.
[[gnu::always_inline]] inline Number quick_element_number(const BasicMemory& mem, uint16_t at, uint8_t type) {
  const uint8_t* const e = mem.base() + at;
  Number n;
  std::memcpy(&n.word, e, 4);
  n.exponent = type == type_code::kReal ? e[4] : 0;
  return n;
}

// The value of a subscript that is a lone numeric variable, with the
// nesting and room checks that evaluating it makes.
inline int32_t lone_variable_subscript(const Interpreter& in, VariableRef variable) {
  if (in.expression_depth >= in.max_expression_depth) [[unlikely]] signal_error(err::kNoRoom);
  check_stack_room(in);
  return to_int32(load_numeric(in, variable));
}

// The value of a subscript V+c or V-c (op '+' or '-', c the IntValue whose
// word is in constant[0] (low half) and constant[1]) whose variable V is a
// numeric variable, with the effects of evaluating it: the nesting and
// room checks, then V written below the stack pointer as the operator's
// pending operand, the room check made with the lower stack pointer (which
// stays lowered when it fails, as the evaluator leaves it), and the sum or
// difference ("Too big" past 32 bits). Out of line: the decoded
// statements' switch keeps its registers for the lone variable.
[[gnu::noinline]] int32_t variable_sum_subscript(Interpreter& in, VariableRef variable, uint8_t op,
                                                 const uint16_t* constant);

// One subscript at pos, as evaluate_integer reads it; pos ends after it. A
// lone numeric variable that the name cache knows, ended by ',' or ')', is
// read without the evaluator, with the nesting and room checks that
// evaluating it makes.
int32_t evaluate_subscript(Interpreter& in, uint16_t& pos);

// The element that subscripts[0..count) select, all the checks above made
// in order: the dimension count read now, or given as the caller read it
// before evaluating the subscripts.
VariableRef element_of(const Interpreter& in, VariableRef array, const int32_t* subscripts, int count);
VariableRef element_of(const Interpreter& in, VariableRef array, int dimensions, const int32_t* subscripts,
                       int count);

// element_reference in two halves, for a reference written with one
// subscript whose value is found in between: the "Array" check before the
// subscript, then the element (with "Subscript", and "Missing ," when the
// array has more dimensions).
void check_dimensioned(const Interpreter& in, VariableRef array);
VariableRef single_subscript_element(const Interpreter& in, VariableRef array, int32_t subscript);

// The DIM statement, pos after DIM and its spaces: items separated by
// commas; pos ends after the last item.
void dim_statement(Interpreter& in, uint16_t& pos);

}  // namespace kvo
