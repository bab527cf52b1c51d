// Lines: end points, clipping, dot patterns and the plot actions.
#include "vdu/graphics_fixture.h"

namespace kvo::test {
namespace {

using GraphicsLines = GraphicsTest;

// Mode 0 pixels are 2 units wide and 4 high, so (1279, 799) is column 639, row 0. The line is
// wider than it is tall, which gives one pixel for each of the 640 columns.
TEST_F(GraphicsLines, DiagonalAcrossTheScreenLightsBothCornersAndOnePixelPerColumn) {
  mode(0);
  move(0, 0);
  draw(1279, 799);
  EXPECT_EQ(pixel(0, 199), 1);
  EXPECT_EQ(pixel(639, 0), 1);
  EXPECT_EQ(lit_pixels(), 640u);
}

TEST_F(GraphicsLines, SteepLinesHaveOnePixelPerRowInEveryClass) {
  for (int m : {0, 1, 9, 8, 16, 18}) {
    mode(m);
    move(100, 0);
    draw(300, 799);  // 800 units up: 400 rows in the 480-line mode, 200 elsewhere
    const unsigned rows = m == 18 ? 400 : 200;
    EXPECT_EQ(lit_pixels(), rows) << "MODE " << m;
  }
}

TEST_F(GraphicsLines, ZeroLengthLineWritesOnePixelAndExclusiveOrWithoutLastPointRestoresIt) {
  mode(0);
  move(640, 400);
  // Logical y counts up from the bottom: 400 / 4 is 100, and 199 - 100 gives row 99.
  draw(640, 400);
  EXPECT_EQ(pixel(320, 99), 1);
  EXPECT_EQ(lit_pixels(), 1u);
  gcol(3, 1);
  // PLOT 13 writes the last point twice, so under exclusive-or the pixel goes 1, 0, 1. PLOT 5 then
  // writes it once and clears it.
  plot(13, 640, 400);
  EXPECT_EQ(pixel(320, 99), 1);
  plot(5, 640, 400);
  EXPECT_EQ(pixel(320, 99), 0);
}

TEST_F(GraphicsLines, ExclusiveOrLineWithoutItsLastPointLeavesTheEndForTheNextLine) {
  mode(0);
  gcol(3, 1);
  move(0, 400);
  plot(13, 100, 400);  // 51 points, the last written twice
  EXPECT_EQ(lit_pixels(), 50u);
  EXPECT_EQ(pixel(50, 99), 0);
  // The first line lit columns 0 to 49 and left 50 dark. This one covers 50 to 100 and leaves 100
  // dark, so the two join without a gap or a cancelled pixel.
  plot(13, 200, 400);  // starts on the unwritten end
  EXPECT_EQ(lit_pixels(), 100u);
}

TEST_F(GraphicsLines, DottedLinesStartAtThePointDrawnFirst) {
  mode(0);
  move(0, 400);
  plot(21, 20, 400);  // pixels 0 to 10 from the left end: 0, 2, ... 10
  for (unsigned x = 0; x <= 10; ++x) EXPECT_EQ(pixel(x, 99), x % 2 == 0 ? 1 : 0) << x;
  move(20, 200);
  plot(21, 0, 200);  // drawn from the new point with &55: 1, 3, 5, 7, 9
  for (unsigned x = 0; x <= 10; ++x) EXPECT_EQ(pixel(x, 149), x % 2 == 1 ? 1 : 0) << x;
}

TEST_F(GraphicsLines, PatternsRepeatEveryEightPoints) {
  const struct {
    int k;
    uint8_t pattern;
  } cases[] = {{5, 0xFF}, {21, 0xAA}, {37, 0xEE}, {53, 0xE4}};
  for (const auto& c : cases) {
    mode(0);
    move(0, 400);
    plot(c.k, 30, 400);
    for (unsigned x = 0; x < 16; ++x) {
      // The pattern is used from its top bit down. 0xE4 is 11100100, which lights pixels 0, 1, 2
      // and 5, then 8, 9, 10 and 13; 30 units reach pixel 15, enough for two full repeats.
      EXPECT_EQ(pixel(x, 99), (c.pattern >> (7 - x % 8)) & 1) << "PLOT " << c.k << " x " << x;
    }
  }
}

TEST_F(GraphicsLines, LineToFarOutsideEndsOnTheLastInsidePixel) {
  mode(0);
  window(100, 100, 1179, 699);  // pixels 50 to 589, rows 25 to 174
  move(640, 400);
  draw(30000, 400);
  EXPECT_EQ(pixel(589, 99), 1);
  EXPECT_EQ(pixel(590, 99), 0);
  EXPECT_EQ(lit_pixels(), 589u - 320u + 1u);
}

TEST_F(GraphicsLines, LineWithBothEndsOutsideIsDrawnBetweenTheBoundaryPoints) {
  mode(0);
  window(100, 100, 1179, 699);
  move(-2000, 400);
  draw(3000, 400);
  EXPECT_EQ(pixel(50, 99), 1);
  EXPECT_EQ(pixel(589, 99), 1);
  // Both ends are clipped to the window, leaving columns 50 to 589, which is 540 pixels. The
  // screen is not cleared afterwards, so the same count proves that the next line added nothing.
  EXPECT_EQ(lit_pixels(), 540u);
  move(-2000, 0);
  draw(-1000, 799);  // beyond the left edge: nothing
  EXPECT_EQ(lit_pixels(), 540u);
}

TEST_F(GraphicsLines, FourColourClassStepsWholePixels) {
  mode(1);
  gcol(0, 2);  // physical colour 1
  move(0, 0);
  // Pixels are 4 units wide here, so x 1279 falls in column 319 and the line fills all 320
  // columns.
  draw(1279, 0);
  for (unsigned x : {0u, 1u, 160u, 319u}) EXPECT_EQ(pixel(x, 199), 1) << x;
  EXPECT_EQ(lit_pixels(), 320u);
}

TEST_F(GraphicsLines, ActionsCombineWithThePixelsInTheSixteenColourModes) {
  const struct {
    int k;
    int colour;
    uint8_t expected;  // over colour 6
  } cases[] = {{0, 9, 9}, {1, 9, 15}, {2, 3, 2}, {3, 5, 3}, {4, 1, 9}, {200, 1, 9}};
  for (const auto& c : cases) {
    mode(8);
    gcol(0, 6);
    move(0, 400);
    draw(100, 400);
    gcol(c.k, c.colour);
    move(0, 400);
    draw(100, 400);
    EXPECT_EQ(pixel(10, 99), c.expected) << c.k << "," << c.colour;
  }
}

TEST_F(GraphicsLines, PlotCodesChooseForegroundInverseAndBackground) {
  mode(8);
  gcol(0, 5);
  // Colours from 128 up set the background, so 130 selects background colour 2.
  gcol(0, 130);
  move(0, 400);
  plot(5, 10, 400);
  EXPECT_EQ(pixel(0, 99), 5);
  move(0, 400);
  // The steps build on one another: PLOT 6 inverts the 5 left by PLOT 5 to 10, PLOT 7 then writes
  // background 2, and the moves must leave that 2 alone.
  plot(6, 10, 400);
  EXPECT_EQ(pixel(0, 99), 10);
  move(0, 400);
  plot(7, 10, 400);
  EXPECT_EQ(pixel(0, 99), 2);
  move(0, 400);
  plot(4, 10, 400);
  plot(0, 10, 0);  // relative move
  EXPECT_EQ(pixel(0, 99), 2);
}

TEST_F(GraphicsLines, DrawingLeavesTheAdapterInReplaceModeWithAllPlanes) {
  mode(8);
  gcol(3, 5);
  draw(100, 100);
  // Each index port must be written before its data port is read. Graphics controller register 3
  // holds the logical function, 0 meaning replace, and sequencer register 2 is the plane mask.
  // Left in exclusive-or or with planes masked off, later writes to video memory would come out
  // wrong.
  pc.video.io_write(0x3CE, 3);
  EXPECT_EQ(pc.video.io_read(0x3CF), 0);
  pc.video.io_write(0x3C4, 2);
  EXPECT_EQ(pc.video.io_read(0x3C5) & 0x0F, 0x0F);
}

}  // namespace
}  // namespace kvo::test
