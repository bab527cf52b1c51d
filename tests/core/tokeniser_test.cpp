/*
 * Checks the conversion of typed text to token bytes, the errors it raises and the memory it may
 * touch. Most tests put a line ended by CR in one buffer, tokenise it into another and compare the
 * bytes up to the returned end with a short notation of text and hex. Others tokenise in place,
 * across the top of memory or near the output limit. The random test at the end compares the whole
 * 64K with a snapshot, so a write outside the output shows up.
 */
#include "core/tokeniser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/keyword_table.h"
#include "pc/pc_model.h"

namespace kvo {
namespace {

// The buffers are 256 bytes apart, so a source line may have up to 255 characters and its CR
// before it reaches the output.
constexpr uint16_t kLineBuffer = 0x0100;
constexpr uint16_t kTokenBuffer = 0x0200;

// Expected bytes: text as it is, with {hex bytes} for everything else,
// e.g. "{E5} {8D 44 64 40}" for GOTO 100.
std::vector<uint8_t> bytes(const std::string& notation) {
  // For example, {E5} {8D 54} gives E5, 20, 8D, 54: the space between the groups is text, while
  // the one inside a group separates two bytes. An opening brace needs its closing one and cannot
  // itself stand for text.
  std::vector<uint8_t> out;
  for (std::size_t i = 0; i < notation.size(); ++i) {
    if (notation[i] != '{') {
      out.push_back(uint8_t(notation[i]));
      continue;
    }
    const std::size_t close = notation.find('}', i);
    std::istringstream hex(notation.substr(i + 1, close - i - 1));
    unsigned b;
    while (hex >> std::hex >> b) out.push_back(uint8_t(b));
    // Leaves i on the closing brace; the loop's own step then moves past it.
    i = close;
  }
  return out;
}

std::string show(const std::vector<uint8_t>& v) {
  std::ostringstream s;
  for (uint8_t b : v) s << std::hex << int(b) << ' ';
  return s.str();
}

class TokeniserTest : public ::testing::Test {
 protected:
  void put_line(uint16_t at, const std::vector<uint8_t>& text) {
    for (uint8_t b : text) mem.set_byte(at++, b);
    // The CR ends the source for tokenise. It takes one byte beyond the text, which counts when a
    // line fills its buffer.
    mem.set_byte(at, 0x0D);
  }
  void put_line(uint16_t at, const std::string& text) {
    put_line(at, std::vector<uint8_t>(text.begin(), text.end()));
  }

  std::vector<uint8_t> run(const std::string& text,
                           TokeniseState state = TokeniseState::kStatementStart,
                           uint16_t destination = kTokenBuffer) {
    put_line(kLineBuffer, text);
    uint16_t end = tokenise(mem, kLineBuffer, destination, state);
    std::vector<uint8_t> out;
    // The returned end is the position after the last output byte, so an empty line gives an empty
    // result.
    for (uint16_t a = destination; a != end; ++a) out.push_back(mem.byte(a));
    return out;
  }

  // The error raised by tokenising text, or -1.
  int error_of(const std::string& text, uint16_t destination = kTokenBuffer,
               std::string* message = nullptr) {
    // Only BasicError is turned into a number. Since LINE space has number 0, success needs a
    // value of its own, -1.
    try {
      run(text, TokeniseState::kStatementStart, destination);
    } catch (const BasicError& e) {
      // The message is taken as raw bytes, without the expansion that printing does, so it can be
      // compared directly only where it holds no tokens or fragments.
      if (message) *message = reinterpret_cast<const char*>(message_text(e.message));
      return e.number;
    }
    return -1;
  }

