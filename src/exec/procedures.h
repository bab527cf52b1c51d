// PROC and FN: the definition lists, calls with value parameters, LOCAL,
// ENDPROC and the function return `=`.
#pragma once

#include <cstdint>

#include "core/interpreter.h"
#include "values/evaluator.h"

namespace kvo {

// PROCname at pos (just after the PROC token): pushes the call and returns
// the body's position. return_position overrides the return point (ON ...
// PROC returns to the end of the ON statement); 0 means after the call.
uint16_t call_procedure(Interpreter& in, uint16_t pos, uint16_t return_position = 0);
// The definition record that the PROC name at pos found last time, while
// nothing that search read has been written (length: the name's), or 0.
uint16_t cached_procedure(Interpreter& in, uint16_t pos, uint8_t& length);
// call_procedure for a name whose record cached_procedure gave in this
// epoch: the same room check, frame and arguments, without the lookup.
uint16_t call_cached_procedure(Interpreter& in, uint16_t pos, uint16_t record, uint8_t length);
// FNname at pos (just after the FN token): runs the body to its `=` and
// leaves pos after the call.
Value call_function_body(Interpreter& in, uint16_t& pos);

// Scans the program for DEF PROC and DEF FN lines into the two lists.
void register_definitions(Interpreter& in);

uint16_t stmt_proc(Interpreter& in, uint16_t pos);
uint16_t stmt_endproc(Interpreter& in, uint16_t pos);
uint16_t stmt_local(Interpreter& in, uint16_t pos);
// `=` at the start of a statement: true when it ended an FN body.
bool function_return(Interpreter& in, uint16_t pos);

}  // namespace kvo
