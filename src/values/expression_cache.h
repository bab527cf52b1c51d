// Pre-decoded numeric expressions: the steps that evaluating the text at a
// position performs (operands read, pending operands pushed onto the
// machine stack, operators applied), in the order the evaluator performs
// them, so that running the steps has exactly the memory effects of reading
// the text again. Only expressions of plain numeric variables, decimal
// constants and binary operators are decoded; anything else is evaluated
// from the text every time.
//
// An entry is valid in the watched epoch it was made in (see
// write_tracker.h): it watches its own text, and the variable references
// and constants it was built from were themselves cached, with their bytes
// watched, in the same epoch.
#pragma once

#include <array>
#include <cstdint>

#include "values/number.h"

namespace kvo {

struct ExpressionStep {
  enum Kind : uint8_t {
    kVariable,  // read the numeric variable at address (type code in code)
    kConstant,  // the value
    kPush,      // push the operand just read as pending, with operator code `code`
    kApply,     // pop the pending operand, apply binary operator number `code`
    kCompare,   // pop the pending operand, compare with relation bits `code`
    kElementBegin,  // the array with descriptor at address must be dimensioned; a subscript follows
    kElementEnd,    // read the element the subscript just read selects (type code in code)
  };
  Kind kind;
  uint8_t code;
  uint16_t address;
  Number value;
};

struct CompiledExpression {
  static constexpr int kMaxSteps = 30;
  uint32_t epoch = 0;  // 0: empty; kNotCompiled entries remember a failed try
  uint16_t text = 0;
  uint16_t end = 0;
  uint8_t step_count = 0;
  bool compiled = false;
  std::array<ExpressionStep, kMaxSteps> steps;
};

class ExpressionCache {
 public:
  CompiledExpression& slot(uint16_t text) { return entries_[text & (entries_.size() - 1)]; }
  void clear() { entries_.fill({}); }

 private:
  std::array<CompiledExpression, 512> entries_{};
};

}  // namespace kvo
