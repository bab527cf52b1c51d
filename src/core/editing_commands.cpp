/*
 * Carries out DELETE, AUTO and RENUMBER and reads their operands. The readers move the caller's
 * position past the numbers, and the commands then leave by throwing PromptRestart instead of
 * returning a position. RENUMBER makes two passes over the program, linked by a table of old and
 * new numbers built at LOMEM.
 */
#include "core/editing_commands.h"

#include "core/errors.h"
#include "core/line_numbers.h"
#include "core/program_store.h"
#include "core/tokens.h"
#include "exec/statement_loop.h"
#include "values/print_char.h"

namespace kvo {

namespace {

constexpr uint16_t kDefaultStart = 10;
constexpr uint16_t kDefaultStep = 10;
constexpr uint16_t kTableEnd = 0xFFFF;

// Tests a copy of the position, so the caller's stays put and an IF clause is still there to be
// read.
bool range_ends(const Interpreter& in, uint16_t pos) {
  uint16_t p = pos;
  return end_of_statement(in, p) || in.mem.byte(p) == tok::kIf;
}

// Rewrites the token at `token` with the new number of `target`, looked
// up in the (old, new) table from `table` to `table_end`.
bool renumber_token(BasicMemory& mem, uint32_t table, uint32_t table_end, uint16_t target, uint16_t token) {
  // With entries (10, 100) and (20, 110), target 20 is rewritten as 110. A target not in the table
  // leaves the token untouched.
  for (uint32_t e = table; e < table_end; e += 4) {
    if (mem.word(uint16_t(e)) == target) {
      encode_line_number(mem, mem.word(uint16_t(e + 2)), token);
      return true;
    }
  }
  return false;
}

}  // namespace

LineRange read_line_range(Interpreter& in, uint16_t& pos) {
  BasicMemory& mem = in.mem;
  LineRange range{};
  skip_spaces(mem, pos);
  if (mem.byte(pos) == '.') {
    range.first = in.ws.erl();
    pos = uint16_t(pos + 1);
  } else {
    range.first = parse_line_number(mem, pos);
  }
  // A lone number selects one line: 50 gives the range 50 to 50.
  range.last = range.first;
  if (!range_ends(in, pos)) {
    pos = uint16_t(after_spaces(mem, pos) + 1);
    range.last = parse_line_number(mem, pos);
  }
  return range;
}

StartStep read_start_step(Interpreter& in, uint16_t& pos) {
  BasicMemory& mem = in.mem;
  StartStep s{parse_line_number(mem, pos), kDefaultStep};
  // A start of 0 becomes 10, whereas a step of 0 is an error below; the step is 10 only when the
  // statement ends after the start.
  if (s.start == 0) s.start = kDefaultStart;
  uint16_t p = pos;
  if (!end_of_statement(in, p)) {
    pos = uint16_t(p + 1);
    s.step = parse_line_number(mem, pos);
    if (s.step == 0) signal_error(err::kNoRoom, "Silly");
  }
  return s;
}

uint16_t stmt_delete(Interpreter& in, uint16_t pos) {
  check_program(in);
  LineRange range = read_line_range(in, pos);
  // The position is not advanced in the loop: delete_line closes the gap, which brings the next
  // line to the same place. A zero length byte marks the program's end.
  uint16_t line = find_line(in, range.first).position;
  while (in.mem.byte(line) != 0 && line_number_at(in.mem, line) <= range.last) delete_line(in, line);
  throw PromptRestart{};
}

uint16_t stmt_auto(Interpreter& in, uint16_t pos) {
  StartStep s = read_start_step(in, pos);
  in.ws.set_auto_line(s.start);
  in.ws.set_auto_step(uint8_t(s.step));
  throw PromptRestart{};
}

uint16_t stmt_renumber(Interpreter& in, uint16_t pos) {
  BasicMemory& mem = in.mem;
  // The variables must go first, because the table overwrites memory from LOMEM upwards.
  clear_variables(in);
  StartStep s = read_start_step(in, pos);

  // First pass: the table of (old, new) numbers at LOMEM, checked for room
  // and range before anything changes.
  uint16_t table = in.ws.lomem();
  // Both counters are 32 bits wide so that passing 65535 is detected instead of wrapping. Start
  // 65530 with step 10 fails on the second line, at 65540.
  uint32_t entry = table;
  uint32_t next_number = s.start;
  for (uint16_t line = in.ws.page(); mem.byte(line) != 0; line = uint16_t(line + mem.byte(line))) {
    if (next_number > 0xFFFF) signal_error(err::kTooBig);
    mem.set_word(uint16_t(entry), line_number_at(mem, line));
    mem.set_word(uint16_t(entry + 2), uint16_t(next_number));
    entry += 4;
    // The 512-byte margin also covers the next entry, which is written before its own check, and
    // the end mark.
    if (entry + 512 >= in.sp - 1) signal_error(err::kNoRoom, "RENUMBER space");
    next_number += s.step;
  }
  mem.set_word(uint16_t(entry), kTableEnd);

  // Second pass: new numbers into the headers, then every line-number token.
  uint32_t index = table;
  // Lines come in the same order as in the first pass, so `index` finds each line's pair without a
  // search.
  for (uint16_t line = in.ws.page(); mem.byte(line) != 0; line = uint16_t(line + mem.byte(line)), index += 4) {
    uint16_t new_number = mem.word(uint16_t(index + 2));
    mem.set_word(uint16_t(line + 1), new_number);
    // A line is a length byte, a two-byte number, then text up to the CR. With length 10 the CR is
    // at offset 9 and the scan covers 3 to 8.
    int text_end = mem.byte(line) - 1;  // offset of the CR
    for (int i = 3; i < text_end;) {
      uint16_t token = uint16_t(line + i);
      if (mem.byte(token) != tok::kLineNumber) {
        ++i;
        continue;
      }
      uint16_t p = uint16_t(token + 1);
      uint16_t target = decode_line_number(mem, p);
      // Steps over the token and its three encoded bytes, which must not be scanned as program
      // text.
      i += 4;
      // Targets are matched against old numbers in the table, so headers already rewritten do not
      // matter. A reference to an absent line keeps its number and is reported under the new
      // number of the line containing it.
      if (!renumber_token(mem, table, entry, target, token)) {
        print_string(in, "Failed at ");
        print_decimal(in, new_number);
        print_newline(in);
      }
    }
  }
  throw PromptRestart{};
}

}  // namespace kvo
