/*
 * Checks that stored tokens turn back into readable text: single tokens, error messages, whole
 * lines, number columns and loop indents. The fixture gathers the bytes sent to the model's
 * teletype in one string, which has to be cleared before output that is to be compared on its own.
 * Some tests tokenise typed text, close it with a CR and list it, so tokeniser and lister check
 * one another; others write token bytes straight into memory. The last test lists into a byte sink
 * and expects the bytes that printing gives.
 */
#include "core/lister.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/interpreter.h"
#include "core/tokeniser.h"
#include "pc/pc_model.h"

namespace kvo {
namespace {

class ListerTest : public ::testing::Test {
 protected:
  ListerTest() {
    pc.teletype.connect([this](uint8_t c) { screen.push_back(char(c)); });
  }

  // Stores a ProgramLine at line_position; returns the position after it.
  uint16_t store_line(uint16_t line_position, uint16_t number, const std::string& text) {
    // The length byte counts the whole record: itself, two bytes of line number, the text and the
    // CR. One token byte of text therefore gives 5. Text of more than 251 bytes would overflow it.
    in.mem.set_byte(line_position, uint8_t(text.size() + 4));
    in.mem.set_word(uint16_t(line_position + 1), number);
    uint16_t at = uint16_t(line_position + 3);
    for (char c : text) in.mem.set_byte(at++, uint8_t(c));
    in.mem.set_byte(at, 0x0D);
    return uint16_t(at + 1);
  }

  // Tokenises typed text as the prompt does and lists the result.
  std::string round_trip(const std::string& typed) {
    // Source and output are 0x100 bytes apart, so typed text with its CR must stay within 256
    // bytes.
    uint16_t at = 0x0100;
    for (char c : typed) in.mem.set_byte(at++, uint8_t(c));
    in.mem.set_byte(at, 0x0D);
    const uint16_t end = tokenise(in.mem, 0x0100, 0x0200, TokeniseState::kStatementStart);
    // tokenise returns the position after its last byte and stores no CR there; the lister needs
    // one to find the end of the line.
    in.mem.set_byte(end, 0x0D);
    screen.clear();
    list_line_text(in, 0x0200);
    return screen;
  }

  // Lists lines (text only, no number) from PAGE with LISTO options.
  std::string list(uint8_t options, const std::vector<std::string>& lines) {
    in.ws.set_list_options(options);
    uint16_t at = 0x0900;
    std::vector<uint16_t> starts;
    uint16_t number = 10;
    for (const std::string& text : lines) {
      starts.push_back(at);
      at = store_line(at, number, text);
      number = uint16_t(number + 10);
    }
    screen.clear();
    // One indent object serves the whole listing, because a FOR or REPEAT on one line moves the
    // lines after it. A fresh one for each call starts again from level 0.
    ListIndent indent;
    for (uint16_t s : starts) list_line(in, s, indent);
    return screen;
  }

