// Escape: noticed by polling the type-ahead buffer, acted on between
// statements.
#pragma once

#include "core/interpreter.h"
#include "os/key_workspace.h"

namespace kvo {

// Before every statement: lets the keyboard model type keys that are due,
// looks at the type-ahead buffer every 20th time, then escape_check.
void statement_poll(Interpreter& in);
// Looks at the first key typed since the previous poll, without taking it
// out of the buffer, and marks Escape pending if it is 27 (unless *ESC OFF).
void escape_poll(Interpreter& in);
bool escape_pending(const Interpreter& in);
// Raises a recorded DOS critical error, or "Escape" when one is pending.
void escape_check(Interpreter& in);
// Flushes the keyboard and the sound queue, closes the *EXEC file, writes
// out the disk buffers and raises error 17 "Escape".
[[noreturn]] void escape_acknowledge(Interpreter& in);

}  // namespace kvo
