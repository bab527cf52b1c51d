// The terminal's view of the emulated screen: snapshots of the video
// adapter, their cells, and the hand-off between threads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "front/terminal_cells.h"
#include "front/terminal_screen_exchange.h"
#include "front/terminal_snapshot.h"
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
    compose_cells(s, g);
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

  AddressSpace memory;
  VideoAdapter video{memory};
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
  ASSERT_TRUE(video.set_mode(0x01));
  write(39, 24, 'Z', 0x07);
  CellGrid g = cells_of_screen();
  EXPECT_EQ(g.columns, 40u);
  EXPECT_EQ(g.at(39, 24).glyph, U'Z');

  ASSERT_TRUE(video.set_mode(0x07));
  write(0, 0, 'U', 0x01);  // underlined
  write(1, 0, 'N', 0x07);
  g = cells_of_screen();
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

TEST_F(TerminalScreen, GraphicsCellsShowHalvesAndRecognisedText) {
  ASSERT_TRUE(video.set_mode(0x04));  // 320 x 200: cells of 8 x 8 pixels
  fill(0, 0, 8, 4, 3);                // cell (0,0): the top half drawn
  fill(8, 0, 8, 8, 1);                // cell (1,0): all of it
  fill(16, 5, 8, 1, 2);               // cell (2,0): a line in the bottom half
  video.write_pixel(0, 24, 1, 3);     // cell (3,0): one stray pixel
  write(5, 0, 'K', 3);                // cell (5,0): a character
  const CellGrid g = cells_of_screen();
  ASSERT_EQ(g.columns, 40u);
  const uint32_t paper = rgb(0);
  EXPECT_EQ(g.at(0, 0), (DrawCell{U'\u2580', rgb(3), paper, 0}));
  EXPECT_EQ(g.at(1, 0), (DrawCell{U' ', rgb(1), rgb(1), 0}));
  EXPECT_EQ(g.at(2, 0), (DrawCell{U'\u2580', paper, rgb(2), 0}));
  EXPECT_EQ(g.at(3, 0), (DrawCell{U' ', paper, paper, 0}));
  EXPECT_EQ(g.at(4, 0), (DrawCell{U' ', paper, paper, 0}));
  EXPECT_EQ(g.at(5, 0), (DrawCell{U'K', rgb(3), paper, 0}));
}

TEST_F(TerminalScreen, GraphicsModesOfEveryShapeFillTheirGrid) {
  for (uint8_t mode : {0x04, 0x06, 0x0D, 0x0E, 0x10, 0x12}) {
    ASSERT_TRUE(video.set_mode(mode));
    const unsigned cell_height = video.mode().height / video.mode().rows;
    fill(video.mode().width - 8, video.mode().height - cell_height, 8, cell_height / 2, 1);  // bottom right
    const CellGrid g = cells_of_screen();
    ASSERT_EQ(g.columns, video.mode().columns);
    ASSERT_EQ(g.rows, video.mode().rows);
    const DrawCell corner = g.at(g.columns - 1, g.rows - 1);
    EXPECT_EQ(corner.glyph, U'\u2580') << int(mode);
    EXPECT_EQ(corner.fg, rgb(1)) << int(mode);
    EXPECT_EQ(corner.bg, rgb(0)) << int(mode);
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
