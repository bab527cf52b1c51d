// The star commands of the interpreter itself and the external commands:
// *BYE and *QUIT, *HELP, *TV, *EDIT, and *RUN with everything else the
// command table does not know, which goes to the host's command processor.
#pragma once

#include <cstdint>

#include "core/interpreter.h"
#include "os/star_commands.h"

namespace kvo {

// The version line that *HELP prints.
constexpr char kVersionLine[] = "PC KVO BASIC Version 4.82";

// Runs the command text at text (to its CR) through the host's command
// processor, in the current directory of the current drive, with its
// output on the emulated screen. "Bad command" where external commands
// are refused (the sandbox), "File not found" without a command processor.
// Afterwards Escape is looked for and a new line printed.
void run_external_command(Interpreter& in, uint16_t text);

// *BYE, *QUIT: the keyboard and sound flushed as *FX 15 does, every file
// closed (buffers written), then the process ends with status 0.
[[noreturn]] void star_bye(Interpreter& in, uint16_t text);
// *HELP prints the version line; *HELP topic runs the whole command text
// as an external command, for the system's own help.
void star_help(Interpreter& in, const StarCall& call);
void star_tv(Interpreter& in, uint16_t text);  // accepted and ignored
void star_run(Interpreter& in, uint16_t text);
// *EDIT [n]: the full-screen editor from line n (decimal, 0 when absent);
// leaving it always ends in error 17 "Escape".
void star_edit(Interpreter& in, uint16_t text);

}  // namespace kvo
