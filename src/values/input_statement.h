// INPUT, READ and RESTORE: values from typed lines and from DATA.
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

uint16_t stmt_input(Interpreter& in, uint16_t pos);
uint16_t stmt_read(Interpreter& in, uint16_t pos);
uint16_t stmt_restore(Interpreter& in, uint16_t pos);

}  // namespace kvo
