/*
 * Turns script text into a list of key presses and timed steps in a single left-to-right pass.
 * step() looks at the character at pos_ and chooses how to read it; a good item appends one step
 * and moves pos_ past what it used. A failure sets script_.error, which ends the loop in run().
 * The steps gathered so far are then dropped, so a caller gets either usable steps or a message.
 */
#include "front/key_script.h"

#include <algorithm>
#include <optional>

#include "front/cp437.h"
#include "front/pc_keys.h"

namespace kvo {

namespace {

constexpr char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// `word` at the start of `token` in any case, followed by a space.
bool starts_with_word(std::string_view token, std::string_view word) {
  // The space is required: {PAUSE} alone does not match and ends up as an unknown key. `word` must
  // be given in capitals.
  if (token.size() <= word.size() || token[word.size()] != ' ') return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (upper(token[i]) != word[i]) return false;
  return true;
}

// A decimal number (or hexadecimal after &) that fits `limit`; spaces
// around it are allowed.
std::optional<uint32_t> read_number(std::string_view text, uint32_t limit) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  uint32_t base = 10;
  if (!text.empty() && text.front() == '&') {
    base = 16;
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    const char u = upper(c);
    uint32_t digit;
    if (u >= '0' && u <= '9') {
      digit = uint32_t(u - '0');
    } else if (base == 16 && u >= 'A' && u <= 'F') {
      digit = uint32_t(u - 'A' + 10);
    } else {
      return std::nullopt;
    }
    value = value * base + digit;
    // Testing after each digit keeps `value` within 32 bits before the next multiplication, so
    // long input cannot wrap. With a limit of 255, 300 goes 3, 30, 300 and is refused.
    if (value > limit) return std::nullopt;
  }
  return uint32_t(value);
}

class ScriptParser {
 public:
  ScriptParser(std::string_view text, std::string_view source_name) : text_(text), source_name_(source_name) {}

  KeyScript run() {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;  // a byte-order mark is not typed
    while (pos_ < text_.size() && script_.error.empty()) step();
    if (!script_.error.empty()) script_.steps.clear();
    return std::move(script_);
  }

 private:
  static constexpr uint32_t kMaxCentiseconds = 100'000'000;  // over eleven days

  void step() {
    const char c = text_[pos_];
    if (c == '\r' || c == '\n') {
      // CR LF is one Return and one line, as is CR or LF alone.
      pos_ += (c == '\r' && text_.substr(pos_, 2) == "\r\n") ? 2 : 1;
      type(key_for_byte('\r'));
      ++line_;
    } else if (c == '{' && text_.substr(pos_, 2) == "{{") {
      // The doubled brace is tested before the single one, so {{F1}} types the four characters
      // {F1} instead of pressing a key.
      type(key_for_byte('{'));
      pos_ += 2;
    } else if (c == '}') {
      if (text_.substr(pos_, 2) != "}}") return fail("a lone } (write }} for a brace)");
      type(key_for_byte('}'));
      pos_ += 2;
    } else if (c == '{') {
      braced();
    } else if (uint8_t(c) < 0x80) {
      type(key_for_byte(uint8_t(c)));
      ++pos_;
    } else {
      non_ascii();
    }
  }

  void braced() {
    const size_t close = text_.find_first_of("}\r\n", pos_ + 1);
    // The search stops at a line end, so an unclosed brace is reported on its own line. Without
    // any match `close` is npos, and the minimum cuts the quoted text to 20 characters.
    if (close == std::string_view::npos || text_[close] != '}')
      return fail("missing } after " + std::string(text_.substr(pos_, std::min<size_t>(close - pos_, 20))));
    const std::string_view token = text_.substr(pos_ + 1, close - pos_ - 1);
    pos_ = close + 1;
    if (starts_with_word(token, "PAUSE")) return timed(ScriptStep::Kind::kPause, token, 5);
    if (starts_with_word(token, "SHIFT")) return timed(ScriptStep::Kind::kHoldShift, token, 5);
    if (!token.empty() && token.front() == '#') {
      // {#27} and {#&1B} both type Escape: the second is read as 1, then 1 * 16 + 11 = 27.
      const std::optional<uint32_t> code = read_number(token.substr(1), 255);
      if (!code) return fail("bad character code {" + std::string(token) + "} (0 to 255)");
      return type(key_for_byte(uint8_t(*code)));
    }
    const std::optional<KeyEvent> key = key_for_name(token);
    if (!key) return fail("unknown key {" + std::string(token) + "}");
    type(*key);
  }

  void timed(ScriptStep::Kind kind, std::string_view token, size_t word_length) {
    // The space after the word is still there and read_number skips it: {PAUSE 50} leaves " 50",
    // which gives 50.
    const std::optional<uint32_t> cs = read_number(token.substr(word_length), kMaxCentiseconds);
    if (!cs) return fail("bad time in {" + std::string(token) + "} (centiseconds, 0 to 100000000)");
    script_.steps.push_back(ScriptStep{kind, KeyEvent{}, *cs});
  }

  // Text beyond ASCII is read as UTF-8 and typed as its code page 437 byte.
  void non_ascii() {
    // decode_utf8 moves pos_, so the start is kept for quoting the character in the message.
    const size_t start = pos_;
    const std::optional<char32_t> c = decode_utf8(text_, pos_);
    if (!c) return fail("malformed UTF-8 (use {#nn} for a raw byte)");
    const std::optional<uint8_t> byte = cp437_from_unicode(*c);
    if (!byte) return fail("character " + std::string(text_.substr(start, pos_ - start)) + " is not in code page 437");
    type(key_for_byte(*byte));
  }

  void type(KeyEvent key) { script_.steps.push_back(ScriptStep{ScriptStep::Kind::kKey, key, 0}); }

  // This only records the message, so callers return straight after it and append no step.
  void fail(const std::string& what) {
    script_.error = std::string(source_name_) + ":" + std::to_string(line_) + ": " + what;
  }

  std::string_view text_;
  std::string_view source_name_;
  size_t pos_ = 0;
  int line_ = 1;
  KeyScript script_;
};

}  // namespace

KeyScript parse_key_script(std::string_view text, std::string_view source_name) {
  return ScriptParser(text, source_name).run();
}

}  // namespace kvo