  PcModel pc;
  // A view of the model's memory, so pc must be declared first.
  BasicMemory mem = pc.basic_memory();
};

struct Case {
  const char* text;
  const char* expected;
};

TEST_F(TokeniserTest, DocumentedExample) {
  EXPECT_EQ(run("PRINT \"HELLO\""),
            (std::vector<uint8_t>{0xF1, 0x20, 0x22, 0x48, 0x45, 0x4C, 0x4C, 0x4F, 0x22}));
}

// PAGE, TIME, LOMEM, HIMEM and PTR have two tokens 0x40 apart: at the start of a statement TIME is
// D1, inside an expression 91. A colon, THEN, ELSE, REPEAT and ON ERROR each begin a statement
// again, which is why HIMEM=HIMEM-1 holds both D3 and 93.
TEST_F(TokeniserTest, LinesAtStatementStart) {
  // Keywords such as TIME and PI match only when no name character follows, so TIMER and PIE stay
  // names, while PRINT matches anyway. After & hex digits are taken first: &FFAND loses the A of
  // AND, but &FFOR stops at the O and leaves OR. A comma keeps line numbers going, a plus sign
  // ends them, and 0 stays as text.
  const Case cases[] = {
      // Conditional keywords and names.
      {"PRINTTIMER", "{F1}TIMER"},
      {"TIME=0", "{D1}=0"},
      {"ENDING", "ENDING"},
      {"END", "{E0}"},
      {"ENDPROC", "{E1}"},
      {"PIE=PI", "PIE={AF}"},
      {"X=TRUEX", "X=TRUEX"},
      {"CLS:CLG", "{DB}:{DA}"},
      {"XPRINT", "XPRINT"},
      {"X1AND Y", "X1AND Y"},
      {"X% AND 1", "X% {80} 1"},
      {"print", "print"},
      // Line numbers.
      {"GOTO 10", "{E5} {8D 54 4A 40}"},
      {"GOTO 100", "{E5} {8D 44 64 40}"},
      {"GOTO 1000", "{E5} {8D 64 68 43}"},
      {"GOTO 65535", "{E5} {8D 68 7F 7F}"},
      {"GOTO 0", "{E5} 0"},
      {"GOTO 00", "{E5} 00"},
      {"GOTO 0010", "{E5} {8D 54 4A 40}"},
      {"GOTO  100", "{E5}  {8D 44 64 40}"},
      {"GOSUB100", "{E4}{8D 44 64 40}"},
      {"RESTORE 100", "{F7} {8D 44 64 40}"},
      {"TRACE 10", "{FC} {8D 54 4A 40}"},
      {"ON N GOSUB 100, 200", "{EE} N {E4} {8D 44 64 40}, {8D 64 48 40}"},
      {"ON X GOTO 10,100,1000", "{EE} X {E5} {8D 54 4A 40},{8D 44 64 40},{8D 64 68 43}"},
      {"GOTO 100+10", "{E5} {8D 44 64 40}+10"},
      {"GOTO X", "{E5} X"},
      {"PRINT 99999", "{F1} 99999"},
      {"IF X THEN 100 ELSE TIME=0", "{E7} X {8C} {8D 44 64 40} {8B} {D1}=0"},
      // Verbatim text.
      {"REM PRINT", "{F4} PRINT"},
      {"DATA PRINT,GOTO 10", "{DC} PRINT,GOTO 10"},
      {"A$=\"PRINT\"", "A$=\"PRINT\""},
      {"A$=\"X\":PRINT", "A$=\"X\":{F1}"},
      {"*CAT", "*CAT"},
      {"*CAT PRINT", "*CAT PRINT"},
      {"IF A THEN *CAT", "{E7} A {8C} *CAT"},
      {"X=2*PI", "X=2*{AF}"},
      {"PROCPRINT", "{F2}PRINT"},
      {"DEF FNPRINT(A)", "{DD} {A4}PRINT(A)"},
      // Hexadecimal numbers.
      {"X=&FFAND 3", "X=&FFAND 3"},
      {"X=&FF AND 3", "X=&FF {80} 3"},
      {"X=&FFOR 1", "X=&FF{84} 1"},
      // Abbreviations and prefixes.
      {"P.X", "{F1}X"},
      {"LISTO 7", "{C9}O 7"},
      {"PA.=&1000", "{D0}=&1000"},
      {"PRINT PA.", "{F1} {90}"},
      {"CL.", "{D8}"},
      {"E.", "{E1}"},
      {"ONE", "{EE}E"},
      {"ONE.", "{EE}{E1}"},
      {"COLOR 3", "{FB} 3"},
      {"GET$", "{BE}"},
      // Statement forms.
      {"IF A THEN PAGE=&1000", "{E7} A {8C} {D0}=&1000"},
      {"PRINT PAGE", "{F1} {90}"},
      {"A=1:TIME=0", "A=1:{D1}=0"},
      {"PTR#1=0", "{CF}#1=0"},
      {"HIMEM=HIMEM-1", "{D3}={93}-1"},
      {"LOMEM=LOMEM", "{D2}={92}"},
      {"REPEAT TIME=0", "{F5} {D1}=0"},
      {"ON ERROR PAGE=0", "{EE} {85} {D0}=0"},
      {"  , TIME", "  , {D1}"},
      // Bytes of &80 and above are copied and act as the tokens they are.
      {"\xF4 PRINT", "{F4} PRINT"},
      {"\xE5 10", "{E5} {8D 54 4A 40}"},
      {"\x90=1", "{90}=1"},
      // A quote right after a keyword that expects a line number still
      // opens a string.
      {"IF A THEN \"PRINT\"", "{E7} A {8C} \"PRINT\""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::vector<uint8_t> got = run(c.text);
    EXPECT_EQ(got, bytes(c.expected)) << show(got);
  }
}

// In the plain state a leading PAGE takes its expression token 90. The colon in A:PAGE still
// begins a statement, so there it becomes D0.
TEST_F(TokeniserTest, PlainStateHasNoStatementStart) {
  const Case cases[] = {
      {"PAGE", "{90}"},
      {"TIME+PI", "{91}+{AF}"},
      {"*CAT", "*CAT"},
      {"A:PAGE", "A:{D0}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(run(c.text, TokeniseState::kPlain), bytes(c.expected));
  }
}

TEST_F(TokeniserTest, SourceIsLeftAsItWasAndOnlyTheOutputIsWritten) {
  put_line(kLineBuffer, "PRINT 1");
  // Copied after the source is in place, so the comparison covers the source as well as the rest
  // of the segment.
  const std::vector<uint8_t> before(mem.base(), mem.base() + 0x10000);
  const uint16_t end = tokenise(mem, kLineBuffer, kTokenBuffer, TokeniseState::kStatementStart);
  EXPECT_EQ(end, kTokenBuffer + 3);
  // The counter is 32 bits wide because a 16-bit one would wrap to 0 and never reach 0x10000.
  for (uint32_t a = 0; a < 0x10000; ++a) {
    if (a >= kTokenBuffer && a < end) continue;
    ASSERT_EQ(mem.byte(uint16_t(a)), before[a]) << a;
  }
}

TEST_F(TokeniserTest, TooBigLineNumbers) {
  for (const char* text : {"GOTO 65536", "ON X GOTO 10,70000", "PRINT:GOTO 99999",
                           "IF A THEN 123456"}) {
    SCOPED_TRACE(text);
    // A known filling makes any stored byte visible. In the second text the 10 is valid and the
    // error comes later, so output must be held back until the whole line has been converted.
    mem.fill(kTokenBuffer, 256, 0xAA);
    EXPECT_EQ(error_of(text), err::kTooBig);
    EXPECT_EQ(mem.byte(kTokenBuffer), 0xAA);  // nothing stored
  }
}

TEST_F(TokeniserTest, LineSpaceAfter251Bytes) {
  std::string message;
  EXPECT_EQ(run(std::string(251, 'A')).size(), 251u);
  EXPECT_EQ(error_of(std::string(252, 'A'), kTokenBuffer, &message), 0);
  EXPECT_EQ(message, "LINE space");

  // A line-number token may take the output from 248 to 252 bytes: the
  // next step, even the CR, fails.
  EXPECT_EQ(run(std::string(244, 'X') + ":GOTO 1").size(), 251u);
  // With 244 letters the output is 244 + 3 + 4 = 251 bytes: the letters, then colon, GOTO and
  // space, then the line number. One more letter makes 252. The colon is needed because GOTO
  // straight after letters would be part of a name.
  EXPECT_EQ(error_of(std::string(245, 'X') + ":GOTO 1"), 0);

  // The limit is the destination's low address byte, wherever it starts.
  EXPECT_EQ(run("ABC", TokeniseState::kStatementStart, 0x01F8).size(), 3u);
  // From 0x01F8 three bytes end at 0x01FB, which is still allowed, and a fourth at 0x01FC, which
  // is not. An output that starts at low byte FC fails even for an empty line.
  EXPECT_EQ(error_of("ABCD", 0x01F8), 0);
  EXPECT_EQ(error_of("", 0x02FC), 0);

  // Keywords shrink a long typed line below the limit.
  std::string prints;
  for (int i = 0; i < 50; ++i) prints += "PRINT";
  // 250 typed characters become 50 tokens, so the limit applies to the output and not to the
  // source.
  EXPECT_EQ(run(prints).size(), 50u);
}

// THEN1,2,3,4 grows from 11 characters to 20 bytes: one for THEN, three commas and four numbers of
// four bytes each.
TEST_F(TokeniserTest, InPlaceGivesTheSameBytesAsASeparateBuffer) {
  // Line-number tokens are longer than short numbers: written as they are
  // made, the output would overtake the text still to be read.
  for (const char* text : {"THEN1,2,3,4", "ELSE 1,1,1,1,1,1,1", "PRINT PAGE", "X=TIME+PI",
                           "GOTO1", "A$=\"HELLO\"+\"\xF1\"", "REM 1,2,3"}) {
    SCOPED_TRACE(text);
    const std::vector<uint8_t> separate = run(text, TokeniseState::kPlain);
    put_line(kLineBuffer, text);
    const uint16_t end = tokenise(mem, kLineBuffer, kLineBuffer, TokeniseState::kPlain);
    std::vector<uint8_t> in_place;
    for (uint16_t a = kLineBuffer; a != end; ++a) in_place.push_back(mem.byte(a));
    EXPECT_EQ(in_place, separate) << show(in_place);
  }
}

TEST_F(TokeniserTest, TextThatWrapsAroundTheTopOfMemory) {
  const std::string text = "PRINT TIME";
  // The first four letters fill 0xFFFC to 0xFFFF and the T lands at 0. Both this loop and tokenise
  // rely on 16-bit addresses that wrap.
  uint16_t at = 0xFFFC;
  for (char c : text) mem.set_byte(at++, uint8_t(c));
  mem.set_byte(at, 0x0D);
  const uint16_t end = tokenise(mem, 0xFFFC, kTokenBuffer, TokeniseState::kStatementStart);
  EXPECT_EQ(end, kTokenBuffer + 3);
  EXPECT_EQ(mem.byte(kTokenBuffer + 2), 0x91);
}

// On a match the position stays on the last character of the keyword, or on its dot, and the
// caller must step past it; without a match it does not move. INKEY( ends at 4, so its bracket is
// not consumed. END. runs on to ENDPROC because the dot makes it an abbreviation.
TEST(MatchKeyword, PositionIsLeftOnTheLastConsumedCharacter) {
  PcModel pc;
  BasicMemory mem = pc.basic_memory();
  struct M {
    const char* text;
    int token;  // -1: no match
    int last;
  };
  const M cases[] = {
      {"PRINTX", 0xF1, 4}, {"P.X", 0xF1, 1},  {"TIMER", -1, 0}, {"TIME)", 0x91, 3},
      {"INKEY$(", 0xBF, 5}, {"INKEY(", 0xA6, 4}, {"XYZ", -1, 0}, {"abc", -1, 0},
      {"1", -1, 0},        {".", -1, 0},      {"\xF1", -1, 0},  {"END.", 0xE1, 3},
  };
  for (const M& c : cases) {
    SCOPED_TRACE(c.text);
    // Clears what a longer text of an earlier case left behind, which could otherwise lengthen
    // this keyword.
    mem.fill(0x0100, 16, 0x0D);
    for (std::size_t i = 0; i < std::strlen(c.text); ++i)
      mem.set_byte(uint16_t(0x0100 + i), uint8_t(c.text[i]));
    uint16_t p = 0x0100;
    std::optional<uint8_t> t = match_keyword(mem, p);
    EXPECT_EQ(t ? int(*t) : -1, c.token);
    EXPECT_EQ(p, 0x0100 + c.last);
  }
}

// Random lines of keyword pieces, digits and arbitrary bytes: the only
// outcomes are a tokenised line of at most 251 bytes or LINE space / Too
// big, and nothing outside the output is written.
TEST_F(TokeniserTest, RandomLinesStayInsideTheirBuffer) {
  std::mt19937 rng(12345);
  const std::vector<std::string> pieces = {"GOTO", "THEN", "ELSE", "REM",  "DATA", "\"", "&",
                                           ",",    " ",    ":",    "*",    "P.",   "PROC",
                                           "PAGE", "TIME", "FN",   "1",    "100",  "65535",
                                           "0",    "99999", "TO", "X"};
  std::vector<uint8_t> snapshot(0x10000);
  for (int iteration = 0; iteration < 3000; ++iteration) {
    const int length = int(rng() % 256);
    std::vector<uint8_t> text;
    while (int(text.size()) < length) {
      if (rng() % 3 == 0) {
        const std::string& p = pieces[rng() % pieces.size()];
        text.insert(text.end(), p.begin(), p.end());
      } else {
        text.push_back(uint8_t(rng()));
      }
    }
    // The last piece may overshoot the chosen length, so it is cut off; this also leaves broken
    // keywords at the end of lines.
    text.resize(std::size_t(length));
    put_line(kLineBuffer, text);  // CR at &0100 + length, at most &01FF
    // Alternating by 2 here and by 3 for the state covers all four pairings within six rounds.
    const bool in_place = iteration % 2 == 1;
    const uint16_t destination = in_place ? kLineBuffer : kTokenBuffer;
    const auto state = iteration % 3 == 0 ? TokeniseState::kPlain : TokeniseState::kStatementStart;
    // Taken after the source line is written, so that an error can be required to leave every byte
    // of memory, the source included, as it was.
    std::memcpy(snapshot.data(), mem.base(), 0x10000);
    try {
      const uint16_t end = tokenise(mem, kLineBuffer, destination, state);
      // The subtraction is cut to 16 bits, so an end below the destination would show as a huge
      // length and fail too.
      ASSERT_LE(uint16_t(end - destination), 251) << iteration;
    } catch (const BasicError& e) {
      ASSERT_TRUE(e.number == 0 || e.number == err::kTooBig) << iteration;
      ASSERT_EQ(std::memcmp(snapshot.data(), mem.base(), 0x10000), 0) << iteration;
      continue;
    }
    for (uint32_t a = 0; a < 0x10000; ++a) {
      if (a >= destination && a < destination + 256u) continue;
      ASSERT_EQ(mem.byte(uint16_t(a)), snapshot[a]) << iteration << " at " << a;
    }
  }
}

}  // namespace
}  // namespace kvo
