// Decodes the numeric expression at a text position into the steps of a
// CompiledExpression (expression_cache.h), mirroring the evaluator's walk
// over the text. Pure: reads the text and the caches, writes nothing in
// BASIC memory; the bytes it read are watched.
#pragma once

#include <cstdint>

#include "core/interpreter.h"
#include "values/expression_cache.h"

namespace kvo {

// Makes entry for the expression the evaluator just read from text to end
// (entry.compiled tells whether it could be decoded).
void decode_expression(const Interpreter& in, CompiledExpression& entry, uint16_t text, uint16_t end);

}  // namespace kvo
