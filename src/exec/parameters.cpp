#include "exec/parameters.h"

#include <array>
#include <cstring>
#include <type_traits>

#include "core/errors.h"
#include "exec/local_frames.h"
#include "exec/machine_stack.h"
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
static_assert(kCachedFormals <= kMaxParameters);

VariableRef as_ref(FormalParameter f) { return {f.address, f.type}; }

// Whether the formal whose name runs from name to end was found through a
// plain cached lookup of the current epoch, which watches what it read.
bool found_by_cached_name(Interpreter& in, uint16_t name, uint16_t end, VariableRef var) {
  const NameCacheEntry* e = in.caches.name_at(in.mem.writes(), name);
  return e != nullptr && e->plain && e->end == end && e->value == var.address && e->type == var.type;
}

// Reads the formal list at def (after its `(`) into formals, pushing a
// LocalFrame for each as it goes; returns their number and leaves def
// after the `)`. Caches the list when every name came from the name cache.
int read_formals(Interpreter& in, uint16_t& def, Formals& formals) {
  BasicMemory& mem = in.mem;
  const uint16_t list = uint16_t(def - 1);
  WriteTracker& writes = mem.writes();
  bool cacheable = in.caches.enabled() && is_cached_text(list, in.sp);
  const uint32_t epoch = cacheable ? writes.epoch() : 0;
  int count = 0;
  for (;;) {
    skip_spaces(mem, def);
    if (count == kMaxParameters) signal_error(err::kArguments);
    const uint16_t name = def;
    const Lookup found = find_variable(in, def);
    if (found.status == LookupStatus::kNotAName) signal_error(err::kArguments);
    const VariableRef var = found.found() ? found.ref : create_variable(in, def, found.link);
    cacheable = cacheable && found.found() && found_by_cached_name(in, name, def, var);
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
  if (cacheable && count <= kCachedFormals && writes.epoch() == epoch) {
    writes.watch(list, uint32_t(uint16_t(def - list)));
    FormalListEntry e;
    e.epoch = epoch;
    e.text = list;
    e.end = def;
    e.count = uint8_t(count);
    for (int i = 0; i < count; ++i) e.formals[i] = formals[i];
    in.caches.remember(e);
  }
  return count;
}

// The formals of the list at def from the cache, with their LocalFrames
// pushed as read_formals pushes them; -1 when the list is not cached.
int cached_formals(Interpreter& in, uint16_t& def, Formals& formals) {
  const uint16_t list = uint16_t(def - 1);
  if (!in.caches.enabled()) return -1;
  const FormalListEntry* e = in.caches.formals_at(in.mem.writes(), list);
  if (e == nullptr) return -1;
  // Copied out first: an argument's own calls may reuse the entry's slot.
  const int count = e->count;
  def = e->end;
  // All the entry's slots, a fixed size the compiler copies in two moves.
  std::memcpy(formals.data(), e->formals.data(), sizeof e->formals);
  for (int i = 0; i < count; ++i) push_local(in, as_ref(formals[i]));
  return count;
}

// A numeric argument as push_dword then push_byte leave it: the exponent
// at the stack pointer, the word above it. Written and read back as a
// host word and a byte, so that a read straight after the write takes the
// bytes from the same stores.
void push_numeric_argument(Interpreter& in, Number v) {
  const uint32_t first = uint32_t(v.exponent) | v.word << 8;
  const uint8_t last = uint8_t(v.word >> 24);
  uint8_t bytes[5];
  std::memcpy(bytes, &first, sizeof first);
  bytes[4] = last;
  in.sp = moved_stack_pointer(in.sp, -5);
  in.mem.set_bytes(uint16_t(in.sp), bytes);
}

Number pop_numeric_argument(Interpreter& in) {
  const uint32_t first = in.mem.dword(uint16_t(in.sp));
  const uint8_t last = in.mem.byte(uint16_t(in.sp + 4));
  in.sp = moved_stack_pointer(in.sp, 5);
  return Number{first >> 8 | uint32_t(last) << 24, uint8_t(first)};
}

}  // namespace

void pass_parameters(Interpreter& in, uint16_t& def, uint16_t& pos) {
  BasicMemory& mem = in.mem;
  Formals formals;
  int count = cached_formals(in, def, formals);
  if (count < 0) count = read_formals(in, def, formals);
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

}  // namespace kvo
