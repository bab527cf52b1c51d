/*
 * Runs the editor: start sets up the screen and a current line, run reads keys and dispatches
 * them, and restore_screen brings back the saved mode. The current line is edited in the edit
 * buffer and reaches the program only through store, which the moves to another line call first.
 * Cursor positions derive from an index into the text, with the prefix added to find row and
 * column. Drawing works from the current line's row downwards, so each change of that row or of
 * the line's height redraws what lies below.
 */
#include "editor/editor_session.h"

#include <string_view>

#include "core/keyword_table.h"
#include "core/program_store.h"
#include "core/tokeniser.h"
#include "editor/display_text.h"
#include "editor/editor_program.h"
#include "os/key_input.h"
#include "os/key_workspace.h"
#include "vdu/screen_modes.h"
#include "vdu/screen_platform.h"
#include "vdu/vdu_driver.h"

namespace kvo {

namespace {

constexpr uint16_t kTokenisedLine = ws::kLineBuffer;
constexpr int kNoticeLength = 80;

int clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

// A message's stored bytes with their keywords and fragments spelt out.
void append_message(char (&out)[kNoticeLength + 1], int& length, const uint8_t* message) {
  auto put = [&](char c) {
    // Excess characters are dropped; the array has one more byte than this limit for the
    // terminator.
    if (length < kNoticeLength) out[length++] = c;
  };
  for (; *message != 0; ++message) {
    if (*message >= 0x0A && *message <= 0x7F) {
      put(char(*message));
    } else {
      for (char c : token_text(*message)) put(c);
    }
  }
  out[length] = 0;
}

void append_text(char (&out)[kNoticeLength + 1], int& length, std::string_view text) {
  for (char c : text)
    if (length < kNoticeLength) out[length++] = c;
  out[length] = 0;
}

}  // namespace

// --- the current line on the screen -----------------------------------------

int EditorSession::current_rows() const { return display_rows(text_length() + kEditPrefixLength, width()); }
// The index counts text only, so the prefix is added first: at width 40, index 36 is cell 42,
// which is row 1, column 2.
int EditorSession::cursor_row_in_line() const { return (state_.cursor_index() + kEditPrefixLength) / width(); }
int EditorSession::last_row_in_line() const { return (text_length() + kEditPrefixLength) / width(); }
int EditorSession::cursor_column() const { return (state_.cursor_index() + kEditPrefixLength) % width(); }

void EditorSession::draw_current() {
  uint8_t text[kEditPrefixLength + kMaxEditText];
  const int length = text_length() + kEditPrefixLength;
  for (int i = 0; i < length; ++i) text[i] = in_.mem.byte(uint16_t(edit_ws::kEditBuffer + i));
  draw_display_text(in_, state_.line_row(), text, length);
}

// The lines after the current one, each while it fits completely, and
// blank rows below them.
void EditorSession::draw_lines_below() {
  int row = state_.line_row() + current_rows();
  uint16_t line = next_line(in_.mem, current_line());
  // Each line takes at least one row, so kEditRows passes are enough to fill the screen.
  for (uint32_t drawn = 0; drawn < kEditRows && !is_end_marker(in_.mem, line); ++drawn) {
    const DisplayText text = list_display_text(in_.mem, line);
    const int rows = display_rows(text.length, width());
    if (row + rows > kEditRows) break;
    state_.set_drawn_rows_minus_1(uint8_t(rows - 1));
    draw_display_text(in_, row, text.bytes.data(), text.length);
    row += rows;
    line = next_line(in_.mem, line);
  }
  blank_rows(in_, row, kEditRows - 1);
  state_.set_first_free_row(row);
  // `line` is now the first line that was not drawn, or the end marker when all of them were.
  state_.set_next_drawn_number(is_end_marker(in_.mem, line) ? kNoLineNumber : line_number_at(in_.mem, line));
}

void EditorSession::show_current_at(int row) {
  // A line of 2 rows starting at row 24 overflows by 1, so the screen scrolls up 1 and the line
  // starts at row 23. The row passed may even be 25, just below the screen, as when moving on from
  // the last row.
  const int overflow = row + current_rows() - kEditRows;
  if (overflow > 0) {
    scroll_screen_up(in_, overflow);
    row -= overflow;
  }
  state_.set_line_row(row);
  draw_current();
  draw_lines_below();
}

void EditorSession::redraw_current(int rows_before) {
  // While the height stays the same the lines below keep their rows, and drawing the current line
  // alone is enough.
  if (current_rows() != rows_before || state_.line_row() + current_rows() > kEditRows) {
    show_current_at(state_.line_row());
  } else {
    draw_current();
  }
}

void EditorSession::redraw_screen() {
  blank_rows(in_, 0, kEditRows - 1);
  // Reads the line from the program again, which drops unstored edits; callers store the line
  // before they come here.
  load_edit_line(in_, current_line());
  set_index(0);
  show_current_at(0);
  place_cursor();
}

void EditorSession::load_and_redraw(uint16_t line) {
  state_.set_line_position(line);
  redraw_screen();
}

void EditorSession::place_cursor() {
  const int column = cursor_column();
  const int row = clamp(state_.line_row() + cursor_row_in_line(), 0, kEditRows - 1);
  state_.set_cursor_column(uint8_t(column));
  state_.set_cursor_row(uint8_t(row));
  set_text_cursor(in_, uint8_t(column), uint8_t(row));
}

// Callers may pass an index out of range: it is clamped to the text, whose end is a valid place
// for typing on.
void EditorSession::set_index(int index) { state_.set_cursor_index(clamp(index, 0, text_length())); }

void EditorSession::set_index_in_row(int row_in_line, int column) {
  // The inverse of cursor_row_in_line and cursor_column. A column inside the prefix gives a
  // negative index, so the cursor goes to the start of the text.
  set_index(row_in_line * width() + column - kEditPrefixLength);
}

// --- storing and moving between lines ---------------------------------------

bool EditorSession::store(bool leaving) {
  // An unchanged line is not tokenised again. This covers locked lines too, because typing and
  // deleting refuse to change them.
  if (state_.changed() == 0) return true;
  const int rows_before = current_rows();
  try {
    // Tokenising goes to a separate buffer, so an error in it leaves the program as it was.
    const uint16_t end = tokenise(in_.mem, edit_ws::kEditText, kTokenisedLine, TokeniseState::kStatementStart);
    replace_line_text(in_, current_line(), kTokenisedLine, uint16_t(end - kTokenisedLine));
  } catch (const BasicError& error) {
    // The line stays as typed, so that nothing the user wrote is lost.
    write_edit_prefix(in_);
    notice_error(error, leaving);
    return false;
  }
  const int index = state_.cursor_index();
  // The line is listed back from its tokens and may now read differently or be shorter, so the
  // index is set again to clamp it to the new length.
  load_edit_line(in_, current_line());
  set_index(index);
  redraw_current(rows_before);
  place_cursor();
  return true;
}

void EditorSession::move_to_next(int column) {
  // Taken before the next line is loaded, because current_rows measures whatever the edit buffer
  // holds.
  const int row = state_.line_row() + current_rows();
  load_edit_line(in_, next_line(in_.mem, current_line()));
  set_index_in_row(0, column);
  show_current_at(row);
  place_cursor();
}

void EditorSession::move_to_previous(int column) {
  const uint16_t previous = previous_line(in_, current_line());
  // The previous line has to end just above the current one. From row 0 a line of 2 rows would
  // start at -2, so the screen scrolls down 2 and it starts at row 0.
  int row = state_.line_row() - line_rows(in_.mem, previous, width());
  if (row < 0) {
    scroll_screen_down(in_, -row);
    row = 0;
  }
  load_edit_line(in_, previous);
  // Coming from below, the cursor enters the last row of the line; last_row_in_line already
  // measures the line just loaded.
  set_index_in_row(last_row_in_line(), column);
  show_current_at(row);
  place_cursor();
}

// append_edit_line, then the new line current below the last one.
void EditorSession::append_and_move() {
  const uint16_t number = append_number_after(line_number_at(in_.mem, current_line()));
  // No number is left above the last line, so the cursor stays where it is.
  if (number == 0) return;
  state_.set_append_number(number);
  try {
    insert_empty_line(in_, next_line(in_.mem, current_line()), number);
  } catch (const BasicError& error) {
    notice_error(error, false);
    return;
  }
  move_to_next(kEditPrefixLength);
}

// --- notices ----------------------------------------------------------------

void EditorSession::notice(const char* text) {
  // The row under an earlier notice is restored first; otherwise the new notice could save the old
  // one's characters as screen contents.
  clear_notice();
  const int first = state_.line_row();
  // The notice goes to the bottom row unless the current line reaches it: from row 23 with 2 rows
  // the sum is 25, and the notice moves to row 0.
  const bool line_on_last_row = first + current_rows() >= kEditRows;
  notice_ = show_notice(in_, line_on_last_row ? 0 : kEditRows - 1, text);
  ring_bell(in_);
  place_cursor();
}

void EditorSession::notice_error(const BasicError& error, bool leaving) {
  char text[kNoticeLength + 1] = {};
  int length = 0;
  append_message(text, length, message_text(error.message));
  append_text(text, length, leaving ? ": not stored (Esc: leave)" : ": not stored");
  notice(text);
  escape_discards_ = leaving;
}

void EditorSession::clear_notice() {
  restore_row(in_, notice_);
  // An empty SavedRow has row -1, which makes a further restore do nothing.
  notice_ = SavedRow{};
}

// --- the run ------------------------------------------------------------------

void EditorSession::start(uint16_t n) {
  // Comes before all else, since the walks over the program trust the line lengths it has checked.
  check_program(in_);
  state_.reset();
  const DisplayModeInfo mode = read_display_mode(in_);
  state_.set_saved_mode(mode.mode);
  set_display_mode(in_, editor_text_mode(mode.mode, mode.columns));
  mode_setup(in_);
  // Read back after the mode change, because the editor's mode need not have the column count of
  // the mode before.
  const uint8_t columns = read_display_mode(in_).columns;
  state_.set_width_byte(columns);
  state_.set_width_minus_1(uint8_t(columns - 1));
  state_.set_line_number(n);

  const uint16_t page = in_.ws.page();
  if (is_end_marker(in_.mem, page)) {
    state_.set_append_mode(1);
    // An empty program gets a first line to edit, numbered n, or 10 when n is 0.
    const uint16_t number = n == 0 ? 10 : n;
    state_.set_append_number(number);
    insert_empty_line(in_, page, number);
    state_.set_line_position(page);
  } else {
    state_.set_line_position(line_not_above(in_, n));
  }
  redraw_screen();
}

void EditorSession::run() {
  while (!done_) {
    const KeyCode key = call_input_vector(in_);
    // Done before the key acts: restoring later would put old characters over rows the key has
    // redrawn.
    clear_notice();
    const bool discards = escape_discards_;
    // The offer to leave without storing holds for one key; any key but Escape withdraws it.
    escape_discards_ = false;
    if (discards && key.al == 0x1B) break;
    dispatch(key.al, key.is_data());
    // An Escape the editor did not leave on is not pending any more.
    if (!done_) in_.ws.set_status_flags(uint8_t(in_.ws.status_flags() & ~status::kEscapePending));
  }
}

void EditorSession::restore_screen() {
  // Needs the mode that start saved. The driver is reset after the mode is set, so that its state
  // matches the screen.
  set_display_mode(in_, state_.saved_mode());
  vdu_reset(in_);
}

}  // namespace kvo
