// Character input: the default routines behind vectors &0300 and &0308 and
// the far calls through them.
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

// A key as the input vectors return it: AL the code, AH = AL for data and
// 0 for an internal key code without expansion.
struct KeyCode {
  uint8_t al;
  uint8_t ah;
};

// Never waits: false when no key is available.
bool key_fetch(Interpreter& in, KeyCode& key);
// Waits for a key (vector &0300 default).
KeyCode key_read(Interpreter& in);
// Waits up to limit centiseconds (vector &0308 default); false on time-out.
bool timed_key_read(Interpreter& in, uint16_t limit, KeyCode& key);

// Far calls through the vectors (the default routines directly when the
// vector still holds them).
KeyCode call_input_vector(Interpreter& in);
bool call_timed_input_vector(Interpreter& in, uint16_t limit, KeyCode& key);

}  // namespace kvo
