#include "core/line_numbers.h"

#include "core/errors.h"

namespace kvo {

static_assert(line_number_token_bytes(10) == std::array<uint8_t, 3>{0x54, 0x4A, 0x40});
static_assert(line_number_token_bytes(65535) == std::array<uint8_t, 3>{0x68, 0x7F, 0x7F});

uint16_t parse_line_number(const BasicMemory& mem, uint16_t& position) {
  // Positions wrap, so a memory full of spaces or zero digits would be read
  // for ever: one turn of memory is the most that is scanned.
  uint32_t budget = 0x10000;
  while (budget != 0 && mem.byte(position) == ' ') {
    ++position;
    --budget;
  }
  uint32_t value = 0;
  for (uint8_t c; budget != 0 && (c = mem.byte(position)) >= '0' && c <= '9'; --budget) {
    value = value * 10 + (c - '0');
    if (value > 0xFFFF) signal_error(err::kTooBig);
    ++position;
  }
  return uint16_t(value);
}

uint16_t encode_line_number(BasicMemory& mem, uint16_t number, uint16_t destination) {
  mem.set_byte(destination, tok::kLineNumber);
  for (uint8_t b : line_number_token_bytes(number)) mem.set_byte(++destination, b);
  return uint16_t(destination + 1);
}

uint16_t decode_line_number(const BasicMemory& mem, uint16_t& position) {
  const uint8_t b1 = mem.byte(position), b2 = mem.byte(uint16_t(position + 1)),
                b3 = mem.byte(uint16_t(position + 2));
  position = uint16_t(position + 3);
  return line_number_from_token_bytes(b1, b2, b3);
}

}  // namespace kvo
