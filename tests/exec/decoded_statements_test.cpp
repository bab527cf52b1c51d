// Pre-decoded statements: which forms are decoded, what retires an entry,
// and that programs behave the same, errors included, with the decoded
// forms and with the caches off.
#include "exec/decoded_statements.h"

#include "core/program_store.h"
#include "exec/program_fixture.h"

namespace kvo::test {
namespace {

class DecodedStatementTest : public ProgramTest {
 protected:
  // Runs line 10 (which makes the variables), then decodes the first
  // statement of line 20.
  DecodedStatement decode_line_20(const std::string& listing) {
    load(listing);
    run();
    DecodedStatement entry;
    decode_statement(in, entry, line_text(20));
    return entry;
  }

  uint16_t line_text(uint16_t number) {
    const LineSearch at = find_line(in, number);
    EXPECT_TRUE(at.found) << number;
    return uint16_t(at.position + kLineTextOffset);
  }
};

constexpr const char* kVariables = "10 A=1:B%=2:ALPHA=3:A$=\"s\":DIM M(3),N(2,2),S$(2):END\n";

TEST_F(DecodedStatementTest, DecodesTheCommonFormsAndLeavesTheRestToTheText) {
  const struct {
    const char* statement;
    DecodedKind kind;
  } cases[] = {
      {"A=B%+1", DecodedKind::kAssignNumber},
      {"LET ALPHA = 2", DecodedKind::kAssignNumber},
      {"C%=4", DecodedKind::kAssignNumber},  // a resident integer
      {"M(A+1)=5", DecodedKind::kAssignElement},
      {"IF A THEN 30 ELSE PRINT", DecodedKind::kIf},
      {"GOTO 30", DecodedKind::kGoto},
      {"GOSUB 30:PRINT", DecodedKind::kGosub},
      {"NEXT", DecodedKind::kNext},
      {"NEXT ALPHA", DecodedKind::kNext},
      {"FOR A=1 TO 3", DecodedKind::kFor},
      {"A$=A$+\"t\"", DecodedKind::kAssignString},
      {"S$(1)=\"t\"", DecodedKind::kAssignElement},
      {"N(A,B%)=1", DecodedKind::kAssignElement},
      {"A?1=2", DecodedKind::kText},         // indirection after the name
      {"?A=1", DecodedKind::kText},
      {"NEW=1", DecodedKind::kText},         // no such variable yet
      {"A", DecodedKind::kText},             // no `=`: the handler's "Mistake"
      {"GOTO 40", DecodedKind::kText},       // no such line
      {"GOTO 30 PRINT", DecodedKind::kText}, // the handler's "Syntax error"
      {"NEXT A,B%", DecodedKind::kNext},
      {"NEXT A,B%,ALPHA:PRINT", DecodedKind::kNext},
      {"NEXT A,B%,ALPHA,A", DecodedKind::kText},  // more names than an entry holds
      {"NEXT A, B%", DecodedKind::kText},         // a space after the comma
      {"NEXT A,", DecodedKind::kText},
      {"NEXT A,Q", DecodedKind::kText},
      {"REPEAT", DecodedKind::kRepeat},
      {"UNTIL A=1", DecodedKind::kUntil},
      {"RETURN", DecodedKind::kReturn},
      {"ON A GOTO 30,30", DecodedKind::kOn},  // the lines are decoded when it first runs
      {"ON ERROR PRINT", DecodedKind::kText},
      {"FOR A$=1 TO 2", DecodedKind::kText},
      {"FOR Q=1 TO 2", DecodedKind::kText},  // FOR makes Q
      {"PRINT A", DecodedKind::kText},
  };
  for (const auto& c : cases) {
    const std::string listing = std::string(kVariables) + "20 " + c.statement + "\n30 END\n";
    EXPECT_EQ(int(decode_line_20(listing).kind), int(c.kind)) << c.statement;
  }
}

// A statement that creates its variable is decoded again the next time it
// runs (its entry has no epoch) instead of being left to the text for good.
TEST_F(DecodedStatementTest, AStatementThatCreatesItsVariableIsDecodedAgainLater) {
  const struct {
    const char* statement;
    bool again;
  } cases[] = {
      {"XNEW=1", true}, {"LET XNEW=1", true}, {"FOR Q=1 TO 2", true}, {"NEW=1", false}, {"A?1=2", false}, {"PRINT A", false},
  };
  for (const auto& c : cases) {
    const DecodedStatement entry = decode_line_20(std::string(kVariables) + "20 " + c.statement + "\n30 END\n");
    EXPECT_EQ(int(entry.kind), int(DecodedKind::kText)) << c.statement;
    EXPECT_EQ(entry.epoch == 0, c.again) << c.statement;
  }
}

TEST_F(DecodedStatementTest, AWriteToAByteItReadRetiresTheEntryAndAValueWriteDoesNot) {
  const DecodedStatement entry = decode_line_20(std::string(kVariables) + "20 ALPHA=2\n30 END\n");
  ASSERT_EQ(int(entry.kind), int(DecodedKind::kAssignNumber));
  WriteTracker& writes = in.mem.writes();
  in.mem.set_dword(entry.address, 0x12345678);  // the variable's value
  EXPECT_EQ(entry.epoch, writes.epoch());
  const uint16_t name = line_text(20);
  in.mem.set_byte(uint16_t(name + 4), in.mem.byte(uint16_t(name + 4)));  // its name in the text, unchanged
  EXPECT_NE(entry.epoch, writes.epoch());
}

// The decoded forms on and off: the same output, error and ERL.
TEST_F(DecodedStatementTest, ProgramsBehaveAsWithTheCachesOff) {
  const char* programs[] = {
      "10 FOR I%=1 TO 3:K=0:REPEAT K=K+I%:UNTIL K>5:PRINT ;K;:NEXT I%\n",
      "10 A$=\"\":FOR I=1 TO 300:A$=A$+\"ab\":NEXT\n",                // "String too long"
      "10 A$=\"x\":B$=A$:A$=1\n",                                     // "Type mismatch"
      "10 DIM M(4):FOR I=0 TO 5:M(I)=I*2:PRINT ;M(I);:NEXT\n",      // "Subscript" on the way
      "10 DIM M(2,2):FOR I=0 TO 2:M(I)=1:NEXT\n",                    // "Missing ," from the element
      "10 FOR I=1 TO 2:FOR J=1 TO 3:PRINT ;I;J;:NEXT I\n",           // NEXT I drops J's loop
      "10 FOR I=1 TO 2:NEXT J\n20 J=1:FOR I=1 TO 2:NEXT J\n",        // "Can't match FOR"
      "10 N%=0\n20 N%=N%+1:IF N%<4 THEN 20 ELSE 30\n30 GOSUB 50:PRINT ;N%:END\n50 N%=N%*2:RETURN\n",
      "10 IF 0 THEN 20 ELSE 40\n20 PRINT \"no\"\n",                  // "No such line" from ELSE
      "10 ON ERROR PRINT \"E\";ERR;ERL:END\n20 A%=2147483647:A%=A%+1\n",  // "Too big" storing
      "10 GOSUB 10\n",                                               // GOSUB until "No room"
      "10 FOR I%=1 TO 2:FOR J%=1 TO 2:PRINT ;I%;J%;:NEXT J%,I%:PRINT \"end\"\n",
      "10 FOR I%=1 TO 2:FOR J%=1 TO 2:NEXT I%,J%\n",                // "Can't match FOR" from the second name
      "10 FOR I%=1 TO 2:FOR J%=1 TO 2:NEXT J%,I%,J%\n",             // "No FOR" after both loops ended
      "10 UNTIL 1\n",                                               // "No REPEAT"
      "10 RETURN\n",                                                // "No GOSUB"
      "10 REPEAT:GOSUB 30:UNTIL CT%>3:END\n30 CT%=CT%+1:PRINT ;CT%;:RETURN\n",
      "10 FOR I%=0 TO 4:ON I% GOSUB 30,40 , 50 ELSE PRINT \"else\";I%\n20 NEXT:END\n30 PRINT \"a\":RETURN\n"
      "40 PRINT \"b\":RETURN\n50 PRINT \"c\":RETURN\n",
      "10 FOR I%=1 TO 3:ON I% GOTO 30,40\n20 NEXT:END\n30 PRINT \"a\":GOTO 20\n40 PRINT \"b\":GOTO 20\n",  // "ON range"
      "10 FOR I%=1 TO 6:ON I% GOTO 20,20,20,20,20,40\n20 PRINT ;I%;:NEXT:END\n40 PRINT \"six\"\n",
      "10 FOR I%=1 TO 2:ON I% GOTO 20,70\n20 PRINT \"x\":NEXT\n",  // "No such line" for the second
      "10 FOR I%=1 TO 2:ON I% PROCa,PROCb:NEXT:END\n20 DEF PROCa:PRINT \"a\":ENDPROC\n30 DEF PROCb:PRINT \"b\":ENDPROC\n",
      "10 ON 1 PRINT\n",                                            // "ON syntax"
      "10 FOR I=1 TO 3:XNEW=I*2:FOR QNEW=1 TO I:NEXT:NEXT:PRINT XNEW;QNEW\n",
      "10 X=1:TRACE ON:FOR I=1 TO 2\n20 X=X*3:IF X<20 THEN 20\n30 NEXT:TRACE OFF:PRINT X\n",
  };
  for (const char* program : programs) {
    load(program);
    run();
    const std::string decoded_shown = shown;
    const int decoded_error = error_number(), decoded_erl = in.ws.erl();
    in.caches.set_enabled(false);
    load(program);
    run();
    EXPECT_EQ(shown, decoded_shown) << program;
    EXPECT_EQ(error_number(), decoded_error) << program;
    EXPECT_EQ(in.ws.erl(), decoded_erl) << program;
    in.caches.set_enabled(true);
  }
}

}  // namespace
}  // namespace kvo::test
