/*
 * Checks the keyboard model from two sides: through its own calls, and through the BIOS data area
 * words and bytes that hold its ring and shift state. The fixture joins an address space, a clock
 * and a keyboard, so a test can write memory directly and see the keyboard follow, or the reverse.
 * The later tests attach a TimedSource, which types keys at set clock times. They check how far
 * waiting moves the clock, and when polling asks the source for keys.
 */
#include "pc/keyboard.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace kvo {
namespace {

class KeyboardTest : public ::testing::Test {
 protected:
  uint16_t word(uint32_t linear) { return memory.read16(linear); }
  std::vector<KeyEvent> drain() {
    std::vector<KeyEvent> keys;
    while (auto key = keyboard.take_key()) keys.push_back(*key);
    return keys;
  }

  // Members are built in declaration order, and keyboard takes both memory and clock, so it has to
  // come last.
  AddressSpace memory;
  Clock clock{memory};
  Keyboard keyboard{memory, clock};
};

// The ring words hold offsets from segment 0040h, so 0x1E means linear address 0x41E. Equal head
// and tail mean an empty buffer.
TEST_F(KeyboardTest, StartsEmptyWithTheRingWhereAPcHasIt) {
  EXPECT_EQ(word(0x41A), 0x1E);
  EXPECT_EQ(word(0x41C), 0x1E);
  EXPECT_EQ(word(0x480), 0x1E);
  EXPECT_EQ(word(0x482), 0x3E);
  EXPECT_EQ(memory.read8(0x417), 0);
  EXPECT_FALSE(keyboard.has_key());
  EXPECT_EQ(keyboard.dos_direct_input(), std::nullopt);
}

TEST_F(KeyboardTest, TypedKeyIsStoredAsCharacterThenScanCodeAtTheTail) {
  ASSERT_TRUE(keyboard.type_key({'A', 0x1E}));
  EXPECT_EQ(memory.read8(0x41E), 'A');
  EXPECT_EQ(memory.read8(0x41F), 0x1E);
  EXPECT_EQ(word(0x41C), 0x20);
  EXPECT_EQ(word(0x41A), 0x1E);
  EXPECT_EQ(keyboard.buffer_entry(0x1E), (KeyEvent{'A', 0x1E}));
}

// The ring from 0x1E to 0x3E has 16 two-byte slots. One stays free, because a tail that caught up
// with the head would look like an empty buffer.
TEST_F(KeyboardTest, FullBufferHoldsFifteenKeysAndDropsTheRest) {
  for (uint8_t i = 0; i < 15; ++i) ASSERT_TRUE(keyboard.type_key({uint8_t('a' + i), 0})) << int(i);
  EXPECT_FALSE(keyboard.type_key({'z', 0}));
  const std::vector<KeyEvent> keys = drain();
  ASSERT_EQ(keys.size(), 15u);
  for (uint8_t i = 0; i < 15; ++i) EXPECT_EQ(keys[i].ascii, 'a' + i);
}

TEST_F(KeyboardTest, PointersWrapRoundTheRingKeepingOrder) {
  // Keep ten keys waiting while fifty pass through: both pointers go round
  // the ring three times and every key comes out in order.
  uint8_t typed = 0, expected = 0;
  // The first key has character 0, which is no trouble here because take_key returns character and
  // scan code together.
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(keyboard.type_key({typed++, 0}));
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(keyboard.type_key({typed++, 0}));
    const std::optional<KeyEvent> key = keyboard.take_key();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->ascii, expected++);
    for (uint16_t p : {keyboard.buffer_head(), keyboard.buffer_tail()}) {
      EXPECT_GE(p, 0x1E);
      EXPECT_LT(p, 0x3E);
      EXPECT_EQ(p % 2, 0);
    }
  }
  const std::vector<KeyEvent> rest = drain();
  ASSERT_EQ(rest.size(), 10u);
  for (const KeyEvent& key : rest) EXPECT_EQ(key.ascii, expected++);
}

// An ordinary key gives its character alone. A key with character 0 takes two calls, the second
// returning its scan code, so three keys make four bytes here.
TEST_F(KeyboardTest, DosDirectInputGivesExtendedKeysAsZeroThenTheirCode) {
  keyboard.type_key({'x', 0x2D});
  keyboard.type_key({0, 0x3B});  // F1
  keyboard.type_key({0xE0, 0x48});  // a byte, not an extended key
  std::vector<int> got;
  while (auto b = keyboard.dos_direct_input()) got.push_back(*b);
  EXPECT_EQ(got, (std::vector<int>{'x', 0, 0x3B, 0xE0}));
}

