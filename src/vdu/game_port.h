// ADVAL: the game port's buttons and joystick axes, and the free entries
// of the sound queue.
#pragma once

#include <cstdint>

#include "core/interpreter.h"
#include "values/evaluator.h"

namespace kvo {

// ADVAL n, n a single factor: 0 the buttons (bit 0 button 1 ... bit 3
// button 4, 1 = pressed); 1 to 4 (and up, modulo 8) a raw axis count,
// 256 x (reads - 1); negative: free sound-queue entries, 14 when empty.
Value fn_adval(Interpreter& in, uint16_t& pos);

}  // namespace kvo
