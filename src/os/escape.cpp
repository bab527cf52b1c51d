#include "os/escape.h"

#include "asm/machine_call.h"
#include "core/errors.h"
#include "os/channel_hooks.h"
#include "os/dos_errors.h"
#include "os/key_commands.h"

namespace kvo {

void stop_requested(Interpreter& in) {
  // The key that stops runaway machine code, pressed just as the code
  // returned, is an Escape instead.
  if (in.pc.escape_stop.exchange(false)) {
    in.pc.stop_request = false;
    escape_acknowledge(in);
  }
  throw InterpreterExit{kStoppedStatus};
}

void statement_poll_in_full(Interpreter& in, uint8_t count) {
  // A recorded critical error keeps the attention raised until escape_check
  // has taken it (the stop below may raise Escape before it gets there).
  Attention& attention = in.pc.clock.attention();
  if (attention.raised() && !in.pc.dos.critical_error_recorded()) attention.settle();
  if (in.pc.stop_request.load(std::memory_order_relaxed)) [[unlikely]] stop_requested(in);
  if (count == 0) {
    count = ws::kInitialPollCounter;
    escape_poll(in);
  } else {
    in.pc.keyboard.poll();
  }
  in.ws.set_poll_counter(count);
  escape_check(in);
}

// The keyboard is polled first, so that keys typed since the last poll are
// in the buffer: a long single statement (*TYPE, *DIR, LIST, a fill) that
// polls for Escape sees the key typed while it ran.
void escape_poll(Interpreter& in) {
  if (in.pc.stop_request.load(std::memory_order_relaxed)) [[unlikely]] stop_requested(in);
  in.pc.keyboard.poll();
  if (in.pc.display_refresh) in.pc.display_refresh();
  const Keyboard& keyboard = in.pc.keyboard;
  const uint16_t tail = keyboard.buffer_tail();
  const uint16_t seen = in.mem.word(ws::kEscapePollTail);
  if (tail == seen) return;
  const uint8_t first = keyboard.buffer_entry(seen).ascii;
  in.mem.set_word(ws::kEscapePollTail, tail);
  const uint8_t flags = in.ws.status_flags();
  if (first == 27 && !(flags & status::kEscapeDisabled)) in.ws.set_status_flags(flags | status::kEscapePending);
}

bool escape_pending(const Interpreter& in) { return (in.ws.status_flags() & status::kEscapePending) != 0; }

void escape_acknowledge(Interpreter& in) {
  flush_keyboard_and_sound(in);
  const uint16_t exec = in.mem.word(ws::kExecHandle);
  in.mem.set_word(ws::kExecHandle, 0);
  close_dos_handle(in, exec);
  flush_disk_buffers(in);
  in.ws.set_status_flags(in.ws.status_flags() & ~status::kEscapePending);
  signal_error(err::kEscape);
}

}  // namespace kvo
