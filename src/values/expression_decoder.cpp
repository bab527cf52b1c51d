/*
 * Turns the text of one expression into the steps of a CompiledExpression by walking it as the
 * evaluator would, with expression, operand and known_operand calling each other for each level of
 * nesting. What known_operand cannot express is rewound by operand and tried again as one text
 * operand, whose end skip_operand guesses from the text alone and which carries a copy of the
 * frames open around it. Failure travels up as false, so the smallest enclosing operand that can
 * be a text operand takes over, and otherwise the entry stays uncompiled. After the walk, shape_of
 * sorts the finished steps into the shape by which a runner is chosen, and decode_expression
 * watches the text it read.
 */
#include "values/expression_decoder.h"

#include <algorithm>

#include "core/text_caches.h"
#include "core/text_scan.h"
#include "core/tokens.h"
#include "values/chain_runners.h"
#include "values/evaluator.h"
#include "values/expression_tables.h"
#include "values/functions.h"
#include "values/heap_records.h"
#include "values/number_format.h"
#include "values/variables.h"

namespace kvo {
namespace {

constexpr uint8_t kQuote = '"';
constexpr uint8_t kCarriageReturn = 0x0D;
// How deeply the operand skipper follows prefixes and function operands.
constexpr int kSkipBudget = 24;

// Only capitals count as hex digits, so `&1f` is read as &1 and ends before the f.
bool is_hex_digit(uint8_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// pos just after an opening bracket: moves past the matching ')', stepping
// over string literals. False at the end of the line.
bool skip_bracketed(const BasicMemory& mem, uint16_t& pos) {
  // The caller has stepped over one '(' already, so the count starts at 1. In `(2*(3+1))` it goes
  // 1, 2, 1, 0, and pos ends after the last bracket.
  int open = 1;
  // pos wraps at the end of memory, so the bound ends the scan where neither a carriage return nor
  // the matching bracket turns up.
  for (uint32_t n = 0; n < 0x10000; ++n) {
    const uint8_t c = mem.byte(pos++);
    if (c == kCarriageReturn) return false;
    // A doubled quote needs no case of its own: the first quote of the pair closes the literal and
    // the second opens another, so a bracket after the pair is still taken as text.
    if (c == kQuote) {
      while (mem.byte(pos) != kQuote) {
        if (mem.byte(pos) == kCarriageReturn) return false;
        ++pos;
      }
      ++pos;
    } else if (c == '(') {
      ++open;
    } else if (c == ')' && --open == 0) {
      return true;
    }
  }
  return false;
}

// Functions whose result is a string: a text operand of a numeric
// expression starting with one would only ever hand the rest back to the
// text.
bool is_string_function(uint8_t token) {
  switch (token) {
    case tok::kChrS: case tok::kGetS: case tok::kInkeyS: case tok::kLeftS: case tok::kMidS: case tok::kRightS:
    case tok::kStrS: case tok::kStringS:
      return true;
    default: return false;
  }
}

// Where the operand at pos ends, as far as the text shows (false where it
// cannot tell, or, unless strings is set, for an operand that reads as a
// string). The runner checks this guess each time: an operand that ends
// elsewhere hands the rest of the expression back to the text.
bool skip_operand(const BasicMemory& mem, uint16_t& pos, bool strings, int budget) {
  // Each prefix or function operand costs one unit, which bounds the recursion on text such as a
  // long run of minus signs; running out means the end is not known.
  if (budget == 0) return false;
  skip_spaces(mem, pos);
  const uint8_t c = mem.byte(pos);
  switch (c) {
    case '(': ++pos; return skip_bracketed(mem, pos);
    case '-': case '+': case '?': case '!': ++pos; return skip_operand(mem, pos, strings, budget - 1);
    case '$': ++pos; return strings && skip_operand(mem, pos, true, budget - 1);
    case '&': {
      ++pos;
      if (!is_hex_digit(mem.byte(pos))) return false;
      while (is_hex_digit(mem.byte(pos))) ++pos;
      return true;
    }
    case kQuote: {
      if (!strings) return false;
      // In `"a""b"` the first quote of the pair has another behind it, so both are stepped over
      // and the scan goes on at b. The quote after b has no such neighbour and ends the literal,
      // leaving pos just after it.
      for (++pos;; ++pos) {
        const uint8_t b = mem.byte(pos);
        if (b == kCarriageReturn) return false;
        if (b == kQuote && mem.byte(uint16_t(pos + 1)) != kQuote) break;
        if (b == kQuote) ++pos;
      }
      ++pos;
      return true;
    }
    default: break;
  }
  if ((c >= '0' && c <= '9') || c == '.') {
    read_number(mem, pos);
    return true;
  }
  if (is_name_start_char(c) || c == '@') {
    pos = name_end(mem, pos);
    if (mem.byte(uint16_t(pos - 1)) == '$') return strings;
    if (mem.byte(pos) == '(') {
      ++pos;
      if (!skip_bracketed(mem, pos)) return false;
    }
    // Binary indirection belongs to the operand, so `B%!4+1` ends before the '+'. Spaces are
    // crossed only to look for '?' or '!'; when neither is there, pos stays directly after the
    // name or its bracket.
    const uint16_t after = after_spaces(mem, pos);
    const uint8_t next = mem.byte(after);
    if (next != '?' && next != '!') return true;
    pos = uint16_t(after + 1);
    return skip_operand(mem, pos, strings, budget - 1);
  }
  if (c < kFirstFunctionToken || c > kLastFunctionToken) return false;
  if (!strings && is_string_function(c)) return false;
  ++pos;
  switch (c) {
    // The three bytes after the token are the encoded line number, not text to scan.
    case tok::kLineNumber: pos = uint16_t(pos + 3); return true;
    case tok::kPage: case tok::kLomem: case tok::kHimem: case tok::kCount: case tok::kErl: case tok::kErr:
    case tok::kFalse: case tok::kTrue: case tok::kPi: case tok::kPos: case tok::kVpos: case tok::kGet:
    case tok::kGetS: case tok::kInkeyS:
      return true;
    case tok::kTime: return mem.byte(pos) != '$';
    case tok::kTo:
      if (mem.byte(pos) != 'P') return false;
      ++pos;
      return true;
    case tok::kRnd:
      // The bracket counts only when it follows the token directly; otherwise the operand is a
      // plain RND and ends here.
      if (mem.byte(pos) != '(') return true;
      ++pos;
      return skip_bracketed(mem, pos);
    // These tokens include their opening bracket, so pos is already inside it and no '(' is
    // stepped over first.
    case tok::kInstr: case tok::kPoint: case tok::kLeftS: case tok::kMidS: case tok::kRightS: case tok::kStringS:
      return skip_bracketed(mem, pos);
    case tok::kPtr: case tok::kExt: case tok::kEof: case tok::kBget:
      skip_spaces(mem, pos);
      if (mem.byte(pos) != '#') return false;
      ++pos;
      return skip_operand(mem, pos, false, budget - 1);
    case tok::kFn: {
      while (is_identifier_char(mem.byte(pos))) ++pos;
      if (mem.byte(pos) == '$' && !strings) return false;
      if (mem.byte(pos) == '$' || mem.byte(pos) == '%') ++pos;
      if (mem.byte(pos) != '(') return true;
      ++pos;
      return skip_bracketed(mem, pos);
    }
    case tok::kStrS:
      if (mem.byte(pos) == '~') ++pos;
      return skip_operand(mem, pos, false, budget - 1);
    // strings speaks of the result of the whole operand, while these functions take a string
    // themselves. It is therefore set again for their operand, even where the function's own
    // result must be a number.
    case tok::kAsc: case tok::kLen: case tok::kVal: case tok::kEval: case tok::kOpenin: case tok::kOpenup:
    case tok::kOpenout:
      return skip_operand(mem, pos, true, budget - 1);
    default: return skip_operand(mem, pos, false, budget - 1);  // one numeric operand
  }
}

ExpressionStep make_step(ExpressionStep::Kind kind, uint8_t op = 0, uint8_t code = 0, uint8_t depth = 0,
                         uint16_t address = 0, uint16_t end = 0, Number value = {}) {
  ExpressionStep s;
  s.kind = kind;
  s.op = op;
  s.code = code;
  s.depth = depth;
  s.address = address;
  s.end = end;
  s.value = value;
  return s;
}

// Whether the operand at pos looks like a string: a literal, $
// indirection, a string variable or element, a string function. (An FN
// may give either; a wrong guess only hands the rest back to the text.)
bool reads_as_string(const BasicMemory& mem, uint16_t pos) {
  skip_spaces(mem, pos);
  const uint8_t c = mem.byte(pos);
  if (c == kQuote || c == '$') return true;
  if (is_string_function(c)) return true;
  if (!is_name_start_char(c)) return false;
  const uint16_t end = name_end(mem, pos);
  return mem.byte(uint16_t(end - 1)) == '$' && end != uint16_t(pos + 1);
}

// Mirrors the evaluator's walk over the text (binary_expression and
// evaluate_operand), emitting the steps it would take for operands it knows
// and text operands for the others, with the nesting around each of those.
class ExpressionDecoder {
 public:
  ExpressionDecoder(const Interpreter& in, CompiledExpression& out) : in_(in), out_(out) {}

  // is_string: the expression's type.
  bool expression(uint16_t& pos, uint8_t limit, uint8_t depth, bool& is_string) {
    // This level's frame stays at the top of frames_ while its operands are read: it starts as
    // "first operand" and is overwritten below for each operator. It is popped only on success;
    // after a failure operand() puts the frame count back from its mark.
    if (!push_frame({ResumeFrame::kOperandOf, limit, 0, 0, depth})) return false;
    if (!operand(pos, depth, is_string)) return false;
    // A higher level binds tighter, and the right side takes only operators above the level of the
    // one before it. `A%+B%*2` gives A%, push +, B%, apply constant * 2, apply +. An operator of
    // equal level is left for this loop, which makes such operators group from the left.
    uint8_t last = kOperandLevel;
    for (;;) {
      uint16_t at = pos;
      skip_spaces(in_.mem, at);
      const uint8_t byte = in_.mem.byte(at);
      const BinaryOperator* op = operator_for(byte);
      // The test against last matters where the right side stopped early. In `X AND A=B=C` the
      // right side of AND ends before the second '=', and that '=' binds tighter than AND, so
      // without the test it would be applied to the result of the AND.
      if (op == nullptr || op->level <= limit || op->level > last) break;
      // Comparisons do not chain: `A=B=C` ends after B, with pos left on the space or operator
      // that follows.
      if (op->level == last && op->level == kComparisonLevel) break;
      // A string on the left takes only '+' and the comparisons; before another operator the
      // expression ends.
      if (is_string && op->level != kComparisonLevel && op->byte != '+') break;
      pos = uint16_t(at + 1);
      uint8_t code = op->byte;
      // Comparison operators have no apply function in the table, and that is how they are told
      // from the others here and below. Their code becomes the relation instead of the operator
      // byte.
      if (!op->apply && !read_relation(pos, byte, code)) return false;
      const auto index = uint8_t(kOperatorLookup[byte] - 1);
      // The frame must change before the right side is decoded, because a text operand in it
      // copies the frames and has to show this operator as waiting.
      frames_[frame_count_ - 1] = {is_string ? ResumeFrame::kRightOfString : ResumeFrame::kRightOf, limit, index,
                                   code, depth};
      const uint8_t push_at = out_.step_count;
      if (!emit(make_step(is_string ? ExpressionStep::kPushString : ExpressionStep::kPush, index, code)))
        return false;
      // A pending string takes its length and two bytes.
      const int pushed = is_string ? kMaxStringLength + 2 : 6;
      // The count covers operands pending at the same time, including those of steps that fuse()
      // later joins, since a fused step still pushes. Its maximum sets the room that
      // decode_expression demands below the stack pointer.
      pending_bytes_ += pushed;
      max_pending_bytes_ = std::max(max_pending_bytes_, pending_bytes_);
      bool right_is_string = false;
      if (!expression(pos, op->level, depth, right_is_string)) return false;
      pending_bytes_ -= pushed;
      if (right_is_string != is_string) return false;  // "Type mismatch": left to the evaluator
      if (is_string) {
        if (!emit(make_step(op->apply ? ExpressionStep::kConcatenate : ExpressionStep::kCompareStrings, index, code)))
          return false;
        // Concatenation leaves a string, while a comparison turns the current value into a number,
        // so numeric operators may follow it.
        is_string = op->apply != nullptr;
      } else if (!fuse(push_at)) {
        if (!emit(make_step(ExpressionStep::kApply, index, code))) return false;
      }
      last = op->level;
    }
    --frame_count_;
    return true;
  }

  int max_pending_bytes() const { return max_pending_bytes_; }

 private:
  struct Mark {
    uint8_t steps, resumes;
    int frames;
  };

  // pos after the first of '<', '=', '>'; the relation read into code.
  bool read_relation(uint16_t& pos, uint8_t first, uint8_t& code) {
    // The two characters may come in either order and with spaces between them: `<=` and `= <`
    // give the same bits. pos moves on only when a second relation character is found.
    code = relation_bit(first);
    uint16_t next = pos;
    skip_spaces(in_.mem, next);
    const uint8_t second = relation_bit(in_.mem.byte(next));
    if (second == code) return false;  // an error: left to the evaluator
    if (second != 0) {
      pos = uint16_t(next + 1);
      code |= second;
    }
    return true;
  }

  // Push, a lone variable or constant, apply: one step.
  bool fuse(uint8_t push_at) {
    // Exactly one step after the push means that the right side is a single operand. `K%+1` thus
    // shrinks from variable, push, constant to variable, apply constant. The push step keeps its
    // own op and code and takes over only the address and value of the operand.
    if (out_.step_count != push_at + 2) return false;
    ExpressionStep& push = out_.steps[push_at];
    const ExpressionStep& right = out_.steps[push_at + 1];
    switch (right.kind) {
      case ExpressionStep::kRealVariable: push.kind = ExpressionStep::kApplyRealVariable; break;
      case ExpressionStep::kIntegerVariable: push.kind = ExpressionStep::kApplyIntegerVariable; break;
      case ExpressionStep::kConstant: push.kind = ExpressionStep::kApplyConstant; break;
      default: return false;
    }
    push.address = right.address;
    push.value = right.value;
    out_.step_count = uint8_t(push_at + 1);
    return true;
  }

  bool operand(uint16_t& pos, uint8_t depth, bool& is_string) {
    // The attempt works on a copy of pos and may leave steps, resume points and frames half built,
    // so those counts are put back before the text operand is tried. out_.depth and pending_bytes_
    // are not restored; what a dropped attempt adds can only make the entry's depth and stack
    // bounds larger.
    const Mark mark{out_.step_count, out_.resume_count, frame_count_};
    uint16_t at = pos;
    is_string = false;
    if (known_operand(at, depth, is_string)) {
      pos = at;
      return true;
    }
    out_.step_count = mark.steps;
    out_.resume_count = mark.resumes;
    frame_count_ = mark.frames;
    // Inside subscripts the bar is above zero, so the failure passes up to the outermost element.
    // In `A(B(FNx))` all of `A(...)` becomes the text operand.
    return text_operands_barred_ == 0 && text_operand(pos, depth, is_string);
  }

  bool known_operand(uint16_t& pos, uint8_t depth, bool& is_string) {
    const BasicMemory& mem = in_.mem;
    skip_spaces(mem, pos);
    const uint8_t c = mem.byte(pos);
    if ((c >= '0' && c <= '9') || c == '.') {
      const ConstantCacheEntry* e = in_.caches.constant_at(mem.writes(), pos);
      if (e == nullptr) return false;
      pos = e->end;
      return emit_constant(e->value);
    }
    if (is_name_start_char(c) || (c == '@' && mem.byte(uint16_t(pos + 1)) == '%'))
      return variable(pos, depth, is_string);
    switch (c) {
      case '&': return hex_constant(pos);
      case kQuote: is_string = true; return string_literal(pos);
      case '(': {
        ++pos;
        note_depth(depth + 1);
        if (!push_frame({ResumeFrame::kBracket, 0, 0, 0, depth})) return false;
        if (!expression(pos, 0, uint8_t(depth + 1), is_string)) return false;
        skip_spaces(mem, pos);
        if (mem.byte(pos) != ')') return false;
        ++pos;
        --frame_count_;
        return true;
      }
      case '-': {
        const uint8_t before = out_.step_count;
        if (!prefix(pos, depth, {ResumeFrame::kNegate})) return false;
        // Minus a constant is the constant's negation: the same room check.
        if (out_.step_count == before + 1 && out_.steps[before].kind == ExpressionStep::kConstant) {
          out_.steps[before].value = negate(out_.steps[before].value);
          return true;
        }
        return emit(make_step(ExpressionStep::kNegate));
      }
      // Operand steps come before the step that uses them: `?A%` gives the variable, then kByteAt.
      // Unary plus changes nothing and adds no step, but it still needs its frame and its level of
      // nesting.
      case '+': return prefix(pos, depth, {ResumeFrame::kPlus});
      case '?': return prefix(pos, depth, {ResumeFrame::kIndirection, 0, c}) && emit(make_step(ExpressionStep::kByteAt));
      case '!': return prefix(pos, depth, {ResumeFrame::kIndirection, 0, c}) && emit(make_step(ExpressionStep::kWordAt));
      case '$':
        is_string = true;
        return prefix(pos, depth, {ResumeFrame::kIndirection, 0, c}) && emit(make_step(ExpressionStep::kStringAt));
      case tok::kNot: return prefix(pos, depth, {ResumeFrame::kNot}) && emit(make_step(ExpressionStep::kNot));
      case tok::kLen: return string_prefix(pos, depth, {ResumeFrame::kLength}) && emit(make_step(ExpressionStep::kLength));
      case tok::kAsc: return string_prefix(pos, depth, {ResumeFrame::kAsc}) && emit(make_step(ExpressionStep::kAsc));
      // Function tokens count one level of nesting, as the evaluator's do.
      case tok::kTrue: note_depth(depth + 1); ++pos; return emit_constant(kTrue);
      case tok::kFalse: note_depth(depth + 1); ++pos; return emit_constant(kFalse);
      case tok::kPi: note_depth(depth + 1); ++pos; return emit_constant(real_value(0x81, 0x490FDAA2));
      // Unlike TRUE, FALSE and PI, these can change between runs, so a step reads them each time
      // instead of a constant being stored.
      case tok::kPage: case tok::kLomem: case tok::kHimem: case tok::kCount: return nullary_function(pos, depth, c);
      case tok::kTo: return mem.byte(uint16_t(pos + 1)) == 'P' && nullary_function(pos, depth, c);
      default: break;
    }
    const uint8_t function = unary_function_index(c);
    if (function == 0xFF) return false;
    return prefix(pos, depth, {ResumeFrame::kFunction, 0, function}) &&
           emit(make_step(ExpressionStep::kFunction, function));
  }

  // A function of no operand, pos on its token (TOP's P follows TO).
  bool nullary_function(uint16_t& pos, uint8_t depth, uint8_t token) {
    note_depth(depth + 1);
    // The step's address is the byte after the token, which for TOP is the P. It is therefore
    // taken before the P is stepped over.
    ++pos;
    if (!emit(make_step(ExpressionStep::kNullaryFunction, token, 0, 0, pos))) return false;
    if (token == tok::kTo) ++pos;
    return true;
  }

  // A prefix operator or function token at pos and its operand, numeric
  // or (string_prefix) a string.
  bool prefix(uint16_t& pos, uint8_t depth, ResumeFrame frame, bool string_operand = false) {
    // The prefix takes one operand, not an expression, so `-A%+1` negates A% and then adds 1. The
    // frame records the depth outside the prefix, while the operand runs one level deeper. An
    // operand of the wrong type gives false and is left to the evaluator.
    ++pos;
    note_depth(depth + 1);
    frame.depth = depth;
    if (!push_frame(frame)) return false;
    bool is_string = false;
    if (!operand(pos, uint8_t(depth + 1), is_string) || is_string != string_operand) return false;
    --frame_count_;
    return true;
  }
  bool string_prefix(uint16_t& pos, uint8_t depth, ResumeFrame frame) { return prefix(pos, depth, frame, true); }

  // A literal, pos on its opening quote; "" inside stands for one quote.
  bool string_literal(uint16_t& pos) {
    const BasicMemory& mem = in_.mem;
    const uint16_t text = uint16_t(pos + 1);
    uint16_t at = text;
    int length = 0;
    bool doubled = false;
    // length counts bytes of the result, not of the text: `"a""b"` gives 3, because the pair
    // advances at twice and length once.
    for (;; ++at, ++length) {
      const uint8_t c = mem.byte(at);
      if (c == kCarriageReturn) return false;
      if (c == kQuote) {
        if (mem.byte(uint16_t(at + 1)) != kQuote) break;
        doubled = true;
        ++at;
      }
      // The test comes after the one for the closing quote, so a literal of 255 bytes is accepted
      // and a 256th byte is refused. This keeps the length within the step's one-byte code.
      if (length == kMaxStringLength) return false;
    }
    pos = uint16_t(at + 1);
    return emit(make_step(doubled ? ExpressionStep::kQuotedLiteral : ExpressionStep::kStringLiteral, 0,
                          uint8_t(length), 0, text));
  }

  bool hex_constant(uint16_t& pos) {
    ++pos;
    uint32_t value = 0;
    if (!is_hex_digit(in_.mem.byte(pos))) return false;
    // Digits beyond eight push the earliest ones out at the top: `&123456789` gives &23456789. The
    // 32 bits are then taken as signed, so `&FFFFFFFF` is -1.
    for (uint8_t c; is_hex_digit(c = in_.mem.byte(pos)); ++pos) value = (value << 4) | (c <= '9' ? c - '0' : c - 'A' + 10);
    return emit_constant(int_value(int32_t(value)));
  }

  bool variable(uint16_t& pos, uint8_t depth, bool& is_string) {
    const NameCacheEntry* e = in_.caches.name_at(in_.mem.writes(), pos);
    if (e == nullptr) return false;
    if (e->is_array) {
      is_string = is_string_type(e->type);
      // Elements of other string types are left to the text.
      return (!is_string || e->type == type_code::kStringVariable) && element(pos, *e, depth);
    }
    if (!e->plain) return false;
    pos = e->end;
    switch (e->type) {
      case type_code::kStringVariable:
        is_string = true;
        return emit(make_step(ExpressionStep::kStringVariable, 0, 0, 0, e->value));
      case type_code::kReal: return emit(make_step(ExpressionStep::kRealVariable, 0, 0, 0, e->value));
      case type_code::kInteger: return emit(make_step(ExpressionStep::kIntegerVariable, 0, 0, 0, e->value));
      default: return false;
    }
  }

  // An element, not followed by binary indirection. The subscripts hold no
  // text operand (the element is one itself then), nor another element
  // with several subscripts.
  bool element(uint16_t& pos, const NameCacheEntry& array, uint8_t depth) {
    const BasicMemory& mem = in_.mem;
    const uint16_t bracket = array.end;
    pos = uint16_t(bracket + 1);  // after the '('
    // The number of subscripts is not known yet, so a one-subscript begin step is put down first.
    // several_subscripts rewrites it when a comma follows, and fuse_element may fold the whole
    // element into it.
    const uint8_t begin = out_.step_count;
    if (!emit(make_step(ExpressionStep::kElementBegin, 0, array.type, 0, array.value))) return false;
    note_depth(depth + 1);
    ++text_operands_barred_;
    const bool subscript = numeric_subscript(pos, depth);
    // The bar is lowered before the result is tested, so that the early return cannot leave it
    // raised for the rest of the expression.
    --text_operands_barred_;
    if (!subscript) return false;
    skip_spaces(mem, pos);
    if (mem.byte(pos) == ',') return several_subscripts(pos, array, depth, begin, bracket);
    if (mem.byte(pos) != ')') return false;
    ++pos;
    // In `A%(1)?2` the '?' belongs to the operand, which the steps for an element cannot express.
    // Refusing here lets the element and its indirection become one text operand.
    if (followed_by_indirection(pos)) return false;
    // A string element keeps its separate steps, because is_chain_operand takes the fused kinds
    // for numbers without looking at the element type.
    if (!is_string_type(array.type) && fuse_element(begin)) return true;
    out_.steps[begin].end = out_.step_count;  // where its end step goes
    if (is_sum_subscript(begin)) out_.steps[begin].op = ExpressionStep::kSumSubscript;
    return emit(make_step(ExpressionStep::kElementEnd, 0, array.type, 0, array.value));
  }

  bool numeric_subscript(uint16_t& pos, uint8_t depth) {
    bool is_string = false;
    return expression(pos, 0, uint8_t(depth + 1), is_string) && !is_string;
  }

  bool followed_by_indirection(uint16_t pos) const {
    const uint8_t after = in_.mem.byte(after_spaces(in_.mem, pos));
    return after == '?' || after == '!';
  }

  // The rest of an element whose first subscript has been decoded after
  // its begin step, pos on the comma after it.
  bool several_subscripts(uint16_t& pos, const NameCacheEntry& array, uint8_t depth, uint8_t begin,
                          uint16_t bracket) {
    // This catches an element in a later subscript, as in `A%(3,B%(1,2))`. While the first
    // subscript was decoded, in_elements_ was not yet raised for the outer element, so
    // `A%(B%(1,2),3)` has to be found by searching the steps.
    if (in_elements_ != 0) return false;
    for (uint8_t i = uint8_t(begin + 1); i < out_.step_count; ++i)
      if (out_.steps[i].kind == ExpressionStep::kElementsBegin) return false;  // in the first subscript
    const BasicMemory& mem = in_.mem;
    ExpressionStep& first = out_.steps[begin];
    first.kind = ExpressionStep::kElementsBegin;
    first.depth = depth;
    first.value = Number{bracket, 0};
    ++in_elements_;
    ++text_operands_barred_;
    bool decoded = true;
    uint8_t count = 1;
    // Each pass puts the check after the subscript just decoded. `B%(P%,Q%)` gives begin, P%,
    // subscript 0, Q%, subscript 1, end; numbered from 0, the begin step then has op 2 and end 5.
    for (;;) {
      if (!emit(make_step(ExpressionStep::kSubscript, uint8_t(count - 1), array.type, 0, array.value))) break;
      skip_spaces(mem, pos);
      if (mem.byte(pos) == ')') break;
      if (mem.byte(pos) != ',' || count == 255) {
        decoded = false;
        break;
      }
      ++pos;
      ++count;
      if (!numeric_subscript(pos, depth)) {
        decoded = false;
        break;
      }
    }
    --text_operands_barred_;
    --in_elements_;
    // When emit fails with pos already on ')', this test lets it through, but the end step below
    // then finds the steps full too and false is still returned.
    if (!decoded || mem.byte(pos) != ')') return false;
    ++pos;
    if (followed_by_indirection(pos)) return false;
    out_.steps[begin].op = count;
    out_.steps[begin].end = out_.step_count;
    return emit(make_step(ExpressionStep::kElementsEnd, 0, array.type, 0, array.value));
  }

  // A subscript that is an integer variable (not round the end of memory)
  // plus or minus an integer constant, after the begin step.
  bool is_sum_subscript(uint8_t begin) const {
    // Three steps are the begin, the variable and one fused apply, as in `A%(J%+1)`. The steps
    // stay as they are; the caller only marks the begin step.
    if (out_.step_count != begin + 3) return false;
    const ExpressionStep& variable = out_.steps[begin + 1];
    const ExpressionStep& sum = out_.steps[begin + 2];
    return variable.kind == ExpressionStep::kIntegerVariable && variable.address <= 0x10000 - 4 &&
           sum.kind == ExpressionStep::kApplyConstant && (sum.code == '+' || sum.code == '-') && sum.value.is_int();
  }

  // Begin, a lone variable or constant, end: one step.
  bool fuse_element(uint8_t begin) {
    if (out_.step_count != begin + 2) return false;
    ExpressionStep& element = out_.steps[begin];
    const ExpressionStep& subscript = out_.steps[begin + 1];
    switch (subscript.kind) {
      case ExpressionStep::kRealVariable: element.kind = ExpressionStep::kElementOfRealVariable; break;
      case ExpressionStep::kIntegerVariable: element.kind = ExpressionStep::kElementOfIntegerVariable; break;
      case ExpressionStep::kConstant: element.kind = ExpressionStep::kElementOfConstant; break;
      default: return false;
    }
    // address already holds the array descriptor, so the subscript's address goes into end. In a
    // fused element end is therefore not a step number, as it is in the begin steps.
    element.end = subscript.address;
    element.value = subscript.value;
    out_.step_count = uint8_t(begin + 1);
    return true;
  }

  bool text_operand(uint16_t& pos, uint8_t depth, bool& is_string) {
    uint16_t end = pos;
    if (!skip_operand(in_.mem, end, true, kSkipBudget)) return false;
    is_string = reads_as_string(in_.mem, pos);
    // A fourth text operand fails here. Inside brackets the enclosing operand is then rewound and
    // tried as one text operand, so `(FNa+FNb+FNc+FNd)` can still take a single resume point; at
    // the top level the expression stays uncompiled.
    if (out_.resume_count == CompiledExpression::kMaxResumePoints) return false;
    ResumePoint& point = out_.resumes[out_.resume_count];
    point.frame_count = uint8_t(frame_count_);
    // Frames are copied outermost first. For FNf in `2*(FNf+1)` they are the right side of '*',
    // the first operand of that side, the bracket, and the first operand inside it.
    std::copy_n(frames_.begin(), frame_count_, point.frames.begin());
    if (!emit(make_step(ExpressionStep::kTextOperand, is_string ? 1 : 0, out_.resume_count, depth, pos, end)))
      return false;
    ++out_.resume_count;
    pos = end;
    return true;
  }

  bool emit_constant(Number v) { return emit(make_step(ExpressionStep::kConstant, 0, 0, 0, 0, 0, v)); }

  bool emit(ExpressionStep step) {
    if (out_.step_count == CompiledExpression::kMaxSteps) return false;
    out_.steps[out_.step_count++] = step;
    return true;
  }

  bool push_frame(ResumeFrame frame) {
    // Every bracket takes two frames, its own and that of the expression inside, so `(((A)))` uses
    // 7 of the 8. With a fourth bracket the inner expression finds no frame, and the innermost
    // `(A)` becomes a text operand.
    if (frame_count_ == ResumePoint::kMaxFrames) return false;
    frames_[frame_count_++] = frame;
    return true;
  }

  void note_depth(int depth) { out_.depth = uint8_t(std::max<int>(out_.depth, depth)); }

  const Interpreter& in_;
  CompiledExpression& out_;
  std::array<ResumeFrame, ResumePoint::kMaxFrames> frames_{};
  int frame_count_ = 0;
  // A count rather than a flag, because the subscripts of one element may hold another element.
  int text_operands_barred_ = 0;
  int in_elements_ = 0;  // elements with several subscripts being decoded
  int pending_bytes_ = 0;
  int max_pending_bytes_ = 0;
};

bool is_chain_operand(ExpressionStep::Kind kind) {
  switch (kind) {
    case ExpressionStep::kRealVariable: case ExpressionStep::kIntegerVariable: case ExpressionStep::kConstant:
    case ExpressionStep::kElementOfRealVariable: case ExpressionStep::kElementOfIntegerVariable:
    case ExpressionStep::kElementOfConstant:
      return true;
    default: return false;
  }
}
bool is_fused_apply(ExpressionStep::Kind kind) {
  return kind == ExpressionStep::kApplyRealVariable || kind == ExpressionStep::kApplyIntegerVariable ||
         kind == ExpressionStep::kApplyConstant;
}

// Whether steps [from, to) are a chain: a chain operand, then fused applies.
bool is_chain(const CompiledExpression& entry, int from, int to) {
  if (from >= to || !is_chain_operand(entry.steps[from].kind)) return false;
  for (int i = from + 1; i < to; ++i)
    if (!is_fused_apply(entry.steps[i].kind)) return false;
  return true;
}

// The index after a numeric element at `from` whose subscripts are all
// chains (its steps before `to`), or -1.
int element_of_chains_end(const CompiledExpression& entry, int from, int to) {
  const ExpressionStep& begin = entry.steps[from];
  if (is_string_type(begin.code)) return -1;
  const int end = begin.end;
  // Other kinds of step keep an address or zero in end, so the range is checked before end is used
  // as an index.
  if (end <= from || end >= to) return -1;
  if (begin.kind == ExpressionStep::kElementBegin)
    return entry.steps[end].kind == ExpressionStep::kElementEnd && is_chain(entry, from + 1, end) ? end + 1 : -1;
  if (begin.kind != ExpressionStep::kElementsBegin || entry.steps[end].kind != ExpressionStep::kElementsEnd) return -1;
  int subscript = from + 1;
  for (int dimension = 0; dimension < begin.op; ++dimension) {
    int at = subscript;
    while (at < end && entry.steps[at].kind != ExpressionStep::kSubscript) ++at;
    // The dimension numbers must run in order and each subscript must be a chain. For `B%(P%,Q%)`
    // from step 0 the checks are found at 2 and 4, the next start is 5, the end step, and 6 is
    // returned.
    if (at == end || entry.steps[at].op != dimension || !is_chain(entry, subscript, at)) return -1;
    subscript = at + 1;
  }
  return subscript == end ? end + 1 : -1;
}

// Whether steps [from, to) are a chain, or a segment: an element whose
// subscripts are chains, then fused applies (`B%(J%+1)`, `B%(P%,Q%)<>0`).
enum class Run : uint8_t { kNone, kChain, kSegment };
Run run_of(const CompiledExpression& entry, int from, int to) {
  if (is_chain(entry, from, to)) return Run::kChain;
  if (from >= to) return Run::kNone;
  const int after = element_of_chains_end(entry, from, to);
  if (after < 0 || after > to) return Run::kNone;
  for (int i = after; i < to; ++i)
    if (!is_fused_apply(entry.steps[i].kind)) return Run::kNone;
  return Run::kSegment;
}

// The shape, and for two chains where the push between them is (join).
ExpressionShape shape_of(const CompiledExpression& entry, uint8_t& join) {
  const int count = entry.step_count;
  if (entry.is_string || count == 0) return ExpressionShape::kSteps;
  if (is_chain(entry, 0, count)) {
    const ExpressionStep::Kind first = entry.steps[0].kind;
    const bool plain_operand = first == ExpressionStep::kRealVariable ||
                               first == ExpressionStep::kIntegerVariable || first == ExpressionStep::kConstant;
    return plain_operand && count <= 2 ? ExpressionShape::kShortChain : ExpressionShape::kChain;
  }
  if (run_of(entry, 0, count) == Run::kSegment) return ExpressionShape::kSegment;
  if (entry.steps[count - 1].kind != ExpressionStep::kApply) return ExpressionShape::kSteps;
  // Chains and segments hold no plain push, so the first one must be the join, and there is no
  // point in looking further if either side does not fit. `A%+B%*2` has its push at step 1, the
  // chain B%*2 at 2 and 3, and the apply last: two chains. join is written only for the two joined
  // shapes and otherwise keeps its old value.
  for (int i = 1; i < count - 1; ++i) {
    if (entry.steps[i].kind != ExpressionStep::kPush) continue;
    const Run left = run_of(entry, 0, i), right = run_of(entry, i + 1, count - 1);
    if (left == Run::kNone || right == Run::kNone) return ExpressionShape::kSteps;
    join = uint8_t(i);
    return left == Run::kChain && right == Run::kChain ? ExpressionShape::kTwoChains : ExpressionShape::kTwoSegments;
  }
  return ExpressionShape::kSteps;
}

}  // namespace

void decode_expression(const Interpreter& in, CompiledExpression& entry, uint16_t text, uint16_t end) {
  // Epoch and text are stored even if decoding fails, so that the failed try can be recognised.
  // The steps are overwritten in place, so the entry must not be running.
  WriteTracker& writes = in.mem.writes();
  entry.epoch = writes.epoch();
  entry.text = text;
  entry.end = end;
  entry.step_count = 0;
  entry.resume_count = 0;
  entry.depth = 0;
  uint16_t pos = text;
  ExpressionDecoder decoder(in, entry);
  bool is_string = false;
  // The decoder has to stop exactly where the caller says the expression ends; stopping elsewhere
  // means that the steps do not stand for the same text.
  entry.compiled = decoder.expression(pos, 0, 0, is_string) && pos == end;
  entry.is_string = is_string;
  entry.shape = shape_of(entry, entry.join);
  entry.run_number = number_runner_for(entry);
  // A lone text operand gains nothing.
  if (entry.step_count == 1 && entry.steps[0].kind == ExpressionStep::kTextOperand) entry.compiled = false;
  // The text up to the byte that ended it (not round the end of memory).
  const uint16_t last = after_spaces(in.mem, end);
  if (last < text) entry.compiled = false;
  if (!entry.compiled) return;
  // The spaces and the byte that ended the expression are watched too, since writing an operator
  // there would make the expression longer.
  writes.watch(text, uint16_t(last - text) + 1u);
  // The stack grows downwards, so the deepest push must stay above last. For `A%+B%*2` at &2000
  // the ending byte is at &2007 and two numbers of 6 bytes may be pending, which gives &2008 + 12
  // = &2014.
  entry.lowest_stack = uint32_t(last) + 1 + uint32_t(decoder.max_pending_bytes());
}

}  // namespace kvo
