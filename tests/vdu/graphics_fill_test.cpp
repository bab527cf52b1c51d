// Area fills and circles: shapes read back pixel by pixel.
#include <algorithm>
#include <cmath>

#include "core/errors.h"
#include "vdu/graphics_fixture.h"

namespace kvo::test {
namespace {

using GraphicsFill = GraphicsTest;

// MODE 18 has square pixels: two logical units each, row 479 at the bottom.
constexpr unsigned kBottom = 479;

TEST_F(GraphicsFill, RectanglesCoverTheCornersInclusiveInEveryLayout) {
  const struct {
    int mode;
    unsigned x1, x2, row1, row2;
  } cases[] = {{18, 50, 149, 380, 429}, {1, 25, 74, 150, 174}, {0, 50, 149, 150, 174}};
  for (const auto& c : cases) {
    mode(c.mode);
    move(299, 199);
    plot(101, 100, 100);
    EXPECT_EQ(lit_pixels(), (c.x2 - c.x1 + 1) * (c.row2 - c.row1 + 1)) << "MODE " << c.mode;
    EXPECT_NE(pixel(c.x1, c.row1), 0) << "MODE " << c.mode;
    EXPECT_NE(pixel(c.x2, c.row2), 0) << "MODE " << c.mode;
  }
}

TEST_F(GraphicsFill, TrianglesAndParallelogramsStayInsideTheirEdges) {
  mode(18);
  move(0, 0);
  move(200, 0);
  plot(85, 0, 200);  // legs of 100 pixels from the bottom-left corner
  unsigned lit = 0;
  for (unsigned row = kBottom - 100; row <= kBottom; ++row) {
    for (unsigned x = 0; x <= 101; ++x) {
      if (pixel(x, row) == 0) continue;
      ++lit;
      EXPECT_LE(x + (kBottom - row), 101u) << x << "," << row;
    }
  }
  EXPECT_EQ(lit, lit_pixels());
  EXPECT_GT(lit, 5000u);
  EXPECT_NE(pixel(0, kBottom), 0);
  EXPECT_NE(pixel(100, kBottom), 0);
  EXPECT_NE(pixel(0, kBottom - 100), 0);

  mode(18);
  move(0, 0);
  move(200, 0);
  plot(117, 300, 100);  // fourth corner (100, 100): sheared, 50 rows high
  for (unsigned row = kBottom - 50; row <= kBottom; ++row) {
    const unsigned shift = kBottom - row;
    unsigned in_row = 0;
    for (unsigned x = 0; x < 200; ++x) {
      if (pixel(x, row) == 0) continue;
      ++in_row;
      EXPECT_GE(x + 1, shift) << x << "," << row;
      EXPECT_LE(x, shift + 101) << x << "," << row;
    }
    EXPECT_GE(in_row, 100u) << row;
  }
  EXPECT_EQ(pixel(150, kBottom - 60), 0);
}

TEST_F(GraphicsFill, CirclesKeepTheirRadiusAndFilledCirclesTheirArea) {
  for (int m : {18, 0, 1}) {
    for (int k : {149, 157}) {
      mode(m);
      move(640, 400);
      plot(k, 840, 400);  // absolute; radius 200 logical units
      // Pixel sizes in logical units.
      const double px = m == 1 ? 4 : 2, py = m == 18 ? 2 : 4;
      const unsigned rows = m == 18 ? 480 : 200, cols = m == 1 ? 320 : 640;
      unsigned lit = 0;
      for (unsigned y = 0; y < rows; ++y) {
        for (unsigned x = 0; x < cols; ++x) {
          if (pixel(x, y) == 0) continue;
          ++lit;
          // Symmetric about the top-left corner of the centre pixel.
          const double dx = (x + 0.5 - 640 / px) * px, dy = (rows - 1 - 400 / py - y - 0.5) * py;
          const double d = std::sqrt(dx * dx + dy * dy);
          if (k == 149) {
            EXPECT_NEAR(d, 200, 2 * py) << "MODE " << m << " " << x << "," << y;
          } else {
            EXPECT_LE(d, 200 + 2 * py) << "MODE " << m << " " << x << "," << y;
          }
        }
      }
      // Each row reaches half a pixel beyond the radius on both sides.
      const double area = 3.14159265 * (200 / px + 0.5) * (200 / py + 0.5);
      if (k == 157) {
        EXPECT_NEAR(lit, area, area * 0.03) << "MODE " << m;
      } else {
        EXPECT_GT(lit, 2 * 3.14159 * 200 / (2 * py)) << "MODE " << m;
      }
    }
  }
}

TEST_F(GraphicsFill, RowFillsStopAtBoundariesAndLeaveTheEndsInTheCursor) {
  mode(18);
  move(100, 100);
  draw(100, 300);
  move(300, 100);
  draw(300, 300);  // columns 50 and 150
  plot(77, 200, 200);
  EXPECT_EQ(lit_pixels(), 2 * 101u + 99);
  EXPECT_NE(pixel(51, kBottom - 100), 0);
  EXPECT_NE(pixel(149, kBottom - 100), 0);
  EXPECT_EQ(graphics().previous().x, 0x8000 + 51);
  EXPECT_EQ(cursor_point().x, 0x8000 + 149);
  EXPECT_EQ(cursor_point().y, 0x8000 + kBottom - 100);

  plot(93, 0, 150);  // from x right until the background: the line is not background
  EXPECT_EQ(graphics().previous().x, 0x8000);
  EXPECT_EQ(cursor_point().x, 0x8000 - 1);  // empty run: pixel 0 is background
  plot(125, 100, 150);  // right while foreground: just the line pixel
  EXPECT_EQ(cursor_point().x, 0x8000 + 50);
}

TEST_F(GraphicsFill, FloodFillsFillTheInsideOfAnOutlineOnly) {
  for (int k : {133, 141}) {
    mode(18);
    move(100, 100);
    draw(400, 100);
    draw(400, 300);
    draw(100, 300);
    draw(100, 100);  // square outline, pixels 50 to 200 and rows 329 to 429
    move(200, 130);
    draw(200, 200);  // a spur inside, which the fill must go round
    plot(k, 300, 200);
    EXPECT_EQ(lit_pixels(), 151u * 101) << k;
    EXPECT_EQ(pixel(49, 400), 0) << k;
    EXPECT_EQ(cursor_point().y, 0x8000 + kBottom - 100) << k;
  }
}

// In every layout: an outline in colour 1 filled in colour 2 (through the
// background) or up to the fill colour, which then must be the outline's.
TEST_F(GraphicsFill, FloodFillsFillExactlyTheOutlinedBoxInEveryLayout) {
  for (int m : {1, 0, 9, 16, 18}) {
    for (int k : {133, 141}) {
      mode(m);
      gcol(0, 1);
      move(101, 101);
      draw(401, 101);
      draw(401, 301);
      draw(101, 301);
      draw(101, 101);
      if (k == 133) gcol(0, m == 0 ? 1 : 2);
      plot(k, 250, 200);
      const unsigned rows = pc.video.mode().height, cols = pc.video.mode().width;
      unsigned lit = 0, left = cols, right = 0, top = rows, bottom = 0;
      for (unsigned y = 0; y < rows; ++y) {
        for (unsigned x = 0; x < cols; ++x) {
          if (pixel(x, y) == 0) continue;
          ++lit;
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
      }
      EXPECT_LT(right - left, cols / 2) << "MODE " << m << " k " << k;
      EXPECT_EQ(lit, (right - left + 1) * (bottom - top + 1)) << "MODE " << m << " k " << k;
      const uint8_t inside = pixel((left + right) / 2, (top + bottom) / 2);
      EXPECT_EQ(inside == pixel(left, top), k == 141 || m == 0) << "MODE " << m << " k " << k;
    }
  }
}

TEST_F(GraphicsFill, FloodFillsCoverTheScreenStopForEscapeAndEndWhenNothingChanges) {
  mode(18);
  plot(133, 640, 480);
  EXPECT_EQ(lit_pixels(), 640u * 480);

  mode(18);
  in.ws.set_status_flags(uint8_t(in.ws.status_flags() | status::kEscapePending));
  plot(133, 640, 480);  // a pending Escape stops the fill before it starts
  EXPECT_EQ(lit_pixels(), 0u);
  in.ws.set_status_flags(uint8_t(in.ws.status_flags() & ~status::kEscapePending));

  // A plot action that leaves the pixels fillable would find the same runs
  // for ever: the fill ends after the seed's run instead.
  in.ws.set_heap_top(0x2000);  // a program's variables below the stack, as at run time
  const uint32_t sp = in.sp;
  plot(132, 640, 480);  // no change
  EXPECT_EQ(lit_pixels(), 0u);
  EXPECT_EQ(in.sp, sp);
  for (int action : {0, 1, 2}) {  // GCOL 0,0 / 1,0 / 2,7: background stays background
    send({18, action, action == 2 ? 7 : 0});
    plot(133, 640, 480);
    plot(141, 640, 480);
    EXPECT_EQ(lit_pixels(), 0u) << action;
    EXPECT_EQ(in.sp, sp);
  }
  send({18, 3, 5});  // XOR: the pixels flip to colour 5 and stop the fill
  plot(133, 640, 480);
  EXPECT_EQ(lit_pixels(), 640u * 480);
}

}  // namespace
}  // namespace kvo::test
