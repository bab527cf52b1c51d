// The prompt loop and the top level of the interpreter.
#pragma once

#include "core/interpreter.h"

namespace kvo {

// Runs the interpreter from the end of start-up until *BYE or the end of
// input (InterpreterExit propagates to the caller). If chain_first is set,
// the program named in line_buffer is chained before the first prompt; if it
// then stops on an untrapped error, the report also goes to standard error
// and the end of input ends the interpreter with kExitFailure.
void interpreter_top_level(Interpreter& in, bool chain_first);

// One pass of the prompt loop: prompt, read, store or execute.
void prompt_once(Interpreter& in);

}  // namespace kvo
