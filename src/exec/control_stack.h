// Looking at and removing frames on the control stack.
#pragma once

#include <cstdint>

#include "core/interpreter.h"
#include "exec/frames.h"

namespace kvo {

// The tag of the frame on top, or 0 when the stack cannot hold one of
// `size` bytes (an empty stack never shows a frame, whatever lies above it).
inline uint16_t top_frame_tag(const Interpreter& in, uint32_t size = 2) {
  return in.sp + size <= 0x10000 ? in.mem.word(uint16_t(in.sp)) : 0;
}

// The word at `offset` in the frame on top.
inline uint16_t frame_word(const Interpreter& in, int offset) { return in.mem.word(uint16_t(in.sp + offset)); }

inline void drop_frame(Interpreter& in, uint32_t size) { in.sp += size; }

// Removes every ErrorLocalFrame on top, restoring what each saved (the
// loop itself out of line: such frames are rare).
void restore_error_local_frames(Interpreter& in);
inline void unwind_error_local_frames(Interpreter& in) {
  if (top_frame_tag(in, frame::kErrorLocalSize) == frame::kErrorLocalTag) [[unlikely]]
    restore_error_local_frames(in);
}

}  // namespace kvo
