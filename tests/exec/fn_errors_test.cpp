// Errors raised inside FN bodies, which run a statement loop of their own in
// the middle of an expression: which loop resumes at the ON ERROR text, and
// what is left of the caller.
#include "exec/program_fixture.h"

namespace kvo::test {
namespace {

using FnErrorsTest = ProgramTest;

TEST_F(FnErrorsTest, TrappingInsideAndOutsideFnBodies) {
  const struct {
    const char* what;
    const char* listing;
    const char* output;
  } cases[] = {
      {"a global handler abandons the calling statement",
       "10 ON ERROR PRINT \"T\";ERR;ERL:END\n20 PRINT \"A\";FNf:PRINT \"B\"\n30 DEF FNf=1/0\n", "AT1830\n"},
      {"ON ERROR LOCAL inside the body returns from the FN",
       "10 PRINT FNg+1\n20 END\n30 DEF FNg\n40 ON ERROR LOCAL =99\n50 =1/0\n", "       100\n"},
      {"the handler is restored when the FN returns",
       "10 ON ERROR PRINT \"OUTER\":END\n20 X=FNg\n30 PRINT X:Y=1/0\n40 DEF FNg\n50 ON ERROR LOCAL =7\n60 =1/0\n",
       "         7\nOUTER\n"},
      {"nested FN calls unwind to the handler's level",
       "10 ON ERROR PRINT \"T\";ERR:END\n20 PRINT FNa(3)\n30 DEF FNa(N%)=1/N%+FNa(N%-1)\n", "T18\n"},
      {"a trapped error in an FN within a FOR keeps the loop going",
       "10 FOR I%=1 TO 3\n20 ON ERROR LOCAL PRINT \"E\";:NEXT:END\n30 PRINT ;FNr(I%);\n40 NEXT:END\n"
       "50 DEF FNr(A%)=10/(A%-2)\n",
       "-10E10"},
  };
  for (const auto& c : cases) {
    load(c.listing);
    run();
    EXPECT_EQ(error_number(), -1) << c.what;
    EXPECT_EQ(shown, c.output) << c.what;
  }
}

TEST_F(FnErrorsTest, UntrappedErrorsLeaveTheFnBody) {
  load("10 PRINT FNf\n20 DEF FNf=1/0\n");
  run();
  EXPECT_EQ(error_number(), err::kDivisionByZero);
  load("10 ON ERROR PRINT \"TRAPPED\":END\n20 PRINT FNr\n30 DEF FNr=FNr\n");
  run();
  EXPECT_EQ(error_number(), err::kNoRoom);  // error 0 is never trapped
  EXPECT_EQ(shown.find("TRAPPED"), std::string::npos);
}

}  // namespace
}  // namespace kvo::test
