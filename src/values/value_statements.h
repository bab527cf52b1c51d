// LET and DIM as statement handlers.
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

uint16_t stmt_let(Interpreter& in, uint16_t pos);
uint16_t stmt_dim(Interpreter& in, uint16_t pos);

}  // namespace kvo
