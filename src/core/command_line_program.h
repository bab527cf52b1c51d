// The program named on the command line, as a Linux user expects of it: a
// file that cannot be loaded ends kvobasic at once with a message on
// standard error, and an untrapped error that stops it is reported there
// too (the exit status at the end of input then says it failed).
#pragma once

#include "core/errors.h"
#include "core/interpreter.h"

namespace kvo {

// Process statuses.
constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;  // a file that cannot be used, a program that failed
constexpr int kExitUsage = 2;    // a wrong command line

// CHAIN of the program named in line_buffer at start-up: RunProgram when it
// is loaded, else InterpreterExit with kExitFailure, the reason in
// host_messages.
[[noreturn]] void chain_command_line_program(Interpreter& in);

// Adds an error report, as the prompt printed it (ERL recorded), to the
// messages for standard error (Interpreter::host_messages).
void report_on_standard_error(Interpreter& in, const BasicError& e);

}  // namespace kvo
