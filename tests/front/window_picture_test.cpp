#include "front/window_picture.h"

#include <gtest/gtest.h>

#include "pc/pc_model.h"

namespace kvo {
namespace {

// What the window gets: the frame without the cursor, the cursor's box in
// the ink of its cell, a second frame only while something blinks, and the
// text for copying; an unchanged screen is not handed over again.
TEST(WindowPicture, CarriesTheFrameTheCursorAndTheBlink) {
  PcModel pc;
  WindowExchange exchange;
  WindowPublisher publisher{pc.video, exchange, nullptr};
  WindowPicture picture;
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
