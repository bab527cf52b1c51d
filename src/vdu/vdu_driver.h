// The VDU driver: the one consumer of the character-output stream.
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

void vdu_write(Interpreter& in, uint8_t c);
// Resets the driver state at start-up.
void vdu_reset(Interpreter& in);

}  // namespace kvo
