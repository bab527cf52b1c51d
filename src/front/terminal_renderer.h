// Drawing a cell grid on a terminal with ANSI sequences, sending only what
// changed since the previous picture.
//
// The renderer remembers what the terminal shows (cells, colours, where its
// cursor is) and, for each new picture, writes the cells that differ, with
// cursor moves where they are not contiguous and colour changes only where
// the colours change. A screen larger than the terminal is shown through a
// window that follows the emulated cursor; a smaller one sits at the top
// left with the rest of the terminal blank. Each picture is bracketed as a
// synchronized update (terminals without the mode ignore it), and the
// terminal's cursor is hidden while cells are written. Autowrap must be off
// (terminal_session.h sets it so): writing the last column must not scroll.
#pragma once

#include <string>
#include <utility>

#include "front/terminal_cell_grid.h"
#include "front/terminal_colour.h"

namespace kvo {

class TerminalRenderer {
 public:
  explicit TerminalRenderer(ColourDepth depth) : depth_(depth) {}

  // The terminal's size in cells. Clears it and draws everything afresh next time.
  void resize(unsigned columns, unsigned rows);
  // The terminal's contents are unknown (after a suspension): as resize.
  void invalidate();

  // Appends to `out` what changes the terminal's picture into `screen` with
  // `cursor`; nothing when it already shows that.
  void render(const CellGrid& screen, const CursorView& cursor, std::string& out);

  // A line of text shown over the terminal's bottom row, in reverse
  // colours ("" for none): hints about the keys a wait expects.
  void set_status_line(std::u32string text) { status_ = std::move(text); }

  // The screen cell shown at the terminal's top left.
  unsigned origin_column() const { return origin_x_; }
  unsigned origin_row() const { return origin_y_; }

 private:
  struct Pen {
    uint32_t fg = kDefaultColour;
    uint32_t bg = kDefaultColour;
    uint8_t style = 0;
    friend bool operator==(const Pen&, const Pen&) = default;
  };
  static constexpr int kUnknown = -1;

  void follow_cursor(const CellGrid& screen, const CursorView& cursor);
  void compose(const CellGrid& screen);
  void write_cells(std::string& out);
  void move_to(unsigned x, unsigned y, std::string& out);
  void set_pen(const DrawCell& cell, std::string& out);
  void put_cell(unsigned x, unsigned y, std::string& out);
  void place_cursor(const CursorView& cursor, std::string& out);

  ColourDepth depth_;
  std::u32string status_;
  unsigned columns_ = 0;
  unsigned rows_ = 0;
  CellGrid shown_;    // what the terminal shows
  CellGrid wanted_;   // the next picture, terminal-sized
  bool clear_ = true;
  unsigned origin_x_ = 0;
  unsigned origin_y_ = 0;
  int x_ = kUnknown;  // the terminal cursor
  int y_ = kUnknown;
  Pen pen_;
  bool pen_known_ = false;
  bool cursor_shown_ = false;
  int cursor_block_ = kUnknown;  // the shape last set: 0 underline, 1 block
  bool cursor_state_known_ = false;
};

}  // namespace kvo
