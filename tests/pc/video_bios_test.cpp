// Interrupt 10h register interface, the ROM fonts and their vectors.
#include <gtest/gtest.h>

#include <cstring>

#include "pc/address_space.h"
#include "pc/pc_model.h"
#include "pc/video/bios_video.h"
#include "pc/video/font.h"

namespace kvo {
namespace {

// Feeds register sets to bios_video_service and checks what comes back in the registers, in the
// adapter's own state and in emulated memory. call() builds a fresh set for each request, with ES
// fixed at 3000h, so the table services find their buffers at 3000:DX. The adapter keeps its mode,
// palette and cursors from one call to the next, so the order of calls inside a test matters,
// while each test starts with a new adapter. The last two tests leave the fixture aside and look
// at the font data and at the adapter inside PcModel.
class VideoBios : public ::testing::Test {
 protected:
  VideoRegisters call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    VideoRegisters r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    r.es = 0x3000;
    bios_video_service(video, r);
    return r;
  }

  AddressSpace memory;
  VideoAdapter video{memory};
};

TEST_F(VideoBios, ModeCursorAndCharacterServices) {
  VideoRegisters r = call(0x0F00);
  EXPECT_EQ(r.al(), 0x03);
  EXPECT_EQ(r.ah(), 80);
  EXPECT_EQ(r.bh(), 0);

  call(0x0001);  // mode 01h
  r = call(0x0F00);
  EXPECT_EQ(r.al(), 0x01);
  EXPECT_EQ(r.ah(), 40);

  call(0x0200, 0x0200, 0, 0x0A05);  // page 2, row 10, column 5
  r = call(0x0300, 0x0200);
  EXPECT_EQ(r.dh(), 10);
  EXPECT_EQ(r.dl(), 5);
  EXPECT_EQ(r.ch(), 6);
  EXPECT_EQ(r.cl(), 7);

  call(0x0941, 0x021E, 2);  // 'A' in 0x1E twice on page 2
  r = call(0x0800, 0x0200);
  EXPECT_EQ(r.al(), 'A');
  EXPECT_EQ(r.ah(), 0x1E);
  // BL carries 70h here, and the 1Eh read back shows that this service ignores it in a text mode.
  call(0x0A42, 0x0270, 1);  // 'B', attribute kept
  r = call(0x0800, 0x0200);
  EXPECT_EQ(r.al(), 'B');
  EXPECT_EQ(r.ah(), 0x1E);

  call(0x0100, 0, 0x2F07);
  EXPECT_EQ(video.cursor_start(), 0x2F);
}

TEST_F(VideoBios, ScrollAndTeletype) {
  video.set_cursor(0, 0, 1);
  video.write_chars(0, 'L', 0x07, 1, false);
  call(0x0601, 0x1700, 0x0000, 0x184F);  // up one line, fill 0x17
  video.set_cursor(0, 0, 0);
  EXPECT_EQ(video.read_cell(0).character, 'L');
  video.set_cursor(0, 0, 24);
  EXPECT_EQ(video.read_cell(0).attribute, 0x17);

  const uint32_t bells = video.bell_count();
  call(0x0E07);
  EXPECT_EQ(video.bell_count(), bells + 1);
  // Column 1 afterwards also proves that the bell code left the cursor alone, since the bell and
  // the letter would otherwise have moved it to 2.
  call(0x0E41);
  EXPECT_EQ(video.cursor(0).column, 1);
}

TEST_F(VideoBios, PixelsAndCgaColours) {
  call(0x0004);
  call(0x0C03, 0, 100, 50);
  VideoRegisters r = call(0x0D00, 0, 100, 50);
  EXPECT_EQ(r.al(), 3);
  // BH picks what BL sets: 0 for the background, 1 for the palette.
  call(0x0B00, 0x0001);  // background blue
  EXPECT_EQ(video.palette_register(0), 0x01);
  call(0x0B00, 0x0100);  // palette 0
  EXPECT_EQ(video.palette_register(1), 0x02);
}

TEST_F(VideoBios, PaletteAndDacServices) {
  call(0x0012);
  call(0x1000, 0x3F05);  // register 5 = 0x3F
  EXPECT_EQ(video.palette_register(5), 0x3F);
  VideoRegisters r = call(0x1007, 0x0005);
  EXPECT_EQ(r.bh(), 0x3F);
  call(0x1001, 0x0900);
  EXPECT_EQ(video.border(), 0x09);

  // All 17 from ES:DX, then read back into another buffer.
  for (unsigned i = 0; i < 17; ++i) memory.write8(linear_address(0x3000, uint16_t(0x10 + i)), uint8_t(i + 40));
  // The table is 16 palette registers followed by the border, so register 15 takes 40 + 15 = 55
  // and the border takes the seventeenth byte, 56.
  call(0x1002, 0, 0, 0x0010);
  EXPECT_EQ(video.palette_register(15), 55);
  EXPECT_EQ(video.border(), 56);
  call(0x1009, 0, 0, 0x0100);
  EXPECT_EQ(memory.read8(linear_address(0x3000, 0x0100)), 40);
  EXPECT_EQ(memory.read8(linear_address(0x3000, 0x0110)), 56);

  call(0x1010, 0x0007, 0x2010, 0x3F00);  // DAC 7: red 63, green 32, blue 16
  r = call(0x1015, 0x0007);
  EXPECT_EQ(r.dh(), 63);
  EXPECT_EQ(r.ch(), 32);
  EXPECT_EQ(r.cl(), 16);

  const uint8_t block[6] = {1, 2, 3, 4, 5, 6};
  for (unsigned i = 0; i < 6; ++i) memory.write8(linear_address(0x3000, uint16_t(0x200 + i)), block[i]);
  // Wrapping round would put 4 into the red of register 0; the zero checked there shows that the
  // surplus triples are dropped.
  call(0x1012, 0x00FF, 5, 0x0200);  // only register 255 exists of the five
  EXPECT_EQ(video.dac(255).blue, 3);
  EXPECT_EQ(video.dac(0).red, 0);
  call(0x1017, 0x00FF, 1, 0x0300);
  EXPECT_EQ(memory.read8(linear_address(0x3000, 0x0302)), 3);

  call(0x1003, 0x0000);
  EXPECT_FALSE(video.blink_enabled());
}

TEST_F(VideoBios, AdapterIdentification) {
  // BL holds the subfunction 10h, and finding it unchanged would mean that nothing answered.
  VideoRegisters r = call(0x1200, 0x0010);
  EXPECT_NE(r.bl(), 0x10);  // an EGA or better answers
  EXPECT_EQ(r.bh(), 0);
  r = call(0x1A00);
  EXPECT_EQ(r.al(), 0x1A);
  EXPECT_EQ(r.bl(), 0x08);
}

TEST_F(VideoBios, FontInformationPointsAtTheRomFonts) {
  struct Case {
    uint8_t bh;
    const uint8_t* font;
    size_t bytes;
  } cases[] = {
      {0x00, kFont8x8.data() + 128 * 8, 128 * 8},  // vector 1Fh: the upper half
      {0x03, kFont8x8.data(), 128 * 8},
      {0x02, kFont8x14.data(), kFont8x14.size()},
      {0x06, kFont8x16.data(), kFont8x16.size()},
      {0x01, kFont8x16.data(), kFont8x16.size()},  // vector 43h in mode 03h
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.bh));
    VideoRegisters r = call(0x1130, uint16_t(c.bh << 8));
    // The height belongs to the font of the current mode, not to the font asked for, so the 8x8
    // cases give 16 as well.
    EXPECT_EQ(r.cx, 16);
    EXPECT_EQ(r.dl(), 24);
    uint32_t at = linear_address(r.es, r.bp);
    EXPECT_EQ(std::memcmp(memory.ram() + at, c.font, c.bytes), 0);
  }
  call(0x0004);
  VideoRegisters r = call(0x1130, 0x0100);
  // Mode 04h has moved vector 43h to the 8x8 font, and row 1 of the letter lies 65 * 8 + 1 = 521
  // bytes from its start.
  EXPECT_EQ(memory.read8(linear_address(r.es, uint16_t(r.bp + 'A' * 8 + 1))), kFont8x8['A' * 8 + 1]);
  EXPECT_EQ(r.cx, 8);
}

