/*
 * Tests TerminalKeySource, a queue that takes keys from the terminal side and hands them to the
 * emulated keyboard. The fixture attaches a source to the PcModel's keyboard, so a test pushes
 * keys at one end and waits for or takes them at the other. Pushing and closing may happen on
 * another thread, while the keyboard is used on the test's own. Later tests call poll and supply
 * directly to see what they do besides passing keys on: publishing the screen and setting the
 * Shift state.
 */
#include "front/terminal_key_source.h"

#include <gtest/gtest.h>

#include <thread>

#include "front/pc_keys.h"
#include "pc/pc_model.h"

namespace kvo {
namespace {

class TerminalKeySourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Keys arrive from threads that sleep in real time, so the emulated clock follows the host's.
    pc.clock.set_source(ClockSource::kHost);
    pc.keyboard.attach(&source);
  }
  // Members are destroyed in reverse order, so source goes before pc. Detaching first keeps the
  // keyboard from holding a pointer to a source that is gone.
  void TearDown() override { pc.keyboard.attach(nullptr); }

  // The optional is dereferenced unchecked, so the name must be one that key_for_name knows.
  KeyEvent key(std::string_view name) { return *key_for_name(name); }

  PcModel pc;
  // Null means no screen publisher; the test that needs one builds its own source.
  TerminalKeySource source{nullptr};
};

TEST_F(TerminalKeySourceTest, QueuedKeysAreTypedOneAtATimeInOrder) {
  source.push({key("S-A"), key("RET"), key("ESC")});
  for (std::string_view name : {"S-A", "RET", "ESC"}) {
    ASSERT_TRUE(pc.keyboard.wait_for_key());
    EXPECT_EQ(pc.keyboard.take_key(), key(name));
    // The later keys are still in the source's queue: the keyboard receives the next one only when
    // it is asked for.
    EXPECT_FALSE(pc.keyboard.has_key());
  }
}

TEST_F(TerminalKeySourceTest, WaitingBlocksUntilAKeyArrivesFromAnotherThread) {
  std::thread typist([&] {
    // The delay gives the wait below time to start on an empty queue.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    source.push({key("F1")});
  });
  ASSERT_TRUE(pc.keyboard.wait_for_key());
  EXPECT_EQ(pc.keyboard.take_key(), key("F1"));
  typist.join();
}

TEST_F(TerminalKeySourceTest, ClosedInputEndsWaitsOnceTheQueueIsEmpty) {
  source.push({key("X")});
  std::thread closer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    source.close();
  });
  ASSERT_TRUE(pc.keyboard.wait_for_key());
  pc.keyboard.take_key();
  // With the queue empty and the input open this would block, so it relies on the closer thread.
  // The key pushed before the close was still delivered.
  EXPECT_FALSE(pc.keyboard.wait_for_key());  // returns once the input is closed
  closer.join();
  EXPECT_EQ(source.supply(pc.keyboard, pc.clock.now()), KeySource::Supply::kExhausted);
}

TEST_F(TerminalKeySourceTest, TimedWaitGivesUpAtItsDeadline) {
  EXPECT_FALSE(pc.keyboard.wait_for_key_for(0));
  EXPECT_FALSE(pc.keyboard.wait_for_key_for(2));
  source.push({key("Y")});
  EXPECT_TRUE(pc.keyboard.wait_for_key_for(0)) << "a zero limit still takes a waiting key";
}

TEST_F(TerminalKeySourceTest, PollTypesWhileAProgramRuns) {
  source.push({key("ESC")});
  const Clock::Instant next = source.poll(pc.keyboard);
  // The instant returned may be now or later, but not a whole unit behind the clock.
  EXPECT_GT(next, pc.clock.now() - 1);
  ASSERT_TRUE(pc.keyboard.has_key());
  EXPECT_EQ(pc.keyboard.take_key(), key("ESC"));
}

// What the interpreter printed after its last poll (an error report, the
// prompt) shows while it waits for a key.
TEST_F(TerminalKeySourceTest, WaitPublishesWhatWasDoneSinceTheLastPoll) {
  // Each of these three refers to the one before it, so the order of declaration matters.
  ScreenExchange exchange;
  ScreenPublisher publisher(pc.video, exchange, nullptr);
  TerminalKeySource keys(&publisher);
  pc.keyboard.attach(&keys);
  keys.poll(pc.keyboard);  // a poll while running: captured
  ScreenSnapshot taken;
  ASSERT_TRUE(exchange.take(taken));
  pc.video.set_cursor(0, 0, 0);
  pc.video.write_chars(0, 'Q', 0x07, 1, false);
  // Each wait is limited to 5 centiseconds and may end before a new picture is out, so up to five
  // are tried. The loop stops once one is taken.
  for (int i = 0; i < 5 && !exchange.take(taken); ++i)
    keys.supply(pc.keyboard, pc.clock.now() + Clock::centiseconds(5));
  ASSERT_FALSE(taken.cells.empty());
  EXPECT_EQ(taken.cells[0].character, 'Q');
  // The local source dies at the end of this test, so the keyboard must be given another before
  // then.
  pc.keyboard.attach(&source);
}

TEST_F(TerminalKeySourceTest, ShiftStandInsPressShiftForOneLookAndHoldCtrlShift) {
  constexpr uint8_t kCtrlShift = shift_bits::kCtrl | shift_bits::kLeftShift;
  auto poll = [&] { source.poll(pc.keyboard); };
  const auto before = TerminalKeySource::HostClock::now();
  poll();
  EXPECT_EQ(pc.keyboard.shift_state(), 0);  // a look: counted
  // Reading shift_state() was the look. The poll after it is what brings the time of the last look
  // up to date.
  poll();
  EXPECT_GE(source.shift_watched_at(), before);

  // A tap lasts from one poll to the next if the state was read in between, so a program that
  // looks once per poll sees Shift exactly once.
  source.tap_shift();
  poll();
  EXPECT_EQ(pc.keyboard.shift_state(), shift_bits::kLeftShift);  // seen once...
  poll();
  EXPECT_EQ(pc.keyboard.shift_state(), 0);  // ...then let go
  poll();
  EXPECT_EQ(pc.keyboard.shift_state(), 0);

  source.toggle_ctrl_shift();
  EXPECT_TRUE(source.ctrl_shift_held());
  // Three rounds tell a hold from a tap, which would be over after the first.
  for (int i = 0; i < 3; ++i) {
    poll();
    EXPECT_EQ(pc.keyboard.shift_state(), kCtrlShift);  // held however often it is looked at
  }
  source.toggle_ctrl_shift();
  poll();
  EXPECT_EQ(pc.keyboard.shift_state(), 0);
}

}  // namespace
}  // namespace kvo
