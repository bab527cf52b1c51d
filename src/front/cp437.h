// Code page 437, the PC's character set, and its Unicode equivalents.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kvo {

// The character a PC shows for a byte in a text cell: the glyphs of the
// control codes (1 to 31 and 127) included; byte 0 shows as a space.
char32_t cp437_glyph(uint8_t byte);

// The byte whose glyph is `c`, for bytes 32 to 255 (text, not control
// codes): the way back from Unicode.
std::optional<uint8_t> cp437_from_unicode(char32_t c);

void append_utf8(std::string& out, char32_t c);

// Decodes one UTF-8 sequence at text[pos], advancing pos past it. Empty
// (pos unchanged) for a malformed sequence.
std::optional<char32_t> decode_utf8(std::string_view text, size_t& pos);

}  // namespace kvo
