// The editor's changes to the stored program and its walks over it. Every
// change that moves lines clears the variables, as storing a typed line
// does: their records and the PROC and FN definitions point into the heap
// and the program.
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

bool is_end_marker(const BasicMemory& mem, uint16_t line);
uint16_t next_line(const BasicMemory& mem, uint16_t line);
// The line before `line`; `line` itself when it is the first.
uint16_t previous_line(const Interpreter& in, uint16_t line);
uint16_t last_line(const Interpreter& in);
// The last line whose number is not above n, or the first line when every
// number is above n. The program must not be empty.
uint16_t line_not_above(const Interpreter& in, uint16_t n);
// Up to `count` lines forward (negative: backward), stopping at the first
// and the last line.
uint16_t step_lines(const Interpreter& in, uint16_t line, int count);

// The ProgramLine at `line` gets the `length` tokenised bytes at `text` as
// its text. Error 0 "No room" when TOP would come within 512 bytes of the
// machine stack; the program is unchanged then.
void replace_line_text(Interpreter& in, uint16_t line, uint16_t text, int length);
// An empty line numbered `number` put at `at` (a line's position or the end
// marker's): "No room" as above. Returns at.
uint16_t insert_empty_line(Interpreter& in, uint16_t at, uint16_t number);
// The number append_edit_line gives a new last line: the last number with
// its last digit made 0, plus 10; 0 when that passes 65530.
uint16_t append_number_after(uint16_t last_number);
void delete_program_line(Interpreter& in, uint16_t line);

}  // namespace kvo
