// Extended key codes (PC BIOS scan codes) to internal key codes, and the
// built-in keyword strings of the Alt keys.
#pragma once

#include <cstdint>
#include <string_view>

namespace kvo {

constexpr int kKeyTranslationSize = 133;

// The internal code of extended code `code`; 0 for a key that is ignored.
uint8_t translate_extended_key(uint8_t code);

// Internal codes &E1 to &FB type these strings.
constexpr uint8_t kFirstKeywordKey = 0xE1;
constexpr uint8_t kLastKeywordKey = 0xFB;
std::string_view keyword_key_text(uint8_t internal_code);

// The keyword strings as one constant area of length-prefixed strings, so a
// key expansion can point into it with a 16-bit offset.
const uint8_t* keyword_key_area();
uint16_t keyword_key_offset(uint8_t internal_code);  // of the first text byte
constexpr uint16_t kKeywordKeyAreaSize = 256;

}  // namespace kvo
