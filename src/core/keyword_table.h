// The keyword table: the 128 keyword names and their token bytes, and the
// eight message fragments that error messages share.
//
// Both tables are stored as one constant byte string, the keyword table
// first, then the fragments. Each keyword entry is its token byte (&80 to
// &FF) followed by the name's characters, and a zero byte for a conditional
// keyword; each fragment is its number byte (1 to 8) followed by its text;
// the string ends with &FF &FF. print_token expands a byte by finding its
// first occurrence there, so the order of the entries is part of how text
// lists (COLOUR before COLOR, the function forms of PAGE, PTR, TIME, LOMEM
// and HIMEM before their statement forms).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kvo {

struct Keyword {
  uint8_t token;
  std::string_view name;
  // A conditional keyword is only a keyword when no identifier character
  // follows it (TIME but not TIMER).
  bool conditional = false;
};

constexpr int kKeywordCount = 128;
constexpr int kFragmentCount = 8;

// The entries in table order. Entries are grouped by first letter; within
// a letter the order decides which keyword an abbreviation or a prefix
// selects. The last five are the statement forms of HIMEM, LOMEM, PAGE, PTR
// and TIME, which only the lister uses.
std::span<const Keyword> keywords();

// The keyword table followed by the fragment table, as stored.
std::span<const uint8_t> keyword_table_bytes();

// What print_token shows for a byte outside &0A to &7F: the bytes after its
// first occurrence in keyword_table_bytes() up to the first byte outside &0A
// to &7F. That is the keyword of a token, the text of fragment 1 to 8, and
// nothing for bytes that do not occur (9, &8D) or stand before a token (0).
std::string_view token_text(uint8_t byte);

}  // namespace kvo
