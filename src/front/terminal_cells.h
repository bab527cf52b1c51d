// The emulated screen as terminal cells.
//
// Text modes: each character cell with its attribute's colours (through
// the adapter's palette), blink (or a bright background when blinking is
// off) and the underline of the monochrome mode. Graphics modes: the frame
// as symbols in two colours per cell (terminal_picture.h), except where a
// character cell holds text in two colours (terminal_glyph_match.h): that
// shows as the character itself.
//
// 40-column modes take two terminal columns per character cell, so that
// the picture keeps its shape and fills the width of an 80-column
// terminal: a character is followed by a blank in its background colour,
// block and shade characters are repeated.
#pragma once

#include "front/terminal_cell_grid.h"
#include "front/terminal_picture.h"
#include "front/terminal_snapshot.h"

namespace kvo {

// Terminal columns per character cell of a mode with `columns` columns.
inline unsigned cell_width_for(unsigned columns) { return columns <= 40 ? 2 : 1; }

class CellComposer {
 public:
  // Sizes `out` to the screen (in terminal cells) and fills it.
  void compose(const ScreenSnapshot& screen, CellGrid& out);

 private:
  void compose_text(const ScreenSnapshot& s, CellGrid& out);
  void compose_graphics(const ScreenSnapshot& s, CellGrid& out);

  SymbolPicture picture_;
};

// The cursor moved to terminal columns (40-column modes double it).
CursorView terminal_cursor(const ScreenSnapshot& screen);

}  // namespace kvo
