// CALL, USR, PUT and GET(: BASIC's way into machine code and I/O ports.
#pragma once

#include <cstdint>

#include "core/interpreter.h"
#include "values/evaluator.h"

namespace kvo {

// The CALL parameter block at &0200: a count, then per parameter its type
// code and the address of its value. Room for 85.
constexpr uint16_t kCallParameterBlock = 0x0200;
constexpr unsigned kMaxCallParameters = 85;

// CALL address [, variable ...]: the variables (created when new) go into
// the parameter block, then the address is called; "No room" for more than
// the block holds.
uint16_t stmt_call(Interpreter& in, uint16_t pos);
// PUT port, value: the low byte of value to I/O port port.
uint16_t stmt_put(Interpreter& in, uint16_t pos);
// USR address: calls it and gives DX * 65536 + AX.
Value usr_function(Interpreter& in, uint16_t& pos);
// GET(port): a byte from I/O port port; pos is on the opening bracket.
Value port_function(Interpreter& in, uint16_t& pos);

}  // namespace kvo
