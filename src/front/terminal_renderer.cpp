/*
 * Each render() call shifts the visible window towards the emulated cursor, builds the
 * terminal-sized picture in wanted_, writes the cells that differ from shown_, and finally places
 * the cursor. The members shown_, x_, y_, pen_ and the cursor fields mirror the terminal's own
 * state, and the helpers update them as they append sequences. The appended bytes must therefore
 * reach the terminal complete and in order; when that can't be relied on, invalidate() has to come
 * before the next render().
 */
#include "front/terminal_renderer.h"

#include <algorithm>

#include "front/cp437.h"

namespace kvo {

namespace {

constexpr char kBeginUpdate[] = "\x1b[?2026h";
constexpr char kEndUpdate[] = "\x1b[?2026l";
constexpr char kHideCursor[] = "\x1b[?25l";
constexpr char kShowCursor[] = "\x1b[?25h";
constexpr char kBlinkingBlock[] = "\x1b[1 q";
constexpr char kBlinkingUnderline[] = "\x1b[3 q";
constexpr char kClear[] = "\x1b[0m\x1b[2J";

// Unchanged cells this close after the last one written are written again
// rather than jumped over, when that needs no colour change.
constexpr unsigned kShortGap = 4;

// Moves the window [origin, origin + size) over a screen of `extent` cells
// as little as keeps `at` inside it.
unsigned follow(unsigned origin, unsigned size, unsigned extent, unsigned at) {
  // With size 80 and extent 132, moving from origin 0 to at = 100 gives origin 21, so the cursor
  // lands in the last visible column.
  if (extent <= size) return 0;
  if (at < origin) origin = at;
  if (at >= origin + size) origin = at - size + 1;
  // The caller lets `at` equal `extent`, which would push the window one cell too far; this also
  // pulls it back after the screen has shrunk.
  return std::min(origin, extent - size);
}

}  // namespace

void TerminalRenderer::resize(unsigned columns, unsigned rows) {
  columns_ = columns;
  rows_ = rows;
  invalidate();
}

void TerminalRenderer::invalidate() {
  shown_.resize(columns_, rows_);
  clear_ = true;
  x_ = y_ = kUnknown;
  pen_known_ = false;
  // cursor_shown_ keeps its old value, but while this flag is false the next hide or show is sent
  // regardless of it.
  cursor_state_known_ = false;
  cursor_block_ = kUnknown;
}

void TerminalRenderer::follow_cursor(const CellGrid& screen, const CursorView& cursor) {
  origin_x_ = follow(origin_x_, columns_, screen.columns, std::min<unsigned>(cursor.column, screen.columns));
  origin_y_ = follow(origin_y_, rows_, screen.rows, std::min<unsigned>(cursor.row, screen.rows));
}

void TerminalRenderer::compose(const CellGrid& screen) {
  if (wanted_.columns != columns_ || wanted_.rows != rows_) wanted_.resize(columns_, rows_);
  for (unsigned y = 0; y < rows_; ++y) {
    const unsigned sy = y + origin_y_;
    for (unsigned x = 0; x < columns_; ++x) {
      const unsigned sx = x + origin_x_;
      wanted_.at(x, y) = sx < screen.columns && sy < screen.rows ? screen.at(sx, sy) : DrawCell{};
    }
  }
  // The status line goes in after the screen cells, so it takes part in the comparison with shown_
  // like other cells, and the row beneath returns once it is emptied.
  if (status_.empty() || rows_ == 0) return;
  constexpr uint32_t kStatusInk = 0x000000, kStatusPaper = 0xC0C0C0;
  for (unsigned x = 0; x < columns_; ++x)
    wanted_.at(x, rows_ - 1) = DrawCell{x < status_.size() ? status_[x] : U' ', kStatusInk, kStatusPaper, 0};
}

// Terminal positions count from 1 with the row first: x = 4, y = 2 gives ESC [3;5H.
void TerminalRenderer::move_to(unsigned x, unsigned y, std::string& out) {
  if (x_ == int(x) && y_ == int(y)) return;
  out += "\x1b[";
  out += std::to_string(y + 1);
  out += ';';
  out += std::to_string(x + 1);
  out += 'H';
  x_ = int(x);
  y_ = int(y);
}

void TerminalRenderer::set_pen(const DrawCell& cell, std::string& out) {
  const Pen pen{cell.fg, cell.bg, cell.style};
  if (pen_known_ && pen == pen_) return;
  // The leading 0 resets all attributes, since blink or underline from the previous pen would
  // otherwise persist; style and both colours must then be restated.
  out += "\x1b[0";
  if (pen.style & cell_style::kBlink) out += ";5";
  if (pen.style & cell_style::kUnderline) out += ";4";
  out += ';';
  append_sgr_colour(out, pen.fg, false, depth_);
  out += ';';
  append_sgr_colour(out, pen.bg, true, depth_);
  out += 'm';
  pen_ = pen;
  pen_known_ = true;
}

void TerminalRenderer::put_cell(unsigned x, unsigned y, std::string& out) {
  const DrawCell& cell = wanted_.at(x, y);
  move_to(x, y, out);
  set_pen(cell, out);
  // A control code would be acted on by the terminal instead of drawn, so it goes out as a space.
  append_utf8(out, cell.glyph < 0x20 ? U' ' : cell.glyph);
  // The original glyph is stored, not the space sent for it, or the cell would differ from wanted_
  // on every picture.
  shown_.at(x, y) = cell;
  // With autowrap off the cursor stays in the last column; where it is
  // then is best not relied on.
  x_ = x + 1 < columns_ ? int(x + 1) : kUnknown;
}

void TerminalRenderer::write_cells(std::string& out) {
  for (unsigned y = 0; y < rows_; ++y) {
    for (unsigned x = 0; x < columns_; ++x) {
      if (wanted_.at(x, y) == shown_.at(x, y)) continue;
      // Bridge a short run of unchanged cells when that is shorter than a move.
      if (y_ == int(y) && x_ != kUnknown && unsigned(x_) < x && x - unsigned(x_) <= kShortGap) {
        // With x_ = 10 and x = 13, cells 10 to 12 are rewritten if they all match the current pen.
        // That leaves the cursor at 13, so put_cell needs no move.
        bool same_pen = true;
        for (unsigned g = unsigned(x_); g < x && same_pen; ++g) {
          const DrawCell& c = wanted_.at(g, y);
          same_pen = pen_known_ && Pen{c.fg, c.bg, c.style} == pen_;
        }
        if (same_pen)
          for (unsigned g = unsigned(x_); g < x; ++g) put_cell(g, y, out);
      }
      put_cell(x, y, out);
    }
  }
}

void TerminalRenderer::place_cursor(const CursorView& cursor, std::string& out) {
  const bool inside = cursor.column >= origin_x_ && cursor.column < origin_x_ + columns_ &&
                      cursor.row >= origin_y_ && cursor.row < origin_y_ + rows_;
  const bool show = cursor.visible && inside;
  if (!show) {
    if (cursor_shown_ || !cursor_state_known_) out += kHideCursor;
    cursor_shown_ = false;
    cursor_state_known_ = true;
    return;
  }
  move_to(cursor.column - origin_x_, cursor.row - origin_y_, out);
  // kUnknown equals neither 0 nor 1, so the shape is sent the first time the cursor is shown after
  // invalidate().
  if (cursor_block_ != int(cursor.block)) {
    out += cursor.block ? kBlinkingBlock : kBlinkingUnderline;
    cursor_block_ = int(cursor.block);
  }
  if (!cursor_shown_ || !cursor_state_known_) out += kShowCursor;
  cursor_shown_ = true;
  cursor_state_known_ = true;
}

void TerminalRenderer::render(const CellGrid& screen, const CursorView& cursor, std::string& out) {
  if (columns_ == 0 || rows_ == 0) return;
  follow_cursor(screen, cursor);
  compose(screen);
  const bool changed = clear_ || wanted_.cells != shown_.cells;
  const size_t start = out.size();
  if (changed) {
    out += kBeginUpdate;
    if (cursor_shown_ || !cursor_state_known_) out += kHideCursor;
    cursor_shown_ = false;
    cursor_state_known_ = true;
    if (clear_) {
      out += kClear;
      // The clear sequence also resets attributes, which a default Pen describes. It doesn't home
      // the cursor, so x_ and y_ stay unknown and the first cell written sends a move.
      pen_ = Pen{};
      pen_known_ = true;
      clear_ = false;
    }
    write_cells(out);
  }
  const size_t before_cursor = out.size();
  // This must follow write_cells, which leaves the terminal's cursor after the last cell written.
  // If only the cursor moved, its sequences go out without the update brackets.
  place_cursor(cursor, out);
  if (changed) {
    out += kEndUpdate;
  } else if (out.size() == before_cursor) {
    out.resize(start);
  }
}

}  // namespace kvo
