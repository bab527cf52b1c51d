/*
 * Walks the item list of PRINT# and INPUT#, moving each value through the channel byte calls.
 * Items are handled one at a time, so an error in a later item leaves the earlier ones written or
 * assigned. Strings being read pass through the string accumulator.
 */
#include "os/channel_records.h"

#include "core/formats.h"
#include "core/text_scan.h"
#include "os/channels.h"
#include "values/evaluator.h"
#include "values/variables.h"

namespace kvo {

namespace {

constexpr int kNumberBytes = 5;
// A string item is looked for in this many bytes; a run without a CR is
// taken as the empty string, and reading goes on after it.
constexpr int kStringItemLimit = 256;

// Steps over a comma and the spaces around it. Without a comma, pos still moves past the spaces,
// and the statement ends there.
bool next_item(Interpreter& in, uint16_t& pos) {
  skip_spaces(in.mem, pos);
  if (in.mem.byte(pos) != ',') return false;
  pos = uint16_t(pos + 1);
  skip_spaces(in.mem, pos);
  return true;
}

void write_number(Interpreter& in, uint16_t handle, Number n) {
  // The integer 258 goes out as 2, 1, 0, 0 and then its exponent byte 0.
  for (int i = 0; i < 4; ++i) channel_write_byte(in, handle, uint8_t(n.word >> (8 * i)));
  channel_write_byte(in, handle, n.exponent);
}

void write_string(Interpreter& in, uint16_t handle, StringRef s) {
  for (int i = 0; i < s.length; ++i) channel_write_byte(in, handle, in.mem.byte(uint16_t(s.address + i)));
  channel_write_byte(in, handle, kCR);
}

Number read_number(Interpreter& in, uint16_t handle) {
  uint8_t bytes[kNumberBytes];
  for (uint8_t& b : bytes) b = channel_read_byte(in, handle).value;
  // The bytes are widened first, as a shift by 24 could overflow a signed int.
  const uint32_t word = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
  return Number{word, bytes[4]};
}

// The string item's bytes go to the accumulator; its length.
uint8_t read_string(Interpreter& in, uint16_t handle) {
  for (int i = 0; i < kStringItemLimit; ++i) {
    const uint8_t b = channel_read_byte(in, handle).value;
    // A CR as the 256th byte gives length 255, so the result fits a byte.
    if (b == kCR) return uint8_t(i);
    // Bytes beyond the longest string are read but not stored.
    if (i < kMaxStringLength) in.mem.set_byte(uint16_t(kStringAccumulator + i), b);
  }
  return 0;
}

}  // namespace

uint16_t print_to_channel(Interpreter& in, uint16_t pos) {
  const uint16_t handle = uint16_t(operand_integer(in, pos));
  while (next_item(in, pos)) {
    const Value v = evaluate(in, pos);
    if (v.is_string) {
      write_string(in, handle, v.string);
    } else {
      write_number(in, handle, v.number);
    }
  }
  return pos;
}

uint16_t input_from_channel(Interpreter& in, uint16_t pos) {
  const uint16_t handle = uint16_t(operand_integer(in, pos));
  while (next_item(in, pos)) {
    // The variable comes first: its type decides how many bytes are read.
    const VariableRef var = find_or_create_variable(in, pos);
    if (is_string_type(var.type)) {
      store_string(in, var, kStringAccumulator, read_string(in, handle));
    } else {
      store_number(in, var, read_number(in, handle));
    }
  }
  return pos;
}

}  // namespace kvo
