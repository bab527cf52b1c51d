// Graphics modes: the CGA two-bank layout, the EGA/VGA planes behind the
// sequencer and graphics controller, and text drawn into graphics memory.
#include <gtest/gtest.h>

#include "pc/address_space.h"
#include "pc/video/font.h"
#include "pc/video/video_adapter.h"

namespace kvo {
namespace {

// Checks pixels and text in graphics memory from two sides: through the adapter's own calls, and
// through memory accesses and port writes as machine code would make them. read() and write() pass
// through the address space, seq() and gc() program the sequencer and the graphics controller, and
// plane() looks into a bit plane directly. The planar tests depend on order: a read loads the
// latches, and a later write combines them with the CPU byte under the registers set by then.
// Those registers stay as they are until changed, so a test that goes on afterwards puts them
// back.
class VideoGraphics : public ::testing::Test {
 protected:
  uint8_t read(uint16_t segment, uint16_t offset) {
    return memory.read8(linear_address(segment, offset));
  }
  void write(uint16_t segment, uint16_t offset, uint8_t v) {
    memory.write8(linear_address(segment, offset), v);
  }
  // The index has to go out first, because it decides which register the data port reaches. Index
  // 2 is the map mask, one bit for each plane a write may change.
  void seq(uint8_t index, uint8_t v) {
    video.io_write(0x3C4, index);
    video.io_write(0x3C5, v);
  }
  // Same index and data pair. The indexes used here are 0 set/reset, 1 its enable, 2 colour
  // compare, 3 rotate and function, 4 read map, 5 mode, 7 colour don't care and 8 bit mask.
  void gc(uint8_t index, uint8_t v) {
    video.io_write(0x3CE, index);
    video.io_write(0x3CF, v);
  }
  uint8_t plane(unsigned p, uint16_t offset) { return video.plane(p)[offset]; }
  // Puts each plane's byte at offset directly (write mode 0, one plane at a time).
  void set_planes(uint16_t offset, uint8_t p0, uint8_t p1, uint8_t p2, uint8_t p3) {
    const uint8_t v[4] = {p0, p1, p2, p3};
    // Needs write mode 0 with the rotate, function, set/reset enable and bit mask at their
    // defaults, or the planes get something other than v.
    for (unsigned p = 0; p < 4; ++p) {
      seq(2, uint8_t(1 << p));
      write(0xA000, offset, v[p]);
    }
    seq(2, 0x0F);
  }

