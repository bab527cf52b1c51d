// One run of the full-screen program editor: the current line in the edit
// buffer, the lines around it on the screen, and the actions of its keys.
// All of the editor's state is in the workspace (editor_state.h); the
// session holds only the notice on the screen and whether Escape may now
// leave without storing.
#pragma once

#include <cstdint>

#include "core/errors.h"
#include "core/interpreter.h"
#include "editor/editor_screen.h"
#include "editor/editor_state.h"

namespace kvo {

class EditorSession {
 public:
  explicit EditorSession(Interpreter& in) : in_(in), state_(in.mem) {}

  // Sets the editor's screen and makes the line for `n` current.
  void start(uint16_t n);
  // Acts on keys until Escape has stored the current line.
  void run();
  // The screen mode of the start set again, the VDU driver's state with it.
  void restore_screen();

  // The key table's actions (editor_keys.cpp).
  void backspace();
  void delete_char();
  void cursor_left();
  void cursor_right();
  void text_start();
  void text_end();
  void cursor_up();
  void cursor_down();
  void return_key();
  void tab();
  void delete_line();
  void clear_line();
  void home();
  void end();
  void page_up();
  void page_down();
  void toggle_insert();
  void escape();
  void type(uint8_t c);

 private:
  // editor_session.cpp: the screen and the current line.
  int width() const { return state_.width(); }
  int text_length() const { return state_.text_length(); }
  int current_rows() const;
  int cursor_row_in_line() const;
  int last_row_in_line() const;
  int cursor_column() const;
  uint16_t current_line() const { return state_.line_position(); }

  void redraw_screen();
  // The current line drawn from `row`, the screen scrolled up first when
  // it would run past row 24, and the lines below drawn again.
  void show_current_at(int row);
  // The current line drawn again where it is; the lines below too when it
  // now takes a different number of rows.
  void redraw_current(int rows_before);
  void draw_current();
  void draw_lines_below();
  void place_cursor();
  void set_index(int index);
  void set_index_in_row(int row_in_line, int column);

  // store_edit_line. False when the line could not be stored: it stays
  // current and changed, and a notice says why.
  bool store(bool leaving = false);
  void move_to_next(int column);
  void move_to_previous(int column);
  void append_and_move();
  void notice(const char* text);
  void notice_error(const BasicError& error, bool leaving);
  void clear_notice();
  void load_and_redraw(uint16_t line);
  void dispatch(uint8_t code, bool literal);

  Interpreter& in_;
  EditorState state_;
  SavedRow notice_;
  bool escape_discards_ = false;
  bool done_ = false;
};

}  // namespace kvo
