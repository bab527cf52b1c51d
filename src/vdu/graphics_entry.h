// The driver's graphics side: what the VDU codes ask of the graphics
// cursor, the graphics window and the plotting routines.
//
// The text driver calls these at the points where graphics state changes,
// with the parameters already collected in vdu_queue.
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

// VDU 16: clear the graphics window to the background colour (CLG).
void vdu_clear_graphics(Interpreter& in);
// VDU 18, k, c (GCOL): graphics colour c with plot action k. Nothing in
// the text modes.
void set_graphics_colour(Interpreter& in, uint8_t action, uint8_t colour);
// VDU 24, left; bottom; right; top;: the graphics window.
void vdu_graphics_window(Interpreter& in);
// VDU 25, k, x; y;: PLOT.
void vdu_plot(Interpreter& in);
// VDU 29, x; y;: the graphics origin.
void vdu_graphics_origin(Interpreter& in);
// Origin (0, 0), graphics cursor and previous point at logical (0, 0), the
// graphics window the whole screen: the mode set-up and VDU 26.
void reset_graphics_windows(Interpreter& in);

// VDU 5 text: printable characters and the cursor codes act on the
// graphics cursor instead of the text cursor.
enum class GraphicsCursorMove : uint8_t {
  kBack,      // VDU 8
  kForward,   // VDU 9
  kDown,      // VDU 10
  kUp,        // VDU 11
  kLeftEdge,  // VDU 13: the graphics window's left edge
  kHome,      // VDU 30: the graphics window's top left
};
void move_graphics_cursor(Interpreter& in, GraphicsCursorMove move);
// Draws ch at the graphics cursor and advances it; VDU 27 passes
// literal = true so that 127 is drawn rather than deleting.
void graphics_text_char(Interpreter& in, uint8_t ch, bool literal);

}  // namespace kvo
