#include "exec/parameters.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

#include "core/errors.h"
#include "exec/local_frames.h"
#include "exec/machine_stack.h"
#include "exec/variable_lists.h"
#include "values/evaluator.h"
#include "values/variables.h"

namespace kvo {

namespace {

// A formal list holds at most one parameter per two bytes of a line.
constexpr int kMaxParameters = 128;

// Filled as the formals are read; left uninitialised, since a call should
// not pay for clearing slots it never uses.
using Formals = std::array<FormalParameter, kMaxParameters>;
static_assert(std::is_trivially_default_constructible_v<Formals>);
static_assert(kCachedListLength <= kMaxParameters);

// Reads the formal list at def into formals from the count-th formal on
// (def on that formal's name, or just after the `(`), pushing a LocalFrame
// for each as it goes; returns their number and leaves def after the `)`.
// A whole list read this way is cached when every name came from the name
// cache.
int read_formals(Interpreter& in, uint16_t& def, Formals& formals, int count) {
  BasicMemory& mem = in.mem;
  const uint16_t list = uint16_t(def - 1);
  VariableListBuilder cache(in, list);
  const bool whole = count == 0;
  for (;;) {
    skip_spaces(mem, def);
    if (count == kMaxParameters) signal_error(err::kArguments);
    const uint16_t name = def;
    const Lookup found = find_variable(in, def);
    if (found.status == LookupStatus::kNotAName) signal_error(err::kArguments);
    const VariableRef var = found.found() ? found.ref : create_variable(in, def, found.link);
    cache.add(name, def, var, found.found());
    formals[count++] = FormalParameter{var.address, var.type};
    push_local(in, var);
    skip_spaces(mem, def);
    if (mem.byte(def) == ',') {
      def = uint16_t(def + 1);
      continue;
    }
    if (mem.byte(def) != ')') signal_error(err::kMissingBracket);
    def = uint16_t(def + 1);
    break;
  }
  if (whole && cache.finish(def, def)) in.caches.remember_formals(cache.entry());
  return count;
}

// A numeric argument as push_dword then push_byte leave it: the exponent
// at the stack pointer, the word above it. Written and read back as a
// host word and a byte, so that a read straight after the write takes the
// bytes from the same stores.
[[gnu::always_inline]] inline void push_numeric_argument(Interpreter& in, Number v) {
  const uint32_t first = uint32_t(v.exponent) | v.word << 8;
  const uint8_t last = uint8_t(v.word >> 24);
  uint8_t bytes[5];
  std::memcpy(bytes, &first, sizeof first);
  bytes[4] = last;
  in.sp = moved_stack_pointer(in.sp, -5);
  in.mem.set_bytes(uint16_t(in.sp), bytes);
}

[[gnu::always_inline]] inline Number pop_numeric_argument(Interpreter& in) {
  const uint32_t first = in.mem.dword(uint16_t(in.sp));
  const uint8_t last = in.mem.byte(uint16_t(in.sp + 4));
  in.sp = moved_stack_pointer(in.sp, 5);
  return Number{first >> 8 | uint32_t(last) << 24, uint8_t(first)};
}

// Evaluates every argument at pos onto the stack, left to right, each as
// its formal's type wants, then assigns them to the formals last to first;
// pos is left after the call's `)`.
[[gnu::always_inline]] inline void pass_arguments(Interpreter& in, uint16_t& pos, const FormalParameter* formals,
                                                  int count) {
  BasicMemory& mem = in.mem;
  for (int i = 0; i < count; ++i) {
    if (is_string_type(formals[i].type)) {
      push_string(in, evaluate_string(in, pos), 0);
    } else {
      push_numeric_argument(in, evaluate_number(in, pos));
    }
    check_stack_room(in);
    skip_spaces(mem, pos);
    const uint8_t expected = i + 1 < count ? ',' : ')';
    if (mem.byte(pos) != expected) signal_error(err::kArguments);
    pos = uint16_t(pos + 1);
  }
  for (int i = count; i-- > 0;) {
    if (is_string_type(formals[i].type)) {
      const StringRef s = pop_string_to_accumulator(in);
      store_string(in, as_ref(formals[i]), s.address, s.length);
    } else {
      assign_number(in, as_ref(formals[i]), pop_numeric_argument(in));
    }
  }
}

// pass_arguments for formals that are all numeric (count at least 1):
// the same evaluations, pushes, checks and assignments, without the type
// tests. The last argument is assigned from the value just pushed, which
// is what reading its bytes back gives: nothing runs between the push and
// the pop that could write them.
[[gnu::always_inline]] inline void pass_numeric_arguments(Interpreter& in, uint16_t& pos,
                                                          const FormalParameter* formals, int count) {
  BasicMemory& mem = in.mem;
  Number last;
  for (int i = 0;; ++i) {
    last = evaluate_number(in, pos);
    push_numeric_argument(in, last);
    check_stack_room(in);
    uint8_t after = mem.byte(pos);
    if (after == ' ') [[unlikely]] {
      skip_spaces(mem, pos);
      after = mem.byte(pos);
    }
    if (i + 1 == count) {
      if (after != ')') signal_error(err::kArguments);
      break;
    }
    if (after != ',') signal_error(err::kArguments);
    pos = uint16_t(pos + 1);
  }
  pos = uint16_t(pos + 1);
  in.sp = moved_stack_pointer(in.sp, 5);
  assign_number(in, as_ref(formals[count - 1]), last);
  for (int i = count - 1; i-- > 0;) assign_number(in, as_ref(formals[i]), pop_numeric_argument(in));
}

// The formal list read from the text at def, from its count-th formal on
// (the first count already pushed), then the arguments. Out of line: the
// list of every formal a line can hold is a large thing to keep on the
// host stack of every call.
[[gnu::noinline]] void pass_parameters_from_text(Interpreter& in, uint16_t& def, uint16_t& pos,
                                                 const FormalParameter* pushed, int count) {
  Formals formals;
  std::copy(pushed, pushed + count, formals.begin());
  count = read_formals(in, def, formals, count);
  pass_arguments(in, pos, formals.data(), count);
}

}  // namespace

// A cached formal list's LocalFrames are pushed as read_formals pushes
// them. A push that writes what the entry was derived from (a stack grown
// into the variables) leaves the rest of the list to the text.
void pass_parameters(Interpreter& in, uint16_t& def, uint16_t& pos) {
  const VariableListEntry* e = in.caches.enabled() ? in.caches.formals_at(in.mem.writes(), uint16_t(def - 1)) : nullptr;
  if (e == nullptr) {
    pass_parameters_from_text(in, def, pos, nullptr, 0);
    return;
  }
  // One numeric formal, the commonest list: its frame, then its argument.
  // As in the loop below, the entry is not tested after the last push.
  if (e->numeric && e->count == 1) {
    const FormalParameter formal = e->variables[0];
    def = e->end;
    push_local(in, as_ref(formal));
    pass_numeric_arguments(in, pos, &formal, 1);
    return;
  }
  // Copied out, since an argument's own calls may reuse the entry's slot;
  // the pushes touch no cache. All the slots: a fixed size, two moves.
  const std::array<FormalParameter, kCachedListLength> formals = e->variables;
  const int count = e->count;
  for (int i = 0; i < count; ++i) {
    push_local(in, as_ref(formals[i]));
    if (!still_valid(in, *e) && i + 1 < count) [[unlikely]] {
      def = e->names[i + 1];
      pass_parameters_from_text(in, def, pos, formals.data(), i + 1);
      return;
    }
  }
  def = e->end;
  if (e->numeric && count != 0) [[likely]] {
    pass_numeric_arguments(in, pos, formals.data(), count);
  } else {
    pass_arguments(in, pos, formals.data(), count);
  }
}

}  // namespace kvo
