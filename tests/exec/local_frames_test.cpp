// LocalFrames pushed and popped at any stack pointer: the numeric frame is
// read back as two host words unless it reaches the top of memory, where
// each field is read on its own, wrapping. Both must restore the variable
// and leave the same bytes and stack pointer.
#include "exec/local_frames.h"

#include <gtest/gtest.h>

#include <vector>

#include "exec/frames.h"
#include "exec/program_fixture.h"

namespace kvo::test {
namespace {

using LocalFramesTest = ProgramTest;

std::vector<uint8_t> memory_image(const Interpreter& in) {
  std::vector<uint8_t> v(0x10000);
  for (uint32_t a = 0; a < 0x10000; ++a) v[a] = in.mem.byte(uint16_t(a));
  return v;
}

// A variable's value, saved, overwritten and restored through a frame
// pushed at stack pointer sp, by the given pop.
struct FrameCase {
  const char* what;
  uint8_t type;
  uint32_t sp;
};

constexpr FrameCase kCases[] = {
    {"integer, mid-memory", type_code::kInteger, 0x8000},
    {"integer, frame across a 64-byte block", type_code::kInteger, 0x8045},
    {"integer, frame ending at the top", type_code::kInteger, 0x10000},
    {"integer, frame one byte short of the top", type_code::kInteger, 0xFFFF},
    {"integer, frame wrapping round the top", type_code::kInteger, 0x0004},
    {"real, mid-memory", type_code::kReal, 0x9001},
    {"real, frame wrapping round the top", type_code::kReal, 0x0008},
    {"byte, frame ending at the top", type_code::kByte, 0x10000},
};

Number saved_value(uint8_t type) {
  switch (type) {
    case type_code::kReal: return Number{0x40000000, 0x81};  // 3
    case type_code::kByte: return int_value(0xA5);
    default: return int_value(-123456789);
  }
}

TEST_F(LocalFramesTest, NumericFrameRestoresItsVariableAtAnyStackPointer) {
  constexpr uint16_t kVariable = 0x3000;
  for (const FrameCase& c : kCases) {
    SCOPED_TRACE(c.what);
    // Both pops from the same memory: the whole image must agree after.
    std::vector<uint8_t> images[2];
    uint32_t stack_pointers[2];
    for (int by_fields = 0; by_fields < 2; ++by_fields) {
      in.ws.set_heap_top(0x1000);
      const VariableRef var{kVariable, c.type};
      store_number(in, var, saved_value(c.type));
      in.sp = c.sp;
      push_local(in, var);
      EXPECT_EQ(in.sp, moved_stack_pointer(c.sp, -frame::kLocalNumberSize));
      EXPECT_EQ(in.mem.word(uint16_t(in.sp)), frame::kLocalTag);
      store_number(in, var, int_value(7));
      if (by_fields) {
        pop_local_by_fields(in);
      } else {
        pop_local(in);
      }
      EXPECT_EQ(load_numeric(in, var), saved_value(c.type));
      stack_pointers[by_fields] = in.sp;
      images[by_fields] = memory_image(in);
    }
    EXPECT_EQ(stack_pointers[0], stack_pointers[1]);
    EXPECT_TRUE(images[0] == images[1]);
  }
}

TEST_F(LocalFramesTest, NestedCallsRestoreStringIntegerAndRealFrames) {
  // The first frame of a run sits right under HIMEM = &10000.
  load("10 S$=\"abc\":X%=5:R=1.5:PROCp:PRINT S$;X%;R\n"
       "20 DEF PROCp:LOCAL S$,X%,R:S$=\"long enough\":X%=9:R=-2:PROCq(1,\"zz\"):ENDPROC\n"
       "30 DEF PROCq(X%,S$):LOCAL R:R=X%/4:PRINT S$;X%;R:ENDPROC\n");
  run();
  EXPECT_EQ(error_number(), -1);
  EXPECT_EQ(shown, "zz10.25\nabc51.5\n");
}

}  // namespace
}  // namespace kvo::test
