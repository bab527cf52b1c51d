// Character cells: scrolling, writing and reading at the cursor, teletype
// output, and glyphs drawn into the graphics modes' memory.
#include <cstring>

#include "pc/video/font.h"
#include "pc/video/video_adapter.h"

namespace kvo {
namespace {

// Bit k of a glyph row becomes the 2-bit pixel pair at bits 2k and 2k+1.
constexpr std::array<uint16_t, 256> make_pair_spread() {
  // Built at compile time, so drawing a row of CGA pixels costs one lookup. For v = 0x81, bits 0
  // and 7 land at 0 and 14, giving 0x4001; each pair holds 0 or 1, ready to be multiplied by a
  // colour.
  std::array<uint16_t, 256> t{};
  for (unsigned v = 0; v < 256; ++v) {
    uint16_t s = 0;
    for (unsigned k = 0; k < 8; ++k) {
      if ((v >> k) & 1) s = uint16_t(s | (1u << (2 * k)));
    }
    t[v] = s;
  }
  return t;
}
constexpr std::array<uint16_t, 256> kPairSpread = make_pair_spread();

// Offset in the text/CGA store of pixel row y, byte x of the CGA layout.
constexpr uint32_t cga_offset(unsigned y, unsigned x_byte) {
  // Row y = 9, byte 5: the odd bank, then four rows of 80 bytes, so 0x2000 + 320 + 5.
  return (y & 1) * kCgaOddBank + (y >> 1) * 80u + x_byte;
}

// Only the CGA branches use this result; planar code takes one byte per cell in each plane
// directly.
unsigned bytes_per_cell(const VideoMode& m) { return m.layout == VideoLayout::kCga4 ? 2 : 1; }

}  // namespace

void VideoAdapter::scroll_up(uint8_t lines, uint8_t top, uint8_t left, uint8_t bottom,
                             uint8_t right, uint8_t fill) {
  scroll(true, lines, top, left, bottom, right, fill);
}

void VideoAdapter::scroll_down(uint8_t lines, uint8_t top, uint8_t left, uint8_t bottom,
                               uint8_t right, uint8_t fill) {
  scroll(false, lines, top, left, bottom, right, fill);
}

// Works on the active page only. The window is inclusive at both ends and clipped to the mode; a
// line count of 0, or one at least as large as the window's height, blanks the whole window.
void VideoAdapter::scroll(bool up, uint8_t lines, uint8_t top, uint8_t left, uint8_t bottom,
                          uint8_t right, uint8_t fill) {
  const uint8_t page = active_page_;
  if (!page_exists(page)) return;
  if (right >= mode_->columns) right = uint8_t(mode_->columns - 1);
  if (bottom >= mode_->rows) bottom = uint8_t(mode_->rows - 1);
  // After the clipping this also catches a window wholly off screen: left = 90 in 80 columns
  // leaves right at 79 at most. The subtractions below rely on it to stay non-negative.
  if (top > bottom || left > right) return;
  const unsigned height = unsigned(bottom - top) + 1;
  const unsigned width = unsigned(right - left) + 1;
  const unsigned n = (lines == 0 || lines >= height) ? height : lines;
  // With right clipped, a full width means left is 0, so the block starts exactly at a row
  // boundary.
  if (mode_->is_text() && width == mode_->columns) {
    // Whole text rows lie one after another: one move for all of them.
    const unsigned row_bytes = width * 2;
    uint8_t* rows = &store_->text[page_base(page) + top * row_bytes];
    const unsigned kept = height - n;
    if (up) {
      // Source and destination overlap whenever more rows are kept than scrolled, hence memmove.
      // With n equal to the height, kept is 0 and only the fill remains.
      std::memmove(rows, rows + n * row_bytes, kept * row_bytes);
      for (unsigned r = bottom + 1 - n; r <= bottom; ++r) fill_cell_row(page, r, left, width, fill);
    } else {
      std::memmove(rows + n * row_bytes, rows, kept * row_bytes);
      for (unsigned r = top; r < top + n; ++r) fill_cell_row(page, r, left, width, fill);
    }
    return;
  }
  if (up) {
    // Going downwards reads each source row before it is overwritten. For rows 0 to 24 and n = 1,
    // rows 0 to 23 take rows 1 to 24, then row 24 is filled.
    for (unsigned r = top; r + n <= bottom; ++r) copy_cell_row(page, r, r + n, left, width);
    for (unsigned r = bottom + 1 - n; r <= bottom; ++r) fill_cell_row(page, r, left, width, fill);
  } else {
    // Bottom first, for the same reason in the other direction. Since n is at least 1, r stops
    // before it could pass below 0 and wrap.
    for (unsigned r = bottom; r >= top + n; --r) copy_cell_row(page, r, r - n, left, width);
    for (unsigned r = top; r < top + n; ++r) fill_cell_row(page, r, left, width, fill);
  }
}

// Copies one row of cells within the page. The caller chooses the order of rows so that from_row
// still holds its old contents.
void VideoAdapter::copy_cell_row(uint8_t page, unsigned to_row, unsigned from_row, unsigned left,
                                 unsigned width) {
  const VideoMode& m = *mode_;
  if (m.is_text()) {
    uint32_t base = page_base(page);
    std::memmove(&store_->text[base + (to_row * m.columns + left) * 2],
                 &store_->text[base + (from_row * m.columns + left) * 2], width * 2);
    return;
  }
  const unsigned cell_bytes = bytes_per_cell(m);
  for (unsigned i = 0; i < m.cell_height; ++i) {
    const unsigned to_y = to_row * m.cell_height + i;
    const unsigned from_y = from_row * m.cell_height + i;
    // Adjacent pixel rows lie in different banks, so each is moved separately. The page is not
    // used here: the CGA modes have a single page, at the start of the store.
    if (m.is_cga()) {
      std::memmove(&store_->text[cga_offset(to_y, left * cell_bytes)],
                   &store_->text[cga_offset(from_y, left * cell_bytes)], width * cell_bytes);
      continue;
    }
    const uint32_t base = page_base(page);
    for (auto& plane : store_->planes) {
      std::memmove(&plane[base + to_y * m.bytes_per_row + left],
                   &plane[base + from_y * m.bytes_per_row + left], width);
    }
  }
}

// The meaning of fill depends on the layout: the attribute of the blanks in text, a raw byte
// pattern in the CGA modes, a colour number in the planar ones.
void VideoAdapter::fill_cell_row(uint8_t page, unsigned row, unsigned left, unsigned width,
                                 uint8_t fill) {
  const VideoMode& m = *mode_;
  if (m.is_text()) {
    // The first cell, then copies of what is done, doubling: every scroll
    // blanks a row.
    uint8_t* cell = &store_->text[page_base(page) + (row * m.columns + left) * 2];
    if (width == 0) return;
    cell[0] = 0x20;
    cell[1] = fill;
    const unsigned bytes = width * 2;
    // Each copy takes at most what is already done, so the regions never overlap. For 160 bytes,
    // the copies are 2, 4, 8, 16, 32, 64 and finally 32.
    for (unsigned done = 2; done < bytes;) {
      const unsigned n = done < bytes - done ? done : bytes - done;
      std::memcpy(cell + done, cell, n);
      done += n;
    }
    return;
  }
  const unsigned cell_bytes = bytes_per_cell(m);
  for (unsigned i = 0; i < m.cell_height; ++i) {
    const unsigned y = row * m.cell_height + i;
    if (m.is_cga()) {
      std::memset(&store_->text[cga_offset(y, left * cell_bytes)], fill, width * cell_bytes);
      continue;
    }
    const uint32_t at = page_base(page) + y * m.bytes_per_row + left;
    // Bit p of the colour fills plane p: fill 5 sets planes 0 and 2 to ones and clears 1 and 3.
    for (unsigned p = 0; p < 4; ++p) {
      std::memset(&store_->planes[p][at], ((fill >> p) & 1) ? 0xFF : 0x00, width);
    }
  }
}

TextCell VideoAdapter::read_cell(uint8_t page) const {
  if (!page_exists(page)) return TextCell{0x20, 0x07};
  const CursorPosition pos = cursor_[page & 7];
  if (pos.column >= mode_->columns || pos.row >= mode_->rows) return TextCell{};
  // Graphics memory holds no character codes, so the code is found by matching pixels, and the
  // attribute is reported as 0.
  if (!mode_->is_text()) return TextCell{recognise_cell(page, pos.column, pos.row), 0};
  uint32_t at = page_base(page) + (pos.row * mode_->columns + pos.column) * 2u;
  return TextCell{store_->text[at], store_->text[at + 1]};
}

// Repeats one character from the page's cursor, running on into following rows but never past the
// last cell. The cursor itself stays put; teletype moves it separately.
void VideoAdapter::write_chars(uint8_t page, uint8_t ch, uint8_t attr, uint16_t count,
                               bool keep_attribute) {
  if (!page_exists(page)) return;
  const VideoMode& m = *mode_;
  const CursorPosition pos = cursor_[page & 7];
  const unsigned cells = unsigned(m.columns) * m.rows;
  unsigned index = unsigned(pos.row) * m.columns + pos.column;
  if (index >= cells) return;
  // The check above keeps cells - index positive. From row 24, column 70 of an 80x25 page, index
  // is 1990, so at most 10 cells are written.
  const unsigned n = count < cells - index ? count : cells - index;
  if (m.is_text()) {
    uint8_t* cell = &store_->text[page_base(page) + index * 2];
    for (unsigned i = 0; i < n; ++i) {
      cell[2 * i] = ch;
      if (!keep_attribute) cell[2 * i + 1] = attr;
    }
    return;
  }
  for (unsigned i = 0; i < n; ++i, ++index) draw_glyph(page, index % m.columns, index / m.columns, ch, attr);
}

// Like write_chars, but with a different character for each cell and always setting the attribute.
// Codes such as 7 or 13 are stored or drawn, not acted on as in teletype.
void VideoAdapter::write_text(uint8_t page, const uint8_t* chars, unsigned n, uint8_t attr) {
  if (!page_exists(page)) return;
  const VideoMode& m = *mode_;
  const CursorPosition pos = cursor_[page & 7];
  const unsigned cells = unsigned(m.columns) * m.rows;
  unsigned index = unsigned(pos.row) * m.columns + pos.column;
  if (index >= cells) return;
  if (n > cells - index) n = cells - index;
  if (m.is_text()) {
    uint8_t* cell = &store_->text[page_base(page) + index * 2];
    for (unsigned i = 0; i < n; ++i) {
      cell[2 * i] = chars[i];
      cell[2 * i + 1] = attr;
    }
    return;
  }
  for (unsigned i = 0; i < n; ++i, ++index) draw_glyph(page, index % m.columns, index / m.columns, chars[i], attr);
}

// The glyph's pixels in the colour's low bits; the rest of the cell becomes
// colour 0, or, with bit 7 of colour, the glyph is exclusive-ored in and the
// rest left alone.
void VideoAdapter::draw_glyph(uint8_t page, unsigned column, unsigned row, uint8_t ch,
                              uint8_t colour) {
  const VideoMode& m = *mode_;
  // Sixteen rows cover the tallest cell in the mode table.
  uint8_t glyph[16];
  graphics_glyph(ch, glyph);
  const bool exclusive = (colour & 0x80) != 0;
  for (unsigned i = 0; i < m.cell_height; ++i) {
    const unsigned y = row * m.cell_height + i;
    const uint8_t g = glyph[i];
    if (m.layout == VideoLayout::kCga4) {
      // Multiplying by 0 to 3 cannot carry between pairs. Glyph row 0x81 in colour 2 gives 0x8002;
      // the high byte goes first because it holds the left four pixels.
      const uint16_t v = uint16_t(kPairSpread[g] * (colour & 3));
      uint8_t* b = &store_->text[cga_offset(y, column * 2)];
      b[0] = exclusive ? uint8_t(b[0] ^ (v >> 8)) : uint8_t(v >> 8);
      b[1] = exclusive ? uint8_t(b[1] ^ v) : uint8_t(v);
    } else if (m.layout == VideoLayout::kCga2) {
      // Only bit 0 of the colour counts here, so an even colour draws blanks, or changes nothing
      // when exclusive.
      const uint8_t v = (colour & 1) ? g : 0;
      uint8_t* b = &store_->text[cga_offset(y, column)];
      *b = exclusive ? uint8_t(*b ^ v) : v;
    } else {
      const uint32_t at = page_base(page) + y * m.bytes_per_row + column;
      for (unsigned p = 0; p < 4; ++p) {
        const uint8_t v = ((colour >> p) & 1) ? g : 0;
        uint8_t& b = store_->planes[p][at];
        b = exclusive ? uint8_t(b ^ v) : v;
      }
    }
  }
}

// rows gets one byte per pixel row of the cell: a 1 for every pixel that is
// not colour 0.
void VideoAdapter::cell_ink(uint8_t page, unsigned column, unsigned row, uint8_t* rows) const {
  const VideoMode& m = *mode_;
  for (unsigned i = 0; i < m.cell_height; ++i) {
    const unsigned y = row * m.cell_height + i;
    if (m.layout == VideoLayout::kCga4) {
      const uint8_t* b = &store_->text[cga_offset(y, column * 2)];
      // Undoes the byte order and spreading of draw_glyph: 0x80, 0x02 becomes 0x8002, whose
      // non-zero pairs 0 and 7 give ink 0x81.
      uint16_t pixels = uint16_t(b[0] << 8 | b[1]);
      uint8_t ink = 0;
      for (unsigned k = 0; k < 8; ++k) {
        if ((pixels >> (2 * k)) & 3) ink = uint8_t(ink | (1u << k));
      }
      rows[i] = ink;
    } else if (m.layout == VideoLayout::kCga2) {
      rows[i] = store_->text[cga_offset(y, column)];
    } else {
      const uint32_t at = page_base(page) + y * m.bytes_per_row + column;
      rows[i] = uint8_t(store_->planes[0][at] | store_->planes[1][at] | store_->planes[2][at] |
                        store_->planes[3][at]);
    }
  }
}

// Compares shape only, so the colour of the text does not matter. The lowest matching code wins
// when glyphs look alike, and 0 also stands for no match.
uint8_t VideoAdapter::recognise_cell(uint8_t page, unsigned column, unsigned row) const {
  uint8_t ink[16];
  uint8_t glyph[16];
  cell_ink(page, column, row, ink);
  for (unsigned c = 0; c < 256; ++c) {
    graphics_glyph(uint8_t(c), glyph);
    // Only cell_height bytes are compared, since cell_ink leaves the rest of ink unset.
    if (std::memcmp(ink, glyph, mode_->cell_height) == 0) return uint8_t(c);
  }
  return 0;
}

// Moves a local copy of the cursor and stores it through set_cursor at the end. The bell returns
// early, leaving the cursor alone; backspace stops at column 0 and erases nothing.
void VideoAdapter::teletype(uint8_t ch, uint8_t colour, bool write_attribute) {
  const uint8_t page = active_page_;
  CursorPosition pos = cursor_[page];
  switch (ch) {
    case 7:
      ++bell_count_;
      return;
    case 8:
      if (pos.column > 0) --pos.column;
      break;
    case 10:
      advance_line(page, pos);
      break;
    case 13:
      pos.column = 0;
      break;
    default:
      // Must come before pos moves, as write_chars reads the stored cursor. Graphics modes always
      // use colour, including its exclusive-or bit.
      write_chars(page, ch, colour, 1, mode_->is_text() && !write_attribute);
      // Wraps as soon as the last column is filled, so a character in the bottom right cell
      // scrolls at once.
      if (++pos.column >= mode_->columns) {
        pos.column = 0;
        advance_line(page, pos);
      }
      break;
  }
  set_cursor(page, pos.column, pos.row);
}

// Down one row; at the bottom the screen scrolls up, the new row taking the
// attribute of the cell at the cursor (text) or colour 0 (graphics).
void VideoAdapter::advance_line(uint8_t page, CursorPosition& pos) {
  // Changes only the caller's copy of the position; the column is kept, so a line feed alone goes
  // straight down.
  if (pos.row + 1u < mode_->rows) {
    ++pos.row;
    return;
  }
  uint8_t fill = 0;
  if (mode_->is_text() && page_exists(page)) {
    unsigned col = pos.column < mode_->columns ? pos.column : 0;
    unsigned row = pos.row < mode_->rows ? pos.row : mode_->rows - 1u;
    // Read before the scroll, which would replace this row. The attribute is the odd byte of the
    // cell, hence the + 1.
    fill = store_->text[page_base(page) + (row * mode_->columns + col) * 2 + 1];
  }
  pos.row = uint8_t(mode_->rows - 1);
  scroll_up(1, 0, 0, uint8_t(mode_->rows - 1), uint8_t(mode_->columns - 1), fill);
}

}  // namespace kvo
