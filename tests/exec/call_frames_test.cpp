// The bytes a call leaves on the machine stack, which programs and machine
// code can see: ProcFrame, the LocalFrames of parameters and LOCALs, and the
// arguments waiting to be assigned. A STOP inside the body leaves them in
// memory below HIMEM.
#include "exec/frames.h"
#include "exec/program_fixture.h"

#include <string>
#include <vector>

namespace kvo::test {
namespace {

using CallFramesTest = ProgramTest;

std::vector<uint8_t> bytes_at(const Interpreter& in, uint32_t from, int count) {
  std::vector<uint8_t> v;
  for (int i = 0; i < count; ++i) v.push_back(in.mem.byte(uint16_t(from + i)));
  return v;
}

TEST_F(CallFramesTest, ParametersAndLocalsAreSavedInTheirFrames) {
  load("10 A%=&11223344:B=1.5:S$=\"xy\"\n20 PROCp(7,\"q\")\n30 DEF PROCp(A%,S$):LOCAL B:STOP\n");
  run();
  const uint32_t himem = in.ws.himem();
  // ProcFrame: tag, then the position after the call's `)`.
  const uint16_t tag = frame::kProcTag;
  EXPECT_EQ(in.mem.word(uint16_t(himem - 4)), tag);
  EXPECT_EQ(in.mem.byte(uint16_t(in.mem.word(uint16_t(himem - 2)) - 1)), ')');
  // A%: the static integer at 4, integer type, high word, low word.
  EXPECT_EQ(bytes_at(in, himem - 14, 10),
            (std::vector<uint8_t>{0xE6, 0xC0, 0x04, 0x00, 0x00, 0x04, 0x22, 0x11, 0x44, 0x33}));
  // S$: its descriptor, length 2, type &81, the saved bytes.
  const std::vector<uint8_t> s = bytes_at(in, himem - 22, 8);
  EXPECT_EQ((std::vector<uint8_t>{s[0], s[1], s[4], s[5], s[6], s[7]}),
            (std::vector<uint8_t>{0xE6, 0xC0, 0x02, 0x81, 'x', 'y'}));
  const uint16_t descriptor = uint16_t(s[2] | s[3] << 8);
  EXPECT_EQ(in.mem.byte(descriptor), 1);  // S$ now holds the argument "q"
  EXPECT_EQ(in.mem.byte(in.mem.word(uint16_t(descriptor + 2))), 'q');
  // B: real 1.5 saved (exponent &80, mantissa &40000000), now 0.
  const std::vector<uint8_t> b = bytes_at(in, himem - 32, 10);
  EXPECT_EQ((std::vector<uint8_t>{b[0], b[1], b[4], b[5], b[6], b[7], b[8], b[9]}),
            (std::vector<uint8_t>{0xE6, 0xC0, 0x80, 0x05, 0x00, 0x40, 0x00, 0x00}));
  EXPECT_EQ(bytes_at(in, uint16_t(b[2] | b[3] << 8), 5), (std::vector<uint8_t>(5, 0)));
}

TEST_F(CallFramesTest, ArgumentsWaitBelowTheSavedParameters) {
  // Without a LOCAL the arguments' bytes are still there: 7 as exponent 0
  // and its word, then "q" as a waiting string (code 0, length, bytes).
  load("10 PROCp(7,\"q\")\n20 DEF PROCp(A%,S$):STOP\n");
  run();
  const uint32_t himem = in.ws.himem();
  const uint32_t frames = 4 + 10 + 6;  // ProcFrame, A%, S$ (empty)
  EXPECT_EQ(bytes_at(in, himem - frames - 5, 5), (std::vector<uint8_t>{0x00, 0x07, 0x00, 0x00, 0x00}));
  EXPECT_EQ(bytes_at(in, himem - frames - 8, 3), (std::vector<uint8_t>{0x00, 0x01, 'q'}));
}

TEST_F(CallFramesTest, CachedNumericListLeavesTheBytesOfTheFirstCall) {
  // Stopped in the first call, which reads the formal list from the text
  // (and caches it, B existing already), or in the second, which passes its
  // arguments through the cached list (D%, which RUN leaves alone, says
  // which): the frames and what the arguments left under HIMEM are the same
  // bytes but for the return position.
  std::vector<uint8_t> stacks[2];
  for (uint32_t calls_before = 0; calls_before < 2; ++calls_before) {
    SCOPED_TRACE(calls_before);
    load("10 A%=0:B=0:PROCp(7, 2.5 ):PROCp(7, 2.5 )\n20 DEF PROCp(A%,B):D%=D%-1:IF D%<0 THEN STOP\n30 ENDPROC\n");
    in.mem.set_dword(4 * ('D' - '@'), calls_before);
    run();
    const uint32_t himem = in.ws.himem();
    EXPECT_EQ(in.mem.dword(4 * ('A' - '@')), 7u);
    // The ProcFrame, A%'s and B's LocalFrames; below them the arguments'
    // bytes, partly overwritten by the pending operands of D%'s statements.
    EXPECT_EQ(in.mem.word(uint16_t(himem - 4)), frame::kProcTag);
    EXPECT_EQ(in.mem.word(uint16_t(himem - 14)), frame::kLocalTag);
    EXPECT_EQ(in.mem.word(uint16_t(himem - 24)), frame::kLocalTag);
    EXPECT_EQ(in.mem.byte(uint16_t(himem - 34)), 0x81);  // 2.5's exponent
    stacks[calls_before] = bytes_at(in, himem - 64, 62);  // all but the return position
  }
  EXPECT_EQ(stacks[0], stacks[1]);
}

TEST_F(CallFramesTest, FnFrameHoldsTheReturnPosition) {
  load("10 X=FNf(1)+2\n20 DEF FNf(N):STOP\n");
  run();
  const uint32_t himem = in.ws.himem();
  // Below the FnFrame's caller lie the evaluator's own bytes; find the frame
  // by its tag just above the parameter's LocalFrame.
  uint32_t at = himem;
  while (at > himem - 64 && !(in.mem.word(uint16_t(at)) == frame::kFnTag &&
                              in.mem.word(uint16_t(at - 10)) == frame::kLocalTag))
    --at;
  ASSERT_GT(at, himem - 64);
  EXPECT_EQ(in.mem.byte(uint16_t(in.mem.word(uint16_t(at + 2)) - 1)), ')');
  EXPECT_EQ(bytes_at(in, at - 10 + 4, 2), (std::vector<uint8_t>{0x00, 0x05}));  // N was 0, a real slot
}

TEST_F(CallFramesTest, ReturnPositionIsStoredOnceTheArgumentsArePassed) {
  // Stopped inside an argument, the ProcFrame under HIMEM holds 0 where the
  // return position goes; a call without arguments holds it at once.
  struct Case {
    const char* listing;
    bool stored;
  };
  const Case cases[] = {
      {"10 PROCp(FNstop)\n20 DEF PROCp(A%):ENDPROC\n30 DEF FNstop:STOP\n", false},
      {"10 PROCp\n20 DEF PROCp:STOP\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listing);
    load(c.listing);
    run();
    const uint32_t himem = in.ws.himem();
    EXPECT_EQ(in.mem.word(uint16_t(himem - 4)), frame::kProcTag);
    const uint16_t back = in.mem.word(uint16_t(himem - 2));
    if (c.stored) {
      EXPECT_EQ(in.mem.byte(uint16_t(back - 1)), 'p');  // just after the call's name
    } else {
      EXPECT_EQ(back, 0);
    }
  }
}

}  // namespace
}  // namespace kvo::test
