// The adapter's character generator: code page 437 glyphs in the three cell
// heights a VGA-class adapter carries (8 rows for the 200-line modes, 14 for
// the 350-line modes, 16 for text and the 480-line modes).
//
// A glyph is `height` bytes, top row first, bit 7 the leftmost pixel. Glyphs 7
// and 8 are complements of each other in every height, so drawing both covers
// a whole cell (the text-with-background drawing relies on that).
#pragma once

#include <array>
#include <cstdint>

namespace kvo {

extern const std::array<uint8_t, 256 * 8> kFont8x8;
extern const std::array<uint8_t, 256 * 14> kFont8x14;
extern const std::array<uint8_t, 256 * 16> kFont8x16;

// One font: its glyph table and cell height.
struct FontView {
  const uint8_t* glyphs;
  uint8_t height;

  const uint8_t* glyph(uint8_t c) const { return glyphs + unsigned(c) * height; }
};

// The font of a cell height: 14 and 16 select those fonts, anything else the
// 8-row font.
inline FontView font_for_height(unsigned height) {
  if (height == 16) return {kFont8x16.data(), 16};
  if (height == 14) return {kFont8x14.data(), 14};
  return {kFont8x8.data(), 8};
}

}  // namespace kvo
