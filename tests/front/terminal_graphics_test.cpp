// Choosing how the terminal shows graphics modes, and finding text that
// was drawn into a graphics frame.
#include "front/terminal_graphics.h"

#include <gtest/gtest.h>

#include "front/terminal_glyph_match.h"
#include "pc/video/font.h"

namespace kvo {
namespace {

// Names must match exactly, case included. An unknown name gives an empty optional, not kAuto.
TEST(TerminalGraphics, OptionNamesEveryChoiceAndNothingElse) {
  EXPECT_EQ(parse_terminal_graphics("auto"), TerminalGraphics::kAuto);
  EXPECT_EQ(parse_terminal_graphics("symbols"), TerminalGraphics::kSymbols);
  EXPECT_EQ(parse_terminal_graphics("sixel"), TerminalGraphics::kSixel);
  EXPECT_EQ(parse_terminal_graphics("kitty"), TerminalGraphics::kKitty);
  EXPECT_EQ(parse_terminal_graphics("iterm2"), TerminalGraphics::kIterm2);
  for (const char* bad : {"", "Sixel", "sixels", "ascii"}) EXPECT_FALSE(parse_terminal_graphics(bad)) << bad;
}

TEST(TerminalGraphics, EnvironmentNamesTheProtocol) {
  struct Case {
    const char *term, *program, *kitty;
    TerminalGraphics expected;
  };
  // Null stands for a variable that is not set, and an empty kitty value counts the same: the row
  // with "" falls through to kAuto. A non-empty one decides even when the terminal's name is a
  // plain xterm-256color.
  const Case cases[] = {
      {"xterm-kitty", nullptr, nullptr, TerminalGraphics::kKitty},
      {"xterm-256color", nullptr, "1", TerminalGraphics::kKitty},
      {"xterm-256color", "iTerm.app", nullptr, TerminalGraphics::kIterm2},
      {"xterm-256color", "WezTerm", nullptr, TerminalGraphics::kIterm2},
      {"tmux-256color", nullptr, nullptr, TerminalGraphics::kSymbols},
      {"screen", nullptr, nullptr, TerminalGraphics::kSymbols},
      {"xterm-256color", nullptr, "", TerminalGraphics::kAuto},  // ask the terminal
      {nullptr, nullptr, nullptr, TerminalGraphics::kAuto},
  };
  for (const Case& c : cases)
    EXPECT_EQ(graphics_from_environment(c.term, c.program, c.kitty), c.expected) << (c.term ? c.term : "-");
}

// The 4 must be a whole entry between semicolons, so 64 and 14 do not count. Keys typed ahead of
// the reply are passed over, and a reply without its final c is not accepted.
TEST(TerminalGraphics, DeviceAttributesListingFourOfferSixel) {
  EXPECT_TRUE(attributes_list_sixel("\x1b[?63;1;2;4;6;9;15;22c"));  // xterm as a VT340
  EXPECT_TRUE(attributes_list_sixel("typed\x1b[?4c"));
  EXPECT_FALSE(attributes_list_sixel("\x1b[?1;2c"));  // a VT100
  EXPECT_FALSE(attributes_list_sixel("\x1b[?64;14;22c"));
  EXPECT_FALSE(attributes_list_sixel("\x1b[?63;1;4"));  // cut short
  EXPECT_FALSE(attributes_list_sixel(""));
}

// An 8 x h cell at the frame's top left.
Frame cell_frame(unsigned width, unsigned height, uint32_t paper) {
  Frame f;
  f.width = uint16_t(width);
  f.height = uint16_t(height);
  f.pixels.assign(size_t(width) * height, paper);
  return f;
}

// The high bit of a font row is its leftmost pixel, so 0x80 >> x tests column x. Only ink is
// written; the paper has to be in the frame already, which must be at least 8 pixels wide.
void draw_glyph(Frame& f, uint8_t ch, unsigned height, uint32_t ink) {
  const FontView font = font_for_height(height);
  for (unsigned y = 0; y < height; ++y)
    for (unsigned x = 0; x < 8; ++x)
      if (font.glyph(ch)[y] & (0x80 >> x)) f.pixels[y * f.width + x] = ink;
}

TEST(TerminalGlyphMatch, FindsGlyphsOnlyInTwoColourCellsInsideTheFrame) {
  constexpr uint32_t kInk = 0xFFFF55, kPaper = 0x0000AA;
  for (unsigned h : {8u, 14u, 16u}) {
    // Two cells side by side: the glyph goes into the left one and the right one stays blank.
    Frame f = cell_frame(16, h, kPaper);
    draw_glyph(f, 'g', h, kInk);
    const GlyphMatch m = match_glyph(f, 0, 0, h);
    EXPECT_TRUE(m.found) << h;
    EXPECT_EQ(m.character, 'g') << h;
    EXPECT_EQ(m.ink, kInk) << h;
    EXPECT_EQ(m.paper, kPaper) << h;
    EXPECT_FALSE(match_glyph(f, 8, 0, h).found) << "a blank cell is picture";
    // Columns 9 to 16 would be needed, but the last is 15. Starting at row 1 likewise needs one
    // row more than there is.
    EXPECT_FALSE(match_glyph(f, 9, 0, h).found) << "a cell past the right edge";
    EXPECT_FALSE(match_glyph(f, 0, 1, h).found) << "a cell past the bottom";
    // The index is the last pixel of the left cell: for h = 8 it is 119, row 7 and column 7. This
    // must follow the checks above, which need the cell in two colours.
    f.pixels[h * f.width - 1 - 8] = 0xAA0000;  // a third colour in the glyph's cell
    EXPECT_FALSE(match_glyph(f, 0, 0, h).found) << h;
  }
  // The cell has two colours and lies inside the frame, so the height of 10 is what rules it out.
  Frame f = cell_frame(8, 10, kPaper);
  draw_glyph(f, 'A', 8, kInk);
  EXPECT_FALSE(match_glyph(f, 0, 0, 10).found) << "no font of that height";
  Frame line = cell_frame(8, 8, kPaper);
  // Size and colours are in order here too, and only the shape fails: the top row reads 10101010
  // and the rest is blank.
  for (unsigned x = 0; x < 8; x += 2) line.pixels[x] = kInk;  // a dotted line is no glyph
  EXPECT_FALSE(match_glyph(line, 0, 0, 8).found);
}

}  // namespace
}  // namespace kvo
