// The string functions with several arguments, and EVAL. Each is entered
// with pos just after its keyword token (whose '(' is part of the token)
// and builds its result in the string accumulator.
//
// Count arguments use their low 8 bits (256 acts as 0, -1 as 255). While
// later arguments are evaluated, string arguments wait on the machine stack,
// so nested calls need no heap and an argument that uses the accumulator
// cannot disturb an earlier one.
#pragma once

#include <cstdint>

#include "core/interpreter.h"
#include "values/evaluator.h"

namespace kvo {

Value left_function(Interpreter& in, uint16_t& pos);    // LEFT$(s, n)
Value right_function(Interpreter& in, uint16_t& pos);   // RIGHT$(s, n)
Value mid_function(Interpreter& in, uint16_t& pos);     // MID$(s, p [, n])
Value string_function(Interpreter& in, uint16_t& pos);  // STRING$(n, s)
Value instr_function(Interpreter& in, uint16_t& pos);   // INSTR(s, t [, p])
Value eval_function(Interpreter& in, uint16_t& pos);    // EVAL s

}  // namespace kvo
