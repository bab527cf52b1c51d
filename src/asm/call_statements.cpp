/*
 * Carries out BASIC's calls to machine code and its port reads and writes, taking operands from
 * the program text and handing them to call_address or the port bus.
 */
#include "asm/call_statements.h"

#include "asm/machine_call.h"
#include "core/errors.h"
#include "core/text_scan.h"
#include "values/variables.h"

namespace kvo {

uint16_t stmt_call(Interpreter& in, uint16_t pos) {
  const int32_t address = evaluate_integer(in, pos);
  // The whole list is read before the block is written: an immediate line
  // is itself in the token buffer.
  VariableRef refs[kMaxCallParameters];
  unsigned count = 0;
  while (accept_comma(in, pos)) {
    skip_spaces(in.mem, pos);
    // Tested before the name is read, so an 86th variable is not created and the block stays
    // unwritten.
    if (count == kMaxCallParameters) signal_error(err::kNoRoom);
    refs[count++] = find_or_create_variable(in, pos);
  }
  in.mem.set_byte(kCallParameterBlock, uint8_t(count));
  for (unsigned k = 0; k < count; ++k) {
    // Three-byte entries follow the count: k = 1 starts at &0204, and the 85th ends at &02FF.
    const auto entry = uint16_t(kCallParameterBlock + 1 + 3 * k);
    in.mem.set_byte(entry, refs[k].type);
    in.mem.set_word(uint16_t(entry + 1), refs[k].address);
  }
  call_address(in, address);
  return pos;
}

uint16_t stmt_put(Interpreter& in, uint16_t pos) {
  const auto port = uint16_t(evaluate_integer(in, pos));
  expect_comma(in, pos);
  const auto value = uint8_t(evaluate_integer(in, pos));
  in.pc.bus.out8(port, value);
  return pos;
}

Value usr_function(Interpreter& in, uint16_t& pos) {
  const int32_t address = operand_integer(in, pos);
  return Value::of(int_value(call_address(in, address)));
}

Value port_function(Interpreter& in, uint16_t& pos) {
  // The cast keeps the low 16 bits, so &10060 reads port &0060.
  const auto port = uint16_t(operand_integer(in, pos));
  return Value::of(int_value(in.pc.bus.in8(port)));
}

}  // namespace kvo
