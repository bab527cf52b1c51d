#include "os/star_system_commands.h"

#include <string>

#include "asm/os_vectors.h"
#include "core/errors.h"
#include "core/formats.h"
#include "editor/program_editor.h"
#include "os/command_numbers.h"
#include "os/channels.h"
#include "os/dos_errors.h"
#include "os/escape.h"
#include "os/key_commands.h"
#include "pc/dos/dos.h"
#include "values/print_char.h"
#include "vdu/vdu_driver.h"

namespace kvo {

namespace {

constexpr uint8_t kLf = 10;

// The command text up to its CR (at most one trip round memory).
std::string command_text(const Interpreter& in, uint16_t text) {
  std::string command;
  for (uint16_t p = text; command.size() < 0xFFFF && in.mem.byte(p) != kCR; ++p) command += char(in.mem.byte(p));
  return command;
}

// The child's output goes to the screen as a DOS program's would: its
// lines end in CR LF there, so a host line end gains its CR.
class ScreenOutput {
 public:
  explicit ScreenOutput(Interpreter& in) : in_(in) {}
  void write(const uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      if (bytes[i] == kLf && previous_ != kCR) vdu_write(in_, kCR);
      vdu_write(in_, bytes[i]);
      previous_ = bytes[i];
    }
    // A long-running command's output shows as it comes.
    if (in_.pc.display_refresh) in_.pc.display_refresh();
  }

 private:
  Interpreter& in_;
  uint8_t previous_ = 0;
};

}  // namespace

void run_external_command(Interpreter& in, uint16_t text) {
  ScreenOutput screen(in);
  const int status = in.pc.dos.run_external(command_text(in, text),
                                            [&screen](const uint8_t* bytes, size_t count) { screen.write(bytes, count); });
  if (status == kExternalRefused) raise_file_error(err::kBadCommand);
  if (status == kExternalNotStarted) raise_dos_error(in, dos::kFileNotFound);
  escape_poll(in);
  escape_check(in);
  print_newline(in);
}

// Leaves as INT 21h 4Ch does: files closed, the vectors changed restored.
void star_bye(Interpreter& in, uint16_t) {
  flush_keyboard_and_sound(in);
  close_every_handle(in);
  restore_saved_vectors(in);
  throw InterpreterExit{0};
}

void star_help(Interpreter& in, const StarCall& call) {
  if (in.mem.byte(call.argument) != kCR) return run_external_command(in, call.command);
  print_string(in, kVersionLine);
  print_newline(in);
}

void star_tv(Interpreter&, uint16_t) {}

void star_run(Interpreter& in, uint16_t text) { run_external_command(in, text); }

void star_edit(Interpreter& in, uint16_t text) {
  // A number past the last possible line asks for the last line.
  const uint32_t n = read_decimal_number(in.mem, text).value;
  run_program_editor(in, uint16_t(n > 0xFFFF ? 0xFFFF : n));
  escape_acknowledge(in);
}

}  // namespace kvo
