// Pre-decoded expressions: the steps that evaluating the text at a
// position performs (room checks, operands read, pending operands pushed
// onto the machine stack, operators applied), in the order the evaluator
// performs them, so that running the steps has exactly the memory effects of
// reading the text again.
//
// Operands the decoder does not know (FN calls, string functions,
// indirection, TIME, ...) are "text operands": the runner evaluates them
// from the text at their position, as the evaluator does. Such an operand
// may run a program (an FN body) that changes what the rest of the entry
// was derived from, or give another type or end elsewhere than the decoder saw;
// then the runner carries on from the text, through the resume frames saved
// for that operand: the evaluator's own nesting at that point (which
// operator waits for its right side, which bracket or function for its
// operand), innermost last.
//
// An entry is valid in the watched epoch it was made in (see
// write_tracker.h): it watches its own text, and the variable references
// and constants it was built from were themselves cached, with their bytes
// watched, in the same epoch.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "values/number.h"

namespace kvo {

struct Interpreter;
struct CompiledExpression;

// Runs a decoded numeric expression (chosen by its shape when it is decoded,
// see chain_runners.h); leaves pos after it.
using NumberRunner = Number (*)(Interpreter& in, CompiledExpression& entry, uint16_t& pos);

struct ExpressionStep {
  enum Kind : uint8_t {
    // Operands, each after the room check: the value becomes the current one.
    kRealVariable,     // the five-byte slot at address
    kIntegerVariable,  // the four-byte integer at address
    kConstant,         // value
    kTextOperand,      // evaluated from the text at address, expected to end at end and to
                       // give a string when op is 1; resume frames number code; nesting
                       // depth offset depth
    kStringVariable,   // the string whose descriptor is at address
    kStringLiteral,    // the code bytes of text at address, copied to the string accumulator
    kQuotedLiteral,    // the same for a literal with doubled quotes, each pair copied as one
    kNullaryFunction,  // the numeric function of no operand whose token is op (PAGE, TOP, ...),
                       // its text (if any) at address
    // Binary operators: op indexes the operator table, code is the pending
    // operand's operator code (the operator byte, or a comparison's relation).
    kPush,                  // push the current value as pending
    kApply,                 // pop the pending operand, apply op to it and the current value
    kApplyRealVariable,     // push, read the real variable at address, pop, apply
    kApplyIntegerVariable,  // push, read the integer variable at address, pop, apply
    kApplyConstant,         // push, take value, pop, apply
    kPushString,            // push the current string as pending
    kConcatenate,           // the pending string and the current one
    kCompareStrings,        // the pending string with the current one, relation code
    // Unary operations on the current value.
    kNegate,
    kNot,
    kFunction,  // the function number op of the unary function table
    kLength,    // LEN of the current string
    kAsc,       // ASC of the current string
    kByteAt,    // ?: the byte at the current value's address
    kWordAt,    // !: the four-byte integer there
    kStringAt,  // $: the string there, up to CR, copied to the string accumulator
    // One-subscript elements (type code in code, array descriptor at address).
    kElementBegin,  // the array must be dimensioned; the subscript follows (its end step
                    // numbered end; op kSumSubscript for an integer variable plus or minus an
                    // integer constant)
    kElementEnd,    // read the element the subscript (the current value) selects
    // The same three steps for a subscript that is one variable (its value at
    // end) or constant (value).
    kElementOfRealVariable,
    kElementOfIntegerVariable,
    kElementOfConstant,
    // Elements with op subscripts (two or more), as element_reference
    // takes them: the room check and the dimension count before the first
    // subscript; after each subscript (dimension op) its check; then the
    // element. When the count is not op, the element is read from the text
    // at value.word (its '('), at nesting depth offset depth, to raise the
    // error the text raises, and the run goes on after the step numbered end.
    kElementsBegin,
    kSubscript,
    kElementsEnd,
  };
  static constexpr uint8_t kSumSubscript = 1;
  Kind kind = kConstant;
  uint8_t op = 0;
  uint8_t code = 0;
  uint8_t depth = 0;
  uint16_t address = 0;
  uint16_t end = 0;
  Number value;
};

// One level of the evaluator's nesting around a text operand.
struct ResumeFrame {
  enum Kind : uint8_t {
    kOperandOf,  // the first operand of an expression of operators above level `limit`
    kRightOf,    // the right side of operator op (relation code), in an expression above `limit`
    kRightOfString,  // the same with a string pending
    kBracket,    // inside brackets
    kNegate,     // the operand of unary minus
    kPlus,       // the operand of unary plus
    kNot,        // the operand of NOT
    kFunction,   // the operand of unary function op
    kLength,     // the operand of LEN
    kAsc,        // the operand of ASC
    kIndirection,  // the address operand of unary indirection op ('?', '!' or '$')
  };
  Kind kind = kOperandOf;
  uint8_t limit = 0;
  uint8_t op = 0;
  uint8_t code = 0;
  uint8_t depth = 0;  // the nesting depth offset the frame's own loop runs at
};

struct ResumePoint {
  static constexpr int kMaxFrames = 8;
  uint8_t frame_count = 0;
  std::array<ResumeFrame, kMaxFrames> frames;
};

// The commonest expressions, run without the general step loop: a chain
// of one operand (a variable, a constant, or an element whose subscript is
// one of those: steps[0]) and binary operators each applied to a variable
// or constant (fused apply steps, all the others), as in K%+1, A<B or
// I%+I%+3. The shortest, a variable or constant with at most one such
// operator, take the shortest path. Two chains joined by an operator whose
// right side is the second chain (U%<1 OR U%>38, X%(J%)+DX%(J%): a push
// at step `join`, the second chain, the operator's apply step last) run
// without the step loop too. A segment is a chain whose operand may also be
// an element whose subscripts are chains (B%(J%+1), B%(P%,Q%)<>0): one
// segment, or two joined as two chains are (B%(J%)>B%(J%+1)).
enum class ExpressionShape : uint8_t { kSteps, kChain, kShortChain, kTwoChains, kSegment, kTwoSegments };

struct CompiledExpression {
  static constexpr int kMaxSteps = 40;
  static constexpr int kMaxResumePoints = 3;
  // epoch, text and compiled lie together, so that the test whether the
  // entry may run for text in an epoch is one 64-bit comparison (key_for).
  uint32_t epoch = 0;  // 0: empty; entries with compiled false remember a failed try
  uint16_t text = 0;
  bool compiled = false;
  uint8_t key_spare = 0;  // always 0
  uint16_t end = 0;
  // The runner's pushes stay clear of the watched text while the stack
  // pointer is at least this.
  uint32_t lowest_stack = 0;
  uint8_t step_count = 0;
  uint8_t depth = 0;  // the deepest nesting depth offset the text reaches
  uint8_t resume_count = 0;
  bool is_string = false;  // the result
  ExpressionShape shape = ExpressionShape::kSteps;
  uint8_t join = 0;  // kTwoChains: the push between the two chains
  // Runs of the entry under way (an FN in a text operand may come back to
  // it): a running entry is not decoded again.
  uint16_t running = 0;
  NumberRunner run_number = nullptr;  // set whenever compiled is
  std::array<ExpressionStep, kMaxSteps> steps;
  std::array<ResumePoint, kMaxResumePoints> resumes;

  // The key of a compiled entry for text in epoch, and this entry's.
  static constexpr uint64_t key_for(uint32_t epoch, uint16_t text) {
    return uint64_t(epoch) | uint64_t(text) << 32 | uint64_t(1) << 48;
  }
  uint64_t key() const {
    uint64_t k;
    std::memcpy(&k, &epoch, sizeof k);
    return k;
  }
};
static_assert(offsetof(CompiledExpression, text) == 4 && offsetof(CompiledExpression, compiled) == 6 &&
                  offsetof(CompiledExpression, key_spare) == 7 && sizeof(bool) == 1,
              "the key's fields lie in its 64 bits as key_for packs them");
static_assert(std::endian::native == std::endian::little, "key_for packs the fields little-endian");

class ExpressionCache {
 public:
  CompiledExpression& slot(uint16_t text) { return entries_[text & (entries_.size() - 1)]; }
  void clear() { entries_.fill({}); }

 private:
  std::array<CompiledExpression, 512> entries_{};
};

}  // namespace kvo
