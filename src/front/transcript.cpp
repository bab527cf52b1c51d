/*
 * Builds one output line at a time in cells_, where column_ may move back to overtype or ahead to
 * leave gaps. end_line() turns the cells into UTF-8 and writes them; finish() must follow the last
 * byte, or an unended line is lost.
 */
#include "front/transcript.h"

#include "front/cp437.h"

namespace kvo {

void Transcript::put(uint8_t byte) {
  switch (byte) {
    case '\r': column_ = 0; return;
    case '\n': end_line(); return;
    case 8:
      if (column_ > 0) --column_;
      return;
    case 127:
      // The column is lowered before the comparison; after moves to the right it may lie beyond
      // the cells, where nothing needs erasing.
      if (column_ > 0 && --column_ < cells_.size()) cells_[column_] = '\0';
      return;
    case 9:
      if (++column_ >= kMaxLine) end_line();
      return;
    default:
      if (byte >= 32) write_cell(byte);
      return;
  }
}

void Transcript::write_cell(uint8_t byte) {
  if (column_ >= kMaxLine) {
    end_line();
    column_ = 0;
  }
  // Columns that were skipped become 0 here and are written as spaces.
  if (column_ >= cells_.size()) cells_.resize(column_ + 1, '\0');
  cells_[column_++] = char(byte);
}

void Transcript::end_line() {
  size_t used = cells_.size();
  while (used > 0 && cells_[used - 1] == '\0') --used;
  std::string& text = line_;  // kept between lines, so its room is reused
  text.clear();
  for (size_t i = 0; i < used; ++i) {
    const auto cell = uint8_t(cells_[i]);
    if (cell == 0) {
      text += ' ';
    } else if (cell < 128) {
      text += char(cell);
    } else {
      append_utf8(text, cp437_glyph(cell));
    }
  }
  text += '\n';
  out_.write(text.data(), std::streamsize(text.size()));
  if (text.capacity() > kKeptLineRoom) std::string().swap(text);  // a huge line's room goes
  cells_.clear();
  if (column_ >= kMaxLine) column_ = 0;
}

void Transcript::finish() {
  if (!cells_.empty()) {
    end_line();
    column_ = 0;
  }
  out_.flush();
}

}  // namespace kvo
