/*
 * Turns an indirection operator and its operands into a typed address without reading the target;
 * only the string reader fetches the bytes there.
 */
#include "values/indirection.h"

#include "core/formats.h"

namespace kvo {
namespace {


// Any byte but ? and ! counts as $, so callers must already have recognised the operator.
constexpr uint8_t type_of_operator(uint8_t op) {
  return op == '?' ? type_code::kByte : op == '!' ? type_code::kInteger : type_code::kStringAtAddress;
}

}  // namespace

VariableRef unary_indirection(Interpreter& in, uint16_t& pos) {
  const uint8_t op = in.mem.byte(pos++);
  const uint16_t address = uint16_t(operand_integer(in, pos));
  return {address, type_of_operator(op)};
}

VariableRef binary_indirection(Interpreter& in, Number base, uint16_t& pos) {
  skip_spaces(in.mem, pos);
  const uint8_t op = in.mem.byte(pos++);
  // Converted before the offset is evaluated, so a base too big for an integer raises its error
  // first.
  const uint16_t from = uint16_t(to_int32(base));
  const uint16_t offset = uint16_t(operand_integer(in, pos));
  // The sum wraps: base -1 becomes &FFFF, and with offset 3 gives address 2.
  return {uint16_t(from + offset), type_of_operator(op)};
}

// The result refers to the shared accumulator, so it lasts only until the next string is built
// there.
StringRef read_string_at(Interpreter& in, uint16_t address) {
  int length = 0;
  while (length < kMaxStringLength && in.mem.byte(uint16_t(address + length)) != kCR) ++length;
  in.mem.copy(kStringAccumulator, address, uint32_t(length));
  return {kStringAccumulator, uint8_t(length)};
}

}  // namespace kvo
