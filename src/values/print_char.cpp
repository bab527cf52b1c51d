#include "values/print_char.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "os/char_output.h"
#include "vdu/text_run.h"

namespace kvo {

void print_char(Interpreter& in, uint8_t c) {
  print_entry(in, c);
  if (c == 13) {
    in.ws.set_count(0);
  } else if (c > 13) {
    const auto count = uint8_t(in.ws.count() + 1);
    in.ws.set_count(count);
    if (count != 0 && count == in.ws.width()) print_newline(in);
  }
}

void print_newline(Interpreter& in) {
  print_char(in, 13);
  print_char(in, 10);
}

namespace {

constexpr std::array<uint8_t, 32> kSpaces = [] {
  std::array<uint8_t, 32> spaces{};
  spaces.fill(' ');
  return spaces;
}();

// How many printable bytes may go before the one whose COUNT reaches a
// nonzero WIDTH (that one, with its new line, goes through print_char).
size_t bytes_before_width(const Interpreter& in) {
  const uint8_t width = in.ws.width();
  if (width == 0) return SIZE_MAX;
  return uint8_t(width - in.ws.count() - 1);
}

}  // namespace

void print_spaces(Interpreter& in, int n) {
  while (n > 0) {
    const size_t chunk = std::min(size_t(n), kSpaces.size());
    print_text(in, kSpaces.data(), chunk);
    n -= int(chunk);
  }
}

// A run sent together leaves COUNT as its bytes one by one would: each is
// printable, so each adds 1.
void print_text(Interpreter& in, const uint8_t* text, size_t n) {
  size_t i = 0;
  while (i < n) {
    if (output_reaches_vdu_only(in)) {
      const size_t allowed = std::min(n - i, bytes_before_width(in));
      const size_t done = vdu_text_run(in, text + i, allowed);
      if (done != 0) {
        in.ws.set_count(uint8_t(in.ws.count() + done));
        i += done;
        if (i == n) break;
      }
    }
    print_char(in, text[i++]);
  }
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
