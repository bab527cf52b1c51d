// Element assignments, decoded by the statement loop: several subscripts,
// string elements, lone-variable subscripts (and a variable plus or minus
// a constant), and the errors of the text,
// each program run in a loop (so that its statements run decoded) and with
// the caches off.
#include "exec/program_fixture.h"
#include "support/basic_error.h"

namespace kvo::test {
namespace {

class ElementAssignmentTest : public ProgramTest {};

TEST_F(ElementAssignmentTest, ValuesAndErrorsAreTheTextsWithTheCachesOnAndOff) {
  const struct {
    const char* program;
    const char* shown;
    int error;
  } cases[] = {
      {"10 DIM G%(2,3):FOR I%=0 TO 2:FOR J%=0 TO 3:G%(I%,J%)=I%*10+J%:NEXT:NEXT\n"
       "20 PRINT ;G%(2,3);G%(1,0);G%(0,2)\n",
       "23102\n", kNoError},
      {"10 DIM R(1,1,1):FOR K%=0 TO 7:R(K% DIV 4,K% DIV 2 MOD 2,K% MOD 2)=K%/2:NEXT:PRINT ;R(1,0,1);R(0,1,1)\n",
       "2.51.5\n", kNoError},
      {"10 DIM S$(3),T$(1,2):FOR I%=0 TO 3:S$(I%)=S$(I%)+CHR$(65+I%)+\"-\":T$(I% MOD 2,I% MOD 3)=S$(I%):NEXT\n"
       "20 FOR I%=0 TO 3:S$(I%)=S$(I%)+S$(3-I%):NEXT:PRINT S$(0);S$(3);T$(1,0)\n",
       "A-D-D-A-D-D-\n", kNoError},
      {"10 DIM X%(3),B%(4,4):FOR I%=0 TO 3:X%(I%)=I%+1:B%(X%(I%),X%(3-I%))=I%:NEXT:PRINT ;B%(1,4);B%(4,1)\n",
       "03\n", kNoError},
      {"10 DIM G%(2,2):FOR I%=0 TO 2:G%( I% , 2-I% ) = I%:G%(I%,0)=&4000+I%:G%(I%,0)?1=9:NEXT\n"
       "20 PRINT ;G%(2,0);G%(1,1);?&4003\n",
       "1638619\n", kNoError},
      {"10 DIM G%(2,2):FOR I%=0 TO 3:G%(1,I%)=I%:NEXT\n", "", err::kSubscript},
      {"10 DIM G%(2,2):FOR I%=0 TO 3:G%(I%)=I%:NEXT\n", "", err::kMissingComma},
      {"10 DIM M(2):FOR I%=0 TO 3:M(I%,1)=I%:NEXT\n", "", err::kMissingBracket},
      {"10 DIM S$(2):FOR I%=0 TO 3:S$(I%)=I%:NEXT\n", "", err::kTypeMismatch},
      {"10 DIM M(2):FOR I%=0 TO 3:M(I%)=\"x\":NEXT\n", "", err::kTypeMismatch},
      {"10 DIM M(2):FOR I%=0 TO 3:M(I%)+1:NEXT\n", "", err::kMistake},
      {"10 DIM M(2):I=1E10:FOR K%=0 TO 2:M(I)=1:NEXT\n", "", err::kTooBig},
      {"10 DIM M(3):FOR I=0 TO 3.5 STEP 0.5:M(I)=M(I)+1:NEXT:PRINT ;M(0);M(3)\n", "22\n", kNoError},
      {"10 ON ERROR PRINT ;ERR;\" \";ERL:END\n20 DIM M(2):FOR I%=0 TO 2:M(I%)=I%:NEXT:M(-1)=1\n", "15 20\n",
       kNoError},
      // A variable plus or minus a constant, decoded with its statement.
      {"10 DIM A%(5):FOR J%=0 TO 4:A%(J%+1)=A%(J%)+J%:NEXT:PRINT ;A%(5);A%(3)\n", "103\n", kNoError},
      {"10 DIM A%(5):FOR J%=5 TO 1 STEP -1:A%( J% - 1 ) = J%:NEXT:PRINT ;A%(0);A%(4)\n", "15\n", kNoError},
      {"10 DIM M(4):X=0.5:FOR K%=0 TO 2:M(X+1)=M(X+1)+1:X=X+1:NEXT:PRINT ;M(1);M(2);M(3)\n", "111\n", kNoError},
      {"10 DIM S$(3):FOR J%=0 TO 2:S$(J%+1)=S$(J%)+\"s\":NEXT:PRINT S$(3)\n", "sss\n", kNoError},
      {"10 DIM M(3):FOR J%=0 TO 2:M(J%+1E0)=J%:M(J%+-1+1)=J%:NEXT:PRINT ;M(2);M(1)\n", "21\n", kNoError},
      {"10 DIM M(2):K%=2147483647:FOR I%=0 TO 1:M(K%+1)=1:NEXT\n", "", err::kTooBig},
      // A constant that reads as a real or raises is left to the text.
      {"10 DIM M(3):FOR J%=0 TO 1:M(J%+1.5)=J%:M(J%+1E0)=M(J%+1E0)+1:NEXT:PRINT ;M(1);M(2)\n", "12\n", kNoError},
      {"10 ON ERROR PRINT ;ERR;\" \";X%:END\n20 DIM M(2):FOR X%=0 TO 1:M(X%+1E99)=1:NEXT\n", "20 0\n", kNoError},
      // An array not dimensioned is its error before the constant's.
      {"10 ON ERROR PRINT ;ERR;\" \";:IF F=0 THEN F=1:GOTO 30 ELSE END\n15 F=0\n20 Q(0)=0\n"
       "30 FOR X%=0 TO 1:Q(X%+1E99)=1:NEXT\n",
       "14 14 ", kNoError},
      {"10 DIM M(2):FOR J%=0 TO 3:M(J%+1)=1:NEXT\n", "", err::kSubscript},
      {"10 DIM M(2):FOR J%=0 TO 1:M(J%-1)=1:NEXT\n", "", err::kSubscript},
      {"10 DIM G%(2,2):FOR J%=0 TO 1:G%(J%+1)=1:NEXT\n", "", err::kMissingComma},
      {"10 FOR J%=0 TO 1:Q%(J%+1)=1:NEXT\n", "", err::kArray},
  };
  for (const auto& c : cases) {
    for (const bool caches : {true, false}) {
      SCOPED_TRACE(std::string(c.program) + (caches ? " (caches on)" : " (caches off)"));
      in.caches.set_enabled(caches);
      load(c.program);
      run();
      EXPECT_EQ(shown, c.shown);
      EXPECT_EQ(error_number(), c.error);
    }
  }
}

}  // namespace
}  // namespace kvo::test