TEST(VideoFonts, GlyphsTheDrawingCodeReliesOn) {
  const uint8_t dot[8] = {0x00, 0x00, 0x18, 0x3C, 0x3C, 0x18, 0x00, 0x00};
  const uint8_t hole[8] = {0xFF, 0xFF, 0xE7, 0xC3, 0xC3, 0xE7, 0xFF, 0xFF};
  EXPECT_EQ(std::memcmp(kFont8x8.data() + 7 * 8, dot, 8), 0);
  EXPECT_EQ(std::memcmp(kFont8x8.data() + 8 * 8, hole, 8), 0);
  for (unsigned h : {8u, 14u, 16u}) {
    FontView f = font_for_height(h);
    for (unsigned r = 0; r < h; ++r) {
      EXPECT_EQ(f.glyph(0)[r], 0) << h;
      // Complementary rows let the drawing code fill a cell by writing one glyph and
      // exclusive-oring the other over it.
      EXPECT_EQ(f.glyph(7)[r] ^ f.glyph(8)[r], 0xFF) << h << " row " << r;
    }
    // Every glyph except the blanks (0, space, 255) has ink.
    for (unsigned c = 1; c < 255; ++c) {
      if (c == ' ') continue;
      unsigned ink = 0;
      for (unsigned r = 0; r < h; ++r) ink |= f.glyph(uint8_t(c))[r];
      EXPECT_NE(ink, 0u) << "height " << h << " character " << c;
    }
  }
}

TEST(VideoPcModel, TheModelsAdapterDecodesItsDisplayMemory) {
  PcModel pc;
  EXPECT_EQ(pc.video.mode_number(), 0x03);
  pc.memory.write8(linear_address(0xB800, 0), 'S');
  EXPECT_EQ(pc.video.text_rows()[0][0], 'S');
}

}  // namespace
}  // namespace kvo
