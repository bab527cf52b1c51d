/*
 * Finds which table word the assembly text at a position spells, reading BASIC's memory directly.
 * The two searches pick candidates by first letter and hand each to match_word, which does the
 * full comparison and gives back the end position. The caller's position moves only on a match, so
 * a failed search leaves it where it was.
 */
#include "asm/asm_words.h"

#include "core/keyword_table.h"

namespace kvo::assembler {

namespace {

constexpr uint8_t upper(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 32) : c; }

// The letter a word of text starts with ('\0' for none), for the
// first-letter index below.
char first_letter(const BasicMemory& mem, uint16_t pos) {
  const uint8_t c = mem.byte(pos);
  if (c >= 0x80) {
    const std::string_view t = token_text(c);
    return t.empty() ? '\0' : t[0];
  }
  return char(upper(c));
}

// The mnemonics by first letter, each list in table order.
struct LetterIndex {
  uint8_t start[27] = {};  // mnemonics starting with 'A' + k: list[start[k]] ..
  uint8_t list[kMnemonicCount] = {};
};

constexpr LetterIndex build_letter_index() {
  LetterIndex x;
  unsigned n = 0;
  for (unsigned k = 0; k < 26; ++k) {
    x.start[k] = uint8_t(n);
    for (unsigned m = 0; m < kMnemonicCount; ++m)
      if (kMnemonicNames[m][0] == char('A' + k)) x.list[n++] = uint8_t(m);
  }
  x.start[26] = uint8_t(n);
  return x;
}

constexpr LetterIndex kLetterIndex = build_letter_index();
// Holds only if every mnemonic starts with a capital A to Z; one that did not would be left out of
// the list and never match.
static_assert(kLetterIndex.start[26] == kMnemonicCount);

}  // namespace

std::optional<uint16_t> match_word(const BasicMemory& mem, uint16_t pos, std::string_view word) {
  size_t i = 0;
  unsigned guard = 0;  // a space run is at most all of memory
  while (i < word.size()) {
    const uint8_t c = mem.byte(pos);
    if (c >= 0x80) {
      const std::string_view t = token_text(c);
      // A token must fit whole: if its letters run past the end of the word, substr comes up short
      // and unequal.
      if (t.empty() || word.substr(i, t.size()) != t) return std::nullopt;
      i += t.size();
      ++pos;
    } else if (upper(c) == uint8_t(word[i])) {
      ++i;
      ++pos;
    } else if (c == ' ' && ++guard < 0x10000) {
      ++pos;
    } else {
      return std::nullopt;
    }
  }
  if (!ends_word(mem.byte(pos))) return std::nullopt;
  return pos;
}

std::optional<Mn> match_mnemonic(const BasicMemory& mem, uint16_t& pos) {
  const char letter = first_letter(mem, pos);
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  const unsigned k = unsigned(letter - 'A');
  // LOOP NE finds LOOPNE before LOOP, which would match too, since a space ends a word.
  for (unsigned i = kLetterIndex.start[k]; i < kLetterIndex.start[k + 1]; ++i) {
    const unsigned m = kLetterIndex.list[i];
    if (auto end = match_word(mem, pos, kMnemonicNames[m])) {
      pos = *end;
      return Mn(m);
    }
  }
  return std::nullopt;
}

std::optional<Word> match_operand_word(const BasicMemory& mem, uint16_t& pos, Word first) {
  const char letter = first_letter(mem, pos);
  // The text [BX+SI] matches both [BX+SI and [BX, as + ends a word, so the longer form must stand
  // earlier in the table.
  for (unsigned w = unsigned(first); w < kWordCount; ++w) {
    if (kWordNames[w][0] != letter) continue;
    if (auto end = match_word(mem, pos, kWordNames[w])) {
      pos = *end;
      return Word(w);
    }
  }
  return std::nullopt;
}

}  // namespace kvo::assembler
