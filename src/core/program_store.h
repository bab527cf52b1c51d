// The stored program: ProgramLine records from PAGE to TOP, closed by the
// end marker &00 &FF &FF.
//
// ProgramLine: length byte (the whole record, at most 255), line number
// (16 bits, low byte first), tokenised text, CR.
#pragma once

#include <cstdint>

#include "core/formats.h"
#include "core/interpreter.h"

namespace kvo {


struct LineSearch {
  uint16_t position;  // the first line whose number is not below the one sought
  bool found;         // its number equals the one sought
};

inline uint16_t line_number_at(const BasicMemory& mem, uint16_t line) {
  return mem.word(uint16_t(line + kLineNumberOffset));
}

// Walks the records from PAGE and sets TOP. A damaged program prints "Bad
// program", is emptied and the prompt loop is entered (PromptRestart).
void check_program(Interpreter& in);
// check_program, the end marker's number rewritten as 65535, clear_variables.
void seal_program(Interpreter& in);
LineSearch find_line(const Interpreter& in, uint16_t number);
// The text position after token t in the first line from `line` whose text
// begins with t; 0 when no line does.
uint16_t find_token_line(const Interpreter& in, uint8_t token, uint16_t line);
void delete_line(Interpreter& in, uint16_t line);
void new_program(Interpreter& in);
void clear_variables(Interpreter& in);
// The number of the program line holding position p, or 0 outside the program.
uint16_t line_of_position(const Interpreter& in, uint16_t p);
// Stores (or, with empty text, deletes) line `number` from `text_length`
// tokenised bytes at `text` (outside the program area).
void store_line(Interpreter& in, uint16_t number, uint16_t text, int text_length);

}  // namespace kvo
