// The editor's screen: wrapping rows on 40 and 80 columns, scrolling at the
// top and the bottom, and lines below moving when the current one grows.
#include "editor/editor_fixture.h"

namespace kvo::test {
namespace {

using Lines = std::vector<std::string>;

Lines numbered_rems(int count) {
  Lines program;
  for (int i = 1; i <= count; ++i) program.push_back(std::to_string(i * 10) + " REM " + std::to_string(i));
  return program;
}

std::string repeat(const std::string& keys, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += keys;
  return all;
}

TEST_F(EditorTest, FortyCharactersOfTextTakeTwoRowsOnFortyColumns) {
  const std::string text(40, 'A');
  type_program({"10 REM" + text.substr(3), "20 END"});
  set_mode(0x04);
  EXPECT_FALSE(edit("{C-RIGHT}"));
  EXPECT_EQ(pc.video.mode_number(), 1);
  EXPECT_EQ(screen_rows(4), (Lines{"   10 REM" + std::string(31, 'A'), std::string(6, 'A'), "   20 END", ""}));
  EXPECT_EQ(cursor().column, 6);  // after the 40th character
  EXPECT_EQ(cursor().row, 1);

  // Cursor right from the last column continues on the next row, left
  // goes back to the end of the row before.
  feed.keys.clear();
  EXPECT_FALSE(edit(repeat("{RIGHT}", 34)));
  EXPECT_EQ(cursor().column, 0);
  EXPECT_EQ(cursor().row, 1);
  feed.keys.clear();
  EXPECT_FALSE(edit(repeat("{RIGHT}", 34) + "{LEFT}"));
  EXPECT_EQ(cursor().column, 39);
  EXPECT_EQ(cursor().row, 0);
}

TEST_F(EditorTest, UpAndDownMoveByRowsWithinALongLine) {
  type_program({"10 REM " + std::string(100, 'B'), "20 END"});
  struct Case {
    std::string keys;
    uint8_t column, row;
  };
  const std::string right30 = repeat("{RIGHT}", 30);
  const Case cases[] = {
      {"{RIGHT}{RIGHT}{DOWN}", 8, 1},
      {right30 + "{DOWN}", 30, 1},                  // down to the end of the text, not past it
      {"{C-RIGHT}{UP}", 30, 0},
      {repeat("{RIGHT}", 76) + "{UP}", 6, 0},       // up to the start of the text
      {"{DOWN}{DOWN}", 6, 2},                       // from the last row onto the next line
      {"{C-RIGHT}{DOWN}", 9, 2},                    // the same column, limited to the text
      {"{DOWN}{DOWN}{RIGHT}{RIGHT}{UP}", 8, 1},     // onto the previous line's last row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    feed.keys.clear();
    EXPECT_FALSE(edit(c.keys));
    EXPECT_EQ(cursor().column, c.column);
    EXPECT_EQ(cursor().row, c.row);
  }
}

TEST_F(EditorTest, TypingOpensARowAndMovesTheLinesBelow) {
  type_program({"10 REM " + std::string(73, 'C'), "20 END", "30 STOP"});
  EXPECT_FALSE(edit("{C-RIGHT}D"));
  EXPECT_EQ(screen_rows(4), (Lines{"   10 REM " + std::string(70, 'C'), "CCCD", "   20 END", "   30 STOP"}));
  feed.keys.clear();
  EXPECT_FALSE(edit("{C-RIGHT}{BS}{BS}{BS}{BS}{BS}"));
  EXPECT_EQ(screen_rows(4), (Lines{"   10 REM " + std::string(68, 'C'), "   20 END", "   30 STOP", ""}));
}

TEST_F(EditorTest, ScreenScrollsAtTheBottomAndTheTop) {
  type_program(numbered_rems(40));
  EXPECT_FALSE(edit(repeat("{DOWN}", 30)));
  EXPECT_EQ(screen_row(24), "  310 REM 31");
  EXPECT_EQ(screen_row(0), "   70 REM 7");
  EXPECT_EQ(cursor().row, 24);

  feed.keys.clear();
  EXPECT_FALSE(edit(repeat("{UP}", 3), 200));
  EXPECT_EQ(screen_row(0), "  170 REM 17");
  EXPECT_EQ(screen_row(23), "  400 REM 40");
  EXPECT_EQ(screen_row(24), "");
  EXPECT_EQ(cursor().row, 0);
}

TEST_F(EditorTest, ScreenShowsOnlyLinesThatFitCompletely) {
  // 23 one-row lines, then one of three rows: it is left off the screen.
  Lines program = numbered_rems(23);
  program.push_back("240 REM " + std::string(170, 'E'));
  type_program(program);
  EXPECT_FALSE(edit(""));
  EXPECT_EQ(screen_row(22), "  230 REM 23");
  EXPECT_EQ(screen_row(23), "");
  EXPECT_EQ(screen_row(24), "");
  feed.keys.clear();
  // Moving onto it scrolls the screen up by the one row it lacks.
  EXPECT_FALSE(edit(repeat("{DOWN}", 23)));
  EXPECT_EQ(screen_row(0), "   20 REM 2");
  EXPECT_EQ(screen_row(22), "  240 REM " + std::string(70, 'E'));
  EXPECT_EQ(cursor().row, 22);
}

TEST_F(EditorTest, StoredLineRedisplaysWithItsKeywordsSpeltOut) {
  type_program({"10 REM", "20 END"});
  EXPECT_FALSE(edit("{C-U}P.\"HI\":P.{UP}", 20));
  EXPECT_EQ(screen_rows(3), (Lines{"   10 REM", "   20 PRINT\"HI\":PRINT", ""}));
  EXPECT_EQ(cursor().row, 0);
}

}  // namespace
}  // namespace kvo::test
