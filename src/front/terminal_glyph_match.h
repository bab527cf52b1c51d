// Finding the text that the VDU driver drew on a graphics screen again in
// the pixels, so that the terminal can show it as text.
//
// A character cell counts as text when it holds exactly two colours and
// the pixels of one of them form a glyph of the mode's font (8 pixels wide,
// 8, 14 or 16 rows). Whatever the background colour, the text stays
// readable; every other cell is picture.
#pragma once

#include <cstdint>

#include "pc/video/render.h"

namespace kvo {

struct GlyphMatch {
  bool found = false;
  uint8_t character = 0;  // code page 437
  uint32_t ink = 0;       // 0xRRGGBB
  uint32_t paper = 0;
};

// The cell whose top left pixel is (x0, y0), 8 pixels wide and
// cell_height high. Never reads outside the frame.
GlyphMatch match_glyph(const Frame& frame, unsigned x0, unsigned y0, unsigned cell_height);

}  // namespace kvo
