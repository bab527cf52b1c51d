// The keys of a PC keyboard and the codes its BIOS reports for them.
//
// Front ends turn what they read (key-script names, bytes of input) into
// the (character code, scan code) pairs that a PC BIOS stores in the
// type-ahead buffer, so the interpreter sees exactly what a PC shows.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "pc/keyboard.h"

namespace kvo {

// A key by name: a base name (F1 to F12, UP, DOWN, LEFT, RIGHT, HOME, END,
// PGUP, PGDN, INS, DEL, ESC, TAB, BS, RET, SPACE, a letter, a digit or a
// punctuation key of the main block), optionally after a modifier S-, C-
// or A- (Shift, Ctrl, Alt). Case does not matter. Empty when the PC has
// no such key or combination (Shift-Up, Ctrl-1, ...).
std::optional<KeyEvent> key_for_name(std::string_view name);

// The key that types a byte: printable ASCII as on a US keyboard, control
// codes as their Ctrl key (8 Backspace, 9 Tab, 13 Return, 27 Escape, 0
// Ctrl-2, 127 Ctrl-Backspace), bytes 128 to 255 as typed on the numeric
// keypad with Alt held (scan code 0).
KeyEvent key_for_byte(uint8_t byte);

}  // namespace kvo
