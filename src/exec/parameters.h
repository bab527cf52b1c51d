// Value parameters of a PROC or FN call.
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

// Saves every formal parameter in a LocalFrame, evaluates every argument
// onto the stack, then assigns them last to first. def is after the
// definition's `(`, pos after the call's `(`; both end after their `)`.
void pass_parameters(Interpreter& in, uint16_t& def, uint16_t& pos);

}  // namespace kvo
