// Running a command text through the host's command processor.
//
// The processor is COMSPEC when it names an executable (a path, or a name
// found on PATH), else /bin/sh. Either way it is a POSIX-style shell here,
// so it is given "-c" and the command text (where DOS would pass "/C").
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kvo {

// Receives the child's output (standard output and error, interleaved as
// written) in pieces as it arrives.
using CommandOutput = std::function<void(const uint8_t* bytes, size_t count)>;

// Statuses that are not the child's own exit status.
constexpr int kExternalRefused = -1;     // external commands are not allowed (sandbox)
constexpr int kExternalNotStarted = -2;  // no command processor could be run

// Runs command_text (up to its first zero byte) in working_directory and
// waits for it. Without hand_over_terminal the child's standard input is
// empty (/dev/null) and its output goes to output; with it, the child
// inherits the terminal (standard input, output and error) and output is
// not called. Returns the exit status (0 to 255, 128 + n for a child killed
// by signal n) or kExternalNotStarted.
int run_host_command(const std::string& working_directory, std::string_view command_text,
                     const CommandOutput& output, bool hand_over_terminal);

// The command processor run_host_command uses (for messages and tests).
std::string command_processor_path();

}  // namespace kvo
