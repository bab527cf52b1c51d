/*
 * Prints the listing line of one assembled statement, reading the bytes back from where the
 * emitter stored them and placing each part by the output column COUNT.
 */
#include "asm/asm_listing.h"

#include "core/lister.h"
#include "values/print_char.h"

namespace kvo::assembler {

namespace {

constexpr uint8_t kByteWrapColumn = 23;
constexpr uint8_t kContinuationColumn = 5;
constexpr uint8_t kLabelColumn = 24;
constexpr uint8_t kTextColumn = 34;

void print_hex(Interpreter& in, uint32_t value, int digits) {
  // With four digits the shift runs 12, 8, 4, 0, so leading zeros are printed: &1F comes out as
  // 001F.
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) print_char(in, uint8_t("0123456789ABCDEF"[(value >> shift) & 15]));
}

void move_to_column(Interpreter& in, uint8_t column) {
  if (in.ws.count() > column) print_newline(in);
  print_spaces(in, column - in.ws.count());
}

void print_span(Interpreter& in, TextSpan span) {
  // Testing for != and not < lets a span wrap past &FFFF.
  for (uint16_t a = span.begin; a != span.end; ++a) print_token(in, in.mem.byte(a));
}

}  // namespace

void list_statement(Interpreter& in, const Emitter& emitted, TextSpan label, TextSpan text) {
  print_hex(in, emitted.start_address(), 4);
  print_char(in, ' ');
  for (uint32_t i = 0; i < emitted.count(); ++i) {
    if (in.ws.count() >= kByteWrapColumn) {
      print_newline(in);
      move_to_column(in, kContinuationColumn);
    }
    // While bytes are stored at O%, store_start() differs from the address printed at the left.
    print_hex(in, in.mem.byte(uint16_t(emitted.store_start() + i)), 2);
    print_char(in, ' ');
  }
  if (label.begin != label.end) {
    move_to_column(in, kLabelColumn);
    print_span(in, label);
    print_char(in, ' ');
  }
  if (text.begin != text.end) {
    move_to_column(in, kTextColumn);
    print_span(in, text);
  }
  print_newline(in);
}

}  // namespace kvo::assembler
