// *KEY, *FX, *ESC and *EGA.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/escape.h"
#include "os/key_commands.h"
#include "os/key_definitions.h"
#include "os/key_input.h"
#include "os/keyboard_fixture.h"

namespace kvo::test {
namespace {

// Runs the star commands on argument text placed in BASIC memory and checks what they leave
// behind: key definitions, the keyboard buffer and the status flags. The *KEY tests write through
// star_key and read back through key_record, so they also check that the stored records stay
// consistent with one another.
constexpr uint16_t kCommandText = 0x0900;

class KeyCommands : public KeyboardTest {
 protected:
  // Returns the error number the command raises, or -1 if it raises none.
  int run(void (*command)(Interpreter&, uint16_t), const std::string& text) {
    put_text(kCommandText, text);
    return error_of([&] { command(in, kCommandText); });
  }
  int key(const std::string& text) { return run(star_key, text); }

  // A record is a count byte followed by that many characters. An address of 0 from key_record
  // means the area makes no sense, and gives a text that no test expects.
  std::string definition(int n) {
    const uint16_t record = key_record(in, n);
    if (record == 0) return "<inconsistent>";
    std::string r;
    for (int i = 0; i < in.mem.byte(record); ++i) r += char(in.mem.byte(uint16_t(record + 1 + i)));
    return r;
  }
};

TEST_F(KeyCommands, KeyTexts) {
  // A bar makes control codes, and |! adds 128 to what follows: |!A is 0x41 + 0x80 = 0xC1 and |!|M
  // is 13 + 128 = 0x8D. The expected literal is split before the a, which would otherwise be read
  // as part of the hex escape.
  struct Case {
    const char* command;
    int error;
    std::string text;
  } cases[] = {
      {"1 LIST|M", -1, "LIST\r"},
      {"1    spaced  out ", -1, "spaced  out "},
      {"1 \"QUOTED\" AND MORE", -1, "QUOTED"},
      {"1 \"A|\"B\"", -1, "A\"B"},
      {"1 |@|?|[|a|||!A|!|M", -1, std::string("\0\x7F\x1B" "a|\xC1\x8D", 7)},
      {"1", -1, ""},
      {"1 \"\"", -1, ""},
      {"1 \"ABC", 253, "ABC"},
      {"24 X", 251, "<unchanged>"},
      {"99999999999 X", 251, "<unchanged>"},
      {"X", -1, "X"},  // no number is key 0
  };
  for (const Case& c : cases) {
    // Both keys get a marker text before each row, so a command that fails without storing
    // anything can be told from one that stores an empty text.
    ASSERT_EQ(key("1 <unchanged>"), -1);
    ASSERT_EQ(key("0 <key 0>"), -1);
    EXPECT_EQ(key(c.command), c.error) << c.command;
    EXPECT_EQ(definition(c.command[0] == 'X' ? 0 : 1), c.text) << c.command;
  }
}

TEST_F(KeyCommands, RedefiningAKeyKeepsTheOthers) {
  for (int n = 0; n < kKeyCount; ++n) ASSERT_EQ(key(std::to_string(n) + " K" + std::to_string(n)), -1);
  // A longer, an empty and a shorter text in turn, so the records behind a changed one have to
  // move both ways.
  ASSERT_EQ(key("5 A MUCH LONGER TEXT THAN BEFORE"), -1);
  ASSERT_EQ(key("23"), -1);
  ASSERT_EQ(key("0 Z"), -1);
  for (int n = 0; n < kKeyCount; ++n) {
    const std::string expected = n == 0 ? "Z" : n == 5 ? "A MUCH LONGER TEXT THAN BEFORE" : n == 23 ? "" : "K" + std::to_string(n);
    EXPECT_EQ(definition(n), expected) << n;
  }
}

TEST_F(KeyCommands, TextsShareTheRoomOf232Characters) {
  const std::string hundred(100, 'x');
  ASSERT_EQ(key("3 " + hundred), -1);
  ASSERT_EQ(key("20 " + hundred), -1);
  // Two texts of 100 leave 232 - 200 = 32 characters. The third is cut to that length and kept,
  // although the error is raised.
  EXPECT_EQ(key("7 " + hundred), 253);
  EXPECT_EQ(definition(7), std::string(32, 'x'));
  EXPECT_EQ(key("7 " + std::string(32, 'y')), -1) << "an exact fit is no error";
  EXPECT_EQ(definition(20), hundred);
  // With 232 characters stored, the 24 count bytes bring the area to 256 bytes, and the empty last
  // key has just its count byte at the end.
  EXPECT_EQ(key_record(in, 23), 0x04FF) << "the area is full";
}

TEST_F(KeyCommands, AnInconsistentAreaIsResetByKey) {
  ASSERT_EQ(key("2 OLD"), -1);
  // Key 0 now claims 240 characters, more than all texts together may have. The next *KEY clears
  // every definition, the one for key 2 included, before it stores its own.
  in.mem.set_byte(ws::kKeyDefinitions, 240);
  ASSERT_EQ(key("4 NEW"), -1);
  for (int n = 0; n < kKeyCount; ++n) EXPECT_EQ(definition(n), n == 4 ? "NEW" : "") << n;
}

TEST_F(KeyCommands, Fx15FlushesTheKeyboardAndOtherNumbersDoNothing) {
  type_ahead("ABC");
  EXPECT_EQ(run(star_fx, "14"), -1);
  EXPECT_TRUE(pc.keyboard.has_key());
  EXPECT_EQ(run(star_fx, " 15"), -1);
  EXPECT_FALSE(pc.keyboard.has_key());
}

TEST_F(KeyCommands, FlushedEscapeIsNotSeenAgain) {
  type_ahead("A{ESC}");
  // This poll runs while Escape is still in the buffer behind A; the later one runs after the
  // flush, with only B typed.
  escape_poll(in);
  run(star_fx, "15");
  type_ahead("B");
  escape_poll(in);
  EXPECT_FALSE(flags() & status::kEscapePending);
}

TEST_F(KeyCommands, EscAndEgaReadOnAndOff) {
  struct Case {
    const char* argument;
    bool off;
  } cases[] = {
      {"", false}, {"ON", false}, {"OFF", true}, {"off", true}, {"0", false},
      {"1", true}, {"O1", true},  {"00", false}, {"  OFF", true}, {"X", false},
  };
  for (const Case& c : cases) {
    // Starting with all bits set shows both a bit that is cleared and a bit that is lost by
    // mistake. The two flags have opposite senses: OFF sets kEscapeDisabled but clears kEgaModes.
    in.ws.set_status_flags(0xFF);
    run(star_esc, c.argument);
    run(star_ega, c.argument);
    EXPECT_EQ(bool(flags() & status::kEscapeDisabled), c.off) << c.argument;
    EXPECT_EQ(bool(flags() & status::kEgaModes), !c.off) << c.argument;
    // Forcing the two tested bits on leaves 0xFF only if the other six are still set.
    EXPECT_EQ(flags() | status::kEscapeDisabled | status::kEgaModes, 0xFF) << "other bits kept";
  }
}

}  // namespace
}  // namespace kvo::test
