// Write tracking of BASIC memory: every path that writes it (the
// interpreter's view, the processor core, the address decoder) bumps the
// page generations, and writes to watched bytes move the epoch on.
#include <gtest/gtest.h>

#include <initializer_list>

#include "pc/pc_model.h"
#include "pc/write_tracker.h"

namespace kvo {
namespace {

TEST(WriteTracker, PageGenerationsAndWatchedEpoch) {
  WriteTracker t;
  const uint32_t page = t.page_generation(0x1234);
  const uint32_t epoch = t.epoch();
  t.watch(0x1234, 2);
  t.note(0x1236);  // same page, not watched
  EXPECT_EQ(t.page_generation(0x1200), page + 1);
  EXPECT_EQ(t.epoch(), epoch);
  t.note(0x1235);
  EXPECT_EQ(t.epoch(), epoch + 1);
  // A new epoch starts with nothing watched.
  EXPECT_FALSE(t.is_watched(0x1234));
  t.note(0x1234);
  EXPECT_EQ(t.epoch(), epoch + 1);
}

TEST(WriteTracker, RangesWrapAndFindWatchedBytes) {
  struct Case {
    uint16_t watched, at;
    uint32_t count;
    bool moves;
  };
  for (const Case c : std::initializer_list<Case>{{0x0010, 0xFFF0, 0x21, true},
                                                  {0x0011, 0xFFF0, 0x21, false},
                                                  {0x8040, 0x8000, 0x100, true},
                                                  {0x80FF, 0x8000, 0x100, true},
                                                  {0x8100, 0x8000, 0x100, false},
                                                  // unaligned ends: the last byte and its neighbours
                                                  {0x1041, 0x1003, 0x3F, true},
                                                  {0x1042, 0x1003, 0x3F, false},
                                                  {0x1002, 0x1003, 0x3F, false},
                                                  {0x1003, 0x1003, 0x1, true},
                                                  {0x7777, 0x0005, 0x10000, true},
                                                  {0x0004, 0x0005, 0x10000, true}}) {
    WriteTracker t;
    const uint32_t epoch = t.epoch();
    t.watch(c.watched, 1);
    const uint32_t last_page = t.page_generation(uint16_t(c.at + c.count - 1));
    t.note_range(c.at, c.count);
    EXPECT_EQ(t.epoch() != epoch, c.moves) << std::hex << c.watched << " " << c.at;
    EXPECT_EQ(t.page_generation(uint16_t(c.at + c.count - 1)), last_page + 1);
  }
}

// Machine code storing into BASIC memory (as into program text) is seen,
// byte and word stores alike; stores elsewhere are not.
TEST(WriteTracker, MachineCodeWritesAreNoted) {
  PcModel pc;
  BasicMemory mem = pc.basic_memory();
  WriteTracker& t = pc.memory.basic_writes();
  const uint8_t code[] = {
      0xC6, 0x06, 0x05, 0x30, 0x41,  // MOV BYTE [3005],41
      0xC7, 0x06, 0x00, 0x40, 0x34, 0x12,  // MOV WORD [4000],1234
      0xCB,  // RETF
  };
  for (size_t i = 0; i < sizeof code; ++i) mem.set_byte(uint16_t(0x2000 + i), code[i]);
  t.watch(0x3005, 1);
  const uint32_t epoch = t.epoch();
  const uint32_t text_page = t.page_generation(0x3005);
  const uint32_t word_page = t.page_generation(0x4000);
  const uint32_t other_segment = t.page_generation(0x0000);
  Registers r;
  r.cs = r.ds = r.es = kBasicSegment;
  r.ss = 0x3000;
  r.sp = 0xFFFE;
  r.ip = 0x2000;
  pc.cpu.call_far(r);
  EXPECT_EQ(mem.byte(0x3005), 0x41);
  EXPECT_EQ(mem.word(0x4000), 0x1234);
  EXPECT_EQ(t.page_generation(0x3005), text_page + 1);
  EXPECT_EQ(t.page_generation(0x4000), word_page + 2);
  EXPECT_EQ(t.epoch(), epoch + 1);
  // The stack (segment 0x3000) and the rest of memory are not BASIC memory.
  EXPECT_EQ(t.page_generation(0x0000), other_segment);
}

TEST(WriteTracker, AddressDecoderWritesAreNoted) {
  PcModel pc;
  WriteTracker& t = pc.memory.basic_writes();
  const uint32_t inside = t.page_generation(0xFF00);
  pc.memory.write16(linear_address(kBasicSegment, 0xFFFF), 0xAABB);  // straddles the segment's end
  EXPECT_EQ(t.page_generation(0xFF00), inside + 1);
  pc.memory.write8(linear_address(0x3000, 0xFF00), 1);
  EXPECT_EQ(t.page_generation(0xFF00), inside + 1);
}

}  // namespace
}  // namespace kvo
