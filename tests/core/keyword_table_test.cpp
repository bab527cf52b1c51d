/*
 * Checks the keyword table as raw stored bytes, as a list of entries, and through the two lookups,
 * token to text and text to token. The layout tests compare selected stretches of the bytes with
 * literals, while the lookup tests go through token_text() and match_keyword(). The last test
 * writes each name into emulated memory, since matching works on an address there and moves it.
 */
#include "core/keyword_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/tokeniser.h"
#include "pc/pc_model.h"

namespace kvo {
namespace {

std::vector<uint8_t> stored() {
  auto b = keyword_table_bytes();
  return {b.begin(), b.end()};
}

// Both sides are compared as unsigned bytes, because char may be signed and a token such as 0xFB
// would then be negative and never match.
bool contains(const std::vector<uint8_t>& hay, const std::string& needle) {
  return std::search(hay.begin(), hay.end(), needle.begin(), needle.end(),
                     [](uint8_t a, char b) { return a == uint8_t(b); }) != hay.end();
}

TEST(KeywordTable, StoredLayout) {
  const std::vector<uint8_t> b = stored();
  // The later comparisons assume a full table, so a wrong count stops the test here.
  ASSERT_EQ(keywords().size(), 128u);
  // Start of the table, a conditional pair, and COLOR after COLOUR.
  const std::string head = "\x80" "AND" "\x94" "ABS" "\x95" "ACS";
  EXPECT_TRUE(std::equal(head.begin(), head.end(), b.begin(),
                         [](char c, uint8_t x) { return uint8_t(c) == x; }));
  // The length 5 covers the token and four letters. Zero bytes are appended as single characters,
  // since a literal would end at the first one. The zero marks a conditional keyword; after COLOUR
  // the next token follows at once. Literals are split so that letters like B are not read as hex
  // digits.
  EXPECT_TRUE(contains(b, std::string("\x9A" "BGET", 5) + '\0' + "\xD5" "BPUT" + '\0' +
                              "\xFB" "COLOUR" "\xFB" "COLOR" "\xD6" "CALL"));
  EXPECT_TRUE(contains(b, std::string("\x93" "HIMEM") + '\0' + "\xE8" "INPUT"));
  EXPECT_TRUE(contains(b, std::string("\xE1" "ENDPROC") + '\0' + "\xE0" "END" + '\0' +
                              "\xE2" "ENVELOPE"));
  // The end: WIDTH, the statement forms (not conditional), then the fragments.
  const std::string tail = "\xFE" "WIDTH" "\xD3" "HIMEM" "\xD2" "LOMEM" "\xD0" "PAGE" "\xCF" "PTR"
                           "\xD1" "TIME" "\x01" "Missing " "\x02" "No such " "\x03" "Bad "
                           "\x04" " range" "\x05" "variable" "\x06" "Out of" "\x07" "No "
                           "\x08" " space" "\xFF\xFF";
  // Without this check a short table would make the iterator below start before the beginning.
  ASSERT_GE(b.size(), tail.size());
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), b.end() - tail.size(),
                         [](char c, uint8_t x) { return uint8_t(c) == x; }));
}

TEST(KeywordTable, ConditionalKeywordsAreExactlyTheListedOnes) {
  std::vector<std::string> conditional;
  for (const Keyword& k : keywords())
    if (k.conditional) conditional.emplace_back(k.name);
  const std::vector<std::string> expected = {
      "BGET", "BPUT", "CLEAR", "CLOSE", "CLG",   "CLS",  "COUNT", "ENDPROC", "END",   "ERL",
      "EOF",  "ERR",  "EXT",   "FALSE", "HIMEM", "LOMEM", "NEW",  "OLD",     "PAGE",  "PTR",
      "PI",   "POS",  "RETURN", "REPORT", "RUN", "RND",  "STOP",  "TIME",    "TRUE",  "VPOS"};
  // Sorting removes the order of the table from the comparison, but a missing, extra or repeated
  // name still fails.
  std::vector<std::string> a = conditional, e = expected;
  std::sort(a.begin(), a.end());
  std::sort(e.begin(), e.end());
  EXPECT_EQ(a, e);
}

struct TextCase {
  uint8_t byte;
  const char* text;
};

TEST(KeywordTable, TokenTextIsTheFirstOccurrence) {
  // PAGE and its like have two tokens with the same text. 0xFB belongs to both COLOUR and COLOR
  // and must give the earlier one. Bytes without an entry give empty text.
  const TextCase cases[] = {
      {0xF1, "PRINT"}, {0xFB, "COLOUR"}, {0x90, "PAGE"},    {0xD0, "PAGE"},     {0x8F, "PTR"},
      {0xCF, "PTR"},   {0x91, "TIME"},   {0xD1, "TIME"},    {0x92, "LOMEM"},    {0xD2, "LOMEM"},
      {0x93, "HIMEM"}, {0xD3, "HIMEM"},  {0xFF, "OSCLI"},   {0x80, "AND"},      {0xA7, "INSTR("},
      {0xC4, "STRING$("}, {0xE0, "END"}, {0x01, "Missing "}, {0x06, "Out of"},  {0x08, " space"},
      {0x00, ""},      {0x09, ""},       {0x8D, ""},        {'A', ""},
  };
  for (const TextCase& c : cases) EXPECT_EQ(token_text(c.byte), c.text) << int(c.byte);
}

TEST(KeywordTable, EveryTokenButTheLineNumberTokenHasText) {
  // The counter is an int because a byte could never pass 0xFF and the loop would not end.
  for (int t = 0x80; t <= 0xFF; ++t) EXPECT_EQ(token_text(uint8_t(t)).empty(), t == 0x8D) << t;
}

// Typed in full, every keyword of the alphabetical part matches its own
// entry: no earlier entry of the same letter shadows it.
TEST(KeywordTable, EveryKeywordTypedInFullMatchesItself) {
  PcModel pc;
  BasicMemory mem = pc.basic_memory();
  const auto all = keywords();
  // Leaves out the last five entries, the statement forms, whose names also occur earlier under
  // other tokens.
  for (std::size_t i = 0; i + 5 < all.size(); ++i) {
    const Keyword& k = all[i];
    SCOPED_TRACE(std::string(k.name));
    uint16_t at = 0x0100;
    for (char c : k.name) mem.set_byte(at++, uint8_t(c));
    // The blank ends the word, so letters left over from a longer name cannot join on to it.
    mem.set_byte(at, ' ');
    uint16_t p = 0x0100;
    std::optional<uint8_t> t = match_keyword(mem, p);
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(*t, k.token);
    // The position is left on the last letter, not after it: for AND at 0x0100 it is 0x0102.
    EXPECT_EQ(p, at - 1);
  }
}

}  // namespace
}  // namespace kvo
