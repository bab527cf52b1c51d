#include "front/terminal_keys.h"

#include <gtest/gtest.h>

#include "front/pc_keys.h"

namespace kvo {
namespace {

// Keys by name as in key scripts; "#n" is the character n typed on the keypad.
std::vector<KeyEvent> keys(std::initializer_list<std::string_view> names) {
  std::vector<KeyEvent> out;
  for (std::string_view name : names) {
    if (name.size() > 1 && name[0] == '#') {
      out.push_back(KeyEvent{uint8_t(std::stoi(std::string(name.substr(1)))), 0});
      continue;
    }
    const std::optional<KeyEvent> key = key_for_name(name);
    EXPECT_TRUE(key.has_value()) << name;
    if (key) out.push_back(*key);
  }
  return out;
}

std::vector<KeyEvent> decode(std::string_view bytes, bool expire, bool one_at_a_time,
                             TerminalKeyDecoder::Options options = {}) {
  TerminalKeyDecoder decoder(options);
  std::vector<KeyEvent> out;
  if (one_at_a_time) {
    for (char c : bytes) decoder.feed(std::string_view(&c, 1), out);
  } else {
    decoder.feed(bytes, out);
  }
  if (expire) decoder.expire(out);
  EXPECT_FALSE(expire && decoder.pending());
  return out;
}

struct Case {
  std::string_view bytes;
  std::vector<KeyEvent> expected;
};

// Every case gives the same keys whether the bytes arrive together or one
// by one, and whether or not the Escape timeout runs out afterwards.
TEST(TerminalKeyDecoder, CompleteSequencesNeedNoTimeout) {
  const Case cases[] = {
      {"a1 Z~", keys({"A", "1", "SPACE", "S-Z", "S-`"})},
      {"\r", keys({"RET"})},
      {"\t", keys({"TAB"})},
      {"\x7F", keys({"BS"})},
      {"\x08", keys({"BS"})},
      {"\x03", keys({"C-C"})},  // Ctrl-C is a key, not a signal
      {"\x01\x1A", keys({"C-A", "C-Z"})},
      {std::string_view("\0", 1), keys({"C-2"})},
      {"\n", keys({"C-J"})},  // a terminal sends CR for Return
      // Cursor and editing keys, CSI and SS3 forms.
      {"\x1B[A\x1B[B\x1B[C\x1B[D", keys({"UP", "DOWN", "RIGHT", "LEFT"})},
      {"\x1BOA\x1BOD", keys({"UP", "LEFT"})},
      {"\x1B[H\x1B[F\x1BOH\x1BOF", keys({"HOME", "END", "HOME", "END"})},
      {"\x1B[1~\x1B[4~\x1B[7~\x1B[8~", keys({"HOME", "END", "HOME", "END"})},
      {"\x1B[2~\x1B[3~\x1B[5~\x1B[6~", keys({"INS", "DEL", "PGUP", "PGDN"})},
      // Function keys.
      {"\x1BOP\x1BOQ\x1BOR\x1BOS", keys({"F1", "F2", "F3", "F4"})},
      {"\x1B[11~\x1B[15~\x1B[17~\x1B[21~", keys({"F1", "F5", "F6", "F10"})},
      {"\x1B[23~\x1B[24~", keys({"F11", "F12"})},
      {"\x1B[[A\x1B[[E", keys({"F1", "F5"})},  // Linux console
      // xterm modifiers: 2 Shift, 3 Alt, 5 Ctrl.
      {"\x1B[1;5A\x1B[1;5D\x1B[1;5C", keys({"C-UP", "C-LEFT", "C-RIGHT"})},
      {"\x1B[1;5H\x1B[1;5F\x1B[5;5~\x1B[6;5~", keys({"C-HOME", "C-END", "C-PGUP", "C-PGDN"})},
      {"\x1B[15;2~\x1B[1;2P\x1B[15;5~\x1B[15;3~", keys({"S-F5", "S-F1", "C-F5", "A-F5"})},
      {"\x1B[21;2~\x1B[21;5~\x1B[21;3~", keys({"S-F10", "C-F10", "A-F10"})},
      {"\x1BO5P\x1BO2S", keys({"C-F1", "S-F4"})},
      {"\x1B[1;7A", keys({"C-UP"})},     // Ctrl-Alt: Ctrl comes first
      {"\x1B[1;2A\x1B[1;2H", keys({"UP", "HOME"})},  // no Shift-Up on a PC: the plain key
      {"\x1B[1;3A", keys({"A-UP"})},
      {"\x1B[3;5~\x1B[2;5~", keys({"C-DEL", "C-INS"})},
      // rxvt endings.
      {"\x1B[5^\x1B[11^\x1B[11$\x1B[a", keys({"C-PGUP", "C-F1", "S-F1", "UP"})},
      {"\x1B[Z", keys({"S-TAB"})},
      // Alt with a key arrives as ESC before it.
      {"\x1B" "a\x1BZ\x1B" "5\x1B-", keys({"A-A", "A-Z", "A-5", "A--"})},
      {"\x1B\x7F\x1B\r", keys({"A-BS", "A-RET"})},
      {"\x1B;", keys({"ESC", ";"})},  // no Alt-; on a PC: Escape, then the key
      {"\x1B\x1B[A", keys({"ESC", "UP"})},
      // Sequences that name no key are swallowed whole.
      {"\x1B[?1;2cX", keys({"S-X"})},
      {"\x1B[<0;10;20MX", keys({"S-X"})},
      {"\x1B[12;40RX", keys({"S-X"})},
      {"\x1B[99~\x1B[E\x1B[1 qX", keys({"S-X"})},
      {"\x1BOp\x1BOM", keys({"0", "RET"})},  // application keypad
      // Kitty's keyboard protocol: every key as CSI u, releases type nothing.
      {"\x1B[97u\x1B[97;1:3u\x1B[97:65;2u\x1B[49:33;2u", keys({"A", "S-A", "S-1"})},
      {"\x1B[97;5u\x1B[97;3u\x1B[13u\x1B[27u\x1B[9;2u\x1B[127u", keys({"C-A", "A-A", "RET", "ESC", "S-TAB", "BS"})},
      {"\x1B[57399u\x1B[57413u\x1B[57414u\x1B[57419u\x1B[57423;5u",  // the keypad's own scan codes
       {KeyEvent{'0', 0x52}, KeyEvent{'+', 0x4E}, KeyEvent{13, 0x1C}, keys({"UP"})[0], keys({"C-HOME"})[0]}},
      {"\x1B[1;1:3A\x1B[5;1:3~\x1B[1;1:2B", keys({"DOWN"})},  // releases of arrows and PgUp; a repeat
      {"\x1B[233u\x1B[57441u\x1B[57441;2:3u", keys({"#130"})},  // e acute; Shift alone types nothing
      // UTF-8 becomes code page 437, typed with Alt on the keypad.
      {"\xC3\xA9\xE2\x96\x91\xC2\xA3", keys({"#130", "#176", "#156"})},
      {"\xE2\x82\xAC" "a", keys({"A"})},  // no euro sign in code page 437
      {"\x80\xFF" "a", keys({"A"})},      // malformed bytes are dropped
  };
  for (const Case& c : cases) {
    for (bool expire : {false, true}) {
      for (bool split : {false, true}) {
        EXPECT_EQ(decode(c.bytes, expire, split), c.expected)
            << testing::PrintToString(c.bytes) << " expire " << expire << " split " << split;
      }
    }
  }
}

// What only the timeout settles: a lone ESC, or the start of a sequence
// that never finished.
TEST(TerminalKeyDecoder, KittyModifierKeysAloneAreTheHeldShiftState) {
  TerminalKeyDecoder decoder;
  std::vector<KeyEvent> out;
  struct Step {
    std::string_view bytes;
    uint8_t held;
  };
  const Step steps[] = {
      {"\x1B[57441u", shift_bits::kLeftShift},
      {"\x1B[57448;2u", shift_bits::kLeftShift | shift_bits::kCtrl},  // Right Ctrl too
      {"\x1B[57441;6:3u", shift_bits::kCtrl},                           // Left Shift let go
      {"\x1B[57447;5u\x1B[57443;6u", shift_bits::kCtrl | shift_bits::kRightShift | shift_bits::kAlt},
      {"\x1B[57448;8:3u\x1B[57447;6:3u\x1B[57443;3:3u", 0},
  };
  for (const Step& s : steps) {
    decoder.feed(s.bytes, out);
    EXPECT_EQ(decoder.held_shift_state(), s.held) << testing::PrintToString(s.bytes);
  }
  EXPECT_TRUE(out.empty());
}

TEST(TerminalKeyDecoder, TimeoutSettlesAnEscapePrefix) {
  const Case cases[] = {
      {"\x1B", keys({"ESC"})},
      {"\x1B[", keys({"ESC", "["})},  // no Alt-[ on a PC
      {"\x1BO", keys({"A-O"})},       // Alt-Shift-O sends the start of an SS3
      {"\x1B[1;5", keys({"ESC", "[", "1", ";", "5"})},
      {"\x1BO5", keys({"ESC", "S-O", "5"})},
      {"\xC3", {}},  // half a UTF-8 character
  };
  for (const Case& c : cases) {
    for (bool split : {false, true}) {
      TerminalKeyDecoder decoder;
      std::vector<KeyEvent> out;
      if (split) {
        for (char ch : c.bytes) decoder.feed(std::string_view(&ch, 1), out);
      } else {
        decoder.feed(c.bytes, out);
      }
      EXPECT_TRUE(out.empty()) << testing::PrintToString(c.bytes);
      EXPECT_TRUE(decoder.pending());
      decoder.expire(out);
      EXPECT_FALSE(decoder.pending());
      EXPECT_EQ(out, c.expected) << testing::PrintToString(c.bytes);
    }
  }
}

TEST(TerminalKeyDecoder, EscapeThenMoreBytesInOneRead) {
  TerminalKeyDecoder decoder;
  std::vector<KeyEvent> out;
  decoder.feed("\x1B", out);
  decoder.feed("[A", out);  // arrived before the timeout: one key
  EXPECT_EQ(out, keys({"UP"}));
  decoder.feed("\x1B", out);
  decoder.expire(out);
  decoder.feed("[A", out);  // after the timeout: Escape, then the bytes
  EXPECT_EQ(out, keys({"UP", "ESC", "[", "S-A"}));
}

TEST(TerminalKeyDecoder, PipedLineEndsTypeReturn) {
  const Case cases[] = {
      {"10\n", keys({"1", "0", "RET"})},
      {"A\r\nB", keys({"S-A", "RET", "S-B"})},
      {"\n\n", keys({"RET", "RET"})},
      {"\r\r", keys({"RET", "RET"})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decode(c.bytes, false, true, {.lf_is_return = true}), c.expected)
        << testing::PrintToString(c.bytes);
  }
}

}  // namespace
}  // namespace kvo
