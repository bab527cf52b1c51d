// Jumps and loops: GOTO, GOSUB, RETURN, IF, ON, REPEAT, UNTIL, FOR, NEXT.
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

uint16_t stmt_on(Interpreter& in, uint16_t pos);

}  // namespace kvo
