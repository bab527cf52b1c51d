// The function keywords (tokens &8D to &C5) as operands of an expression.
// Each handler is entered with pos just after its token and leaves pos after
// its arguments.
#pragma once

#include <cstdint>

#include "core/interpreter.h"
#include "values/evaluator.h"

namespace kvo {

using FunctionHandler = Value (*)(Interpreter& in, uint16_t& pos);

constexpr uint8_t kFirstFunctionToken = 0x8D;
constexpr uint8_t kLastFunctionToken = 0xC5;
constexpr int kFunctionCount = kLastFunctionToken - kFirstFunctionToken + 1;

// Runs the function whose token is at pos - 1 (token in &8D to &C5).
Value call_function(Interpreter& in, uint8_t token, uint16_t& pos);


}  // namespace kvo
