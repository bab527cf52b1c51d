// Small scanning helpers over text in BASIC memory, shared by the
// tokeniser, the statement loop and the evaluator.
#pragma once

#include <cstdint>

#include "pc/address_space.h"

namespace kvo {

// 0-9, @, A-Z, _, `, a-z.
constexpr bool is_identifier_char(uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= '@' && c <= 'Z') || (c >= '_' && c <= 'z');
}
// A-Z, _, `, a-z.
constexpr bool is_name_start_char(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= '_' && c <= 'z'); }

// Moves pos past any spaces. A trip round the whole of memory is the most
// it can take, which only damaged memory needs.
inline void skip_spaces(const BasicMemory& mem, uint16_t& pos) {
  if (mem.byte(pos) != ' ') [[likely]] return;
  for (uint32_t n = 0; n < 0x10000 && mem.byte(pos) == ' '; ++n) ++pos;
}
inline uint16_t after_spaces(const BasicMemory& mem, uint16_t pos) {
  skip_spaces(mem, pos);
  return pos;
}

}  // namespace kvo
