// Encoding one statement: a form of the table and its two operands to bytes.
#pragma once

#include "asm/asm_emitter.h"
#include "asm/asm_operands.h"
#include "asm/asm_tables.h"

namespace kvo::assembler {

// Emits the statement's bytes (after any prefixes and segment overrides
// already emitted). Errors: "Syntax error" for a shift count other than 1,
// "Type mismatch" for a string anywhere but DB, "Size needed", and "Out of
// range" (OPT bit 2 set) for short jumps and byte immediates that do not
// fit. Bytes emitted before an error stay.
void encode(Interpreter& in, Emitter& out, const Form& form, const Operand& op1, const Operand& op2);

}  // namespace kvo::assembler
