// The inline assembler, entered at `[` by the statement loop.
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

// Assembles from pos to the closing `]` and returns the position after it.
// Not built yet: raises "Syntax error".
uint16_t assemble(Interpreter& in, uint16_t pos);

}  // namespace kvo
