#include "values/print_char.h"

#include "os/char_output.h"

namespace kvo {

void print_char(Interpreter& in, uint8_t c) {
  print_entry(in, c);
  if (c == 13) {
    in.ws.set_count(0);
  } else if (c > 13) {
    uint8_t count = uint8_t(in.ws.count() + 1);
    in.ws.set_count(count);
    if (count != 0 && count == in.ws.width()) print_newline(in);
  }
}

void print_newline(Interpreter& in) {
  print_char(in, 13);
  print_char(in, 10);
}

void print_spaces(Interpreter& in, int n) {
  for (int i = 0; i < n; ++i) print_char(in, ' ');
}

void print_string(Interpreter& in, const char* text) {
  while (*text) print_char(in, uint8_t(*text++));
}

void print_decimal(Interpreter& in, uint32_t n) {
  char digits[10];
  int count = 0;
  do {
    digits[count++] = char('0' + n % 10);
    n /= 10;
  } while (n != 0);
  while (count > 0) print_char(in, uint8_t(digits[--count]));
}

}  // namespace kvo
