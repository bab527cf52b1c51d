/*
 * Text crosses between UTF-8 and the PC's code page 437 here in both directions: pasted text
 * becomes key events, and a selection of screen rows becomes text. Both tests walk a table, and
 * SCOPED_TRACE names the case that failed.
 */
#include "front/window_text.h"

#include <gtest/gtest.h>

#include "front/pc_keys.h"

namespace kvo {
namespace {

std::vector<KeyEvent> keys_of(std::string_view text) {
  std::vector<KeyEvent> keys;
  keys_for_text(text, keys);
  return keys;
}

TEST(WindowText, PastedTextTypesItsKeys) {
  const KeyEvent ret = *key_for_name("RET");
  struct Case {
    const char* what;
    std::string_view text;
    std::vector<KeyEvent> expected;
  };
  // The é is C3 A9 in UTF-8 and 82h in code page 437, and is expected with scan code 0. In the
  // malformed case C3 lacks its continuation byte, yet the y after it must still be typed.
  const Case cases[] = {
      {"letters with their scan codes", "aB", {*key_for_name("A"), *key_for_name("S-B")}},
      {"every line end is one Return", "1\n2\r\n3\r4", {key_for_byte('1'), ret, key_for_byte('2'), ret,
                                                          key_for_byte('3'), ret, key_for_byte('4')}},
      {"tab", "\t", {*key_for_name("TAB")}},
      {"code page 437 characters", "\xC3\xA9\xE2\x96\x88", {KeyEvent{0x82, 0}, KeyEvent{0xDB, 0}}},
      {"what the PC cannot show is skipped", "\xE2\x82\xACx\x07", {key_for_byte('x')}},
      {"malformed UTF-8 is skipped", "\xFF\xC3y", {key_for_byte('y')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(keys_of(c.text), c.expected);
  }
}

TEST(WindowText, SelectionCopiesRowsWithoutTrailingSpaces) {
  const std::vector<std::string> rows = {"PRINT 1   ", "  42      ", std::string("\xDB\x01  ", 4)};
  struct Case {
    const char* what;
    TextSelection selection;
    std::string expected;
  };
  // A selection is column, row, column, row with both ends included: {6, 0, 3, 1} takes "1" from
  // row 0, drops its blanks, then takes columns 0 to 3 of row 1.
  const Case cases[] = {
      {"one word", {0, 0, 4, 0}, "PRINT"},
      {"backwards", {4, 0, 0, 0}, "PRINT"},
      {"across rows", {6, 0, 3, 1}, "1\n  42"},
      {"glyphs as Unicode", {0, 2, 3, 2}, "\xE2\x96\x88\xE2\x98\xBA"},
      {"beyond the rows", {0, 3, 5, 3}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(selected_text(rows, 10, c.selection), c.expected);
  }
  EXPECT_EQ(selected_text(rows, 0, {}), "");
}

}  // namespace
}  // namespace kvo
