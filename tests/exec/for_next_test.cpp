// NEXT's step of a ForFrame (step_for_frame) against the frozen reference
// arithmetic: for counters of every type, steps and limits that are
// integers, whole reals, fractions and huge reals, with the frame and the
// variable anywhere in memory, the result, the error, every byte of BASIC
// memory and the write tracker's epoch must be what add(), compare() and
// store_number give. KVO_DIFFERENTIAL_COUNT sets the number of frames.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "core/tokens.h"
#include "exec/control_flow.h"
#include "exec/control_stack.h"
#include "exec/frames.h"
#include "exec/program_fixture.h"
#include "values/arithmetic_reference.h"
#include "values/number_test_support.h"
#include "support/differential.h"

namespace kvo::test {
namespace {

namespace ref = arithmetic_reference;

uint32_t frame_count() { return test::differential_count(30000); }

// A fixed seed by default, so that a failure repeats.
struct Random : test::SplitMix {
  Random() : SplitMix{0xF0F0F0F0ull} {}
};

int32_t counting_integer(Random& r) {
  switch (r.below(6)) {
    case 0: return int32_t(r.below(21)) - 10;
    case 1: return int32_t(r.below(2001)) - 1000;
    case 2: return INT32_MAX - int32_t(r.below(20));
    case 3: return INT32_MIN + int32_t(r.below(20));
    case 4: return int32_t(r.next());
    default: return int32_t(r.below(1u << 20)) - (1 << 19);
  }
}

// Integers, the same as whole reals, fractions (x/4, x/10), reals of any
// size (the largest exponents overflow in the add) and the integer limits.
Number counting_number(Random& r) {
  switch (r.below(8)) {
    case 0:
    case 1:
    case 2: return int_value(counting_integer(r));
    case 3: return ref::ref_to_real(int_value(counting_integer(r)));
    case 4: return ref::ref_divide(int_value(counting_integer(r)), int_value(r.below(2) ? 4 : 10));
    case 5: return ref::ref_to_real(int_value(int32_t(r.below(2001)) - 1000));
    case 6: {
      const uint32_t sign = r.below(2) ? kSignBit : 0;
      const uint8_t exponent = r.below(4) == 0 ? uint8_t(0xFC + r.below(4)) : uint8_t(1 + r.below(255));
      return real_value(exponent, (uint32_t(r.next()) & 0x7FFFFFFF) | sign);
    }
    default: {
      const Number edges[] = {kFalse, int_value(1), int_value(-1), real_value(0x80, 0), real_value(0x80, kSignBit),
                              real_value(0x9E, 0x7FFFFFFE), real_value(0x9F, 0), real_value(0xA0, kSignBit),
                              int_value(INT32_MIN), int_value(INT32_MAX)};
      return edges[r.below(sizeof edges / sizeof edges[0])];
    }
  }
}

class ForStepTest : public ProgramTest {
 protected:
  using Image = std::array<uint8_t, 0x10000>;

  static void put(Image& m, uint16_t at, const void* bytes, unsigned count) {
    for (unsigned i = 0; i < count; ++i) m[uint16_t(at + i)] = static_cast<const uint8_t*>(bytes)[i];
  }
  static uint32_t dword_at(const Image& m, uint16_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | m[uint16_t(at + i)];
    return v;
  }

  // Lays a ForFrame at sp (as FOR pushes it) and the counter's bytes.
  void lay_out(uint16_t sp, uint16_t at, uint8_t type, Number value, Number step, Number limit) {
    Image& m = *reinterpret_cast<Image*>(in.mem.base());
    const uint16_t tag = frame::kForTag, loop_position = 0x1234;
    put(m, sp, &tag, 2);
    put(m, uint16_t(sp + frame::kForVariable), &at, 2);
    put(m, uint16_t(sp + frame::kForLoopPosition), &loop_position, 2);
    const uint8_t step_tail[2] = {step.exponent, type}, limit_tail[2] = {limit.exponent, type};
    put(m, uint16_t(sp + frame::kForStep), &step.word, 4);
    put(m, uint16_t(sp + frame::kForStep + 4), step_tail, 2);
    put(m, uint16_t(sp + frame::kForLimit), &limit.word, 4);
    put(m, uint16_t(sp + frame::kForLimit + 4), limit_tail, 2);
    put(m, at, &value.word, 4);
    m[uint16_t(at + 4)] = value.exponent;
    in.sp = sp;
  }

