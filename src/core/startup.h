// Start-up: from an empty PC to the first prompt (or the chained program).
#pragma once

#include <string_view>

#include "core/interpreter.h"

namespace kvo {

extern const char kBannerText[];
extern const char kCreditsLine1[];
extern const char kCreditsLine2[];

// Workspace, vectors, memory sizing and NEW; the command tail goes into
// line_buffer. Returns true when the tail names a program to chain.
bool start_up(Interpreter& in, std::string_view command_tail);

// Copies a command tail into line_buffer, ended by CR: leading spaces go,
// and a `/` followed by a number other than 0 is dropped with the number
// and the spaces after it. Returns the number of bytes before the CR.
int copy_command_tail(Interpreter& in, std::string_view tail);

// Prints the banner and the two credits lines through the output vector.
void print_banner(Interpreter& in);

// The interpreter from start-up to *BYE or the end of input; returns the
// process status.
int run_interpreter(Interpreter& in, std::string_view command_tail);

}  // namespace kvo
