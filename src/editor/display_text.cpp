/*
 * Turns a stored program line into the characters the editor shows and keeps that text editable in
 * workspace memory. Listing runs through a byte sink that fills a DisplayText; load_edit_line
 * copies the result into the edit buffer, and the edit functions then work on the buffer alone.
 * The program itself is not written here, so an edit lasts only once the caller stores it, and
 * loading a line again discards it.
 */
#include "editor/display_text.h"

#include "core/byte_sink.h"
#include "core/lister.h"
#include "core/program_store.h"

namespace kvo {

namespace {

// Takes what the lister sends, as the output capture would: printable
// characters only, as many as the display text holds.
class DisplayTextSink final : public ByteSink {
 public:
  explicit DisplayTextSink(DisplayText& text) : text_(text) {}
  void put(uint8_t byte) override {
    if (byte < 32) {
      ++control_characters_;
    } else if (text_.length == int(text_.bytes.size())) {
      text_.incomplete = true;
    } else {
      text_.bytes[size_t(text_.length++)] = byte;
    }
  }
  // The CR LF at the end of the line is the only control code expected.
  void finish() {
    // A third control character means that one inside the text was dropped.
    if (control_characters_ > 2) text_.incomplete = true;
  }

 private:
  DisplayText& text_;
  int control_characters_ = 0;
};

// `length` counts the text without its prefix. Each change of length comes through here, so both
// stored lengths and the closing CR agree.
void set_text_length(Interpreter& in, int length) {
  EditorState state(in.mem);
  state.set_text_length_word(uint16_t(length));
  state.set_display_length(uint16_t(length + kEditPrefixLength));
  in.mem.set_byte(uint16_t(edit_ws::kEditText + length), kCR);
}

}  // namespace

DisplayText list_display_text(const BasicMemory& mem, uint16_t line_position) {
  DisplayText text;
  DisplayTextSink sink(text);
  list_line_number_right_aligned(sink, line_number_at(mem, line_position));
  sink.put(' ');
  list_line_text(mem, uint16_t(line_position + 3), sink);
  sink.finish();
  return text;
}

int line_rows(const BasicMemory& mem, uint16_t line, int width) {
  return display_rows(list_display_text(mem, line).length, width);
}

void load_edit_line(Interpreter& in, uint16_t line_position) {
  EditorState state(in.mem);
  const DisplayText text = list_display_text(in.mem, line_position);
  for (int i = 0; i < text.length; ++i) in.mem.set_byte(uint16_t(edit_ws::kEditBuffer + i), text.bytes[size_t(i)]);
  state.set_line_position(line_position);
  state.set_line_number(line_number_at(in.mem, line_position));
  state.set_text_position(uint16_t(line_position + 3));
  state.set_changed(0);
  // Storing writes the shown text back over the program line, so a line shown incompletely is
  // locked to keep what the listing left out.
  state.set_line_locked(text.incomplete ? 1 : 0);
  set_text_length(in, text.length - kEditPrefixLength);
}

void write_edit_prefix(Interpreter& in) {
  class PrefixSink final : public ByteSink {
   public:
    explicit PrefixSink(BasicMemory& mem) : mem_(mem) {}
    void put(uint8_t byte) override { mem_.set_byte(at_++, byte); }

   private:
    BasicMemory& mem_;
    uint16_t at_ = edit_ws::kEditBuffer;
  } sink(in.mem);
  list_line_number_right_aligned(sink, EditorState(in.mem).line_number());
  sink.put(' ');
}

uint8_t edit_text_char(const Interpreter& in, int index) {
  return in.mem.byte(uint16_t(edit_ws::kEditText + index));
}

void insert_edit_char(Interpreter& in, int index, uint8_t c) {
  const int length = EditorState(in.mem).text_length();
  const uint16_t at = uint16_t(edit_ws::kEditText + index);
  // The tail moves up one byte over itself, so the copy has to cope with overlap. With length 5
  // and index 2, three bytes move; the old CR is overwritten and set_text_length puts a new one at
  // offset 6.
  in.mem.copy(uint16_t(at + 1), at, uint32_t(length - index));
  in.mem.set_byte(at, c);
  set_text_length(in, length + 1);
  EditorState(in.mem).set_changed(1);
}

void replace_edit_char(Interpreter& in, int index, uint8_t c) {
  in.mem.set_byte(uint16_t(edit_ws::kEditText + index), c);
  EditorState(in.mem).set_changed(1);
}

void delete_edit_char(Interpreter& in, int index) {
  const int length = EditorState(in.mem).text_length();
  const uint16_t at = uint16_t(edit_ws::kEditText + index);
  // Needs index < length: at the end of the text the count would be -1, a huge unsigned number.
  in.mem.copy(at, uint16_t(at + 1), uint32_t(length - index - 1));
  set_text_length(in, length - 1);
  EditorState(in.mem).set_changed(1);
}

void clear_edit_text(Interpreter& in) {
  set_text_length(in, 0);
  EditorState(in.mem).set_changed(1);
}

}  // namespace kvo
