// The star commands that redirect the character streams or show a file:
// *EXEC, *SPOOL, *SPOOLON, *TYPE and *OPT. Files take the default
// extension; a file that must exist and does not is "File not found".
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

// *EXEC name: key_read takes its characters from the file until its end.
// Nothing happens while an *EXEC file is already being read.
void star_exec(Interpreter& in, uint16_t text);
// *SPOOL [name] and *SPOOLON [name]: closes the spool file, if any; with a
// name, every character output from then on is copied to that file,
// created afresh (*SPOOL) or appended to (*SPOOLON, which needs it to exist).
void star_spool(Interpreter& in, uint16_t text);
void star_spoolon(Interpreter& in, uint16_t text);
// *TYPE name: every byte through the print-character entry, so control
// codes act; Escape stops it.
void star_type(Interpreter& in, uint16_t text);
// *OPT [n]: the output stream (0 screen, 1 auxiliary device, 2 printer,
// 3 standard output).
void star_opt(Interpreter& in, uint16_t text);

}  // namespace kvo
