// PLOT k, x, y (VDU 25): the point is converted, the point history moves
// on, and the code's family draws with the action that k AND 3 chooses.
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

// Carried out in the graphics modes only; in the text modes nothing changes.
void plot(Interpreter& in, uint8_t k, uint16_t x, uint16_t y);

}  // namespace kvo
