#include "values/arrays.h"

#include "core/errors.h"
#include "core/text_caches.h"
#include "exec/machine_stack.h"
#include "values/evaluator.h"
#include "values/pending_operand.h"

namespace kvo {
namespace {

constexpr uint32_t kHeapLimit = 0xFE00;  // nothing dimensioned may reach it
constexpr int kMaxDimensions = 255;

// The room check of every DIM: nothing may reach &FE00 or come within 512
// bytes of the machine stack.
void check_dim_room(const Interpreter& in, uint32_t end) {
  if (end >= kHeapLimit || end + 512 >= in.sp) signal_error(err::kDimSpace);
}

// Reserves and zeroes the bytes from start to start + count as the new
// heap_top, with the room checks every DIM makes.
void reserve(Interpreter& in, uint32_t start, uint32_t count) {
  const uint32_t end = start + count;
  check_dim_room(in, end);
  in.ws.set_heap_top(uint16_t(end));
  in.mem.fill(uint16_t(start), count, 0);
}

// DIM name(b1, b2, ...), pos on the '(' and array the new record's value.
// The dimension count is written only once every bound is good and the
// elements have room, so a failed DIM leaves a record that every later
// reference rejects with "Array". Each size is checked for room before it is
// written, so that a long list of bounds cannot run into the machine stack.
void declare_array(Interpreter& in, VariableRef array, uint16_t& pos) {
  ++pos;
  const uint16_t descriptor = array.address;
  uint32_t count = 1;
  int dimensions = 0;
  for (;;) {
    const int32_t bound = evaluate_integer(in, pos);
    if (bound < 0 || dimensions == kMaxDimensions) signal_error(err::kBadDim);
    const uint32_t size = uint32_t(bound) + 1;
    if (size >= 0x10000) signal_error(err::kDimSpace);
    check_dim_room(in, uint32_t(size_address(descriptor, dimensions)) + 2);
    in.mem.set_word(size_address(descriptor, dimensions++), uint16_t(size));
    count *= size;
    if (count >= 0x10000) signal_error(err::kDimSpace);
    if (accept_comma(in, pos)) continue;
    expect_close_bracket(in, pos);
    break;
  }
  const uint32_t bytes = count * element_size(array.type);
  if (bytes >= 0x10000) signal_error(err::kDimSpace);
  const uint32_t start = uint32_t(size_address(descriptor, dimensions));
  reserve(in, start, bytes);
  in.mem.set_byte(descriptor, uint8_t(dimensions));
}

// DIM name size: the variable gets heap_top, then size + 1 bytes go there.
void declare_byte_block(Interpreter& in, uint16_t& pos) {
  Lookup l = find_variable(in, pos);
  if (l.status == LookupStatus::kNotAName) signal_error(err::kBadDim);
  const VariableRef ref = l.found() ? l.ref : create_variable(in, pos, l.link);
  if (is_string_type(ref.type) || ref.type == type_code::kByte) signal_error(err::kBadDim);
  store_number(in, ref, int_value(in.ws.heap_top()));
  const uint32_t bytes = uint32_t(evaluate_integer(in, pos)) + 1;
  if (bytes >= 0x10000) signal_error(err::kDimSpace);
  reserve(in, in.ws.heap_top(), bytes);
}

void dim_item(Interpreter& in, uint16_t& pos) {
  uint16_t after = pos;
  const Lookup l = find_name(in, after);
  if (l.is_array && l.status == LookupStatus::kNotFound) {
    const VariableRef array = create_variable(in, pos, l.link);
    declare_array(in, array, pos);
    return;
  }
  if (l.is_array && l.found()) {
    // An existing array: its bounds must pass as subscripts, and then an
    // element cannot take a byte block either.
    pos = after;
    element_reference(in, l.ref, pos);
    signal_error(err::kBadDim);
  }
  declare_byte_block(in, pos);
}

}  // namespace

void check_dimensioned(const Interpreter& in, VariableRef array) {
  if (in.mem.byte(array.address) == 0) signal_error(err::kArray);
}

int32_t evaluate_subscript(Interpreter& in, uint16_t& pos) {
  if (in.caches.enabled() && is_cached_text(pos, in.sp)) {
    const NameCacheEntry* e = in.caches.name_at(in.mem.writes(), pos);
    if (e != nullptr && e->plain && !is_string_type(e->type)) {
      const uint8_t after = in.mem.byte(e->end);
      if (after == ',' || after == ')') {
        pos = e->end;
        return lone_variable_subscript(in, VariableRef{e->value, e->type});
      }
    }
  }
  return evaluate_integer(in, pos);
}

int32_t variable_sum_subscript(Interpreter& in, VariableRef variable, uint8_t op, const uint16_t* constant_words) {
  const Number constant = int_value(int32_t(constant_words[0] | uint32_t(constant_words[1]) << 16));
  if (in.expression_depth >= in.max_expression_depth) signal_error(err::kNoRoom);
  check_stack_room(in);
  const Number left = load_numeric(in, variable);
  const uint32_t pushed = moved_stack_pointer(in.sp, -6);
  if (!stack_room_below(in, pushed)) no_room_after_pending(in, pushed, left, op);
  store_pending_operand(in.mem, uint16_t(pushed), left, op);
  return to_int32(op == '+' ? add(left, constant) : subtract(left, constant));
}

void wrong_subscript_count(int count, int dimensions) {
  signal_error(count < dimensions ? err::kMissingComma : err::kMissingBracket);
}

VariableRef element_of(const Interpreter& in, VariableRef array, int dimensions, const int32_t* subscripts,
                       int count) {
  const int checked = count < dimensions ? count : dimensions;
  uint32_t index = 0;
  for (int i = 0; i < checked; ++i) index = add_subscript(in, array, i, subscripts[i], index);
  if (count != dimensions) wrong_subscript_count(count, dimensions);
  return element_at(array, dimensions, index);
}

VariableRef element_of(const Interpreter& in, VariableRef array, const int32_t* subscripts, int count) {
  return element_of(in, array, dimension_count(in, array), subscripts, count);
}

VariableRef single_subscript_element(const Interpreter& in, VariableRef array, int32_t subscript) {
  const uint32_t index = add_subscript(in, array, 0, subscript, 0);
  if (in.mem.byte(array.address) != 1) signal_error(err::kMissingComma);
  return element_at(array, 1, index);
}

VariableRef element_reference(Interpreter& in, VariableRef array, uint16_t& pos) {
  const int dimensions = dimension_count(in, array);
  ++pos;
  uint32_t index = 0;
  for (int i = 0; i < dimensions; ++i) {
    index = add_subscript(in, array, i, evaluate_subscript(in, pos), index);
    if (i + 1 < dimensions) {
      expect_comma(in, pos);
    } else {
      expect_close_bracket(in, pos);
    }
  }
  return element_at(array, dimensions, index);
}

void dim_statement(Interpreter& in, uint16_t& pos) {
  do {
    skip_spaces(in.mem, pos);
    dim_item(in, pos);
  } while (accept_comma(in, pos));
}

}  // namespace kvo
