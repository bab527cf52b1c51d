/*
 * Checks that the bytes TerminalRenderer sends make a terminal show the right picture, and that it
 * sends no more than it needs. The renderer takes a CellGrid and a cursor and appends escape
 * sequences to a string; FakeTerminal carries them out on a grid of its own, which is compared
 * with the one asked for. Both keep state from one update to the next, so a FakeTerminal must have
 * the renderer's size and be fed its updates in order. The last tests check the choice of colour
 * codes and colour depth without a renderer.
 */
#include "front/terminal_renderer.h"

#include <gtest/gtest.h>

#include <random>

#include "front/cp437.h"

namespace kvo {
namespace {

// A small terminal that understands what the renderer sends (cursor moves,
// SGR colours, erase, the private modes) and keeps the resulting picture,
// so tests can compare what a terminal would show with what was asked for.
class FakeTerminal {
 public:
  // The screen starts as default blanks, which is also what expected_view puts outside the
  // picture.
  FakeTerminal(unsigned columns, unsigned rows) { screen.resize(columns, rows); }

  // Nothing is carried over between calls, so a call must hold whole sequences and whole UTF-8
  // characters. A failed ASSERT leaves only this function, and the rest of the bytes go unread.
  void feed(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
      if (bytes[i] == '\x1b') {
        ASSERT_LT(i + 1, bytes.size());
        ASSERT_EQ(bytes[i + 1], '[') << "only CSI sequences are expected";
        // Parameters run up to the final byte, 0x40 to 0x7E. For ESC [ 5 ; 4 H, j stops at the H
        // and csi gets "5;4".
        size_t j = i + 2;
        while (j < bytes.size() && !(bytes[j] >= 0x40 && bytes[j] <= 0x7E)) ++j;
        ASSERT_LT(j, bytes.size());
        csi(bytes.substr(i + 2, j - i - 2), bytes[j]);
        i = j + 1;
        continue;
      }
      size_t at = i;
      const std::optional<char32_t> c = decode_utf8(bytes, at);
      ASSERT_TRUE(c.has_value());
      ASSERT_GE(*c, 0x20u) << "no control characters";
      i = at;
      ++glyphs_written;
      // A cell takes its colours and style from the pen as it stands now, so the renderer must set
      // them before the character.
      if (x < screen.columns && y < screen.rows) screen.at(x, y) = DrawCell{*c, pen.fg, pen.bg, pen.style};
      // At the last column x stays put, and a further character would overwrite that cell.
      if (x + 1 < screen.columns) ++x;  // autowrap off
    }
  }

  CellGrid screen;
  unsigned x = 0, y = 0;
  // Only the colours and style are used; the glyph comes from the bytes.
  DrawCell pen;
  bool cursor_visible = true;
  int cursor_shape = 0;
  // The three counters only ever grow, so a test sets them to 0 before the update it wants to
  // measure.
  int glyphs_written = 0;
  int moves = 0;
  int colour_changes = 0;
  bool in_update = false;

 private:
  // The list starts with one 0, so it is never empty and n[0] can be read without a check. "5;4"
  // gives 5 and 4, no parameters give 0, and other characters are skipped, so the "1 " before a q
  // gives 1.
  static std::vector<int> numbers(std::string_view params) {
    std::vector<int> out{0};
    for (char c : params) {
      if (c == ';') out.push_back(0);
      else if (c >= '0' && c <= '9') out.back() = out.back() * 10 + (c - '0');
    }
    return out;
  }

