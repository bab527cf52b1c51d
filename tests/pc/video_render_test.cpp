// Rendering: frame sizes, glyph pixels in their colours, blink, cursor,
// underline, and graphics pixels through the palette.
#include <gtest/gtest.h>

#include "pc/address_space.h"
#include "pc/video/font.h"
#include "pc/video/render.h"

namespace kvo {
namespace {

// Writes cells or pixels to the adapter, renders them and compares the frame's RGB values with
// what the mode, attributes and palette should give. put() places one character on page 0, and
// expect_cell() checks the 128 pixels of a cell against the 16-line font. The fixture's frame is
// passed to render_frame() again and again, so its size has to follow the mode while its storage
// can be kept.
class VideoRender : public ::testing::Test {
 protected:
  // Leaves page 0's cursor on the cell just written.
  void put(unsigned col, unsigned row, uint8_t ch, uint8_t attr) {
    video.set_cursor(0, uint8_t(col), uint8_t(row));
    video.write_chars(0, ch, attr, 1, false);
  }
  // Checks that cell (col,row) shows glyph c in ink on paper.
  void expect_cell(const Frame& f, unsigned col, unsigned row, uint8_t c, uint32_t ink,
                   uint32_t paper) {
    const uint8_t* glyph = font_for_height(16).glyph(c);
    for (unsigned r = 0; r < 16; ++r) {
      for (unsigned b = 0; b < 8; ++b) {
        // Bit 7 of a glyph byte is the leftmost pixel.
        const uint32_t want = ((glyph[r] << b) & 0x80) ? ink : paper;
        ASSERT_EQ(f.at(col * 8 + b, row * 16 + r), want) << "pixel " << b << "," << r;
      }
    }
  }

