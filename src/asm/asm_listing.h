// The listing of an assembled statement (OPT bit 0), through the normal
// output and its column COUNT:
//   P% at the start as four hex digits and a space; each byte as two hex
//   digits and a space, a byte that would start at column 23 or later
//   going on a new line from column 5; the label (from its full stop) at
//   column 24 and a space; the rest of the statement at column 34, keyword
//   tokens expanded; a new line. A column already passed starts a new line.
#pragma once

#include <cstdint>

#include "asm/asm_emitter.h"
#include "core/interpreter.h"

namespace kvo::assembler {

// A stretch of statement text [begin, end); empty when begin == end.
struct TextSpan {
  uint16_t begin = 0;
  uint16_t end = 0;
};

void list_statement(Interpreter& in, const Emitter& emitted, TextSpan label, TextSpan text);

}  // namespace kvo::assembler
