// Colours: the colour table, text colours (VDU 17), the palette (VDU 19),
// the default colours (VDU 20) and the fill that scrolling leaves behind.
#pragma once

#include <array>
#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

// BASIC's logical colours 0 to 15 (and the border, 16) as 16-colour palette
// values; AND 15 they are the attribute colours of the text modes.
inline constexpr uint8_t kColourTable[17] = {
    0x00, 0x04, 0x02, 0x06, 0x01, 0x05, 0x03, 0x07,  // black red green yellow blue magenta cyan white
    0x38, 0x3C, 0x3A, 0x3E, 0x39, 0x3D, 0x3B, 0x3F,  // their bright forms
    0x00,                                            // border
};

// The four-colour modes number their colours 0, 2, 1, 3 against BASIC's.
constexpr uint8_t swap_red_green(uint8_t c) { return c == 1 ? 2 : c == 2 ? 1 : c; }

// VDU 17, n: sets the foreground (n < 128, with bit 4 the flash bit) or the
// background (n >= 128) of text_attribute, mapped for the mode class.
void vdu_text_colour(Interpreter& in);
// VDU 19, l, p, r, g, b: the border, a palette register, or a logical
// colour of the current class.
void vdu_palette(Interpreter& in);
// VDU 20: default colours; with_palette false leaves the palette alone
// (mode_setup does that for display modes 06h and 0Fh).
void default_colours(Interpreter& in, bool with_palette);
void vdu_default_colours(Interpreter& in);

// The fill byte for the video BIOS scrolls: the blank cells of the text
// window in the current background colour.
uint8_t scroll_fill(const Interpreter& in);

}  // namespace kvo
