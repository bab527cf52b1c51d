#include "values/evaluator.h"

#include <array>
#include <cstring>

#include "core/errors.h"
#include "core/formats.h"
#include "core/tokens.h"
#include "exec/machine_stack.h"
#include "values/arrays.h"
#include "values/functions.h"
#include "values/indirection.h"
#include "values/number_format.h"
#include "values/variables.h"

namespace kvo {
namespace {

constexpr uint8_t kQuote = '"';

// Binary operators and their precedence levels, lowest first. Every level is
// left-associative except the comparisons, of which one expression level
// takes at most one. The comparisons '<', '=', '>' may pair up (<=, =<, <>,
// ...): their entry has no apply function, the pair is read as a relation.
struct BinaryOperator {
  uint8_t byte;
  uint8_t level;
  Number (*apply)(Number, Number);
};

constexpr uint8_t kComparisonLevel = 3;
constexpr uint8_t kOperandLevel = 7;  // above every operator

constexpr BinaryOperator kBinaryOperators[] = {
    {tok::kOr, 1, bit_or},   {tok::kEor, 1, bit_eor},
    {tok::kAnd, 2, bit_and},
    {'=', 3, nullptr},       {'<', 3, nullptr},       {'>', 3, nullptr},
    {'+', 4, add},           {'-', 4, subtract},
    {'*', 5, multiply},      {'/', 5, divide},        {tok::kMod, 5, int_remainder}, {tok::kDiv, 5, int_divide},
    {'^', 6, power},
};

// Byte -> 1 + index into kBinaryOperators, 0 for a byte that is no operator.
constexpr std::array<uint8_t, 256> make_operator_index() {
  std::array<uint8_t, 256> index{};
  for (size_t i = 0; i < std::size(kBinaryOperators); ++i) index[kBinaryOperators[i].byte] = uint8_t(i + 1);
  return index;
}
constexpr std::array<uint8_t, 256> kOperatorIndex = make_operator_index();

const BinaryOperator* operator_for(uint8_t byte) {
  const uint8_t i = kOperatorIndex[byte];
  return i == 0 ? nullptr : &kBinaryOperators[i - 1];
}

// A relation as a set of outcomes: less, equal, greater.
constexpr uint8_t relation_bit(uint8_t c) { return c == '<' ? 1 : c == '=' ? 2 : c == '>' ? 4 : 0; }
constexpr uint8_t relation_of_order(int order) { return order < 0 ? 1 : order == 0 ? 2 : 4; }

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

Number truth(bool b) { return b ? kTrue : kFalse; }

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

// Pending numeric left operand: word, exponent, operator code (6 bytes).
void push_number(Interpreter& in, Number n, uint8_t op_code) {
  uint8_t bytes[6] = {op_code, n.exponent};
  std::memcpy(bytes + 2, &n.word, 4);
  in.sp = moved_stack_pointer(in.sp, -6);
  in.mem.set_bytes(uint16_t(in.sp), bytes);
}
Number pop_number(Interpreter& in) {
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

Value binary_expression(Interpreter& in, uint16_t& pos, uint8_t limit);

// Applies op to left and the right operand read now (operators above op's
// level only), the left operand waiting on the machine stack meanwhile.
Value apply_operator(Interpreter& in, uint16_t& pos, const BinaryOperator& op, uint8_t relation, Value left) {
  const uint8_t op_code = op.apply ? op.byte : relation;
  if (!left.is_string) {
    push_number(in, left.number, op_code);
    const Value right = binary_expression(in, pos, op.level);
    if (right.is_string) signal_error(err::kTypeMismatch);
    const Number a = pop_number(in);
    if (!op.apply) return Value::of(truth((relation_of_order(compare(a, right.number)) & relation) != 0));
    return Value::of(op.apply(a, right.number));
  }
  push_string(in, left.string, op_code);
  const Value right = binary_expression(in, pos, op.level);
  if (!right.is_string) signal_error(err::kTypeMismatch);
  if (op.apply) return Value::of(concatenate(in, right.string));
  const int order = compare_bytes(in.mem, waiting_string_bytes(in), waiting_string_length(in), right.string.address,
                                  right.string.length);
  drop_waiting_string(in);
  return Value::of(truth((relation_of_order(order) & relation) != 0));
}

// The operators of levels above limit, applied left to right as their right
// operands become known. An operator stops the expression when the level
// structure could not have reached it: a level above the one just applied
// (its operand returned early), a second comparison, or a numeric operator
// after a string.
Value binary_expression(Interpreter& in, uint16_t& pos, uint8_t limit) {
  Value left = evaluate_operand(in, pos);
  uint8_t last = kOperandLevel;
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

// Decodes the expression at pos into steps, mirroring binary_expression
// over the text, for the forms it can: operands that are cached plain
// numeric variables or cached decimal constants, and binary operators. Pure:
// reads the text and the caches, writes nothing but the entry.
class ExpressionDecoder {
 public:
  ExpressionDecoder(const Interpreter& in, CompiledExpression& out) : in_(in), out_(out) {}

  bool expression(uint16_t& pos, uint8_t limit) {
    if (!operand(pos)) return false;
    uint8_t last = kOperandLevel;
    for (;;) {
      uint16_t at = pos;
      skip_spaces(in_.mem, at);
      const uint8_t byte = in_.mem.byte(at);
      const BinaryOperator* op = operator_for(byte);
      if (op == nullptr || op->level <= limit || op->level > last) break;
      if (op->level == last && op->level == kComparisonLevel) break;
      pos = uint16_t(at + 1);
      uint8_t relation = 0;
      if (!op->apply) {
        relation = relation_bit(byte);
        uint16_t next = pos;
        skip_spaces(in_.mem, next);
        const uint8_t second = relation_bit(in_.mem.byte(next));
        if (second == relation) return false;  // an error: left to the evaluator
        if (second != 0) {
          pos = uint16_t(next + 1);
          relation |= second;
        }
      }
      if (!emit({ExpressionStep::kPush, op->apply ? op->byte : relation, 0, {}})) return false;
      if (!expression(pos, op->level)) return false;
      const auto index = uint8_t(op - kBinaryOperators);
      if (!emit({op->apply ? ExpressionStep::kApply : ExpressionStep::kCompare, op->apply ? index : relation, 0, {}}))
        return false;
      last = op->level;
    }
    return true;
  }

 private:
  bool operand(uint16_t& pos) {
    const BasicMemory& mem = in_.mem;
    WriteTracker& writes = mem.writes();
    skip_spaces(mem, pos);
    const uint8_t c = mem.byte(pos);
    if ((c >= '0' && c <= '9') || c == '.') {
      const ConstantCacheEntry* e = in_.caches.constant_at(writes, pos);
      if (e == nullptr) return false;
      pos = e->end;
      return emit({ExpressionStep::kConstant, 0, 0, e->value});
    }
    if (is_name_start_char(c) || (c == '@' && mem.byte(uint16_t(pos + 1)) == '%')) {
      const NameCacheEntry* e = in_.caches.name_at(writes, pos);
      if (e == nullptr || is_string_type(e->type)) return false;
      if (e->is_array) return element(pos, *e);
      if (!e->plain) return false;
      pos = e->end;
      return emit({ExpressionStep::kVariable, e->type, e->value, {}});
    }
    return false;
  }

  // An element with one subscript, not followed by binary indirection.
  bool element(uint16_t& pos, const NameCacheEntry& array) {
    const BasicMemory& mem = in_.mem;
    pos = uint16_t(array.end + 1);  // after the '('
    if (!emit({ExpressionStep::kElementBegin, array.type, array.value, {}})) return false;
    if (!expression(pos, 0)) return false;
    skip_spaces(mem, pos);
    if (mem.byte(pos) != ')') return false;
    ++pos;
    const uint8_t after = mem.byte(after_spaces(mem, pos));
    if (after == '?' || after == '!') return false;
    return emit({ExpressionStep::kElementEnd, array.type, array.value, {}});
  }

  bool emit(ExpressionStep step) {
    if (out_.step_count == CompiledExpression::kMaxSteps) return false;
    out_.steps[out_.step_count++] = step;
    return true;
  }

  const Interpreter& in_;
  CompiledExpression& out_;
};

// Makes the entry for the expression just evaluated from text to end.
void decode_expression(Interpreter& in, CompiledExpression& entry, uint16_t text, uint16_t end) {
  WriteTracker& writes = in.mem.writes();
  entry = CompiledExpression{};
  entry.epoch = writes.epoch();
  entry.text = text;
  entry.end = end;
  uint16_t pos = text;
  ExpressionDecoder decoder(in, entry);
  entry.compiled = decoder.expression(pos, 0) && pos == end;
  if (!entry.compiled) return;
  // The text up to the byte that ended it.
  writes.watch(text, uint16_t(after_spaces(in.mem, end) - text) + 1u);
}

// The steps, with the memory effects of evaluating the text: the room check
// before each operand, the pending operands pushed and popped.
Number run_expression(Interpreter& in, const CompiledExpression& entry) {
  // A subscript is a nested expression, as its evaluation counts one; an
  // error leaves the count as the evaluator's own unwinding leaves it.
  struct DepthRestore {
    Interpreter& in;
    uint32_t depth;
    ~DepthRestore() { in.expression_depth = depth; }
  } restore{in, in.expression_depth};
  Number left;
  for (int i = 0; i < entry.step_count; ++i) {
    const ExpressionStep& s = entry.steps[i];
    switch (s.kind) {
      case ExpressionStep::kVariable:
        check_stack_room(in);
        left = load_numeric(in, VariableRef{s.address, s.code});
        break;
      case ExpressionStep::kConstant:
        check_stack_room(in);
        left = s.value;
        break;
      case ExpressionStep::kPush: push_number(in, left, s.code); break;
      case ExpressionStep::kApply: {
        const Number a = pop_number(in);
        left = kBinaryOperators[s.code].apply(a, left);
        break;
      }
      case ExpressionStep::kCompare: {
        const Number a = pop_number(in);
        left = truth((relation_of_order(compare(a, left)) & s.code) != 0);
        break;
      }
      case ExpressionStep::kElementBegin:
        check_stack_room(in);
        check_dimensioned(in, VariableRef{s.address, s.code});
        if (in.expression_depth >= in.max_expression_depth) signal_error(err::kNoRoom);
        ++in.expression_depth;
        break;
      case ExpressionStep::kElementEnd: {
        --in.expression_depth;
        const VariableRef ref = single_subscript_element(in, VariableRef{s.address, s.code}, to_int32(left));
        left = load_numeric(in, ref);
        break;
      }
    }
  }
  return left;
}

// evaluate() for text worth caching: the decoded steps when there are
// some, else the text (and a try at decoding it for next time).
Value evaluate_with_cache(Interpreter& in, uint16_t& pos) {
  CompiledExpression& entry = in.expressions.slot(pos);
  const bool known = entry.text == pos && entry.epoch == in.mem.writes().epoch();
  Nesting nesting(in);
  if (known && entry.compiled) {
    const Number v = run_expression(in, entry);
    pos = entry.end;
    return Value::of(v);
  }
  const uint16_t text = pos;
  const Value v = binary_expression(in, pos, 0);
  if (!known && !v.is_string) decode_expression(in, entry, text, pos);
  return v;
}

}  // namespace

Value evaluate_operand(Interpreter& in, uint16_t& pos) {
  check_stack_room(in);
  skip_spaces(in.mem, pos);
  const uint8_t c = in.mem.byte(pos);
  if (c >= kFirstFunctionToken && c <= kLastFunctionToken) {
    Nesting nesting(in);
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

Number evaluate_number(Interpreter& in, uint16_t& pos) { return numeric(evaluate(in, pos)); }
int32_t evaluate_integer(Interpreter& in, uint16_t& pos) { return to_int32(evaluate_number(in, pos)); }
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
