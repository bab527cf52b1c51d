// LocalFrames: the value a parameter or LOCAL variable had before the call,
// saved on the control stack and put back when the call ends.
#pragma once

#include "core/interpreter.h"
#include "values/variables.h"

namespace kvo {

// Pushes a LocalFrame holding the current value of var, then checks the
// stack's room.
void push_local(Interpreter& in, VariableRef var);

// Assigns the LocalFrame on top back to its variable and removes it.
void pop_local(Interpreter& in);

}  // namespace kvo
