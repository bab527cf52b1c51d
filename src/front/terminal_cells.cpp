#include "front/terminal_cells.h"

#include <array>

#include "front/cp437.h"

namespace kvo {

namespace {

constexpr char32_t kUpperHalfBlock = U'\u2580';

void compose_text(const ScreenSnapshot& s, CellGrid& out) {
  for (unsigned i = 0; i < out.cells.size() && i < s.cells.size(); ++i) {
    const TextCell cell = s.cells[i];
    const uint8_t fg = cell.attribute & 0x0F;
    uint8_t bg = cell.attribute >> 4;
    uint8_t style = 0;
    if (s.blink_enabled) {
      if (bg & 0x08) style |= cell_style::kBlink;
      bg &= 0x07;
    }
    if (s.monochrome && (cell.attribute & 0x77) == 0x01) style |= cell_style::kUnderline;
    out.cells[i] = DrawCell{cp437_glyph(cell.character), s.colours[fg], s.colours[bg], style};
  }
}

// Colours counted over a block of pixels (a handful at most in these modes).
class Tally {
 public:
  void add(uint32_t rgb) {
    for (unsigned i = 0; i < used_; ++i) {
      if (colours_[i] == rgb) {
        ++counts_[i];
        return;
      }
    }
    if (used_ < colours_.size()) {
      colours_[used_] = rgb;
      counts_[used_++] = 1;
    }
  }
  // The most frequent colour other than `except`, and its count.
  std::pair<uint32_t, unsigned> top(uint32_t except) const {
    std::pair<uint32_t, unsigned> best{except, 0};
    for (unsigned i = 0; i < used_; ++i)
      if (colours_[i] != except && counts_[i] > best.second) best = {colours_[i], counts_[i]};
    return best;
  }

 private:
  std::array<uint32_t, 16> colours_{};
  std::array<unsigned, 16> counts_{};
  unsigned used_ = 0;
};

Tally tally(const Frame& f, unsigned x0, unsigned y0, unsigned width, unsigned height) {
  Tally t;
  for (unsigned y = y0; y < y0 + height && y < f.height; ++y)
    for (unsigned x = x0; x < x0 + width && x < f.width; ++x) t.add(f.at(x, y));
  return t;
}

// A half cell takes the colour drawn over the background when at least
// an eighth of it is drawn: thin lines stay visible, stray pixels do not
// smear the picture.
uint32_t half_colour(const Frame& f, unsigned x0, unsigned y0, unsigned w, unsigned h, uint32_t paper) {
  const auto [ink, count] = tally(f, x0, y0, w, h).top(paper);
  return count * 8 >= w * h ? ink : paper;
}

void compose_graphics(const ScreenSnapshot& s, CellGrid& out) {
  const Frame& f = s.frame;
  if (f.width == 0 || f.height == 0) return;
  const unsigned cw = f.width / out.columns;
  const unsigned ch = f.height / out.rows;
  const uint32_t paper = s.colours[0];
  for (unsigned row = 0; row < out.rows; ++row) {
    for (unsigned col = 0; col < out.columns; ++col) {
      const unsigned x0 = col * cw, y0 = row * ch;
      const uint8_t c = row < s.text.size() && col < s.text[row].size() ? uint8_t(s.text[row][col]) : ' ';
      DrawCell& cell = out.at(col, row);
      if (c != ' ' && c != 0) {
        // Recognition takes every pixel not of colour 0 as the glyph's.
        const auto [ink, count] = tally(f, x0, y0, cw, ch).top(paper);
        if (count == cw * ch) {
          cell = DrawCell{U' ', ink, ink, 0};  // solid: no font can get that wrong
        } else {
          cell = count > 0 ? DrawCell{cp437_glyph(c), ink, paper, 0} : DrawCell{U' ', paper, paper, 0};
        }
        continue;
      }
      const uint32_t top = half_colour(f, x0, y0, cw, ch / 2, paper);
      const uint32_t bottom = half_colour(f, x0, y0 + ch / 2, cw, ch - ch / 2, paper);
      cell = top == bottom ? DrawCell{U' ', top, top, 0} : DrawCell{kUpperHalfBlock, top, bottom, 0};
    }
  }
}

}  // namespace

void compose_cells(const ScreenSnapshot& screen, CellGrid& out) {
  if (out.columns != screen.columns || out.rows != screen.rows) out.resize(screen.columns, screen.rows);
  if (screen.graphics) {
    compose_graphics(screen, out);
  } else {
    compose_text(screen, out);
  }
}

}  // namespace kvo
