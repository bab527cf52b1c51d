// SOUND and ENVELOPE.
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

// SOUND channel, amplitude, pitch, duration. Bit 4 of the channel (&10)
// flushes the queue first; the rest of the channel is ignored. Amplitude
// modulo 32: 0 a rest, 1 to 4 envelopes 1 to 4, 5 to 16 (envelopes with
// no storage) and 17 to 31 (-15 to -1) a plain tone. Duration in timer
// ticks, 255 until flushed. With the queue full, waits for room (Escape
// ends the wait and drops the queue).
uint16_t stmt_sound(Interpreter& in, uint16_t pos);

// ENVELOPE n, step length, three pitch changes, three step counts and six
// further values: stores the low bytes of the eight values after n as
// envelope n's record. Numbers outside 1 to 4 store nothing.
uint16_t stmt_envelope(Interpreter& in, uint16_t pos);

}  // namespace kvo
