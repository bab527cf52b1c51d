// Screen modes, colours, the cursor shape and character definitions.
#include <gtest/gtest.h>

#include "core/errors.h"
#include "pc/video/font.h"
#include "vdu/colours.h"
#include "vdu/screen_modes.h"
#include "vdu/vdu_fixture.h"

namespace kvo::test {
namespace {

class ScreenModes : public VduTest {
 protected:
  // The error number MODE n raises, or -1.
  int mode_error(int n) {
    // Only a BasicError is turned into a number; any other exception leaves the helper and fails
    // the test.
    try {
      send({22, n});
    } catch (const BasicError& e) {
      return e.number;
    }
    return -1;
  }
};

TEST_F(ScreenModes, ModeNumbersSelectDisplayModesAndClasses) {
  const struct {
    int mode;
    uint8_t display_mode;
    uint8_t mode_class;
    uint8_t right;
    uint8_t bottom;
  } cases[] = {
      {0, 0x06, 3, 79, 24},  {1, 0x04, 2, 39, 24},  {2, 0x04, 2, 39, 24},  {3, 0x03, 1, 79, 24},
      {4, 0x05, 2, 39, 24},  {6, 0x01, 0, 39, 24},  {7, 0x07, 1, 79, 24},  {8, 0x0E, 5, 79, 24},
      {9, 0x0D, 4, 39, 24},  {11, 0x03, 1, 79, 24}, {14, 0x01, 0, 39, 24}, {15, 0x0F, 7, 79, 24},
      {16, 0x10, 7, 79, 24}, {18, 0x12, 9, 79, 29}, {129, 0x04, 2, 39, 24}, {131, 0x03, 1, 79, 24},
  };
  for (const auto& c : cases) {
    // Upsets the state first: paged mode, text at the graphics cursor, colour 3, a small window
    // and a moved text position. The checks after MODE therefore show a reset and not values left
    // from the start. Modes 129 and 131 must act like 1 and 3.
    send({14, 5, 17, 3, 28, 1, 3, 4, 2, 31, 1, 1});
    send({22, c.mode});
    EXPECT_EQ(pc.video.mode_number(), c.display_mode) << c.mode;
    EXPECT_EQ(vdu.mode_class(), c.mode_class) << c.mode;
    const TextWindow w = vdu.text_window();
    // The OR is zero only when both edges are.
    EXPECT_EQ(w.left | w.top, 0) << c.mode;
    EXPECT_EQ(w.right, c.right) << c.mode;
    EXPECT_EQ(w.bottom, c.bottom) << c.mode;
    EXPECT_EQ(vdu.text_attribute(), 7) << c.mode;
    EXPECT_EQ(vdu.paged_lines(), 0) << c.mode;
    EXPECT_FALSE(vdu.flag(status::kTextAtGraphics)) << c.mode;
    expect_cursor(0, 0);
  }
}

TEST_F(ScreenModes, MissingModesRaiseBadModeAndChangeNothing) {
  send({28, 1, 20, 30, 2});
  send("kept");
  // 145 is 17 + 128, so adding 128 does not get a missing mode accepted.
  for (int n : {17, 19, 127, 145}) {
    EXPECT_EQ(mode_error(n), 25) << n;
    EXPECT_EQ(pc.video.mode_number(), 0x03);
    EXPECT_EQ(vdu.text_window().right, 30);
    // The leading space is column 0, outside the window that starts at column 1.
    EXPECT_EQ(row(2), " kept");
  }
}

TEST_F(ScreenModes, EgaModesMapTheLowModeNumbersUp) {
  // With the flag set, 8 is added to a low number: MODE 1 selects what MODE 9 does. MODE 16 is
  // left as it is.
  vdu.set_flag(status::kEgaModes, true);
  send({22, 1});
  EXPECT_EQ(pc.video.mode_number(), 0x0D);
  EXPECT_EQ(vdu.mode_class(), 4);
  send({22, 3});
  EXPECT_EQ(pc.video.mode_number(), 0x03);  // MODE 11
  send({22, 16});
  EXPECT_EQ(pc.video.mode_number(), 0x10);
}

// Bits 0 and 2 of a colour change places on the way to the attribute: 3 (011) becomes 6 (110), and
// 12 becomes 9. Adding 16 sets the flash bit, &80, which a later background change keeps, as 17
// then 130 gives &A4. Backgrounds have three bits, so 128 + 9 acts like 129. In 44, the 32 is
// ignored and 12 remains.
TEST_F(ScreenModes, TextColoursInTheTextModes) {
  const struct {
    std::initializer_list<int> colours;
    uint8_t attribute;
  } cases[] = {
      {{1}, 0x04},          {{129}, 0x47},       {{17}, 0x84},       {{9}, 0x0C},
      {{129, 2}, 0x42},     {{17, 130}, 0xA4},   {{128 + 9}, 0x47},  {{44}, 0x09},
      {{255, 15}, 0x7F},    {{3, 134}, 0x36},
  };
  for (const auto& c : cases) {
    // VDU 20 restores attribute 7, so that one case's colours don't leak into the next.
    send({20});
    for (int n : c.colours) send({17, n});
    EXPECT_EQ(vdu.text_attribute(), c.attribute);
  }
  send({20, 17, 129, 'X'});
  EXPECT_EQ(attribute_at(0, 0), 0x47);
}

// In the four-colour class 1 and 2 change places and higher bits are masked off: 21 is 16 + 5,
// where 5 & 3 = 1 gives 2 and the 16 gives &80. The sixteen-colour class keeps the number
// unchanged, but a background still loses its 8, so 140 gives 4.
TEST_F(ScreenModes, TextColoursInTheGraphicsClasses) {
  const struct {
    int mode;
    int colour;
    uint8_t attribute;
  } cases[] = {
      {1, 1, 0x02}, {1, 2, 0x01}, {1, 3, 0x03}, {1, 130, 0x17}, {1, 21, 0x82},
      {0, 1, 0x01}, {0, 129, 0x17}, {9, 9, 0x09}, {9, 140, 0x47}, {9, 31, 0x8F},
  };
  for (const auto& c : cases) {
    send({22, c.mode, 17, c.colour});
    EXPECT_EQ(vdu.text_attribute(), c.attribute) << c.mode << " " << c.colour;
  }
}

// The fill is a byte for display memory, so its form depends on the class: the whole attribute in
// text modes, the colour repeated over the byte's pixels in modes 0 and 1 (colour 1 as 01010101 is
// &55), and the plain colour number in the sixteen-colour modes.
TEST_F(ScreenModes, ScrollFillFollowsTheBackgroundOfEachClass) {
  const struct {
    int mode;
    int background;
    uint8_t fill;
  } cases[] = {
      {3, 129, 0x47}, {1, 130, 0x55}, {1, 131, 0xFF}, {0, 129, 0xFF},
      {0, 128, 0x00}, {9, 131, 0x03}, {18, 134, 0x06},
  };
  for (const auto& c : cases) {
    send({22, c.mode, 17, c.background});
    EXPECT_EQ(scroll_fill(in), c.fill) << c.mode;
  }
  send({22, 9, 17, 131, 17, 17});
  EXPECT_EQ(scroll_fill(in), 0x0B);  // the flash bit adds 8
}

TEST_F(ScreenModes, GraphicsTextOnABackgroundFillsTheCell) {
  send({22, 1, 17, 129, 'A'});  // foreground 7 (colour 3 here), background colour 2
  const uint8_t* glyph = kFont8x8.data() + 'A' * 8;
  int ink = 0, paper = 0;
  for (unsigned y = 0; y < 8; ++y) {
    for (unsigned x = 0; x < 8; ++x) {
      // Bit 7 of a glyph row is the leftmost pixel.
      const bool on = (glyph[y] << x) & 0x80;
      const uint8_t colour = pc.video.read_pixel(0, uint16_t(x), uint16_t(y));
      EXPECT_EQ(colour, on ? 3 : 2) << x << "," << y;
      (on ? ink : paper) += 1;
    }
  }
  // Both counts must be non-zero, or the loop would have tested only one of the two colours.
  EXPECT_GT(ink, 0);
  EXPECT_GT(paper, 0);
  expect_cursor(1, 0);
}

TEST_F(ScreenModes, CursorShapes) {
  EXPECT_EQ(pc.video.cursor_start(), 6);
  EXPECT_EQ(pc.video.cursor_end(), 7);
  // VDU 23 takes nine more bytes, so the zeros are needed even though only the first matters here;
  // a shorter list would swallow the codes that follow.
  send({23, 1, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(pc.video.cursor_start(), 0x2F);
  EXPECT_EQ(pc.video.cursor_end(), 7);
  vdu.set_flag(status::kOvertype, true);
  send({23, 1, 1, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(pc.video.cursor_start(), 0);
  vdu.set_flag(status::kOvertype, false);
  send({22, 7});
  EXPECT_EQ(pc.video.cursor_start(), 11);
  EXPECT_EQ(pc.video.cursor_end(), 12);
  // Hides the cursor and then asks for it again; the second request leaves the hidden shape in
  // place.
  send({22, 15, 23, 1, 0, 0, 0, 0, 0, 0, 0, 0, 23, 1, 1, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(pc.video.cursor_start(), 0x2F);  // mode 0Fh keeps the shape it has
}

TEST_F(ScreenModes, CharactersFrom128CanBeDefined) {
  send({23, 128, 255, 129, 129, 129, 129, 129, 129, 254});
  // Definitions start at &0500, eight bytes each, so character 255 lies at &0500 + 127 * 8 = &08F8
  // and ends at &08FF.
  EXPECT_EQ(in.mem.byte(0x0500), 255);
  EXPECT_EQ(in.mem.byte(0x0501), 129);
  EXPECT_EQ(in.mem.byte(0x0507), 254);
  // Interrupt vector 1Fh, at 1Fh * 4 = 7Ch, is where the BIOS looks for the shapes of characters
  // from 128 up in graphics modes; offset first, then segment.
  EXPECT_EQ(pc.memory.read16(0x7C), 0x0500);
  EXPECT_EQ(pc.memory.read16(0x7E), 0x1000);
  send({23, 255, 1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(in.mem.byte(0x08F8), 1);
  EXPECT_EQ(in.mem.byte(0x08FF), 8);
  // A marker just past the table.
  in.mem.set_byte(0x0900, 0xAA);
  send({23, 65, 9, 9, 9, 9, 9, 9, 9, 9});  // characters below 128 keep their shapes
  EXPECT_EQ(in.mem.byte(0x0900), 0xAA);
}

TEST_F(ScreenModes, Vdu23ZeroWritesTheDisplayController) {
  send({23, 0, 10, 0x20, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(pc.video.crtc_register(10) & 0x3F, 0x20);
}

TEST_F(ScreenModes, PaletteInTheTextModes) {
  send({19, 129, 9, 0, 0, 0});  // logical colour 1 is register 4
  EXPECT_EQ(pc.video.palette_register(4), 9);
  // 255 as the second value means that red, green and blue follow; as the first value, below, it
  // selects the border.
  send({19, 130, 255, 10, 20, 30});  // colour 2: register 2 and its colour register
  EXPECT_EQ(pc.video.palette_register(2), 2);
  EXPECT_EQ(pc.video.dac(2).red, 10);
  EXPECT_EQ(pc.video.dac(2).blue, 30);
  send({19, 255, 5, 0, 0, 0});
  EXPECT_EQ(pc.video.border(), 5);
  send({19, 3, 4, 0, 0, 0});  // a logical colour below 128 changes nothing here
  EXPECT_EQ(pc.video.palette_register(3), 0x03);
}

TEST_F(ScreenModes, PaletteAndDefaultsInTheSixteenColourModes) {
  send({22, 9, 19, 1, 4, 0, 0, 0});
  // Physical colour 4 is stored as 1, the same exchange of bits as in the text attributes.
  EXPECT_EQ(pc.video.palette_register(1), 0x01);
  send({20});
  for (unsigned i = 0; i < 16; ++i) EXPECT_EQ(pc.video.palette_register(uint8_t(i)), kColourTable[i]) << i;
}

TEST_F(ScreenModes, ReadScreenCharGivesASpaceForCharacterZero) {
  // VDU 27 makes the 0 a printed character instead of a control code; 30 then goes home to read
  // it.
  send({27, 0, 'Q', 30});
  EXPECT_EQ(read_screen_char(in), ' ');
  send({9});
  EXPECT_EQ(read_screen_char(in), 'Q');
}

}  // namespace
}  // namespace kvo::test
