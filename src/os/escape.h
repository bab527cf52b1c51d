// Escape: noticed by polling the type-ahead buffer, acted on between
// statements.
#pragma once

#include <atomic>

#include "core/interpreter.h"
#include "os/dos_errors.h"
#include "os/key_workspace.h"

namespace kvo {

// A stop asked for by a signal or a closing front end: ends the interpreter
// (or raises Escape for the key that stops runaway machine code).
[[noreturn]] void stop_requested(Interpreter& in);
// Looks at the first key typed since the previous poll, without taking it
// out of the buffer, and marks Escape pending if it is 27 (unless *ESC OFF).
void escape_poll(Interpreter& in);
bool escape_pending(const Interpreter& in);
// Flushes the keyboard and the sound queue, closes the *EXEC file, writes
// out the disk buffers and raises error 17 "Escape".
[[noreturn]] void escape_acknowledge(Interpreter& in);

// Raises a recorded DOS critical error, or "Escape" when one is pending.
inline void escape_check(Interpreter& in) {
  if (const uint16_t record = in.pc.dos.take_critical_error(); record != 0) [[unlikely]]
    handle_critical_error(in, record);
  if (in.ws.status_flags() & status::kEscapePending) [[unlikely]] escape_acknowledge(in);
}

// The statement poll's full path (statement_poll): the stop request, the
// poll counter, the keyboard, then escape_check.
void statement_poll_in_full(Interpreter& in, uint8_t count);

// Before every statement: lets the keyboard model type keys that are due,
// looks at the type-ahead buffer every 20th time, then escape_check. Inline,
// as it runs once per statement. While the clock says nothing is due and
// nothing has raised its attention (no stop request, no DOS critical
// error recorded), the poll is the clock's step, the poll counter and the
// Escape-pending bit; the rest is out of line. ws is a copy of the
// workspace's view and clock the PC's, taken by the caller: a store into
// BASIC memory cannot change them, so they are loaded once.
[[gnu::always_inline]] inline void statement_poll(Interpreter& in, Workspace ws, Clock& clock) {
  const uint8_t count = uint8_t(ws.poll_counter() - 1);
  if (count == 0 || !clock.quiet_poll()) [[unlikely]] {
    statement_poll_in_full(in, count);
    return;
  }
  ws.set_poll_counter(count);
  if (ws.status_flags() & status::kEscapePending) [[unlikely]] escape_acknowledge(in);
}
[[gnu::always_inline]] inline void statement_poll(Interpreter& in) { statement_poll(in, Workspace(in.mem), in.pc.clock); }

// statement_poll when its quiet path applies, first storing the current
// statement (pos), as a statement start does; otherwise does nothing and
// returns false, so that the caller can make the statement start in full.
// For a statement started outside the statement loop, which thereby never
// calls the full path (the loop keeps it inlined as its only caller).
[[gnu::always_inline]] inline bool start_statement_if_quiet(Interpreter& in, uint16_t pos) {
  Workspace ws(in.mem);
  const uint8_t count = uint8_t(ws.poll_counter() - 1);
  if (count == 0 || !in.pc.clock.quiet_poll()) return false;
  ws.set_current_statement(pos);
  ws.set_poll_counter(count);
  if (ws.status_flags() & status::kEscapePending) [[unlikely]] escape_acknowledge(in);
  return true;
}

}  // namespace kvo
