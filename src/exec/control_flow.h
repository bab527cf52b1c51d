// Jumps and loops: GOTO, GOSUB, RETURN, IF, ON, REPEAT, UNTIL, FOR, NEXT.
// Their frames live on the control stack (exec/frames.h).
#pragma once

#include <cstdint>

#include "core/interpreter.h"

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

}  // namespace kvo
