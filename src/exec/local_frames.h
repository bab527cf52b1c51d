// LocalFrames: the value a parameter or LOCAL variable had before the call,
// saved on the control stack and put back when the call ends.
#pragma once

#include "core/interpreter.h"
#include "values/variables.h"

namespace kvo {

// load_numeric and store_number with their commonest case, an integer
// variable holding or given an integer, done here without the call.
inline Number variable_number(const Interpreter& in, VariableRef var) {
  if (var.type == type_code::kInteger) return int_value(int32_t(in.mem.dword(var.address)));
  return load_numeric(in, var);
}
[[gnu::always_inline]] inline void assign_number(Interpreter& in, VariableRef var, Number v) {
  if (var.type == type_code::kInteger && v.exponent == 0) {
    in.mem.set_dword(var.address, v.word);
  } else {
    store_number(in, var, v);
  }
}

// Pushes a LocalFrame holding the current value of var, then checks the
// stack's room.
void push_local(Interpreter& in, VariableRef var);

// Assigns the LocalFrame on top back to its variable and removes it.
void pop_local(Interpreter& in);

}  // namespace kvo
