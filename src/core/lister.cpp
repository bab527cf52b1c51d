/*
 * Turns tokenised program text back into readable text and sends it byte by byte to a ByteSink.
 * list_program_line lays out the line number and indentation, then list_line_text walks the text,
 * expanding tokens through list_token and stored line numbers through decode_line_number.
 * PrintSink leads the same code to print_char. ListIndent carries the open loop levels from line
 * to line, so lines must be listed in program order with one such object.
 */
#include "core/lister.h"

#include <string_view>

#include "core/formats.h"
#include "core/keyword_table.h"
#include "core/line_numbers.h"
#include "core/tokens.h"
#include "values/print_char.h"

namespace kvo {
namespace {

constexpr uint8_t kLF = 0x0A;
constexpr int kLineNumberColumns = 5;

// LISTO bits.
constexpr uint8_t kSpaceAfterNumber = 1;
constexpr uint8_t kIndentFor = 2;
constexpr uint8_t kIndentRepeat = 4;

// LIST and error reports: every byte through print_char (COUNT, WIDTH).
class PrintSink final : public ByteSink {
 public:
  explicit PrintSink(Interpreter& in) : in_(in) {}
  void put(uint8_t byte) override { print_char(in_, byte); }

 private:
  Interpreter& in_;
};

int digit_count(uint16_t n) {
  int digits = 1;
  while (n >= 10) {
    n /= 10;
    ++digits;
  }
  return digits;
}

}  // namespace

void list_token(ByteSink& sink, uint8_t byte) {
  if (byte >= 0x0A && byte <= 0x7F) {
    sink.put(byte);
    return;
  }
  for (char c : token_text(byte)) sink.put(uint8_t(c));
}

void print_token(Interpreter& in, uint8_t byte) {
  PrintSink sink(in);
  list_token(sink, byte);
}

// Stops at the zero byte, so a message cannot contain one. The bytes &03 &DE come out as "Bad
// DIM".
void print_text(Interpreter& in, const uint8_t* text) {
  while (*text != 0) print_token(in, *text++);
}

// Levels stop at 0, so a NEXT or UNTIL whose opening keyword was not listed cannot make the
// indentation negative.
void ListIndent::note(uint8_t byte) {
  switch (byte) {
    case tok::kFor: ++for_level; break;
    case tok::kRepeat: ++repeat_level; break;
    case tok::kNext: if (for_level > 0) --for_level; break;
    case tok::kUntil: if (repeat_level > 0) --repeat_level; break;
    default: break;
  }
}

void list_line_number(ByteSink& sink, uint16_t number) {
  char digits[5];
  int count = 0;
  do {
    digits[count++] = char('0' + number % 10);
    number = uint16_t(number / 10);
  } while (number != 0);
  while (count > 0) sink.put(uint8_t(digits[--count]));
}

void list_line_number_right_aligned(ByteSink& sink, uint16_t number) {
  for (int i = digit_count(number); i < kLineNumberColumns; ++i) sink.put(' ');
  list_line_number(sink, number);
}

void print_line_number(Interpreter& in, uint16_t number) { print_decimal(in, number); }

void print_line_number_right_aligned(Interpreter& in, uint16_t number) {
  print_spaces(in, kLineNumberColumns - digit_count(number));
  print_line_number(in, number);
}

uint16_t list_line_text(const BasicMemory& mem, uint16_t text_position, ByteSink& sink, ListIndent* indent) {
  uint16_t p = text_position;
  bool in_quotes = false;
  // A damaged line may lack its CR: one turn of memory is the most listed.
  for (uint32_t budget = 0x10000; budget != 0; --budget) {
    const uint8_t b = mem.byte(p++);
    if (b == kCR) break;
    if (b == '"') in_quotes = !in_quotes;
    // Inside quotes bytes go out raw, so one of &80 or above is not expanded into a keyword. The
    // closing quote has already cleared the flag and prints through list_token as itself.
    if (in_quotes) {
      sink.put(b);
    } else if (b == tok::kLineNumber) {
      list_line_number(sink, decode_line_number(mem, p));
    } else {
      list_token(sink, b);
      // Looks one byte ahead: the line's first byte is left to list_program_line, which has to
      // count it before or after indenting.
      if (indent != nullptr) indent->note(mem.byte(p));
    }
  }
  sink.put(kCR);
  sink.put(kLF);
  return p;
}

uint16_t list_line_text(Interpreter& in, uint16_t text_position, ListIndent* indent) {
  PrintSink sink(in);
  return list_line_text(in.mem, text_position, sink, indent);
}

void list_program_line(const BasicMemory& mem, uint8_t options, uint16_t line_position, ListIndent& indent,
                       ByteSink& sink) {
  const uint16_t text = uint16_t(line_position + 3);
  const uint8_t first = mem.byte(text);
  auto spaces = [&sink](int n) {
    for (int i = 0; i < n; ++i) sink.put(' ');
  };
  list_line_number_right_aligned(sink, mem.word(uint16_t(line_position + 1)));
  // A leading NEXT or UNTIL lowers its level before the indentation and a leading FOR or REPEAT
  // raises it afterwards, so both ends of a loop line up. With options 3, an outermost FOR line
  // has 1 space after its number, its body 3 and its NEXT 1.
  if (first == tok::kNext || first == tok::kUntil) indent.note(first);
  if (options & kSpaceAfterNumber) spaces(1);
  if (options & kIndentRepeat) spaces(2 * indent.repeat_level);
  if (options & kIndentFor) spaces(2 * indent.for_level);
  if (first == tok::kFor || first == tok::kRepeat) indent.note(first);
  list_line_text(mem, text, sink, &indent);
}

void list_line(Interpreter& in, uint16_t line_position, ListIndent& indent) {
  PrintSink sink(in);
  list_program_line(in.mem, in.ws.list_options(), line_position, indent, sink);
}

}  // namespace kvo
