// The graphics statements (CLG, GCOL, MOVE, DRAW, PLOT) and POINT(. The
// statements evaluate all their arguments first and then send the VDU
// sequence straight to the character-output vector, so an error in an
// argument sends nothing.
#pragma once

#include <cstdint>

#include "core/interpreter.h"
#include "values/evaluator.h"

namespace kvo {

uint16_t stmt_clg(Interpreter& in, uint16_t pos);   // VDU 16
uint16_t stmt_gcol(Interpreter& in, uint16_t pos);  // GCOL k, c: VDU 18, k, c
uint16_t stmt_move(Interpreter& in, uint16_t pos);  // MOVE x, y: PLOT 4, x, y
uint16_t stmt_draw(Interpreter& in, uint16_t pos);  // DRAW x, y: PLOT 5, x, y
uint16_t stmt_plot(Interpreter& in, uint16_t pos);  // PLOT k, x, y: VDU 25, k, x; y;

// POINT(x, y): the colour at logical (x, y), -1 outside the graphics window.
Value fn_point(Interpreter& in, uint16_t& pos);

}  // namespace kvo
