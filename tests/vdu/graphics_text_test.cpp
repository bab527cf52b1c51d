// VDU 5 text: characters drawn at the graphics cursor, its movement and
// wrapping inside the graphics window, and delete.
#include "vdu/graphics_fixture.h"

namespace kvo::test {
namespace {

class GraphicsText : public GraphicsTest {
 protected:
  // The 8 x 8 cell with top-left pixel (x, y) as eight row bytes.
  std::array<uint8_t, 8> cell(unsigned x, unsigned y) const {
    std::array<uint8_t, 8> rows{};
    for (unsigned r = 0; r < 8; ++r) {
      for (unsigned i = 0; i < 8; ++i) rows[r] = uint8_t(rows[r] | (pixel(x + i, y + r) ? 0x80 >> i : 0));
    }
    return rows;
  }
};

TEST_F(GraphicsText, UserCharacterIsDrawnAtTheGraphicsCursorWithoutBackground) {
  mode(0);
  send({23, 128, 255, 129, 129, 129, 129, 129, 129, 255});
  gcol(0, 129);
  send({16});  // background colour 1 everywhere
  gcol(0, 0);  // draw in colour 0
  send({5});
  move(640, 400);  // top-left pixel (320, 99)
  send({128});
  const std::array<uint8_t, 8> expected = {0x00, 0x7E, 0x7E, 0x7E, 0x7E, 0x7E, 0x7E, 0x00};
  EXPECT_EQ(cell(320, 99), expected);
  EXPECT_EQ(cursor_point().x, 0x8000 + 328);
  EXPECT_EQ(cursor_point().y, 0x8000 + 99);
}

TEST_F(GraphicsText, CursorCodesWrapInsideTheWindowWithoutScrolling) {
  mode(0);
  window(0, 0, 159, 799);  // 80 pixels: ten cells across, rows 0 to 199
  send({5});
  send({30});
  send("0123456789");
  EXPECT_EQ(cursor_point().x, 0x8000);
  EXPECT_EQ(cursor_point().y, 0x8008);
  send({11, 11});  // up past the top row: the last cell row of the window
  EXPECT_EQ(cursor_point().y, 0x8000 + 199 - 7);
  send({10});  // and down again wraps to the top
  EXPECT_EQ(cursor_point().y, 0x8000);
  send({8});  // back from the left edge: last cell, one row up
  EXPECT_EQ(cursor_point().x, 0x8000 + 72);
  EXPECT_EQ(cursor_point().y, 0x8000 + 192);
  send({13});
  EXPECT_EQ(cursor_point().x, 0x8000);
  send({9, 9});
  EXPECT_EQ(cursor_point().x, 0x8010);
}

TEST_F(GraphicsText, TextInTheFourColourClassUsesWholePixels) {
  mode(1);
  gcol(0, 3);
  send({5, 30});
  send({23, 129, 255, 0, 0, 0, 0, 0, 0, 0});
  send({129});
  for (unsigned x = 0; x < 8; ++x) EXPECT_EQ(pixel(x, 0), 3) << x;
  EXPECT_EQ(pixel(8, 0), 0);
  EXPECT_EQ(cursor_point().x, 0x8010);
}

TEST_F(GraphicsText, CharactersAcrossTheWindowEdgeAreClippedPixelByPixel) {
  mode(0);
  window(0, 0, 1279, 795);  // the top row is pixel row 1
  send({23, 130, 255, 255, 255, 255, 255, 255, 255, 255});
  send({5});
  move(0, 799);  // the cell's top row is outside
  send({130});
  EXPECT_EQ(lit_pixels(), 7u * 8u);
  EXPECT_EQ(pixel(0, 0), 0);
  move(1272, 795);  // last column: 4 pixels inside, the far corner outside
  send({130});
  EXPECT_EQ(lit_pixels(), 7u * 8u + 4u * 8u);
}

TEST_F(GraphicsText, CellWhollyOutsideDrawsNothingAndAdvancesWithoutWrapping) {
  mode(0);
  window(0, 0, 639, 799);
  send({5});
  move(800, 400);
  send("A");
  EXPECT_EQ(lit_pixels(), 0u);
  EXPECT_EQ(cursor_point().x, 0x8000 + 408);
}

TEST_F(GraphicsText, DeletePaintsTheCellBeforeTheCursorInTheBackground) {
  mode(8);
  gcol(0, 132);  // background 4
  send({5, 30});
  send("AB");
  send({127});
  EXPECT_EQ(cursor_point().x, 0x8008);
  for (unsigned y = 0; y < 8; ++y) {
    for (unsigned x = 8; x < 16; ++x) EXPECT_EQ(pixel(x, y), 4) << x << "," << y;
  }
  EXPECT_NE(pixel(1, 3) + pixel(2, 3) + pixel(3, 3), 0);  // A is still there
  send({27, 127});  // VDU 27 draws glyph 127 instead of deleting
  EXPECT_EQ(cursor_point().x, 0x8010);
}

TEST_F(GraphicsText, Vdu4ReturnsToTheTextCursor) {
  mode(0);
  send({5});
  send("X");
  send({4});
  send("Y");
  expect_cursor(1, 0);
}

}  // namespace
}  // namespace kvo::test
