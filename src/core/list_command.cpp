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

constexpr uint8_t kListSpace = 1;
constexpr uint8_t kListFor = 2;
constexpr uint8_t kListRepeat = 4;

// FOR and REPEAT nesting, carried from line to line.
struct Indentation {
  int for_level = 0;
  int repeat_level = 0;

  // Raises or lowers a level when the byte opens or closes a loop.
  void track(uint8_t b) {
    if (b == tok::kFor) ++for_level;
    if (b == tok::kRepeat) ++repeat_level;
    if (b == tok::kNext && for_level > 0) --for_level;
    if (b == tok::kUntil && repeat_level > 0) --repeat_level;
  }
};

void print_line_number(Interpreter& in, uint16_t number) {
  int digits = number >= 10000 ? 5 : number >= 1000 ? 4 : number >= 100 ? 3 : number >= 10 ? 2 : 1;
  print_spaces(in, 5 - digits);
  print_decimal(in, number);
}

void list_one_line(Interpreter& in, uint16_t line, Indentation& indent) {
  BasicMemory& mem = in.mem;
  uint8_t options = in.ws.list_options();
  uint16_t text = uint16_t(line + 3);
  uint8_t first = mem.byte(text);
  print_line_number(in, line_number_at(mem, line));
  if (first == tok::kNext || first == tok::kUntil) indent.track(first);
  if (options & kListSpace) print_char(in, ' ');
  if (options & kListRepeat) print_spaces(in, 2 * indent.repeat_level);
  if (options & kListFor) print_spaces(in, 2 * indent.for_level);
  if (first == tok::kFor || first == tok::kRepeat) indent.track(first);

  int quotes = 0;
  uint16_t p = text;
  for (int guard = 0; mem.byte(p) != kCR && guard < 256; ++guard) {
    uint8_t b = mem.byte(p);
    if (b == '"') ++quotes;
    if (quotes & 1) {
      print_char(in, b);
      p = uint16_t(p + 1);
    } else if (b == tok::kLineNumber) {
      p = uint16_t(p + 1);
      print_decimal(in, decode_line_number(mem, p));
    } else {
      print_token(in, b);
      p = uint16_t(p + 1);
      indent.track(mem.byte(p));
    }
  }
  print_newline(in);
}

// Whether the filter bytes occur anywhere in the line's text.
bool line_contains(const BasicMemory& mem, uint16_t line, uint16_t filter, int filter_length) {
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
  int filter_length = -1;
  pos = skip_spaces(mem, pos);
  if (mem.byte(pos) == tok::kIf) {
    filter = skip_spaces(mem, uint16_t(pos + 1));
    filter_length = int(uint16_t(skip_to_line_end(in, filter) - filter));
  }

  Indentation indent;
  for (uint16_t line = find_line(in, range.first).position; mem.byte(line) != 0;
       line = uint16_t(line + mem.byte(line))) {
    if (line_number_at(mem, line) > range.last) break;
    if (filter_length >= 0 && !line_contains(mem, line, filter, filter_length)) continue;
    list_one_line(in, line, indent);
    escape_poll(in);
    escape_check(in);
  }
  throw PromptRestart{};
}

}  // namespace kvo
