#include "values/chain_runners.h"

#include <array>
#include <bit>
#include <cstring>
#include <utility>

#include "core/interpreter.h"
#include "values/expression_tables.h"
#include "values/pending_operand.h"

namespace kvo {
namespace {

// Where an operand of a short chain comes from.
enum class Source : uint8_t { kRealVariable, kIntegerVariable, kConstant };
constexpr int kSources = 3;

// An operand's value. A variable's bytes are read straight from memory:
// its runner is chosen only for a slot that does not wrap round the end
// of memory (fits_unwrapped).
template <Source S>
[[gnu::always_inline]] inline Number operand_value(const BasicMemory& mem, const ExpressionStep& s) {
  if constexpr (S == Source::kConstant) {
    return s.value;
  } else {
    const uint8_t* const at = mem.base() + s.address;
    uint32_t word;
    std::memcpy(&word, at, 4);
    if constexpr (S == Source::kRealVariable) return Number{word, at[4]};
    return int_value(int32_t(word));
  }
}
constexpr bool fits_unwrapped(Source source, uint16_t address) {
  switch (source) {
    case Source::kRealVariable: return address <= 0x10000 - 5;
    case Source::kIntegerVariable: return address <= 0x10000 - 4;
    default: return true;
  }
}

// An operator as its integer case computes it; comparisons one per relation.
enum class Path : uint8_t {
  kAdd, kSubtract, kMultiply, kAnd, kOr, kEor, kDiv, kMod,
  kLess, kEqual, kGreater, kLessOrEqual, kGreaterOrEqual, kNotEqual,
  kOther,  // no integer case: straight to the general operator
};
constexpr int kPaths = int(Path::kOther) + 1;

// The integer case of an operator, where two integer operands give the
// very bits the general operator gives: false when it does not apply.
template <Path P>
[[gnu::always_inline]] inline bool integer_case(Number a, Number b, int32_t& result) {
  if ((a.exponent | b.exponent) != 0) return false;
  const int32_t x = a.as_int(), y = b.as_int();
  int32_t r;
  if constexpr (P == Path::kAdd) {
    if (__builtin_add_overflow(x, y, &r)) return false;
  } else if constexpr (P == Path::kSubtract) {
    if (__builtin_sub_overflow(x, y, &r)) return false;
  } else if constexpr (P == Path::kMultiply) {
    // A product of -2^31 becomes a real, as every magnitude of 2^31 does.
    if (__builtin_mul_overflow(x, y, &r) || r == INT32_MIN) return false;
  } else if constexpr (P == Path::kAnd) {
    r = x & y;
  } else if constexpr (P == Path::kOr) {
    r = x | y;
  } else if constexpr (P == Path::kEor) {
    r = x ^ y;
  } else if constexpr (P == Path::kDiv) {
    const uint32_t q = integer_quotient(x, y).quotient;
    r = int32_t((x < 0) != (y < 0) ? 0u - q : q);
  } else if constexpr (P == Path::kMod) {
    const uint32_t m = integer_quotient(x, y).remainder;
    r = int32_t(x < 0 ? 0u - m : m);
  } else if constexpr (P == Path::kLess) {
    r = -int32_t(x < y);
  } else if constexpr (P == Path::kEqual) {
    r = -int32_t(x == y);
  } else if constexpr (P == Path::kGreater) {
    r = -int32_t(x > y);
  } else if constexpr (P == Path::kLessOrEqual) {
    r = -int32_t(x <= y);
  } else if constexpr (P == Path::kGreaterOrEqual) {
    r = -int32_t(x >= y);
  } else if constexpr (P == Path::kNotEqual) {
    r = -int32_t(x != y);
  } else {
    return false;
  }
  result = r;
  return true;
}

// Numbers as the runners return them: one 64-bit word, the exponent in
// bits 32 to 39. Returned field by field, a Number computed two ways is
// merged piece by piece (masks and shifts, registers saved) and the
// general operator's call is no tail call.
[[gnu::always_inline]] inline uint64_t bits_of(Number n) { return n.word | uint64_t(n.exponent) << 32; }
[[gnu::always_inline]] inline Number number_of(uint64_t bits) {
  static_assert(sizeof(Number) == sizeof(uint64_t));
  return std::bit_cast<Number>(bits);
}

// The operator of a one-operator chain on operands that are not both
// integers (or whose integer case does not apply). The operands are read
// again (the pending operand lies above every variable), so that the fast
// path keeps nothing for this call and ends in a jump to it.
template <Source First, Source Right>
[[gnu::noinline]] uint64_t general_case(const Interpreter& in, const CompiledExpression& entry) {
  const ExpressionStep& step = entry.steps[1];
  return bits_of(apply_binary_operator(step.op, step.code, operand_value<First>(in.mem, entry.steps[0]),
                                       operand_value<Right>(in.mem, step)));
}

// The operator: the integer case inline, the rest out of line.
template <Source First, Source Right, Path P>
[[gnu::always_inline]] inline Number apply_path(const Interpreter& in, const CompiledExpression& entry, Number left,
                                                Number right) {
  int32_t r;
  const uint64_t bits = integer_case<P>(left, right, r) ? uint32_t(r) : general_case<First, Right>(in, entry);
  return number_of(bits);
}

// A watched byte lay under the pending operand: its write is noted (the
// epoch moves on) before the operator, as store_pending_operand does. The
// operands are read again (the pending operand lies above every variable),
// so that the fast path keeps nothing for this call; they are read before
// the note, since the epoch's wrap clears every entry.
template <Source First, Source Right>
[[gnu::noinline, gnu::cold]] Number noted_then_applied(Interpreter& in, const CompiledExpression& entry, uint16_t at) {
  const ExpressionStep& step = entry.steps[1];
  const uint8_t op = step.op, code = step.code;
  const Number left = operand_value<First>(in.mem, entry.steps[0]), right = operand_value<Right>(in.mem, step);
  in.mem.writes().note_unwrapped(at, 6);
  return apply_binary(op, code, left, right);
}

// A short chain near the stack's limit (either room check may fail, or the
// pending operand may wrap round the end of memory): every check in turn,
// as the general steps make them.
[[gnu::noinline, gnu::cold]] Number short_chain_near_limit(Interpreter& in, CompiledExpression& entry,
                                                           uint16_t& pos) {
  const ExpressionStep& first = entry.steps[0];
  operand_room_check(in);
  const Number left = first.kind == ExpressionStep::kRealVariable      ? real_slot(in.mem, first.address)
                      : first.kind == ExpressionStep::kIntegerVariable ? int_value(int32_t(in.mem.dword(first.address)))
                                                                       : first.value;
  pos = entry.end;
  if (entry.step_count == 1) return left;
  const ExpressionStep& s = entry.steps[1];
  const Number right = s.kind == ExpressionStep::kApplyRealVariable      ? real_slot(in.mem, s.address)
                       : s.kind == ExpressionStep::kApplyIntegerVariable ? int_value(int32_t(in.mem.dword(s.address)))
                                                                         : s.value;
  const uint32_t pushed = moved_stack_pointer(in.sp, -6);
  if (!stack_room_below(in, pushed)) no_room_after_pending(in, pushed, left, s.code);
  store_pending_operand(in.mem, uint16_t(pushed), left, s.code);
  return apply_binary(s.op, s.code, left, right);
}

// A variable or constant alone.
template <Source First>
Number run_operand(Interpreter& in, CompiledExpression& entry, uint16_t& pos) {
  operand_room_check(in);
  pos = entry.end;
  return operand_value<First>(in.mem, entry.steps[0]);
}

// A variable or constant, an operator, a variable or constant. The right
// operand and the pending operand's place are read before the pending
// operand is stored (the stores could alias everything read after them);
// pos is set before the operator, so that the operator is the last thing
// done (an error abandons pos).
template <Source First, Source Right, Path P>
Number run_one_operator(Interpreter& in, CompiledExpression& entry, uint16_t& pos) {
  const uint32_t sp = in.sp;
  if (!room_for_pending_operand(in, sp)) [[unlikely]] return short_chain_near_limit(in, entry, pos);
  BasicMemory& mem = in.mem;
  const ExpressionStep& step = entry.steps[1];
  const Number left = operand_value<First>(mem, entry.steps[0]);
  const Number right = operand_value<Right>(mem, step);
  const uint8_t code = step.code;
  pos = entry.end;
  const uint16_t at = uint16_t(sp - 6);
  put_pending_bytes(mem, at, left, code);
  if (mem.writes().watches_unwrapped(at, 6)) [[unlikely]] return noted_then_applied<First, Right>(in, entry, at);
  return apply_path<First, Right, P>(in, entry, left, right);
}

// The runners of one operator, by first operand, right operand and path.
template <Source First, Source Right, size_t... P>
constexpr std::array<NumberRunner, kPaths> runners_of_paths(std::index_sequence<P...>) {
  return {&run_one_operator<First, Right, Path(P)>...};
}
template <Source First>
constexpr std::array<std::array<NumberRunner, kPaths>, kSources> runners_of_right() {
  const auto paths = std::make_index_sequence<kPaths>();
  return {runners_of_paths<First, Source::kRealVariable>(paths), runners_of_paths<First, Source::kIntegerVariable>(paths),
          runners_of_paths<First, Source::kConstant>(paths)};
}
constexpr std::array<std::array<std::array<NumberRunner, kPaths>, kSources>, kSources> kOneOperatorRunners = {
    runners_of_right<Source::kRealVariable>(), runners_of_right<Source::kIntegerVariable>(),
    runners_of_right<Source::kConstant>()};
constexpr std::array<NumberRunner, kSources> kOperandRunners = {
    &run_operand<Source::kRealVariable>, &run_operand<Source::kIntegerVariable>, &run_operand<Source::kConstant>};

Source source_of(ExpressionStep::Kind kind) {
  switch (kind) {
    case ExpressionStep::kRealVariable:
    case ExpressionStep::kApplyRealVariable: return Source::kRealVariable;
    case ExpressionStep::kIntegerVariable:
    case ExpressionStep::kApplyIntegerVariable: return Source::kIntegerVariable;
    default: return Source::kConstant;
  }
}

// The path of operator op (an index into kBinaryOperators) with its
// pending operand's code (a comparison's relation bits).
Path path_of(uint8_t op, uint8_t code) {
  if (op >= std::size(kBinaryOperators)) return Path::kOther;
  const BinaryOperator& o = kBinaryOperators[op];
  if (o.apply == nullptr) {
    constexpr uint8_t kLessBit = relation_bit('<'), kEqualBit = relation_bit('='), kGreaterBit = relation_bit('>');
    switch (code) {
      case kLessBit: return Path::kLess;
      case kEqualBit: return Path::kEqual;
      case kGreaterBit: return Path::kGreater;
      case kLessBit | kEqualBit: return Path::kLessOrEqual;
      case kGreaterBit | kEqualBit: return Path::kGreaterOrEqual;
      case kLessBit | kGreaterBit: return Path::kNotEqual;
      default: return Path::kOther;
    }
  }
  switch (o.byte) {
    case '+': return Path::kAdd;
    case '-': return Path::kSubtract;
    case '*': return Path::kMultiply;
    case tok::kAnd: return Path::kAnd;
    case tok::kOr: return Path::kOr;
    case tok::kEor: return Path::kEor;
    case tok::kDiv: return Path::kDiv;
    case tok::kMod: return Path::kMod;
    default: return Path::kOther;
  }
}

}  // namespace

NumberRunner number_runner_for(const CompiledExpression& entry) {
  switch (entry.shape) {
    case ExpressionShape::kShortChain: {
      const Source first = source_of(entry.steps[0].kind);
      if (!fits_unwrapped(first, entry.steps[0].address)) return &run_chain;
      if (entry.step_count == 1) return kOperandRunners[size_t(first)];
      const ExpressionStep& s = entry.steps[1];
      const Source right = source_of(s.kind);
      if (!fits_unwrapped(right, s.address)) return &run_chain;
      return kOneOperatorRunners[size_t(first)][size_t(right)][size_t(path_of(s.op, s.code))];
    }
    case ExpressionShape::kChain: return &run_chain;
    case ExpressionShape::kTwoChains: return &run_two_chains;
    case ExpressionShape::kSegment: return &run_segment;
    case ExpressionShape::kTwoSegments: return &run_two_segments;
    case ExpressionShape::kSteps: break;
  }
  return &run_decoded_steps;
}

}  // namespace kvo
