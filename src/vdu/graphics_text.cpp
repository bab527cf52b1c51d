/*
 * Draws characters as pixels at the graphics cursor and moves that cursor in whole cells inside
 * the graphics window. A cell is 8 rows high and cell_width wide; its pixels go through a Plotter,
 * then step_graphics_cursor moves on and wraps at the edges. Cursor, window and plot action live
 * in GraphicsState, and the functions pass the position to one another through it.
 */
#include "vdu/graphics_text.h"

#include "pc/video/font.h"
#include "vdu/plot_pixels.h"
#include "vdu/vdu_state.h"

namespace kvo {

namespace {

constexpr unsigned kGlyphRows = 8;
constexpr uint8_t kFirstUserGlyph = 128;
constexpr uint8_t kCentreDot = 7;   // glyphs 7 and 8 are complements:
constexpr uint8_t kDotHole = 8;     // together they cover the cell
constexpr uint16_t kRowStep = 8;

// Width of a cell in device units: 16 half pixels in class 2, else 8.
uint16_t cell_width(const Interpreter& in) { return VduState(in).mode_class() == 2 ? 16 : 8; }

// Glyph row r of character c: the built-in font below 128, the user-defined
// characters in BASIC memory above.
uint8_t glyph_row(const Interpreter& in, uint8_t c, unsigned r) {
  if (c < kFirstUserGlyph) return kFont8x8[unsigned(c) * kGlyphRows + r];
  return in.mem.byte(uint16_t(ws::kUserGlyphs + (c - kFirstUserGlyph) * kGlyphRows + r));
}

void line_down(GraphicsState& g, const GraphicsWindow& w) {
  DevicePoint p = g.cursor();
  p.y = uint16_t(p.y + kRowStep);
  // Only the starting row is tested, so a character that begins with fewer than 8 rows left has
  // its lower rows clipped.
  if (p.y > w.bottom) p.y = w.top;
  g.set_cursor(p);
}

void line_up(GraphicsState& g, const GraphicsWindow& w) {
  DevicePoint p = g.cursor();
  p.y = uint16_t(p.y - kRowStep);
  // The last full text row: a bottom of 199 gives 192, whose 8 pixel rows end at 199.
  if (p.y < w.top) p.y = uint16_t(w.bottom - (kRowStep - 1));
  g.set_cursor(p);
}

}  // namespace

void step_graphics_cursor(Interpreter& in, GraphicsCursorMove move) {
  GraphicsState g(in);
  const GraphicsWindow w = g.window();
  const uint16_t width = cell_width(in);
  DevicePoint p = g.cursor();
  switch (move) {
    case GraphicsCursorMove::kForward:
      p.x = uint16_t(p.x + width);
      // The new x is stored before line_down runs, because line_down reads the cursor back and
      // changes only y.
      g.set_cursor(p.x > w.right ? DevicePoint{w.left, p.y} : p);
      if (p.x > w.right) line_down(g, w);
      break;
    case GraphicsCursorMove::kBack:
      p.x = uint16_t(p.x - width);
      g.set_cursor(p.x < w.left ? DevicePoint{uint16_t(w.right + 1 - width), p.y} : p);
      if (p.x < w.left) line_up(g, w);
      break;
    case GraphicsCursorMove::kDown: line_down(g, w); break;
    case GraphicsCursorMove::kUp: line_up(g, w); break;
    case GraphicsCursorMove::kLeftEdge: g.set_cursor({w.left, p.y}); break;
    case GraphicsCursorMove::kHome: g.set_cursor({w.left, w.top}); break;
  }
}

void draw_graphics_char(Interpreter& in, uint8_t c, PlotAction action) {
  GraphicsState g(in);
  g.set_plot_action(action);
  const uint16_t width = cell_width(in);
  const DevicePoint at = g.cursor();
  const GraphicsWindow w = g.window();
  const bool corner_in = w.contains(at);
  // This point is one past the cell both ways, so with width 8 a cell starting at right - 7 fails
  // the test and is plotted point by point.
  const bool far_corner_in = w.contains({uint16_t(at.x + width), uint16_t(at.y + kRowStep)});
  if (!corner_in && !far_corner_in) {
    g.set_cursor({uint16_t(at.x + width), at.y});
    return;
  }
  {
    Plotter plotter(in, action);
    const bool whole_cell = corner_in && far_corner_in;
    // Class 2 has two device units to a pixel, so i = 3 lands at x + 6.
    const uint16_t unit = uint16_t(width / 8);
    for (unsigned r = 0; r < kGlyphRows; ++r) {
      const uint8_t bits = glyph_row(in, c, r);
      for (unsigned i = 0; i < 8; ++i) {
        if ((bits & (0x80 >> i)) == 0) continue;
        const DevicePoint p{uint16_t(at.x + i * unit), uint16_t(at.y + r)};
        if (whole_cell) {
          plotter.plot_unchecked(p);
        } else {
          plotter.plot_point(p);
        }
      }
    }
  }
  step_graphics_cursor(in, GraphicsCursorMove::kForward);
}

void delete_graphics_char(Interpreter& in) {
  const PlotAction background = background_action(VduState(in));
  step_graphics_cursor(in, GraphicsCursorMove::kBack);
  // Drawing advances the cursor, hence the step back after each glyph. The two glyphs share no
  // pixel, so the action reaches a pixel only once, which matters for exclusive-or.
  draw_graphics_char(in, kCentreDot, background);
  step_graphics_cursor(in, GraphicsCursorMove::kBack);
  draw_graphics_char(in, kDotHole, background);
  step_graphics_cursor(in, GraphicsCursorMove::kBack);
}

}  // namespace kvo
