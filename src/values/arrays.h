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

#include "core/interpreter.h"
#include "values/variables.h"

namespace kvo {

// The element of the array whose descriptor is at array.address (array.type
// the element type code), pos on the '(' of the subscripts; pos ends after
// the ')'. Errors: "Array" (never dimensioned), "Subscript", "Missing ,"
// (too few subscripts), "Missing )" (too many).
VariableRef element_reference(Interpreter& in, VariableRef array, uint16_t& pos);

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
int dimension_count(const Interpreter& in, VariableRef array);
uint32_t add_subscript(const Interpreter& in, VariableRef array, int dimension, int32_t subscript, uint32_t index);
VariableRef element_at(VariableRef array, int dimensions, uint32_t index);
[[noreturn]] void wrong_subscript_count(int count, int dimensions);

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
