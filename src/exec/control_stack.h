// Looking at and removing frames on the control stack.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/interpreter.h"
#include "exec/frames.h"

namespace kvo {

// The tag of the frame on top, or 0 when the stack cannot hold one of
// `size` bytes (an empty stack never shows a frame, whatever lies above it).
// The tag never wraps round the end of memory, so it is read in place.
inline uint16_t top_frame_tag(const Interpreter& in, uint32_t size = 2) {
  if (in.sp + size > 0x10000) return 0;
  uint16_t tag;
  std::memcpy(&tag, in.mem.base() + in.sp, 2);
  return tag;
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
