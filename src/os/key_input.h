// Character input: key_fetch with the translation of extended keys and the
// *KEY and keyword expansions, the default routines behind vectors &0300
// and &0308, and the far calls through them.
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

// A key as the input vectors return it: AL the code; AH = AL for a
// character taken as data, 0 for an internal key code without expansion.
struct KeyCode {
  uint8_t al = 0;
  uint8_t ah = 0;

  bool is_data() const { return ah == al; }
  // An internal key code (cursor keys, undefined function keys, ...).
  bool is_internal() const { return ah == 0 && al >= 0x80; }
};

// Never waits: false when no key is available (a discarded key counts as
// none). Delivers the pending expansion first.
bool key_fetch(Interpreter& in, KeyCode& key);
// Vector &0300's default: waits for a key, taking it from the *EXEC file
// while one is active; a keyboard 27 marks Escape pending unless *ESC OFF.
// Ends the interpreter (status 0) when no key will ever come.
KeyCode key_read(Interpreter& in);
// Vector &0308's default: waits up to `limit` centiseconds for a key from
// the keyboard (never the *EXEC file); false on time-out. A limit of 0
// looks once.
bool timed_key_read(Interpreter& in, uint16_t limit, KeyCode& key);
// Discards every key waiting, the rest of any expansion included, and lets
// escape_poll see the buffer as it is now (the keyboard half of *FX 15).
void flush_keyboard(Interpreter& in);

// Far calls through the vectors: the default routine while the vector holds
// it, else the program's replacement on the processor (AL, AH returned; for
// the timed vector AX the limit in, carry set when AL holds a key).
KeyCode call_input_vector(Interpreter& in);
bool call_timed_input_vector(Interpreter& in, uint16_t limit, KeyCode& key);

}  // namespace kvo
