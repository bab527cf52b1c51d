// The display text of a program line (the line number right-aligned in
// five columns, a space, and the text as LIST shows it without
// indentation), and the edit buffer that holds the current line's.
#pragma once

#include <array>
#include <cstdint>

#include "core/interpreter.h"
#include "editor/editor_state.h"

namespace kvo {

// Characters below 32 are left out, as the listing's capture leaves them
// out, and text beyond kMaxEditText characters is cut; incomplete says
// that either happened (the CR LF that ends every listed line aside).
struct DisplayText {
  std::array<uint8_t, kEditPrefixLength + kMaxEditText> bytes{};
  int length = 0;
  bool incomplete = false;
};

DisplayText list_display_text(const BasicMemory& mem, uint16_t line_position);

// Rows a display text of `length` characters takes: a text that fills its
// last row exactly gets one more, for the cursor after it.
constexpr int display_rows(int length, int width) { return length / width + 1; }

// The rows the display text of the ProgramLine at `line` takes.
int line_rows(const BasicMemory& mem, uint16_t line, int width);

// load_edit_line: the ProgramLine at line_position becomes the current line,
// its display text in the edit buffer (text ended by CR), the lengths, the
// line's position, number and text position set, the changed flag clear.
void load_edit_line(Interpreter& in, uint16_t line_position);
// The prefix of the edit buffer written again from the current line number
// (tokenising into line_buffer runs over it).
void write_edit_prefix(Interpreter& in);

// The edit buffer's text: changes keep the CR, the lengths and the changed
// flag in step. The caller checks the index and the room.
uint8_t edit_text_char(const Interpreter& in, int index);
void insert_edit_char(Interpreter& in, int index, uint8_t c);
void replace_edit_char(Interpreter& in, int index, uint8_t c);
void delete_edit_char(Interpreter& in, int index);
void clear_edit_text(Interpreter& in);

}  // namespace kvo
