/*
 * Chooses a colour depth from the environment's strings and writes RGB colours as SGR parameters
 * at that depth. append_sgr_colour() sends true colour as it is and otherwise looks for the
 * closest palette entry, by a weighted distance that both palettes share. It appends parameters
 * only: the caller supplies the escape prefix, the separators between colours and the final
 * letter.
 */
#include "front/terminal_colour.h"

#include <array>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "front/terminal_cell_grid.h"

namespace kvo {

namespace {

constexpr std::array<uint32_t, 16> kPcColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// ANSI numbers colours red = 1, green = 2, blue = 4; the PC blue = 1, green
// = 2, red = 4.
constexpr std::array<uint8_t, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

// xterm's cube levels for 0 to 5.
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

int red(uint32_t rgb) { return int(rgb >> 16 & 0xFF); }
int green(uint32_t rgb) { return int(rgb >> 8 & 0xFF); }
int blue(uint32_t rgb) { return int(rgb & 0xFF); }

int distance(uint32_t a, uint32_t b) {
  const int dr = red(a) - red(b), dg = green(a) - green(b), db = blue(a) - blue(b);
  // Squared and weighted, good only for comparing. The largest value, 9 * 255 * 255 = 585225, fits
  // an int.
  return dr * dr * 3 + dg * dg * 4 + db * db * 2;  // green matters most to the eye
}

// Returns an index into kCubeLevels, not a level. A tie keeps the lower one: 115 is 20 away from
// both 95 and 135 and gives 1.
int nearest_level(int v) {
  int best = 0;
  for (int i = 1; i < 6; ++i)
    if (std::abs(kCubeLevels[i] - v) < std::abs(kCubeLevels[best] - v)) best = i;
  return best;
}

void append_number(std::string& out, unsigned n) { out += std::to_string(n); }

}  // namespace

ColourDepth colour_depth_for(const char* colorterm, const char* term) {
  // COLORTERM is tested first, so it wins over a TERM that names only 256 colours.
  if (colorterm != nullptr && (std::strstr(colorterm, "truecolor") || std::strstr(colorterm, "24bit")))
    return ColourDepth::kTrueColour;
  if (term != nullptr && std::strstr(term, "256color")) return ColourDepth::k256;
  return ColourDepth::k16;
}

// The mask keeps the lookup inside the table: 16 wraps to 0.
uint32_t pc_colour_rgb(unsigned index) { return kPcColours[index & 15]; }

// On a tie the lower colour number stays, because only a strictly smaller distance replaces it.
uint8_t nearest_pc_colour(uint32_t rgb) {
  uint8_t best = 0;
  for (uint8_t i = 1; i < 16; ++i)
    if (distance(rgb, kPcColours[i]) < distance(rgb, kPcColours[best])) best = i;
  return best;
}

uint8_t nearest_xterm_colour(uint32_t rgb) {
  const int r = nearest_level(red(rgb)), g = nearest_level(green(rgb)), b = nearest_level(blue(rgb));
  const uint32_t cube = uint32_t(kCubeLevels[r]) << 16 | uint32_t(kCubeLevels[g]) << 8 | uint32_t(kCubeLevels[b]);
  const int grey_level = (red(rgb) + green(rgb) + blue(rgb)) / 3;
  // The ramp runs from 8 to 238 in steps of 10, and adding 5 rounds to the nearest: a mean of 100
  // gives step 9, which is grey 98.
  const int step = grey_level < 8 ? 0 : grey_level > 238 ? 23 : (grey_level - 8 + 5) / 10;
  const unsigned g8 = unsigned(8 + 10 * std::min(step, 23));
  const uint32_t grey = g8 << 16 | g8 << 8 | g8;
  // Grey must be strictly closer. 0x808080 has cube level 135 but an exact grey at step 12, so it
  // gives 244; black is exact in the cube and gives 16.
  if (distance(rgb, grey) < distance(rgb, cube)) return uint8_t(232 + std::min(step, 23));
  // The cube starts at 16 with red as the slowest index: 0xFF0000 gives 16 + 36 * 5 = 196.
  return uint8_t(16 + 36 * r + 6 * g + b);
}

void append_sgr_colour(std::string& out, uint32_t rgb, bool background, ColourDepth depth) {
  // Tested before the depth, because the marker's low 24 bits are zero and would come out as
  // black.
  if (rgb == kDefaultColour) {
    out += background ? "49" : "39";
    return;
  }
  switch (depth) {
    case ColourDepth::kTrueColour:
      out += background ? "48;2;" : "38;2;";
      append_number(out, unsigned(red(rgb)));
      out += ';';
      append_number(out, unsigned(green(rgb)));
      out += ';';
      append_number(out, unsigned(blue(rgb)));
      return;
    case ColourDepth::k256:
      out += background ? "48;5;" : "38;5;";
      append_number(out, nearest_xterm_colour(rgb));
      return;
    case ColourDepth::k16: {
      const uint8_t pc = nearest_pc_colour(rgb);
      // Bright colours have their own SGR ranges. PC colour 12 has base 90 as a foreground, and
      // kAnsiOfPc[4] is 1, so 91 is written; as a background it is 101.
      const unsigned base = pc < 8 ? (background ? 40 : 30) : (background ? 100 : 90);
      append_number(out, base + kAnsiOfPc[pc & 7]);
      return;
    }
  }
}

}  // namespace kvo
