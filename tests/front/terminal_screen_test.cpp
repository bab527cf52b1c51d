// The terminal's view of the emulated screen: snapshots of the video
// adapter, their cells, and the hand-off between threads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "front/terminal_cells.h"
#include "front/terminal_screen_exchange.h"
#include "front/terminal_snapshot.h"
#include "pc/video/font.h"
#include "pc/address_space.h"
#include "pc/video/video_adapter.h"

namespace kvo {
namespace {

class TerminalScreen : public ::testing::Test {
 protected:
  CellGrid cells_of_screen() {
    ScreenSnapshot s;
    capture_screen(video, s);
    CellGrid g;
    composer.compose(s, g);
    return g;
  }
  void write(uint8_t column, uint8_t row, uint8_t ch, uint8_t attr) {
    video.set_cursor(0, column, row);
    video.write_chars(0, ch, attr, 1, false);
  }
  void fill(unsigned x0, unsigned y0, unsigned w, unsigned h, uint8_t colour) {
    for (unsigned y = y0; y < y0 + h; ++y)
      for (unsigned x = x0; x < x0 + w; ++x) video.write_pixel(0, uint16_t(x), uint16_t(y), colour);
  }
  uint32_t rgb(uint8_t colour) const { return video.pixel_rgb(colour); }

  // Text as the VDU driver draws it with a background: glyph pixels in
  // ink, the rest of the cell in paper.
  void draw_text(unsigned column, unsigned row, uint8_t ch, uint8_t ink, uint8_t paper) {
    const unsigned h = video.mode().height / video.mode().rows;
    const FontView font = font_for_height(h);
    for (unsigned y = 0; y < h; ++y)
      for (unsigned x = 0; x < 8; ++x)
        video.write_pixel(0, uint16_t(column * 8 + x), uint16_t(row * h + y),
                          (font.glyph(ch)[y] & (0x80 >> x)) ? ink : paper);
  }
  // The colours a picture cell shows in its upper and lower halves.
  static std::pair<uint32_t, uint32_t> halves(const DrawCell& c) {
    switch (c.glyph) {
      case U' ': return {c.bg, c.bg};
      case U'\u2588': return {c.fg, c.fg};
      case U'\u2580': return {c.fg, c.bg};
      case U'\u2584': return {c.bg, c.fg};
      default: return {kDefaultColour, kDefaultColour};
    }
  }

