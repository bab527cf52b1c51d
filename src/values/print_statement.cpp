/*
 * Runs PRINT as one loop that steps pos through the statement's items, with the current field
 * width, the hex flag and the newline flag carried from item to item. Layout items are tried first
 * and leave pos alone when they don't match, so the same byte can then start an expression.
 * Ordinary output goes through print_char's routines, whose COUNT the TAB and comma code reads
 * back.
 */
#include "values/print_statement.h"

#include "core/errors.h"
#include "core/tokens.h"
#include "exec/statement_loop.h"
#include "os/channel_records.h"
#include "os/char_output.h"
#include "values/evaluator.h"
#include "values/number_format.h"
#include "values/print_char.h"

namespace kvo {

namespace {

uint8_t field_width(const Interpreter& in) { return uint8_t(in.ws.print_format()); }

// A string is printed from where it lies; one that runs past the top of
// BASIC memory (its bytes wrap round to 0) a byte at a time.
void print_string_value(Interpreter& in, const StringRef& s) {
  // A string ending exactly at &FFFF still sums to &10000 and takes the direct path.
  if (uint32_t(s.address) + s.length <= 0x10000) return print_text(in, in.mem.base() + s.address, s.length);
  for (int i = 0; i < s.length; ++i) print_char(in, in.mem.byte(uint16_t(s.address + i)));
}

void print_value(Interpreter& in, const Value& v, bool hex, int width) {
  if (v.is_string) return print_string_value(in, v.string);
  uint8_t text[kMaxNumberText];
  size_t length = hex ? format_hex(v.number, text)
                      : format_number(v.number, print_format_spec(in.ws.print_format()), text);
  // Numbers are right-justified: "42" in a width of 10 gets 8 spaces first, while longer text is
  // printed whole. Strings have already returned, unpadded.
  if (int(length) < width) print_spaces(in, width - int(length));
  print_text(in, text, length);
}

}  // namespace

void vdu_tab(Interpreter& in, int32_t x, int32_t y) {
  // These bytes bypass print_char, so COUNT does not follow the cursor.
  call_output_vector(in, 31);
  call_output_vector(in, uint8_t(x));
  call_output_vector(in, uint8_t(y));
}

bool print_layout_item(Interpreter& in, uint16_t& pos) {
  BasicMemory& mem = in.mem;
  uint8_t b = mem.byte(pos);
  if (b == '\'') {
    pos = uint16_t(pos + 1);
    print_newline(in);
  } else if (b == tok::kSpc) {
    pos = uint16_t(pos + 1);
    print_spaces(in, uint8_t(operand_integer(in, pos)));
  } else if (b == tok::kTab) {
    pos = uint16_t(pos + 1);
    int32_t x = evaluate_integer(in, pos);
    if (accept_comma(in, pos)) {
      int32_t y = evaluate_integer(in, pos);
      expect_close_bracket(in, pos);
      vdu_tab(in, x, y);
      return true;
    }
    expect_close_bracket(in, pos);
    uint8_t n = uint8_t(x);
    uint8_t count = in.ws.count();
    // Already past the column: at COUNT 12, TAB(5) starts a new line, which zeroes COUNT, then
    // prints 5 spaces.
    if (n < count) {
      print_newline(in);
      print_spaces(in, n);
    } else {
      print_spaces(in, n - count);
    }
  } else {
    return false;
  }
  return true;
}

uint16_t stmt_print(Interpreter& in, uint16_t pos) {
  BasicMemory& mem = in.mem;
  if (mem.byte(pos) == '#') return print_to_channel(in, uint16_t(pos + 1));
  int width = field_width(in);
  bool hex = false;
  bool suppress_newline = false;
  for (;;) {
    if (end_of_statement(in, pos)) break;
    // Any further item cancels an earlier semicolon, so only a final one holds back the new line.
    suppress_newline = false;
    uint8_t b = mem.byte(pos);
    if (b == '~') {
      hex = true;
      pos = uint16_t(pos + 1);
    } else if (b == ';') {
      width = 0;
      hex = false;
      suppress_newline = true;
      pos = uint16_t(pos + 1);
    } else if (b == ',') {
      uint8_t zone = field_width(in);
      uint8_t count = in.ws.count();
      // With zone 10 and COUNT 13, 7 spaces reach column 20; the zone test comes first to avoid
      // dividing by zero.
      if (zone != 0 && count != 0 && count % zone != 0) print_spaces(in, zone - count % zone);
      width = zone;
      hex = false;
      pos = uint16_t(pos + 1);
    } else if (!print_layout_item(in, pos)) {
      print_value(in, evaluate(in, pos), hex, width);
    }
  }
  if (!suppress_newline) print_newline(in);
  return pos;
}

uint16_t stmt_width(Interpreter& in, uint16_t pos) {
  // Only the low byte is kept, so 256 stores 0, which print_char takes as no limit.
  in.ws.set_width(uint8_t(evaluate_integer(in, pos)));
  return pos;
}

}  // namespace kvo
