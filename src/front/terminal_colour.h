// Colours in terminal escape sequences, at the depth the terminal offers.
#pragma once

#include <cstdint>
#include <string>

namespace kvo {

enum class ColourDepth : uint8_t {
  k16,         // the eight ANSI colours and their bright forms
  k256,        // xterm's 256-colour palette
  kTrueColour  // 24-bit
};

// The depth to use, from COLORTERM and TERM (either may be null):
// "truecolor" or "24bit" in COLORTERM, else "256color" in TERM, else 16.
ColourDepth colour_depth_for(const char* colorterm, const char* term);

// The PC's 16 text colours in their standard RGB form.
uint32_t pc_colour_rgb(unsigned index);  // index 0 to 15
// The nearest of those (0 to 15): the colour number for 16-colour terminals.
uint8_t nearest_pc_colour(uint32_t rgb);
// The nearest entry of xterm's colour cube and grey ramp (16 to 255).
uint8_t nearest_xterm_colour(uint32_t rgb);

// Appends the SGR parameters (as in "38;2;r;g;b") that select rgb, or the
// terminal's default (kDefaultColour), as the foreground or background.
void append_sgr_colour(std::string& out, uint32_t rgb, bool background, ColourDepth depth);

}  // namespace kvo
