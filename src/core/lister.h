// The lister: stored text back to readable text, through print_char (so
// COUNT and WIDTH apply).
#pragma once

#include <cstdint>

#include "core/byte_sink.h"
#include "core/interpreter.h"

namespace kvo {

// Prints one byte of stored text: &0A to &7F as itself, a keyword token as
// its keyword (COLOUR for &FB; the function name for a statement form), a
// fragment byte 1 to 8 as its text, anything else (0, 9, &8D) as nothing.
void print_token(Interpreter& in, uint8_t byte);

// Prints a zero-terminated constant text through print_token, expanding its
// tokens and fragments (error messages: print_text(in, message_text(ref))).
void print_text(Interpreter& in, const uint8_t* text);

// The FOR and REPEAT nesting that LIST carries from line to line when
// LISTO asks for indentation. Levels never go below 0.
struct ListIndent {
  int for_level = 0;
  int repeat_level = 0;

  // A FOR, REPEAT, NEXT or UNTIL token moves its level.
  void note(uint8_t byte);
};

// Prints a stored line's text from text_position up to its CR, then CR LF.
// Between quotes bytes print raw; outside them a line-number token prints
// in decimal and every other byte goes to print_token. With indent, each
// byte that follows one printed through print_token is noted in it.
// Returns the position after the CR.
uint16_t list_line_text(Interpreter& in, uint16_t text_position, ListIndent* indent = nullptr);

// Prints the ProgramLine at line_position as LIST shows it: the number
// right-aligned in five columns, then the spacing selected by the LISTO
// bits of list_options (bit 0 one space, bit 2 the REPEAT level, bit 1 the
// FOR level, two spaces a level), then the text. indent carries the levels
// from one line to the next.
void list_line(Interpreter& in, uint16_t line_position, ListIndent& indent);

// A line number in decimal, without and with padding to five columns.
void print_line_number(Interpreter& in, uint16_t number);
void print_line_number_right_aligned(Interpreter& in, uint16_t number);

// The same listing into any sink (the program editor lists into a buffer).
// The print_char forms above are these with a sink that prints.
void list_token(ByteSink& sink, uint8_t byte);
uint16_t list_line_text(const BasicMemory& mem, uint16_t text_position, ByteSink& sink,
                        ListIndent* indent = nullptr);
void list_line_number(ByteSink& sink, uint16_t number);
void list_line_number_right_aligned(ByteSink& sink, uint16_t number);

}  // namespace kvo
