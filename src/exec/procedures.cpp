#include "exec/procedures.h"

#include "core/errors.h"
#include "core/program_store.h"
#include "core/tokens.h"
#include "exec/control_stack.h"
#include "exec/local_frames.h"
#include "exec/machine_stack.h"
#include "exec/parameters.h"
#include "exec/statement_loop.h"
#include "exec/variable_lists.h"
#include "values/expression_cache.h"
#include "values/heap_records.h"
#include "values/variables.h"

namespace kvo {

namespace {

// The length of a PROC or FN name at pos: identifier characters, one `$`
// or `%`, and a `(` when one follows.
int definition_name_length(const BasicMemory& mem, uint16_t pos) {
  int n = 0;
  while (n < 255 && is_identifier_char(mem.byte(uint16_t(pos + n)))) ++n;
  uint8_t b = mem.byte(uint16_t(pos + n));
  if (b == '$' || b == '%') b = mem.byte(uint16_t(pos + ++n));
  if (b == '(') ++n;
  return n;
}

uint16_t list_head_address(bool is_fn) { return is_fn ? ws::kFnList : ws::kProcList; }

// The record whose name equals the n bytes at name, or 0; `last_link` is
// left on the link word a new record would go into.
uint16_t find_definition(const Interpreter& in, bool is_fn, uint16_t name, int n, uint16_t& last_link) {
  const BasicMemory& mem = in.mem;
  return walk_records(mem, list_head_address(is_fn), last_link, [&](uint16_t record) {
    const uint16_t stored = uint16_t(record + kRecordNameOffset);
    int i = 0;
    while (i < n && mem.byte(uint16_t(stored + i)) == mem.byte(uint16_t(name + i))) ++i;
    return i == n && mem.byte(uint16_t(stored + n)) == 0;
  });
}

// The record a call's name at pos found before, with the name's length
// in n, while nothing that search read has been written; else 0. Inline
// in the call, which would pay for a call otherwise. An entry is made only
// for cached text, and stays valid only while its name is unwritten, so
// the name cannot since have come under the stack: no need to ask where
// pos lies.
[[gnu::always_inline]] inline uint16_t cached_definition(Interpreter& in, bool is_fn, uint16_t pos, int& n) {
  if (!in.caches.enabled()) return 0;
  const DefinitionCacheEntry* e = in.caches.definition_at(in.mem.writes(), pos, is_fn);
  if (e == nullptr) return 0;
  n = e->length;
  return e->record;
}

// Caches a found definition with the bytes its search read: the call's
// name and the byte that ended it, the list head, the link and name of
// every record on the way and the found record's name with its 0 byte.
void remember_definition(Interpreter& in, bool is_fn, uint16_t pos, int n, uint16_t found) {
  if (!in.caches.enabled() || !is_cached_text(pos, in.sp) || n > 255) return;
  const BasicMemory& mem = in.mem;
  WriteTracker& writes = mem.writes();
  const uint32_t epoch = writes.epoch();
  writes.watch(pos, uint32_t(n) + 2u);
  watch_records_before(mem, list_head_address(is_fn), found);
  writes.watch(uint16_t(found + kRecordNameOffset), uint32_t(n) + 1u);
  in.caches.remember(DefinitionCacheEntry{epoch, pos, found, uint8_t(n), is_fn});
}

// The definition record a call's name at pos finds by reading the list
// (scanning the program for definitions when it is not there), cached for
// the next call; n is left on the name's length.
[[gnu::noinline]] uint16_t look_up_definition(Interpreter& in, bool is_fn, uint16_t pos, int& n) {
  n = definition_name_length(in.mem, pos);
  uint16_t link;
  uint16_t record = find_definition(in, is_fn, pos, n, link);
  if (record == 0) {
    register_definitions(in);
    record = find_definition(in, is_fn, pos, n, link);
    if (record == 0) signal_error(err::kNoSuchFnProc);
  }
  remember_definition(in, is_fn, pos, n, record);
  return record;
}

// The definition position a record holds.
uint16_t definition_position(const Interpreter& in, uint16_t record, int n) {
  return in.mem.word(uint16_t(record + kRecordNameOffset + n + 1));
}

void define(Interpreter& in, bool is_fn, uint16_t name, int n) {
  BasicMemory& mem = in.mem;
  uint16_t link;
  uint16_t record = find_definition(in, is_fn, name, n, link);
  // The body starts after the name, at the `(` of a parameter list.
  bool has_parameters = mem.byte(uint16_t(name + n - 1)) == '(';
  uint16_t position = uint16_t(name + n - (has_parameters ? 1 : 0));
  if (record != 0) {
    mem.set_word(uint16_t(record + kRecordNameOffset + n + 1), position);
    return;
  }
  uint8_t last = mem.byte(uint16_t(name + n - (has_parameters ? 2 : 1)));
  int value_size = last == '$' || last == '%' ? 4 : 5;
  // The data is the body's position, in a slot the size of the result's.
  append_record(in, link, name, uint32_t(n), uint32_t(value_size), position);
}

// Removes ErrorLocalFrames and LocalFrames until `tag`'s frame is on top.
// Returns false when another kind of frame (or none) comes first. Inline
// in ENDPROC and `=`, each of which runs it once per call.
[[gnu::always_inline]] inline bool unwind_to(Interpreter& in, uint16_t tag) {
  for (;;) {
    if (pop_numeric_local(in)) continue;
    const uint16_t top = top_frame_tag(in);
    if (top == frame::kLocalTag) {
      pop_local_by_fields(in);
    } else if (top == tag) {
      return in.sp + frame::kCallSize <= 0x10000;
    } else if (top == frame::kErrorLocalTag && top_frame_tag(in, frame::kErrorLocalSize) == top) {
      unwind_error_local_frames(in);
    } else {
      return false;
    }
  }
}

// A ProcFrame or FnFrame in one write: the tag and the return position,
// which a call with arguments stores as 0 and sets once they are passed.
[[gnu::always_inline]] inline void push_call_frame(Interpreter& in, uint16_t tag, uint16_t return_position) {
  static_assert(frame::kCallSize == 4 && frame::kReturnPosition == 2);
  in.sp = moved_stack_pointer(in.sp, -frame::kCallSize);
  in.mem.set_dword(uint16_t(in.sp), uint32_t(tag) | uint32_t(return_position) << 16);
}

// The call once its definition record is known: returns the body position
// with the frame pushed and the arguments passed, pos left after the call.
[[gnu::always_inline]] inline uint16_t enter_definition(Interpreter& in, bool is_fn, uint16_t& pos,
                                                        uint16_t return_position, uint16_t record, int n) {
  BasicMemory& mem = in.mem;
  uint16_t body = definition_position(in, record, n);
  const bool has_arguments = mem.byte(uint16_t(pos + n - 1)) == '(';
  pos = uint16_t(pos + n);
  const uint16_t tag = is_fn ? frame::kFnTag : frame::kProcTag;
  if (!has_arguments) {
    push_call_frame(in, tag, return_position != 0 ? return_position : pos);
    return body;
  }
  push_call_frame(in, tag, 0);
  const uint16_t frame_at = uint16_t(in.sp);
  if (mem.byte(body) != '(') signal_error(err::kSyntax);
  body = uint16_t(body + 1);
  pass_parameters(in, body, pos);
  mem.set_word(uint16_t(frame_at + frame::kReturnPosition), return_position != 0 ? return_position : pos);
  return body;
}

// The shared call: returns the body position with the frame pushed. Inline
// in both callers, so that an FN operand reaches pass_parameters in one call.
[[gnu::always_inline]] inline uint16_t enter_call(Interpreter& in, bool is_fn, uint16_t& pos,
                                                  uint16_t return_position) {
  check_stack_room(in);
  int n;
  // A cached name is the one found last time, which passed the test.
  uint16_t record = cached_definition(in, is_fn, pos, n);
  if (record == 0) [[unlikely]] {
    if (!is_identifier_char(in.mem.byte(pos))) signal_error(err::kBadCall);
    record = look_up_definition(in, is_fn, pos, n);
  }
  return enter_definition(in, is_fn, pos, return_position, record, n);
}

// LOCAL's first pass from the name at pos: creates each listed variable
// that does not exist and saves its value in a LocalFrame. Returns the end
// of the list; a whole list read (from its first name) is cached when every
// name came from the name cache.
uint16_t save_locals(Interpreter& in, uint16_t pos, bool whole) {
  BasicMemory& mem = in.mem;
  VariableListBuilder cache(in, pos);
  for (;;) {
    const uint16_t name = pos;
    const Lookup found = find_variable(in, pos);
    VariableRef var;
    if (found.found()) {
      var = found.ref;
    } else {
      pos = name;
      var = find_or_create_variable(in, pos);
    }
    cache.add(name, pos, var, found.found());
    push_local(in, var);
    skip_spaces(mem, pos);
    if (mem.byte(pos) != ',') break;
    pos = uint16_t(pos + 1);
    skip_spaces(mem, pos);
  }
  if (whole && cache.finish(pos, uint16_t(pos + 1))) in.caches.remember_locals(cache.entry());
  return pos;
}

void clear_local(Interpreter& in, VariableRef var) {
  if (is_string_type(var.type)) {
    store_string(in, var, ws::kLineBuffer, 0);
  } else {
    assign_number(in, var, int_value(0));
  }
}

// LOCAL's second pass from the name at p: sets each listed variable to 0
// or the empty string, finding it again.
void clear_locals(Interpreter& in, uint16_t p) {
  BasicMemory& mem = in.mem;
  for (;;) {
    const Lookup found = find_variable(in, p);
    if (!found.found()) signal_error(err::kSyntax);
    clear_local(in, found.ref);
    skip_spaces(mem, p);
    if (mem.byte(p) != ',') break;
    p = uint16_t(p + 1);
    skip_spaces(mem, p);
  }
}

// LOCAL through a cached list: the same pushes and stores as the two
// passes (which touch no cache). Once one of them writes what the entry was
// derived from, the passes go on by the text from the next name.
uint16_t cached_local(Interpreter& in, const VariableListEntry& e) {
  const int count = e.count;
  const uint16_t end = e.end;
  for (int i = 0; i < count; ++i) {
    push_local(in, as_ref(e.variables[i]));
    if (!still_valid(in, e)) [[unlikely]] {
      const uint16_t first = e.names[0];
      const uint16_t list_end = i + 1 < count ? save_locals(in, e.names[i + 1], false) : end;
      clear_locals(in, first);
      return list_end;
    }
  }
  for (int i = 0; i < count; ++i) {
    clear_local(in, as_ref(e.variables[i]));
    if (!still_valid(in, e) && i + 1 < count) [[unlikely]] {
      clear_locals(in, e.names[i + 1]);
      return end;
    }
  }
  return end;
}

}  // namespace

void register_definitions(Interpreter& in) {
  BasicMemory& mem = in.mem;
  for (uint16_t text = find_token_line(in, tok::kDef, in.ws.page()); text != 0;) {
    uint16_t p = text;
    skip_spaces(mem, p);
    uint8_t kind = mem.byte(p);
    if ((kind == tok::kProc || kind == tok::kFn) && is_identifier_char(mem.byte(uint16_t(p + 1)))) {
      p = uint16_t(p + 1);
      define(in, kind == tok::kFn, p, definition_name_length(mem, p));
    }
    const uint16_t line = uint16_t(text - 4);
    const uint32_t next = uint32_t(line) + mem.byte(line);
    // Damaged length bytes could lead the search round memory for ever.
    text = next < 0x10000 && next > line ? find_token_line(in, tok::kDef, uint16_t(next)) : 0;
  }
}

uint16_t call_procedure(Interpreter& in, uint16_t pos, uint16_t return_position) {
  return enter_call(in, false, pos, return_position);
}

uint16_t cached_procedure(Interpreter& in, uint16_t pos, uint8_t& length) {
  int n = 0;
  const uint16_t record = cached_definition(in, false, pos, n);
  length = uint8_t(n);
  return record;
}

uint16_t call_cached_procedure(Interpreter& in, uint16_t pos, uint16_t record, uint8_t length) {
  check_stack_room(in);
  return enter_definition(in, false, pos, 0, record, length);
}

namespace {

// The value of `=`'s expression, as evaluate gives it. An expression that
// is decoded in this epoch as a chain (a numeric operand and operators on
// variables and constants, no FN or string in it) can only be a number, so
// it takes evaluate_number's chain path, which has evaluate's effects
// without the general step loop.
Value function_result(Interpreter& in, uint16_t& pos) {
  const CompiledExpression& entry = in.expressions.slot(pos);
  if (in.caches.enabled() && entry.key() == CompiledExpression::key_for(in.mem.writes().epoch(), pos) &&
      entry.shape != ExpressionShape::kSteps)
    return Value::of(evaluate_number(in, pos));
  return evaluate(in, pos);
}

}  // namespace

Value call_function_body(Interpreter& in, uint16_t& pos) {
  uint16_t body = enter_call(in, true, pos, 0);
  if (in.mem.byte(body) == '=') {
    run_one_line_function(in, body, in.sp);
  } else {
    statement_loop(in, body, in.sp);
  }
  const FnResult& r = in.fn_result;
  return r.is_string ? Value::of(StringRef{ws::kLineBuffer, r.length}) : Value::of(r.number);
}

uint16_t stmt_proc(Interpreter& in, uint16_t pos) {
  // The statement loop has skipped the spaces after PROC, but the name must
  // follow the token directly: PROC P is a bad call, not a call of P.
  if (in.mem.byte(uint16_t(pos - 1)) == ' ') {
    check_stack_room(in);
    signal_error(err::kBadCall);
  }
  return call_procedure(in, pos);
}

uint16_t stmt_endproc(Interpreter& in, uint16_t) {
  if (!unwind_to(in, frame::kProcTag)) signal_error(err::kNoProc);
  uint16_t back = frame_word(in, frame::kReturnPosition);
  drop_frame(in, frame::kCallSize);
  return back;
}

uint16_t stmt_local(Interpreter& in, uint16_t pos) {
  const uint16_t top = top_frame_tag(in);
  if (top != frame::kProcTag && top != frame::kFnTag && top != frame::kLocalTag) signal_error(err::kNotLocal);
  const VariableListEntry* e = in.caches.enabled() ? in.caches.locals_at(in.mem.writes(), pos) : nullptr;
  if (e != nullptr) return cached_local(in, *e);
  const uint16_t end = save_locals(in, pos, true);
  clear_locals(in, pos);
  return end;
}

// Out of line: inline in the statement loop, it cost the loop's other
// statements more than the call costs an FN.
[[gnu::noinline]] bool function_return(Interpreter& in, uint16_t pos) {
  Value result = function_result(in, pos);
  FnResult& r = in.fn_result;
  r.is_string = result.is_string;
  if (result.is_string) {
    r.length = copy_to_accumulator(in, result.string).length;
  } else {
    r.number = result.number;
  }
  if (!unwind_to(in, frame::kFnTag)) signal_error(err::kNoFn);
  in.ws.set_current_statement(frame_word(in, frame::kReturnPosition));
  drop_frame(in, frame::kCallSize);
  return true;
}

}  // namespace kvo
