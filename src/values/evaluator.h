// Placeholder declarations until the expression evaluator lands.
#pragma once
#include <cstdint>
#include "core/interpreter.h"
namespace kvo {
int32_t evaluate_integer(Interpreter& in, uint16_t& pos);
// Evaluates a string expression into the string accumulator; returns its length.
int evaluate_string(Interpreter& in, uint16_t& pos);
}  // namespace kvo
