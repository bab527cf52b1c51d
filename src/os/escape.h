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

// Before every statement: lets the keyboard model type keys that are due,
// looks at the type-ahead buffer every 20th time, then escape_check. Inline,
// as it runs once per statement; the rare work is out of line.
inline void statement_poll(Interpreter& in) {
  if (in.pc.stop_request.load(std::memory_order_relaxed)) [[unlikely]] stop_requested(in);
  uint8_t count = uint8_t(in.ws.poll_counter() - 1);
  if (count == 0) [[unlikely]] {
    count = ws::kInitialPollCounter;
    escape_poll(in);
  } else {
    in.pc.keyboard.poll();
  }
  in.ws.set_poll_counter(count);
  escape_check(in);
}

}  // namespace kvo
