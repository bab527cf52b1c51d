/*
 * Saves string values on the control stack and restores the frames that the inline numeric pop
 * declines, reading each at the stack pointer.
 */
#include "exec/local_frames.h"

#include "exec/control_stack.h"

namespace kvo {

void push_local_string(Interpreter& in, VariableRef var) {
  BasicMemory& mem = in.mem;
  uint16_t text = var.address;
  uint8_t length = 0;
  // A string variable holds its length and, two bytes on, its text's address; other types hold the
  // text in place, up to a CR or 255 bytes.
  if (var.type == type_code::kStringVariable) {
    length = mem.byte(var.address);
    text = mem.word(uint16_t(var.address + 2));
  } else {
    while (length < 255 && mem.byte(uint16_t(text + length)) != kCR) ++length;
  }
  in.sp = moved_stack_pointer(in.sp, -int32_t(length));
  mem.copy(uint16_t(in.sp), text, length);
  // Type &81 with length 5 gives &8105, putting the length at offset 4 and the type at 5.
  push_word(in, uint16_t(var.type << 8 | length));
  push_word(in, var.address);
  push_word(in, frame::kLocalTag);
}

// A string frame, or any frame near the top of memory: each field read
// on its own, wrapping.
void pop_local_by_fields(Interpreter& in) {
  BasicMemory& mem = in.mem;
  const uint16_t base = uint16_t(in.sp);
  const VariableRef var{frame_word(in, frame::kLocalAddress), mem.byte(uint16_t(base + frame::kLocalType))};
  const uint8_t length_or_exponent = mem.byte(uint16_t(base + frame::kLocalExponentOrLength));
  if (is_string_type(var.type)) {
    store_string(in, var, uint16_t(base + frame::kLocalStringHeader), length_or_exponent);
    // Header plus text: 5 characters free 11 bytes.
    drop_frame(in, frame::kLocalStringHeader + length_or_exponent);
  } else {
    const uint32_t word = uint32_t(frame_word(in, frame::kLocalHighWord)) << 16 | frame_word(in, frame::kLocalLowWord);
    assign_number(in, var, Number{word, length_or_exponent});
    drop_frame(in, frame::kLocalNumberSize);
  }
}

}  // namespace kvo
