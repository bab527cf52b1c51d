// The statements that drive the text screen (CLS, COLOUR, MODE, VDU) and
// the functions POS and VPOS. The statements only evaluate their arguments
// and send VDU sequences into the output stream, so their effects are
// exactly those of the equivalent VDU bytes.
#pragma once

#include <cstdint>

#include "core/interpreter.h"
#include "values/evaluator.h"

namespace kvo {

// CLS: VDU 12; COUNT restarts.
uint16_t stmt_cls(Interpreter& in, uint16_t pos);
// COLOUR n (also COLOR): VDU 17, n.
uint16_t stmt_colour(Interpreter& in, uint16_t pos);
// MODE n: VDU 22, n; COUNT restarts.
uint16_t stmt_mode(Interpreter& in, uint16_t pos);
// VDU e, e; e ...: each value's low byte (and after `;` its second byte),
// through the same capture step as PRINT's output.
uint16_t stmt_vdu(Interpreter& in, uint16_t pos);

// POS and VPOS: the text cursor relative to the text window.
Value fn_pos(Interpreter& in, uint16_t& pos);
Value fn_vpos(Interpreter& in, uint16_t& pos);

}  // namespace kvo
