/*
 * Evaluates BASIC expressions built from the string functions and checks the resulting string,
 * number or error code. The keyword constants from the fixture already include the opening
 * bracket, so each case supplies only the arguments and the closing one. The cases concentrate on
 * counts at and beyond the ends of a string, the 255-byte limit, and operands that must survive
 * while later arguments are evaluated.
 */
#include "values/string_functions.h"

#include <gtest/gtest.h>

#include "values/basic_text_fixture.h"

namespace kvo::test {
namespace {

using StringFunctionsTest = BasicTextTest;

// Counts behave as their low byte: 256 acts as 0 and gives an empty string, while -1 acts as 255
// and gives the whole one.
TEST_F(StringFunctionsTest, Results) {
  const struct {
    std::string text;
    std::string result;
  } cases[] = {
      {LEFT + "\"ABCDE\",2)", "AB"},      {LEFT + "\"ABC\",5)", "ABC"},       {LEFT + "\"ABC\",0)", ""},
      {LEFT + "\"ABC\",256)", ""},        {LEFT + "\"ABC\",-1)", "ABC"},      {RIGHT + "\"ABCDE\",2)", "DE"},
      {RIGHT + "\"ABC\",0)", ""},         {RIGHT + "\"ABC\",9)", "ABC"},      {MID + "\"ABCDE\",2)", "BCDE"},
      {MID + "\"ABCDE\",2,2)", "BC"},     {MID + "\"ABCDE\",0,2)", "AB"},     {MID + "\"ABCDE\",6)", ""},
      {MID + "\"ABCDE\",5,9)", "E"},      {STRING + "3,\"AB\")", "ABABAB"},   {STRING + "0,\"AB\")", ""},
      {STRING + "5,\"\")", ""},           {STRING + "1,\"AB\")", "AB"},
      {STRING + "7,\"-\")", "-------"},  {STRING + "5,\"ABC\")", "ABCABCABCABCABC"},
      {STRING + "2,\"XY\"+\"Z\")", "XYZXYZ"},
      {LEFT + MID + "\"ABCDE\",2),3)", "BCD"},
      // Later arguments may use the accumulator without disturbing the string.
      {MID + "\"ABCDE\",2," + LEN + "\"XY\")", "BC"},
      {LEFT + "\"ABCDE\"," + LEN + "\"XYZ\")+\"!\"", "ABC!"},
  };
  for (const auto& c : cases) EXPECT_EQ(string(c.text), c.result) << c.text;
  std::string abc85;
  for (int i = 0; i < 85; ++i) abc85 += "ABC";
  // 85 copies of three bytes make exactly 255, the longest string allowed; 128 copies of two make
  // 256 and raise error 19.
  EXPECT_EQ(string(STRING + "85,\"ABC\")"), abc85);
  EXPECT_EQ(string(STRING + "255,\"Q\")"), std::string(255, 'Q'));
  EXPECT_EQ(eval_error(STRING + "128,\"AB\")"), 19);
}

// A start of 0 searches from the first character, and a start past the end finds nothing. In "AAB"
// the match begun at position 1 fails on its second character, so the search must resume at 2.
TEST_F(StringFunctionsTest, Instr) {
  const struct {
    std::string args;
    int32_t position;
  } cases[] = {
      {"\"HELLO\",\"L\")", 3},   {"\"HELLO\",\"L\",4)", 4}, {"\"HELLO\",\"LO\")", 4}, {"\"HELLO\",\"X\")", 0},
      {"\"HELLO\",\"\")", 0},    {"\"HELLO\",\"L\",9)", 0}, {"\"AB\",\"ABC\")", 0},   {"\"HELLO\",\"H\",0)", 1},
      {"\"HELLO\",\"H\",-1)", 0}, {"\"AAB\",\"AB\")", 2},
      {"\"HELLO\",\"L\"," + LEN + "\"ABCD\")", 4},
  };
  for (const auto& c : cases) EXPECT_EQ(number(INSTR + c.args), I(c.position)) << c.args;
}

// Error 5 is a missing comma, 6 a wrong argument type and 27 a missing closing bracket, which is
// also what a fourth MID argument gives.
TEST_F(StringFunctionsTest, ArgumentErrors) {
  const struct {
    std::string text;
    int error;
  } cases[] = {
      {LEFT + "\"AB\" 2)", 5},   {LEFT + "\"AB\",2", 27},  {LEFT + "1,2)", 6},      {LEFT + "\"AB\",\"C\")", 6},
      {STRING + "\"A\",1)", 6},  {STRING + "2 \"A\")", 5}, {INSTR + "\"A\")", 5},   {MID + "\"AB\",1,2,3)", 27},
  };
  for (const auto& c : cases) EXPECT_EQ(eval_error(c.text), c.error) << c.text;
}

TEST_F(StringFunctionsTest, StringVariablesAsArguments) {
  let("A$=\"ABCDEF\"");
  EXPECT_EQ(string(RIGHT + "A$,3)+" + LEFT + "A$,1)"), "DEFA");
  EXPECT_EQ(string("A$"), "ABCDEF");
  // The stack pointer is back at the top of memory, so every saved operand has been popped.
  EXPECT_EQ(in.sp, 0x10000u);
}

}  // namespace
}  // namespace kvo::test