  AddressSpace memory;
  VideoAdapter video{memory};
  CellComposer composer;
};

TEST_F(TerminalScreen, TextCellsTakeTheirAttributesColours) {
  write(0, 0, 'A', 0x1E);   // yellow on blue
  write(1, 0, 0xB0, 0x07);  // code page 437 shade
  write(2, 0, 0, 0x07);     // character 0 shows blank
  write(3, 0, 'B', 0x9F);   // bit 7: blinking, background blue
  write(4, 0, 1, 0x70);     // a control code's glyph
  CellGrid g = cells_of_screen();
  ASSERT_EQ(g.columns, 80u);
  ASSERT_EQ(g.rows, 25u);
  EXPECT_EQ(g.at(0, 0), (DrawCell{U'A', rgb(14), rgb(1), 0}));
  EXPECT_EQ(g.at(1, 0), (DrawCell{U'\u2591', rgb(7), rgb(0), 0}));
  EXPECT_EQ(g.at(2, 0).glyph, U' ');
  EXPECT_EQ(g.at(3, 0), (DrawCell{U'B', rgb(15), rgb(1), cell_style::kBlink}));
  EXPECT_EQ(g.at(4, 0), (DrawCell{U'\u263A', rgb(0), rgb(7), 0}));

  video.set_blink(false);  // bit 7 is then a bright background
  g = cells_of_screen();
  EXPECT_EQ(g.at(3, 0), (DrawCell{U'B', rgb(15), rgb(9), 0}));

  video.set_palette_register(1, 0x3F);  // the palette is honoured
  g = cells_of_screen();
  EXPECT_EQ(g.at(0, 0).bg, 0xFFFFFFu);
}

TEST_F(TerminalScreen, FortyColumnAndMonochromeModes) {
  ASSERT_TRUE(video.set_mode(0x01));  // two terminal columns per cell
  write(39, 24, 'Z', 0x1E);
  write(0, 0, 0xDB, 0x04);  // a block is repeated across
  CellGrid g = cells_of_screen();
  EXPECT_EQ(g.columns, 80u);
  EXPECT_EQ(g.at(78, 24), (DrawCell{U'Z', rgb(14), rgb(1), 0}));
  EXPECT_EQ(g.at(79, 24), (DrawCell{U' ', rgb(14), rgb(1), 0}));
  EXPECT_EQ(g.at(0, 0).glyph, U'\u2588');
  EXPECT_EQ(g.at(1, 0).glyph, U'\u2588');

  ASSERT_TRUE(video.set_mode(0x07));
  write(0, 0, 'U', 0x01);  // underlined
  write(1, 0, 'N', 0x07);
  g = cells_of_screen();
  EXPECT_EQ(g.columns, 80u);
  EXPECT_EQ(g.at(0, 0).style, cell_style::kUnderline);
  EXPECT_EQ(g.at(1, 0).style, 0);
}

TEST_F(TerminalScreen, CursorAsTheDisplayShowsIt) {
  video.set_cursor(0, 12, 7);
  ScreenSnapshot s;
  capture_screen(video, s);
  EXPECT_EQ(s.cursor, (CursorView{true, false, 12, 7}));
  video.set_cursor_shape(0, 7);  // overtype: a block
  capture_screen(video, s);
  EXPECT_EQ(s.cursor, (CursorView{true, true, 12, 7}));
  video.set_cursor_shape(0x26, 7);  // bit 5 hides it
  capture_screen(video, s);
  EXPECT_FALSE(s.cursor.visible);
  EXPECT_EQ(s.cursor.column, 12);
}

TEST_F(TerminalScreen, GraphicsTextStaysTextOnEveryBackground) {
  struct Case {
    uint8_t mode;
    unsigned width;  // terminal columns per character cell
    uint8_t ink, paper;
  };
  for (const Case& c : {Case{0x04, 2, 3, 0}, Case{0x04, 2, 2, 1}, Case{0x06, 1, 0, 1}, Case{0x0D, 2, 14, 4},
                        Case{0x10, 1, 15, 2}, Case{0x12, 1, 0, 7}}) {
    ASSERT_TRUE(video.set_mode(c.mode));
    draw_text(3, 2, 'K', c.ink, c.paper);
    draw_text(4, 2, 0xC9, c.ink, c.paper);  // a box corner
    draw_text(5, 2, 'w', c.paper, c.ink);   // inverse video
    const CellGrid g = cells_of_screen();
    ASSERT_EQ(g.columns, video.mode().columns * c.width) << int(c.mode);
    EXPECT_EQ(g.at(3 * c.width, 2), (DrawCell{U'K', rgb(c.ink), rgb(c.paper), 0})) << int(c.mode);
    EXPECT_EQ(g.at(4 * c.width, 2), (DrawCell{U'\u2554', rgb(c.ink), rgb(c.paper), 0})) << int(c.mode);
    EXPECT_EQ(g.at(5 * c.width, 2), (DrawCell{U'w', rgb(c.paper), rgb(c.ink), 0})) << int(c.mode);
    if (c.width == 2) {
      EXPECT_EQ(g.at(3 * 2 + 1, 2), (DrawCell{U' ', rgb(c.ink), rgb(c.paper), 0}));
    }
  }
}

TEST_F(TerminalScreen, GraphicsPicturesKeepTheirColoursOnAnyBackground) {
  for (uint8_t mode : {0x04, 0x06, 0x0D, 0x0E, 0x10, 0x12}) {
    ASSERT_TRUE(video.set_mode(mode));
    const unsigned cw = 8, ch = video.mode().height / video.mode().rows;
    const uint8_t back = 1, ink = mode == 0x06 ? 0 : 2;  // mode 06h has two colours
    fill(0, 0, video.mode().width, video.mode().height, back);  // CLG in a colour
    fill(cw, 0, cw, ch, ink);                                   // a solid cell
    fill(3 * cw, 0, cw, ch / 2, ink);                           // the top half of a cell
    fill(0, ch + ch / 2, video.mode().width, 2, ink);           // a thin line across row 1
    const CellGrid g = cells_of_screen();
    const unsigned w = cell_width_for(video.mode().columns);  // terminal cells per character cell
    EXPECT_EQ(halves(g.at(0, 0)), std::make_pair(rgb(back), rgb(back))) << int(mode);
    EXPECT_EQ(halves(g.at(w, 0)), std::make_pair(rgb(ink), rgb(ink))) << int(mode);
    EXPECT_EQ(halves(g.at(3 * w, 0)), std::make_pair(rgb(ink), rgb(back))) << int(mode);
    EXPECT_EQ(halves(g.at(g.columns - 1, g.rows - 1)), std::make_pair(rgb(back), rgb(back))) << int(mode);
    // The line shows in every cell it crosses, over the background.
    for (unsigned x = 0; x < g.columns; x += 7) {
      const DrawCell& cell = g.at(x, 1);
      EXPECT_TRUE((cell.fg == rgb(ink) && cell.bg == rgb(back)) || (cell.fg == rgb(back) && cell.bg == rgb(ink)))
          << int(mode) << " column " << x;
      EXPECT_NE(cell.glyph, U' ') << int(mode) << " column " << x;
    }
  }
}

TEST_F(TerminalScreen, PublisherPassesOnChangesAndWakesOnce) {
  ScreenExchange exchange;
  int wakes = 0;
  ScreenPublisher publisher(video, exchange, [&] { ++wakes; });
  publisher.publish();
  publisher.publish();  // unchanged: nothing new
  EXPECT_EQ(wakes, 1);
  write(0, 0, 'Q', 0x07);
  publisher.publish();  // a snapshot is still waiting: no second wake
  EXPECT_EQ(wakes, 1);
  ScreenSnapshot taken;
  ASSERT_TRUE(exchange.take(taken));
  EXPECT_EQ(taken.cells[0].character, 'Q');
  EXPECT_FALSE(exchange.take(taken));
  write(1, 0, 'R', 0x07);
  publisher.publish();
  EXPECT_EQ(wakes, 2);
}

TEST_F(TerminalScreen, PublisherCapturesOnlyAfterActivity) {
  ScreenExchange exchange;
  int wakes = 0;
  ScreenPublisher publisher(video, exchange, [&] { ++wakes; });
  EXPECT_TRUE(publisher.owed()) << "the first picture is owed";
  publisher.publish();
  ScreenSnapshot taken;
  exchange.take(taken);
  write(0, 0, 'Q', 0x07);
  std::this_thread::sleep_for(ScreenPublisher::kTextInterval + std::chrono::milliseconds(5));
  publisher.publish_if_due();  // an idle interpreter: nothing captured
  EXPECT_EQ(wakes, 1);
  publisher.note_activity();
  publisher.publish_if_due();
  EXPECT_EQ(wakes, 2);
  EXPECT_FALSE(publisher.owed());
  ASSERT_TRUE(exchange.take(taken));
  EXPECT_EQ(taken.cells[0].character, 'Q');
}

TEST_F(TerminalScreen, ExchangeHandsWholeSnapshotsAcrossThreads) {
  ScreenExchange exchange;
  constexpr int kRounds = 2000;
  std::atomic<bool> done{false};
  std::thread producer([&] {
    ScreenSnapshot s;
    for (int i = 1; i <= kRounds; ++i) {
      s.cells.assign(2000, TextCell{uint8_t(i), uint8_t(i)});
      exchange.publish(s);
    }
    done = true;
  });
  ScreenSnapshot got;
  auto check_whole = [&] {
    ASSERT_EQ(got.cells.size(), 2000u);
    for (const TextCell& c : got.cells) ASSERT_EQ(c.character, got.cells[0].character);
  };
  while (!done) {
    if (exchange.take(got)) check_whole();
  }
  producer.join();
  exchange.take(got);
  check_whole();
  EXPECT_EQ(got.cells[0].character, kRounds % 256);
}

}  // namespace
}  // namespace kvo
