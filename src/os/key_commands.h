// The star commands of the keyboard: *KEY, *FX, *ESC and *EGA. Each is
// entered with the position of its argument in the command text (after the
// command name; leading spaces are skipped here too).
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

// *KEY n [text]: defines function key n (0 to 23); n of 24 or more is
// error 251 "Bad key", a text that does not fit or lacks its closing quote
// is error 253 "Bad string" (the part that fitted stays defined).
void star_key(Interpreter& in, uint16_t text);
// *FX n: 15 flushes the keyboard and the sound queue; other numbers are
// accepted and ignored.
void star_fx(Interpreter& in, uint16_t text);
// *ESC [ON|OFF]: OFF makes the Escape key an ordinary character 27.
void star_esc(Interpreter& in, uint16_t text);
// *EGA [ON|OFF]: ON makes MODE 0 to 7 select the EGA modes 8 to 15.
void star_ega(Interpreter& in, uint16_t text);

// What *FX 15 does, also used by Escape and *BYE.
void flush_keyboard_and_sound(Interpreter& in);

}  // namespace kvo
