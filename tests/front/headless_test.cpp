/*
 * Checks the pieces that let the interpreter run without a real screen or keyboard, from the
 * smallest up to the whole. Screen bytes go through a transcript that writes out UTF-8 text, with
 * the code page 437 conversions tested on their own. Keys come from a parsed script followed by an
 * input stream, and reach the tests through the keyboard of a PC model whose virtual clock moves
 * only as the keyboard polls or waits. The last tests join both halves in the front end: attach
 * first, then keys and output, then finish, which also writes the screen file.
 */
#include "front/headless.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "front/cp437.h"
#include "front/scripted_keys.h"
#include "front/transcript.h"

namespace kvo {
namespace {

// The call to finish writes out a line still open, which is why "AB\r\nC" yields a closing newline
// after C while empty input yields nothing.
std::string render(std::string_view bytes) {
  std::ostringstream out;
  Transcript transcript(out);
  for (char c : bytes) transcript.put(uint8_t(c));
  transcript.finish();
  return out.str();
}

// The expected text follows a cursor over stored cells. In "ABC\rX\x7F", CR returns to column 0, X
// replaces A, and 127 steps back and blanks that cell, leaving " BC".
TEST(Transcript, ShowsTheFinalStateOfEachLine) {
  struct Case { std::string_view bytes; std::string_view text; };
  const Case cases[] = {
      {"AB\r\nC", "AB\nC\n"},
      {"", ""},
      {"\r\n\r\n", "\n\n"},
      {"HELLO\rJ", "JELLO\n"},              // overtyping after CR
      {"AB\bX", "AX\n"},                    // BS moves left
      {"\b\bX", "X\n"},                     // not past column 0
      {"ABC\x7F\x7F\r\n", "A\n"},           // 127 erases
      {"ABC\rX\x7F", " BC\n"},              // an erased cell inside the line is a space
      {"A\tB", "A B\n"},                    // 9 moves right
      {"\t\tX", "  X\n"},
      {"X   \r\n", "X   \n"},               // written spaces stay
      {"AB\nC", "AB\n  C\n"},               // a lone LF keeps the column
      {std::string_view("\x07\x1B\x00Y\x01", 5), "Y\n"},  // other control codes are ignored
      {"\x82\xB0\xE1\xFF", "\xC3\xA9\xE2\x96\x91\xC3\x9F\xC2\xA0"
                           "\n"},             // code page 437 as UTF-8
      {"PRIMT\x7F\x7FNT\r\n>", "PRINT\n>\n"},  // a line edited with Delete, then the prompt
  };
  for (const Case& c : cases) EXPECT_EQ(render(c.bytes), c.text) << c.bytes;
}

TEST(Transcript, EndlessLineIsCutRatherThanGrowingForever) {
  // The cut comes after 65536 characters, so 70000 become lines of 65536 and 4464, and their two
  // newlines make 70002.
  const std::string text = render(std::string(70000, 'x'));
  ASSERT_EQ(text.size(), 70002u);
  EXPECT_EQ(text[65536], '\n');
}

TEST(Cp437, GlyphsRoundTrip) {
  for (int b = 32; b < 256; ++b) {
    // 127 is left out of the round trip; only its glyph is checked, below.
    if (b == 127) continue;
    EXPECT_EQ(cp437_from_unicode(cp437_glyph(uint8_t(b))), uint8_t(b)) << b;
  }
  EXPECT_EQ(cp437_glyph(1), U'\u263A');
  EXPECT_EQ(cp437_glyph(0), U' ');
  EXPECT_EQ(cp437_glyph(127), U'\u2302');
  EXPECT_EQ(cp437_from_unicode(U'\u20AC'), std::nullopt);
  std::string s;
  append_utf8(s, U'\u2591');
  size_t pos = 0;
  EXPECT_EQ(decode_utf8(s, pos), U'\u2591');
  EXPECT_EQ(pos, 3u);
  // In order: an overlong NUL, a three-byte sequence missing its last byte, a surrogate, and a
  // lone continuation byte. A failed decode must leave pos where it was.
  for (std::string_view bad : {"\xC0\x80", "\xE2\x96", "\xED\xA0\x80", "\x80"}) {
    pos = 0;
    EXPECT_EQ(decode_utf8(bad, pos), std::nullopt) << bad;
    EXPECT_EQ(pos, 0u);
  }
}

constexpr Clock::Instant cs(int64_t n) { return Clock::centiseconds(n); }

class ScriptedKeysTest : public ::testing::Test {
 protected:
  // The source keeps a pointer to input_ and the keyboard gets a raw pointer to the source, so
  // both live in the fixture. The text goes into input_ before the source is started.
  void use(std::string_view script, std::string input = "") {
    KeyScript parsed = parse_key_script(script, "t.keys");
    ASSERT_EQ(parsed.error, "");
    input_.str(std::move(input));
    source_ = std::make_unique<ScriptedKeySource>(std::move(parsed.steps), &input_);
    pc.keyboard.attach(source_.get());
    source_->start(pc.keyboard);
  }
  // Waits for a key as the interpreter does and takes it.
  std::optional<uint8_t> read() {
    if (!pc.keyboard.wait_for_key()) return std::nullopt;
    return pc.keyboard.dos_direct_input();
  }
  // Ends only because polling itself moves the virtual clock on.
  void poll_until(Clock::Instant t) {
    while (pc.clock.now() < t) pc.keyboard.poll();
  }

