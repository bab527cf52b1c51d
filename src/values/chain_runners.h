// How evaluate_number runs a decoded numeric expression: one runner per
// shape (see ExpressionShape), and for the commonest expressions, a
// variable or constant with at most one operator applied to another
// (K%+1, K<1000, K% AND 1), one runner made for its operands' kinds and
// its operator, so that running it dispatches on nothing.
#pragma once

#include <cstdint>

#include "values/expression_cache.h"

namespace kvo {

// The runner of a decoded entry, from its shape and steps.
NumberRunner number_runner_for(const CompiledExpression& entry);

// The runners of the longer shapes (evaluator.cpp).
Number run_chain(Interpreter& in, CompiledExpression& entry, uint16_t& pos);
Number run_two_chains(Interpreter& in, CompiledExpression& entry, uint16_t& pos);
Number run_segment(Interpreter& in, CompiledExpression& entry, uint16_t& pos);
Number run_two_segments(Interpreter& in, CompiledExpression& entry, uint16_t& pos);
Number run_decoded_steps(Interpreter& in, CompiledExpression& entry, uint16_t& pos);

}  // namespace kvo
