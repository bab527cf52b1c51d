// Star commands: the command-line interpreter behind vector &030C, the `*`
// statement and OSCLI.
//
// A command text is bytes in BASIC memory ending in CR. Spaces lead in; a
// CR or "|" there does nothing (the bar starts a comment); "/" or a second
// "*" runs the rest as an external command and "." lists a directory.
// Otherwise the first word is looked up in the command table
// (star_command_table.h) and its handler runs; anything the table does not
// know is handed to the host's command processor whole.
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

// Where a handler finds its command: the first character of the command
// name and the argument (after the name and the spaces after it; CR if
// there is none).
struct StarCall {
  uint16_t command;
  uint16_t argument;
};
using StarHandler = void (*)(Interpreter& in, const StarCall& call);

// The default routine of vector &030C: runs the command text at text.
void command_line_interpreter(Interpreter& in, uint16_t text);
// A far call through vector &030C with DX = text. Until machine code can
// replace it, this reaches command_line_interpreter.
void call_command_vector(Interpreter& in, uint16_t text);

// The `*` statement, pos after the `*`; the statement loop then goes on at
// the next line.
void star_command(Interpreter& in, uint16_t pos);
// OSCLI string: the string with a CR, in line_buffer, as the command text.
uint16_t stmt_oscli(Interpreter& in, uint16_t pos);

// The table lookup alone: the entry the command name at pos selects (its
// index in kStarCommands), or -1; on a match pos is left on the argument.
int find_star_command(const BasicMemory& mem, uint16_t& pos);

}  // namespace kvo
