// Placeholders until the graphics routines are built: each entry accepts
// its call and changes nothing.
#include "vdu/graphics_entry.h"

namespace kvo {

void vdu_clear_graphics(Interpreter&) {}
void set_graphics_colour(Interpreter&, uint8_t, uint8_t) {}
void vdu_graphics_window(Interpreter&) {}
void vdu_plot(Interpreter&) {}
void vdu_graphics_origin(Interpreter&) {}
void reset_graphics_windows(Interpreter&) {}
void move_graphics_cursor(Interpreter&, GraphicsCursorMove) {}
void graphics_text_char(Interpreter&, uint8_t, bool) {}

}  // namespace kvo
