// What the terminal front end draws: a grid of character cells, each a
// Unicode character in 24-bit colours, and a cursor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvo {

// The terminal's own default colour (outside the emulated screen); every
// other colour is 0xRRGGBB.
constexpr uint32_t kDefaultColour = 0xFF000000;

namespace cell_style {
constexpr uint8_t kBlink = 0x01;
constexpr uint8_t kUnderline = 0x02;
}  // namespace cell_style

struct DrawCell {
  char32_t glyph = U' ';
  uint32_t fg = kDefaultColour;
  uint32_t bg = kDefaultColour;
  uint8_t style = 0;
  friend bool operator==(const DrawCell&, const DrawCell&) = default;
};

struct CellGrid {
  unsigned columns = 0;
  unsigned rows = 0;
  std::vector<DrawCell> cells;  // row-major

  void resize(unsigned c, unsigned r) {
    columns = c;
    rows = r;
    cells.assign(size_t(c) * r, DrawCell{});
  }
  DrawCell& at(unsigned x, unsigned y) { return cells[size_t(y) * columns + x]; }
  const DrawCell& at(unsigned x, unsigned y) const { return cells[size_t(y) * columns + x]; }
};

// The text cursor of the emulated screen, in screen cells. Its position is
// kept while it is hidden: a terminal too small for the screen follows it.
struct CursorView {
  bool visible = false;
  bool block = false;  // a block rather than an underline
  uint8_t column = 0;
  uint8_t row = 0;
  friend bool operator==(const CursorView&, const CursorView&) = default;
};

}  // namespace kvo
