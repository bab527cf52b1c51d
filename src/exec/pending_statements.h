// Entry points of the statement loop whose subsystems are still to come:
// assignment, the FN return `=`, the assembler `[` and star commands.
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

uint16_t assemble(Interpreter& in, uint16_t pos);
void star_command(Interpreter& in, uint16_t pos);

}  // namespace kvo

namespace kvo {
// CLOSE#0: every open channel except the *SPOOL and *EXEC files.
void close_all_channels(Interpreter& in);
// PRINT#, and INPUT# / READ#: pos is after the `#`.
uint16_t print_to_channel(Interpreter& in, uint16_t pos);
uint16_t input_from_channel(Interpreter& in, uint16_t pos);
// The elapsed time in centiseconds (TIME).
uint32_t read_time_centiseconds(Interpreter& in);
}  // namespace kvo
