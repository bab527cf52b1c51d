#include "os/star_commands.h"

#include "asm/machine_call.h"
#include "asm/os_vectors.h"
#include "core/formats.h"
#include "core/text_scan.h"
#include "os/star_command_table.h"
#include "os/star_directory_commands.h"
#include "os/star_system_commands.h"
#include "values/evaluator.h"

namespace kvo {

namespace {


// Command characters compare in upper case: bit 7 is dropped and &60 to
// &7F lose &20.
constexpr uint8_t command_upper(uint8_t c) {
  c &= 0x7F;
  return c >= 0x60 ? uint8_t(c - 0x20) : c;
}

// Whether the command at pos matches name: its characters in turn, a full
// stop accepting the entry at once, the name's last character completing
// it. On a match, pos is after the matched characters.
bool matches(const BasicMemory& mem, uint16_t& pos, std::string_view name) {
  uint16_t p = pos;
  for (size_t i = 0; i < name.size(); ++i, ++p) {
    const uint8_t c = command_upper(mem.byte(p));
    if (c == '.' && i > 0) {
      ++p;
      break;
    }
    if (c != uint8_t(name[i])) return false;
  }
  pos = p;
  return true;
}

}  // namespace

int find_star_command(const BasicMemory& mem, uint16_t& pos) {
  const uint8_t first = command_upper(mem.byte(pos));
  for (int i = 0; i < kStarCommandCount; ++i) {
    const std::string_view name = kStarCommands[size_t(i)].name;
    if (first < uint8_t(name[0])) break;
    uint16_t p = pos;
    if (first == uint8_t(name[0]) && matches(mem, p, name)) {
      pos = after_spaces(mem, p);
      return i;
    }
  }
  return -1;
}

void command_line_interpreter(Interpreter& in, uint16_t text) {
  const BasicMemory& mem = in.mem;
  const uint16_t command = after_spaces(mem, text);
  const uint8_t c = mem.byte(command);
  if (c == kCR || c == '|') return;
  if (c == '/' || c == '*') return star_run(in, after_spaces(mem, uint16_t(command + 1)));
  if (c == '.') return star_dir(in, after_spaces(mem, uint16_t(command + 1)));
  uint16_t argument = command;
  const int found = find_star_command(mem, argument);
  if (found < 0) return run_external_command(in, command);
  kStarCommands[size_t(found)].handler(in, StarCall{command, argument});
}

void call_command_vector(Interpreter& in, uint16_t text) {
  if (vector_calls_default(in, ws::kCommandVector)) return command_line_interpreter(in, text);
  Registers r = vector_call_registers(in, ws::kCommandVector);
  r.dx = text;
  run_far_call(in, r);
}

void star_command(Interpreter& in, uint16_t pos) { call_command_vector(in, pos); }

uint16_t stmt_oscli(Interpreter& in, uint16_t pos) {
  copy_to_accumulator(in, evaluate_string(in, pos));
  call_command_vector(in, kStringAccumulator);
  return pos;
}

}  // namespace kvo
