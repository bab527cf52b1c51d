// DOS handle 1 (standard output) is the console: what BPUT#1, *OPT 3 and
// machine code writing to handle 1 send goes through the VDU driver, as on
// a PC, rather than to the host's standard output where it would garble
// the front end's picture. Headless runs then show it in the transcript
// where it was written.
#pragma once

#include "core/interpreter.h"

namespace kvo {

// Connects handle 1 of the interpreter's DOS to its VDU driver.
void connect_console_device(Interpreter& in);

}  // namespace kvo
