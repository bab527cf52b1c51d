// The indirection operators ?, ! and $: references to any byte of BASIC
// memory. Addresses are the low 16 bits of their value and wrap at 64K;
// nothing is checked.
#pragma once

#include <cstdint>

#include "core/interpreter.h"
#include "values/evaluator.h"
#include "values/variables.h"

namespace kvo {

// ?a, !a, $a with pos on the operator: a is one operand (so ?A+1 is (?A)+1).
// Type codes: byte, integer, string at an address.
VariableRef unary_indirection(Interpreter& in, uint16_t& pos);

// v?o and v!o, with pos on the '?' or '!' after v (spaces may come first) and
// base the value of v: the address is to_int(base) + o, both taken as 16 bits.
VariableRef binary_indirection(Interpreter& in, Number base, uint16_t& pos);

// The string at an address up to (not including) the first CR, copied to the
// accumulator; at most 255 bytes are taken when no CR comes sooner.
StringRef read_string_at(Interpreter& in, uint16_t address);

}  // namespace kvo