TEST_F(KeyboardTest, FlushEmptiesTheBufferAndForgetsAHalfReadKey) {
  keyboard.type_key({0, 0x3B});
  keyboard.type_key({'q', 0x10});
  // This takes the 0 of F1 and leaves its 0x3B owed to the next call. After the flush neither that
  // byte nor the waiting 'q' may appear.
  EXPECT_EQ(keyboard.dos_direct_input(), 0);
  keyboard.flush();
  EXPECT_FALSE(keyboard.has_key());
  EXPECT_EQ(keyboard.dos_direct_input(), std::nullopt);
}

TEST_F(KeyboardTest, PeekTakesNothing) {
  keyboard.type_key({'k', 0x25});
  EXPECT_EQ(keyboard.peek_key(), (KeyEvent{'k', 0x25}));
  EXPECT_EQ(keyboard.peek_key(), (KeyEvent{'k', 0x25}));
  EXPECT_EQ(keyboard.dos_direct_input(), 'k');
  EXPECT_EQ(keyboard.peek_key(), std::nullopt);
}

TEST_F(KeyboardTest, MachineCodeAndTheModelShareTheBiosDataArea) {
  // A key stored by hand, as a program could, is read back.
  memory.write8(0x41E, 'M');
  memory.write8(0x41F, 0x32);
  // Moving the tail past the slot is what makes the key visible; until then head and tail are
  // equal and the buffer counts as empty.
  memory.write16(0x41C, 0x20);
  EXPECT_EQ(keyboard.dos_direct_input(), 'M');
  EXPECT_EQ(word(0x41A), 0x20);
  // The shift state is the byte at 0040:0017.
  keyboard.set_shift_state(shift_bits::kLeftShift | shift_bits::kCtrl);
  EXPECT_EQ(memory.read8(0x417), 0x06);
  memory.write8(0x417, shift_bits::kRightShift);
  EXPECT_EQ(keyboard.shift_state(), shift_bits::kRightShift);
  // A ring moved by its bound words is used.
  memory.write16(0x480, 0x1E);
  memory.write16(0x482, 0x24);  // three slots: two keys
  // The reads above left the head at 0x20, so both pointers are put back to the start to have the
  // smaller ring begin empty.
  memory.write16(0x41A, 0x1E);
  memory.write16(0x41C, 0x1E);
  EXPECT_TRUE(keyboard.type_key({'1', 2}));
  EXPECT_TRUE(keyboard.type_key({'2', 3}));
  EXPECT_FALSE(keyboard.type_key({'3', 4}));
}

TEST_F(KeyboardTest, PointersLeftOutsideTheRingStillEnd) {
  struct Case { uint16_t head, tail, start, end; };
  const Case cases[] = {
      {0x101, 0x1E, 0x1E, 0x3E},   // head far outside, odd
      {0x1E, 0xFFFF, 0x1E, 0x3E},  // tail at the top of the segment
      {0x30, 0x20, 0x3E, 0x1E},    // bounds reversed: the standard ring is used
      {0x1E, 0x1E, 0xFFFE, 0xFFFF},
  };
  // Each case writes all four words, so none depends on where the loops of the case before left
  // the pointers.
  for (const Case& c : cases) {
    memory.write16(0x41A, c.head);
    memory.write16(0x41C, c.tail);
    memory.write16(0x480, c.start);
    memory.write16(0x482, c.end);
    // The limit of 100 is far above what a 16-slot ring can hold, so a loop that would not end
    // shows up as a failure.
    int taken = 0;
    while (keyboard.take_key() && taken < 100) ++taken;
    EXPECT_LT(taken, 100) << c.head << " " << c.tail;
    int typed = 0;
    while (keyboard.type_key({'x', 0}) && typed < 100) ++typed;
    EXPECT_LT(typed, 100);
  }
}

// A source with keys at set times, typed when asked or when due.
class TimedSource : public KeySource {
 public:
  struct Timed { Clock::Instant at; KeyEvent key; };
  explicit TimedSource(std::deque<Timed> keys) : keys_(std::move(keys)) {}

