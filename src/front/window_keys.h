// SDL key events as PC keys: the BIOS codes of the key with the shift keys
// held, and the shift-state byte.
//
// Keys that type a character without Ctrl or Alt (letters, digits,
// punctuation, space) are left to SDL's text input, which gives the
// character the key's label shows in the desktop's keyboard layout; the
// function, cursor and editing keys, Escape, Tab, Backspace, Return, the
// keypad and every Ctrl or Alt combination are mapped here.
#pragma once

#ifdef KVO_HAVE_SDL2

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "pc/keyboard.h"

namespace kvo {

// The PC key for a key press; empty when the PC has none or when the
// character will arrive as text input.
std::optional<KeyEvent> pc_key_for(const SDL_Keysym& key);

// The shift-state byte (shift_bits) for SDL's modifier state.
uint8_t pc_shift_state(uint16_t sdl_modifiers);

}  // namespace kvo

#endif
