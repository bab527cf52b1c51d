/*
 * Turns a snapshot of the emulated screen into a grid of terminal cells. compose() sizes the grid
 * and picks a path: text converts each character with its attribute, graphics draws the whole
 * frame as symbols and then overwrites the cells where it recognises a character. Both paths place
 * characters through put(), which handles the doubled width of 40-column modes.
 */
#include "front/terminal_cells.h"

#include "front/cp437.h"
#include "front/terminal_glyph_match.h"

namespace kvo {

namespace {

// Characters whose right half looks like their left half: repeated when a
// cell is two terminal columns wide.
bool repeats_across(char32_t glyph) {
  return (glyph >= U'\u2580' && glyph <= U'\u259F') || glyph == U'\u2500' || glyph == U'\u2550';
}

// Puts a character cell at character column `column`, over `width` terminal cells.
void put(CellGrid& out, unsigned column, unsigned row, unsigned width, const DrawCell& cell) {
  const unsigned x = column * width;
  // A character that does not fit whole is dropped, so x + 1 below stays inside the row.
  if (x + width > out.columns || row >= out.rows) return;
  out.at(x, row) = cell;
  if (width == 2) {
    DrawCell right = cell;
    if (!repeats_across(cell.glyph)) right.glyph = U' ';
    out.at(x + 1, row) = right;
  }
}

}  // namespace

void CellComposer::compose(const ScreenSnapshot& screen, CellGrid& out) {
  const unsigned columns = unsigned(screen.columns) * cell_width_for(screen.columns);
  if (out.columns != columns || out.rows != screen.rows) out.resize(columns, screen.rows);
  if (screen.graphics) {
    compose_graphics(screen, out);
  } else {
    compose_text(screen, out);
  }
}

void CellComposer::compose_text(const ScreenSnapshot& s, CellGrid& out) {
  const unsigned width = cell_width_for(s.columns);
  // The product also guards the divisions below: with zero columns the loop never runs.
  for (unsigned i = 0; i < s.cells.size() && i < size_t(s.columns) * s.rows; ++i) {
    const TextCell cell = s.cells[i];
    const uint8_t fg = cell.attribute & 0x0F;
    uint8_t bg = cell.attribute >> 4;
    uint8_t style = 0;
    // With blinking on, attribute 0x9E gives background 1 and blink; with it off, background 9 and
    // no blink.
    if (s.blink_enabled) {
      if (bg & 0x08) style |= cell_style::kBlink;
      bg &= 0x07;
    }
    // The mask leaves out the blink and intensity bits, so 0x01, 0x09, 0x81 and 0x89 are all
    // underlined.
    if (s.monochrome && (cell.attribute & 0x77) == 0x01) style |= cell_style::kUnderline;
    put(out, i % s.columns, i / s.columns, width,
        DrawCell{cp437_glyph(cell.character), s.colours[fg], s.colours[bg], style});
  }
}

void CellComposer::compose_graphics(const ScreenSnapshot& s, CellGrid& out) {
  const Frame& f = s.frame;
  if (f.width == 0 || f.height == 0 || s.columns == 0 || s.rows == 0) return;
  // Drawn before the matching, so that cells without a recognised character keep their symbols.
  picture_.draw(f, s.colours, out);
  const unsigned width = cell_width_for(s.columns);
  const unsigned cell_width = f.width / s.columns;
  const unsigned cell_height = f.height / s.rows;
  // Characters are looked for only in cells 8 pixels wide, as with 640 pixels in 80 columns or 320
  // in 40; otherwise the picture stands alone.
  if (cell_width != 8) return;
  for (unsigned row = 0; row < s.rows; ++row) {
    for (unsigned col = 0; col < s.columns; ++col) {
      const GlyphMatch m = match_glyph(f, col * cell_width, row * cell_height, cell_height);
      if (m.found) put(out, col, row, width, DrawCell{cp437_glyph(m.character), m.ink, m.paper, 0});
    }
  }
}

CursorView terminal_cursor(const ScreenSnapshot& screen) {
  CursorView c = screen.cursor;
  // Column 39 of a 40-column screen becomes 78, the left half of its doubled cell.
  c.column = uint8_t(c.column * cell_width_for(screen.columns));
  return c;
}

}  // namespace kvo
