// The line editor: editing keys and their repeats, the 255-character
// limit, Escape, the EDIT shortcut with capture mode, and the copy cursor
// on a screen driven as a teletype.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/line_input.h"
#include "os/keyboard_fixture.h"

namespace kvo::test {
namespace {

class LineInput : public KeyboardTest {
 protected:
  // Types keys (Return is not added) and returns the line read.
  std::string read_line(std::string_view keys) {
    feed_keys(keys);
    const int length = line_input(in, kLineBuffer);
    const std::string line = text_at(kLineBuffer);
    EXPECT_EQ(length, int(line.size()));
    return line;
  }
  // Puts text on screen row `row` from column `column`, leaving the cursor
  // where it was.
  void write_screen(uint8_t column, uint8_t row, std::string_view text) {
    const CursorPosition was = pc.video.cursor(0);
    for (size_t i = 0; i < text.size(); ++i) {
      pc.video.set_cursor(0, uint8_t(column + i), row);
      pc.video.write_chars(0, uint8_t(text[i]), 7, 1, false);
    }
    pc.video.set_cursor(0, was.column, was.row);
  }
};

TEST_F(LineInput, EditingKeys) {
  const std::string hundred(100, '.');
  struct Case {
    std::string keys;
    std::string line;
  } cases[] = {
      {"ABC{RET}", "ABC"},
      {"ABCDEF{LEFT}{LEFT}X{RET}", "ABCDXEF"},
      {"ABC{BS}{#127}{RET}", "A"},
      {"ABC{LEFT}{LEFT}{DEL}{RET}", "AC"},
      {"ABCDEF{LEFT}{LEFT}{C-U}{RET}", "EF"},
      {"ABCDEF{LEFT}{LEFT}{C-RET}{RET}", "ABCD"},
      {"ABC{C-LEFT}X{RET}", "XABC"},
      {"ABC{C-LEFT}{C-RIGHT}X{RET}", "ABCX"},
      {"{LEFT}{BS}{DEL}A{RIGHT}B{RET}", "AB"},
      {"ABC{C-LEFT}{RIGHT}{C-RET}{RET}", "A"},
      {"ABC{C-LEFT}{C-U}{RET}", "ABC"},
      // Up and Down move the width of the text window, or to an end.
      {hundred + "{UP}X{RET}", std::string(20, '.') + "X" + std::string(80, '.')},
      {std::string(50, '.') + "{UP}X{RET}", "X" + std::string(50, '.')},
      {hundred + "{C-LEFT}{DOWN}X{RET}", std::string(80, '.') + "X" + std::string(20, '.')},
      {"AB{C-LEFT}{DOWN}X{RET}", "ABX"},
      // Control codes go to the screen, not into the line.
      {"A{C-G}{#12}B{RET}", "AB"},
      // Undefined function and editing keys are characters of the line.
      {"{F1}{HOME}{END}{PGUP}{PGDN}{C-2}{S-TAB}{#225}{RET}", "\x91\x82\x83\x84\x85\x90\x9B\xE1"},
  };
  for (const Case& c : cases) {
    shown.clear();
    EXPECT_EQ(read_line(c.keys), c.line) << c.keys;
    EXPECT_EQ(shown.substr(shown.size() - 2), "\r\n") << c.keys;
  }
}

TEST_F(LineInput, EchoShowsTheLineAsItIsEdited) {
  read_line("ABCD{LEFT}{LEFT}X{LEFT}{DEL}{RET}");
  EXPECT_EQ(shown, "ABCD\b\bXCD \b\b\b\bCD \b\b\bCD\r\n");
  EXPECT_EQ(screen_row(0), "ABCD");
}

TEST_F(LineInput, OvertypeReplacesAndPersistsUntilInsIsPressedAgain) {
  EXPECT_EQ(read_line("ABCDEF{LEFT}{LEFT}{INS}XYZ{RET}"), "ABCDXYZ");
  EXPECT_TRUE(flags() & status::kOvertype);
  EXPECT_EQ(pc.video.cursor_start(), 0) << "a block cursor";
  EXPECT_EQ(read_line("ABC{LEFT}{LEFT}Q{INS}R{RET}"), "AQRC");
  EXPECT_FALSE(flags() & status::kOvertype);
  EXPECT_EQ(pc.video.cursor_start(), 6);
}

TEST_F(LineInput, CtrlPTogglesPrinterEcho) {
  EXPECT_EQ(read_line("{C-P}A{RET}"), "A");
  EXPECT_TRUE(flags() & status::kPrinterEcho);
  read_line("{C-P}{RET}");
  EXPECT_FALSE(flags() & status::kPrinterEcho);
}

TEST_F(LineInput, AFullLineRefusesMoreWithTheBell) {
  const std::string full(255, 'a');
  shown.clear();
  EXPECT_EQ(read_line(full + "b{RET}"), full);
  EXPECT_EQ(shown, full + "\a\r\n");

  EXPECT_EQ(read_line(std::string(254, 'a') + "z{C-LEFT}X{RET}"), "X" + std::string(254, 'a'))
      << "inserting into a full line drops its last character";
  EXPECT_EQ(read_line(full + "{LEFT}{INS}Y{INS}Z{RET}"), std::string(254, 'a') + "Y");
}

TEST_F(LineInput, EscapeEchoesTheRestOfTheLineAndRaises) {
  feed_keys("ABCD{LEFT}{LEFT}{ESC}");
  EXPECT_EQ(error_of([&] { line_input(in, kLineBuffer); }), 17);
  EXPECT_EQ(shown, "ABCD\b\bCD\r");
  EXPECT_FALSE(flags() & status::kEscapePending);
}

TEST_F(LineInput, EscapePendingAtReturnIsLeftForTheNextCheck) {
  set_flag(status::kEscapePending);
  EXPECT_EQ(read_line("{RET}"), "");
  EXPECT_TRUE(flags() & status::kEscapePending);

  feed_keys("A");
  EXPECT_EQ(error_of([&] { line_input(in, kLineBuffer); }), 17);
}

// With Escape disabled, 27 goes to the screen as VDU 27, whose parameter
// (the next key) is shown and not stored.
TEST_F(LineInput, DisabledEscapeIsSentToTheScreen) {
  in.ws.set_status_flags(status::kEscapeDisabled);
  EXPECT_EQ(read_line("A{ESC}B{RET}"), "A");
  EXPECT_EQ(shown, "AB\r\n");
  EXPECT_EQ(screen_row(0), "AB");
}

TEST_F(LineInput, ParametersOfAControlCodeGoStraightToTheScreen) {
  in.mem.set_byte(0x0348, 1);  // the VDU driver waits for a parameter
  feed_keys("{C-U}");
  pc.teletype.connect([this](uint8_t c) {
    shown += char(c);
    in.mem.set_byte(0x0348, 0);
  });
  EXPECT_EQ(read_line("A{RET}"), "A");
  EXPECT_EQ(shown, "A\r\n");  // the parameter byte is not shown as text
}

TEST_F(LineInput, EditShortcut) {
  struct Case {
    const char* typed;
    const char* line;
    bool capture;
  } cases[] = {
      {"EDIT 10", "LIST 10", true}, {"E.10", "L.10", true},     {"ED.", "LI.", true},
      {"EDI.5", "LIS.5", true},     {"EDIT", "LIST", true},     {"EDITOR", "LISTOR", true},
      {"edit 10", "edit 10", false}, {" EDIT 10", " EDIT 10", false}, {"EX.10", "EX.10", false},
      {"EDI 10", "EDI 10", false},
  };
  for (const Case& c : cases) {
    in.ws.set_status_flags(0);
    EXPECT_EQ(read_line(std::string(c.typed) + "{RET}"), c.line) << c.typed;
    EXPECT_EQ(bool(flags() & status::kCapture), c.capture) << c.typed;
    EXPECT_EQ(in.mem.word(ws::kCapturePointer), kLineBuffer);
  }
}

TEST_F(LineInput, NoEditShortcutInAProgramOrUnderAuto) {
  in.ws.set_current_statement(0x0900);
  EXPECT_EQ(read_line("EDIT 10{RET}"), "EDIT 10");
  in.ws.set_current_statement(0);
  in.ws.set_auto_line(10);
  EXPECT_EQ(read_line("EDIT 10{RET}"), "EDIT 10");
  EXPECT_FALSE(flags() & status::kCapture);
}

TEST_F(LineInput, CapturedTextStartsTheNextLine) {
  set_flag(status::kCapture);
  put_text(kLineBuffer, "   10 PRINT");
  in.mem.set_word(ws::kCapturePointer, kLineBuffer + 11);
  EXPECT_EQ(read_line("{DEL}{DEL}{DEL}{DEL}{DEL}2{C-RIGHT} 1{RET}"), "2 PRINT 1");
  EXPECT_FALSE(flags() & status::kCapture);
  EXPECT_EQ(shown.substr(0, 25), "\r   10 PRINT \b\b\b\b\b\b\b\b\b\b\b\b");
}

TEST_F(LineInput, CaptureWithNothingCapturedStartsEmpty) {
  set_flag(status::kCapture);
  put_text(kLineBuffer, "OLD TEXT");
  in.mem.set_word(ws::kCapturePointer, kLineBuffer);
  EXPECT_EQ(read_line("{RET}"), "");
  EXPECT_FALSE(flags() & status::kCapture);
  EXPECT_EQ(shown, "\r\n");
}

TEST_F(LineInput, TabCopiesFromTheScreen) {
  write_screen(0, 0, "HELLO WORLD");
  pc.video.set_cursor(0, 0, 1);
  struct Case {
    const char* keys;
    const char* line;
  } cases[] = {
      {"{TAB}{UP}{TAB}{TAB}{RET}", "HE"},
      // After Shift-Tab the next TAB starts a copy cursor at the edit position.
      {"{TAB}{UP}{RIGHT}{RIGHT}{TAB}{S-TAB}X{TAB}{TAB}{RET}", "LX "},
      {">{TAB}{UP}{LEFT}{TAB}{TAB}{RET}", ">HE"},
      {"{TAB}{LEFT}{LEFT}{TAB}{RET}", " "},
      {"{TAB}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}"
       "{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{TAB}{RET}",
       "H"},
  };
  for (const Case& c : cases) {
    pc.video.set_cursor(0, 0, 1);
    EXPECT_EQ(read_line(c.keys), c.line) << c.keys;
  }
}

TEST_F(LineInput, CopyCursorWrapsAroundTheScreen) {
  write_screen(79, 0, "R");
  write_screen(0, 24, "B");
  write_screen(0, 1, "N");
  pc.video.set_cursor(0, 0, 2);
  struct Case {
    const char* keys;
    const char* line;
  } cases[] = {
      {"{TAB}{UP}{UP}{UP}{TAB}{RET}", "B"},           // row 0 to row 24
      {"{TAB}{UP}{UP}{LEFT}{DOWN}{TAB}{RET}", "R"},   // column 0 to 79 of the row above
      {"{TAB}{UP}{UP}{LEFT}{DOWN}{RIGHT}{TAB}{RET}", "N"},  // column 79 to 0 of the row below
      {"{TAB}{UP}{UP}{LEFT}{DOWN}{TAB}{TAB}{RET}", "RN"},   // so does TAB's step
  };
  for (const Case& c : cases) {
    pc.video.set_cursor(0, 0, 2);
    EXPECT_EQ(read_line(c.keys), c.line) << c.keys;
  }
}

TEST_F(LineInput, TheEditPositionIsMarkedWhileTheCopyCursorWaits) {
  write_screen(0, 0, "COPY");
  write_screen(5, 2, "E");
  pc.video.set_cursor(0, 5, 2);
  struct Wait {
    CursorPosition cursor;
    uint8_t edit_attribute;
  };
  std::vector<Wait> waits;
  feed.on_wait = [&] {
    const CursorPosition at = pc.video.cursor(0);
    pc.video.set_cursor(0, 5, 2);
    waits.push_back({at, pc.video.read_cell(0).attribute});
    pc.video.set_cursor(0, at.column, at.row);
  };
  EXPECT_EQ(read_line("{TAB}{UP}{UP}{TAB}{RET}"), " ");
  ASSERT_EQ(waits.size(), 5u);
  EXPECT_EQ(waits[0].edit_attribute, 7) << "no copy cursor yet";
  EXPECT_EQ(waits[1].edit_attribute, 7 ^ 0x7F);
  EXPECT_EQ(waits[3].edit_attribute, 7 ^ 0x7F);
  EXPECT_EQ(waits[3].cursor.column, 5);
  EXPECT_EQ(waits[3].cursor.row, 0) << "the screen cursor shows the copy cursor";
  EXPECT_EQ(waits[4].edit_attribute, 7) << "the copied space moved the edit position on";
  pc.video.set_cursor(0, 5, 2);
  EXPECT_EQ(pc.video.read_cell(0).attribute, 7);
  EXPECT_EQ(screen_row(2), "") << "the copied space was echoed over the E";
}

TEST_F(LineInput, TheCopyCursorFollowsTextThatScrollsUp) {
  write_screen(75, 23, "Q");
  pc.video.set_cursor(0, 75, 24);
  // The fifth character fills the bottom row: the screen scrolls and Q is
  // now one row higher, where the copy cursor has moved with it.
  EXPECT_EQ(read_line("{TAB}{UP}12345{TAB}{RET}"), "12345Q");
  EXPECT_EQ(screen_row(21).substr(75), "Q") << "Return scrolled once more";
}

}  // namespace
}  // namespace kvo::test
