// Reading one operand of an assembly statement.
#pragma once

#include <cstdint>

#include "asm/asm_emitter.h"
#include "asm/asm_tables.h"
#include "core/interpreter.h"
#include "values/evaluator.h"

namespace kvo::assembler {

enum class Size : uint8_t { kNone, kByte, kWord };

struct Operand {
  uint8_t cls = cls::kNone;
  // The immediate value, a memory form's displacement, or the direct address.
  int32_t value = 0;
  Size size = Size::kNone;
  bool is_string = false;  // an immediate string (DB): `string` holds it
  StringRef string;
};

// Reads an operand at pos (separators before it skipped) and leaves pos
// after it. A segment override emits its prefix byte at once. Expression
// errors pass out; a size or override not followed by memory is
// "Syntax error".
Operand read_operand(Interpreter& in, uint16_t& pos, Emitter& out);

// The end of a statement: colon, semicolon, backslash, CR, or a `]` that
// closes the block.
constexpr bool ends_statement(uint8_t c) { return c == ':' || c == ';' || c == '\\' || c == 0x0D || c == ']'; }

// Skips the separators between a label, a mnemonic and operands: spaces
// and commas.
void skip_separators(const BasicMemory& mem, uint16_t& pos);

}  // namespace kvo::assembler
