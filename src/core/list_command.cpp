// LIST and LISTO: listing lines with their FOR and REPEAT indentation.
#include "core/editing_commands.h"
#include "core/errors.h"
#include "core/line_numbers.h"
#include "core/lister.h"
#include "core/program_store.h"
#include "core/tokens.h"
#include "exec/statement_loop.h"
#include "os/escape.h"
#include "values/evaluator.h"
#include "values/print_char.h"

namespace kvo {

namespace {

// Whether the filter bytes occur anywhere in the line's text.
bool line_contains(const BasicMemory& mem, uint16_t line, uint16_t filter, int filter_length) {
  // The length byte counts the three header bytes and the CR as well, so a record of 12 bytes
  // holds 8 of text.
  int text_length = mem.byte(line) - 4;
  for (int start = 0; start + filter_length <= text_length; ++start) {
    int i = 0;
    while (i < filter_length && mem.byte(uint16_t(line + 3 + start + i)) == mem.byte(uint16_t(filter + i))) ++i;
    if (i == filter_length) return true;
  }
  return false;
}

uint16_t listo(Interpreter& in, uint16_t pos) {
  in.ws.set_list_options(uint8_t(evaluate_integer(in, pos)));
  throw PromptRestart{};
}

}  // namespace

uint16_t stmt_list(Interpreter& in, uint16_t pos) {
  BasicMemory& mem = in.mem;
  if (mem.byte(pos) == 'O') return listo(in, uint16_t(pos + 1));
  LineRange range = read_line_range(in, pos);
  if (range.last == 0) range.last = 0xFFFF;

  uint16_t filter = 0;
  // -1 stands for no IF at all; a bare IF gives length 0, which line_contains finds in every
  // well-formed line.
  int filter_length = -1;
  skip_spaces(mem, pos);
  if (mem.byte(pos) == tok::kIf) {
    filter = after_spaces(mem, uint16_t(pos + 1));
    filter_length = int(uint16_t(skip_to_line_end(in, filter) - filter));
  }

  // Kept across lines so that loop levels carry over. Lines the filter skips never reach
  // list_line, so their FOR and NEXT do not change the indentation.
  ListIndent indent;
  for (uint16_t line = find_line(in, range.first).position; mem.byte(line) != 0;
       line = uint16_t(line + mem.byte(line))) {
    if (line_number_at(mem, line) > range.last) break;
    if (filter_length >= 0 && !line_contains(mem, line, filter, filter_length)) continue;
    list_line(in, line, indent);
    escape_poll(in);
    escape_check(in);
  }
  // Listing ends at the prompt even inside a running program, so statements after LIST are not
  // run.
  throw PromptRestart{};
}

}  // namespace kvo
