// The program editor's state in the workspace (&03C0 to &03DF, the bytes
// of file_name_buffer, which nothing else uses while the editor runs) and
// its edit buffer (&01FA to &02FF). Every field is read and written in
// BASIC memory itself, so machine code behind a replaced input vector sees
// what the editor sees; whatever it pokes there is clamped where it is used.
#pragma once

#include <cstdint>

#include "core/memory_fields.h"
#include "pc/address_space.h"

namespace kvo {

namespace edit_ws {
constexpr uint16_t kNewLineTemplate = 0x03C0;  // empty ProgramLine and end marker, 7 bytes
constexpr uint16_t kAppendNumber = 0x03C1;     // the number the next appended line gets
constexpr uint16_t kChanged = 0x03C7;
constexpr uint16_t kAppendMode = 0x03C8;
constexpr uint16_t kLineRow = 0x03C9;          // screen row of the current line's first row
constexpr uint16_t kCursorColumn = 0x03CA;
constexpr uint16_t kCursorRow = 0x03CB;
constexpr uint16_t kWidth = 0x03CC;
constexpr uint16_t kWidthMinus1 = 0x03CD;
constexpr uint16_t kTextLength = 0x03CE;
constexpr uint16_t kCursorIndex = 0x03D0;
constexpr uint16_t kDisplayLength = 0x03D2;
constexpr uint16_t kLinePosition = 0x03D4;
constexpr uint16_t kLineNumber = 0x03D6;
constexpr uint16_t kTextPosition = 0x03D8;
constexpr uint16_t kNextDrawnNumber = 0x03DA;  // &FFFF when no line is left below the screen
constexpr uint16_t kDrawnRowsMinus1 = 0x03DC;
constexpr uint16_t kFirstFreeRow = 0x03DD;
constexpr uint16_t kSavedMode = 0x03DE;
// Set while the current line's display text is not all of it (it lists to
// more than the buffer holds, or holds control characters that a display
// text leaves out): it is shown but may not be changed, so that storing it
// can lose nothing.
constexpr uint16_t kLineLocked = 0x03DF;
constexpr uint16_t kStateEnd = 0x03E0;

constexpr uint16_t kEditBuffer = 0x01FA;  // six prefix characters, then the text
constexpr uint16_t kEditText = 0x0200;    // the text, ended by CR
}  // namespace edit_ws

constexpr int kEditPrefixLength = 6;   // line number in five columns and a space
constexpr int kMaxEditText = 251;      // characters the text may hold
constexpr int kEditRows = 25;          // rows 0 to 24
constexpr uint16_t kNoLineNumber = 0xFFFF;

class EditorState {
 public:
  explicit EditorState(BasicMemory mem) : m_(mem) {}

  KVO_WORD_FIELD(append_number, edit_ws::kAppendNumber)
  KVO_BYTE_FIELD(changed, edit_ws::kChanged)
  KVO_BYTE_FIELD(append_mode, edit_ws::kAppendMode)
  KVO_BYTE_FIELD(line_row_byte, edit_ws::kLineRow)
  KVO_BYTE_FIELD(cursor_column, edit_ws::kCursorColumn)
  KVO_BYTE_FIELD(cursor_row, edit_ws::kCursorRow)
  KVO_BYTE_FIELD(width_byte, edit_ws::kWidth)
  KVO_BYTE_FIELD(width_minus_1, edit_ws::kWidthMinus1)
  KVO_WORD_FIELD(text_length_word, edit_ws::kTextLength)
  KVO_WORD_FIELD(cursor_index_word, edit_ws::kCursorIndex)
  KVO_WORD_FIELD(display_length, edit_ws::kDisplayLength)
  KVO_WORD_FIELD(line_position, edit_ws::kLinePosition)
  KVO_WORD_FIELD(line_number, edit_ws::kLineNumber)
  KVO_WORD_FIELD(text_position, edit_ws::kTextPosition)
  KVO_WORD_FIELD(next_drawn_number, edit_ws::kNextDrawnNumber)
  KVO_BYTE_FIELD(drawn_rows_minus_1, edit_ws::kDrawnRowsMinus1)
  KVO_BYTE_FIELD(first_free_row_byte, edit_ws::kFirstFreeRow)
  KVO_BYTE_FIELD(saved_mode, edit_ws::kSavedMode)
  KVO_BYTE_FIELD(line_locked, edit_ws::kLineLocked)

  // The fields as the editor uses them, always inside their ranges.
  int width() const { return width_byte() == 40 ? 40 : 80; }
  int text_length() const { return text_length_word() > kMaxEditText ? kMaxEditText : text_length_word(); }
  int cursor_index() const { return cursor_index_word() > text_length() ? text_length() : cursor_index_word(); }
  void set_cursor_index(int index) { set_cursor_index_word(uint16_t(index)); }
  int line_row() const { return line_row_byte() >= kEditRows ? kEditRows - 1 : line_row_byte(); }
  void set_line_row(int row) { set_line_row_byte(uint8_t(row)); }
  int first_free_row() const { return first_free_row_byte() > kEditRows ? kEditRows : first_free_row_byte(); }
  void set_first_free_row(int row) { set_first_free_row_byte(uint8_t(row)); }

  // Every field reset, the new-line template laid out (its number 0).
  void reset();

 private:
  BasicMemory m_;
};

}  // namespace kvo
