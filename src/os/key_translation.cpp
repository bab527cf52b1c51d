#include "os/key_translation.h"

#include <array>

namespace kvo {

namespace {

struct KeyRange {
  uint8_t first_code;
  std::string_view internal_codes;  // one byte per extended code from first_code
};

// KeyTranslation, as runs of consecutive extended codes.
constexpr KeyRange kKeyRanges[] = {
    {3, "\x90"},                                          // Ctrl-2
    {15, "\x9B"},                                         // Shift-Tab
    {16, "\xF1\xF7\xE5\xF2\xF4\xF9\xF5\xE9\xEF\xF0"},     // Alt-Q to Alt-P
    {30, "\xE1\xF3\xE4\xE6\xE7\xE8\xEA\xEB\xEC"},         // Alt-A to Alt-L
    {44, "\xFA\xF8\xE3\xF6\xE2\xEE\xED"},                 // Alt-Z to Alt-M
    {53, "\xFB"},                                         // keypad /
    {59, "\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A"},     // F1 to F10
    {71, "\x82\x8B\x84"},                                 // Home, Up, PgUp
    {75, "\x88"},                                         // Left
    {77, "\x89"},                                         // Right
    {79, "\x83\x8A\x85\x86\x87"},                         // End, Down, PgDn, Ins, Del
    {84, "\xA1\xA2\xA3\xA4\xA5\xA6\xA7\xA8\xA9\xAA"},     // Shift-F1 to F10
    {94, "\xB1\xB2\xB3\xB4\xB5\xB6\xB7\xB8\xB9\xBA"},     // Ctrl-F1 to F10
    {104, "\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA"},    // Alt-F1 to F10
    {115, "\x80\x81\x9D\x9F\x9C"},                        // Ctrl-Left, Right, End, PgDn, Home
    {120, "\xD1\xD2\xD3\xD4\xD5\xD6\xD7\xD8\xD9\xD0"},    // Alt-1 to Alt-9, Alt-0
    {130, "\xDA\xDB\x9E"},                                // Alt-minus, Alt-=, Ctrl-PgUp
};

constexpr std::array<uint8_t, kKeyTranslationSize> build_translation() {
  std::array<uint8_t, kKeyTranslationSize> table{};
  for (const KeyRange& r : kKeyRanges)
    for (size_t i = 0; i < r.internal_codes.size(); ++i)
      table[r.first_code + i] = uint8_t(r.internal_codes[i]);
  return table;
}

constexpr std::array<uint8_t, kKeyTranslationSize> kKeyTranslation = build_translation();
static_assert(kKeyTranslation[59] == 0x91 && kKeyTranslation[132] == 0x9E && kKeyTranslation[129] == 0xD0);

constexpr std::string_view kKeywordKeys[] = {
    "AUTO", "RENUMBER", "COLOUR", "DRAW", "ELSE", "FOR", "GOTO", "DEG", "INPUT",
    "RAD", "CHAIN", "LIST", "MODE", "NEXT", "OLD\r", "PLOT", "LOCAL", "RUN\r",
    "STEP", "THEN", "UNTIL", "VDU", "RESTORE", "PROC", "REPEAT", "END", "PRINT",
};
static_assert(std::size(kKeywordKeys) == kLastKeywordKey - kFirstKeywordKey + 1);

constexpr std::array<uint8_t, kKeywordKeyAreaSize> build_keyword_area() {
  std::array<uint8_t, kKeywordKeyAreaSize> area{};
  size_t at = 0;
  for (std::string_view text : kKeywordKeys) {
    area[at++] = uint8_t(text.size());
    for (char c : text) area[at++] = uint8_t(c);
  }
  return area;
}

constexpr std::array<uint8_t, kKeywordKeyAreaSize> kKeywordArea = build_keyword_area();

}  // namespace

const uint8_t* keyword_key_area() { return kKeywordArea.data(); }

uint16_t keyword_key_offset(uint8_t internal_code) {
  // String n (from 1) is found by walking the length bytes.
  uint16_t at = 0;
  for (int n = kFirstKeywordKey; n < internal_code; ++n) at = uint16_t(at + 1 + kKeywordArea[at]);
  return uint16_t(at + 1);
}

uint8_t translate_extended_key(uint8_t code) { return code < kKeyTranslationSize ? kKeyTranslation[code] : 0; }

std::string_view keyword_key_text(uint8_t internal_code) {
  if (internal_code < kFirstKeywordKey || internal_code > kLastKeywordKey) return {};
  return kKeywordKeys[internal_code - kFirstKeywordKey];
}

}  // namespace kvo
