#include "front/window_key_source.h"

#include <gtest/gtest.h>

#include <thread>

#include "front/pc_keys.h"
#include "front/window_picture.h"
#include "pc/pc_model.h"

namespace kvo {
namespace {

class WindowKeySourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc.clock.set_source(ClockSource::kHost);
    pc.keyboard.attach(&source);
  }
  void TearDown() override { pc.keyboard.attach(nullptr); }

  KeyEvent key(std::string_view name) { return *key_for_name(name); }

  PcModel pc;
  WindowExchange exchange;
  WindowPublisher publisher{pc.video, exchange, nullptr};
  WindowKeySource source{&publisher};
};

TEST_F(WindowKeySourceTest, KeysFromTheWindowThreadAreTypedInOrderThenTheSourceEnds) {
  std::thread window([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    source.push({key("F1"), key("S-F1"), key("A-A")});
    source.close();
  });
  for (std::string_view name : {"F1", "S-F1", "A-A"}) {
    ASSERT_TRUE(pc.keyboard.wait_for_key());
    EXPECT_EQ(pc.keyboard.take_key(), key(name));
  }
  EXPECT_FALSE(pc.keyboard.wait_for_key()) << "a closed window types no more";
  window.join();
  EXPECT_EQ(source.poll(pc.keyboard), Clock::kNever) << "pauses waiting for a key held down end";
}

// The shift keys held in the window reach the BIOS shift state at the next
// poll; the keyboard's own Insert toggle stays.
TEST_F(WindowKeySourceTest, ShiftStateReachesTheKeyboardAtThePoll) {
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
TEST_F(WindowKeySourceTest, LongPasteIsNotLostToAFullBuffer) {
  std::vector<KeyEvent> paste(100, key_for_byte('x'));
  source.push(paste);
  source.close();
  int taken = 0;
  while (pc.keyboard.wait_for_key()) {
    pc.keyboard.take_key();
    ++taken;
  }
  EXPECT_EQ(taken, 100);
}

// What the window gets: the frame without the cursor, the cursor's box in
// the ink of its cell, a second frame only while something blinks, and the
// text for copying; an unchanged screen is not handed over again.
TEST_F(WindowKeySourceTest, PicturesCarryTheFrameTheCursorAndTheBlink) {
  WindowPicture picture;
  pc.keyboard.poll();
  publisher.publish();
  ASSERT_TRUE(exchange.take(picture));
  EXPECT_EQ(picture.frame.width, 640);
  EXPECT_EQ(picture.frame.height, 400);
  EXPECT_TRUE(picture.cursor.visible);
  EXPECT_FALSE(picture.blinks());
  publisher.publish();
  EXPECT_FALSE(exchange.take(picture)) << "nothing new";

  pc.video.set_cursor(0, 2, 1);
  pc.video.write_chars(0, 'A', 0x8E, 1, false);  // blinking yellow on black
  publisher.publish();
  ASSERT_TRUE(exchange.take(picture));
  EXPECT_EQ(picture.cursor.x, 16);
  EXPECT_EQ(picture.cursor.width, 8);
  EXPECT_GE(picture.cursor.y, 16);
  EXPECT_LT(picture.cursor.y + picture.cursor.height, 33);
  EXPECT_EQ(picture.cursor.rgb, pc.video.pixel_rgb(0x0E));
  ASSERT_TRUE(picture.blinks());
  EXPECT_NE(picture.frame.pixels, picture.blink_off.pixels);
  EXPECT_EQ(picture.text.at(1).substr(0, 3), "  A");

  ASSERT_TRUE(pc.video.set_mode(0x12));
  publisher.publish();
  ASSERT_TRUE(exchange.take(picture));
  EXPECT_EQ(picture.frame.height, 480);
  EXPECT_FALSE(picture.cursor.visible) << "graphics modes show no cursor";
  EXPECT_FALSE(picture.blinks());
}

}  // namespace
}  // namespace kvo