  // Types at most one key per call, moving the clock to the key's time if that is within the
  // limit. With a key at 80 and a limit of 50, the clock stops at 50, the key stays queued and the
  // answer is kLater. A key due exactly at the limit is typed.
  Supply supply(Keyboard& keyboard, Clock::Instant limit) override {
    ++supplies;
    if (keys_.empty()) return Supply::kExhausted;
    Clock& clock = keyboard.clock();
    if (keys_.front().at > clock.now()) {
      clock.wait_until(std::min(keys_.front().at, limit));
      if (keys_.front().at > clock.now()) return Supply::kLater;
    }
    keyboard.type_key(keys_.front().key);
    keys_.pop_front();
    return Supply::kTyped;
  }
  // Types every key already due without moving the clock, and returns when the next one is due, or
  // kNever when none is left.
  Clock::Instant poll(Keyboard& keyboard) override {
    ++polls;
    while (!keys_.empty() && keys_.front().at <= keyboard.clock().now()) {
      keyboard.type_key(keys_.front().key);
      keys_.pop_front();
    }
    return keys_.empty() ? Clock::kNever : keys_.front().at;
  }

  int supplies = 0;
  int polls = 0;

 private:
  // Must be in time order, because supply and poll look at the front key alone.
  std::deque<Timed> keys_;
};

constexpr Clock::Instant cs(int64_t n) { return Clock::centiseconds(n); }

TEST_F(KeyboardTest, WaitWithoutKeysEndsAndATimedWaitRunsToItsDeadline) {
  EXPECT_FALSE(keyboard.wait_for_key());
  EXPECT_FALSE(keyboard.wait_for_key_for(100));
  // Exactly 100 also shows that the untimed wait before it returned without moving the clock.
  EXPECT_EQ(clock.now(), cs(100));
  EXPECT_EQ(clock.ticks_delivered(), 18u);  // one second of ticks
  TimedSource none(std::deque<TimedSource::Timed>{});
  keyboard.attach(&none);
  EXPECT_FALSE(keyboard.wait_for_key());
  EXPECT_FALSE(keyboard.wait_for_key_for(50));
  EXPECT_EQ(clock.now(), cs(150));
}

TEST_F(KeyboardTest, TimedWaitTakesAKeyDueBeforeTheDeadlineAtItsTime) {
  struct Case { int64_t key_at, limit, expect_now; bool expect_key; };
  const Case cases[] = {
      {30, 50, 30, true},
      {80, 50, 50, false},
      {50, 50, 50, true},
      {0, 0, 0, true},  // a zero limit still takes a key that is ready
  };
  for (const Case& c : cases) {
    // The last case expects time 0 after one that ended at 50, so it relies on this call starting
    // the clock again from zero.
    clock.set_source(ClockSource::kVirtual);
    // A wait leaves its key in the buffer, and a leftover key would satisfy the next case at once.
    keyboard.flush();
    TimedSource source(std::deque<TimedSource::Timed>{{cs(c.key_at), {'k', 0x25}}});
    keyboard.attach(&source);
    EXPECT_EQ(keyboard.wait_for_key_until(cs(c.limit)), c.expect_key) << c.key_at;
    EXPECT_EQ(clock.now(), cs(c.expect_now)) << c.key_at;
    // source is destroyed at the end of this pass, so the keyboard must let go of it first.
    keyboard.attach(nullptr);
  }
}

TEST_F(KeyboardTest, UntimedWaitMovesTheClockToAScriptedKey) {
  TimedSource source(std::deque<TimedSource::Timed>{{cs(250), {'z', 0x2C}}});
  keyboard.attach(&source);
  ASSERT_TRUE(keyboard.wait_for_key());
  EXPECT_EQ(clock.now(), cs(250));
  EXPECT_EQ(keyboard.dos_direct_input(), 'z');
  EXPECT_EQ(clock.ticks_delivered(), 45u);  // 2.5 s of ticks, delivered on the way
}

TEST_F(KeyboardTest, PollTypesDueKeysAndAsksTheSourceOnlyWhenItIsDue) {
  TimedSource source(std::deque<TimedSource::Timed>{{cs(1), {'p', 0x19}}});
  keyboard.attach(&source);
  keyboard.poll();  // first poll always asks
  const int asked = source.polls;
  const int polls_per_cs = int(cs(1) / Clock::kPollStep);
  // With the first poll this makes polls_per_cs - 1 polls, which at one kPollStep each end just
  // short of the key's time. The two polls after it cross that time even if the division rounded
  // down.
  for (int i = 1; i < polls_per_cs - 1; ++i) keyboard.poll();
  EXPECT_EQ(source.polls, asked);
  EXPECT_FALSE(keyboard.has_key());
  keyboard.poll();
  keyboard.poll();
  EXPECT_EQ(keyboard.dos_direct_input(), 'p');
  EXPECT_EQ(source.supplies, 0);  // polling never asks for keys on demand
}

}  // namespace
}  // namespace kvo