  void csi(std::string_view params, char final) {
    if (!params.empty() && params[0] == '?') {
      // Private modes end in h to set and l to reset. Mode 25 shows the cursor and 2026 brackets
      // an update; others are ignored.
      const bool set = final == 'h';
      const int mode = numbers(params.substr(1))[0];
      if (mode == 25) cursor_visible = set;
      if (mode == 2026) in_update = set;
      return;
    }
    const std::vector<int> n = numbers(params);
    switch (final) {
      case 'H':
        // Row comes before column, both counted from 1, and a missing or zero value means 1. "5;4"
        // therefore sets y to 4 and x to 3.
        y = unsigned(std::max(n[0], 1) - 1);
        x = unsigned(n.size() > 1 ? std::max(n[1], 1) - 1 : 0);
        ++moves;
        break;
      case 'J':
        // Only the erase of the whole screen is accepted. It fills with the pen's background and
        // does not move the cursor.
        ASSERT_EQ(n[0], 2);
        for (DrawCell& c : screen.cells) c = DrawCell{U' ', kDefaultColour, pen.bg, 0};
        break;
      case 'q': cursor_shape = n[0]; break;
      case 'm': sgr(n); break;
      default: FAIL() << "unexpected final " << final;
    }
  }

  // Parameters act from left to right on the pen, so a 0 clears only what came before it in the
  // same sequence.
  void sgr(const std::vector<int>& n) {
    ++colour_changes;
    for (size_t i = 0; i < n.size(); ++i) {
      const int p = n[i];
      if (p == 0) pen = DrawCell{};
      else if (p == 5) pen.style |= cell_style::kBlink;
      else if (p == 4) pen.style |= cell_style::kUnderline;
      else if (p == 39) pen.fg = kDefaultColour;
      else if (p == 49) pen.bg = kDefaultColour;
      else if ((p == 38 || p == 48) && i + 4 < n.size() && n[i + 1] == 2) {
        // "38;2;170;85;0" gives 0xAA5500. The size check above ensures that all three parts are
        // there. This is the one extended form understood, so renderers tested against
        // FakeTerminal use kTrueColour.
        const uint32_t rgb = uint32_t(n[i + 2]) << 16 | uint32_t(n[i + 3]) << 8 | uint32_t(n[i + 4]);
        (p == 38 ? pen.fg : pen.bg) = rgb;
        // Skips the four values after the 38 or 48; the loop's own ++i passes the code itself.
        // Otherwise a colour part such as 5 would be read as blink.
        i += 4;
      } else {
        FAIL() << "unexpected SGR " << p;
      }
    }
  }
};

// Few glyphs and colours make neighbouring cells often alike, so runs that share a pen occur as
// well as changes. Several glyphs take more than one byte in UTF-8.
CellGrid random_grid(std::mt19937& rng, unsigned columns, unsigned rows) {
  static const char32_t kGlyphs[] = {U' ', U'A', U'z', U'\u2591', U'\u263A', U'\u2580', U'\u00E9'};
  static const uint32_t kColours[] = {0x000000, 0xAAAAAA, 0x0000AA, 0xFFFF55};
  CellGrid g;
  g.resize(columns, rows);
  for (DrawCell& c : g.cells) {
    c.glyph = kGlyphs[rng() % std::size(kGlyphs)];
    c.fg = kColours[rng() % std::size(kColours)];
    c.bg = kColours[rng() % 2];
    c.style = uint8_t(rng() % 8 == 0 ? cell_style::kBlink : 0);
  }
  return g;
}

// What the terminal should show: the window of the screen at the origin,
// the default blank elsewhere.
CellGrid expected_view(const CellGrid& screen, unsigned columns, unsigned rows, unsigned ox, unsigned oy) {
  // Cells left alone keep the default blank from resize, which covers a terminal larger than the
  // screen.
  CellGrid g;
  g.resize(columns, rows);
  for (unsigned y = 0; y < rows; ++y)
    for (unsigned x = 0; x < columns; ++x)
      if (x + ox < screen.columns && y + oy < screen.rows) g.at(x, y) = screen.at(x + ox, y + oy);
  return g;
}

TEST(TerminalRenderer, TerminalShowsEachPictureAfterItsUpdate) {
  // The fixed seed gives the same pictures on every run, so a failing step can be repeated.
  std::mt19937 rng(7);
  struct Size { unsigned screen_columns, screen_rows, columns, rows; };
  // The terminal is in turn as large as the screen, larger and smaller, the last so that the
  // window has to move.
  for (const Size s : {Size{80, 25, 80, 25}, Size{40, 25, 100, 30}, Size{80, 25, 30, 10}}) {
    TerminalRenderer renderer(ColourDepth::kTrueColour);
    renderer.resize(s.columns, s.rows);
    FakeTerminal term(s.columns, s.rows);
    CellGrid screen = random_grid(rng, s.screen_columns, s.screen_rows);
    for (int step = 0; step < 40; ++step) {
      // Change a few cells, or all of them, and move the cursor about.
      const int edits = step % 10 == 0 ? 0 : int(rng() % 6);
      // Steps 5, 15, 25 and 35 replace the whole picture, while steps 0, 10, 20 and 30 leave the
      // cells as they are.
      if (step % 10 == 5) screen = random_grid(rng, s.screen_columns, s.screen_rows);
      for (int e = 0; e < edits; ++e) {
        DrawCell& c = screen.cells[rng() % screen.cells.size()];
        // Switching between X and Y means an edit always changes the glyph, whatever was there.
        c.glyph = c.glyph == U'X' ? U'Y' : U'X';
      }
      // Values in braces are evaluated from left to right, so the random numbers are drawn in one
      // fixed order.
      CursorView cursor{rng() % 3 != 0, rng() % 2 == 0, uint8_t(rng() % s.screen_columns),
                        uint8_t(rng() % s.screen_rows)};
      std::string out;
      renderer.render(screen, cursor, out);
      term.feed(out);
      ASSERT_FALSE(term.in_update) << "every update is closed";
      // The origin is read after render, which may have moved the window to follow the cursor.
      const CellGrid want =
          expected_view(screen, s.columns, s.rows, renderer.origin_column(), renderer.origin_row());
      ASSERT_TRUE(term.screen.cells == want.cells) << "step " << step;
      // The terminal's cursor may show only when it is wanted and its cell lies in the window. Its
      // position there is relative to the origin.
      const bool inside = cursor.column >= renderer.origin_column() &&
                          cursor.column < renderer.origin_column() + s.columns &&
                          cursor.row >= renderer.origin_row() && cursor.row < renderer.origin_row() + s.rows;
      ASSERT_EQ(term.cursor_visible, cursor.visible && inside) << "step " << step;
      if (term.cursor_visible) {
        EXPECT_EQ(term.x, cursor.column - renderer.origin_column());
        EXPECT_EQ(term.y, cursor.row - renderer.origin_row());
        // Shape 1 is a block and shape 3 an underline.
        EXPECT_EQ(term.cursor_shape, cursor.block ? 1 : 3);
      }
    }
  }
}

TEST(TerminalRenderer, SendsOnlyWhatChanged) {
  TerminalRenderer renderer(ColourDepth::kTrueColour);
  renderer.resize(80, 25);
  CellGrid screen;
  screen.resize(80, 25);
  for (DrawCell& c : screen.cells) c = DrawCell{U' ', 0xAAAAAA, 0x000000, 0};
  const CursorView cursor{true, false, 0, 0};
  FakeTerminal term(80, 25);
  std::string out;
  // The first update draws everything and sets the terminal's pen; the counts below depend on
  // both.
  renderer.render(screen, cursor, out);
  term.feed(out);

  out.clear();
  renderer.render(screen, cursor, out);
  EXPECT_EQ(out, "") << "an unchanged picture sends nothing";

  // One cell: a move, the colours once, the character.
  screen.at(10, 5).glyph = U'A';
  out.clear();
  renderer.render(screen, cursor, out);
  // Reset after render but before feed, so that only this update is counted.
  term.glyphs_written = term.moves = term.colour_changes = 0;
  term.feed(out);
  EXPECT_EQ(term.glyphs_written, 1);
  // The pen still has the grey on black of the first picture, which is what this cell needs.
  EXPECT_EQ(term.colour_changes, 0) << "the colours did not change";
  EXPECT_EQ(term.screen.at(10, 5).glyph, U'A');

  // Cells a little apart on one row are bridged; far apart, moved to.
  screen.at(20, 7).glyph = U'B';
  // Only column 21 lies between B and C. Writing its blank takes one byte, while a move to C would
  // take seven.
  screen.at(22, 7).glyph = U'C';
  screen.at(70, 7).glyph = U'D';
  out.clear();
  renderer.render(screen, cursor, out);
  term.glyphs_written = term.moves = 0;
  term.feed(out);
  EXPECT_EQ(term.glyphs_written, 4);  // B, the unchanged cell between, C, D
  // Writing D leaves the terminal's cursor beside it, so it has to be sent back to 0, 0.
  EXPECT_EQ(term.moves, 3);           // to B, to D, and the cursor home

  // Only the cursor moves: no update bracket, no cells.
  out.clear();
  // Column 3 and row 4 go out as 5;4: row first, both counted from 1.
  renderer.render(screen, CursorView{true, false, 3, 4}, out);
  EXPECT_EQ(out, "\x1b[5;4H");
  out.clear();
  renderer.render(screen, CursorView{false, false, 3, 4}, out);
  EXPECT_EQ(out, "\x1b[?25l");
  out.clear();
  // The shape is sent before the cursor is shown again, and the position, which did not change, is
  // not repeated.
  renderer.render(screen, CursorView{true, true, 3, 4}, out);
  EXPECT_EQ(out, "\x1b[1 q\x1b[?25h");
}

TEST(TerminalRenderer, ResizeRedrawsFromAClearTerminal) {
  TerminalRenderer renderer(ColourDepth::kTrueColour);
  renderer.resize(80, 25);
  CellGrid screen;
  screen.resize(80, 25);
  screen.at(0, 0) = DrawCell{U'>', 0xAAAAAA, 0x000000, 0};
  std::string out;
  renderer.render(screen, CursorView{}, out);
  renderer.resize(60, 20);
  out.clear();
  renderer.render(screen, CursorView{}, out);
  // The FakeTerminal below starts blank and could not tell whether a clear was sent, so the bytes
  // are searched for it.
  EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
  // This terminal never saw the first update, so the one after the resize must be complete by
  // itself.
  FakeTerminal term(60, 20);
  term.feed(out);
  EXPECT_EQ(term.screen.at(0, 0).glyph, U'>');
}

TEST(TerminalRenderer, WindowFollowsTheCursorOverALargerScreen) {
  TerminalRenderer renderer(ColourDepth::k16);
  renderer.resize(40, 10);
  CellGrid screen;
  screen.resize(80, 25);
  std::string out;
  struct Step { uint8_t column, row; unsigned ox, oy; };
  // Each step starts from the window the last one left, which moves just far enough to hold the
  // cursor. Column 39 still fits a window 40 wide, and column 40 moves it to 1. From origin 40,
  // column 50 changes nothing, but column 10 pulls it back to 10.
  const Step steps[] = {
      {0, 0, 0, 0},    {39, 9, 0, 0},    {40, 9, 1, 0},   {79, 24, 40, 15},
      {50, 20, 40, 15}, {10, 20, 10, 15}, {10, 3, 10, 3},  {0, 0, 0, 0},
  };
  for (const Step& s : steps) {
    renderer.render(screen, CursorView{true, false, s.column, s.row}, out);
    EXPECT_EQ(renderer.origin_column(), s.ox) << int(s.column) << "," << int(s.row);
    EXPECT_EQ(renderer.origin_row(), s.oy) << int(s.column) << "," << int(s.row);
  }
}

TEST(TerminalRenderer, StatusLineCoversTheBottomRowUntilCleared) {
  TerminalRenderer renderer(ColourDepth::kTrueColour);
  renderer.resize(30, 6);
  CellGrid screen;
  screen.resize(30, 6);
  // This Z lies under the third letter of the status text, so it shows both the covering and the
  // return.
  screen.at(2, 5) = DrawCell{U'Z', 0xAAAAAA, 0x000000, 0};
  FakeTerminal term(30, 6);
  std::string out;
  renderer.set_status_line(U"Press F12");
  renderer.render(screen, CursorView{}, out);
  term.feed(out);
  EXPECT_EQ(term.screen.at(0, 5).glyph, U'P');
  EXPECT_EQ(term.screen.at(2, 5).glyph, U'e');
  EXPECT_NE(term.screen.at(2, 5).bg, 0x000000u);  // reverse colours
  // The text is 9 characters long; the rest of the row is blanked to its full width.
  EXPECT_EQ(term.screen.at(29, 5).glyph, U' ');
  // An empty text removes the line. The grid has not changed, so the renderer must notice by
  // itself that the bottom row needs drawing again.
  renderer.set_status_line(U"");
  out.clear();
  renderer.render(screen, CursorView{}, out);
  term.feed(out);
  EXPECT_TRUE(term.screen.cells == screen.cells) << "the row under it comes back";
}

TEST(TerminalColour, SgrAtEachDepth) {
  struct Case { uint32_t rgb; bool background; ColourDepth depth; std::string_view sgr; };
  // In 256 colours the cube gives 16 + 36r + 6g + b with levels 0 to 5, so white is 16 + 180 + 30
  // + 5 = 231. The grey ramp starts at 232 with level 8 and steps of 10, so 0x80 is 244. In 16
  // colours a background is 10 above its foreground: bright cyan is 96, or 106 behind the text.
  const Case cases[] = {
      {kDefaultColour, false, ColourDepth::kTrueColour, "39"},
      {kDefaultColour, true, ColourDepth::k16, "49"},
      {0x010203, false, ColourDepth::kTrueColour, "38;2;1;2;3"},
      {0xAA5500, true, ColourDepth::kTrueColour, "48;2;170;85;0"},
      {0xAA0000, false, ColourDepth::k16, "31"},  // PC red is ANSI 1
      {0x0000AA, true, ColourDepth::k16, "44"},   // PC blue is ANSI 4
      {0xAA5500, false, ColourDepth::k16, "33"},  // brown
      {0xFF5555, false, ColourDepth::k16, "91"},  // bright colours 90 to 97
      {0x55FFFF, true, ColourDepth::k16, "106"},
      {0xFFFFFF, false, ColourDepth::k16, "97"},
      {0x555555, false, ColourDepth::k16, "90"},
      {0x0F0F0F, false, ColourDepth::k16, "30"},  // nearest
      {0xFFFFFF, false, ColourDepth::k256, "38;5;231"},
      {0x000000, true, ColourDepth::k256, "48;5;16"},
      {0xFF0000, false, ColourDepth::k256, "38;5;196"},
      {0x808080, false, ColourDepth::k256, "38;5;244"},  // grey ramp
  };
  for (const Case& c : cases) {
    std::string out;
    append_sgr_colour(out, c.rgb, c.background, c.depth);
    EXPECT_EQ(out, c.sgr) << std::hex << c.rgb;
  }
  // A PC colour must find itself as the nearest; otherwise text in one of the 16 would change
  // colour on a 16-colour terminal.
  for (unsigned i = 0; i < 16; ++i) EXPECT_EQ(nearest_pc_colour(pc_colour_rgb(i)), i);
}

// The first argument decides when it names true colour, even for a plain xterm. Null or empty, it
// leaves the choice to the terminal's name, and without a 256color name the result is 16 colours.
TEST(TerminalColour, DepthFromTheEnvironment) {
  EXPECT_EQ(colour_depth_for("truecolor", "xterm"), ColourDepth::kTrueColour);
  EXPECT_EQ(colour_depth_for("24bit", nullptr), ColourDepth::kTrueColour);
  EXPECT_EQ(colour_depth_for(nullptr, "xterm-256color"), ColourDepth::k256);
  EXPECT_EQ(colour_depth_for("", "tmux-256color"), ColourDepth::k256);
  EXPECT_EQ(colour_depth_for(nullptr, "linux"), ColourDepth::k16);
  EXPECT_EQ(colour_depth_for(nullptr, nullptr), ColourDepth::k16);
}

}  // namespace
}  // namespace kvo
