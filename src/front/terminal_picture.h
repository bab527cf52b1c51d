// Graphics frames drawn in character cells: each cell becomes a symbol
// (half blocks, quadrants, sextants, braille and the like) in a foreground
// and a background colour of its own.
//
// Built with libchafa (opened at the first picture), the symbols are chosen by chafa from its block,
// quadrant, sextant and braille sets; without it, each cell shows its upper
// and lower halves as the two colours of an upper half block.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "front/terminal_cell_grid.h"
#include "pc/video/render.h"

namespace kvo {

class SymbolPicture {
 public:
  SymbolPicture();
  ~SymbolPicture();
  SymbolPicture(const SymbolPicture&) = delete;
  SymbolPicture& operator=(const SymbolPicture&) = delete;

  // The colours a frame can hold (0xRRGGBB): symbol colours are always
  // one of them, never a blend that the screen does not show.
  using Palette = std::array<uint32_t, 16>;

  // Draws the whole frame over all of `out` (already sized): every cell's
  // glyph and colours are replaced, styles cleared.
  void draw(const Frame& frame, const Palette& palette, CellGrid& out);

 private:
  struct Chafa;
  bool use_chafa();
  std::unique_ptr<Chafa> chafa_;  // null without libchafa
  bool chafa_tried_ = false;
};

}  // namespace kvo
