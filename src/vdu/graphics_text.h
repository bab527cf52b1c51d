// VDU 5 text: 8 x 8 characters drawn at the graphics cursor, and the
// graphics cursor's movement by the cursor codes. The text wraps inside the
// graphics window and never scrolls.
#pragma once

#include <cstdint>

#include "core/interpreter.h"
#include "vdu/graphics_entry.h"
#include "vdu/graphics_state.h"

namespace kvo {

// Draws character c with its top-left pixel at the graphics cursor (only
// its set bits: no background) and advances the cursor.
void draw_graphics_char(Interpreter& in, uint8_t c, PlotAction action);

// The cursor codes 8 to 11, 13 and 30 acting on the graphics cursor.
void step_graphics_cursor(Interpreter& in, GraphicsCursorMove move);

// Delete: the cell before the cursor painted in the background colour and
// action, and the cursor left on it.
void delete_graphics_char(Interpreter& in);

}  // namespace kvo
