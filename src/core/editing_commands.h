// The line-oriented editing commands: LIST (and LISTO), DELETE, RENUMBER
// and AUTO. Each ends in the prompt loop.
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

struct LineRange {
  uint16_t first;
  uint16_t last;
};

// A range as LIST and DELETE read it: first number (or `.` for ERL), then
// unless the statement ends or IF follows, one separator and a last number.
LineRange read_line_range(Interpreter& in, uint16_t& pos);

struct StartStep {
  uint16_t start;
  uint32_t step;
};
// Start and step as AUTO and RENUMBER read them; a step of 0 is "Silly".
StartStep read_start_step(Interpreter& in, uint16_t& pos);

uint16_t stmt_list(Interpreter& in, uint16_t pos);
uint16_t stmt_delete(Interpreter& in, uint16_t pos);
uint16_t stmt_renumber(Interpreter& in, uint16_t pos);
uint16_t stmt_auto(Interpreter& in, uint16_t pos);

}  // namespace kvo
