// Numbers in command text: star-command arguments and the access byte of
// an open. Decimal or hexadecimal without a prefix; the value keeps its low
// 32 bits however many digits there are, and no digits read as 0.
#pragma once

#include <cstdint>

#include "pc/address_space.h"

namespace kvo {

struct CommandNumber {
  uint32_t value = 0;
  int digits = 0;  // how many digits were read
};

// Reads the digits at pos (no spaces are skipped) and leaves pos after them.
CommandNumber read_hex_number(const BasicMemory& mem, uint16_t& pos);
CommandNumber read_decimal_number(const BasicMemory& mem, uint16_t& pos);

}  // namespace kvo
