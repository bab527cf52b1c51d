// Jumps and loops: GOTO, GOSUB, RETURN, IF, ON, REPEAT, UNTIL, FOR, NEXT.
// Their frames live on the control stack (exec/frames.h).
#pragma once

#include <cstdint>

#include "core/interpreter.h"
#include "values/variables.h"

namespace kvo {

uint16_t stmt_goto(Interpreter& in, uint16_t pos);
uint16_t stmt_gosub(Interpreter& in, uint16_t pos);
uint16_t stmt_return(Interpreter& in, uint16_t pos);
uint16_t stmt_if(Interpreter& in, uint16_t pos);
uint16_t stmt_on(Interpreter& in, uint16_t pos);
uint16_t stmt_repeat(Interpreter& in, uint16_t pos);
uint16_t stmt_until(Interpreter& in, uint16_t pos);
uint16_t stmt_for(Interpreter& in, uint16_t pos);
uint16_t stmt_next(Interpreter& in, uint16_t pos);

// The parts of those statements that their decoded forms share.
// IF once its condition has been read (pos after it).
uint16_t take_if_branch(Interpreter& in, uint16_t pos, int32_t condition);
// ON GOTO, GOSUB or PROC once its selector has been read (pos after it).
uint16_t take_on_branch(Interpreter& in, uint16_t pos, int32_t selector);
// FOR once its variable and `=` have been read (pos after the `=`).
uint16_t start_for_loop(Interpreter& in, VariableRef var, uint16_t pos);
// NEXT on the ForFrame on top: adds the step to the variable and compares
// it with the limit; true when the loop has finished.
bool step_for_frame(Interpreter& in);
// GOSUB's frame: the return position, the room check, the tag.
void push_gosub(Interpreter& in, uint16_t return_position);

}  // namespace kvo