  AddressSpace memory;
  VideoAdapter video{memory};
  Frame frame;
  // The first option is the visible phase of flashing text, the second turns the cursor on.
  // Without the cursor its scan lines can't disturb a cell comparison.
  RenderOptions no_cursor{true, false};
};

TEST_F(VideoRender, FrameSizeAndScaleFollowTheMode) {
  // Width and height count the mode's own pixels, and the scales enlarge them: 320x200 at 2 by 2
  // and 640x200 at 1 by 2 both come to 640x400.
  struct Case {
    uint8_t mode;
    uint16_t width, height;
    uint8_t sx, sy;
  } cases[] = {
      {0x03, 640, 400, 1, 1}, {0x01, 320, 400, 2, 1}, {0x07, 640, 400, 1, 1},
      {0x04, 320, 200, 2, 2}, {0x06, 640, 200, 1, 2}, {0x0D, 320, 200, 2, 2},
      {0x10, 640, 350, 1, 1}, {0x12, 640, 480, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    ASSERT_TRUE(video.set_mode(c.mode));
    render_frame(video, frame);
    EXPECT_EQ(frame.width, c.width);
    EXPECT_EQ(frame.height, c.height);
    EXPECT_EQ(frame.scale_x, c.sx);
    EXPECT_EQ(frame.scale_y, c.sy);
    EXPECT_EQ(frame.pixels.size(), size_t(c.width) * c.height);
  }
}

TEST_F(VideoRender, TextCellShowsItsGlyphInItsColours) {
  put(2, 1, 'A', 0x1E);  // yellow on blue
  put(3, 1, 0xDB, 0x4F);  // a full block, white on red
  render_frame(video, frame, no_cursor);
  expect_cell(frame, 2, 1, 'A', 0xFFFF55, 0x0000AA);
  expect_cell(frame, 3, 1, 0xDB, 0xFFFFFF, 0xAA0000);
  expect_cell(frame, 0, 0, ' ', 0xAAAAAA, 0x000000);
}

TEST_F(VideoRender, FlashBitBlinksOrBrightensTheBackground) {
  put(0, 0, 'B', 0x9E);  // flash, blue background, yellow
  render_frame(video, frame, RenderOptions{true, false});
  expect_cell(frame, 0, 0, 'B', 0xFFFF55, 0x0000AA);
  render_frame(video, frame, RenderOptions{false, false});
  expect_cell(frame, 0, 0, 'B', 0x0000AA, 0x0000AA);  // the off phase hides it
  // Bit 7 of 9Eh now belongs to the background, which turns from colour 1 to 9, and the phase no
  // longer matters.
  video.set_blink(false);
  render_frame(video, frame, RenderOptions{false, false});
  expect_cell(frame, 0, 0, 'B', 0xFFFF55, 0x5555FF);  // bright blue background
}

TEST_F(VideoRender, CursorCoversItsScanLines) {
  put(5, 3, ' ', 0x0A);  // light green on black
  video.set_cursor(0, 5, 3);
  render_frame(video, frame);
  for (unsigned r = 0; r < 16; ++r) {
    // A space has no ink, so a pixel that is not black must come from the cursor.
    const uint32_t want = r >= 14 ? 0x55FF55u : 0u;  // shape 6-7 is lines 14-15 of 16
    EXPECT_EQ(frame.at(5 * 8 + 3, 3 * 16 + r), want) << r;
  }
  video.set_cursor_shape(0x2F, 7);  // hidden
  render_frame(video, frame);
  EXPECT_EQ(frame.at(5 * 8 + 3, 3 * 16 + 15), 0u);
}

TEST_F(VideoRender, ActivePageIsTheOneShown) {
  video.set_cursor(1, 0, 0);
  video.write_chars(1, 0xDB, 0x0C, 1, false);
  render_frame(video, frame, no_cursor);
  EXPECT_EQ(frame.at(0, 0), 0u);
  video.set_active_page(1);
  render_frame(video, frame, no_cursor);
  EXPECT_EQ(frame.at(0, 0), 0xFF5555u);
}

TEST_F(VideoRender, MonochromeUnderline) {
  ASSERT_TRUE(video.set_mode(0x07));
  put(0, 0, ' ', 0x01);
  put(1, 0, ' ', 0x70);  // reverse video
  render_frame(video, frame, no_cursor);
  EXPECT_EQ(frame.at(3, 15), 0xAAAAAAu);
  EXPECT_EQ(frame.at(3, 14), 0u);
  EXPECT_EQ(frame.at(8 + 3, 5), 0xAAAAAAu);
}

TEST_F(VideoRender, GraphicsPixelsThroughThePalette) {
  ASSERT_TRUE(video.set_mode(0x04));
  video.write_pixel(0, 10, 11, 1);
  // Set after the pixel was written, so the colour has to be looked up when the frame is drawn.
  video.set_cga_palette(0);
  video.set_cga_background(0);
  render_frame(video, frame);
  EXPECT_EQ(frame.at(10, 11), 0x00AA00u);
  EXPECT_EQ(frame.at(11, 11), 0u);

  ASSERT_TRUE(video.set_mode(0x12));
  video.write_pixel(0, 639, 479, 9);
  video.set_palette_register(9, 0x3E);
  render_frame(video, frame);
  EXPECT_EQ(frame.at(639, 479), 0xFFFF55u);
  EXPECT_EQ(frame.at(638, 479), 0u);

  ASSERT_TRUE(video.set_mode(0x06));
  video.write_pixel(0, 1, 1, 1);
  render_frame(video, frame);
  EXPECT_EQ(frame.at(1, 1), 0xFFFFFFu);
}

TEST_F(VideoRender, ReusesThePixelStorage) {
  render_frame(video, frame);
  const uint32_t* storage = frame.pixels.data();
  // Changes the content but not the frame size, the case where the buffer must not move.
  put(0, 0, 'x', 0x07);
  render_frame(video, frame);
  EXPECT_EQ(frame.pixels.data(), storage);
}

}  // namespace
}  // namespace kvo
