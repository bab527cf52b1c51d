// Making and running the statement loop's pre-decoded statements (see
// statement_cache.h).
#pragma once

#include <cstdint>

#include "core/interpreter.h"
#include "exec/statement_cache.h"

namespace kvo {

// Decodes the statement whose first byte is at pos (program text, caches
// on) into entry, or marks entry kText when its form is not one that is
// decoded. Writes nothing in BASIC memory: it reads the text and the name
// and line caches, and watches the bytes it read.
void decode_statement(Interpreter& in, DecodedStatement& entry, uint16_t pos);

// Runs a decoded statement (entry valid now, kind not kText); returns the
// position where the loop goes on, as the statement's handler would.
uint16_t run_decoded_statement(Interpreter& in, DecodedStatement& entry);

}  // namespace kvo
