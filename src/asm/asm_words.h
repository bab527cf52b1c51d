// Matching assembly text against the mnemonic and operand-word tables.
//
// Letters are taken as upper case; a keyword token in the text stands for
// its keyword's letters (so the tokens of AND, CALL, DIV, INT, NOT, OR and
// PTR match, and CALL followed by F reads as CALLF). A table word matches
// when the text supplies all its characters and the text's word ends there
// (space , ] \ ; : CR + -). Where the text's word ends but the table word
// goes on, spaces are skipped and matching continues: BYTE PTR matches
// BYTEPTR, [BX + SI] matches [BX+SI, and LOOP NE reads as LOOPNE.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "asm/asm_tables.h"
#include "pc/address_space.h"

namespace kvo::assembler {

// The characters that end a word of assembly text.
constexpr bool ends_word(uint8_t c) {
  return c == ' ' || c == ',' || c == ']' || c == '\\' || c == ';' || c == ':' || c == 0x0D || c == '+' ||
         c == '-';
}

// If `word` matches the text at pos, the position after it.
std::optional<uint16_t> match_word(const BasicMemory& mem, uint16_t pos, std::string_view word);

// The first mnemonic matching at pos (table order); pos moves past it.
std::optional<Mn> match_mnemonic(const BasicMemory& mem, uint16_t& pos);

// The first operand word at or after `first` in table order matching at
// pos; pos moves past it.
std::optional<Word> match_operand_word(const BasicMemory& mem, uint16_t& pos, Word first = Word::AL);

}  // namespace kvo::assembler
