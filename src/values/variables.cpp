#include "values/variables.h"

#include "core/formats.h"
#include "core/errors.h"
#include "core/text_caches.h"
#include "core/tokens.h"
#include "exec/machine_stack.h"
#include "values/arrays.h"
#include "values/evaluator.h"
#include "values/heap_records.h"
#include "values/indirection.h"

namespace kvo {
namespace {

constexpr uint16_t kStaticP = 0x0040;  // P%
constexpr uint8_t kOptReportsErrors = 0x02;

// The type code a name gets from its last character before any '('.
constexpr uint8_t type_of_suffix(uint8_t last) {
  return last == '$' ? type_code::kStringVariable : last == '%' ? type_code::kInteger : type_code::kReal;
}

constexpr bool is_suffix(uint8_t c) { return c == '$' || c == '%'; }

// @% and A% to Z% (not followed by '('): never searched for.
bool is_static_integer(const BasicMemory& mem, uint16_t pos) {
  uint8_t c = mem.byte(pos);
  return c >= '@' && c <= 'Z' && mem.byte(uint16_t(pos + 1)) == '%' && mem.byte(uint16_t(pos + 2)) != '(';
}

// Compares one record's name tail with the text after the first character.
// Returns true on a match and sets value/type/end (end: where the text
// position goes: after the name, or on the '(' of an array).
bool record_matches(const BasicMemory& mem, uint16_t record, uint8_t first, uint16_t text, uint16_t& value,
                    uint8_t& type, uint16_t& end) {
  uint16_t r = uint16_t(record + 2);
  uint16_t t = text;
  for (uint32_t n = 0; mem.byte(r) != 0; ++n, ++r, ++t) {
    if (n == 0xFFFF || mem.byte(r) != mem.byte(t)) return false;
  }
  const bool empty_tail = r == uint16_t(record + 2);
  const uint8_t last = empty_tail ? first : mem.byte(uint16_t(r - 1));
  if (last == '(') {
    const bool has_before = uint16_t(r - 1) != uint16_t(record + 2);
    type = type_of_suffix(has_before ? mem.byte(uint16_t(r - 2)) : first);
    end = uint16_t(t - 1);
  } else {
    const uint8_t next = mem.byte(t);
    if (next == '(' || is_identifier_char(next)) return false;
    if (is_suffix(next) && !is_suffix(last)) return false;
    type = type_of_suffix(last);
    end = t;
  }
  value = uint16_t(r + 1);
  return true;
}

// True when the byte after a plain name (spaces allowed) is '?' or '!'.
bool binary_indirection_follows(const BasicMemory& mem, uint16_t pos) {
  skip_spaces(mem, pos);
  uint8_t c = mem.byte(pos);
  return c == '?' || c == '!';
}

// Whether a found name is the whole reference (no element, no binary
// indirection), watching the bytes that tell: those up to the first one
// after the name and its spaces.
bool plain_reference(const BasicMemory& mem, const Lookup& found, uint16_t end) {
  if (found.is_array) return false;
  const uint16_t after = after_spaces(mem, end);
  mem.writes().watch(end, uint16_t(after - end) + 1u);
  const uint8_t c = mem.byte(after);
  return is_string_type(found.ref.type) || (c != '?' && c != '!');
}

// Caches a found name with the bytes its search read: the text of the name
// and the byte after it, the list head, and the link and name of every
// record on the way (the found record's link is not needed, and a variable
// created after it rewrites it). list < 0 for a static integer.
void remember_found_name(const Interpreter& in, uint16_t text, int list, uint16_t found, const Lookup& result,
                         uint16_t end) {
  const BasicMemory& mem = in.mem;
  WriteTracker& writes = mem.writes();
  const uint32_t epoch = writes.epoch();
  writes.watch(text, uint16_t(end - text) + 2u);
  if (list >= 0) {
    watch_records_before(mem, variable_list_head_address(list), found);
    writes.watch(uint16_t(found + kRecordNameOffset), uint16_t(result.ref.address - (found + kRecordNameOffset)));
  }
  in.caches.remember(NameCacheEntry{epoch, text, end, result.ref.address, result.ref.type, 0, result.is_array,
                                    plain_reference(mem, result, end)});
}

}  // namespace

bool undefined_names_read_as_p(const Interpreter& in) {
  return ((in.ws.list_options() >> 4) & kOptReportsErrors) == 0;
}

namespace {

// The found reference a cache entry holds, its address and type read as
// one word (laid out as found_lookup lays them out).
Lookup cached_lookup(const NameCacheEntry& e, bool is_array) {
  return std::bit_cast<Lookup>(uint64_t(e.value_and_type()) | uint64_t(is_array) << 56);
}

// The valid cache entry for the name at pos, if the text there is cached.
const NameCacheEntry* cached_name(const Interpreter& in, uint16_t pos) {
  if (!in.caches.enabled() || !is_cached_text(pos, in.sp)) return nullptr;
  return in.caches.name_at(in.mem.writes(), pos);
}

// find_name past the cache: the static integers and the record lists,
// remembering what is found when the text is cached.
[[gnu::noinline]] Lookup search_name(Interpreter& in, uint16_t& pos) {
  const BasicMemory& mem = in.mem;
  Lookup result;
  const bool cacheable = in.caches.enabled() && is_cached_text(pos, in.sp);
  if (is_static_integer(mem, pos)) {
    result.status = LookupStatus::kFound;
    result.ref = {in.ws.static_integer_address(mem.byte(pos) - '@'), type_code::kInteger};
    if (cacheable) remember_found_name(in, pos, -1, 0, result, uint16_t(pos + 2));
    pos = uint16_t(pos + 2);
    return result;
  }
  const uint8_t first = mem.byte(pos);
  const int list = variable_list_index(first);
  if (list < 0) return result;

  const uint16_t text = uint16_t(pos + 1);
  uint16_t link, value = 0, end = 0;
  uint8_t type = 0;
  const uint16_t record = walk_records(mem, variable_list_head_address(list), link, [&](uint16_t r) {
    return record_matches(mem, r, first, text, value, type, end);
  });
  if (record != 0) {
    result.status = LookupStatus::kFound;
    result.ref = {value, type};
    result.is_array = mem.byte(end) == '(';
    if (cacheable) remember_found_name(in, pos, list, record, result, end);
    pos = end;
    return result;
  }
  // Not found: say whether the text names an array, for the caller's error.
  result.status = LookupStatus::kNotFound;
  result.link = link;
  result.is_array = mem.byte(name_end(mem, pos)) == '(';
  return result;
}

}  // namespace

Lookup find_name(Interpreter& in, uint16_t& pos) {
  if (const NameCacheEntry* e = cached_name(in, pos)) {
    pos = e->end;
    return cached_lookup(*e, e->is_array);
  }
  return search_name(in, pos);
}

namespace {

// find_variable past a plain cached name: e is the name's valid cache entry
// (an array or a variable followed by indirection), or nullptr when the
// cache does not know the name. A cached name goes straight on to its
// element or indirection; only a name the cache does not know is searched
// for. Out of line, so that the plain hit needs no registers saved.
[[gnu::noinline]] Lookup find_reference(Interpreter& in, uint16_t& pos, const NameCacheEntry* e) {
  Lookup result;
  if (e != nullptr) {
    pos = e->end;
    result = cached_lookup(*e, e->is_array);
  } else {
    const uint8_t c = in.mem.byte(pos);
    if (c == '?' || c == '!' || c == '$') return found_lookup(unary_indirection(in, pos));
    result = search_name(in, pos);
    if (result.status == LookupStatus::kNotFound) {
      // v?o and v!o need v's value: an unknown numeric v cannot be used
      // (except where unknown names stand for P%).
      const uint16_t after = name_end(in.mem, pos);
      const bool is_string = in.mem.byte(uint16_t(after - 1)) == '$' && after != uint16_t(pos + 1);
      if (!result.is_array && !is_string && binary_indirection_follows(in.mem, after) &&
          !undefined_names_read_as_p(in))
        signal_error(err::kNoSuchVariable);
      return result;
    }
    if (!result.found()) return result;
  }
  if (result.is_array) {
    result.ref = element_reference(in, result.ref, pos);
    result.is_array = false;
  }
  if (!is_string_type(result.ref.type) && binary_indirection_follows(in.mem, pos))
    result.ref = binary_indirection(in, load_numeric(in, result.ref), pos);
  return result;
}

}  // namespace

Lookup find_variable(Interpreter& in, uint16_t& pos) {
  const NameCacheEntry* e = cached_name(in, pos);
  if (e != nullptr && e->plain) {
    pos = e->end;
    return cached_lookup(*e, false);
  }
  return find_reference(in, pos, e);
}

VariableRef create_variable(Interpreter& in, uint16_t& pos, uint16_t link) {
  const BasicMemory& mem = in.mem;
  const uint16_t end = name_end(mem, pos);
  const bool array = mem.byte(end) == '(';
  const uint8_t last = mem.byte(uint16_t(end - 1));
  const uint8_t type = type_of_suffix(end == uint16_t(pos + 1) ? mem.byte(pos) : last);
  // The stored name is the text after its first character, with any '('.
  const uint32_t tail = uint16_t(end + (array ? 1 : 0) - (pos + 1));
  const uint32_t value_size = type == type_code::kReal ? 5 : 4;
  const uint16_t value = append_record(in, link, uint16_t(pos + 1), tail, value_size);
  pos = end;
  return {value, type};
}

VariableRef find_or_create_variable(Interpreter& in, uint16_t& pos) {
  Lookup l = find_variable(in, pos);
  if (l.found()) return l.ref;
  if (l.status == LookupStatus::kNotAName) signal_error(err::kSyntax);
  VariableRef ref = create_variable(in, pos, l.link);
  if (l.is_array) signal_error(err::kArray);
  return ref;
}

void number_into_string_reference() { signal_error(err::kTypeMismatch); }

void store_converted_number(Interpreter& in, VariableRef ref, Number v) {
  switch (ref.type) {
    case type_code::kReal: store_number_slot(in.mem, ref.address, v); return;
    case type_code::kInteger: in.mem.set_dword(ref.address, uint32_t(to_int32(v))); return;
    case type_code::kByte: in.mem.set_byte(ref.address, uint8_t(to_int32(v))); return;
    default: number_into_string_reference();
  }
}

void store_string(Interpreter& in, VariableRef ref, uint16_t source, uint8_t length) {
  BasicMemory& mem = in.mem;
  if (ref.type == type_code::kStringAtAddress) {
    mem.copy(ref.address, source, length);
    mem.set_byte(uint16_t(ref.address + length), kCR);
    return;
  }
  if (ref.type != type_code::kStringVariable) signal_error(err::kTypeMismatch);

  const uint16_t descriptor = ref.address;
  const uint8_t capacity = mem.byte(uint16_t(descriptor + 1));
  uint16_t address = mem.word(uint16_t(descriptor + 2));
  if (length <= capacity) {
    mem.copy(address, source, length);
    mem.set_byte(descriptor, length);
    return;
  }
  const uint16_t heap_top = in.ws.heap_top();
  // Grow in place while the block is the last thing in the heap, else take a
  // fresh block at heap_top (the old one is abandoned).
  if (uint16_t(address + capacity) != heap_top) address = heap_top;
  if (uint32_t(address) + length > 0x10000) signal_error(err::kNoRoom);
  mem.copy(address, source, length);
  mem.set_byte(descriptor, length);
  mem.set_byte(uint16_t(descriptor + 1), length);
  mem.set_word(uint16_t(descriptor + 2), address);
  in.ws.set_heap_top(uint16_t(address + length));
  check_stack_room(in);
}

void assignment(Interpreter& in, uint16_t& pos) {
  skip_spaces(in.mem, pos);
  if (in.mem.byte(pos) == tok::kLet) {
    ++pos;
    skip_spaces(in.mem, pos);
  }
  const VariableRef target = find_or_create_variable(in, pos);
  skip_spaces(in.mem, pos);
  if (in.mem.byte(pos) != '=') signal_error(err::kMistake);
  ++pos;
  if (is_string_type(target.type)) {
    StringRef s = evaluate_string(in, pos);
    store_string(in, target, s.address, s.length);
  } else {
    store_number(in, target, evaluate_number(in, pos));
  }
}

// Reading an unknown name inside a lenient assembly pass: skip it, use P%.
Number undefined_name_value(Interpreter& in, uint16_t& pos) {
  for (uint8_t c = in.mem.byte(pos); is_identifier_char(c) || c == '$' || c == '%' || c == '(';
       c = in.mem.byte(++pos)) {
  }
  return int_value(int32_t(in.mem.dword(kStaticP)));
}

}  // namespace kvo
