// A BASIC memory with the workspace as NEW leaves it, tokenised text placed
// by hand, and ways to evaluate it and to see the error it raises.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/errors.h"
#include "core/tokeniser.h"
#include "core/interpreter.h"
#include "pc/pc_model.h"
#include "values/evaluator.h"
#include "values/number_test_support.h"
#include "values/variables.h"

namespace kvo::test {

// Keyword tokens as text fragments.
inline const std::string AND = "\x80", DIV = "\x81", EOR = "\x82", MOD = "\x83", OR = "\x84";
inline const std::string ABS = "\x94", ASC = "\x97", CHR = "\xBD", LEN = "\xA9", NOT = "\xAC";
inline const std::string PAGE = "\x90", HIMEM = "\x93", LOMEM = "\x92", TO = "\xB8", TRUE = "\xB9";
inline const std::string FALSE = "\xA3", PI = "\xAF", FN = "\xA4", SQR = "\xB6", INT = "\xA8";
inline const std::string LEFT = "\xC0", MID = "\xC1", RIGHT = "\xC2", STRING = "\xC4", INSTR = "\xA7";

class BasicTextTest : public ::testing::Test {
 protected:
  static constexpr uint16_t kText = 0x0200;  // the immediate-mode token buffer
  static constexpr uint16_t kPage = 0x0900;

  BasicTextTest() : in(pc) {
    in.ws.set_print_format(0x0000090A);
    in.ws.set_list_options(0x37);
    in.ws.set_page(kPage);
    mem().set_byte(kPage, 0);
    mem().set_word(kPage + 1, 0xFFFF);
    in.ws.set_top(kPage + 3);
    in.ws.set_lomem(kPage + 3);
    in.ws.set_heap_top(kPage + 3);
    in.ws.set_himem(0x10000);
  }

  BasicMemory& mem() { return in.mem; }

  // Puts text and a CR at `at`; returns `at`.
  uint16_t put(const std::string& text, uint16_t at = kText) {
    for (size_t i = 0; i < text.size(); ++i) mem().set_byte(uint16_t(at + i), uint8_t(text[i]));
    mem().set_byte(uint16_t(at + text.size()), 0x0D);
    return at;
  }

  // Tokenises typed text from the line buffer into the token buffer, as the
  // prompt does with an expression (no statement start).
  std::string typed(const std::string& text) {
    put(text, 0x0100);
    const uint16_t end = tokenise(mem(), 0x0100, kText, TokeniseState::kPlain);
    std::string r;
    for (uint16_t a = kText; a != end; ++a) r += char(mem().byte(a));
    return r;
  }

  Value eval(const std::string& text) {
    pos = put(text);
    return evaluate(in, pos);
  }
  Number number(const std::string& text) {
    Value v = eval(text);
    EXPECT_FALSE(v.is_string) << text;
    return v.number;
  }
  std::string string(const std::string& text) {
    Value v = eval(text);
    EXPECT_TRUE(v.is_string) << text;
    return bytes(v.string);
  }
  std::string bytes(StringRef s) {
    std::string r;
    for (int i = 0; i < s.length; ++i) r += char(mem().byte(uint16_t(s.address + i)));
    return r;
  }
  // The error raised by evaluating text, kNoError if none.
  int eval_error(const std::string& text) {
    return error_of([&] { eval(text); });
  }

  // Runs an assignment statement.
  void let(const std::string& text) {
    pos = put(text);
    assignment(in, pos);
  }
  int let_error(const std::string& text) {
    return error_of([&] { let(text); });
  }

  // The byte the text position stopped on, as an offset into the text.
  int stopped_at() const { return pos - kText; }

  PcModel pc;
  Interpreter in;
  uint16_t pos = 0;
};

}  // namespace kvo::test