  PcModel pc;
  std::istringstream input_;
  std::unique_ptr<ScriptedKeySource> source_;
};

TEST_F(ScriptedKeysTest, KeysAreTypedOneAtATimeOnlyWhenAsked) {
  use("AB");
  poll_until(cs(100));
  EXPECT_FALSE(pc.keyboard.has_key());  // polling (the Escape poll) types nothing
  ASSERT_TRUE(pc.keyboard.wait_for_key());
  // A key takes two places in the buffer. The plain subtraction holds only while the buffer has
  // not wrapped.
  EXPECT_EQ(pc.keyboard.buffer_tail() - pc.keyboard.buffer_head(), 2);  // one key
  EXPECT_EQ(read(), 'A');
  EXPECT_EQ(read(), 'B');
  EXPECT_EQ(read(), std::nullopt);  // used up: the interpreter ends
  EXPECT_EQ(pc.clock.now(), cs(100));
}

TEST_F(ScriptedKeysTest, KeyAfterAPauseArrivesWhileAProgramRuns) {
  use("R\n{PAUSE 50}{ESC}X");
  EXPECT_EQ(read(), 'R');
  poll_until(cs(20));
  EXPECT_EQ(read(), '\r');  // typed at 20 cs: the pause counts from here
  // Typed at 20 cs with a pause of 50, Escape is due at 70 cs. Stopping one step short and then
  // polling once pins its arrival to that very step.
  poll_until(cs(70) - Clock::kPollStep);
  EXPECT_FALSE(pc.keyboard.has_key());
  pc.keyboard.poll();
  EXPECT_EQ(pc.keyboard.peek_key(), (KeyEvent{27, 1}));
  EXPECT_EQ(read(), 27);
  poll_until(cs(500));
  EXPECT_FALSE(pc.keyboard.has_key());  // the key after it waits to be asked for
  EXPECT_EQ(read(), 'X');
}

TEST_F(ScriptedKeysTest, WaitsCompleteAtOnceOnTheVirtualClock) {
  use("{PAUSE 30}A{PAUSE 80}B{PAUSE 10}C{PAUSE 0}D");
  EXPECT_EQ(read(), 'A');
  EXPECT_EQ(pc.clock.now(), cs(30));
  // A came at 30 cs, so this wait gives up at 30 + 50 = 80 cs, having moved the clock there. The
  // next could last until 130 cs but ends at 110 with B.
  EXPECT_FALSE(pc.keyboard.wait_for_key_for(50));  // B is due at 110 cs
  EXPECT_EQ(pc.clock.now(), cs(80));
  EXPECT_TRUE(pc.keyboard.wait_for_key_for(50));
  EXPECT_EQ(pc.clock.now(), cs(110));
  EXPECT_EQ(read(), 'B');
  EXPECT_TRUE(pc.keyboard.wait_for_key());
  EXPECT_EQ(pc.clock.now(), cs(120));
  // A zero pause makes D arrive together with C.
  EXPECT_EQ(pc.keyboard.buffer_tail() - pc.keyboard.buffer_head(), 4);
  EXPECT_EQ(read(), 'C');
  EXPECT_EQ(read(), 'D');
}

// CR LF and a lone LF both arrive as a single 13, while 27, 0x82 and 3 pass through unchanged.
TEST_F(ScriptedKeysTest, InputFollowsTheScript) {
  use("X", std::string("ab\r\ncd\ne\x1B\x82\x03", 11));
  std::vector<int> got;
  while (auto b = read()) got.push_back(*b);
  EXPECT_EQ(got, (std::vector<int>{'X', 'a', 'b', 13, 'c', 'd', 13, 'e', 27, 0x82, 3}));
}

// The limit is the present moment, so neither call may wait: the first finds k ready, the second
// finds the input used up.
TEST_F(ScriptedKeysTest, ZeroTimeLimitTakesAKeyThatIsReady) {
  use("", "k");
  EXPECT_TRUE(pc.keyboard.wait_for_key_until(pc.clock.now()));
  EXPECT_EQ(pc.keyboard.dos_direct_input(), 'k');
  EXPECT_FALSE(pc.keyboard.wait_for_key_until(pc.clock.now()));
}

// Shift goes down at 10 cs and up at 10 + 5 = 15 cs, through polling alone, with no key read.
TEST_F(ScriptedKeysTest, ShiftIsHeldForItsTime) {
  use("{PAUSE 10}{SHIFT 5}");
  poll_until(cs(10) - Clock::kPollStep);
  EXPECT_EQ(pc.keyboard.shift_state(), 0);
  poll_until(cs(10));
  EXPECT_EQ(pc.keyboard.shift_state(), shift_bits::kLeftShift);
  poll_until(cs(15));
  EXPECT_EQ(pc.keyboard.shift_state(), 0);
}

class HeadlessTest : public ::testing::Test {
 protected:
  std::string write_file(const std::string& name, const std::string& text) {
    const std::string path = ::testing::TempDir() + name;
    // Binary mode keeps the bytes as given, and the temporary stream closes at the end of this
    // statement, so the file is complete before its path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  static std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }

  PcModel pc;
  std::istringstream input;
  std::ostringstream output;
};

TEST_F(HeadlessTest, BadScriptIsRefusedWithItsPlace) {
  HeadlessOptions options;
  options.keys_file = write_file("bad.keys", "LIST\n{F99}\n");
  options.input = &input;
  options.output = &output;
  HeadlessFrontEnd front(pc, options);
  std::string error;
  EXPECT_FALSE(front.attach(error));
  EXPECT_EQ(error, options.keys_file + ":2: unknown key {F99}");
  // A refused attach must leave the PC model untouched, which also lets the second front end below
  // start from the same one.
  EXPECT_EQ(pc.keyboard.source(), nullptr);
  EXPECT_FALSE(pc.teletype.connected());

  HeadlessOptions missing = options;
  missing.keys_file = ::testing::TempDir() + "no-such.keys";
  HeadlessFrontEnd front2(pc, missing);
  EXPECT_FALSE(front2.attach(error));
  EXPECT_EQ(error, missing.keys_file + ": No such file or directory");
}

TEST_F(HeadlessTest, TypesScriptAndInputAndWritesTheTranscriptAndScreen) {
  HeadlessOptions options;
  options.keys_file = write_file("good.keys", "1{RET}");
  options.screen_file = ::testing::TempDir() + "out.screen";
  input.str("2\n");
  options.input = &input;
  options.output = &output;
  {
    HeadlessFrontEnd front(pc, options);
    std::string error;
    ASSERT_TRUE(front.attach(error)) << error;
    // The rows hold code page 437 bytes. In the file trailing spaces are dropped, bytes 1 and 0xB0
    // become UTF-8 glyphs, and the empty row remains as a blank line.
    front.set_text_rows([] { return std::vector<std::string>{"READY   ", std::string("\x01\xB0", 2), ""}; });
    std::vector<int> keys;
    while (pc.keyboard.wait_for_key()) keys.push_back(*pc.keyboard.dos_direct_input());
    EXPECT_EQ(keys, (std::vector<int>{'1', 13, '2', 13}));
    for (char c : std::string_view("OK\r\n>")) pc.teletype.put(uint8_t(c));
    ASSERT_TRUE(front.finish(error)) << error;
    EXPECT_EQ(pc.keyboard.source(), nullptr);
    EXPECT_TRUE(front.finish(error));  // once only
  }
  // Compared after the front end is destroyed, so neither the second finish nor the destructor may
  // have written the transcript again.
  EXPECT_EQ(output.str(), "OK\n>\n");
  EXPECT_EQ(read_file(options.screen_file), "READY\n\xE2\x98\xBA\xE2\x96\x91\n\n");
}

TEST_F(HeadlessTest, ScreenWithoutAVideoHookIsAnError) {
  HeadlessOptions options;
  options.screen_file = ::testing::TempDir() + "none.screen";
  options.input = &input;
  options.output = &output;
  HeadlessFrontEnd front(pc, options);
  std::string error;
  // Attaching succeeds even though set_text_rows was never called; the lack shows only when finish
  // has to write the screen file.
  ASSERT_TRUE(front.attach(error));
  EXPECT_FALSE(front.finish(error));
  EXPECT_EQ(error, options.screen_file + ": no text screen to write");
}

}  // namespace
}  // namespace kvo
