// Line numbers in program text: typed in decimal, and stored after GOTO,
// GOSUB, RESTORE, TRACE, THEN and ELSE as a four-byte line-number token.
//
// The token is &8D and three bytes that all lie in &40 to &7F, so none of
// them can be taken for CR, a colon, a comma, a quote or a keyword token.
#pragma once

#include <array>
#include <cstdint>

#include "core/tokens.h"
#include "pc/address_space.h"

namespace kvo {

// The three bytes that follow &8D for line number n.
constexpr std::array<uint8_t, 3> line_number_token_bytes(uint16_t n) {
  const unsigned lo = n & 0xFF, hi = n >> 8;
  return {uint8_t((((lo & 0xC0) >> 2) | ((hi & 0xC0) >> 4)) ^ 0x54), uint8_t((lo & 0x3F) | 0x40),
          uint8_t((hi & 0x3F) | 0x40)};
}

// The exact inverse of line_number_token_bytes.
constexpr uint16_t line_number_from_token_bytes(uint8_t b1, uint8_t b2, uint8_t b3) {
  const unsigned lo = ((b1 << 2) & 0xC0) ^ b2, hi = ((b1 << 4) & 0xC0) ^ b3;
  return uint16_t((lo & 0xFF) | ((hi & 0xFF) << 8));
}

// Skips spaces and reads decimal digits at position, leaving it on the
// first byte that is not a digit. Returns 0 when there are no digits.
// Raises error 20 "Too big" for a value above 65535.
uint16_t parse_line_number(const BasicMemory& mem, uint16_t& position);

// Writes the whole token (&8D and its three bytes) at destination; returns
// the position after it.
uint16_t encode_line_number(BasicMemory& mem, uint16_t number, uint16_t destination);

// Reads the three bytes after an &8D: position is on the first of them and
// is left after the third.
uint16_t decode_line_number(const BasicMemory& mem, uint16_t& position);

}  // namespace kvo
