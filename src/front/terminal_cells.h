// The emulated screen as terminal cells.
//
// Text modes: each character cell with its attribute's colours (through
// the adapter's palette), blink (or a bright background when blinking is
// off) and the underline of the monochrome mode. Graphics modes: one
// terminal cell per character cell; a cell holding a recognised character
// shows it in its colours, any other cell shows its top and bottom halves
// as the two colours of an upper half block, so pictures keep their shape
// at the text resolution.
#pragma once

#include "front/terminal_cell_grid.h"
#include "front/terminal_snapshot.h"

namespace kvo {

void compose_cells(const ScreenSnapshot& screen, CellGrid& out);

}  // namespace kvo
