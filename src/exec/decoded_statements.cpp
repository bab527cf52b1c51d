#include "exec/decoded_statements.h"

#include <algorithm>

#include "core/errors.h"
#include "core/line_numbers.h"
#include "core/program_store.h"
#include "core/text_caches.h"
#include "core/tokens.h"
#include "exec/control_flow.h"
#include "exec/control_stack.h"
#include "exec/machine_stack.h"
#include "exec/procedures.h"
#include "exec/statement_loop.h"
#include "values/arrays.h"
#include "values/evaluator.h"
#include "values/indirection.h"
#include "values/number_format.h"
#include "values/variables.h"

namespace kvo {
namespace {

// The longest stretch of text a decoder reads for a branch: a line holds
// at most 255 bytes.
constexpr uint32_t kMaxBranchScan = 256;

// Watches the bytes from first to last, both included.
void watch_span(const Interpreter& in, uint16_t first, uint16_t last) {
  in.mem.writes().watch(first, uint32_t(uint16_t(last - first)) + 1);
}

// The variable (or array, for an element) named at pos, as the name cache
// holds it once find_name has found it: nullptr when the name is not a
// found plain name or array name.
const NameCacheEntry* found_name(Interpreter& in, uint16_t pos) {
  const uint8_t c = in.mem.byte(pos);
  if (!is_name_start_char(c) && c != '@') return nullptr;
  uint16_t p = pos;
  if (!find_name(in, p).found()) return nullptr;
  const NameCacheEntry* e = in.caches.name_at(in.mem.writes(), pos);
  if (e == nullptr || !(e->plain || e->is_array)) return nullptr;
  return e;
}

// Whether the name at pos is one that no variable has yet: the statement
// creates it when it runs, so it is decoded again next time (its entry is
// of no epoch) instead of being left to the text for good.
bool not_created_yet(Interpreter& in, uint16_t pos) {
  const uint8_t c = in.mem.byte(pos);
  if (!is_name_start_char(c) && c != '@') return false;
  uint16_t p = pos;
  return !find_name(in, p).found();
}

DecodedKind decode_again_later(DecodedStatement& d) {
  d.epoch = 0;
  return DecodedKind::kText;
}

// found_name for a numeric variable or array.
const NameCacheEntry* numeric_name(Interpreter& in, uint16_t pos) {
  const NameCacheEntry* e = found_name(in, pos);
  return e != nullptr && !is_string_type(e->type) ? e : nullptr;
}

// An element assignment's `(variable) =` or `(variable + constant) =` (or
// `-`), the variable numeric and found, the constant digits alone (no
// fraction or exponent, so that reading them raises nothing) that read as
// an IntValue, from the '(' at d.operand: the whole text up to the value is
// decoded. The number reader looks at most two bytes past the digits,
// which lie before the `=`.
bool decode_lone_subscript(Interpreter& in, DecodedStatement& d, uint16_t statement) {
  const BasicMemory& mem = in.mem;
  const NameCacheEntry* s = numeric_name(in, uint16_t(d.operand + 1));
  if (s == nullptr || !s->plain) return false;
  uint16_t bracket = s->end;
  d.count = 0;
  if (mem.byte(bracket) != ')') {
    const uint16_t op = after_spaces(mem, s->end);
    uint16_t digits = after_spaces(mem, uint16_t(op + 1));
    const uint8_t op_byte = mem.byte(op), first = mem.byte(digits);
    if ((op_byte != '+' && op_byte != '-') || first < '0' || first > '9') return false;
    uint16_t after_digits = digits;
    for (int n = 0; mem.byte(after_digits) >= '0' && mem.byte(after_digits) <= '9'; ++n, ++after_digits)
      if (n == 10) return false;
    if (mem.byte(after_digits) == '.' || mem.byte(after_digits) == 'E') return false;
    const Number constant = read_number(mem, digits);
    bracket = after_spaces(mem, digits);
    if (!constant.is_int() || mem.byte(bracket) != ')') return false;
    d.count = op_byte;
    d.list[0] = uint16_t(constant.word);
    d.list[1] = uint16_t(constant.word >> 16);
  }
  const uint16_t equals = after_spaces(mem, uint16_t(bracket + 1));
  if (mem.byte(equals) != '=') return false;
  d.subscript_type = s->type;
  d.after = s->value;
  d.target = uint16_t(equals + 1);
  watch_span(in, statement, equals);
  return true;
}

// `name = ...` or `name(...) = ...` from statement (its first byte, maybe
// LET) with the name at pos. For an element, operand is the '(' (where the
// name's lookup leaves the text).
DecodedKind decode_assignment(Interpreter& in, DecodedStatement& d, uint16_t statement, uint16_t pos) {
  const NameCacheEntry* e = found_name(in, pos);
  if (e == nullptr && not_created_yet(in, pos)) return decode_again_later(d);
  if (e == nullptr) return DecodedKind::kText;
  d.address = e->value;
  d.type = e->type;
  if (e->is_array) {
    d.operand = e->end;
    if (decode_lone_subscript(in, d, statement)) return DecodedKind::kAssignElement;
    watch_span(in, statement, e->end);
    return DecodedKind::kAssignElement;
  }
  const uint16_t equals = after_spaces(in.mem, e->end);
  if (in.mem.byte(equals) != '=') return DecodedKind::kText;
  d.operand = uint16_t(equals + 1);
  watch_span(in, statement, equals);
  return is_string_type(e->type) ? DecodedKind::kAssignString : DecodedKind::kAssignNumber;
}

// GOTO or GOSUB with a line-number token that ends the statement and names
// an existing line.
DecodedKind decode_jump(Interpreter& in, DecodedStatement& d, uint16_t statement, DecodedKind kind) {
  const uint16_t operand = after_spaces(in.mem, uint16_t(statement + 1));
  if (in.mem.byte(operand) != tok::kLineNumber) return DecodedKind::kText;
  uint16_t after = uint16_t(operand + 1);
  const uint16_t number = decode_line_number(in.mem, after);
  uint16_t end = after;
  if (!end_of_statement(in, end)) return DecodedKind::kText;
  const LineSearch line = find_line(in, number);
  if (!line.found) return DecodedKind::kText;
  d.target = line.position;
  d.after = after;
  watch_span(in, statement, end);
  return kind;
}

// NEXT, or NEXT and up to kMaxDecodedNextNames plain numeric variables
// separated by commas (each name right after its comma).
DecodedKind decode_next(Interpreter& in, DecodedStatement& d, uint16_t statement) {
  uint16_t end = after_spaces(in.mem, uint16_t(statement + 1));
  d.count = 0;
  if (!end_of_statement(in, end)) {
    for (;;) {
      const NameCacheEntry* e = numeric_name(in, end);
      if (e == nullptr || !e->plain) return DecodedKind::kText;
      (d.count == 0 ? d.address : d.list[d.count - 1]) = e->value;
      ++d.count;
      end = after_spaces(in.mem, e->end);
      if (in.mem.byte(end) != ',') break;
      if (d.count == kMaxDecodedNextNames) return DecodedKind::kText;
      end = uint16_t(end + 1);
    }
  }
  d.target = end;
  watch_span(in, statement, end);
  return DecodedKind::kNext;
}

// A statement whose handler needs only where its text goes on after the
// keyword and spaces (REPEAT, UNTIL's condition, RETURN, ENDPROC, LOCAL's
// names).
DecodedKind decode_keyword_only(Interpreter& in, DecodedStatement& d, uint16_t statement, DecodedKind kind) {
  d.operand = after_spaces(in.mem, uint16_t(statement + 1));
  watch_span(in, statement, d.operand);
  return kind;
}

// FOR and a plain numeric variable that exists, then `=`.
DecodedKind decode_for(Interpreter& in, DecodedStatement& d, uint16_t statement) {
  const uint16_t name = after_spaces(in.mem, uint16_t(statement + 1));
  const NameCacheEntry* e = numeric_name(in, name);
  if (e == nullptr && not_created_yet(in, name)) return decode_again_later(d);
  if (e == nullptr || !e->plain) return DecodedKind::kText;
  const uint16_t equals = after_spaces(in.mem, e->end);
  if (in.mem.byte(equals) != '=') return DecodedKind::kText;
  d.address = e->value;
  d.type = e->type;
  d.operand = uint16_t(equals + 1);
  watch_span(in, statement, equals);
  return DecodedKind::kFor;
}

// IF: only where its condition starts; the branches are decoded once the
// condition has been read (where it ends is known then).
DecodedKind decode_if(Interpreter& in, DecodedStatement& d, uint16_t statement) {
  d.operand = after_spaces(in.mem, uint16_t(statement + 1));
  d.operand_end = 0;
  watch_span(in, statement, uint16_t(d.operand - 1));
  return DecodedKind::kIf;
}

// ON: only where its selector starts (not ON ERROR); the rest is decoded
// once the selector has been read.
DecodedKind decode_on(Interpreter& in, DecodedStatement& d, uint16_t statement) {
  d.operand = after_spaces(in.mem, uint16_t(statement + 1));
  if (in.mem.byte(d.operand) == tok::kError) return DecodedKind::kText;
  d.operand_end = 0;
  watch_span(in, statement, d.operand);
  return DecodedKind::kOn;
}

// PROC and a name straight after it (a space there is the handler's
// error) whose definition the definition cache holds in this epoch; its
// record stays valid as long as the entry. Until the call has been made
// once from the text, the name is not in that cache: decoded again later.
DecodedKind decode_proc(Interpreter& in, DecodedStatement& d, uint16_t statement) {
  const uint16_t name = uint16_t(statement + 1);
  if (in.mem.byte(name) == ' ') return DecodedKind::kText;
  uint8_t length = 0;
  const uint16_t record = cached_procedure(in, name, length);
  if (record == 0) return decode_again_later(d);
  d.operand = name;
  d.address = record;
  d.count = length;
  watch_span(in, statement, name);
  return DecodedKind::kProc;
}

// ELSE as a statement: where the CR that ends its line is (a line holds at
// most 255 bytes); the bytes up to it are watched.
DecodedKind decode_else(Interpreter& in, DecodedStatement& d, uint16_t statement) {
  uint16_t cr = statement;
  for (uint32_t n = 0; in.mem.byte(cr) != kCR; ++n, cr = uint16_t(cr + 1))
    if (n == kMaxBranchScan) return DecodedKind::kText;
  d.target = cr;
  watch_span(in, statement, cr);
  return DecodedKind::kElse;
}

DecodedKind decode_kind(Interpreter& in, DecodedStatement& d, uint16_t pos) {
  const uint8_t b = in.mem.byte(pos);
  switch (b) {
    case tok::kLet: return decode_assignment(in, d, pos, after_spaces(in.mem, uint16_t(pos + 1)));
    case tok::kIf: return decode_if(in, d, pos);
    case tok::kGoto: return decode_jump(in, d, pos, DecodedKind::kGoto);
    case tok::kGosub: return decode_jump(in, d, pos, DecodedKind::kGosub);
    case tok::kNext: return decode_next(in, d, pos);
    case tok::kFor: return decode_for(in, d, pos);
    case tok::kRepeat: return decode_keyword_only(in, d, pos, DecodedKind::kRepeat);
    case tok::kUntil: return decode_keyword_only(in, d, pos, DecodedKind::kUntil);
    case tok::kReturn: return decode_keyword_only(in, d, pos, DecodedKind::kReturn);
    case tok::kOn: return decode_on(in, d, pos);
    case tok::kProc: return decode_proc(in, d, pos);
    case tok::kEndproc: return decode_keyword_only(in, d, pos, DecodedKind::kEndproc);
    case tok::kLocal: return decode_keyword_only(in, d, pos, DecodedKind::kLocal);
    case tok::kElse: return decode_else(in, d, pos);
    default: return b < tok::kFirstStatement ? decode_assignment(in, d, pos, pos) : DecodedKind::kText;
  }
}

// Where THEN or ELSE goes on from pos (after the keyword): a line-number
// token enters its line (which must exist), anything else runs from there.
bool decode_branch(Interpreter& in, uint16_t pos, DecodedBranch& branch) {
  skip_spaces(in.mem, pos);
  if (in.mem.byte(pos) != tok::kLineNumber) {
    branch = {pos, false};
    return true;
  }
  uint16_t p = uint16_t(pos + 1);
  const LineSearch line = find_line(in, decode_line_number(in.mem, p));
  branch = {line.position, true};
  return line.found;
}

// IF's branches from pos, where its condition ended, as take_if_branch
// reads them: THEN (or none) for a true condition, the first ELSE or the CR
// for a false one. Everything read lies between pos and the line's CR,
// which are watched.
bool decode_if_branches(Interpreter& in, DecodedStatement& entry, uint16_t pos) {
  const BasicMemory& mem = in.mem;
  uint16_t cr = pos;
  for (uint32_t n = 0; mem.byte(cr) != kCR; ++n, cr = uint16_t(cr + 1))
    if (n == kMaxBranchScan) return false;
  const uint16_t then_at = after_spaces(mem, pos);
  if (mem.byte(then_at) == tok::kThen) {
    if (!decode_branch(in, uint16_t(then_at + 1), entry.then_branch)) return false;
  } else {
    entry.then_branch = {then_at, false};
  }
  uint16_t else_at = pos;
  while (mem.byte(else_at) != tok::kElse && else_at != cr) else_at = uint16_t(else_at + 1);
  if (else_at == cr) {
    entry.else_branch = {cr, false};
  } else if (!decode_branch(in, uint16_t(else_at + 1), entry.else_branch)) {
    return false;
  }
  watch_span(in, pos, cr);
  entry.operand_end = pos;
  return true;
}

[[gnu::always_inline]] inline uint16_t enter_branch(Interpreter& in, const DecodedBranch& branch) {
  return branch.is_line ? next_line(in, branch.position) : branch.position;
}

// An entry left to the text from now on.
void mark_text(Interpreter& in, DecodedStatement& entry) {
  entry.kind = DecodedKind::kText;
  in.statements.changed();
}

// Whether entry is still the one made in epoch for the statement at text
// (an FN body run by an expression may have reused the slot, or written a
// watched byte).
bool still_valid(Interpreter& in, const DecodedStatement& entry, uint16_t text, uint32_t epoch) {
  return entry.text == text && entry.epoch == epoch && in.mem.writes().epoch() == epoch;
}

// The fields of an entry that a decoded statement needs after evaluating
// an expression: the expression may run an FN body whose statements reuse
// the slot.
struct AfterExpression {
  uint32_t epoch;
  uint16_t text, operand_end;