  // What the plain NEXT does to the image with the reference arithmetic:
  // the error it raises (kNoError), whether the loop has finished, and
  // which bytes it writes.
  struct Effect {
    int error = kNoError;
    bool finished = false;
    unsigned written = 0;
  };
  static Effect reference_step(Image& m, uint16_t at, uint8_t type, Number step, Number limit) {
    Effect e;
    Number next;
    e.error = error_of([&] {
      const Number value = type == type_code::kByte      ? int_value(m[at])
                           : type == type_code::kInteger ? int_value(int32_t(dword_at(m, at)))
                                                         : Number{dword_at(m, at), m[uint16_t(at + 4)]};
      next = ref::ref_add(value, step);
      if (type == type_code::kReal) {
        put(m, at, &next.word, 4);
        m[uint16_t(at + 4)] = next.exponent;
        e.written = 5;
      } else if (type == type_code::kInteger) {
        const int32_t v = ref::ref_to_int32(next);
        put(m, at, &v, 4);
        e.written = 4;
      } else if (type == type_code::kByte) {
        m[at] = uint8_t(ref::ref_to_int32(next));
        e.written = 1;
      } else {
        signal_error(err::kTypeMismatch);
      }
    });
    if (e.error == kNoError)
      e.finished = is_negative(step) ? ref::ref_compare(next, limit) < 0 : ref::ref_compare(limit, next) < 0;
    return e;
  }
};

std::string describe(Number n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "&%02X &%08X", n.exponent, n.word);
  return buf;
}

// Where the frame and the counter go: anywhere, at the ends of the
// write tracker's 64-byte blocks and round the end of memory.
uint16_t random_place(Random& r, unsigned size) {
  switch (r.below(4)) {
    case 0: return uint16_t(0x0800 + r.below(64) * 64 + 64 - r.below(size + 1));
    case 1: return uint16_t(0x10000 - r.below(size + 2));
    default: return uint16_t(0x0800 + r.below(0xF000));
  }
}

bool overlap(uint16_t a, unsigned a_size, uint16_t b, unsigned b_size) {
  return uint16_t(b - a) < a_size || uint16_t(a - b) < b_size;
}

// A random loop laid out as lay_out does, with one byte in or next to the
// counter watched in a new epoch (the epoch moves on exactly when the store
// writes it).
struct RandomLoop {
  uint8_t type;
  uint16_t sp, at, watched;
  Number value, step, limit;
  uint32_t epoch;
};

class ForStepCases : public ForStepTest {
 protected:
  RandomLoop random_loop(Random& r) {
    const uint8_t types[] = {type_code::kInteger, type_code::kReal, type_code::kReal, type_code::kByte,
                             type_code::kStringVariable};
    RandomLoop c;
    c.type = types[r.below(4) == 0 ? r.below(5) : r.below(3)];
    c.sp = random_place(r, frame::kForSize);
    c.at = random_place(r, 5);
    while (overlap(c.sp, frame::kForSize, c.at, 5)) c.at = uint16_t(c.at + 64);
    c.value = counting_number(r);
    if (c.type == type_code::kInteger) c.value = int_value(counting_integer(r));
    if (c.type == type_code::kByte) c.value = int_value(int32_t(r.below(256)));
    c.step = r.below(3) == 0 ? int_value(r.below(2) ? 1 : -1) : counting_number(r);
    c.limit = counting_number(r);
    lay_out(c.sp, c.at, c.type, c.value, c.step, c.limit);
    WriteTracker& writes = in.mem.writes();
    writes.invalidate_all();
    c.watched = uint16_t(c.at - 1 + r.below(7));
    writes.watch(c.watched, 1);
    c.epoch = writes.epoch();
    return c;
  }
  std::string describe_loop(const RandomLoop& c) {
    std::ostringstream out;
    out << "type " << int(c.type) << " counter " << describe(c.value) << " at &" << std::hex << c.at << " step "
        << describe(c.step) << " limit " << describe(c.limit) << " frame at &" << c.sp << std::dec;
    return out.str();
  }
};

TEST_F(ForStepCases, StepsLikeTheReferenceArithmetic) {
  Random r;
  Image expected;
  int failures = 0;
  const uint32_t count = frame_count();
  for (uint32_t i = 0; i < count && failures < 10; ++i) {
    const RandomLoop c = random_loop(r);
    std::memcpy(expected.data(), in.mem.base(), expected.size());
    const Effect want = reference_step(expected, c.at, c.type, c.step, c.limit);
    bool finished = false;
    const int error = error_of([&] { finished = step_for_frame(in); });
    const bool epoch_moved = in.mem.writes().epoch() != c.epoch;

    const bool same = error == want.error && finished == want.finished &&
                      epoch_moved == (uint16_t(c.watched - c.at) < want.written) &&
                      std::memcmp(expected.data(), in.mem.base(), expected.size()) == 0;
    if (same) continue;
    ++failures;
    ADD_FAILURE() << describe_loop(c) << ": error " << error << " finished " << finished << " epoch moved "
                  << epoch_moved << ", expected error " << want.error << " finished " << want.finished
                  << "; counter now " << describe(load_number(in.mem, c.at)) << ", expected "
                  << describe(Number{dword_at(expected, c.at), expected[uint16_t(c.at + 4)]});
  }
}

// The decoded NEXT's quick step on the same loops: either it declines and
// has changed nothing (no byte, no epoch, no stack pointer), or it does
// what the plain step does, drops the frame of a finished loop and gives
// the loop position of one that goes on. A frame of another variable, or
// no ForFrame on top, is always declined (the plain path raises the error
// or drops the frames above).
TEST_F(ForStepCases, QuickNextDoesThePlainStepOrNothing) {
  Random r;
  Image expected;
  int failures = 0, quick = 0;
  const uint32_t count = frame_count();
  for (uint32_t i = 0; i < count && failures < 10; ++i) {
    const RandomLoop c = random_loop(r);
    const int variant = int(r.below(8));  // 0: another variable named; 1: another tag; else as laid out
    if (variant == 1) in.mem.set_byte(c.sp, uint8_t(frame::kForTag + 1));
    const uint32_t epoch = in.mem.writes().epoch();  // the tag's byte may be the watched one
    const uint16_t named = variant == 0 ? uint16_t(c.at + 1) : c.at;
    std::memcpy(expected.data(), in.mem.base(), expected.size());
    uint16_t loop_position = 0;
    QuickNext outcome = QuickNext::kNotQuick;
    const bool by_name = r.below(2) == 0 || variant == 0;
    const int error = error_of([&] { outcome = quick_next(in, by_name, named, loop_position); });
    const bool epoch_moved = in.mem.writes().epoch() != epoch;
    bool same;
    if (outcome == QuickNext::kNotQuick) {
      same = error == kNoError && !epoch_moved && in.sp == c.sp &&
             std::memcmp(expected.data(), in.mem.base(), expected.size()) == 0;
    } else {
      ++quick;
      const Effect want = reference_step(expected, c.at, c.type, c.step, c.limit);
      const bool finished = outcome == QuickNext::kFinished;
      same = variant > 1 && error == kNoError && want.error == kNoError && finished == want.finished &&
             in.sp == c.sp + uint32_t(finished ? frame::kForSize : 0) && (finished || loop_position == 0x1234) &&
             epoch_moved == (uint16_t(c.watched - c.at) < want.written) &&
             std::memcmp(expected.data(), in.mem.base(), expected.size()) == 0;
    }
    if (same) continue;
    ++failures;
    ADD_FAILURE() << describe_loop(c) << " variant " << variant << ": outcome " << int(outcome) << " error "
                  << error << " sp &" << std::hex << in.sp;
  }
  // The quick step is taken for a good share of the loops.
  EXPECT_GT(quick, int(count / 20));
}

// A counter that lies in its own frame (a program can point a loop's
// variable anywhere with indirection): the quick step reads the loop
// position after its store, as the plain NEXT does.
TEST_F(ForStepTest, QuickNextOfACounterInsideItsFrame) {
  const uint16_t sp = 0x8000;
  for (int offset = -3; offset < frame::kForSize; ++offset) {
    const uint16_t at = uint16_t(sp + offset);
    Image plain;
    lay_out(sp, at, type_code::kInteger, int_value(0x2000), int_value(0x100), int_value(0x7FFFFFFF));
    std::memcpy(plain.data(), in.mem.base(), plain.size());
    uint16_t loop_position = 0;
    const QuickNext outcome = quick_next(in, false, 0, loop_position);
    if (outcome == QuickNext::kNotQuick) continue;
    Image quick;
    std::memcpy(quick.data(), in.mem.base(), quick.size());
    const uint32_t quick_sp = in.sp;
    std::memcpy(in.mem.base(), plain.data(), plain.size());
    in.sp = sp;
    const bool finished = step_for_frame(in);
    EXPECT_EQ(finished, outcome == QuickNext::kFinished) << offset;
    if (finished) {
      EXPECT_EQ(quick_sp, uint32_t(sp + frame::kForSize)) << offset;
    } else {
      EXPECT_EQ(loop_position, frame_word(in, frame::kForLoopPosition)) << offset;
    }
    EXPECT_EQ(std::memcmp(quick.data(), in.mem.base(), quick.size()), 0) << offset;
  }
}

// FOR's frame at stack pointers inside a block, across a block boundary
// and at the top of memory (the stack never wraps: the room check is
// made first by the expressions): the 18 bytes the pushes of the limit, step,
// loop position, address and tag leave; and without room, the 16 bytes
// below the tag written and the tag not, as when the pushes stop at the
// room check.
TEST_F(ForStepTest, ForLaysItsFrameAsItsPushesDo) {
  const uint16_t text = 0x6000, counter = 0x6100;
  const uint8_t loop[] = {'3', tok::kTo, '7', tok::kStep, '-', '2', kCR};
  for (size_t i = 0; i < sizeof loop; ++i) in.mem.set_byte(uint16_t(text + i), loop[i]);
  const struct {
    uint32_t sp;
    uint16_t heap_top;
    int error;
  } cases[] = {
      {0x9000, 0x2000, -1}, {0x9009, 0x2000, -1}, {0x10000, 0x2000, -1},
      {0x9000, uint16_t(0x9000 - 16 - 512), err::kNoRoom}, {0x10000, uint16_t(0x10000 - 16 - 512 + 5), err::kNoRoom},
  };
  for (const auto& c : cases) {
    for (uint16_t a = uint16_t(c.sp - 24); a != uint16_t(c.sp + 4); ++a) in.mem.set_byte(a, 0xAA);
    in.sp = c.sp;
    in.ws.set_heap_top(c.heap_top);
    uint16_t after = 0;
    const int error = error_of([&] { after = start_for_loop(in, VariableRef{counter, type_code::kReal}, text); });
    EXPECT_EQ(error, c.error) << std::hex << c.sp;
    const uint16_t loop_position = uint16_t(text + 6);
    const uint8_t frame[18] = {0xE3, 0xC0, uint8_t(counter), uint8_t(counter >> 8), uint8_t(loop_position),
                               uint8_t(loop_position >> 8), 0xFE, 0xFF, 0xFF, 0xFF, 0, type_code::kReal,
                               7, 0, 0, 0, 0, type_code::kReal};
    const uint16_t base = uint16_t(c.sp - 18);
    for (int k = -6; k < 22; ++k) {
      const uint8_t want = k < 0 || k >= 18 || (c.error != -1 && k < 2) ? 0xAA : frame[k];
      EXPECT_EQ(in.mem.byte(uint16_t(base + k)), want) << std::hex << c.sp << " byte " << std::dec << k;
    }
    if (c.error == -1) {
      EXPECT_EQ(after, loop_position);
      EXPECT_EQ(in.sp, c.sp - 18);
      EXPECT_EQ(load_number(in.mem, counter), int_value(3));
    }
  }
}

// Loops as programs write them, run to the end: the turns taken and the
// counter's final value, for counters that are integers, reals holding
// integers, whole reals and fractions, and the last step that overflows.
TEST_F(ForStepTest, LoopsEndWhereThePlainArithmeticEndsThem) {
  const struct {
    const char* listing;
    const char* output;
    int error;
  } cases[] = {
      {"10 FOR I%=1 TO 3:PRINT ;I%;\" \";:NEXT:PRINT ;I%\n", "1 2 3 4\n", -1},
      {"10 FOR I%=10 TO 1 STEP -3:PRINT ;I%;\" \";:NEXT:PRINT ;I%\n", "10 7 4 1 -2\n", -1},
      {"10 FOR K=1 TO 3:PRINT ;K;\" \";:NEXT:PRINT ;K\n", "1 2 3 4\n", -1},
      {"10 FOR K=1.0 TO 3:PRINT ;K;\" \";:NEXT:PRINT ;K\n", "1 2 3 4\n", -1},
      {"10 FOR K=0 TO 1 STEP 0.25:PRINT ;K;\" \";:NEXT:PRINT ;K\n", "0 0.25 0.5 0.75 1 1.25\n", -1},
      {"10 FOR K=1E3 TO 1002.5:PRINT ;K;\" \";:NEXT:PRINT ;K\n", "1000 1001 1002 1003\n", -1},
      {"10 FOR K=5 TO 1 STEP -2.0:PRINT ;K;\" \";:NEXT:PRINT ;K\n", "5 3 1 -1\n", -1},
      {"10 FOR K=2147483646 TO 2147483647:NEXT:PRINT ;K\n", "2.14748365E9\n", -1},
      {"10 FOR I%=2147483646 TO 2147483647:NEXT\n", "", err::kTooBig},
  };
  for (const auto& c : cases) {
    load(c.listing);
    run();
    EXPECT_EQ(error_number(), c.error) << c.listing;
    EXPECT_EQ(shown, c.output) << c.listing;
  }
}

}  // namespace
}  // namespace kvo::test
