// The character-output path: the print-character entry (the capture step,
// then vector &0304) and the vector's default routine.
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

// The default routine behind vector &0304: the VDU driver, or the DOS
// handle that *OPT selects, and a copy to the *SPOOL file.
void output_char(Interpreter& in, uint8_t c);
// A far call through vector &0304 with AL = c: the default routine is
// called directly (this is every printed character's path).
void call_output_vector(Interpreter& in, uint8_t c);

// True when print_entry would hand a character straight to the VDU driver
// and do nothing else: no capture, vector &0304 at its default, *OPT 0
// and no *SPOOL file. Runs of text are printed faster then.
bool output_reaches_vdu_only(const Interpreter& in);

// The entry every part of the interpreter prints through. In capture mode
// a character of 32 or more is stored at capture_pointer instead (the
// pointer stays on the last byte of its 256-byte page once it gets there)
// and anything below 32 is dropped; nothing is output.
void print_entry(Interpreter& in, uint8_t c);

// The DOS handle that *OPT value `stream` (not 0) writes to: 1 is the
// auxiliary device (3), 2 the printer (4), 3 standard output (1), 4
// standard error (2), and so on modulo 4.
constexpr uint16_t output_stream_handle(uint16_t stream) { return uint16_t(((stream + 1) & 3) + 1); }

}  // namespace kvo
