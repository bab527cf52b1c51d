// The keyboard functions of expressions: GET, GET$, INKEY and INKEY$. Each
// is entered with pos just after its token and leaves pos after its
// argument.
#pragma once

#include <cstdint>

#include "core/interpreter.h"
#include "values/evaluator.h"

namespace kvo {

// GET: waits through vector &0300; the character code 0 to 255. GET( is
// the port read (port_function).
Value get_function(Interpreter& in, uint16_t& pos);
// GET$: as GET, as a one-character string.
Value get_string_function(Interpreter& in, uint16_t& pos);
// INKEY n: waits up to the low 16 bits of n centiseconds through vector
// &0308; the character code, or -1 (TRUE) on time-out.
Value inkey_function(Interpreter& in, uint16_t& pos);
// INKEY$ n: as INKEY; a one-character string, or "" on time-out.
Value inkey_string_function(Interpreter& in, uint16_t& pos);

}  // namespace kvo