  explicit AfterExpression(const DecodedStatement& e) : epoch(e.epoch), text(e.text), operand_end(e.operand_end) {}
  // The expression ended where it did when the rest was decoded, and no
  // byte the entry read has been written since.
  bool rest_applies(Interpreter& in, uint16_t end) const {
    return end == operand_end && operand_end != 0 && in.mem.writes().epoch() == epoch;
  }
};

uint16_t run_if(Interpreter& in, DecodedStatement& entry) {
  const AfterExpression was(entry);
  const DecodedBranch then_branch = entry.then_branch, else_branch = entry.else_branch;
  uint16_t pos = entry.operand;
  const int32_t condition = evaluate_integer(in, pos);
  if (was.rest_applies(in, pos)) return enter_branch(in, condition != 0 ? then_branch : else_branch);
  if (!still_valid(in, entry, was.text, was.epoch) || !decode_if_branches(in, entry, pos)) {
    if (still_valid(in, entry, was.text, was.epoch)) mark_text(in, entry);
    return take_if_branch(in, pos, condition);
  }
  return enter_branch(in, condition != 0 ? entry.then_branch : entry.else_branch);
}

// What evaluate_operand does for a line-number token before decoding it:
// the room check, and the nesting limit of a prefix operand.
void line_operand_checks(Interpreter& in) {
  check_stack_room(in);
  if (in.expression_depth >= in.max_expression_depth) signal_error(err::kNoRoom);
}

// ON's rest from pos, where its selector ended, as take_on_branch reads it:
// GOTO or GOSUB, then one to kMaxDecodedOnLines line-number tokens of lines
// that exist, separated by commas (spaces allowed), up to the end of the
// statement. Everything read lies between pos and that end, which are
// watched.
bool decode_on_lines(Interpreter& in, DecodedStatement& entry, uint16_t pos) {
  const BasicMemory& mem = in.mem;
  uint16_t p = after_spaces(mem, pos);
  const uint8_t kind = mem.byte(p);
  if (kind != tok::kGoto && kind != tok::kGosub) return false;
  uint16_t lines[kMaxDecodedOnLines];
  int count = 0;
  p = uint16_t(p + 1);
  for (;;) {
    skip_spaces(mem, p);
    if (mem.byte(p) != tok::kLineNumber || count == kMaxDecodedOnLines) return false;
    p = uint16_t(p + 1);
    const LineSearch line = find_line(in, decode_line_number(mem, p));
    if (!line.found) return false;
    lines[count++] = line.position;
    skip_spaces(mem, p);
    if (mem.byte(p) != ',') break;
    p = uint16_t(p + 1);
  }
  const uint8_t end = mem.byte(p);
  if (end != ':' && end != kCR && end != tok::kElse) return false;
  watch_span(in, pos, p);
  std::copy(lines, lines + count, entry.list);
  entry.count = uint8_t(count);
  entry.target = kind == tok::kGosub ? 1 : 0;
  entry.after = p;
  entry.operand_end = pos;
  return true;
}

// The line that item `selector` of a decoded ON enters, as take_on_branch
// enters it: the operand's checks, GOSUB's frame, the line with TRACE.
uint16_t enter_on_line(Interpreter& in, uint16_t line, bool gosub, uint16_t return_position) {
  line_operand_checks(in);
  if (gosub) push_gosub(in, return_position);
  return next_line(in, line);
}

uint16_t run_on(Interpreter& in, DecodedStatement& entry) {
  const AfterExpression was(entry);
  const int count = entry.count;
  const bool gosub = entry.target != 0;
  const uint16_t return_position = entry.after;
  uint16_t lines[kMaxDecodedOnLines];
  std::copy(entry.list, entry.list + kMaxDecodedOnLines, lines);
  uint16_t pos = entry.operand;
  const int32_t selector = evaluate_integer(in, pos);
  if (was.rest_applies(in, pos)) {
    // Out of range: the ELSE or the error, from the text.
    if (selector < 1 || selector > count) return take_on_branch(in, pos, selector);
    return enter_on_line(in, lines[selector - 1], gosub, return_position);
  }
  if (!still_valid(in, entry, was.text, was.epoch) || !decode_on_lines(in, entry, pos)) {
    if (still_valid(in, entry, was.text, was.epoch)) mark_text(in, entry);
    return take_on_branch(in, pos, selector);
  }
  if (selector < 1 || selector > entry.count) return take_on_branch(in, pos, selector);
  return enter_on_line(in, entry.list[selector - 1], entry.target != 0, entry.after);
}

// The text after an element's last subscript, up to the value: `)` and
// `=`, spaces allowed (no indirection after the element).
bool decode_element_tail(Interpreter& in, DecodedStatement& entry, uint16_t pos) {
  const BasicMemory& mem = in.mem;
  const uint16_t bracket = after_spaces(mem, pos);
  if (mem.byte(bracket) != ')') return false;
  const uint16_t equals = after_spaces(mem, uint16_t(bracket + 1));
  if (mem.byte(equals) != '=') return false;
  watch_span(in, pos, equals);
  entry.operand_end = pos;
  entry.target = uint16_t(equals + 1);
  return true;
}

// What assignment reads after an element's last subscript when the decoded
// tail does not apply: `)`, a binary indirection on a numeric element, `=`.
VariableRef element_assignment_target(Interpreter& in, VariableRef element, uint16_t& pos) {
  const BasicMemory& mem = in.mem;
  expect_close_bracket(in, pos);
  if (!is_string_type(element.type)) {
    const uint8_t after = mem.byte(after_spaces(mem, pos));
    if (after == '?' || after == '!') element = binary_indirection(in, load_numeric(in, element), pos);
  }
  skip_spaces(mem, pos);
  if (mem.byte(pos) != '=') signal_error(err::kMistake);
  ++pos;
  return element;
}

// The value after an element assignment's `=`, evaluated and stored by the
// element's type.
uint16_t assign_element_value(Interpreter& in, VariableRef element, uint16_t pos) {
  if (is_string_type(element.type)) {
    const StringRef s = evaluate_string(in, pos);
    store_string(in, element, s.address, s.length);
  } else {
    store_number(in, element, evaluate_number(in, pos));
  }
  return pos;
}

// array(variable) = value or array(variable + constant) = value (or `-`)
// with all of its text decoded: the subscript read as evaluating it reads
// it, then element_reference's checks.
uint16_t run_lone_subscript_assignment(Interpreter& in, const DecodedStatement& entry) {
  const VariableRef array{entry.address, entry.type};
  const uint16_t value = entry.target;
  const int dimensions = dimension_count(in, array);
  const VariableRef variable{entry.after, entry.subscript_type};
  const int32_t subscript = entry.count == 0 ? lone_variable_subscript(in, variable)
                                             : variable_sum_subscript(in, variable, entry.count, entry.list);
  const uint16_t at = quick_single_element(in.mem, array, subscript);
  if (at != 0) [[likely]]
    return assign_element_value(in, VariableRef{at, array.type}, value);
  const uint32_t index = add_subscript(in, array, 0, subscript, 0);
  if (dimensions != 1) wrong_subscript_count(1, dimensions);
  return assign_element_value(in, element_at(array, 1, index), value);
}

// array(subscripts) = value, as assignment does it once the name is found,
// with element_reference's steps: the dimension count read before the
// first subscript, each subscript checked once evaluated, the commas
// between them read from the text (an FN in a subscript may change the
// count or the text). A lone-variable subscript of one dimension was
// decoded with the statement, so a single subscript here is evaluated; in
// several dimensions evaluate_subscript reads lone variables directly. The
// decoded tail after the last subscript is used while that subscript ends
// where it did the first time and the epoch is unchanged.
uint16_t run_element_assignment(Interpreter& in, DecodedStatement& entry) {
  if (entry.subscript_type != 0) return run_lone_subscript_assignment(in, entry);
  const AfterExpression was(entry);
  const VariableRef array{entry.address, entry.type};
  const uint16_t value = entry.target;
  const int dimensions = dimension_count(in, array);
  uint16_t pos = uint16_t(entry.operand + 1);
  uint32_t index = 0;
  if (dimensions == 1) {
    const int32_t subscript = evaluate_integer(in, pos);
    if (const uint16_t at = quick_single_element(in.mem, array, subscript); at != 0 && was.rest_applies(in, pos))
      [[likely]] return assign_element_value(in, VariableRef{at, array.type}, value);
    index = add_subscript(in, array, 0, subscript, 0);
  } else {
    for (int i = 0; i < dimensions; ++i) {
      if (i != 0) expect_comma(in, pos);
      index = add_subscript(in, array, i, evaluate_subscript(in, pos), index);
    }
  }
  VariableRef element = element_at(array, dimensions, index);
  if (was.rest_applies(in, pos)) {
    pos = value;
  } else if (still_valid(in, entry, was.text, was.epoch) && decode_element_tail(in, entry, pos)) {
    pos = entry.target;
  } else {
    element = element_assignment_target(in, element, pos);
  }
  return assign_element_value(in, element, pos);
}

// One loop of NEXT as stmt_next runs it: the frames above the named
// variable's loop are dropped first; true when the loop has finished (its
// frame dropped too).
[[gnu::always_inline]] inline bool next_loop_finished(Interpreter& in, bool named, uint16_t variable) {
  unwind_error_local_frames(in);
  if (top_frame_tag(in, frame::kForSize) != frame::kForTag) signal_error(err::kNoFor);
  if (named) {
    while (frame_word(in, frame::kForVariable) != variable) {
      drop_frame(in, frame::kForSize);
      unwind_error_local_frames(in);
      if (top_frame_tag(in, frame::kForSize) != frame::kForTag) signal_error(err::kCantMatchFor);
    }
  }
  if (!step_for_frame(in)) return false;
  drop_frame(in, frame::kForSize);
  return true;
}

// NEXT and its variables in turn: a loop that goes on ends the NEXT.
uint16_t run_next(Interpreter& in, const DecodedStatement& entry) {
  const int names = entry.count;
  const uint16_t after = entry.target;
  if (names <= 1) [[likely]] {
    uint16_t loop_position;
    const QuickNext quick = quick_next(in, names != 0, entry.address, loop_position);
    if (quick == QuickNext::kGoesOn) [[likely]]
      return loop_position;
    if (quick == QuickNext::kFinished) return after;
  }
  const uint16_t more[kMaxDecodedNextNames - 1] = {entry.list[0], entry.list[1]};
  if (!next_loop_finished(in, names != 0, entry.address)) return frame_word(in, frame::kForLoopPosition);
  for (int k = 1; k < names; ++k)
    if (!next_loop_finished(in, true, more[k - 1])) return frame_word(in, frame::kForLoopPosition);
  return after;
}

// The calls' statements, out of line: inline, their frames and arguments
// would take registers from the statement loop's commonest statements.
[[gnu::noinline]] uint16_t run_proc(Interpreter& in, const DecodedStatement& entry) {
  return call_cached_procedure(in, entry.operand, entry.address, entry.count);
}
[[gnu::noinline]] uint16_t run_endproc(Interpreter& in, const DecodedStatement& entry) {
  return stmt_endproc(in, entry.operand);
}
[[gnu::noinline]] uint16_t run_local(Interpreter& in, const DecodedStatement& entry) {
  return stmt_local(in, entry.operand);
}

}  // namespace

void decode_statement(Interpreter& in, DecodedStatement& entry, uint16_t pos) {
  DecodedStatement d;
  d.epoch = in.mem.writes().epoch();
  d.text = pos;
  d.kind = decode_kind(in, d, pos);
  entry = d;
  in.statements.changed();
}

uint16_t run_decoded_statement(Interpreter& in, DecodedStatement& entry) {
  switch (entry.kind) {
    case DecodedKind::kAssignNumber: {
      const VariableRef var{entry.address, entry.type};
      uint16_t pos = entry.operand;
      store_number(in, var, evaluate_number(in, pos));
      return pos;
    }
    case DecodedKind::kAssignString: {
      const VariableRef var{entry.address, entry.type};
      uint16_t pos = entry.operand;
      const StringRef s = evaluate_string(in, pos);
      store_string(in, var, s.address, s.length);
      return pos;
    }
    case DecodedKind::kAssignElement: return run_element_assignment(in, entry);
    case DecodedKind::kIf: return run_if(in, entry);
    case DecodedKind::kGoto: {
      const uint16_t target = entry.target;
      line_operand_checks(in);
      return next_line(in, target);
    }
    case DecodedKind::kGosub: {
      const uint16_t target = entry.target;
      line_operand_checks(in);
      push_gosub(in, entry.after);
      return next_line(in, target);
    }
    case DecodedKind::kNext: return run_next(in, entry);
    case DecodedKind::kFor: return start_for_loop(in, VariableRef{entry.address, entry.type}, entry.operand);
    case DecodedKind::kRepeat: return stmt_repeat(in, entry.operand);
    // Inline in the loop, as their handlers run them.
    case DecodedKind::kUntil: return until_condition(in, entry.operand);
    case DecodedKind::kReturn: return return_from_gosub(in);
    case DecodedKind::kOn: return run_on(in, entry);
    case DecodedKind::kProc: return run_proc(in, entry);
    case DecodedKind::kEndproc: return run_endproc(in, entry);
    case DecodedKind::kLocal: return run_local(in, entry);
    case DecodedKind::kElse: return entry.target;
    case DecodedKind::kText: break;
  }
  // Not reached (the loop runs kText statements from the text); should it
  // be, the loop finds the statement again and runs it from the text.
  mark_text(in, entry);
  return entry.text;
}

}  // namespace kvo
