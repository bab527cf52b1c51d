// The program editor's keys: what each leaves in the program and where the
// cursor goes.
#include "editor/editor_fixture.h"

#include "editor/editor_program.h"
#include "os/key_workspace.h"

namespace kvo::test {
namespace {

using Lines = std::vector<std::string>;

const Lines kThreeLines = {"10 PRINT 1", "20 PRINT 2", "30 PRINT 3"};

TEST_F(EditorTest, StartsAtTheLastLineNotAboveTheNumberGiven) {
  struct Case {
    uint16_t n;
    const char* first_row;
  };
  const Case cases[] = {
      {0, "   10 PRINT 1"}, {5, "   10 PRINT 1"}, {10, "   10 PRINT 1"},
      {25, "   20 PRINT 2"}, {30, "   30 PRINT 3"}, {65535, "   30 PRINT 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    // type_program adds to what is there, so each case begins with an empty program.
    new_program(in);
    type_program(kThreeLines);
    EXPECT_FALSE(edit("", c.n));
    EXPECT_EQ(screen_row(0), c.first_row);
    EXPECT_EQ(cursor().column, 6);
    EXPECT_EQ(cursor().row, 0);
  }
}

TEST_F(EditorTest, ShowsTheLinesBelowTheCurrentOneInTheEditorsTextMode) {
  type_program({"10 PRINT \"A\"", "20 GOTO 10", "30 IF X THEN 20 ELSE 10"});
  set_mode(0x12);
  EXPECT_FALSE(edit("", 20));
  EXPECT_EQ(pc.video.mode_number(), 3);
  EXPECT_EQ(screen_rows(3), (Lines{"   20 GOTO 10", "   30 IF X THEN 20 ELSE 10", ""}));
  EXPECT_EQ(pc.video.cursor_start(), 6);  // an underline in insert mode
}

TEST_F(EditorTest, AnEmptyProgramGetsAnEmptyLineAndAppendsAfterIt) {
  // With no number given the first line is 10. Because the editor made that line itself, {RET} on
  // the last line appends another, ten higher; on a program that already had lines it does not.
  EXPECT_TRUE(edit("PRINT 1{RET}{ESC}"));
  EXPECT_EQ(listing(), (Lines{"   10 PRINT 1", "   20 "}));

  new_program(in);
  EXPECT_FALSE(edit("A=1{DOWN}B=2{RET}", 100));
  EXPECT_EQ(listing(), (Lines{"  100 A=1", "  110 B=2", "  120 "}));
  EXPECT_EQ(screen_rows(4), (Lines{"  100 A=1", "  110 B=2", "  120", ""}));
  EXPECT_EQ(cursor().row, 2);
}

// Each case: the program, the line to start at, the keys, and the program
// they leave.
struct KeyCase {
  const char* name;
  Lines program;
  uint16_t start;
  const char* keys;
  Lines after;
};

// GoogleTest finds this by argument-dependent lookup and prints the name of a failing case instead
// of the struct's raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class EditorKeys : public EditorTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(EditorKeys, LeaveTheProgramAsExpected) {
  type_program(GetParam().program);
  // The result is ignored, since some cases end with {ESC} and others by running out of keys. Text
  // still being edited when the keys run out is not in the listing, so a case that checks a change
  // needs a key that stores it.
  edit(GetParam().keys, GetParam().start);
  EXPECT_EQ(listing(), GetParam().after);
}

const KeyCase kKeyCases[] = {
    {"AbbreviationExpandedOnLeaving", {"10 X=1"}, 10, "{C-RIGHT}:P.X{DOWN}", {"   10 X=1:PRINTX"}},
    {"ChangeStoredByUp", kThreeLines, 20, "{C-RIGHT}0{UP}", {"   10 PRINT 1", "   20 PRINT 20", "   30 PRINT 3"}},
    {"NothingStoredBeforeLeaving", kThreeLines, 20, "{C-RIGHT}0", {"   10 PRINT 1", "   20 PRINT 2", "   30 PRINT 3"}},
    {"EscapeStores", kThreeLines, 30, "{C-RIGHT}3{ESC}", {"   10 PRINT 1", "   20 PRINT 2", "   30 PRINT 33"}},
    {"BackspaceAndDelete", {"10 PRINT 123"}, 10, "{C-RIGHT}{BS}{C-LEFT}{DEL}{DEL}{#127}{RET}", {"   10 INT 12"}},
    {"BackspaceAtTheStartDoesNothing", {"10 PRINT 1"}, 10, "{BS}{RET}", {"   10 PRINT 1"}},
    {"DeleteAtTheEndDoesNothing", {"10 PRINT 1"}, 10, "{C-RIGHT}{DEL}{RET}", {"   10 PRINT 1"}},
    {"LeftAndRightStopAtTheEnds", {"10 AB"}, 10, "{LEFT}1{RIGHT}{RIGHT}{RIGHT}{RIGHT}2{RET}", {"   10 1AB2"}},
    {"InsertTogglesOvertype", {"10 PRINT 1"}, 10, "{INS}REPO{INS}R{INS}XYZ{RET}", {"   10 REPORXYZ"}},
    {"OvertypeAtTheEndAppends", {"10 A"}, 10, "{INS}{C-RIGHT}BC{INS}{RET}", {"   10 ABC"}},
    {"SpaceAtTheStartIgnored", {"10 A"}, 10, " {C-RIGHT} B{RET}", {"   10 A B"}},
    {"ControlCodesIgnored", {"10 A"}, 10, "{C-RIGHT}{#1}{#7}{F1}B{RET}", {"   10 AB"}},
    {"CtrlUEmptiesAndStores", kThreeLines, 20, "{C-U}", {"   10 PRINT 1", "   20 ", "   30 PRINT 3"}},
    {"CtrlUThenTyping", kThreeLines, 20, "{C-U}END{RET}", {"   10 PRINT 1", "   20 END", "   30 PRINT 3"}},
    {"TabBeforeAGapInserts", {"10 A=1", "20 B=2"}, 10, "{TAB}C=3{RET}", {"   10 A=1", "   11 C=3", "   20 B=2"}},
    {"TabBeforeTheNextNumberDoesNothing", {"10 A=1", "11 B=2"}, 10, "{TAB}X{RET}", {"   10 XA=1", "   11 B=2"}},
    {"TabOnTheLastLineAppends", {"10 A=1", "25 B=2"}, 25, "{TAB}C=3{DOWN}", {"   10 A=1", "   25 B=2", "   30 C=3"}},
    {"TabStoresTheLineFirst", {"10 A=1", "20 B=2"}, 10, "{C-RIGHT}0{TAB}", {"   10 A=10", "   11 ", "   20 B=2"}},
    {"DownOnTheLastLineWithoutAppendMode", {"10 A=1"}, 10, "{DOWN}{RET}X{RET}", {"   10 XA=1"}},
    {"ReturnMovesToTheNextLineStart", kThreeLines, 10, "{C-RIGHT}{RET}X{RET}Y{UP}",
     {"   10 PRINT 1", "   20 XPRINT 2", "   30 YPRINT 3"}},
    {"CtrlEnterDeletesAChangedLine", kThreeLines, 20, "{C-RIGHT}99{C-RET}X{RET}", {"   10 PRINT 1", "   30 XPRINT 3"}},
    {"CtrlEnterOnTheLastLine", kThreeLines, 30, "{C-RET}X{RET}", {"   10 PRINT 1", "   20 XPRINT 2"}},
    {"CtrlEnterOnTheOnlyLine", {"50 PRINT 5"}, 50, "{C-RET}A{RET}B{RET}", {"   10 A", "   20 B", "   30 "}},
    {"HomeAndEnd", kThreeLines, 20, "{END}E{HOME}H{RET}",
     {"   10 HPRINT 1", "   20 PRINT 2", "   30 EPRINT 3"}},
    {"UpFromTheFirstLineStays", kThreeLines, 10, "{UP}X{RET}", {"   10 XPRINT 1", "   20 PRINT 2", "   30 PRINT 3"}},
    {"CursorColumnKeptBetweenLines", {"10 ABCDEF", "20 XY"}, 10, "{RIGHT}{RIGHT}{RIGHT}{RIGHT}{DOWN}1{UP}2{RET}",
     {"   10 ABC2DEF", "   20 XY1"}},
    {"KeywordKeyTypesItsText", {"10 A"}, 10, "{C-RIGHT}:{A-R}{RET}", {"   10 A:RUN"}},
    {"TopBitCharactersAreText", {"10 A$=\"\""}, 10, "{C-RIGHT}{LEFT}{#130}{RET}", {"   10 A$=\"\x82\""}},
};

INSTANTIATE_TEST_SUITE_P(Keys, EditorKeys, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// {PGDN} goes down by 12 lines minus the cursor's row and {PGUP} goes up by 12 plus the row, both
// limited to the program, and the line reached is shown on row 0. Every line here takes one row,
// so rows and lines count alike.
TEST_F(EditorTest, PageKeysMoveByTwelveLinesLessTheRow) {
  Lines program;
  for (int i = 1; i <= 60; ++i) program.push_back(std::to_string(i * 10) + " REM " + std::to_string(i));
  type_program(program);
  struct Case {
    const char* keys;
    const char* first_row;
  };
  const Case cases[] = {
      {"{PGDN}", "  130 REM 13"},
      {"{PGDN}{PGDN}", "  250 REM 25"},
      {"{DOWN}{DOWN}{DOWN}{PGDN}", "  130 REM 13"},         // from row 3: down 9 lines
      {"{PGDN}{PGUP}", "   10 REM 1"},                       // up by 0 + 12, stopping at the first
      {"{END}{PGDN}", "  600 REM 60"},
      {"{PGDN}{PGDN}{PGDN}{PGDN}{PGDN}{PGDN}", "  600 REM 60"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    feed.keys.clear();
    EXPECT_FALSE(edit(c.keys));
    EXPECT_EQ(screen_row(0), c.first_row);
  }
  // From row 20 (20 lines down from the top), Page down goes 8 lines up.
  feed.keys.clear();
  std::string keys;
  for (int i = 0; i < 20; ++i) keys += "{DOWN}";
  EXPECT_FALSE(edit(keys + "{PGDN}"));
  EXPECT_EQ(screen_row(0), "  130 REM 13");
  // Page up from row 20 goes 32 lines up: from line 60 to line 28.
  feed.keys.clear();
  EXPECT_FALSE(edit(keys + "{PGUP}", 400));
  EXPECT_EQ(screen_row(0), "  280 REM 28");
}

TEST_F(EditorTest, StoringAChangeClearsTheVariables) {
  type_program(kThreeLines);
  // The heap top and LOMEM are moved above TOP by hand, as if variables existed, so that a reset
  // to TOP can be seen.
  in.ws.set_heap_top(uint16_t(in.ws.top() + 100));
  in.ws.set_lomem(uint16_t(in.ws.top() + 50));
  edit("{DOWN}{UP}", 10);  // nothing changed
  EXPECT_EQ(in.ws.heap_top(), in.ws.top() + 100);
  edit("{C-RIGHT}1{DOWN}", 10);
  // The typed 1 lengthens the program by a byte, so the comparison is with the new TOP, not the
  // one the offsets were set from.
  EXPECT_EQ(in.ws.heap_top(), in.ws.top());
  EXPECT_EQ(in.ws.lomem(), in.ws.top());
}

TEST_F(EditorTest, EscapeLeavesWithTheModeOfTheStartAndTheScreenState) {
  type_program(kThreeLines);
  set_mode(0x04);
  uint8_t mode_while_editing = 0;
  // The mode is put back before edit() returns, so the editor's own can only be seen while it
  // waits for a key.
  feed.on_wait = [&] { mode_while_editing = pc.video.mode_number(); };
  EXPECT_TRUE(edit("{ESC}"));
  EXPECT_EQ(mode_while_editing, 1);
  EXPECT_EQ(pc.video.mode_number(), 4);
  EXPECT_EQ(in.ws.status_flags() & status::kEscapePending, status::kEscapePending);
}

TEST_F(EditorTest, InsertKeySetsTheOvertypeFlagAndABlockCursor) {
  type_program(kThreeLines);
  EXPECT_FALSE(edit("{INS}"));
  EXPECT_EQ(in.ws.status_flags() & status::kOvertype, status::kOvertype);
  EXPECT_EQ(pc.video.cursor_start(), 0);
  EXPECT_EQ(pc.video.cursor_end(), 7);
  feed.keys.clear();
  // The flag outlives the run: the editor starts in overtype this time, and one {INS} brings the
  // underline back.
  EXPECT_FALSE(edit("{INS}"));
  EXPECT_EQ(pc.video.cursor_start(), 6);

  set_mode(0x07);  // the monochrome screen's underline is lower down
  feed.keys.clear();
  EXPECT_FALSE(edit(""));
  EXPECT_EQ(pc.video.mode_number(), 7);
  EXPECT_EQ(pc.video.cursor_start(), 11);
  EXPECT_EQ(pc.video.cursor_end(), 12);
}

TEST_F(EditorTest, AppendNumbersFollowTheLastLine) {
  EXPECT_EQ(append_number_after(10), 20);
  EXPECT_EQ(append_number_after(25), 30);
  EXPECT_EQ(append_number_after(65520), 65530);
  EXPECT_EQ(append_number_after(65529), 65530);
  // The next multiple of ten, 65540, does not fit 16 bits, so from 65530 on the result is 0 for no
  // number.
  EXPECT_EQ(append_number_after(65530), 0);
  EXPECT_EQ(append_number_after(65535), 0);

  type_program({"65531 A"});
  edit("{TAB}B{RET}", 65531);
  EXPECT_EQ(listing(), (Lines{"65531 BA"}));
}

}  // namespace
}  // namespace kvo::test
