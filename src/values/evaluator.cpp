#include "values/evaluator.h"

#include <array>
#include <cstring>

#include "core/errors.h"
#include "core/formats.h"
#include "core/tokens.h"
#include "exec/machine_stack.h"
#include "exec/procedures.h"
#include "values/arrays.h"
#include "values/chain_runners.h"
#include "values/expression_decoder.h"
#include "values/expression_tables.h"
#include "values/functions.h"
#include "values/indirection.h"
#include "values/number_format.h"
#include "values/pending_operand.h"
#include "values/variables.h"

namespace kvo {
namespace {

constexpr uint8_t kQuote = '"';

// Counts a nested expression or prefix operand for as long as it is being
// evaluated. Nesting deeper than the host stack allows is "No room", like
// the machine stack's own limit, which ordinary programs reach first.
class Nesting {
 public:
  explicit Nesting(Interpreter& in) : in_(in) {
    if (in_.expression_depth >= in_.max_expression_depth) signal_error(err::kNoRoom);
    ++in_.expression_depth;
  }
  ~Nesting() { --in_.expression_depth; }
  Nesting(const Nesting&) = delete;
  Nesting& operator=(const Nesting&) = delete;

 private:
  Interpreter& in_;
};

// Pending numeric left operand: see pending_operand.h.
[[gnu::always_inline]] inline void push_number(Interpreter& in, Number n, uint8_t op_code) {
  in.sp = moved_stack_pointer(in.sp, -6);
  store_pending_operand(in.mem, uint16_t(in.sp), n, op_code);
}
[[gnu::always_inline]] inline Number pop_number(Interpreter& in) {
  const uint16_t at = uint16_t(in.sp);
  const Number n{in.mem.dword(uint16_t(at + 2)), in.mem.byte(uint16_t(at + 1))};
  in.sp = moved_stack_pointer(in.sp, 6);
  return n;
}


int compare_bytes(const BasicMemory& mem, uint16_t a, uint8_t a_length, uint16_t b, uint8_t b_length) {
  const uint8_t common = a_length < b_length ? a_length : b_length;
  for (uint8_t i = 0; i < common; ++i) {
    const uint8_t x = mem.byte(uint16_t(a + i)), y = mem.byte(uint16_t(b + i));
    if (x != y) return x < y ? -1 : 1;
  }
  return a_length < b_length ? -1 : a_length == b_length ? 0 : 1;
}

// Left string on the stack + right string: the right one moves up first (it
// may already sit in the accumulator), then the left one comes under it.
StringRef concatenate(Interpreter& in, StringRef right) {
  const uint8_t left_length = waiting_string_length(in);
  if (left_length + right.length > kMaxStringLength) signal_error(err::kStringTooLong);
  in.mem.copy(uint16_t(kStringAccumulator + left_length), right.address, right.length);
  in.mem.copy(kStringAccumulator, waiting_string_bytes(in), left_length);
  drop_waiting_string(in);
  return {kStringAccumulator, uint8_t(left_length + right.length)};
}

// pos just after the first of '<', '=', '>': takes an optional second,
// different one (spaces allowed between). The same one twice is an error.
uint8_t read_relation(const BasicMemory& mem, uint16_t& pos, uint8_t first) {
  uint8_t relation = relation_bit(first);
  uint16_t at = pos;
  skip_spaces(mem, at);
  const uint8_t second = relation_bit(mem.byte(at));
  if (second == 0) return relation;
  if (second == relation) signal_error(err::kSyntax);
  pos = uint16_t(at + 1);
  return relation | second;
}

Value binary_expression(Interpreter& in, uint16_t& pos, uint8_t limit);

// A numeric operator's end, once its right side is known: the pending left
// operand comes off the machine stack.
Value finish_numeric_operator(Interpreter& in, const BinaryOperator& op, uint8_t relation, const Value& right) {
  if (right.is_string) signal_error(err::kTypeMismatch);
  const Number a = pop_number(in);
  if (!op.apply) return Value::of(truth((relation_of_order(compare(a, right.number)) & relation) != 0));
  return Value::of(op.apply(a, right.number));
}

// The relation of the pending string to right.
Number compare_with_waiting_string(Interpreter& in, uint8_t relation, StringRef right) {
  const int order =
      compare_bytes(in.mem, waiting_string_bytes(in), waiting_string_length(in), right.address, right.length);
  drop_waiting_string(in);
  return truth((relation_of_order(order) & relation) != 0);
}

// A string operator's end, once its right side is known.
Value finish_string_operator(Interpreter& in, const BinaryOperator& op, uint8_t relation, const Value& right) {
  if (!right.is_string) signal_error(err::kTypeMismatch);
  if (op.apply) return Value::of(concatenate(in, right.string));
  return Value::of(compare_with_waiting_string(in, relation, right.string));
}

// Applies op to left and the right operand read now (operators above op's
// level only), the left operand waiting on the machine stack meanwhile.
Value apply_operator(Interpreter& in, uint16_t& pos, const BinaryOperator& op, uint8_t relation, Value left) {
  const uint8_t op_code = op.apply ? op.byte : relation;
  if (!left.is_string) {
    push_number(in, left.number, op_code);
    return finish_numeric_operator(in, op, relation, binary_expression(in, pos, op.level));
  }
  push_string(in, left.string, op_code);
  return finish_string_operator(in, op, relation, binary_expression(in, pos, op.level));
}

// The operators of levels above limit after the operand left, applied left
// to right as their right operands become known (last: the level of the
// operator applied last, kOperandLevel after an operand). An operator stops
// the expression when the level structure could not have reached it: a
// level above the one just applied (its operand returned early), a second
// comparison, or a numeric operator after a string.
Value binary_operators(Interpreter& in, uint16_t& pos, uint8_t limit, Value left, uint8_t last) {
  for (;;) {
    uint16_t at = pos;
    skip_spaces(in.mem, at);
    const uint8_t byte = in.mem.byte(at);
    const BinaryOperator* op = operator_for(byte);
    if (op == nullptr || op->level <= limit || op->level > last) break;
    if (op->level == last && op->level == kComparisonLevel) break;
    if (left.is_string && op->level != kComparisonLevel && op->byte != '+') break;
    pos = uint16_t(at + 1);
    const uint8_t relation = op->apply ? 0 : read_relation(in.mem, pos, byte);
    left = apply_operator(in, pos, *op, relation, left);
    last = op->level;
  }
  return left;
}

Value binary_expression(Interpreter& in, uint16_t& pos, uint8_t limit) {
  const Value left = evaluate_operand(in, pos);
  return binary_operators(in, pos, limit, left, kOperandLevel);
}

Number hex_constant(const BasicMemory& mem, uint16_t& pos) {
  uint32_t value = 0;
  int digits = 0;
  for (;; ++pos, ++digits) {
    const uint8_t c = mem.byte(pos);
    uint32_t d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else {
      break;
    }
    value = (value << 4) | d;
  }
  if (digits == 0) signal_error(err::kBadHex);
  return int_value(int32_t(value));
}

// pos after the opening quote; "" inside stands for one quote.
StringRef string_literal(Interpreter& in, uint16_t& pos) {
  int length = 0;
  for (;;) {
    uint8_t c = in.mem.byte(pos++);
    if (c == kCR) signal_error(err::kMissingQuote);
    if (c == kQuote) {
      if (in.mem.byte(pos) != kQuote) break;
      ++pos;
    }
    if (length == kMaxStringLength) signal_error(err::kStringTooLong);
    in.mem.set_byte(uint16_t(kStringAccumulator + length++), c);
  }
  return {kStringAccumulator, uint8_t(length)};
}

// A literal with doubled quotes, of length bytes once they are single,
// from text (after its opening quote), as string_literal copies it.
StringRef quoted_literal(Interpreter& in, uint16_t text, uint8_t length) {
  for (uint8_t i = 0; i < length; ++i) {
    const uint8_t c = in.mem.byte(text++);
    if (c == kQuote) ++text;
    in.mem.set_byte(uint16_t(kStringAccumulator + i), c);
  }
  return {kStringAccumulator, length};
}

// A decimal constant in the text, read once per text position while its
// bytes stay as they are (the reader looks at most two bytes past the end).
Number numeric_constant(Interpreter& in, uint16_t& pos) {
  if (!in.caches.enabled() || !is_cached_text(pos, in.sp)) return read_number(in.mem, pos);
  WriteTracker& writes = in.mem.writes();
  if (const ConstantCacheEntry* e = in.caches.constant_at(writes, pos)) {
    pos = e->end;
    return e->value;
  }
  const uint32_t epoch = writes.epoch();
  const uint16_t text = pos;
  const Number value = read_number(in.mem, pos);
  writes.watch(text, uint16_t(pos - text) + 3u);
  in.caches.remember(ConstantCacheEntry{epoch, text, pos, value});
  return value;
}

Value read_reference(Interpreter& in, VariableRef ref) {
  switch (ref.type) {
    case type_code::kStringVariable:
      return Value::of(StringRef{in.mem.word(uint16_t(ref.address + 2)), in.mem.byte(ref.address)});
    case type_code::kStringAtAddress: return Value::of(read_string_at(in, ref.address));
    default: return Value::of(load_numeric(in, ref));
  }
}

Value variable_operand(Interpreter& in, uint16_t& pos) {
  const Lookup l = find_variable(in, pos);
  if (l.found()) return read_reference(in, l.ref);
  if (l.status == LookupStatus::kNotAName) signal_error(err::kSyntax);
  if (undefined_names_read_as_p(in)) return Value::of(undefined_name_value(in, pos));
  signal_error(err::kNoSuchVariable);
}

Number numeric(const Value& v) {
  if (v.is_string) signal_error(err::kTypeMismatch);
  return v.number;
}

// Operands that read another operand or expression first.
Value prefix_operand(Interpreter& in, uint16_t& pos, uint8_t c) {
  switch (c) {
    case '-': ++pos; return Value::of(negate(numeric(evaluate_operand(in, pos))));
    case '+': ++pos; return Value::of(numeric(evaluate_operand(in, pos)));
    case '$':
    case '!':
    case '?': return read_reference(in, unary_indirection(in, pos));
    default: ++pos; return call_function(in, c, pos);
  }
}

StringRef string_of(const Value& v) {
  if (!v.is_string) signal_error(err::kTypeMismatch);
  return v.string;
}
Number asc_of(const Interpreter& in, StringRef s) { return int_value(s.length == 0 ? -1 : in.mem.byte(s.address)); }

// Unary indirection once its address operand is known, as
// unary_indirection and read_reference take it.
uint16_t address_of(const Value& v) { return uint16_t(to_int32(numeric(v))); }
Value indirection_value(Interpreter& in, uint8_t op, uint16_t address) {
  switch (op) {
    case '?': return Value::of(int_value(in.mem.byte(address)));
    case '!': return Value::of(int_value(int32_t(in.mem.dword(address))));
    default: return Value::of(read_string_at(in, address));
  }
}

// Carries on from the text after a text operand of a decoded expression
// gave v and left pos: through the evaluator's nesting at that point,
// innermost first, as the evaluator would have gone on.
Value resume_from_text(Interpreter& in, const ResumePoint& point, uint32_t depth, Value v, uint16_t& pos) {
  for (int i = point.frame_count - 1; i >= 0; --i) {
    const ResumeFrame& f = point.frames[i];
    in.expression_depth = depth + f.depth;
    switch (f.kind) {
      case ResumeFrame::kOperandOf: v = binary_operators(in, pos, f.limit, v, kOperandLevel); break;
      case ResumeFrame::kRightOf: {
        const BinaryOperator& op = kBinaryOperators[f.op];
        v = finish_numeric_operator(in, op, f.code, v);
        v = binary_operators(in, pos, f.limit, v, op.level);
        break;
      }
      case ResumeFrame::kRightOfString: {
        const BinaryOperator& op = kBinaryOperators[f.op];
        v = finish_string_operator(in, op, f.code, v);
        v = binary_operators(in, pos, f.limit, v, op.level);
        break;
      }
      case ResumeFrame::kBracket: expect_close_bracket(in, pos); break;
      case ResumeFrame::kLength: v = Value::of(int_value(string_of(v).length)); break;
      case ResumeFrame::kAsc: v = Value::of(asc_of(in, string_of(v))); break;
      case ResumeFrame::kIndirection: v = indirection_value(in, f.op, address_of(v)); break;
      case ResumeFrame::kNegate: v = Value::of(negate(numeric(v))); break;
      case ResumeFrame::kPlus: v = Value::of(numeric(v)); break;
      case ResumeFrame::kNot: v = Value::of(int_value(~to_int32(numeric(v)))); break;
      case ResumeFrame::kFunction: v = Value::of(kUnaryFunctions[f.op].apply(numeric(v))); break;
    }
  }
  in.expression_depth = depth;
  return v;
}

// The pending operand of a fused step: written below the stack pointer as
// push_number writes it, then read back at once (the right operand, a
// variable or a constant, writes nothing), so only the bytes and the room
// check made with the lower stack pointer remain.
// The room test is taken before the store (which could alias everything
// read after it), its outcome acted on after.
[[gnu::always_inline]] inline void write_pending_operand(Interpreter& in, Number left, uint8_t op_code) {
  const uint32_t pushed = moved_stack_pointer(in.sp, -6);
  const bool room = stack_room_below(in, pushed);
  store_pending_operand(in.mem, uint16_t(pushed), left, op_code);
  if (!room) [[unlikely]] no_room_for_operand(in, pushed);
}

// An element's room check and its array's, before the subscript (whose
// own room check, with nothing changed between, is this one).
inline void begin_element(const Interpreter& in, const ExpressionStep& s) {
  check_stack_room(in);
  check_dimensioned(in, VariableRef{s.address, s.code});
}
// Out of line and flattened: one copy, with the array code inline in it.
[[gnu::noinline, gnu::flatten]] Number element_value(const Interpreter& in, const ExpressionStep& s, Number subscript) {
  return load_numeric(in, single_subscript_element(in, VariableRef{s.address, s.code}, to_int32(subscript)));
}
// element_value, the commonest element read in a few loads.
[[gnu::always_inline]] inline Number element_number(const Interpreter& in, const ExpressionStep& s, Number subscript) {
  if (subscript.is_int()) [[likely]] {
    const uint16_t at = quick_single_element(in.mem, VariableRef{s.address, s.code}, subscript.as_int());
    if (at != 0) [[likely]]
      return quick_element_number(in.mem, at, s.code);
  }
  return element_value(in, s, subscript);
}

// An element whose subscript is one variable or constant, after its room
// check (and its array's), step by step.
[[gnu::noinline]] Number element_by_steps(const Interpreter& in, const ExpressionStep& s) {
  begin_element(in, s);
  switch (s.kind) {
    case ExpressionStep::kElementOfRealVariable: return element_value(in, s, load_number(in.mem, s.end));
    case ExpressionStep::kElementOfIntegerVariable:
      return element_value(in, s, int_value(int32_t(in.mem.dword(s.end))));
    default: return element_value(in, s, s.value);
  }
}
// The same when nothing fails and nothing wraps: the subscript read first,
// which has no effect, so that one test of the array makes both of its
// checks. Anything else goes the steps' way from the start (the room check
// again, which changes nothing), so that this path keeps nothing across a
// call. Out of line, to leave a chain's variables and constants a short
// path.
[[gnu::noinline]] Number chain_element(const Interpreter& in, const ExpressionStep& s) {
  const uint8_t* const m = in.mem.base();
  if (!stack_room_below(in, in.sp) || s.end > 0x10000 - 5) [[unlikely]]
    return element_by_steps(in, s);
  int32_t subscript;
  if (s.kind == ExpressionStep::kElementOfIntegerVariable) {
    std::memcpy(&subscript, m + s.end, 4);
  } else if (s.kind == ExpressionStep::kElementOfRealVariable && m[s.end + 4] == 0) {
    std::memcpy(&subscript, m + s.end, 4);
  } else if (s.kind == ExpressionStep::kElementOfConstant && s.value.is_int()) {
    subscript = s.value.as_int();
  } else {
    return element_by_steps(in, s);
  }
  const uint16_t at = quick_single_element(in.mem, VariableRef{s.address, s.code}, subscript);
  if (at == 0) [[unlikely]]
    return element_by_steps(in, s);
  return quick_element_number(in.mem, at, s.code);
}

// The value of a numeric or string element.
Value element_value_of(const Interpreter& in, VariableRef element) {
  if (element.type == type_code::kStringVariable)
    return Value::of(StringRef{in.mem.word(uint16_t(element.address + 2)), in.mem.byte(element.address)});
  return Value::of(load_numeric(in, element));
}

// An element whose array has another number of dimensions than the text
// has subscripts, read from the text as the evaluator reads it (which ends
// in "Missing ," or "Missing )" once the subscripts the text reads have been
// read). Counted as a run of the entry, since its subscripts may use the
// expression cache.
[[gnu::noinline]] Value element_from_text(Interpreter& in, CompiledExpression& entry, const ExpressionStep& s,
                                          uint32_t depth) {
  struct Restore {
    Interpreter& in;
    CompiledExpression& entry;
    uint32_t depth;
    ~Restore() {
      in.expression_depth = depth;
      --entry.running;
    }
  } restore{in, entry, in.expression_depth};
  ++entry.running;
  in.expression_depth = depth + s.depth;
  uint16_t at = uint16_t(s.value.word);
  return element_value_of(in, element_reference(in, VariableRef{s.address, s.code}, at));
}

// The steps, with the memory effects of evaluating the text: the room check
// before each operand, the pending operands pushed and popped. Leaves pos
// after the expression. Only text operands look at the nesting depth (the
// expression itself counts one, as evaluate() does) or can run the entry
// again from an FN body, so only then is the run counted, and an error
// leaves the count as the evaluator's own unwinding leaves it.
Value run_steps(Interpreter& in, CompiledExpression& entry, uint16_t& pos, uint32_t depth) {
  BasicMemory& mem = in.mem;
  Number left;
  StringRef string;
  // The element with several subscripts under way (the decoder nests none).
  int dimensions = 0;
  uint32_t index = 0;
  const ExpressionStep* s = entry.steps.data();
  for (const ExpressionStep* const last = s + entry.step_count; s != last; ++s) {
    switch (s->kind) {
      case ExpressionStep::kRealVariable:
        check_stack_room(in);
        left = load_number(mem, s->address);
        break;
      case ExpressionStep::kIntegerVariable:
        check_stack_room(in);
        left = int_value(int32_t(mem.dword(s->address)));
        break;
      case ExpressionStep::kConstant:
        check_stack_room(in);
        left = s->value;
        break;
      case ExpressionStep::kTextOperand: {
        in.expression_depth = depth + s->depth;
        uint16_t at = s->address;
        const Value v = evaluate_operand(in, at);
        in.expression_depth = depth;
        if (v.is_string != (s->op != 0) || at != s->end || mem.writes().epoch() != entry.epoch) [[unlikely]] {
          // The text goes its own way from here, and next time from the start.
          entry.compiled = false;
          pos = at;
          return resume_from_text(in, entry.resumes[s->code], depth, v, pos);
        }
        left = v.number;
        string = v.string;
        break;
      }
      case ExpressionStep::kStringVariable:
        check_stack_room(in);
        string = {mem.word(uint16_t(s->address + 2)), mem.byte(s->address)};
        break;
      case ExpressionStep::kStringLiteral:
        check_stack_room(in);
        mem.copy(kStringAccumulator, s->address, s->code);
        string = {kStringAccumulator, s->code};
        break;
      case ExpressionStep::kQuotedLiteral:
        check_stack_room(in);
        string = quoted_literal(in, s->address, s->code);
        break;
      case ExpressionStep::kNullaryFunction: {
        check_stack_room(in);
        uint16_t at = s->address;
        left = call_function(in, s->op, at).number;
        break;
      }
      case ExpressionStep::kPushString: push_string(in, string, s->code); break;
      case ExpressionStep::kConcatenate: string = concatenate(in, string); break;
      case ExpressionStep::kCompareStrings: left = compare_with_waiting_string(in, s->code, string); break;
      case ExpressionStep::kLength: left = int_value(string.length); break;
      case ExpressionStep::kAsc: left = asc_of(in, string); break;
      case ExpressionStep::kByteAt: left = int_value(mem.byte(uint16_t(to_int32(left)))); break;
      case ExpressionStep::kWordAt: left = int_value(int32_t(mem.dword(uint16_t(to_int32(left))))); break;
      case ExpressionStep::kStringAt: string = read_string_at(in, uint16_t(to_int32(left))); break;
      case ExpressionStep::kPush: push_number(in, left, s->code); break;
      case ExpressionStep::kApply: {
        const Number a = pop_number(in);
        left = apply_binary(s->op, s->code, a, left);
        break;
      }
      case ExpressionStep::kApplyRealVariable:
        write_pending_operand(in, left, s->code);
        left = apply_binary(s->op, s->code, left, load_number(mem, s->address));
        break;
      case ExpressionStep::kApplyIntegerVariable:
        write_pending_operand(in, left, s->code);
        left = apply_binary(s->op, s->code, left, int_value(int32_t(mem.dword(s->address))));
        break;
      case ExpressionStep::kApplyConstant:
        write_pending_operand(in, left, s->code);
        left = apply_binary(s->op, s->code, left, s->value);
        break;
      case ExpressionStep::kNegate: left = negate(left); break;
      case ExpressionStep::kNot: left = int_value(~to_int32(left)); break;
      case ExpressionStep::kFunction: left = kUnaryFunctions[s->op].apply(left); break;
      case ExpressionStep::kElementBegin: begin_element(in, *s); break;
      case ExpressionStep::kElementEnd:
        if (!is_string_type(s->code)) [[likely]] {
          left = element_number(in, *s, left);
        } else {
          string = element_value_of(in, single_subscript_element(in, {s->address, s->code}, to_int32(left))).string;
        }
        break;
      case ExpressionStep::kElementOfRealVariable:
      case ExpressionStep::kElementOfIntegerVariable:
      case ExpressionStep::kElementOfConstant: left = chain_element(in, *s); break;
      case ExpressionStep::kElementsBegin:
        check_stack_room(in);
        dimensions = dimension_count(in, VariableRef{s->address, s->code});
        index = 0;
        if (dimensions != s->op) [[unlikely]] {
          const Value v = element_from_text(in, entry, *s, depth);
          left = v.number;
          string = v.string;
          s = entry.steps.data() + s->end;
        }
        break;
      case ExpressionStep::kSubscript:
        index = add_subscript(in, VariableRef{s->address, s->code}, s->op, to_int32(left), index);
        break;
      case ExpressionStep::kElementsEnd: {
        const VariableRef element = element_at(VariableRef{s->address, s->code}, dimensions, index);
        if (!is_string_type(s->code)) [[likely]] {
          left = load_numeric(in, element);
        } else {
          string = element_value_of(in, element).string;
        }
        break;
      }
    }
  }
  pos = entry.end;
  return entry.is_string ? Value::of(string) : Value::of(left);
}

[[gnu::noinline]] Value run_expression(Interpreter& in, CompiledExpression& entry, uint16_t& pos) {
  const uint32_t depth = in.expression_depth + 1;
  if (entry.resume_count == 0) return run_steps(in, entry, pos, depth);
  struct Running {
    Interpreter& in;
    CompiledExpression& entry;
    uint32_t depth;
    ~Running() {
      in.expression_depth = depth;
      --entry.running;
    }
  } running{in, entry, depth - 1};
  ++entry.running;
  return run_steps(in, entry, pos, depth);
}

[[gnu::always_inline]] inline Number chain_operand(const Interpreter& in, const ExpressionStep& s) {
  const BasicMemory& mem = in.mem;
  switch (s.kind) {
    case ExpressionStep::kRealVariable: operand_room_check(in); return real_slot(mem, s.address);
    case ExpressionStep::kIntegerVariable: operand_room_check(in); return int_value(int32_t(mem.dword(s.address)));
    case ExpressionStep::kConstant: operand_room_check(in); return s.value;
    default: return chain_element(in, s);
  }
}
// A fused apply step's right operand.
[[gnu::always_inline]] inline Number applied_value(const BasicMemory& mem, const ExpressionStep& s) {
  switch (s.kind) {
    case ExpressionStep::kApplyRealVariable: return real_slot(mem, s.address);
    case ExpressionStep::kApplyIntegerVariable: return int_value(int32_t(mem.dword(s.address)));
    default: return s.value;
  }
}

// The steps of a chain (see ExpressionShape), with the general loop's
// memory effects and none of its dispatch. One operator, the commonest
// chain, takes no loop.
// Everything the step needs is read before the pending operand is stored:
// the right operand cannot lie where it goes (the room test keeps the stack
// above every variable), and the store then makes the compiler read nothing
// again. Whatever is rare (no room, the stack round the end of memory, a
// watched byte written) goes out of line to a function that finishes the
// step, so that nothing is live across a call.
[[gnu::noinline, gnu::cold]] Number wrapped_then_applied(Interpreter& in, uint16_t at, uint8_t op, uint8_t code,
                                                         Number left, Number right) {
  store_wrapping_pending_operand(in.mem, at, left, code);
  return apply_binary(op, code, left, right);
}
[[gnu::noinline, gnu::cold]] Number noted_then_applied(Interpreter& in, uint16_t at, uint8_t op, uint8_t code,
                                                       Number left, Number right) {
  in.mem.writes().note_unwrapped(at, 6);
  return apply_binary(op, code, left, right);
}
[[gnu::always_inline]] inline Number apply_fused(Interpreter& in, const ExpressionStep& s, Number left) {
  const uint8_t op = s.op, code = s.code;
  const Number right = applied_value(in.mem, s);
  const uint32_t pushed = moved_stack_pointer(in.sp, -6);
  if (!stack_room_below(in, pushed)) [[unlikely]] no_room_after_pending(in, pushed, left, code);
  const uint16_t at = uint16_t(pushed);
  if (at > 0x10000 - 6) [[unlikely]] return wrapped_then_applied(in, at, op, code, left, right);
  put_pending_bytes(in.mem, at, left, code);
  if (in.mem.writes().watches_unwrapped(at, 6)) [[unlikely]] return noted_then_applied(in, at, op, code, left, right);
  return apply_binary(op, code, left, right);
}

// Whether the entry's steps may run now: decoded in this epoch, with room
// for its nesting, and the stack far enough above its text that the pending
// operands cannot land on it.
// Such an entry's text is cached text (is_cached_text): it was when the
// entry was made, and its lowest stack lies above it.
bool runnable(const Interpreter& in, const CompiledExpression& entry, uint16_t pos, uint32_t epoch) {
  return entry.key() == CompiledExpression::key_for(epoch, pos) && in.sp >= entry.lowest_stack &&
         in.expression_depth + 1 + entry.depth <= in.max_expression_depth;
}

// The text, and a try at decoding it for next time when the entry holds
// nothing for it yet.
[[gnu::noinline]] Value evaluate_and_decode(Interpreter& in, CompiledExpression& entry, uint16_t& pos,
                                            uint32_t epoch) {
  Nesting nesting(in);
  const bool known = entry.text == pos && entry.epoch == epoch;
  const uint16_t text = pos;
  const Value v = binary_expression(in, pos, 0);
  // Decoded from the text as it is now, so that an expression that changed
  // its own text while it ran is decoded as it reads next time.
  if (!known && entry.running == 0) decode_expression(in, entry, text, pos);
  return v;
}

// A chain (numeric, no text operand) as a value, through its runner as
// evaluate_number runs it. Out of line, so that evaluate() keeps few
// registers.
[[gnu::noinline]] Value chain_value(Interpreter& in, CompiledExpression& entry, uint16_t& pos) {
  return Value::of(entry.run_number(in, entry, pos));
}

// evaluate() for text worth caching: the decoded steps when there are
// some, else the text.
Value evaluate_with_cache(Interpreter& in, uint16_t& pos) {
  CompiledExpression& entry = in.expressions.slot(pos);
  const uint32_t epoch = in.mem.writes().epoch();
  if (runnable(in, entry, pos, epoch)) {
    if (entry.shape != ExpressionShape::kSteps) return chain_value(in, entry, pos);
    return run_expression(in, entry, pos);
  }
  return evaluate_and_decode(in, entry, pos, epoch);
}

// A chain near the stack's limit: each step's room checks in turn.
[[gnu::noinline, gnu::cold]] Number run_chain_near_limit(Interpreter& in, CompiledExpression& entry, uint16_t& pos) {
  Number left = chain_operand(in, entry.steps[0]);
  for (uint8_t i = 1; i < entry.step_count; ++i) left = apply_fused(in, entry.steps[i], left);
  pos = entry.end;
  return left;
}

// evaluate_number() for text that has no runnable entry: kept out of line,
// so that evaluate_number's own paths end in tail calls.
[[gnu::noinline]] Number number_from_steps_or_text(Interpreter& in, uint16_t& pos) {
  return numeric(evaluate(in, pos));
}

// Fused applies [from, to) to left, their pending operands written at
// `at`, with room for all of them (room_for_pending_operand).
[[gnu::always_inline]] inline Number applied_with_room(Interpreter& in, const CompiledExpression& entry, Number left,
                                                       int from, int to, uint16_t at) {
  for (int i = from; i < to; ++i) {
    const ExpressionStep& s = entry.steps[i];
    const Number right = applied_value(in.mem, s);
    put_pending_bytes(in.mem, at, left, s.code);
    in.mem.writes().note_unwrapped(at, 6);
    left = apply_binary(s.op, s.code, left, right);
  }
  return left;
}

// Steps [from, to) of a chain, their pending operands written at `at`,
// with room for all of them (room_for_pending_operand).
[[gnu::always_inline]] inline Number chain_with_room(Interpreter& in, const CompiledExpression& entry, int from,
                                                     int to, uint16_t at) {
  const ExpressionStep& first = entry.steps[from];
  const Number left = first.kind == ExpressionStep::kRealVariable      ? real_slot(in.mem, first.address)
                      : first.kind == ExpressionStep::kIntegerVariable ? int_value(int32_t(in.mem.dword(first.address)))
                      : first.kind == ExpressionStep::kConstant        ? first.value
                                                                       : chain_element(in, first);
  return applied_with_room(in, entry, left, from + 1, to, at);
}

// x + c or x - c (op '+' or '-') in integers: false when it overflows.
[[gnu::always_inline]] inline bool integer_sum(uint8_t op, int32_t x, int32_t c, int32_t& result) {
  return !(op == '+' ? __builtin_add_overflow(x, c, &result) : __builtin_sub_overflow(x, c, &result));
}

// Steps [first, to) of a subscript chain, as chain_with_room runs them,
// with an integer variable alone or plus or minus an integer constant
// (`I%`, `J%-1`) read straight from memory.
[[gnu::always_inline]] inline Number subscript_chain(Interpreter& in, const CompiledExpression& entry, int first, int to,
                                                     uint16_t at) {
  const ExpressionStep& operand = entry.steps[first];
  if (operand.kind != ExpressionStep::kIntegerVariable || operand.address > 0x10000 - 4 || to > first + 2)
    return chain_with_room(in, entry, first, to, at);
  int32_t x;
  std::memcpy(&x, in.mem.base() + operand.address, 4);
  if (to == first + 1) return int_value(x);
  const ExpressionStep& sum = entry.steps[first + 1];
  if (sum.kind != ExpressionStep::kApplyConstant || (sum.code != '+' && sum.code != '-') || !sum.value.is_int())
    return chain_with_room(in, entry, first, to, at);
  put_pending_bytes(in.mem, at, int_value(x), sum.code);
  in.mem.writes().note_unwrapped(at, 6);
  int32_t r;
  if (!integer_sum(sum.code, x, sum.value.as_int(), r)) [[unlikely]]
    return apply_binary(sum.op, sum.code, int_value(x), sum.value);
  return int_value(r);
}

// An element of several subscripts, each a chain, from its begin step
// (see element_of_chains): the dimension count, then each subscript and
// its bound in turn, then the element, as the general loop checks them.
[[gnu::noinline]] Number element_of_subscript_chains(Interpreter& in, CompiledExpression& entry,
                                                     const ExpressionStep& begin, int from, uint16_t at) {
  const VariableRef array{begin.address, begin.code};
  const int end = begin.end;
  const int dimensions = dimension_count(in, array);
  if (dimensions != begin.op) [[unlikely]]
    return element_from_text(in, entry, begin, in.expression_depth + 1).number;
  uint32_t index = 0;
  for (int first = from + 1; first < end;) {
    int subscript = first + 1;
    while (entry.steps[subscript].kind != ExpressionStep::kSubscript) ++subscript;
    const int32_t value = to_int32(subscript_chain(in, entry, first, subscript, at));
    index = add_subscript(in, array, entry.steps[subscript].op, value, index);
    first = subscript + 1;
  }
  return load_numeric(in, element_at(array, dimensions, index));
}

// An element whose subscripts are chains, its begin step at from, with
// room for all its steps (room_for_pending_operand), the pending operands
// of its subscripts written at `at`: the general loop's checks in their
// order (the stack's room, which holds, the array's dimensions, the
// subscript, the element's own checks) without its dispatch.
[[gnu::noinline]] Number element_of_one_chain(Interpreter& in, CompiledExpression& entry, int from, uint16_t at) {
  const ExpressionStep& begin = entry.steps[from];
  check_dimensioned(in, VariableRef{begin.address, begin.code});
  const Number subscript = chain_with_room(in, entry, from + 1, begin.end, at);
  return element_number(in, entry.steps[begin.end], subscript);
}
// B%(J%+1): when the sum does not overflow and the element is one that
// quick_single_element finds (so the array is dimensioned), the same
// effects in a few loads: the variable written as the pending operand of
// the `+` (which lies clear of the heap, so the element may be read
// first), the element read. Anything else goes the steps' way having
// written nothing.
[[gnu::always_inline]] inline Number element_of_sum(Interpreter& in, CompiledExpression& entry, int from,
                                                    uint16_t at) {
  const ExpressionStep& begin = entry.steps[from];
  const ExpressionStep& variable = entry.steps[from + 1];
  const ExpressionStep& sum = entry.steps[from + 2];
  int32_t x;
  std::memcpy(&x, in.mem.base() + variable.address, 4);
  int32_t subscript;
  const uint16_t element = integer_sum(sum.code, x, sum.value.as_int(), subscript)
                               ? quick_single_element(in.mem, VariableRef{begin.address, begin.code}, subscript)
                               : 0;
  if (element == 0) [[unlikely]]
    return element_of_one_chain(in, entry, from, at);
  put_pending_bytes(in.mem, at, int_value(x), sum.code);
  in.mem.writes().note_unwrapped(at, 6);
  return quick_element_number(in.mem, element, begin.code);
}
[[gnu::always_inline]] inline Number element_of_chains(Interpreter& in, CompiledExpression& entry, int from,
                                                       uint16_t at) {
  const ExpressionStep& begin = entry.steps[from];
  if (begin.kind != ExpressionStep::kElementBegin) return element_of_subscript_chains(in, entry, begin, from, at);
  if (begin.op == ExpressionStep::kSumSubscript) return element_of_sum(in, entry, from, at);
  return element_of_one_chain(in, entry, from, at);
}

// Steps [from, to) of a segment (a chain, or an element whose subscripts
// are chains, then fused applies), with room for all of them.
[[gnu::always_inline]] inline Number segment_with_room(Interpreter& in, CompiledExpression& entry, int from, int to,
                                                       uint16_t at) {
  const ExpressionStep& first = entry.steps[from];
  if (first.kind != ExpressionStep::kElementBegin && first.kind != ExpressionStep::kElementsBegin)
    return chain_with_room(in, entry, from, to, at);
  const Number element = element_of_chains(in, entry, from, at);
  return applied_with_room(in, entry, element, first.end + 1, to, at);
}

// Two parts (chains or segments, run by part) joined by an operator, as
// the general loop runs them: the first part, its value pushed (the stack
// pointer lowered for the second part, whose elements check their room
// against it, and left so by an error in it), the second part, the pending
// operand taken back, the operator. Near the stack's limit, the general
// loop.
template <typename Part>
[[gnu::always_inline]] inline Number two_parts_joined(Interpreter& in, CompiledExpression& entry, uint16_t& pos,
                                                      Part part) {
  const uint32_t sp = in.sp;
  if (!room_for_pending_operand(in, sp, 2)) [[unlikely]] return run_decoded_steps(in, entry, pos);
  const int join = entry.join, last = entry.step_count - 1;
  const Number left = part(in, entry, 0, join, uint16_t(sp - 6));
  const ExpressionStep& push = entry.steps[join];
  put_pending_bytes(in.mem, uint16_t(sp - 6), left, push.code);
  in.mem.writes().note_unwrapped(uint16_t(sp - 6), 6);
  in.sp = sp - 6;
  const Number right = part(in, entry, join + 1, last, uint16_t(sp - 12));
  in.sp = sp;
  pos = entry.end;
  const ExpressionStep& apply = entry.steps[last];
  return apply_binary(apply.op, apply.code, left, right);
}

}  // namespace

// A segment alone, as run_chain runs a chain; near the stack's limit, the
// general loop.
[[gnu::flatten]] Number run_segment(Interpreter& in, CompiledExpression& entry, uint16_t& pos) {
  const uint32_t sp = in.sp;
  if (!room_for_pending_operand(in, sp)) [[unlikely]] return run_decoded_steps(in, entry, pos);
  const Number value = segment_with_room(in, entry, 0, entry.step_count, uint16_t(sp - 6));
  pos = entry.end;
  return value;
}

// Two segments joined by an operator, as run_two_chains runs two chains.
[[gnu::flatten]] Number run_two_segments(Interpreter& in, CompiledExpression& entry, uint16_t& pos) {
  return two_parts_joined(in, entry, pos, [](Interpreter& i, CompiledExpression& e, int from, int to, uint16_t at) {
    return segment_with_room(i, e, from, to, at);
  });
}

// A chain of any length. Flattened, so that the memory reads, the write
// tracker's test and the room checks stay inline whatever the inliner's
// budget.
[[gnu::flatten]] Number run_chain(Interpreter& in, CompiledExpression& entry, uint16_t& pos) {
  const uint32_t sp = in.sp;
  if (!room_for_pending_operand(in, sp)) [[unlikely]] return run_chain_near_limit(in, entry, pos);
  const Number value = chain_with_room(in, entry, 0, entry.step_count, uint16_t(sp - 6));
  pos = entry.end;
  return value;
}

// Two chains joined by an operator.
[[gnu::flatten]] Number run_two_chains(Interpreter& in, CompiledExpression& entry, uint16_t& pos) {
  return two_parts_joined(in, entry, pos, [](Interpreter& i, CompiledExpression& e, int from, int to, uint16_t at) {
    return chain_with_room(i, e, from, to, at);
  });
}
// An entry run by the general loop.
Number run_decoded_steps(Interpreter& in, CompiledExpression& entry, uint16_t& pos) {
  return numeric(run_expression(in, entry, pos));
}

Value evaluate_operand(Interpreter& in, uint16_t& pos) {
  check_stack_room(in);
  skip_spaces(in.mem, pos);
  const uint8_t c = in.mem.byte(pos);
  if (c >= kFirstFunctionToken && c <= kLastFunctionToken) {
    Nesting nesting(in);
    // FN straight to the call, the commonest function operand in a loop.
    if (c == tok::kFn) return call_function_body(in, ++pos);
    return prefix_operand(in, pos, c);
  }
  switch (c) {
    case '&': ++pos; return Value::of(hex_constant(in.mem, pos));
    case kQuote: ++pos; return Value::of(string_literal(in, pos));
    case '(': {
      ++pos;
      const Value v = evaluate(in, pos);
      expect_close_bracket(in, pos);
      return v;
    }
    case '-':
    case '+':
    case '$':
    case '!':
    case '?': {
      Nesting nesting(in);
      return prefix_operand(in, pos, c);
    }
    default: break;
  }
  if ((c >= '0' && c <= '9') || c == '.') return Value::of(numeric_constant(in, pos));
  // @% is the one variable whose name starts with `@`.
  if (is_name_start_char(c) || (c == '@' && in.mem.byte(uint16_t(pos + 1)) == '%')) return variable_operand(in, pos);
  signal_error(err::kSyntax);
}

Value evaluate(Interpreter& in, uint16_t& pos) {
  if (in.caches.enabled() && is_cached_text(pos, in.sp)) return evaluate_with_cache(in, pos);
  Nesting nesting(in);
  return binary_expression(in, pos, 0);
}

// The entry's own runner (chain_runners.h), or the text: every path a tail
// call, so that this saves no registers.
Number evaluate_number(Interpreter& in, uint16_t& pos) {
  if (!in.caches.enabled()) [[unlikely]] return number_from_steps_or_text(in, pos);
  CompiledExpression& entry = in.expressions.slot(pos);
  if (!runnable(in, entry, pos, in.mem.writes().epoch())) [[unlikely]] return number_from_steps_or_text(in, pos);
  return entry.run_number(in, entry, pos);
}

StringRef evaluate_string(Interpreter& in, uint16_t& pos) {
  const Value v = evaluate(in, pos);
  if (!v.is_string) signal_error(err::kTypeMismatch);
  return v.string;
}

Number operand_number(Interpreter& in, uint16_t& pos) { return numeric(evaluate_operand(in, pos)); }
int32_t operand_integer(Interpreter& in, uint16_t& pos) { return to_int32(operand_number(in, pos)); }
StringRef operand_string(Interpreter& in, uint16_t& pos) {
  const Value v = evaluate_operand(in, pos);
  if (!v.is_string) signal_error(err::kTypeMismatch);
  return v.string;
}

StringRef copy_to_accumulator(Interpreter& in, StringRef s) {
  in.mem.copy(kStringAccumulator, s.address, s.length);
  in.mem.set_byte(uint16_t(kStringAccumulator + s.length), kCR);
  return {kStringAccumulator, s.length};
}

void expect_comma(Interpreter& in, uint16_t& pos) {
  skip_spaces(in.mem, pos);
  if (in.mem.byte(pos) != ',') signal_error(err::kMissingComma);
  ++pos;
}

void expect_close_bracket(Interpreter& in, uint16_t& pos) {
  skip_spaces(in.mem, pos);
  if (in.mem.byte(pos) != ')') signal_error(err::kMissingBracket);
  ++pos;
}

bool accept_comma(Interpreter& in, uint16_t& pos) {
  skip_spaces(in.mem, pos);
  if (in.mem.byte(pos) != ',') return false;
  ++pos;
  return true;
}

void push_string(Interpreter& in, StringRef s, uint8_t op_code) {
  in.sp = moved_stack_pointer(in.sp, -s.length);
  in.mem.copy(uint16_t(in.sp), s.address, s.length);
  push_byte(in, s.length);
  push_byte(in, op_code);
}

StringRef pop_string_to_accumulator(Interpreter& in) {
  const uint8_t length = waiting_string_length(in);
  in.mem.copy(kStringAccumulator, waiting_string_bytes(in), length);
  drop_waiting_string(in);
  return {kStringAccumulator, length};
}

}  // namespace kvo
