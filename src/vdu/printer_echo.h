// The driver's copy of output to the printer (VDU 2 and VDU 3).
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

// Sends b to the printer when printer echo (bit 2 of status_flags) is on.
void printer_echo(Interpreter& in, uint8_t b);
// One byte to the printer device: DOS function 05h, the standard printer
// handle 4 (which --printer FILE appends to). Device failures go to the DOS
// critical-error record, never to the caller.
void printer_write(Interpreter& in, uint8_t b);

}  // namespace kvo
