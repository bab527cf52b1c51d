// The program store against damaged and oversized input.
#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <string>

#include "core/errors.h"
#include "core/program_store.h"
#include "core/startup.h"
#include "core/tokeniser.h"
#include "core/tokens.h"
#include "exec/procedures.h"

namespace kvo {
namespace {

class ProgramStoreTest : public ::testing::Test {
 protected:
  ProgramStoreTest() : in(pc) {
    pc.teletype.connect([this](uint8_t c) { shown += char(c); });
    start_up(in, "");
  }

  // Stores a typed line (number, then text to tokenise) as the prompt does.
  void type_line(uint16_t number, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) in.mem.set_byte(uint16_t(ws::kLineBuffer + i), uint8_t(text[i]));
    in.mem.set_byte(uint16_t(ws::kLineBuffer + text.size()), kCR);
    uint16_t end = tokenise(in.mem, ws::kLineBuffer, ws::kTokenBuffer, TokeniseState::kStatementStart);
    store_line(in, number, ws::kTokenBuffer, end - ws::kTokenBuffer);
  }

  std::vector<uint8_t> program_bytes() const {
    std::vector<uint8_t> bytes;
    for (uint16_t p = in.ws.page(); p != in.ws.top(); ++p) bytes.push_back(in.mem.byte(p));
    return bytes;
  }

  PcModel pc;
  Interpreter in;
  std::string shown;
};

TEST_F(ProgramStoreTest, LinesAreKeptInOrderAndReplaced) {
  type_line(30, "PRINT 3");
  type_line(10, "PRINT 1");
  type_line(20, "PRINT 2");
  type_line(20, "P.22");
  std::vector<uint16_t> numbers;
  for (uint16_t p = in.ws.page(); in.mem.byte(p) != 0; p = uint16_t(p + in.mem.byte(p)))
    numbers.push_back(line_number_at(in.mem, p));
  EXPECT_EQ(numbers, (std::vector<uint16_t>{10, 20, 30}));
  EXPECT_EQ(line_of_position(in, uint16_t(in.ws.page() + 12)), 20);
  EXPECT_EQ(line_of_position(in, ws::kTokenBuffer), 0);
}

TEST_F(ProgramStoreTest, DamagedProgramPrintsBadProgramAndEmpties) {
  type_line(10, "PRINT 1");
  in.mem.set_byte(uint16_t(in.ws.page() + in.mem.byte(in.ws.page()) - 1), 'X');  // the line's CR
  EXPECT_THROW(check_program(in), PromptRestart);
  EXPECT_NE(shown.find("Bad program\r\n"), std::string::npos);
  EXPECT_EQ(in.ws.top(), in.ws.page() + 3);
}

TEST_F(ProgramStoreTest, FullMemoryGivesNoRoomWithTheProgramUnchanged) {
  std::string text(200, 'A');
  int stored = 0;
  try {
    for (uint16_t n = 1;; ++n, ++stored) type_line(n, "REM" + text);
  } catch (const BasicError& e) {
    EXPECT_EQ(e.number, 0);
  }
  EXPECT_GT(stored, 200);
  std::vector<uint8_t> before = program_bytes();
  EXPECT_THROW(type_line(60000, "REM" + text), BasicError);
  EXPECT_EQ(program_bytes(), before);
  EXPECT_LT(uint32_t(in.ws.top()) + 512, in.sp);
}

// Random bytes where the program lives never crash the walk; they are
// either a program or reported as damaged, and the store still works.
TEST_F(ProgramStoreTest, RandomMemoryIsSafe) {
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    start_up(in, "");
    for (uint32_t a = in.ws.page(); a < 0x10000; ++a) in.mem.set_byte(uint16_t(a), uint8_t(random()));
    try {
      seal_program(in);
      line_of_position(in, uint16_t(random()));
      find_line(in, uint16_t(random()));
      find_token_line(in, 0xDC, in.ws.page());
    } catch (const PromptRestart&) {
      EXPECT_EQ(in.ws.top(), in.ws.page() + 3);
    }
    type_line(10, "PRINT 1");
  }
}

