// Write tracking of BASIC memory: every path that writes it (the
// interpreter's view, the processor core, the address decoder) is noted,
// and writes to watched bytes move the epoch on.
#include <gtest/gtest.h>

#include <initializer_list>

#include "pc/pc_model.h"
#include "pc/write_tracker.h"

namespace kvo {
namespace {

TEST(WriteTracker, WatchedBytesMoveTheEpoch) {
  WriteTracker t;
  const uint32_t epoch = t.epoch();
  t.watch(0x1234, 2);
  t.note(0x1236);  // next to them, not watched
  t.note(0x1233);
  EXPECT_EQ(t.epoch(), epoch);
  t.note(0x1235);
  EXPECT_TRUE(t.epoch_is(epoch + 1));
  EXPECT_EQ(t.epoch(), epoch + 1);
  EXPECT_TRUE(t.is_watched(0x1234));  // kept until the next watch
  // The new epoch's first watch starts with nothing else watched.
  t.watch(0x2000, 1);
  EXPECT_FALSE(t.is_watched(0x1234));
  EXPECT_TRUE(t.is_watched(0x2000));
  t.note(0x1234);
  EXPECT_EQ(t.epoch(), epoch + 1);
  t.note(0x2000);
  EXPECT_EQ(t.epoch(), epoch + 2);
}

// A new epoch forgets every watch of the old one, wherever it lay (a watch
// round the end of memory touches the first and the last block), for short
// writes and long ranges alike.
TEST(WriteTracker, ANewEpochForgetsWatchesAtBothEnds) {
  WriteTracker t;
  t.watch(0xFFF0, 0x20);  // 0xFFF0-0xFFFF and 0x0000-0x000F
  t.watch(0x8000, 1);
  t.note_span(0x8000, 1);
  const uint32_t epoch = t.epoch();
  t.watch(0x4000, 2);
  for (const uint16_t a : {uint16_t(0x0000), uint16_t(0x000F), uint16_t(0xFFF0), uint16_t(0xFFFF), uint16_t(0x8000)}) {
    EXPECT_FALSE(t.is_watched(a)) << std::hex << a;
    t.note(a);
    t.note_span(uint16_t(a - 7), 8);
    t.note_span(uint16_t(a - 15), 16);
  }
  t.note_range(0xE000, 0x3000);
  t.note_range(0x4002, 0x3000);
  EXPECT_TRUE(t.epoch_is(epoch));
  t.note_span(0x3FFE, 3);
  EXPECT_TRUE(t.epoch_is(epoch + 1));
}

// After 2^32 moves the epoch would meet the epochs of entries made long
// ago: it starts again at 1, with nothing watched, and tells whoever keeps
// entries to forget them.
TEST(WriteTracker, AnEpochThatGoesRoundStartsAgainAndSaysSo) {
  WriteTracker t(0xFFFFFFFF);
  int wraps = 0;
  t.on_epoch_wrap([](void* count) { ++*static_cast<int*>(count); }, &wraps);
  t.watch(0x1234, 1);
  t.note(0x1234);
  EXPECT_EQ(t.epoch(), 1u);
  EXPECT_EQ(wraps, 1);
  EXPECT_FALSE(t.is_watched(0x1234));
  t.watch(0x1234, 1);
  t.note(0x1234);
  EXPECT_EQ(t.epoch(), 2u);
  EXPECT_EQ(wraps, 1);
}

// Watches and writes of any length at any place, wrapping at 64 KiB: the
// epoch moves exactly when a written byte is a watched one.
TEST(WriteTracker, WatchesAndWritesMeetExactly) {
  struct Case {
    uint16_t watched;
    uint32_t watched_count;
    uint16_t at;
    uint32_t count;
    bool moves;
  };
  for (const Case c : std::initializer_list<Case>{
           {0x0010, 1, 0xFFF0, 0x21, true},      // a range wrapping round
           {0x0011, 1, 0xFFF0, 0x21, false},
           {0x8040, 1, 0x8000, 0x100, true},     // whole blocks
           {0x80FF, 1, 0x8000, 0x100, true},
           {0x8100, 1, 0x8000, 0x100, false},
           {0x7FFF, 1, 0x8000, 0x100, false},
           {0xFFFE, 4, 0x0001, 1, true},         // a watch wrapping round
           {0xFFFE, 4, 0x0002, 0xFFFC, false},   // everything else
           {0x8000, 0x10000, 0x1234, 1, true},   // the whole of memory
           {0x8000, 0x20000, 0x8001, 1, true},   // more than that, clamped
           {0x1000, 0x1000, 0x0FFF, 2, true},    // last byte before meets first
           {0x1000, 0x1000, 0x2000, 0xF000, false},
           // unaligned ends: the last byte and its neighbours
           {0x1041, 1, 0x1003, 0x3F, true},
           {0x1042, 1, 0x1003, 0x3F, false},
           {0x1002, 1, 0x1003, 0x3F, false},
           {0x1003, 1, 0x1003, 0x1, true},
           {0x7777, 1, 0x0005, 0x10000, true},
           {0x0004, 1, 0x0005, 0x10000, true},
           {0x5000, 0, 0x5000, 1, false},        // nothing watched
           {0x5000, 1, 0x5000, 0, false}}) {     // nothing written
    WriteTracker t;
    const uint32_t epoch = t.epoch();
    t.watch(c.watched, c.watched_count);
    t.note_range(c.at, c.count);
    EXPECT_EQ(!t.epoch_is(epoch), c.moves) << std::hex << c.watched << "+" << c.watched_count << " " << c.at
                                           << "+" << c.count;
  }
}

// The short writes of values and frames: inside a block, across two, and
// across the end of memory, at every offset round the watched byte.
TEST(WriteTracker, SpansSeeTheirWatchedBytes) {
  for (const uint16_t watched : {uint16_t(0x2040), uint16_t(0x203F), uint16_t(0x0000), uint16_t(0xFFFF)}) {
    for (unsigned count = 1; count <= 16; ++count) {
      for (int offset = -17; offset <= 1; ++offset) {
        const uint16_t at = uint16_t(watched + offset);
        WriteTracker t;
        const uint32_t epoch = t.epoch();
        t.watch(watched, 1);
        t.note_span(at, count);
        const bool covers = offset <= 0 && -offset < int(count);
        EXPECT_EQ(!t.epoch_is(epoch), covers) << std::hex << watched << " " << at << " " << count;
      }
    }
  }
}

// Machine code storing into BASIC memory (as into program text) is seen,
// byte and word stores alike, and nothing else is: with every byte of BASIC
// memory watched, the epoch moves once per store there (a word is checked
// once for both its bytes).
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
  const uint32_t epoch = t.epoch();
  t.watch(0, 0x10000);
  Registers r;
  r.cs = r.ds = r.es = kBasicSegment;
  r.ss = 0x3000;  // the stack is not BASIC memory
  r.sp = 0xFFFE;
  r.ip = 0x2000;
  pc.cpu.call_far(r);
  EXPECT_EQ(mem.byte(0x3005), 0x41);
  EXPECT_EQ(mem.word(0x4000), 0x1234);
  EXPECT_TRUE(t.epoch_is(epoch + 2));
}

// A word that machine code stores sees a watched byte under either of its
// bytes, in a block, across two blocks, and where the word straddles an
// end of BASIC memory (one byte inside, one outside), and nothing beside it.
TEST(WriteTracker, MachineCodeWordStoresSeeBothBytes) {
  struct Case {
    uint16_t ds, offset;  // where MOV WORD [offset] stores
    uint16_t watched;     // the one watched byte of BASIC memory
    bool moves;
  };
  for (const Case c : std::initializer_list<Case>{
           {kBasicSegment, 0x4000, 0x4000, true},
           {kBasicSegment, 0x4000, 0x4001, true},
           {kBasicSegment, 0x4000, 0x4002, false},
           {kBasicSegment, 0x4000, 0x3FFF, false},
           {kBasicSegment, 0x403F, 0x4040, true},   // across two blocks of the map
           {kBasicSegment, 0x403F, 0x403F, true},
           {kBasicSegment, 0x403F, 0x4041, false},
           {0x1FFF, 0x000F, 0xFFFF, true},            // 1000:FFFF and the byte after BASIC memory
           {0x1FFF, 0x000F, 0x0000, false},
           {0x0FFF, 0x000F, 0x0000, true},            // the byte before BASIC memory and 1000:0000
           {0x0FFF, 0x000F, 0xFFFF, false},
           {0x3000, 0x4000, 0x4000, false}}) {        // not BASIC memory at all
    SCOPED_TRACE(testing::Message() << std::hex << c.ds << ":" << c.offset << " watching " << c.watched);
    PcModel pc;
    BasicMemory mem = pc.basic_memory();
    WriteTracker& t = pc.memory.basic_writes();
    const uint8_t code[] = {0xC7, 0x06, uint8_t(c.offset), uint8_t(c.offset >> 8), 0x34, 0x12,  // MOV WORD [o],1234
                            0xCB};  // RETF
    for (size_t i = 0; i < sizeof code; ++i) mem.set_byte(uint16_t(0x2000 + i), code[i]);
    const uint32_t epoch = t.epoch();
    t.watch(c.watched, 1);
    Registers r;
    r.cs = r.es = kBasicSegment;
    r.ds = c.ds;
    r.ss = 0x3000;
    r.sp = 0xFFFE;
    r.ip = 0x2000;
    pc.cpu.call_far(r);
    EXPECT_EQ(pc.memory.read16(linear_address(c.ds, c.offset)), 0x1234);
    EXPECT_EQ(!t.epoch_is(epoch), c.moves);
  }
}

TEST(WriteTracker, AddressDecoderWritesAreNoted) {
  PcModel pc;
  WriteTracker& t = pc.memory.basic_writes();
  const uint32_t epoch = t.epoch();
  t.watch(0, 0x10000);
  // Straddles the segment's end: one byte in BASIC memory, one beyond.
  pc.memory.write16(linear_address(kBasicSegment, 0xFFFF), 0xAABB);
  EXPECT_TRUE(t.epoch_is(epoch + 1));
  pc.memory.write8(linear_address(0x3000, 0xFF00), 1);
  EXPECT_TRUE(t.epoch_is(epoch + 1));
}

}  // namespace
}  // namespace kvo
