// The tokeniser: typed text to stored text. Keywords become their token
// bytes and line numbers after GOTO, GOSUB, RESTORE, TRACE, THEN and ELSE
// become line-number tokens; everything else is copied.
#pragma once

#include <cstdint>
#include <optional>

#include "core/text_scan.h"
#include "pc/address_space.h"

namespace kvo {

enum class TokeniseState {
  kPlain,           // EVAL: no flag set
  kStatementStart,  // a typed or edited line: it begins a statement
};

// Tries the keyword table at position. On a match returns the token and
// leaves position on the last character consumed (the `.` of an
// abbreviation, or the keyword's last letter); otherwise leaves position
// unchanged. Lower-case letters and bytes of &80 and above never match.
std::optional<uint8_t> match_keyword(const BasicMemory& mem, uint16_t& position);

// Tokenises the text at source, up to its CR, to destination, and returns
// the position after the last byte written (the CR is not written).
// The source is read completely before the destination is written, so the
// destination may overlap the source (EVAL tokenises in place).
// Raises error 0 "LINE space" when the destination position reaches a low
// byte of &FC (a tokenised line of more than 251 bytes from a buffer
// start), and error 20 "Too big" for a line number above 65535; nothing is
// written then.
uint16_t tokenise(BasicMemory& mem, uint16_t source, uint16_t destination, TokeniseState initial);

}  // namespace kvo
