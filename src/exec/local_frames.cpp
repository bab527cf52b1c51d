#include "exec/local_frames.h"

#include <cstring>

#include "core/formats.h"
#include "exec/control_stack.h"
#include "exec/machine_stack.h"

namespace kvo {

namespace {

void push_local_string(Interpreter& in, VariableRef var) {
  BasicMemory& mem = in.mem;
  uint16_t text = var.address;
  uint8_t length = 0;
  if (var.type == type_code::kStringVariable) {
    length = mem.byte(var.address);
    text = mem.word(uint16_t(var.address + 2));
  } else {
    while (length < 255 && mem.byte(uint16_t(text + length)) != kCR) ++length;
  }
  in.sp = moved_stack_pointer(in.sp, -int32_t(length));
  mem.copy(uint16_t(in.sp), text, length);
  push_word(in, uint16_t(var.type << 8 | length));
  push_word(in, var.address);
  push_word(in, frame::kLocalTag);
}

// The whole numeric frame in one write, from the stack pointer up: tag,
// address, exponent and type, high word, low word. The first eight bytes
// are made as one host word, so that the copy into memory reads them
// straight from a register.
void push_local_number(Interpreter& in, VariableRef var) {
  const Number v = variable_number(in, var);
  const uint64_t head = uint64_t(frame::kLocalTag) | uint64_t(var.address) << 16 |
                        uint64_t(v.exponent) << 32 | uint64_t(var.type) << 40 | uint64_t(v.word >> 16) << 48;
  const uint16_t low = uint16_t(v.word);
  uint8_t bytes[frame::kLocalNumberSize];
  std::memcpy(bytes, &head, sizeof head);
  std::memcpy(bytes + sizeof head, &low, sizeof low);
  in.sp = moved_stack_pointer(in.sp, -frame::kLocalNumberSize);
  in.mem.set_bytes(uint16_t(in.sp), bytes);
}

}  // namespace

void push_local(Interpreter& in, VariableRef var) {
  if (is_string_type(var.type)) {
    push_local_string(in, var);
  } else {
    push_local_number(in, var);
  }
  check_stack_room(in);
}

void pop_local(Interpreter& in) {
  BasicMemory& mem = in.mem;
  const uint16_t base = uint16_t(in.sp);
  const VariableRef var{frame_word(in, frame::kLocalAddress), mem.byte(uint16_t(base + frame::kLocalType))};
  const uint8_t length_or_exponent = mem.byte(uint16_t(base + frame::kLocalExponentOrLength));
  if (is_string_type(var.type)) {
    store_string(in, var, uint16_t(base + frame::kLocalStringHeader), length_or_exponent);
    drop_frame(in, frame::kLocalStringHeader + length_or_exponent);
  } else {
    const uint32_t word = uint32_t(frame_word(in, frame::kLocalHighWord)) << 16 | frame_word(in, frame::kLocalLowWord);
    assign_number(in, var, Number{word, length_or_exponent});
    drop_frame(in, frame::kLocalNumberSize);
  }
}

}  // namespace kvo
