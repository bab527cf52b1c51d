// What the editor does when a line cannot be stored or typed into: the
// line is kept, the program is unchanged, and a notice says why.
#include "editor/editor_fixture.h"

#include "os/key_workspace.h"

namespace kvo::test {
namespace {

using Lines = std::vector<std::string>;

TEST_F(EditorTest, RefusedLinesStayCurrentWithANotice) {
  std::string numbers = ":ON X GOTO 1";  // each ",1" adds 2 characters and 5 bytes
  // The text grows from 12 to 132 characters, 135 with A=1 in front, and still fits the editor's
  // 251. The 60 numbers take 300 bytes when tokenised, more than a line's one length byte can
  // count.
  for (int i = 0; i < 60; ++i) numbers += ",1";
  struct Case {
    const char* name;
    uint32_t stack;
    std::string keys;
    const char* notice;
  };
  const Case cases[] = {
      {"no room", 514, "{C-RIGHT}:A=1{DOWN}", "No room: not stored"},
      {"number too big", 0, "{C-RIGHT}:GOTO 70000{DOWN}", "Too big: not stored"},
      {"line too long", 0, "{C-RIGHT}" + numbers + "{DOWN}", "LINE space: not stored"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    new_program(in);
    // The no-room case lowers sp, and the cases after it must fail for their own reason, so each
    // starts with the full stack.
    in.sp = 0x10000;
    type_program({"10 A=1", "20 END"});
    const std::vector<uint8_t> before = program_bytes();
    // TOP depends on the program typed in, so the stack can only be placed above it here; 0 leaves
    // it alone.
    if (c.stack != 0) in.sp = in.ws.top() + c.stack;
    EXPECT_FALSE(edit(c.keys));
    EXPECT_EQ(program_bytes(), before);
    EXPECT_EQ(screen_row(24), c.notice);
    EXPECT_EQ(pc.video.read_cell(0).attribute, 7);  // the cursor is on the line, not the notice
    const EditorState state(in.mem);
    EXPECT_EQ(state.line_number(), 10);
    EXPECT_EQ(state.line_row(), 0);
    EXPECT_EQ(state.changed(), 1);
    feed.keys.clear();
  }
}

TEST_F(EditorTest, TheNoticeGoesAtTheNextKeyAndTheLineCanBeMended) {
  type_program({"10 A=1", "20 END"});
  // The first {DOWN} is refused, {BS} clears the notice and shortens 70000 to 7000, and the second
  // {DOWN} stores the line and moves to row 1.
  EXPECT_FALSE(edit("{C-RIGHT}:GOTO 70000{DOWN}{BS}{DOWN}"));
  EXPECT_EQ(listing(), (Lines{"   10 A=1:GOTO 7000", "   20 END"}));
  EXPECT_EQ(screen_row(24), "");
  EXPECT_EQ(cursor().row, 1);
}

TEST_F(EditorTest, EscapeOnARefusedLineAsksForASecondEscape) {
  type_program({"10 A=1", "20 END"});
  const std::vector<uint8_t> before = program_bytes();
  uint8_t flags_between = 0;
  int waits = 0;
  feed.on_wait = [&] {
    if (++waits == 13) flags_between = in.ws.status_flags();  // before the second Escape
  };
  EXPECT_FALSE(edit("{C-RIGHT}:GOTO 70000{ESC}"));
  EXPECT_EQ(screen_row(24), "Too big: not stored (Esc: leave)");
  EXPECT_EQ(flags_between & status::kEscapePending, 0);
  feed.keys.clear();
  waits = 0;
  EXPECT_TRUE(edit("{C-RIGHT}:GOTO 70000{ESC}{ESC}"));
  EXPECT_EQ(program_bytes(), before);
  EXPECT_EQ(pc.video.mode_number(), 3);
}

TEST_F(EditorTest, NoticeMovesToTheTopWhenTheLineIsOnTheBottomRow) {
  Lines program;
  for (int i = 1; i <= 30; ++i) program.push_back(std::to_string(i * 10) + " A=" + std::to_string(i));
  type_program(program);
  std::string keys;
  for (int i = 0; i < 24; ++i) keys += "{DOWN}";
  EXPECT_FALSE(edit(keys + "{C-RIGHT}:GOTO 99999{DOWN}"));
  EXPECT_EQ(screen_row(0), "Too big: not stored");
  EXPECT_EQ(screen_row(24), "  250 A=25:GOTO 99999");
}

TEST_F(EditorTest, TypingIntoAFullLineRingsTheBell) {
  type_program({"10 REM " + std::string(247, 'F')});  // 251 characters of text
  const uint32_t bells = pc.video.bell_count();
  // The limit is on the whole text, wherever the cursor is: G at the end and H at the start are
  // both refused, one bell each.
  EXPECT_FALSE(edit("{C-RIGHT}G{C-LEFT}H"));
  EXPECT_EQ(pc.video.bell_count(), bells + 2);
  EXPECT_EQ(EditorState(in.mem).text_length(), 251);
  // Overtype still replaces characters inside the text.
  feed.keys.clear();
  EXPECT_FALSE(edit("{INS}{RIGHT}{RIGHT}{RIGHT}{RIGHT}G{INS}{RET}"));
  EXPECT_EQ(listing(), (Lines{"   10 REM G" + std::string(246, 'F')}));
}

// Lines whose display text is not all of them: one listing past the
// buffer, one with a control character in a string.
TEST_F(EditorTest, LinesShownIncompletelyAreKeptAsTheyAre) {
  // This is 180 characters as typed, but each P.: lists as the 6 characters of PRINT:, 360 in all,
  // which the editor's 251 cannot hold.
  std::string abbreviations;
  for (int i = 0; i < 60; ++i) abbreviations += "P.:";
  for (const std::string& text : {abbreviations, std::string("PRINT \"A\aB\"")}) {
    SCOPED_TRACE(text);
    new_program(in);
    type_program({"10 " + text, "20 END"});
    const std::vector<uint8_t> before = program_bytes();
    const uint32_t bells = pc.video.bell_count();
    feed.keys.clear();
    EXPECT_FALSE(edit("{C-RIGHT}X{BS}{C-LEFT}{DEL}"));
    EXPECT_EQ(pc.video.bell_count(), bells + 3);
    EXPECT_EQ(screen_row(24), "This line cannot be changed here");
    feed.keys.clear();
    // Moving over the line and leaving must not store the cut text back, which would lose the rest
    // of the line.
    EXPECT_TRUE(edit("{DOWN}{DOWN}{DOWN}{DOWN}{UP}{ESC}"));
    EXPECT_EQ(program_bytes(), before);
    // Ctrl+U still empties it.
    feed.keys.clear();
    EXPECT_FALSE(edit("{C-U}"));
    EXPECT_EQ(listing(), (Lines{"   10 ", "   20 END"}));
  }
}

TEST_F(EditorTest, ALineListingPastTheBufferIsShownCut) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "P.:";
  type_program({"10 " + text, "20 END"});
  EXPECT_FALSE(edit(""));
  // A row holds 80 characters: 6 of number prefix, twelve PRINT: and the PR of the next. The 251
  // characters kept make 257 with the prefix, three full rows and 17 on the fourth.
  EXPECT_EQ(screen_row(0), "   10 PRINT:PRINT:PRINT:PRINT:PRINT:PRINT:PRINT:PRINT:PRINT:PRINT:PRINT:PRINT:PR");
  EXPECT_EQ(screen_row(3), "PRINT:PRINT:PRINT");  // 257 characters in all
  EXPECT_EQ(screen_row(4), "   20 END");
}

TEST_F(EditorTest, ADamagedProgramIsRefusedBeforeTheScreenChanges) {
  type_program({"10 A=1"});
  in.mem.set_byte(uint16_t(in.ws.page() + 6), 'X');  // the line's CR
  EXPECT_THROW(edit("{ESC}"), PromptRestart);
  EXPECT_EQ(pc.video.mode_number(), 3);
  // TOP three bytes above PAGE means an empty program.
  EXPECT_EQ(in.ws.top(), in.ws.page() + 3);
}

TEST_F(EditorTest, NoRoomForTheFirstLineRestoresTheScreen) {
  set_mode(0x04);
  const std::vector<uint8_t> before = program_bytes();
  // The program is empty, so the editor must insert a first line before it can start; here that
  // failure comes out as an error, not a notice.
  in.sp = in.ws.top() + 515;
  EXPECT_EQ(error_of([&] { edit(""); }), err::kNoRoom);
  EXPECT_EQ(pc.video.mode_number(), 4);
  EXPECT_EQ(program_bytes(), before);
}

TEST_F(EditorTest, NoRoomForANewLineKeepsTheProgram) {
  type_program({"10 A=1", "20 B=2"});
  const std::vector<uint8_t> before = program_bytes();
  in.sp = in.ws.top() + 515;
  EXPECT_FALSE(edit("{TAB}{DOWN}{TAB}"));
  EXPECT_EQ(program_bytes(), before);
  EXPECT_EQ(screen_row(24), "No room: not stored");
  EXPECT_EQ(cursor().row, 1);
}

}  // namespace
}  // namespace kvo::test
