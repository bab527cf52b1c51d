/*
 * Draws the editor's rows cell by cell and scrolls or blanks them as windows of the full width.
 * The width comes from the editor state, so it must be set there before anything is drawn. Writing
 * moves the text cursor along, and the caller puts it back afterwards.
 */
#include "editor/editor_screen.h"

#include "vdu/screen_platform.h"

namespace kvo {

namespace {

constexpr uint8_t kNoticeAttribute = 0x70;

int screen_width(Interpreter& in) { return EditorState(in.mem).width(); }

TextWindow rows_window(Interpreter& in, int top, int bottom) {
  return TextWindow{0, uint8_t(top), uint8_t(screen_width(in) - 1), uint8_t(bottom)};
}

}  // namespace

uint8_t editor_text_mode(uint8_t mode, uint8_t columns) {
  switch (mode) {
    case 0: case 1: case 4: case 5: case 8: case 9: case 12: case 13: return 1;
    case 2: case 3: case 6: case 10: case 11: case 14: return 3;
    case 7: case 15: return 7;
    default: return columns < 80 ? 1 : 3;
  }
}

void blank_rows(Interpreter& in, int top, int bottom) {
  // A caller whose lines fill the screen passes a top just past the bottom row.
  if (top > bottom) return;
  // Scrolling by 0 rows is the BIOS way to clear a whole window; the scroll functions below
  // therefore ignore 0, which would wipe the screen.
  scroll_rectangle_up(in, 0, rows_window(in, top, bottom), kEditorAttribute);
}

void scroll_screen_up(Interpreter& in, int rows) {
  if (rows > 0) scroll_rectangle_up(in, uint8_t(rows), rows_window(in, 0, kEditRows - 1), kEditorAttribute);
}

void scroll_screen_down(Interpreter& in, int rows) {
  if (rows > 0) scroll_rectangle_down(in, uint8_t(rows), rows_window(in, 0, kEditRows - 1), kEditorAttribute);
}

void draw_display_text(Interpreter& in, int row, const uint8_t* text, int length) {
  const int width = screen_width(in);
  // Every cell of the last row is written so that leftovers vanish: 46 characters at width 40 take
  // 80 cells, 34 of them blanks.
  const int cells = display_rows(length, width) * width;
  for (int i = 0; i < cells; ++i) {
    const int at_row = row + i / width;
    if (at_row >= kEditRows) break;
    set_text_cursor(in, uint8_t(i % width), uint8_t(at_row));
    write_char_at_cursor(in, i < length ? text[i] : uint8_t(' '), kEditorAttribute);
  }
}

SavedRow show_notice(Interpreter& in, int row, const char* text) {
  SavedRow saved;
  saved.row = row;
  const int width = screen_width(in);
  bool ended = false;
  for (int column = 0; column < width; ++column) {
    set_text_cursor(in, uint8_t(column), uint8_t(row));
    saved.characters[column] = read_char_at_cursor(in);
    // Once the terminator is met `ended` stays set, so the text is not read beyond it while the
    // rest of the row is filled.
    if (!ended && text[column] == 0) ended = true;
    write_char_at_cursor(in, ended ? uint8_t(' ') : uint8_t(text[column]), kNoticeAttribute);
  }
  return saved;
}

void restore_row(Interpreter& in, const SavedRow& saved) {
  if (saved.row < 0) return;
  const int width = screen_width(in);
  for (int column = 0; column < width; ++column) {
    set_text_cursor(in, uint8_t(column), uint8_t(saved.row));
    write_char_at_cursor(in, saved.characters[column], kEditorAttribute);
  }
}

}  // namespace kvo
