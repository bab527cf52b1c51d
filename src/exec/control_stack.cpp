/*
 * Pops consecutive error-local frames, newest first, so the oldest one's saved values end up in
 * force.
 */
#include "exec/control_stack.h"

namespace kvo {

void restore_error_local_frames(Interpreter& in) {
  while (top_frame_tag(in, frame::kErrorLocalSize) == frame::kErrorLocalTag) {
    in.ws.set_error_stack_level(frame_word(in, frame::kErrorLocalStackLevel));
    in.ws.set_on_error_text(frame_word(in, frame::kErrorLocalOnErrorText));
    // Dropped last: frame_word reads relative to the sp this moves.
    drop_frame(in, frame::kErrorLocalSize);
  }
}

}  // namespace kvo