  AddressSpace memory;
  VideoAdapter video{memory};
};

TEST_F(VideoGraphics, CgaFourColourPixelsInterleaveTwoBanks) {
  ASSERT_TRUE(video.set_mode(0x04));
  // An even row starts at y / 2 * 80 and an odd one 2000h higher. Pixel (5,199) is in byte 99 * 80
  // + 1 = 1EF1h of the second bank, so at 3EF1h, and its two bits are the second pair from the
  // top, hence shift 4.
  struct Case {
    uint16_t x, y;
    uint16_t offset;
    uint8_t shift;
  } cases[] = {
      {0, 0, 0x0000, 6}, {3, 0, 0x0000, 0}, {4, 0, 0x0001, 6},  {319, 0, 0x004F, 0},
      {0, 1, 0x2000, 6}, {0, 2, 0x0050, 6}, {5, 199, 0x3EF1, 4}, {318, 198, 0x1F3F, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    video.set_mode(0x04);
    video.write_pixel(0, c.x, c.y, 2);
    EXPECT_EQ(read(0xB800, c.offset), 2 << c.shift);
    EXPECT_EQ(video.read_pixel(0, c.x, c.y), 2);
    video.write_pixel(0, c.x, c.y, 0x83);  // exclusive-or 3 into 2
    EXPECT_EQ(video.read_pixel(0, c.x, c.y), 1);
    write(0xB800, c.offset, uint8_t(3 << c.shift));  // machine code sees the same bytes
    EXPECT_EQ(video.read_pixel(0, c.x, c.y), 3);
  }
}

TEST_F(VideoGraphics, CgaTwoColourPixelsInterleaveTwoBanks) {
  ASSERT_TRUE(video.set_mode(0x06));
  struct Case {
    uint16_t x, y;
    uint16_t offset;
    uint8_t mask;
  } cases[] = {
      {0, 0, 0x0000, 0x80}, {7, 0, 0x0000, 0x01}, {8, 1, 0x2001, 0x80}, {639, 199, 0x3F3F, 0x01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    video.write_pixel(0, c.x, c.y, 1);
    EXPECT_EQ(read(0xB800, c.offset) & c.mask, c.mask);
    EXPECT_EQ(video.read_pixel(0, c.x, c.y), 1);
    video.write_pixel(0, c.x, c.y, 0);
    EXPECT_EQ(read(0xB800, c.offset) & c.mask, 0);
  }
  // Without a range check x = 640 would reach byte 80, which is the start of row 2.
  video.write_pixel(0, 640, 0, 1);  // off the screen: nothing
  EXPECT_EQ(video.read_pixel(0, 640, 0), 0);
}

TEST_F(VideoGraphics, WriteMode0HonoursMapMaskAndBitMask) {
  ASSERT_TRUE(video.set_mode(0x12));
  set_planes(10, 0xF0, 0xF0, 0xF0, 0xF0);
  read(0xA000, 10);  // load the latches
  seq(2, 0x05);      // planes 0 and 2
  gc(8, 0x3C);       // bits 2-5 from the CPU
  write(0xA000, 10, 0x0F);
  EXPECT_EQ(plane(0, 10), 0xCC);  // (0x0F & 0x3C) | (0xF0 & ~0x3C)
  EXPECT_EQ(plane(1, 10), 0xF0);
  EXPECT_EQ(plane(2, 10), 0xCC);
  EXPECT_EQ(plane(3, 10), 0xF0);
}

TEST_F(VideoGraphics, WriteMode0SetResetRotateAndFunctions) {
  ASSERT_TRUE(video.set_mode(0x12));
  // The low three bits of rotate are the count and the next two the function: 08h is AND, 10h OR,
  // 18h XOR, each with the latches. In the AND case plane 0 gives 3Ch & 0Fh = 0Ch. In the first
  // case enable 03h replaces the data on planes 0 and 1 by their set/reset bits, so they fill with
  // ones and zeros.
  struct Case {
    const char* name;
    uint8_t set_reset, enable, rotate, data;
    uint8_t expect[4];
  } cases[] = {
      // latches are 0x0F, 0x33, 0x55, 0xFF
      {"SetResetOnPlanes0And1", 0x01, 0x03, 0x00, 0xAA, {0xFF, 0x00, 0xAA, 0xAA}},
      {"RotateRightBy1", 0x00, 0x00, 0x01, 0x03, {0x81, 0x81, 0x81, 0x81}},
      {"And", 0x00, 0x00, 0x08, 0x3C, {0x0C, 0x30, 0x14, 0x3C}},
      {"Or", 0x00, 0x00, 0x10, 0x3C, {0x3F, 0x3F, 0x7D, 0xFF}},
      {"Xor", 0x00, 0x00, 0x18, 0x3C, {0x33, 0x0F, 0x69, 0xC3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    set_planes(0, 0x0F, 0x33, 0x55, 0xFF);
    read(0xA000, 0);
    gc(0, c.set_reset);
    gc(1, c.enable);
    gc(3, c.rotate);
    write(0xA000, 0, c.data);
    for (unsigned p = 0; p < 4; ++p) EXPECT_EQ(plane(p, 0), c.expect[p]) << "plane " << p;
    // set_planes() in the next round writes through the same logic, so leftovers would spoil the
    // starting bytes.
    gc(0, 0);
    gc(1, 0);
    gc(3, 0);
  }
}

TEST_F(VideoGraphics, WriteMode1CopiesTheLatches) {
  ASSERT_TRUE(video.set_mode(0x10));
  set_planes(100, 0x12, 0x34, 0x56, 0x78);
  gc(5, 0x01);
  read(0xA000, 100);
  write(0xA000, 200, 0x00);  // the data is ignored
  EXPECT_EQ(plane(0, 200), 0x12);
  EXPECT_EQ(plane(1, 200), 0x34);
  EXPECT_EQ(plane(2, 200), 0x56);
  EXPECT_EQ(plane(3, 200), 0x78);
}

TEST_F(VideoGraphics, WriteMode2WritesAColourUnderTheBitMask) {
  ASSERT_TRUE(video.set_mode(0x12));
  gc(5, 0x02);
  gc(8, 0x81);
  read(0xA000, 0);
  // The data's low four bits go one to a plane: 0Ah sets planes 1 and 3.
  write(0xA000, 0, 0x0A);  // colour 10 into the leftmost and rightmost pixel
  EXPECT_EQ(video.read_pixel(0, 0, 0), 10);
  EXPECT_EQ(video.read_pixel(0, 7, 0), 10);
  EXPECT_EQ(video.read_pixel(0, 1, 0), 0);
}

TEST_F(VideoGraphics, WriteMode3MasksSetResetWithTheData) {
  ASSERT_TRUE(video.set_mode(0x12));
  gc(5, 0x03);
  gc(0, 0x0C);
  read(0xA000, 0);
  // The data acts as a further bit mask: F0h lets colour 12 into pixels 0 to 3, and the rest keep
  // the latched zeros. This mode uses set/reset without its enable register.
  write(0xA000, 0, 0xF0);
  EXPECT_EQ(video.read_pixel(0, 0, 0), 12);
  EXPECT_EQ(video.read_pixel(0, 4, 0), 0);
}

// The plotting sequence of the drawing code: OR pass under the or mask,
// exclusive-or pass under the xor mask, each a latch-loading read and a write
// of the pixel mask.
TEST_F(VideoGraphics, PlotActionPairThroughTheRegisters) {
  ASSERT_TRUE(video.set_mode(0x12));
  for (unsigned x = 0; x < 8; ++x) video.write_pixel(0, uint16_t(x), 0, uint8_t(x + 5));
  const uint8_t or_mask = 0x03, xor_mask = 0x06, m = 0x3C;
  seq(2, or_mask);
  gc(3, 0x10);
  read(0xA000, 0);
  write(0xA000, 0, m);
  seq(2, xor_mask);
  gc(3, 0x18);
  // The second pass needs its own read, or it would exclusive-or into the pixels as they were
  // before the OR pass.
  read(0xA000, 0);
  write(0xA000, 0, m);
  gc(3, 0);
  seq(2, 0x0F);
  for (unsigned x = 0; x < 8; ++x) {
    const uint8_t old = uint8_t(x + 5);
    const bool in_mask = (m >> (7 - x)) & 1;
    // Pixel 3 starts as 8: 8 | 3 = 11, and 11 ^ 6 = 13.
    const uint8_t expect = in_mask ? uint8_t(((old | or_mask) ^ xor_mask) & 15) : old;
    EXPECT_EQ(video.read_pixel(0, uint16_t(x), 0), expect) << "pixel " << x;
  }
}

TEST_F(VideoGraphics, ReadModesAndLatches) {
  ASSERT_TRUE(video.set_mode(0x12));
  // Pixels 0-7 have colours 0, 1, ..., 7 then the byte is read back.
  for (unsigned x = 0; x < 8; ++x) video.write_pixel(0, uint16_t(x), 0, uint8_t(x));
  for (unsigned p = 0; p < 4; ++p) {
    gc(4, uint8_t(p));
    EXPECT_EQ(read(0xA000, 0), plane(p, 0)) << "read map " << p;
  }
  gc(5, 0x08);  // read mode 1
  gc(2, 0x05);  // compare colour 5
  EXPECT_EQ(read(0xA000, 0), 0x04);  // only pixel 5
  // Pixels 1, 3, 5 and 7 agree with colour 5 in plane 0, which gives 55h.
  gc(7, 0x01);  // care about plane 0 only: the odd colours
  EXPECT_EQ(read(0xA000, 0), 0x55);
  gc(7, 0x00);  // care about nothing: all match
  EXPECT_EQ(read(0xA000, 0), 0xFF);
}

TEST_F(VideoGraphics, PlanarPagesAndWindow) {
  ASSERT_TRUE(video.set_mode(0x0D));
  video.write_pixel(1, 0, 0, 15);
  EXPECT_EQ(plane(3, 0x2000), 0x80);
  EXPECT_EQ(read(0xB800, 0), 0xFF);  // not decoded in the planar modes
  write(0xB800, 0, 0);
  EXPECT_EQ(plane(0, 0), 0);
}

TEST_F(VideoGraphics, PlanarTextDrawsTheFontOfTheCellHeight) {
  ASSERT_TRUE(video.set_mode(0x12));
  video.set_cursor(0, 2, 1);
  video.write_chars(0, 'A', 0x0E, 1, false);
  const uint8_t* glyph = font_for_height(16).glyph('A');
  for (unsigned r = 0; r < 16; ++r) {
    const uint16_t at = uint16_t((16 + r) * 80 + 2);
    EXPECT_EQ(plane(0, at), 0);
    EXPECT_EQ(plane(1, at), glyph[r]);
    EXPECT_EQ(plane(3, at), glyph[r]);
  }
  EXPECT_EQ(video.read_cell(0).character, 'A');

  // Yellow 0Eh ^ 3 = 0Dh, so plane 1 goes blank and plane 0 gains the glyph.
  video.write_chars(0, 'A', 0x83, 1, false);  // exclusive-or colour 3
  const uint16_t row = uint16_t((16 + 5) * 80 + 2);
  EXPECT_EQ(plane(0, row), glyph[5]);
  EXPECT_EQ(plane(1, row), 0);
  EXPECT_EQ(plane(2, row), glyph[5]);
}

TEST_F(VideoGraphics, CgaTextTakesUpperGlyphsFromVector1F) {
  ASSERT_TRUE(video.set_mode(0x04));
  // A user table at 1000:0500 with character 128 a square outline.
  const uint8_t square[8] = {0xFF, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0xFF};
  for (unsigned i = 0; i < 8; ++i) memory.write8(linear_address(0x1000, uint16_t(0x500 + i)), square[i]);
  // Vector 1Fh lies at 1Fh * 4 = 7Ch, offset word first; its table begins with character 128.
  memory.write16(0x7C, 0x0500);
  memory.write16(0x7E, 0x1000);
  video.write_chars(0, 128, 0x02, 1, false);
  EXPECT_EQ(read(0xB800, 0), 0xAA);       // row 0: eight pixels of colour 2
  EXPECT_EQ(read(0xB800, 1), 0xAA);
  EXPECT_EQ(read(0xB800, 0x2000), 0x80);  // row 1: first and last pixel
  EXPECT_EQ(read(0xB800, 0x2001), 0x02);
  EXPECT_EQ(video.read_cell(0).character, 128);

  video.write_chars(0, 'A', 0x01, 1, false);  // the ROM font below 128
  EXPECT_EQ(video.read_cell(0).character, 'A');
}

TEST_F(VideoGraphics, GlyphsSevenAndEightCoverTheCell) {
  for (uint8_t mode : {uint8_t(0x04), uint8_t(0x06), uint8_t(0x0E), uint8_t(0x10), uint8_t(0x12)}) {
    SCOPED_TRACE(int(mode));
    ASSERT_TRUE(video.set_mode(mode));
    video.write_chars(0, 8, 0x03, 1, false);
    video.write_chars(0, 7, 0x83, 1, false);
    // Mode 06h has one bit a pixel, so colour 3 comes down to 1. Elsewhere the two glyphs have no
    // pixel in common and together leave colour 3 over the whole cell.
    const unsigned colour = mode == 0x06 ? 1 : 3;
    for (unsigned y = 0; y < video.mode().cell_height; ++y) {
      for (unsigned x = 0; x < 8; ++x) {
        ASSERT_EQ(video.read_pixel(0, uint16_t(x), uint16_t(y)), colour) << x << "," << y;
      }
    }
  }
}

TEST_F(VideoGraphics, ScrollMovesCellRowsInGraphicsModes) {
  ASSERT_TRUE(video.set_mode(0x04));
  video.set_cursor(0, 0, 1);
  video.write_chars(0, 'B', 0x03, 1, false);
  video.scroll_up(1, 0, 0, 24, 39, 0x55);
  video.set_cursor(0, 0, 0);
  EXPECT_EQ(video.read_cell(0).character, 'B');
  EXPECT_EQ(video.read_pixel(0, 0, 199), 1);  // the fill byte 0x55: colour 1

  ASSERT_TRUE(video.set_mode(0x10));
  video.set_cursor(0, 3, 0);
  video.write_chars(0, 'C', 0x0F, 1, false);
  // In this planar mode the fill byte is a colour, where mode 04h took it as four packed pixels.
  video.scroll_down(2, 0, 0, 24, 79, 0x04);
  video.set_cursor(0, 3, 2);
  EXPECT_EQ(video.read_cell(0).character, 'C');
  EXPECT_EQ(video.read_pixel(0, 0, 0), 4);
  auto rows = video.text_rows();
  EXPECT_EQ(rows[2][3], 'C');
}

}  // namespace
}  // namespace kvo