  // The model must be declared before the interpreter, which is built from a reference to it;
  // members are initialised in this order.
  PcModel pc;
  Interpreter in{pc};
  std::string screen;
};

struct TokenCase {
  uint8_t byte;
  const char* shown;
};

TEST_F(ListerTest, PrintTokenExpandsTokensAndFragments) {
  // PTR appears under both 0xCF and 0x8F, since its statement and function forms have separate
  // tokens but one spelling. Bytes 0x01 to 0x08 are pieces of error messages. 0x00, 0x09 and a
  // bare 0x8D print nothing.
  const TokenCase cases[] = {
      {0xF1, "PRINT"}, {0xFB, "COLOUR"}, {0xCF, "PTR"},   {0xD0, "PAGE"},     {0xD1, "TIME"},
      {0xD2, "LOMEM"}, {0xD3, "HIMEM"},  {0x8F, "PTR"},   {0xFF, "OSCLI"},    {0xA7, "INSTR("},
      {0x01, "Missing "}, {0x02, "No such "}, {0x03, "Bad "}, {0x04, " range"}, {0x05, "variable"},
      {0x06, "Out of"}, {0x07, "No "},   {0x08, " space"}, {'A', "A"},        {0x7F, "\x7F"},
      {0x0A, "\n"},    {0x00, ""},       {0x09, ""},      {0x8D, ""},
  };
  for (const TokenCase& c : cases) {
    screen.clear();
    print_token(in, c.byte);
    EXPECT_EQ(screen, c.shown) << int(c.byte);
  }
}

TEST_F(ListerTest, PrintTokenKeepsCount) {
  // COUNT follows the characters printed, not the tokens: ENDPROC is one byte but adds 7. CR sets
  // it back to 0, and 0x8D prints nothing and so leaves it there.
  in.ws.set_count(0);
  print_token(in, 0xE1);  // ENDPROC
  EXPECT_EQ(in.ws.count(), 7);
  print_token(in, 0x0D);
  EXPECT_EQ(in.ws.count(), 0);
  print_token(in, 0x8D);
  EXPECT_EQ(in.ws.count(), 0);
}

struct MessageCase {
  int number;
  const char* shown;
};

TEST_F(ListerTest, ErrorMessagesPrintWithTheirFragmentsAndKeywords) {
  const MessageCase cases[] = {
      {0, "No room"},      {1, "Out of range"},   {5, "Missing ,"},       {7, "No FN"},
      {9, "Missing \""},   {11, "DIM space"},     {12, "Not LOCAL"},      {22, "Log range"},
      {26, "No such variable"}, {29, "No such FN/PROC"}, {33, "Can't match FOR"},
      {34, "FOR variable"}, {41, "No such line"}, {42, "Out of DATA"},    {8, ""},
  };
  for (const MessageCase& c : cases) {
    screen.clear();
    // A message may hold keyword tokens and fragment bytes, so it goes through print_text, which
    // expands them, before it is compared. Number 8 has no text and prints nothing.
    print_text(in, message_text(MessageRef(c.number)));
    EXPECT_EQ(screen, c.shown) << c.number;
  }
}

TEST_F(ListerTest, TokenisedLinesListAsTheirCanonicalText) {
  struct Case {
    const char* typed;
    const char* listed;
  };
  // Spelling that the tokens do not keep is lost: COLOR shares the token of COLOUR, a dot goes
  // with its abbreviation, and 0010 is stored as the number 10. In ONE. the ON matches first,
  // which leaves E. to become ENDPROC. Text after REM or * comes back as typed.
  const Case cases[] = {
      {"PRINT \"HELLO\"", "PRINT \"HELLO\""},
      {"COLOR 3", "COLOUR 3"},
      {"P.X", "PRINTX"},
      {"E.", "ENDPROC"},
      {"ONE.", "ONENDPROC"},
      {"GOTO 0010", "GOTO 10"},
      {"GOTO 65535", "GOTO 65535"},
      {"ON N GOSUB 100, 200", "ON N GOSUB 100, 200"},
      {"IF A THEN PAGE=&1000 ELSE PRINT PAGE", "IF A THEN PAGE=&1000 ELSE PRINT PAGE"},
      {"TIME=0:PTR#1=PTR#1", "TIME=0:PTR#1=PTR#1"},
      {"REM PRINT GOTO 10", "REM PRINT GOTO 10"},
      {"*CAT", "*CAT"},
      {"PROCPRINT:DEF FNX(A$)=LEFT$(A$,2)", "PROCPRINT:DEF FNX(A$)=LEFT$(A$,2)"},
      {"X=&FF AND 3", "X=&FF AND 3"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(round_trip(c.typed), std::string(c.listed) + "\r\n") << c.typed;
  }
}

// Listing then tokenising again gives the same stored bytes, for lines of
// printable characters. (Not for "." abbreviations: CL.S lists as CLEARS,
// which is a name.)
TEST_F(ListerTest, RandomLinesSurviveListingAndTokenisingAgain) {
  // The fixed seed gives the same lines on every run, so a failure can be repeated.
  std::mt19937 rng(2024);
  const std::vector<std::string> pieces = {
      "GOTO ", "THEN", "ELSE ", "REM", "DATA", "\"", "&", ",", " ", ":", "*", "PROC", "PAGE",
      "TIME", "FN", "1", "100", "0", "0010", "TO", "X", "COLOR", "ON", "E", "PRINT", "FOR",
      "NEXT", "A$", "=", "+", "AND", "PI", "ERROR", "OFF", "REPEAT", "TRUE", "HIMEM"};
  // Both passes write to 0x0200, so the result is copied into a string before the second pass
  // overwrites it.
  auto tokenise_at = [&](uint16_t source, const std::string& text) {
    uint16_t at = source;
    for (char c : text) in.mem.set_byte(at++, uint8_t(c));
    in.mem.set_byte(at, 0x0D);
    const uint16_t end = tokenise(in.mem, source, 0x0200, TokeniseState::kStatementStart);
    std::string stored;
    for (uint16_t a = 0x0200; a != end; ++a) stored.push_back(char(in.mem.byte(a)));
    return stored;
  };
  for (int iteration = 0; iteration < 2000; ++iteration) {
    std::string typed;
    // The length is at most 119 and the longest piece has 6 characters, so a line ends at 124 or
    // fewer and its source stays below the output at 0x0200.
    const std::size_t length = rng() % 120;
    while (typed.size() < length) {
      if (rng() % 2 == 0) {
        typed += pieces[rng() % pieces.size()];
      } else {
        // Gives 0x20 to 0x7E, the printable characters; a dot becomes a space so that no
        // abbreviation can form.
        char c = char(0x20 + rng() % 0x5F);
        typed.push_back(c == '.' ? ' ' : c);
      }
    }
    std::string stored;
    try {
      stored = tokenise_at(0x0100, typed);
    } catch (const BasicError&) {
      continue;  // Too big
    }
    for (std::size_t i = 0; i < stored.size(); ++i) in.mem.set_byte(uint16_t(0x0400 + i), uint8_t(stored[i]));
    in.mem.set_byte(uint16_t(0x0400 + stored.size()), 0x0D);
    screen.clear();
    list_line_text(in, 0x0400);
    ASSERT_EQ(screen.substr(screen.size() - 2), "\r\n");
    const std::string listed = screen.substr(0, screen.size() - 2);
    // The listing can be longer than the typed line, as when COLOR comes back as COLOUR, so it is
    // tokenised from 0x1000, where it has room clear of the output.
    EXPECT_EQ(tokenise_at(0x1000, listed), stored) << typed << "\n" << listed;
  }
}

TEST_F(ListerTest, QuotedBytesPrintRaw) {
  // PRINT "<PRINT token><line-number token byte>"<PRINT token>: inside the
  // quotes the bytes are characters, outside they are tokens again.
  const std::string text = "\xF1 \"\xF1\x8D\"\xF1";
  uint16_t at = 0x0200;
  for (char c : text) in.mem.set_byte(at++, uint8_t(c));
  in.mem.set_byte(at, 0x0D);
  // The result is the position after the CR: seven bytes from 0x0200 put the CR at 0x0207, so
  // 0x0208 is returned.
  EXPECT_EQ(list_line_text(in, 0x0200), at + 1);
  EXPECT_EQ(screen, "PRINT \"\xF1\x8D\"PRINT\r\n");
}

TEST_F(ListerTest, LineNumberTokensListInDecimal) {
  // The three bytes after 0x8D hold the number. For 10, 0x4A is 0x40 plus the low six bits of the
  // low byte, 0x40 does the same for the high byte, and 0x54 carries the top two bits of both,
  // here zero. No space is stored after GOTO, so none is listed.
  const std::string text = "\xE5\x8D\x54\x4A\x40,\x8D\x68\x7F\x7F";  // GOTO 10,65535
  uint16_t at = 0x0200;
  for (char c : text) in.mem.set_byte(at++, uint8_t(c));
  in.mem.set_byte(at, 0x0D);
  list_line_text(in, 0x0200);
  EXPECT_EQ(screen, "GOTO10,65535\r\n");
}

TEST_F(ListerTest, ALineWithoutItsCrStillEnds) {
  // The fill also overwrites the interpreter's own workspace, so the fields that output depends on
  // must be zeroed after it, not before.
  in.mem.fill(0, 0x10000, 'A');
  // Zero bytes list as nothing: WIDTH, the output vector (so that its
  // default routine runs), the *SPOOL handle and *OPT stream (so that output
  // goes to the screen alone), and the VDU driver's state (so that it is idle).
  in.ws.set_width(0);
  in.mem.set_dword(0x0304, 0);
  in.mem.set_word(0x031C, 0);
  in.mem.set_word(0x0326, 0);
  in.mem.fill(0x0338, 0x2C, 0);
  list_line_text(in, 0x1000);
  // With no CR anywhere, the listing goes round the 64K segment and stops. The 2 is the closing CR
  // LF, and 0x2C is the block zeroed just above, whose bytes print nothing.
  EXPECT_EQ(screen.size(), 0xFFFFu + 2 - 8 - 0x2C);
  EXPECT_EQ(screen.substr(screen.size() - 2), "\r\n");
}

TEST_F(ListerTest, LineNumberColumnsFollowListo) {
  EXPECT_EQ(list(0, {"\xF1"}), "   10PRINT\r\n");
  EXPECT_EQ(list(1, {"\xF1"}), "   10 PRINT\r\n");
  screen.clear();
  in.ws.set_list_options(0);
  ListIndent indent;
  store_line(0x0900, 65535, "\xE0");
  list_line(in, 0x0900, indent);
  EXPECT_EQ(screen, "65535END\r\n");
}

// Each open loop adds two columns to the lines after it. A NEXT that begins a line lowers the
// level before that line is printed, so it stands under its FOR. The bits of 0x30 in the options
// change nothing here.
TEST_F(ListerTest, Listo7IndentsNestedLoops) {
  // FOR I=1 TO 3 / FOR J=1 TO 3 / PRINT I*J / NEXT / NEXT
  EXPECT_EQ(list(0x37, {"\xE3I=1 \xB8 3", "\xE3J=1 \xB8 3", "\xF1 I*J", "\xED", "\xED"}),
            "   10 FORI=1 TO 3\r\n"
            "   20   FORJ=1 TO 3\r\n"
            "   30     PRINT I*J\r\n"
            "   40   NEXT\r\n"
            "   50 NEXT\r\n");
}

TEST_F(ListerTest, IndentLevelsFollowLoopTokensAnywhereOutsideQuotes) {
  // REPEAT:FOR on one line raises both levels; a FOR token just inside
  // quotes is a character; after the closing quote it counts again; levels
  // stop at 0.
  EXPECT_EQ(list(7, {"\xF5:\xE3", "A", "\xF1\"\xE3\"", "B", "\xF1\"X\"\xE3", "C", "\xED:\xED",
                     "\xFD", "\xFD", "\xED", "D"}),
            "   10 REPEAT:FOR\r\n"
            "   20     A\r\n"
            "   30     PRINT\"\xE3\"\r\n"
            "   40     B\r\n"
            "   50     PRINT\"X\"FOR\r\n"
            "   60       C\r\n"
            "   70     NEXT:NEXT\r\n"
            "   80 UNTIL\r\n"
            "   90 UNTIL\r\n"
            "  100 NEXT\r\n"
            "  110 D\r\n");
  // Only the selected loops indent.
  EXPECT_EQ(list(3, {"\xF5", "\xE3", "A"}), "   10 REPEAT\r\n   20 FOR\r\n   30   A\r\n");
  // Bit 1 selects FOR and bit 2 selects REPEAT. With 3, A moves because of the FOR; with 5, the
  // FOR line already moves because of the REPEAT, and A stays in the same column.
  EXPECT_EQ(list(5, {"\xF5", "\xE3", "A"}), "   10 REPEAT\r\n   20   FOR\r\n   30   A\r\n");
}

// The editor lists into a buffer: the same bytes as LIST prints, without
// COUNT or WIDTH taking part.
TEST_F(ListerTest, ListingIntoASinkGivesThePrintedBytesAlone) {
  struct Collect final : ByteSink {
    std::string bytes;
    void put(uint8_t byte) override { bytes.push_back(char(byte)); }
  };
  const char* const lines[] = {"PRINT \"A\";TAB(3):GOTO 100", "IF X THEN 20 ELSE 30", "REM \x82 COLOR", ""};
  for (const char* typed : lines) {
    SCOPED_TRACE(typed);
    // This also leaves the tokenised line at 0x0200, where the sink listing reads it again.
    const std::string printed = round_trip(typed);
    // Set after the printed copy is made, which a width of 5 could fold. The sink listing must
    // ignore both values and leave COUNT at 2.
    in.ws.set_width(5);
    in.ws.set_count(2);
    Collect sink;
    list_line_number_right_aligned(sink, 65535);
    list_line_number(sink, 7);
    list_line_text(in.mem, 0x0200, sink);
    // 65535 fills its five columns and the 7 is written without padding, hence 655357 before the
    // text.
    EXPECT_EQ(sink.bytes, "655357" + printed);
    EXPECT_EQ(in.ws.count(), 2);
    in.ws.set_width(0);
  }
}

}  // namespace
}  // namespace kvo
