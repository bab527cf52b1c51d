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
