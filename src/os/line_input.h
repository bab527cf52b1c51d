// The line editor through which the prompt and INPUT read a typed line.
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

// Reads a line into the 256-byte page at `buffer`, ended by CR; returns the
// number of characters before the CR. Escape raises error 17.
int line_input(Interpreter& in, uint16_t buffer);

}  // namespace kvo
