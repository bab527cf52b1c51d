/*
 * Checks parse_key_script, which turns a script's text into key, pause and Shift-hold steps, and
 * key_for_byte, which finds the key that types a given byte. The script tests are tables: a row
 * pairs a script with the steps or the error text it must give, and a loop parses and compares row
 * by row. A parse gives either steps or an error, so good scripts must leave the error empty and
 * bad ones must leave no steps.
 */
#include "front/key_script.h"

#include <gtest/gtest.h>

#include "front/pc_keys.h"

namespace kvo {

// gtest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// ScriptStep, outside the unnamed one. The casts print the bytes as numbers instead of characters.
void PrintTo(const ScriptStep& s, std::ostream* os) {
  *os << "{" << int(s.kind) << " " << int(s.key.ascii) << "/" << int(s.key.scan) << " " << s.centiseconds << "}";
}

namespace {

// Steps are compared whole, so whatever a kind does not use must be zero: no time for a key, no
// key for a timed step.
ScriptStep key(uint8_t ascii, uint8_t scan) { return {ScriptStep::Kind::kKey, KeyEvent{ascii, scan}, 0}; }
ScriptStep pause(uint32_t cs) { return {ScriptStep::Kind::kPause, {}, cs}; }
ScriptStep shift(uint32_t cs) { return {ScriptStep::Kind::kHoldShift, {}, cs}; }

TEST(KeyScript, ScriptsTypeTheKeysAPcReports) {
  struct Case { const char* script; std::vector<ScriptStep> steps; };
  // Keys without a character have ascii 0 and are told apart by scan code alone: {F1} is 0x3B and
  // {C-F1} 0x5E. LF, CR and CR LF each type one Return.
  const Case cases[] = {
      {"aZ1 ", {key('a', 0x1E), key('Z', 0x2C), key('1', 0x02), key(' ', 0x39)}},
      {"!@\"~", {key('!', 0x02), key('@', 0x03), key('"', 0x28), key('~', 0x29)}},
      {"A\nB\r\nC\rD", {key('A', 0x1E), key(13, 0x1C), key('B', 0x30), key(13, 0x1C), key('C', 0x2E), key(13, 0x1C),
                        key('D', 0x20)}},
      {"{F1}{S-F1}{C-F1}{A-F1}", {key(0, 0x3B), key(0, 0x54), key(0, 0x5E), key(0, 0x68)}},
      {"{F10}{A-F10}{F11}{F12}", {key(0, 0x44), key(0, 0x71), key(0, 0x85), key(0, 0x86)}},
      {"{UP}{DOWN}{LEFT}{RIGHT}", {key(0, 0x48), key(0, 0x50), key(0, 0x4B), key(0, 0x4D)}},
      {"{HOME}{END}{PGUP}{PGDN}{INS}{DEL}",
       {key(0, 0x47), key(0, 0x4F), key(0, 0x49), key(0, 0x51), key(0, 0x52), key(0, 0x53)}},
      {"{ESC}{RET}{TAB}{S-TAB}{BS}", {key(0x1B, 0x01), key(0x0D, 0x1C), key(0x09, 0x0F), key(0, 0x0F), key(0x08, 0x0E)}},
      {"{C-A}{C-Z}{A-X}{a-q}", {key(1, 0x1E), key(26, 0x2C), key(0, 0x2D), key(0, 0x10)}},
      {"{C-LEFT}{C-RIGHT}{C-HOME}{C-END}{C-PGUP}{C-PGDN}",
       {key(0, 0x73), key(0, 0x74), key(0, 0x77), key(0, 0x75), key(0, 0x84), key(0, 0x76)}},
      {"{A-1}{A-0}{A--}{A-=}{C-2}{A-/}", {key(0, 0x78), key(0, 0x81), key(0, 0x82), key(0, 0x83), key(0, 0x03), key(0, 0x35)}},
      {"{{x}}", {key('{', 0x1A), key('x', 0x2D), key('}', 0x1B)}},
      {"{#65}{#&7F}{#200}{#0}", {key('A', 0x1E), key(0x7F, 0x0E), key(200, 0), key(0, 0x03)}},
      {"RUN\n{PAUSE 50}{ESC}", {key('R', 0x13), key('U', 0x16), key('N', 0x31), key(13, 0x1C), pause(50), key(27, 1)}},
      {"{pause 0}{SHIFT 20}", {pause(0), shift(20)}},
      {"\xC3\xA9\xE2\x96\x91", {key(0x82, 0), key(0xB0, 0)}},  // é and the light shade
      {"\xEF\xBB\xBFok", {key('o', 0x18), key('k', 0x25)}},      // a byte-order mark is skipped
      {"\t", {key(9, 0x0F)}},
  };
  for (const Case& c : cases) {
    const KeyScript script = parse_key_script(c.script, "t.keys");
    EXPECT_EQ(script.error, "") << c.script;
    EXPECT_EQ(script.steps, c.steps) << c.script;
  }
}

TEST(KeyScript, MistakesAreReportedWithFileLineAndToken) {
  struct Case { const char* script; const char* error; };
  const Case cases[] = {
      {"ab\n{F13}", "t.keys:2: unknown key {F13}"},
      {"{S-UP}", "t.keys:1: unknown key {S-UP}"},
      {"{}", "t.keys:1: unknown key {}"},
      {"x\r\ny\r\n{X-F1}", "t.keys:3: unknown key {X-F1}"},
      {"{F1", "t.keys:1: missing } after {F1"},
      {"{F1\n}", "t.keys:1: missing } after {F1"},
      {"a}b", "t.keys:1: a lone } (write }} for a brace)"},
      {"{PAUSE x}", "t.keys:1: bad time in {PAUSE x} (centiseconds, 0 to 100000000)"},
      {"{PAUSE 99999999999}", "t.keys:1: bad time in {PAUSE 99999999999} (centiseconds, 0 to 100000000)"},
      {"{#256}", "t.keys:1: bad character code {#256} (0 to 255)"},
      {"{#}", "t.keys:1: bad character code {#} (0 to 255)"},
      {"\xFF", "t.keys:1: malformed UTF-8 (use {#nn} for a raw byte)"},
      {"\xE2\x82\xAC", "t.keys:1: character \xE2\x82\xAC is not in code page 437"},
  };
  for (const Case& c : cases) {
    const KeyScript script = parse_key_script(c.script, "t.keys");
    EXPECT_EQ(script.error, c.error) << c.script;
    // Keys read before the mistake are dropped too: "ab" and the Return ahead of {F13} leave
    // nothing behind.
    EXPECT_TRUE(script.steps.empty());
  }
}

TEST(PcKeys, EveryByteTypesAKeyThatGivesItBack) {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never end.
  for (int b = 0; b < 256; ++b) {
    const KeyEvent k = key_for_byte(uint8_t(b));
    EXPECT_EQ(k.ascii, b);
    if (b >= 128) {
      EXPECT_EQ(k.scan, 0);
    }
  }
  struct Case { uint8_t byte; KeyEvent key; };
  // Control bytes carry the scan code of the key that makes them with Ctrl, so 3 has C's 0x2E.
  // Byte 10 is Ctrl-J here, not Return as a line end in a script is.
  const Case controls[] = {{8, {8, 0x0E}}, {9, {9, 0x0F}}, {10, {10, 0x24}}, {13, {13, 0x1C}},
                           {27, {27, 0x01}}, {0, {0, 0x03}}, {127, {127, 0x0E}}, {3, {3, 0x2E}},
                           {28, {28, 0x2B}}, {30, {30, 0x07}}, {31, {31, 0x0C}}};
  for (const Case& c : controls) EXPECT_EQ(key_for_byte(c.byte), c.key) << int(c.byte);
}

}  // namespace
}  // namespace kvo
