#include "front/window_layout.h"

#include <gtest/gtest.h>

namespace kvo {
namespace {

// Display sizes of the adapter's frames: 200-line modes doubled, 40-column
// text widened, 350-line modes at 4:3.
TEST(WindowLayout, FramesGetTheDisplaysProportions) {
  struct Case {
    unsigned width, height, scale_x, scale_y;
    DisplaySize expected;
  };
  const Case cases[] = {
      {640, 400, 1, 1, {640, 400}},  // 80-column text
      {320, 400, 2, 1, {640, 400}},  // 40-column text
      {320, 200, 2, 2, {640, 400}},  // modes 04h, 05h, 0Dh
      {640, 200, 1, 2, {640, 400}},  // modes 06h, 0Eh
      {640, 350, 1, 1, {640, 480}},  // modes 0Fh, 10h
      {640, 480, 1, 1, {640, 480}},  // mode 12h
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    EXPECT_EQ(display_size(c.width, c.height, c.scale_x, c.scale_y), c.expected);
  }
}

TEST(WindowLayout, PictureFitsByWholeStepsOrSmoothly) {
  struct Case {
    const char* what;
    DisplaySize picture;
    int out_width, out_height;
    bool smooth;
    Rect expected;
  };
  const Case cases[] = {
      {"exact fit", {640, 400}, 640, 400, false, {0, 0, 640, 400}},
      {"twice, centred", {640, 400}, 1400, 900, false, {60, 50, 1280, 800}},
      {"high-DPI output", {640, 480}, 2560, 1920, false, {0, 0, 2560, 1920}},
      {"smooth fills the width", {640, 400}, 1000, 900, true, {0, 137, 1000, 625}},
      {"smooth fills the height", {640, 480}, 1200, 600, true, {200, 0, 800, 600}},
      {"smaller than the picture", {640, 400}, 320, 300, false, {0, 50, 320, 200}},
      {"empty output", {640, 400}, 0, 0, false, {}},
      {"empty picture", {0, 0}, 640, 400, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(fit_picture(c.picture, c.out_width, c.out_height, c.smooth), c.expected);
  }
}

}  // namespace
}  // namespace kvo
