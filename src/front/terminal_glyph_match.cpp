/*
 * Reads a cell of a rendered graphics screen back as a character. The cell is reduced to one bit
 * per pixel, set where the colour equals that of the top left pixel, and that pattern and its
 * inverse are looked up in a sorted table of the font's glyphs. A third colour, a single colour or
 * an unknown shape gives a result with found false. The tables are built once and only read
 * afterwards.
 */
#include "front/terminal_glyph_match.h"

#include <algorithm>
#include <array>
#include <vector>

#include "pc/video/font.h"

namespace kvo {

namespace {

constexpr unsigned kCellWidth = 8;
constexpr unsigned kMaxCellHeight = 16;

using Pattern = std::array<uint8_t, kMaxCellHeight>;

struct GlyphEntry {
  Pattern pattern;
  uint8_t character;
};

// The glyphs of one font sorted by pattern. Where glyphs look alike, the
// printable ASCII one is kept. Blank glyphs never match (a blank cell has
// one colour).
std::vector<GlyphEntry> build_table(unsigned height) {
  const FontView font = font_for_height(height);
  std::vector<GlyphEntry> table;
  // A pattern already in the table is not added again, so the order of the loops below decides
  // which of several identical glyphs wins.
  auto add = [&](unsigned c) {
    GlyphEntry e{{}, uint8_t(c)};
    std::copy_n(font.glyph(uint8_t(c)), font.height, e.pattern.begin());
    if (std::all_of(e.pattern.begin(), e.pattern.end(), [](uint8_t b) { return b == 0; })) return;
    const bool known = std::any_of(table.begin(), table.end(), [&](const GlyphEntry& t) { return t.pattern == e.pattern; });
    if (!known) table.push_back(e);
  };
  for (unsigned c = 0x21; c < 0x7F; ++c) add(c);
  for (unsigned c = 0x80; c < 0x100; ++c) add(c);
  for (unsigned c = 0x01; c < 0x20; ++c) add(c);
  add(0x7F);
  std::sort(table.begin(), table.end(), [](const GlyphEntry& a, const GlyphEntry& b) { return a.pattern < b.pattern; });
  return table;
}

const std::vector<GlyphEntry>& table_for(unsigned height) {
  // All three tables are built on the first call, whatever height it asks for.
  static const std::vector<GlyphEntry> tables[3] = {build_table(8), build_table(14), build_table(16)};
  return tables[height == 16 ? 2 : height == 14 ? 1 : 0];
}

// Binary search, which relies on build_table having sorted by the same pattern comparison.
const GlyphEntry* find(const std::vector<GlyphEntry>& table, const Pattern& p) {
  const auto it = std::lower_bound(table.begin(), table.end(), p,
                                   [](const GlyphEntry& e, const Pattern& q) { return e.pattern < q; });
  return it != table.end() && it->pattern == p ? &*it : nullptr;
}

}  // namespace

GlyphMatch match_glyph(const Frame& frame, unsigned x0, unsigned y0, unsigned cell_height) {
  if (cell_height != 8 && cell_height != 14 && cell_height != 16) return {};
  if (x0 + kCellWidth > frame.width || y0 + cell_height > frame.height) return {};
  // The two colours, and the pattern of the first (the top left pixel's).
  const uint32_t first = frame.at(x0, y0);
  // While second equals first, no other colour has been seen yet.
  uint32_t second = first;
  unsigned first_count = 0;
  Pattern mine{};
  for (unsigned y = 0; y < cell_height; ++y) {
    uint8_t bits = 0;
    for (unsigned x = 0; x < kCellWidth; ++x) {
      const uint32_t c = frame.at(x0 + x, y0 + y);
      if (c == first) {
        // The leftmost pixel is the highest bit: x = 0 sets 0x80, x = 7 sets 0x01.
        bits |= uint8_t(0x80 >> x);
        ++first_count;
      } else if (second == first) {
        second = c;
      } else if (c != second) {
        return {};  // three colours: picture
      }
    }
    mine[y] = bits;
  }
  if (second == first) return {};
  Pattern theirs{};
  // Only the cell's own rows are inverted. The rows below stay zero, as they do in the table, or
  // an 8-row pattern could not equal its entry.
  for (unsigned y = 0; y < cell_height; ++y) theirs[y] = uint8_t(~mine[y]);
  // Text has fewer ink pixels than paper, so that reading is tried first.
  const bool first_is_minority = first_count * 2 < kCellWidth * cell_height;
  const auto& table = table_for(cell_height);
  for (int attempt = 0; attempt < 2; ++attempt) {
    // With 20 of 64 pixels in the first colour, 40 < 64, so it is tried as ink first and as paper
    // second. With 50 of 64 the order is reversed.
    const bool first_ink = (attempt == 0) == first_is_minority;
    if (const GlyphEntry* e = find(table, first_ink ? mine : theirs))
      return GlyphMatch{true, e->character, first_ink ? first : second, first_ink ? second : first};
  }
  return {};
}

}  // namespace kvo
