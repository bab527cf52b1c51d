// The platform operations the screen code relies on: the video BIOS
// (cursor, scrolling, characters, modes, cursor shape, palette), the
// keyboard shift state. Each call acts as the BIOS function named beside
// it; the driver reaches the PC model only through these.
#pragma once

#include <cstdint>

#include "core/interpreter.h"
#include "pc/video/video_adapter.h"
#include "vdu/vdu_state.h"

namespace kvo {

struct DisplayModeInfo {
  uint8_t mode = 0;     // display mode number
  uint8_t columns = 0;  // text columns
  uint8_t page = 0;     // active display page
};

// INT 10h 03h / 02h on display_page.
CursorPosition read_text_cursor(Interpreter& in);
void set_text_cursor(Interpreter& in, uint8_t col, uint8_t row);

// INT 10h 06h / 07h: the rectangle's rows move by `lines` (0 blanks it)
// and the freed rows get `fill`; the cursor does not move.
void scroll_rectangle_up(Interpreter& in, uint8_t lines, const TextWindow& w, uint8_t fill);
void scroll_rectangle_down(Interpreter& in, uint8_t lines, const TextWindow& w, uint8_t fill);

// INT 10h 09h with CX 1 on display_page: the character at the cursor in
// attribute (text modes) or colour (graphics modes, bit 7 exclusive-or).
void write_char_at_cursor(Interpreter& in, uint8_t ch, uint8_t attribute);
// INT 10h 08h on display_page: the character at the cursor.
uint8_t read_char_at_cursor(Interpreter& in);

// INT 10h 0Eh with AL 7.
void ring_bell(Interpreter& in);

// INT 10h 0Fh and 00h. A mode the adapter lacks is not set (reading the
// mode back shows that).
DisplayModeInfo read_display_mode(Interpreter& in);
void set_display_mode(Interpreter& in, uint8_t mode);
// INT 10h 12h with BL 10h: true when BL comes back changed.
bool ega_present(Interpreter& in);
// INT 10h 01h.
void set_cursor_shape(Interpreter& in, uint8_t start, uint8_t end);

// The display controller's register `index` = value, through its index
// and data ports (3D4h/3D5h; 3B4h/3B5h in mode 07h with 80 columns).
void write_display_controller(Interpreter& in, uint8_t index, uint8_t value);
// Interrupt vector 1Fh (the glyphs of characters 128 to 255 in the CGA
// graphics modes) = segment:offset.
void set_graphics_glyph_vector(Interpreter& in, uint16_t segment, uint16_t offset);

// INT 10h 10h (AL 00h, 01h, 02h, 10h) and 0Bh (BH 0, BH 1).
void set_palette_register(Interpreter& in, uint8_t index, uint8_t value);
void set_border_register(Interpreter& in, uint8_t value);
void set_all_palette_registers(Interpreter& in, const uint8_t (&values)[17]);
void set_colour_register(Interpreter& in, uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
void set_cga_background(Interpreter& in, uint8_t colour);
void set_cga_palette(Interpreter& in, uint8_t id);

// INT 16h 02h: bit 0 right Shift, bit 1 left Shift, bit 2 Ctrl.
uint8_t read_shift_state(Interpreter& in);

}  // namespace kvo
