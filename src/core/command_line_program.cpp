/*
 * Loads the program named in the line buffer and starts it, or collects the reason for failure in
 * host_messages. Loading leaves by an exception either way, so nothing after the call runs.
 */
#include "core/command_line_program.h"

#include <string>

#include "core/error_report.h"
#include "core/program_loader.h"
#include "core/program_store.h"
#include "exec/simple_statements.h"
#include "exec/statement_loop.h"

namespace kvo {

namespace {

std::string line_buffer_text(const Interpreter& in) {
  // The scan ends at CR or after 256 bytes, so a buffer without a CR is also handled.
  std::string text;
  for (uint16_t p = ws::kLineBuffer; p < ws::kLineBuffer + 256 && in.mem.byte(p) != kCR; ++p)
    text += char(in.mem.byte(p));
  return text;
}

[[noreturn]] void fail_to_load(Interpreter& in, const std::string& name, const std::string& why) {
  in.host_messages += "kvobasic: " + name + ": " + why + "\n";
  throw InterpreterExit{kExitFailure};
}

}  // namespace

void chain_command_line_program(Interpreter& in) {
  in.sp = in.ws.himem();
  const std::string name = line_buffer_text(in);  // tokenising a listing overwrites it
  ProgramImage image;
  try {
    image = read_program_file(in);
    if (!image.ok()) {
      fail_to_load(in, name, image.kind == ProgramFileKind::kListing ? describe_listing_problem(image.problem)
                                                                : "Bad program");
    }
    install_program(in, image.bytes);
  } catch (const BasicError& e) {
    // Errors raised while installing the program arrive here as well as those from reading the
    // file.
    fail_to_load(in, name, message_as_text(e.message));
  }
  prepare_run(in);
  throw RunProgram{in.ws.page()};
}

void report_on_standard_error(Interpreter& in, const BasicError& e) {
  std::string report = "kvobasic: " + message_as_text(e.message);
  // ERL must already be recorded; 0 means there is no line to name.
  if (in.ws.erl() != 0) report += " at line " + std::to_string(in.ws.erl());
  in.host_messages += report + "\n";
}

}  // namespace kvo
