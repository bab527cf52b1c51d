// The editor's key table and what each key does.
#include "editor/editor_session.h"

#include <array>

#include "core/program_store.h"
#include "editor/display_text.h"
#include "editor/editor_program.h"
#include "os/key_workspace.h"
#include "vdu/screen_modes.h"
#include "vdu/screen_platform.h"

namespace kvo {

namespace {

struct EditorKey {
  uint8_t code;
  void (EditorSession::*action)();
};

// Lines by which a page key shifts the top of the screen, counting one row for each line.
constexpr int kPageRows = 12;
constexpr const char* kLockedNotice = "This line cannot be changed here";

// The codes are those key_read returns for the keys named.
constexpr std::array<EditorKey, 19> kEditorKeys = {{
    {0x08, &EditorSession::backspace},     // Backspace
    {0x7F, &EditorSession::backspace},     // Ctrl+Backspace
    {0x87, &EditorSession::delete_char},   // Delete
    {0x88, &EditorSession::cursor_left},   // Cursor left
    {0x89, &EditorSession::cursor_right},  // Cursor right
    {0x80, &EditorSession::text_start},    // Ctrl+Left
    {0x81, &EditorSession::text_end},      // Ctrl+Right
    {0x8B, &EditorSession::cursor_up},     // Cursor up
    {0x8A, &EditorSession::cursor_down},   // Cursor down
    {0x0D, &EditorSession::return_key},    // Return
    {0x09, &EditorSession::tab},           // Tab
    {0x0A, &EditorSession::delete_line},   // Ctrl+Enter
    {0x15, &EditorSession::clear_line},    // Ctrl+U
    {0x82, &EditorSession::home},          // Home
    {0x83, &EditorSession::end},           // End
    {0x84, &EditorSession::page_up},       // Page up
    {0x85, &EditorSession::page_down},     // Page down
    {0x86, &EditorSession::toggle_insert}, // Insert
    {0x1B, &EditorSession::escape},        // Escape
}};

}  // namespace

// A literal character of &80 or above is text; anything else is looked up.
// Codes below 32 and special keys that the table lacks (function keys
// without a string) type nothing.
void EditorSession::dispatch(uint8_t code, bool literal) {
  // Key codes and text share the range from 0x80: a literal 0x87 is typed as a character, while
  // the same code from a special key runs delete_char.
  if (!(literal && code >= 0x80)) {
    for (const EditorKey& key : kEditorKeys) {
      if (key.code == code) return (this->*key.action)();
    }
    if (code < 32 || !literal) return;
  }
  type(code);
}

// --- changing the text ------------------------------------------------------

void EditorSession::type(uint8_t c) {
  const int index = state_.cursor_index();
  if (c == ' ' && index == 0) return;  // a line's text never starts with a space
  if (state_.line_locked() != 0) return notice(kLockedNotice);
  const bool overtype = (in_.ws.status_flags() & status::kOvertype) != 0;
  // At the end of the text there is nothing to replace, so overtyping falls through to the insert
  // branch and lengthens the line.
  if (overtype && index < text_length()) {
    replace_edit_char(in_, index, c);
    draw_current();
  } else {
    if (text_length() >= kMaxEditText) return ring_bell(in_);
    // The row count has to be taken before the insertion, because redraw_current compares it with
    // the new one to decide whether the lines below must move.
    const int rows_before = current_rows();
    insert_edit_char(in_, index, c);
    redraw_current(rows_before);
  }
  // Set after the edit, since set_index clamps to the current text length: typing at index 5 of a
  // 5-character text needs the new length 6 to reach index 6.
  set_index(index + 1);
  place_cursor();
}

void EditorSession::delete_char() {
  const int index = state_.cursor_index();
  // The cursor may stand just past the last character, where there is nothing to delete. The test
  // also keeps the index within what delete_edit_char accepts.
  if (index >= text_length()) return;
  if (state_.line_locked() != 0) return notice(kLockedNotice);
  const int rows_before = current_rows();
  delete_edit_char(in_, index);
  redraw_current(rows_before);
  place_cursor();
}

void EditorSession::backspace() {
  const int index = state_.cursor_index();
  if (index == 0) return;
  if (state_.line_locked() != 0) return notice(kLockedNotice);
  // An index above 0 is at most the text length, so one step left always lands on a character that
  // delete_char can remove. The lock is tested first so that a refused key leaves the cursor where
  // it was.
  set_index(index - 1);
  delete_char();
}

void EditorSession::clear_line() {
  clear_edit_text(in_);
  // An emptied text no longer lacks anything of what it shows, so the lock can go.
  state_.set_line_locked(0);
  set_index(0);
  store();
  place_cursor();
}

// --- the cursor within the line -----------------------------------------------

void EditorSession::cursor_left() {
  // No test for the start of the text is needed: set_index clamps -1 to 0.
  set_index(state_.cursor_index() - 1);
  place_cursor();
}

void EditorSession::cursor_right() {
  set_index(state_.cursor_index() + 1);
  place_cursor();
}

void EditorSession::text_start() {
  set_index(0);
  place_cursor();
}

void EditorSession::text_end() {
  set_index(text_length());
  place_cursor();
}

// --- moving between lines -------------------------------------------------------

void EditorSession::cursor_up() {
  if (cursor_row_in_line() > 0) {
    // One row up is one screen width back. The prefix takes 6 columns of the first row, so at
    // width 40 index 36 is row 1, column 2; going up gives -4, which set_index clamps to 0.
    set_index(state_.cursor_index() - width());
    return place_cursor();
  }
  // Remembered before store, which lists the line afresh and may move the cursor if the text
  // became shorter.
  const int column = cursor_column();
  if (!store()) return;
  if (previous_line(in_, current_line()) == current_line()) return;
  move_to_previous(column);
}

void EditorSession::cursor_down() {
  if (cursor_row_in_line() < last_row_in_line()) {
    set_index(state_.cursor_index() + width());
    return place_cursor();
  }
  const int column = cursor_column();
  // A line that cannot be stored stays current, so the cursor must not leave it.
  if (!store()) return;
  if (!is_end_marker(in_.mem, next_line(in_.mem, current_line()))) return move_to_next(column);
  if (state_.append_mode() != 0) append_and_move();
}

void EditorSession::return_key() {
  set_index(0);
  place_cursor();
  if (!store()) return;
  // Column kEditPrefixLength is the first one after the prefix, so the next line opens with its
  // cursor at index 0.
  if (!is_end_marker(in_.mem, next_line(in_.mem, current_line()))) return move_to_next(kEditPrefixLength);
  if (state_.append_mode() != 0) append_and_move();
}

void EditorSession::tab() {
  const uint16_t next = next_line(in_.mem, current_line());
  if (is_end_marker(in_.mem, next)) {
    // After the last line Tab appends whether or not append mode is on, unlike Return and cursor
    // down.
    if (store()) append_and_move();
    return;
  }
  const int number = line_number_at(in_.mem, current_line()) + 1;
  // The new line takes the current number plus 1, which must be free: between 10 and 20 it becomes
  // 11, but between 10 and 11 nothing happens. As the next number is larger, the new one also fits
  // 16 bits.
  if (line_number_at(in_.mem, next) <= number) return;
  if (!store()) return;
  try {
    // The next line's position is worked out again, because store may have changed the current
    // line's length and shifted all that follows.
    insert_empty_line(in_, next_line(in_.mem, current_line()), uint16_t(number));
  } catch (const BasicError& error) {
    return notice_error(error, false);
  }
  move_to_next(kEditPrefixLength);
}

// Ctrl+Enter: the line goes, changed or not, and what followed takes its place.
void EditorSession::delete_line() {
  const uint16_t line = current_line();
  const bool first = previous_line(in_, line) == line;
  const bool last = is_end_marker(in_.mem, next_line(in_.mem, line));
  const int row = state_.line_row();
  if (last && !first) {
    // Deleting the last line leaves no successor, so the line before becomes current. It is looked
    // up while the walk can still find `line`, and its address, being lower, survives the
    // deletion.
    const uint16_t previous = previous_line(in_, line);
    delete_program_line(in_, line);
    state_.set_line_position(previous);
    // The previous line ends where the deleted one began. If its rows do not fit above, the screen
    // scrolls down by the shortfall: row 1 and a line of 3 rows give -2, so 2 rows come in.
    int above = row - line_rows(in_.mem, previous, width());
    if (above < 0) {
      scroll_screen_down(in_, -above);
      above = 0;
    }
    load_edit_line(in_, previous);
    set_index(0);
    show_current_at(above);
    return place_cursor();
  }
  delete_program_line(in_, line);
  if (last) {
    try {
      insert_empty_line(in_, line, 10);
    } catch (const BasicError& error) {
      // Only a program that fills memory to the last byte gets here.
      return notice_error(error, false);
    }
    state_.set_append_mode(1);
    state_.set_append_number(10);
  }
  load_edit_line(in_, line);
  set_index(0);
  show_current_at(row);
  place_cursor();
}

void EditorSession::home() {
  if (store()) load_and_redraw(in_.ws.page());
}

void EditorSession::end() {
  if (store()) load_and_redraw(last_line(in_));
}

void EditorSession::page_up() {
  if (!store()) return;
  // The target is drawn on row 0, so the current row is added to the step: from row 5 it goes back
  // 17 lines, 5 to the old top and 12 more.
  load_and_redraw(step_lines(in_, current_line(), -(state_.line_row() + kPageRows)));
}

void EditorSession::page_down() {
  if (!store()) return;
  // The step turns negative low on the screen: from row 20 it goes back 8 lines, which is still 12
  // lines below the old top.
  load_and_redraw(step_lines(in_, current_line(), kPageRows - state_.line_row()));
}

void EditorSession::toggle_insert() {
  in_.ws.set_status_flags(uint8_t(in_.ws.status_flags() ^ status::kOvertype));
  set_normal_cursor(in_);
}

void EditorSession::escape() {
  // Passing true makes a failed store offer to leave without storing; run then ends on a second
  // Escape if that is the very next key.
  if (store(true)) done_ = true;
}

}  // namespace kvo
