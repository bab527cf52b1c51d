/*
 * Carries text between UTF-8 and code page 437: keys_for_text decodes input character by character
 * into keys, and selected_text numbers the cells in reading order and encodes them row by row.
 */
#include "front/window_text.h"

#include <algorithm>

#include "front/cp437.h"
#include "front/pc_keys.h"

namespace kvo {

void keys_for_text(std::string_view utf8, std::vector<KeyEvent>& keys) {
  size_t pos = 0;
  bool after_cr = false;
  while (pos < utf8.size()) {
    const auto c = decode_utf8(utf8, pos);
    if (!c) {
      ++pos;
      after_cr = false;
      continue;
    }
    // CR LF makes one Return while LF CR makes two, since only an LF directly after a CR is
    // dropped.
    const bool lf_after_cr = *c == U'\n' && after_cr;
    after_cr = *c == U'\r';
    if (lf_after_cr) continue;
    if (*c == U'\r' || *c == U'\n') {
      keys.push_back(key_for_byte(13));
    } else if (*c == U'\t') {
      keys.push_back(key_for_byte(9));
    } else if (const auto byte = cp437_from_unicode(*c)) {
      keys.push_back(key_for_byte(*byte));
    }
  }
}

std::string selected_text(const std::vector<std::string>& rows, unsigned columns, TextSelection s) {
  unsigned first = s.from_row * columns + s.from_column;
  unsigned last = s.to_row * columns + s.to_column;
  if (first > last) std::swap(first, last);
  if (columns == 0) return {};
  std::string out;
  std::string line;
  for (unsigned cell = first; cell <= last; ++cell) {
    const unsigned row = cell / columns, column = cell % columns;
    const uint8_t byte = row < rows.size() && column < rows[row].size() ? uint8_t(rows[row][column]) : ' ';
    line += char(byte);
    if (column + 1 == columns || cell == last) {
      // For a blank row the search gives npos, and npos + 1 wraps to 0, so the whole line is
      // erased.
      line.erase(line.find_last_not_of(' ') + 1);
      for (char b : line) append_utf8(out, cp437_glyph(uint8_t(b)));
      line.clear();
      if (cell != last) out += '\n';
    }
  }
  return out;
}

}  // namespace kvo
