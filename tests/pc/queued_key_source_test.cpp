#include "pc/queued_key_source.h"

#include <gtest/gtest.h>

#include <thread>

#include "pc/pc_model.h"

namespace kvo {
namespace {

// A picture of the first text cell only, enough to see publishing happen.
struct FirstCell {
  uint8_t byte = 0;
};
FramePublishing::HostClock::duration capture_picture(const VideoAdapter& video, FirstCell& out) {
  out.byte = video.text_memory()[0];
  return std::chrono::milliseconds(0);
}
bool same_picture(const FirstCell& a, const FirstCell& b) { return a.byte == b.byte; }

// Keys as the BIOS codes them: F1, Shift+F1, Alt+A and an ordinary letter.
constexpr KeyEvent kF1{0, 0x3B}, kShiftF1{0, 0x54}, kAltA{0, 0x1E}, kLetterX{'x', 0x2D};

class QueuedKeySourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc.clock.set_source(ClockSource::kHost);
    pc.keyboard.attach(&source);
  }
  void TearDown() override { pc.keyboard.attach(nullptr); }

  PcModel pc;
  FrameExchange<FirstCell> exchange;
  FramePublisher<FirstCell> publisher{pc.video, exchange, nullptr};
  QueuedKeySource source{&publisher};
};

TEST_F(QueuedKeySourceTest, KeysFromAnotherThreadAreTypedInOrderThenTheSourceEnds) {
  std::thread front([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    source.push({kF1, kShiftF1, kAltA});
    source.close();
  });
  for (KeyEvent expected : {kF1, kShiftF1, kAltA}) {
    ASSERT_TRUE(pc.keyboard.wait_for_key());
    EXPECT_EQ(pc.keyboard.take_key(), expected);
  }
  EXPECT_FALSE(pc.keyboard.wait_for_key()) << "a closed source types no more";
  front.join();
  EXPECT_EQ(source.poll(pc.keyboard), Clock::kNever) << "pauses waiting for a key held down end";
}

// The shift keys held in the window reach the BIOS shift state at the next
// poll; the keyboard's own Insert toggle stays.
TEST_F(QueuedKeySourceTest, ShiftStateReachesTheKeyboardAtThePoll) {
  pc.keyboard.set_shift_state(shift_bits::kInsert);
  source.set_shift_state(shift_bits::kCtrl | shift_bits::kLeftShift | shift_bits::kNumLock);
  for (int i = 0; i < 200; ++i) pc.keyboard.poll();
  EXPECT_EQ(pc.keyboard.shift_state(),
            shift_bits::kInsert | shift_bits::kCtrl | shift_bits::kLeftShift | shift_bits::kNumLock);
  source.set_shift_state(0);
  pc.keyboard.wait_for_key_for(0);
  EXPECT_EQ(pc.keyboard.shift_state(), shift_bits::kInsert);
}

// A long paste goes in a key at a time as the program takes them, so a
// full type-ahead buffer drops nothing.
TEST_F(QueuedKeySourceTest, LongPasteIsNotLostToAFullBuffer) {
  std::vector<KeyEvent> paste(100, kLetterX);
  source.push(paste);
  source.close();
  int taken = 0;
  while (pc.keyboard.wait_for_key()) {
    pc.keyboard.take_key();
    ++taken;
  }
  EXPECT_EQ(taken, 100);
}

// The callbacks hand the screen over: a poll after work publishes what
// changed, and an unchanged screen is not handed over again.
TEST_F(QueuedKeySourceTest, PollsPublishTheScreen) {
  FirstCell picture;
  pc.keyboard.poll();
  ASSERT_TRUE(exchange.take(picture));
  pc.video.write_chars(0, 'Q', 0x07, 1, false);
  pc.keyboard.wait_for_key_for(0);
  pc.keyboard.poll();
  ASSERT_TRUE(exchange.take(picture));
  EXPECT_EQ(picture.byte, 'Q');
  pc.keyboard.wait_for_key_for(0);
  pc.keyboard.poll();
  EXPECT_FALSE(exchange.take(picture)) << "nothing new";
}

}  // namespace
}  // namespace kvo
