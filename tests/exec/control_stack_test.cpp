// The control stack: frames pushed and removed by GOSUB, FOR, REPEAT, PROC,
// FN and LOCAL, the errors of a frame that is not there, and the ON ERROR
// LOCAL frames that every unwinding statement removes first.
#include "exec/control_stack.h"

#include "exec/machine_stack.h"
#include "exec/program_fixture.h"

namespace kvo::test {
namespace {

using ControlStackTest = ProgramTest;

TEST_F(ControlStackTest, BalancedProgramsLeaveTheStackEmpty) {
  const struct {
    const char* what;
    const char* listing;
    const char* output;
  } cases[] = {
      {"nested FOR, one NEXT for both", "10 FOR I%=1 TO 2:FOR J%=1 TO 2:PRINT ;I%;J%;:NEXT J%,I%\n", "11122122"},
      {"GOSUB inside REPEAT", "10 REPEAT:GOSUB 30:UNTIL N%=3:END\n30 N%=N%+1:PRINT ;N%;:RETURN\n", "123"},
      {"recursive PROC with LOCAL",
       "10 PROCr(3):PRINT ;X%:END\n20 DEF PROCr(N%):LOCAL X%:X%=N%:PRINT ;X%;\n30 IF N%>1 PROCr(N%-1)\n40 ENDPROC\n",
       "3210\n"},
      {"FN inside FOR", "10 FOR I%=1 TO 3:PRINT ;FNd(I%);:NEXT:END\n20 DEF FNd(A%)=A%*2\n", "246"},
  };
  for (const auto& c : cases) {
    load(c.listing);
    run();
    EXPECT_EQ(error_number(), -1) << c.what;
    EXPECT_EQ(shown, c.output) << c.what;
    EXPECT_EQ(in.sp, in.ws.himem()) << c.what;
  }
}

TEST_F(ControlStackTest, StatementsWithoutTheirFrameRaiseTheirErrors) {
  const struct {
    const char* listing;
    int error;
  } cases[] = {
      {"10 RETURN\n", err::kNoGosub},
      {"10 UNTIL TRUE\n", err::kNoRepeat},
      {"10 NEXT\n", err::kNoFor},
      {"10 FOR I%=1 TO 2:NEXT J%\n", err::kCantMatchFor},
      {"10 ENDPROC\n", err::kNoProc},
      {"10 LOCAL A%\n", err::kNotLocal},
      {"10 GOSUB 20\n20 UNTIL TRUE\n", err::kNoRepeat},   // the GOSUB frame is in the way
      {"10 REPEAT:RETURN\n", err::kNoGosub},              // and the REPEAT frame
      {"10 FOR A$=1 TO 2\n", err::kForVariable},
      {"10 FOR I%=1\n", err::kNoTo},
      {"10 PROCr\n20 DEF PROCr:PROCr\n", err::kNoRoom},  // recursion until the room check
  };
  for (const auto& c : cases) {
    load(c.listing);
    run();
    EXPECT_EQ(error_number(), c.error) << c.listing;
  }
}

TEST_F(ControlStackTest, UnwindingRemovesOnErrorLocalFramesAndRestoresTheHandler) {
  in.sp = in.ws.himem();
  in.ws.set_on_error_text(0x1234);
  in.ws.set_error_stack_level(0);
  // Two ON ERROR LOCAL frames, each saving the handler in force before it.
  for (uint16_t text : {uint16_t(0x2000), uint16_t(0x3000)}) {
    push_word(in, in.ws.on_error_text());
    push_word(in, in.ws.error_stack_level());
    push_word(in, frame::kErrorLocalTag);
    in.ws.set_on_error_text(text);
    in.ws.set_error_stack_level(uint16_t(in.sp));
  }
  push_word(in, 0x4444);  // a GOSUB frame below them stays
  push_word(in, frame::kGosubTag);
  const uint32_t gosub_sp = in.sp;
  unwind_error_local_frames(in);
  EXPECT_EQ(in.sp, gosub_sp);  // not an ErrorLocalFrame on top: nothing happens
  drop_frame(in, frame::kGosubSize);
  unwind_error_local_frames(in);
  EXPECT_EQ(in.sp, in.ws.himem());
  EXPECT_EQ(in.ws.on_error_text(), 0x1234);
  EXPECT_EQ(in.ws.error_stack_level(), 0);
}

TEST_F(ControlStackTest, EmptyStackShowsNoFrameWhateverLiesAboveIt) {
  in.sp = 0x10000;
  EXPECT_EQ(top_frame_tag(in), 0);
  in.sp = 0xFFFE;
  in.mem.set_word(0xFFFE, frame::kForTag);
  EXPECT_EQ(top_frame_tag(in, frame::kForSize), 0);  // too few bytes for a ForFrame
  EXPECT_EQ(top_frame_tag(in, 2), frame::kForTag);
}

}  // namespace
}  // namespace kvo::test
