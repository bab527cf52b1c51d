// Palette registers, the DAC, and the colours a pixel value shows.
#include <gtest/gtest.h>

#include "pc/address_space.h"
#include "pc/video/video_adapter.h"

namespace kvo {
namespace {

class VideoPalette : public ::testing::Test {
 protected:
  AddressSpace memory;
  VideoAdapter video{memory};
};

TEST_F(VideoPalette, DacRegistersThroughThePorts) {
  video.io_write(0x3C8, 200);
  const uint8_t values[6] = {1, 2, 3, 60, 0x7F, 0};  // 0x7F keeps its six bits
  for (uint8_t v : values) video.io_write(0x3C9, v);
  EXPECT_EQ(video.io_read(0x3C8), 202);  // advanced over two registers
  EXPECT_EQ(video.dac(200).red, 1);
  EXPECT_EQ(video.dac(200).blue, 3);
  EXPECT_EQ(video.dac(201).green, 0x3F);

  video.io_write(0x3C7, 200);
  EXPECT_EQ(video.io_read(0x3C7), 0x03);
  uint8_t got[6];
  for (uint8_t& g : got) g = video.io_read(0x3C9);
  EXPECT_EQ(got[0], 1);
  EXPECT_EQ(got[3], 60);
  EXPECT_EQ(got[4], 0x3F);
}

TEST_F(VideoPalette, AttributeControllerFlipFlop) {
  video.io_read(0x3DA);  // reset to index
  video.io_write(0x3C0, 0x05);
  video.io_write(0x3C0, 0x2A);
  EXPECT_EQ(video.palette_register(5), 0x2A);
  video.io_write(0x3C0, 0x25);  // index again, palette address source on
  EXPECT_EQ(video.io_read(0x3C1), 0x2A);
  video.io_write(0x3C0, 0x11);  // a data write: register 5 gets 0x11
  EXPECT_EQ(video.palette_register(5), 0x11);
  video.io_read(0x3DA);
  video.io_write(0x3C0, 0x11);  // index of the border
  video.io_write(0x3C0, 0x09);
  EXPECT_EQ(video.border(), 0x09);
}

TEST_F(VideoPalette, DefaultColoursOfTheSixteenColourModes) {
  ASSERT_TRUE(video.set_mode(0x12));
  struct Case {
    uint8_t value;
    uint32_t rgb;
  } cases[] = {
      {0, 0x000000}, {1, 0x0000AA}, {4, 0xAA0000}, {6, 0xAA5500},
      {7, 0xAAAAAA}, {8, 0x555555}, {12, 0xFF5555}, {15, 0xFFFFFF},
  };
  for (const Case& c : cases) EXPECT_EQ(video.pixel_rgb(c.value), c.rgb) << int(c.value);
}

// What VDU 19 with p = 255 does: the palette register points at the colour
// register of the same number, which gets the six-bit components.
TEST_F(VideoPalette, PaletteRegisterAndColourRegisterTogether) {
  ASSERT_TRUE(video.set_mode(0x12));
  video.set_palette_register(3, 3);
  video.set_dac(3, 63, 32, 0);
  EXPECT_EQ(video.pixel_rgb(3), 0xFF8200u);
  video.set_palette_register(3, 0x3C);  // a raw six-bit value: bright red
  EXPECT_EQ(video.pixel_rgb(3), 0xFF5555u);
  video.set_palette_register(16, 0x01);  // no such register
  EXPECT_EQ(video.palette_register(0), 0);
}

TEST_F(VideoPalette, CgaPalettesAndBackground) {
  ASSERT_TRUE(video.set_mode(0x04));
  video.set_cga_background(0);
  video.set_cga_palette(1);
  EXPECT_EQ(video.pixel_rgb(1), 0x00AAAAu);  // cyan
  EXPECT_EQ(video.pixel_rgb(2), 0xAA00AAu);  // magenta
  EXPECT_EQ(video.pixel_rgb(3), 0xAAAAAAu);  // white
  video.set_cga_palette(0);
  EXPECT_EQ(video.pixel_rgb(1), 0x00AA00u);  // green
  EXPECT_EQ(video.pixel_rgb(2), 0xAA0000u);  // red
  EXPECT_EQ(video.pixel_rgb(3), 0xAA5500u);  // brown
  video.set_cga_background(0x11);            // blue, bright foreground set
  EXPECT_EQ(video.pixel_rgb(0), 0x0000AAu);
  EXPECT_EQ(video.border(), 0x01);
  EXPECT_EQ(video.pixel_rgb(3), 0xFFFF55u);  // yellow

  ASSERT_TRUE(video.set_mode(0x06));
  video.set_cga_background(4);  // the foreground in the two-colour mode
  EXPECT_EQ(video.pixel_rgb(1), 0xAA0000u);
  EXPECT_EQ(video.pixel_rgb(0), 0x000000u);

  ASSERT_TRUE(video.set_mode(0x03));
  video.set_cga_background(2);  // text: only the border
  EXPECT_EQ(video.border(), 0x02);
  EXPECT_EQ(video.pixel_rgb(0), 0x000000u);
}

TEST_F(VideoPalette, MonochromeModesShowGreys) {
  ASSERT_TRUE(video.set_mode(0x07));
  EXPECT_EQ(video.pixel_rgb(0), 0x000000u);
  EXPECT_EQ(video.pixel_rgb(7), 0xAAAAAAu);
  EXPECT_EQ(video.pixel_rgb(15), 0xFFFFFFu);
  ASSERT_TRUE(video.set_mode(0x0F));
  EXPECT_EQ(video.pixel_rgb(1), 0xAAAAAAu);
  EXPECT_EQ(video.pixel_rgb(2), 0x000000u);  // plane 1 is not displayed
  EXPECT_EQ(video.pixel_rgb(5), 0xFFFFFFu);
}

TEST_F(VideoPalette, ModeSetRestoresDefaults) {
  video.set_palette_register(1, 0x3F);
  video.set_dac(1, 0, 0, 0);
  video.io_write(0x3C6, 0x00);
  ASSERT_TRUE(video.set_mode(0x03));
  EXPECT_EQ(video.palette_register(1), 0x01);
  EXPECT_EQ(video.pixel_rgb(1), 0x0000AAu);
}

}  // namespace
}  // namespace kvo
