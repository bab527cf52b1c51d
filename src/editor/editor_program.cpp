/*
 * Walks and changes the program in memory, a chain of records that each hold a length byte, a
 * two-byte number, the text and a CR, closed by a zero length byte. Since only forward lengths are
 * stored, every walk starts at PAGE or at a given line. Changes that grow the program test for
 * room first, then shift everything up to TOP, then fill the gap. Positions beyond a changed line
 * are stale afterwards.
 */
#include "editor/editor_program.h"

#include "core/errors.h"
#include "core/program_store.h"

namespace kvo {

namespace {

constexpr uint32_t kStackMargin = 512;
constexpr uint16_t kLastAppendBase = 65525;

// TOP may rise by `growth` only while it stays 512 bytes below the stack.
void require_room(const Interpreter& in, int growth) {
  // The sum is made in 32 bits so that it cannot wrap past 65535 and seem to fit. Shrinking needs
  // no test.
  if (growth > 0 && uint32_t(in.ws.top()) + uint32_t(growth) + kStackMargin >= in.sp) signal_error(err::kNoRoom);
}

// The program from `from` to TOP moves to `to`, and TOP with it.
void move_rest(Interpreter& in, uint16_t from, uint16_t to) {
  const uint16_t top = in.ws.top();
  in.mem.copy(to, from, uint16_t(top - from));
  in.ws.set_top(uint16_t(top + (to - from)));
}

}  // namespace

bool is_end_marker(const BasicMemory& mem, uint16_t line) { return mem.byte(line) == 0; }

uint16_t next_line(const BasicMemory& mem, uint16_t line) {
  // The end marker leads to itself, which lets a walk recognise the end by a step that goes
  // nowhere.
  return is_end_marker(mem, line) ? line : uint16_t(line + mem.byte(line));
}

// The walks are bounded by the program's own length: check_program has
// seen every record end in its CR before the editor started.
uint16_t previous_line(const Interpreter& in, uint16_t line) {
  uint16_t p = in.ws.page();
  for (uint32_t walked = 0; walked < 0x10000 && !is_end_marker(in.mem, p); ++walked) {
    const uint16_t next = next_line(in.mem, p);
    if (next == line) return p;
    p = next;
  }
  return line;
}

uint16_t last_line(const Interpreter& in) {
  uint16_t p = in.ws.page();
  for (uint32_t walked = 0; walked < 0x10000; ++walked) {
    const uint16_t next = next_line(in.mem, p);
    if (is_end_marker(in.mem, next) || next == p) break;
    p = next;
  }
  return p;
}

uint16_t line_not_above(const Interpreter& in, uint16_t n) {
  uint16_t p = in.ws.page();
  for (uint32_t walked = 0; walked < 0x10000; ++walked) {
    const uint16_t next = next_line(in.mem, p);
    if (is_end_marker(in.mem, next) || next == p || line_number_at(in.mem, next) > n) break;
    p = next;
  }
  return p;
}

uint16_t step_lines(const Interpreter& in, uint16_t line, int count) {
  for (; count > 0; --count) {
    const uint16_t next = next_line(in.mem, line);
    if (is_end_marker(in.mem, next)) break;
    line = next;
  }
  for (; count < 0; ++count) {
    const uint16_t previous = previous_line(in, line);
    if (previous == line) break;
    line = previous;
  }
  return line;
}

void replace_line_text(Interpreter& in, uint16_t line, uint16_t text, int length) {
  // The 4 bytes besides the text are the length, the number and the CR. The total must fit the
  // length byte, so the text may have at most 251 bytes.
  const int new_length = length + 4;
  const int old_length = in.mem.byte(line);
  const int growth = new_length - old_length;
  require_room(in, growth);
  // The rest moves before the text is copied; a longer text would otherwise overwrite the next
  // line.
  move_rest(in, uint16_t(line + old_length), uint16_t(line + new_length));
  in.mem.set_byte(line, uint8_t(new_length));
  in.mem.copy(uint16_t(line + 3), text, uint32_t(length));
  in.mem.set_byte(uint16_t(line + 3 + length), kCR);
  clear_variables(in);
}

uint16_t insert_empty_line(Interpreter& in, uint16_t at, uint16_t number) {
  require_room(in, 4);
  move_rest(in, at, uint16_t(at + 4));
  in.mem.set_byte(at, 4);
  in.mem.set_word(uint16_t(at + 1), number);
  in.mem.set_byte(uint16_t(at + 3), kCR);
  clear_variables(in);
  return at;
}

uint16_t append_number_after(uint16_t last_number) {
  const uint16_t base = uint16_t(last_number - last_number % 10);
  // 25 gives 30 and 65529 gives 65530; from 65530 on, adding 10 would overflow 16 bits, so 0
  // reports that no number is left.
  return base > kLastAppendBase ? 0 : uint16_t(base + 10);
}

void delete_program_line(Interpreter& in, uint16_t line) {
  delete_line(in, line);
  clear_variables(in);
}

}  // namespace kvo