// Storing a line leaves the program checked, so the next store need not
// walk it; any write into it, by whatever path, makes the next store check
// it again (here the first line's CR overwritten: "Bad program"), while
// writes outside it (the variables above TOP) keep it checked.
TEST_F(ProgramStoreTest, WritesIntoTheCheckedProgramAreSeen) {
  struct Case {
    const char* writer;
    int offset_from_top;  // 0: the first line's CR
    bool seen;
  };
  for (const Case c : std::initializer_list<Case>{{"byte", 0, true},
                                                  {"word", 0, true},
                                                  {"fill", 0, true},
                                                  {"pointer", 0, true},
                                                  {"decoder", 0, true},
                                                  {"byte", 1, false},
                                                  {"fill", 1, false},
                                                  {"decoder", 1, false}}) {
    SCOPED_TRACE(std::string(c.writer) + (c.offset_from_top ? " above TOP" : " into the program"));
    start_up(in, "");
    shown.clear();
    type_line(10, "PRINT 1");
    type_line(20, "PRINT 2");
    const uint16_t page = in.ws.page(), top = in.ws.top();
    ASSERT_TRUE(in.caches.program_unchanged(in.mem.writes(), page, top));
    const uint16_t at = c.offset_from_top ? uint16_t(top + c.offset_from_top - 1)
                                          : uint16_t(page + in.mem.byte(page) - 1);
    const std::string w = c.writer;
    if (w == "byte") in.mem.set_byte(at, 'X');
    if (w == "word") in.mem.set_word(uint16_t(at - 1), 0x5858);
    if (w == "fill") in.mem.fill(at, 1, 'X');
    if (w == "pointer") {
      in.mem.base()[at] = 'X';
      in.mem.note_written(at, 1);
    }
    if (w == "decoder") pc.memory.write8(linear_address(kBasicSegment, at), 'X');
    EXPECT_EQ(in.caches.program_unchanged(in.mem.writes(), page, top), !c.seen);
    if (c.seen) {
      EXPECT_THROW(type_line(30, "PRINT 3"), PromptRestart);
      EXPECT_NE(shown.find("Bad program"), std::string::npos);
    } else {
      type_line(30, "PRINT 3");
      EXPECT_EQ(shown, "");
      EXPECT_TRUE(in.caches.program_unchanged(in.mem.writes(), page, in.ws.top()));
    }
  }
}

// A program is checked again when PAGE or TOP has been moved under it, or
// when the caches have been turned off.
TEST_F(ProgramStoreTest, CheckedProgramNeedsTheSamePageTopAndCaches) {
  type_line(10, "PRINT 1");
  const uint16_t page = in.ws.page(), top = in.ws.top();
  WriteTracker& writes = in.mem.writes();
  EXPECT_TRUE(in.caches.program_unchanged(writes, page, top));
  EXPECT_FALSE(in.caches.program_unchanged(writes, uint16_t(page + 1), top));
  EXPECT_FALSE(in.caches.program_unchanged(writes, page, uint16_t(top - 1)));
  in.caches.set_enabled(false);
  type_line(20, "PRINT 2");
  EXPECT_FALSE(in.caches.program_unchanged(writes, page, in.ws.top()));
  in.caches.set_enabled(true);
  EXPECT_FALSE(in.caches.program_unchanged(writes, page, in.ws.top()));
  type_line(30, "PRINT 3");
  EXPECT_TRUE(in.caches.program_unchanged(writes, page, in.ws.top()));
}

// Length bytes that lead the search round memory for ever (every byte 1,
// every line number below the one sought) end it: the line is not there.
TEST_F(ProgramStoreTest, ALineSearchRoundDamagedMemoryEnds) {
  for (bool cached : {false, true}) {
    in.caches.set_enabled(cached);
    in.mem.fill(0, 0x10000, 1);
    EXPECT_FALSE(find_line(in, 0xFFFF).found) << cached;
  }
}

// The same for the searches for DATA and DEF lines: memory full of one-byte
// lines of DEF, none of them a definition, ends the search.
TEST_F(ProgramStoreTest, TokenSearchesRoundDamagedMemoryEnd) {
  in.mem.fill(0, 0x10000, 1);
  EXPECT_EQ(find_token_line(in, 0xDC, in.ws.page()), 0);
  in.mem.fill(0, 0x10000, tok::kDef);
  register_definitions(in);
}

}  // namespace
}  // namespace kvo
