/*
 * Accumulates digits from BASIC memory until the first character that is not one, counting them so
 * that a caller can tell a written 0 from no number.
 */
#include "os/command_numbers.h"

namespace kvo {

namespace {

int hex_digit(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// At most one trip round memory, for a text without an end.
constexpr int kMaxDigits = 0x10000;

}  // namespace

// The shift drops the oldest digits: 123456789 leaves hexadecimal 23456789. The position wraps at
// 64K.
CommandNumber read_hex_number(const BasicMemory& mem, uint16_t& pos) {
  CommandNumber n;
  for (int d; n.digits < kMaxDigits && (d = hex_digit(mem.byte(pos))) >= 0; ++pos, ++n.digits)
    n.value = (n.value << 4) | uint32_t(d);
  return n;
}

// Wraps modulo 2 to the power 32, so 4294967297 gives 1.
CommandNumber read_decimal_number(const BasicMemory& mem, uint16_t& pos) {
  CommandNumber n;
  for (uint8_t c; n.digits < kMaxDigits && (c = mem.byte(pos)) >= '0' && c <= '9'; ++pos, ++n.digits)
    n.value = n.value * 10 + uint32_t(c - '0');
  return n;
}

}  // namespace kvo
