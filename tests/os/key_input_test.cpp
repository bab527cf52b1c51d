// key_fetch, key_read and timed_key_read: translation of extended keys,
// *KEY and keyword expansions, the *EXEC file, Escape and time limits.
#include <gtest/gtest.h>

#include <string>

#include "os/key_commands.h"
#include "os/key_input.h"
#include "os/keyboard_fixture.h"
#include "pc/dos_test_dir.h"

namespace kvo::test {
namespace {

// Follows keys from the keyboard model through translation and expansion to the three ways of
// reading them. type_ahead puts keys in the buffer at once, while feed_keys holds them back until
// the interpreter waits, so a test chooses whether a key is already there or arrives during the
// wait. key_fetch delivers what is available and reports when there is no more, key_read waits for
// a key, and timed_key_read gives up at its limit. Definitions are made with star_key itself, so
// the expansion tests depend on its stored format too.
class KeyInput : public KeyboardTest {
 protected:
  // Every key key_fetch delivers now, as "code/ah" pairs for internal keys
  // and plain characters for data.
  std::string fetch_all() {
    std::string r;
    KeyCode key;
    // An expansion comes out one character per call, so the loop also drains the rest of a
    // definition.
    while (key_fetch(in, key)) {
      if (key.is_data()) {
        r += char(key.al);
      } else {
        r += "<" + std::to_string(key.al) + ">";
      }
    }
    return r;
  }
  void define(const std::string& command) {
    put_text(0x0900, command);
    star_key(in, 0x0900);
  }
};

TEST_F(KeyInput, ExtendedKeysWithoutDefinitionsGiveInternalCodes) {
  // F1 and the keypad byte 145 carry the same value, and only is_data tells them apart: the first
  // is shown as <145>, the second as the bare character.
  struct Case {
    const char* keys;
    std::string expected;
  } cases[] = {
      {"{F1}", "<145>"},   {"{F10}", "<154>"},  {"{C-2}", "<144>"},   {"{HOME}", "<130>"},
      {"{UP}", "<139>"},   {"{DEL}", "<135>"},  {"{S-TAB}", "<155>"}, {"{C-LEFT}", "<128>"},
      {"{X132}", "<158>"}, {"{X84}", "<161>"},  {"{X113}", "<202>"},  {"{X129}", "<208>"},
      // Unmapped codes, and codes past the table, are dropped.
      {"{F11}", ""},       {"{X1}", ""},        {"{X133}", ""},       {"{X255}", ""},
      // Bytes typed on the keypad are data, even those of keyword keys.
      {"{#225}", "\xE1"},  {"{#145}", "\x91"},
  };
  for (const Case& c : cases) {
    type_ahead(c.keys);
    EXPECT_EQ(fetch_all(), c.expected) << c.keys;
  }
}

TEST_F(KeyInput, KeywordKeysTypeTheirStrings) {
  // The four keys give AUTO, RUN with Return, OLD with Return, and PRINT. Only the middle two end
  // their line.
  type_ahead("{A-A}{A-R}{A-O}{A-/}");
  EXPECT_EQ(fetch_all(), "AUTORUN\rOLD\rPRINT");
}

TEST_F(KeyInput, EveryDefinableKeySelectsItsDefinition) {
  struct Case {
    const char* key;
    int number;
  } cases[] = {
      {"{C-2}", 0},  {"{F1}", 1},       {"{F10}", 10},     {"{S-TAB}", 11}, {"{LEFT}", 12},
      {"{RIGHT}", 13}, {"{DOWN}", 14},  {"{UP}", 15},      {"{C-LEFT}", 16}, {"{C-RIGHT}", 17},
      {"{HOME}", 18}, {"{END}", 19},    {"{PGUP}", 20},    {"{PGDN}", 21},  {"{INS}", 22},
      {"{DEL}", 23},
  };
  // All keys are defined before any is pressed, so a key that selects the wrong definition shows
  // the other key's number.
  for (const Case& c : cases) define(std::to_string(c.number) + " K" + std::to_string(c.number));
  for (const Case& c : cases) {
    type_ahead(c.key);
    EXPECT_EQ(fetch_all(), "K" + std::to_string(c.number)) << c.key;
  }
}

TEST_F(KeyInput, AnExpansionComesBeforeKeysTypedAfterIt) {
  define("1 LIST|M");
  // X is already in the buffer when F1 is translated, yet it must wait until the whole expansion
  // has been read.
  type_ahead("{F1}X");
  EXPECT_EQ(fetch_all(), "LIST\rX");
}

TEST_F(KeyInput, AnInconsistentKeyAreaMakesEveryKeyUndefined) {
  define("1 ABC");
  in.mem.set_byte(ws::kKeyDefinitions, 250);  // key 0 now claims most of the area
  type_ahead("{F1}");
  // F1 falls back to its internal code, although its own record was not touched.
  EXPECT_EQ(fetch_all(), "<145>");
}

TEST_F(KeyInput, KeyReadMarksEscapeUnlessItIsDisabled) {
  type_ahead("{ESC}");
  KeyCode key = key_read(in);
  EXPECT_EQ(key.al, 27);
  EXPECT_TRUE(flags() & status::kEscapePending);

  // This replaces the whole flag byte, so it also clears the pending Escape left by the first half
  // of the test.
  in.ws.set_status_flags(status::kEscapeDisabled);
  type_ahead("{ESC}");
  key = key_read(in);
  EXPECT_EQ(key.al, 27);
  EXPECT_FALSE(flags() & status::kEscapePending);
}

TEST_F(KeyInput, KeyReadWaitsForTheNextKeyAndEndsWhenThereAreNoMore) {
  feed_keys("{F2}Q");
  EXPECT_EQ(key_read(in).al, 0x92);
  EXPECT_EQ(key_read(in).al, 'Q');
  // The feed reports that it is exhausted, and the read ends with InterpreterExit where it would
  // otherwise wait for ever.
  EXPECT_THROW(key_read(in), InterpreterExit);
}

TEST_F(KeyInput, KeyReadTakesTheExecFileUntilItsEnd) {
  kvo::testing::TestDir dir;
  ASSERT_EQ(pc.dos.set_sandbox(dir.path()), dos::kOk);
  dir.write("IN.TXT", std::string("A\x1B", 2));
  const DosResult opened = pc.dos.open("IN.TXT", dos::kAccessRead);
  ASSERT_TRUE(opened.ok());
  const auto handle = uint16_t(opened.value);
  in.mem.set_word(ws::kExecHandle, handle);
  // K is in the buffer before the first read, but comes out only after both bytes of the file.
  type_ahead("K");

  EXPECT_EQ(key_read(in).al, 'A');
  EXPECT_EQ(in.mem.word(ws::kExecHandle), handle);
  EXPECT_EQ(key_read(in).al, 27);
  EXPECT_FALSE(flags() & status::kEscapePending) << "27 from the file is not Escape";
  // The handle is already closed and zeroed when the last byte is delivered, not on a further read
  // that finds the end.
  EXPECT_EQ(in.mem.word(ws::kExecHandle), 0);
  EXPECT_FALSE(pc.dos.is_open(handle));
  EXPECT_EQ(key_read(in).al, 'K');
}

TEST_F(KeyInput, TimedReadWaitsUpToItsLimit) {
  Clock& clock = pc.clock;
  KeyCode key;
  struct Case {
    uint16_t limit;
    // The largest limit, 65535, would be negative as a signed 16-bit number; it must wait its full
    // 655.35 seconds on the model's clock.
    int64_t at_least_cs;
  } cases[] = {{0, 0}, {100, 100}, {65535, 65535}};
  for (const Case& c : cases) {
    const Clock::Instant start = clock.now();
    EXPECT_FALSE(timed_key_read(in, c.limit, key)) << c.limit;
    const Clock::Instant waited = clock.now() - start;
    // The wait may overrun its limit by less than one centisecond, and this holds for a limit of 0
    // too.
    EXPECT_GE(waited, Clock::centiseconds(c.at_least_cs)) << c.limit;
    EXPECT_LT(waited, Clock::centiseconds(c.at_least_cs + 1)) << c.limit;
  }
}

TEST_F(KeyInput, TimedReadReturnsAWaitingKeyAtOnce) {
  KeyCode key;
  type_ahead("Z");
  const Clock::Instant start = pc.clock.now();
  ASSERT_TRUE(timed_key_read(in, 500, key));
  EXPECT_EQ(key.al, 'Z');
  EXPECT_LT(pc.clock.now() - start, Clock::centiseconds(1));

  // Even a limit of 0 gives the key source one chance to type, so this key is found.
  feed_keys("{ESC}");  // typed when the wait starts
  ASSERT_TRUE(timed_key_read(in, 0, key));
  EXPECT_EQ(key.al, 27);
  EXPECT_TRUE(flags() & status::kEscapePending);
}

TEST_F(KeyInput, TimedReadNeverTakesTheExecFile) {
  in.mem.set_word(ws::kExecHandle, 7);  // reading it would fail: it is not open
  KeyCode key;
  EXPECT_FALSE(timed_key_read(in, 0, key));
  EXPECT_EQ(in.mem.word(ws::kExecHandle), 7);
}

TEST_F(KeyInput, FlushDiscardsTypeAheadAndTheRestOfAnExpansion) {
  define("1 ABCDEF");
  type_ahead("{F1}");
  KeyCode key;
  // Takes the A, which leaves BCDEF of the expansion unread. The flush has to drop those as well
  // as the keys in the buffer.
  ASSERT_TRUE(key_fetch(in, key));
  type_ahead("{F11}XY");  // an ignored key does not stop the flush
  flush_keyboard(in);
  EXPECT_EQ(fetch_all(), "");
  EXPECT_FALSE(pc.keyboard.has_key());
}

}  // namespace
}  // namespace kvo::test
