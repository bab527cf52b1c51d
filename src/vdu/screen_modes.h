// Screen modes: the MODE numbers and the display modes they select, the
// class of the mode in force, the set-up that derives all screen state
// from it, and the services that depend on the mode (cursor shape, reading
// the character at the cursor).
#pragma once

#include <array>
#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

// MODE 0 to 18 as display modes. MODE 17 (display mode 11h) is refused.
inline constexpr std::array<uint8_t, 19> kModeTable = {
    0x06, 0x04, 0x04, 0x03, 0x05, 0x05, 0x01, 0x07, 0x0E, 0x0D,
    0x0D, 0x03, 0x0D, 0x0D, 0x01, 0x0F, 0x10, 0x11, 0x12,
};

// The class of a display mode with its column count: 0 and 1 text (40 and
// 80 columns), 2 and 3 the CGA graphics modes, 4 and above the 16-colour
// modes; odd classes have 80 columns, 8 and above 30 rows.
constexpr uint8_t mode_class_of(uint8_t mode, uint8_t columns) {
  uint8_t c = mode == 7 ? 1 : mode < 9 ? uint8_t((mode / 2) | 1) : uint8_t((mode - 9) | 1);
  if (columns < 80) c = uint8_t(c - 1);
  return c;
}

// Derives the screen state from the display mode the platform is in:
// display_page, mode_class, default colours, cursor shape, paged mode off,
// VDU 4 mode, graphics defaults and the whole screen as the text window.
// It neither clears the screen nor moves the cursor.
void mode_setup(Interpreter& in);
// VDU 22, n: sets the mode and runs mode_setup; "Bad MODE" for a MODE
// number that does not exist, needs an EGA that is absent, or that the
// adapter refuses (the previous mode is then set again).
void vdu_select_mode(Interpreter& in);
// The cursor's normal shape (a block in overtype mode); mode 0Fh keeps its own.
void set_normal_cursor(Interpreter& in);
// The character at the text cursor; 0 reads as 32.
uint8_t read_screen_char(Interpreter& in);

}  // namespace kvo
