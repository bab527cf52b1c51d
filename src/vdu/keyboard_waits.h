// The driver's two waits on the keyboard's shift keys: output stops while
// Ctrl and Shift are held, and paged mode pauses until Shift is pressed.
//
// Neither wait takes a key from the type-ahead buffer. They let time pass
// in small steps and give the keyboard's key source its poll each step, so
// that keys and Shift presses that fall due (scripted or typed) arrive. A
// wait that nothing can end any more - no key source, or one with nothing
// scheduled (its poll answers Clock::kNever) - ends at once, so a headless
// run whose script holds no Shift for a pause runs on instead of hanging.
#pragma once

#include "core/interpreter.h"

namespace kvo {

// While Ctrl and at least one Shift key are both held.
void wait_while_ctrl_shift(Interpreter& in);
// Until either Shift key is held or the Escape flag is set; escape_poll
// runs between looks, so an Escape typed during the pause ends it.
void wait_for_shift_or_escape(Interpreter& in);

}  // namespace kvo
