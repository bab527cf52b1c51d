// The inline assembler, entered at `[` by the statement loop.
//
// Statements are assembled one by one into BASIC memory at P% (at O% while
// OPT bit 2 is set), from the text after `[` across program lines up to the
// closing `]`; labels (.name) are BASIC variables given P%. Operands are
// BASIC expressions, so two-pass assembly is the program's own loop over
// OPT values. See asm_tables.h for the mnemonics and forms.
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

// Assembles from pos to the closing `]` (or the end of an immediate line)
// and returns the position after the `]`; the OPT value is then 3.
uint16_t assemble(Interpreter& in, uint16_t pos);

// Assembles the one statement at pos (not a colon, `]` or CR) and returns
// the position of its end: the colon, CR or closing `]` after it.
uint16_t assemble_statement(Interpreter& in, uint16_t pos);

}  // namespace kvo
