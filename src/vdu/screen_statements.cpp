/*
 * Turns screen statements into bytes for the output stream and reads the cursor back for POS and
 * VPOS. Each statement takes a program position and returns the one where it stopped.
 */
#include "vdu/screen_statements.h"

#include "exec/statement_loop.h"
#include "os/char_output.h"
#include "vdu/text_window.h"

namespace kvo {

namespace {
constexpr uint8_t kVduClear = 12;
constexpr uint8_t kVduTextColour = 17;
constexpr uint8_t kVduMode = 22;

void send(Interpreter& in, uint8_t b) { call_output_vector(in, b); }
}  // namespace

uint16_t stmt_cls(Interpreter& in, uint16_t pos) {
  send(in, kVduClear);
  in.ws.set_count(0);
  return pos;
}

uint16_t stmt_colour(Interpreter& in, uint16_t pos) {
  // Evaluated before anything is sent, so an expression that fails leaves no code waiting for its
  // parameter.
  const int32_t n = evaluate_integer(in, pos);
  send(in, kVduTextColour);
  send(in, uint8_t(n));
  return pos;
}

uint16_t stmt_mode(Interpreter& in, uint16_t pos) {
  const int32_t n = evaluate_integer(in, pos);
  send(in, kVduMode);
  send(in, uint8_t(n));
  in.ws.set_count(0);
  return pos;
}

uint16_t stmt_vdu(Interpreter& in, uint16_t pos) {
  for (;;) {
    const int32_t v = evaluate_integer(in, pos);
    skip_spaces(in.mem, pos);
    // Noted before printing and stepped over before the end test, so a trailing separator is
    // accepted. `VDU 258;` sends 2, then 1.
    const uint8_t separator = in.mem.byte(pos);
    print_entry(in, uint8_t(v));
    if (separator == ';') print_entry(in, uint8_t(v >> 8));
    if (separator == ';' || separator == ',') pos = uint16_t(pos + 1);
    if (end_of_statement(in, pos)) return pos;
  }
}

Value fn_pos(Interpreter& in, uint16_t&) { return Value::of(int_value(cursor_column_in_window(in))); }

Value fn_vpos(Interpreter& in, uint16_t&) { return Value::of(int_value(cursor_row_in_window(in))); }

}  // namespace kvo
