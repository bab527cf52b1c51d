// The interpreter's view of BASIC memory: every multi-byte write lands
// little-endian, wraps at the end of the segment, and is noted exactly, at
// any place relative to the 64-byte blocks of the watch map.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "pc/address_space.h"

namespace kvo {
namespace {

struct Writer {
  const char* name;
  std::function<void(SegmentView&, uint16_t)> write;
  std::vector<uint8_t> bytes;  // what it leaves from its address on
};

const uint8_t kTen[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

std::vector<Writer> writers() {
  return {
      {"set_byte", [](SegmentView& m, uint16_t a) { m.set_byte(a, 0x11); }, {0x11}},
      {"set_word", [](SegmentView& m, uint16_t a) { m.set_word(a, 0x2211); }, {0x11, 0x22}},
      {"set_dword", [](SegmentView& m, uint16_t a) { m.set_dword(a, 0x44332211); }, {0x11, 0x22, 0x33, 0x44}},
      {"set_word_and_byte", [](SegmentView& m, uint16_t a) { m.set_word_and_byte(a, 0x44332211, 0x55); },
       {0x11, 0x22, 0x33, 0x44, 0x55}},
      {"set_bytes", [](SegmentView& m, uint16_t a) { m.set_bytes(a, kTen); }, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
  };
}

TEST(SegmentView, WritesLandWrapAndAreNotedExactly) {
  auto ram = std::make_unique<uint8_t[]>(0x10000);
  for (const Writer& w : writers()) {
    const unsigned n = unsigned(w.bytes.size());
    // Inside a block, ending a block, across two, and round the end.
    for (const uint16_t at : {uint16_t(0x1000), uint16_t(0x1040 - n), uint16_t(0x103F), uint16_t(0x1039),
                              uint16_t(0xFFFF), uint16_t(0xFFFC), uint16_t(0x10000 - n)}) {
      // Watching each byte of the write in turn, and the bytes either side.
      for (int watched = -1; watched <= int(n); ++watched) {
        SCOPED_TRACE(std::string(w.name) + " at " + std::to_string(at) + " watching " + std::to_string(watched));
        std::fill(ram.get(), ram.get() + 0x10000, 0xEE);
        WriteTracker t;
        SegmentView mem(ram.get(), t);
        const uint32_t epoch = t.epoch();
        t.watch(uint16_t(at + watched), 1);
        w.write(mem, at);
        EXPECT_EQ(!t.epoch_is(epoch), watched >= 0 && watched < int(n));
        for (unsigned i = 0; i < n; ++i) EXPECT_EQ(mem.byte(uint16_t(at + i)), w.bytes[i]) << i;
        EXPECT_EQ(mem.byte(uint16_t(at - 1)), 0xEE);
        EXPECT_EQ(mem.byte(uint16_t(at + n)), 0xEE);
      }
    }
  }
}

// Copies and fills, wrapping and overlapping, move the epoch when they
// write a watched byte, and only then.
TEST(SegmentView, CopiesAndFillsAreNoted) {
  auto ram = std::make_unique<uint8_t[]>(0x10000);
  struct Case {
    uint16_t to, from;
    uint32_t count;
    uint16_t watched;
    bool moves;
  };
  for (const Case c : std::initializer_list<Case>{{0xFFF0, 0x1000, 0x20, 0x000F, true},
                                                  {0x0008, 0xFFF0, 0x20, 0x0027, true},  // overlapping, wrapping
                                                  {0xFFF0, 0x0008, 0x20, 0xFFEF, false},
                                                  {0xFFF0, 0x1000, 0x20, 0x0010, false},
                                                  {0x2001, 0x2000, 0x100, 0x2100, true},
                                                  {0x2001, 0x2000, 0x100, 0x2000, false},
                                                  {0x3000, 0x3000, 0, 0x3000, false}}) {
    for (const bool fill : {false, true}) {
      for (uint32_t i = 0; i < 0x10000; ++i) ram[i] = uint8_t(i * 7 + (i >> 8));
      // What the bytes must be afterwards: the source as it was before.
      std::vector<uint8_t> expected(ram.get(), ram.get() + 0x10000);
      for (uint32_t i = 0; i < c.count; ++i)
        expected[uint16_t(c.to + i)] = fill ? 7 : ram[uint16_t(c.from + i)];
      WriteTracker t;
      SegmentView mem(ram.get(), t);
      const uint32_t epoch = t.epoch();
      t.watch(c.watched, 1);
      if (fill) {
        mem.fill(c.to, c.count, 7);
      } else {
        mem.copy(c.to, c.from, c.count);
      }
      EXPECT_EQ(!t.epoch_is(epoch), c.moves) << std::hex << c.to << " " << c.count << " " << c.watched;
      EXPECT_TRUE(std::equal(expected.begin(), expected.end(), ram.get())) << std::hex << c.to << " " << fill;
    }
  }
}

// Copies of every short length (the moves that take no call, and the first
// lengths past them), overlapping either way or not at all, and at the end
// of the segment: the bytes are the source's as it was, nothing beside them
// changes, and the epoch moves exactly when a written byte is watched.
TEST(SegmentView, ShortCopiesMoveAndNoteEveryByte) {
  auto ram = std::make_unique<uint8_t[]>(0x10000);
  for (uint32_t count = 1; count <= 20; ++count) {
    for (const int shift : {-9, -3, -1, 1, 2, 7, 16, 100}) {
      for (const uint16_t to : {uint16_t(0x4000), uint16_t(0x403C), uint16_t(0x10000 - count)}) {
        const uint16_t from = uint16_t(to + shift);
        if (uint32_t(from) + count > 0x10000) continue;
        for (const int watched : {-1, 0, int(count) - 1, int(count)}) {
          SCOPED_TRACE(testing::Message() << std::hex << "to " << to << " from " << from << " count " << count
                                          << " watching " << watched);
          for (uint32_t i = 0; i < 0x10000; ++i) ram[i] = uint8_t(i * 13 + (i >> 8));
          std::vector<uint8_t> expected(ram.get(), ram.get() + 0x10000);
          for (uint32_t i = 0; i < count; ++i) expected[uint16_t(to + i)] = ram[uint16_t(from + i)];
          WriteTracker t;
          SegmentView mem(ram.get(), t);
          const uint32_t epoch = t.epoch();
          t.watch(uint16_t(to + watched), 1);
          mem.copy(to, from, count);
          EXPECT_EQ(!t.epoch_is(epoch), watched >= 0 && watched < int(count));
          EXPECT_TRUE(std::equal(expected.begin(), expected.end(), ram.get()));
        }
      }
    }
  }
}

// Multi-byte reads are little-endian and wrap round the end of the segment,
// at every place the fast path ends.
TEST(SegmentView, ReadsWrapRoundTheEnd) {
  auto ram = std::make_unique<uint8_t[]>(0x10000);
  for (const uint16_t at : {uint16_t(0x1000), uint16_t(0xFFFA), uint16_t(0xFFFB), uint16_t(0xFFFC),
                            uint16_t(0xFFFD), uint16_t(0xFFFE), uint16_t(0xFFFF)}) {
    SCOPED_TRACE(at);
    std::fill(ram.get(), ram.get() + 0x10000, 0xEE);
    SegmentView mem(ram.get());
    for (unsigned i = 0; i < 5; ++i) ram[uint16_t(at + i)] = uint8_t(0x11 * (i + 1));
    EXPECT_EQ(mem.word(at), 0x2211);
    EXPECT_EQ(mem.dword(at), 0x44332211u);
    uint32_t word = 0;
    uint8_t byte = 0;
    mem.word_and_byte(at, word, byte);
    EXPECT_EQ(word, 0x44332211u);
    EXPECT_EQ(byte, 0x55);
  }
}

}  // namespace
}  // namespace kvo
